#pragma once

#include <QImage>
#include <QWidget>

/// The widget that shows the map. It keeps the picture in an image of its own size, has others paint into it, and turns
/// mouse and keys into clicks, drags and wheel steps. It knows neither the model nor the viewport.
class PaintArea : public QWidget
{
    Q_OBJECT

public:
    explicit PaintArea(QWidget* parent = nullptr);

    /// The picture that was painted last.
    const QImage& image() const { return m_image; }

signals:
    /// The picture stays as it is where the receiver paints nothing.
    void needsPainting(QPainter& painter);
    void mouseClick(QPoint pos);
    /// The arrow keys are drags with the middle button.
    void mouseDrag(QPoint from, QPoint to, Qt::MouseButton mouseButton);
    void mouseMove(QPoint pos);
    void mouseWheel(QPoint pos, int wheel_steps);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void createImage();

    QImage m_image;
    QPoint m_pressPosition;
};
