// The map's scale: four cells, each a round number of metres long.
import QtQuick 2.0

Item {
    id: bar

    property real targetCellWidth // pixels
    readonly property real cellMetres: Number((rulercolors.meterPerPixel * targetCellWidth).toPrecision(1))
    readonly property real cellWidth: cellMetres / rulercolors.meterPerPixel

    height: 40

    Text {
        y: 18
        text: "0m"
    }

    Repeater {
        model: 4

        Rectangle {
            x: index * bar.cellWidth
            y: 6
            width: bar.cellWidth
            height: 10
            color: index % 2 === 0 ? "#a0a0a0" : "#808080"
            border.color: "#808080"
            // Rounding up can make the bar longer than the legend is wide.
            visible: x + width + label.width / 2 <= bar.width

            Text {
                id: label
                anchors { top: parent.bottom; topMargin: 2; horizontalCenter: parent.right }
                text: Math.round((index + 1) * bar.cellMetres)
            }
        }
    }
}
