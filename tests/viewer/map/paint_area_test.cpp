/*
 * Sends synthetic mouse, wheel and key events to a PaintArea, records each signal as text in one
 * list, and compares the whole sequence at the end.
 */
#include "viewer/map/paint_area.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(PaintArea, TurnsMouseAndKeysIntoGestures)
{
    PaintArea area;
    // Odd sizes give an exact centre pixel, (100, 50), where the key gestures below are anchored.
    area.resize(201, 101);
    QStringList gestures;
    const auto text = [](const QPoint& point) { return QString("%1,%2").arg(point.x()).arg(point.y()); };
    QObject::connect(&area, &PaintArea::mouseClick, [&](QPoint at) { gestures << "click " + text(at); });
    QObject::connect(&area, &PaintArea::mouseDrag, [&](QPoint from, QPoint to, Qt::MouseButton button) {
        gestures << (button == Qt::MiddleButton ? "pan " : "drag ") + text(from) + ' ' + text(to);
    });
    QObject::connect(&area, &PaintArea::mouseWheel,
                     [&](QPoint at, int steps) { gestures << QString("wheel %1 %2").arg(text(at)).arg(steps); });

    // Two pixels of movement still make a click, reported at the release point; one pixel further
    // down makes a drag.
    for (const QPoint& release : {QPoint(12, 10), QPoint(12, 11)}) {
        QTest::mousePress(&area, Qt::LeftButton, {}, {10, 10});
        QTest::mouseRelease(&area, Qt::LeftButton, {}, release);
    }
    // A wheel step is 120 units, so 60 is still signalled, but with 0 steps.
    for (const int delta : {240, -120, 60}) {
        QWheelEvent wheel({5, 6}, {}, {}, {0, delta}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&area, &wheel);
    }
    // Key_A adds no gesture; the arrows pan 20 pixels from the centre.
    for (const Qt::Key key : {Qt::Key_Plus, Qt::Key_PageDown, Qt::Key_A, Qt::Key_Left, Qt::Key_Down})
        QTest::keyClick(&area, key);

    EXPECT_EQ(gestures.join("; ").toStdString(),
              "click 12,10; drag 10,10 12,11; wheel 5,6 2; wheel 5,6 -1; wheel 5,6 0; wheel 100,50 1; "
              "wheel 100,50 -1; pan 100,50 120,50; pan 100,50 100,30");
}

} // namespace
