#pragma once

#include "core/grid/grid_view_type.h"

#include <QColor>
#include <QObject>
#include <QStringList>

class DEM;
class QPointF;

/// The legend: what the map shows, in which colours, over which range and at which scale. The main window owns it and
/// hands it to the legend view (qml/ruler.qml) as "rulercolors"; every painting of the map fills it.
///
/// The static functions are the colour schemes themselves.
class Colors : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList colors READ colors NOTIFY colorsChanged)
    Q_PROPERTY(QStringList labels READ labels NOTIFY colorsChanged)
    Q_PROPERTY(QStringList factorLabels READ factorLabels NOTIFY colorsChanged)
    Q_PROPERTY(int count READ count NOTIFY colorsChanged)
    Q_PROPERTY(double minValue READ minValue WRITE setMinValue NOTIFY colorsChanged)
    Q_PROPERTY(double maxValue READ maxValue WRITE setMaxValue NOTIFY colorsChanged)
    Q_PROPERTY(bool autoScale READ autoScale WRITE setAutoScale NOTIFY colorsChanged)
    Q_PROPERTY(bool hasFactors READ hasFactors NOTIFY colorsChanged)
    Q_PROPERTY(QString caption READ caption NOTIFY colorsChanged)
    Q_PROPERTY(QString description READ description NOTIFY colorsChanged)
    Q_PROPERTY(double meterPerPixel READ meterPerPixel NOTIFY scaleChanged)

public:
    /// The legend names at most so many classes.
    static constexpr int maxListedClasses = 1000000;

    explicit Colors(QObject* parent = nullptr);

    /// Of the classes, or of the ramp from its top down; a range that is a single value has a single colour.
    const QStringList& colors() const { return m_colors; }
    int count() const { return m_colors.size(); }
    /// Five values along the ramp, ascending; a single value is only named in the middle.
    const QStringList& labels() const { return m_labels; }
    const QStringList& factorLabels() const { return m_factorLabels; } ///< the names of the classes
    bool hasFactors() const { return isClassScheme(m_type); }
    const QString& caption() const { return m_caption; }
    const QString& description() const { return m_description; }

    // The range. While `autoScale` is on it follows the map; otherwise the map follows it.
    double minValue() const { return m_minValue; }
    double maxValue() const { return m_maxValue; }
    bool autoScale() const { return m_autoScale; }
    void setMinValue(double value);
    void setMaxValue(double value);
    void setAutoScale(bool on);

    double meterPerPixel() const { return m_meterPerPixel; }
    void setMeterPerPixel(double metres);

    // The view shows these with the next setPalette().
    void setCaption(const QString& caption, const QString& description = {});
    /// Shows no caption, and so the splash picture, at once: there is no map to describe.
    void clearCaption();
    /// Defines the scheme GridViewCustom for the whole process.
    void setColors(const QStringList& colors);
    /// With an empty list the classes are numbered.
    void setFactorLabels(const QStringList& labels);

    /// Rebuilds colours and labels if anything has changed. While `autoScale` is off, another range is no change.
    void setPalette(GridViewType type, float minValue, float maxValue);
    /// Like setPalette(), but the labels always end up showing this range.
    void showPaintedRange(GridViewType type, float minValue, float maxValue);

    /// Whether the values are class indices rather than positions in a range.
    static bool isClassScheme(GridViewType type) { return type >= GridViewBrownGreen; }
    /// The rainbow from blue to red, or the greys from black to white. White for an empty range.
    static QColor rampColor(float value, float minValue, float maxValue, bool reversed, bool grey);
    /// White for a value that is not a number.
    static QColor colorFromValue(float value, GridViewType type, float minValue, float maxValue);
    /// The colour of a continuous scheme whose range is a single value, such as that of a layer whose cells all hold
    /// one value: the colour of the scheme's low end, or of its middle where the low end is as pale as the white
    /// background (heat, reversed greys, reds).
    static QColor singleValueColor(GridViewType type);
    /// The class that a value stands for; negative when there is none.
    static int classIndex(double value);
    /// White for a negative index; invalid when the scheme has no such class.
    static QColor paletteColor(int index, GridViewType type);
    /// `color`, darkened where the terrain faces away from the light. `dem` may be null.
    static QColor shadeColor(const QColor& color, const QPointF& point, const DEM* dem);

signals:
    void colorsChanged();
    void scaleChanged();
    /// A user or a script has changed the range, so the map has to be painted again.
    void rangeEdited();

private:
    void applyEditedRange();
    void rebuild(float minValue, float maxValue);
    void numberClasses(float maxValue);
    static void setCustomPalette(const QStringList& colors);

    QStringList m_colors;
    QStringList m_labels;
    QStringList m_factorLabels;
    bool m_classesAreNamed = false; ///< by setFactorLabels(), rather than numbered
    double m_minValue = 0.0;
    double m_maxValue = 0.0;
    GridViewType m_type = GridViewTerrain;
    bool m_autoScale = true;
    bool m_changed = true; ///< since the last rebuild
    QString m_caption;
    QString m_description;
    double m_meterPerPixel = 1.0;
};
