// One end of the legend's range. The box rounds what it shows, so only what the user enters counts as an edit.
import QtQuick 2.0
import QtQuick.Controls 1.1

SpinBox {
    property real shown
    property bool following: true
    signal edited()

    function follow() {
        following = true
        value = shown
        following = false
    }

    width: 80
    decimals: 2
    minimumValue: -10000
    maximumValue: 1000000
    enabled: !rulercolors.autoScale

    onShownChanged: follow()
    onValueChanged: if (!following && activeFocus) edited()
    Component.onCompleted: follow()
}
