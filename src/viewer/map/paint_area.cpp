/*
 * Keeps the map picture in an off-screen image and turns input into signals. A paint event lends
 * receivers a painter on that image, then copies the image to the widget. A press stores the
 * position that the release needs to tell a click from a drag, and the keys emit the same signals
 * as wheel and drag.
 */
#include "viewer/map/paint_area.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMouseEvent>
#include <QPainter>
#include <QThread>

#include <mutex>

namespace {

std::mutex paintMutex;

} // namespace

PaintArea::PaintArea(QWidget* parent) : QWidget(parent)
{
    createImage();
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

void PaintArea::createImage()
{
    m_image = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    m_image.fill(Qt::transparent);
}

void PaintArea::resizeEvent(QResizeEvent*)
{
    createImage();
}

void PaintArea::paintEvent(QPaintEvent*)
{
    const std::lock_guard lock(paintMutex);
    if (QThread::currentThread() != QCoreApplication::instance()->thread())
        qDebug() << "Paint in wrong thread???";

    // The painter lives only until this function returns and the image is drawn right after the
    // signal, so receivers have to be connected directly, not queued.
    QPainter imagePainter(&m_image);
    emit needsPainting(imagePainter);
    QPainter(this).drawImage(rect(), m_image);
}

void PaintArea::mousePressEvent(QMouseEvent* event)
{
    m_pressPosition = event->pos();
}

void PaintArea::mouseMoveEvent(QMouseEvent* event)
{
    // A move event carries no button of its own, hence buttons(). The closed hand needs the left
    // button held alone.
    if (event->buttons() == Qt::LeftButton)
        setCursor(Qt::ClosedHandCursor);
    emit mouseMove(event->pos());
}

void PaintArea::mouseReleaseEvent(QMouseEvent* event)
{
    constexpr int shortestDrag = 3; // pixels
    setCursor(Qt::CrossCursor);
    // The distance is the sum of both axes: a shift of (1, 1) gives 2 and is a click, (2, 1) gives
    // 3 and is a drag.
    if ((event->pos() - m_pressPosition).manhattanLength() < shortestDrag)
        emit mouseClick(event->pos());
    else
        emit mouseDrag(m_pressPosition, event->pos(), event->button());
}

void PaintArea::wheelEvent(QWheelEvent* event)
{
    emit mouseWheel(event->position().toPoint(), event->angleDelta().y() / QWheelEvent::DefaultDeltasPerStep);
}

void PaintArea::keyPressEvent(QKeyEvent* event)
{
    constexpr int step = 20; // pixels
    const QPoint centre = rect().center();
    // The picture follows the drag, so the Left key pulls it 20 pixels to the right.
    const auto drag = [&](int dx, int dy) { emit mouseDrag(centre, centre + QPoint(dx, dy), Qt::MiddleButton); };

    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_PageUp:
        emit mouseWheel(centre, 1);
        break;
    case Qt::Key_Minus:
    case Qt::Key_PageDown:
        emit mouseWheel(centre, -1);
        break;
    case Qt::Key_Left:
        drag(step, 0);
        break;
    case Qt::Key_Up:
        drag(0, step);
        break;
    case Qt::Key_Right:
        drag(-step, 0);
        break;
    case Qt::Key_Down:
        drag(0, -step);
        break;
    default:
        break;
    }
}
