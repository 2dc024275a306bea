#pragma once

#include <QWidget>

class Colors;
class QQuickView;

/// Shows the legend, as laid out in qml/ruler.qml. It must be destroyed before the Colors that it shows.
class LegendView : public QWidget
{
public:
    explicit LegendView(Colors& legend, QWidget* parent = nullptr);

    QQuickView& quickView() const { return *m_view; }
    /// Loads the QML file anew.
    void reload();

private:
    QQuickView* m_view; ///< owned by its container, a child of this widget
};
