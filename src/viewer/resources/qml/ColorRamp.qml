// The colours of a continuous scheme, the largest value on top, with five labels.
import QtQuick 2.0

Item {
    Item {
        id: ramp
        y: 8
        width: 60
        height: Math.max(0, Math.min(150, parent.height - 2 * y))

        Repeater {
            model: rulercolors.hasFactors ? 0 : rulercolors.count

            Rectangle {
                y: index * height
                width: ramp.width
                height: ramp.height / rulercolors.count
                color: rulercolors.colors[index] || "transparent"
            }
        }

        Repeater {
            model: 5

            Text {
                x: ramp.width + 5
                y: Math.round(ramp.height * (1 - index / 4) - height / 2)
                visible: index % 2 === 0 || ramp.height > 100
                text: rulercolors.labels[index]
            }
        }
    }
}
