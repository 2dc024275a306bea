// The legend beside the map. "rulercolors" is the viewer's Colors object.
import QtQuick 2.0
import QtQuick.Controls 1.1
import QtQuick.Layouts 1.1

Rectangle {
    id: root
    width: 250
    height: 400

    Image {
        objectName: "splash"
        anchors.fill: parent
        source: "qrc:/zarvo_splash.png"
        fillMode: Image.PreserveAspectFit
        visible: rulercolors.caption === ""
    }

    ColumnLayout {
        anchors { fill: parent; margins: 10; bottomMargin: scaleBar.height }
        spacing: 10
        clip: true
        visible: rulercolors.caption !== ""

        Text {
            objectName: "caption"
            Layout.fillWidth: true
            text: rulercolors.caption
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 16
        }

        Text {
            Layout.fillWidth: true
            visible: text !== ""
            text: rulercolors.description
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
        }

        CheckBox {
            id: details
            objectName: "details"
            visible: !rulercolors.hasFactors
            text: "Show details"
        }

        GroupBox {
            Layout.fillWidth: true
            visible: details.visible && details.checked
            flat: true

            Flow {
                width: root.width - 30
                spacing: 5

                RangeBox {
                    objectName: "minValue"
                    shown: rulercolors.minValue
                    onEdited: rulercolors.minValue = value
                }
                RangeBox {
                    objectName: "maxValue"
                    shown: rulercolors.maxValue
                    onEdited: rulercolors.maxValue = value
                }
                CheckBox {
                    id: autoScale
                    objectName: "autoScale"
                    text: "Auto"
                    onClicked: rulercolors.autoScale = checked

                    // Unlike a plain binding, this one outlasts a click.
                    Binding { target: autoScale; property: "checked"; value: rulercolors.autoScale }
                }
            }
        }

        ColorRamp {
            objectName: "ramp"
            Layout.fillHeight: true
            Layout.fillWidth: true
            visible: !rulercolors.hasFactors
        }

        ScrollView {
            Layout.fillHeight: true
            Layout.fillWidth: true
            visible: rulercolors.hasFactors

            // A layer of stand ids has many classes: a ListView creates only the rows that show.
            ListView {
                objectName: "classes"
                model: rulercolors.hasFactors ? rulercolors.factorLabels.length : 0
                delegate: Row {
                    height: 25
                    spacing: 5

                    Rectangle {
                        width: 50
                        height: 20
                        color: rulercolors.colors[index] || "transparent"
                    }
                    Text {
                        height: 20
                        verticalAlignment: Text.AlignVCenter
                        text: rulercolors.factorLabels[index] || ""
                        textFormat: Text.PlainText
                    }
                }
            }
        }
    }

    ScaleBar {
        id: scaleBar
        objectName: "scaleBar"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; leftMargin: 10 }
        visible: rulercolors.caption !== ""
        targetCellWidth: root.width / 5
    }
}
