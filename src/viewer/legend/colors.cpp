/*
 * Turns a colour scheme and a value range into the colours, labels and class names of the legend.
 * Setters such as setCaption() and setFactorLabels() leave a mark in m_changed; the next
 * setPalette() sees it, and rebuild() derives the lists, clears the mark and emits
 * colorsChanged(). An edited range does not wait: applyEditedRange() rebuilds at once, then emits
 * rangeEdited().
 */
#include "viewer/legend/colors.h"

namespace {

constexpr int rampSteps = 50;

// The inner values are the quarter points: 0 to 4 gives 0, 1, 2, 3, 4.
QStringList scaleLabels(double min, double max)
{
    if (min == max)
        return {{}, {}, QString::number(min), {}, {}};
    QStringList labels;
    for (const double value : {min, (3 * min + max) / 4, (min + max) / 2, (3 * max + min) / 4, max})
        labels << QString::number(value);
    return labels;
}

QStringList rampColors(GridViewType type)
{
    QStringList colors;
    // Runs from position 1 down to 1 - 49/50 = 0.02; position 0 itself is not sampled.
    for (int i = 0; i < rampSteps; ++i)
        colors << Colors::colorFromValue(1.f - float(i) / rampSteps, type, 0.f, 1.f).name();
    return colors;
}

QStringList classColors(GridViewType type, int count)
{
    QStringList colors;
    for (int i = 0; i < count; ++i)
        colors << Colors::paletteColor(i, type).name();
    return colors;
}

} // namespace

Colors::Colors(QObject* parent) : QObject(parent)
{
    setPalette(GridViewTerrain, 0.f, 4.f);
}

void Colors::setMinValue(double value)
{
    if (value == m_minValue)
        return;
    m_minValue = value;
    applyEditedRange();
}

void Colors::setMaxValue(double value)
{
    if (value == m_maxValue)
        return;
    m_maxValue = value;
    applyEditedRange();
}

void Colors::setAutoScale(bool on)
{
    if (on == m_autoScale)
        return;
    m_autoScale = on;
    applyEditedRange();
}

void Colors::applyEditedRange()
{
    rebuild(float(m_minValue), float(m_maxValue));
    emit rangeEdited();
}

void Colors::setMeterPerPixel(double metres)
{
    if (metres == m_meterPerPixel)
        return;
    m_meterPerPixel = metres;
    emit scaleChanged();
}

void Colors::setCaption(const QString& caption, const QString& description)
{
    m_changed |= caption != m_caption || description != m_description;
    m_caption = caption;
    m_description = description;
}

void Colors::clearCaption()
{
    if (m_caption.isEmpty() && m_description.isEmpty())
        return;
    m_caption.clear();
    m_description.clear();
    emit colorsChanged();
}

void Colors::setColors(const QStringList& colors)
{
    m_changed |= colors != m_colors;
    m_colors = colors;
    setCustomPalette(colors);
}

void Colors::setFactorLabels(const QStringList& labels)
{
    // Numbered classes are not compared by content: names that happen to equal the generated ones
    // must still count as names, or rebuild() would replace them.
    if (m_classesAreNamed ? labels == m_factorLabels : labels.isEmpty())
        return;
    m_factorLabels = labels;
    m_classesAreNamed = !labels.isEmpty();
    m_changed = true;
}

void Colors::setPalette(GridViewType type, float minValue, float maxValue)
{
    const bool keepsRange = !m_autoScale || (minValue == m_minValue && maxValue == m_maxValue);
    if (!m_changed && type == m_type && keepsRange)
        return;
    m_type = type;
    if (m_autoScale) {
        m_minValue = minValue;
        m_maxValue = maxValue;
    }
    // With auto scale off the limits set by hand stay, but the labels follow the arguments: 2 to 8
    // gives 2, 3.5, 5, 6.5, 8.
    rebuild(minValue, maxValue);
}

void Colors::showPaintedRange(GridViewType type, float minValue, float maxValue)
{
    // With auto scale off, setPalette() ignores a differing range, so outdated labels have to be
    // marked as a change first.
    m_changed |= scaleLabels(minValue, maxValue) != m_labels;
    setPalette(type, minValue, maxValue);
}

void Colors::rebuild(float minValue, float maxValue)
{
    // Numbering comes first, since the number of class colours is taken from m_factorLabels.
    if (hasFactors() && !m_classesAreNamed)
        numberClasses(maxValue);
    if (hasFactors())
        m_colors = m_type == GridViewCustom ? m_colors : classColors(m_type, m_factorLabels.size());
    else
        m_colors = minValue == maxValue ? QStringList(singleValueColor(m_type).name()) : rampColors(m_type);
    m_labels = scaleLabels(minValue, maxValue);
    m_changed = false;
    emit colorsChanged();
}

// maxValue acts as a count: 4 gives Label 0 to Label 3, 3.5 stops at Label 2, and a value below 1
// leaves the list empty.
void Colors::numberClasses(float maxValue)
{
    m_factorLabels.clear();
    for (int i = 0; i < maxListedClasses && float(i + 1) <= maxValue; ++i)
        m_factorLabels << QString("Label %1").arg(i);
}
