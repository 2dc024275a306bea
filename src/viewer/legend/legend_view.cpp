#include "viewer/legend/legend_view.h"

#include "viewer/legend/colors.h"

#include <QOpenGLContext>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickView>
#include <QSGRendererInterface>
#include <QVBoxLayout>

namespace {

/// Qt Quick ends the program where it finds no OpenGL, as on a remote display or the "offscreen" platform. Its own
/// software renderer draws the legend just as well. The choice holds for the process, from the first view on.
QQuickView* createQuickView()
{
    static const bool lacksOpenGL = !QOpenGLContext().create();
    if (lacksOpenGL)
        QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
    return new QQuickView;
}

} // namespace

LegendView::LegendView(Colors& legend, QWidget* parent) : QWidget(parent), m_view(createQuickView())
{
    m_view->rootContext()->setContextProperty("rulercolors", &legend);
    m_view->setResizeMode(QQuickView::SizeRootObjectToView);
    m_view->setSource(QUrl("qrc:/qml/ruler.qml"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->addWidget(QWidget::createWindowContainer(m_view, this));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void LegendView::reload()
{
    m_view->engine()->clearComponentCache();
    m_view->setSource(m_view->source());
}
