#include "viewer/legend/legend_view.h"

#include "viewer/legend/colors.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickView>
#include <QVBoxLayout>

LegendView::LegendView(Colors& legend, QWidget* parent) : QWidget(parent), m_view(new QQuickView)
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
