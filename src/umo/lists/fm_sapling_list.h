#pragma once

#include "scripting/lists/list_formula.h"

#include <QObject>
#include <QRectF>

#include <vector>

class ResourceUnit;
struct SaplingCell;
struct SaplingCohort;

namespace UMO {

/// A cohort and the 2 m cell that holds it, which knows the resource unit.
struct SaplingEntry
{
    SaplingCohort* cohort;
    SaplingCell* cell;
};

/// A list of sapling cohorts for biotic agents and their scripts. It serves one thread at a time and must not outlive
/// the model. A cohort that is emptied stays listed until the next filter, but formulas pass over it.
class FMSaplingList : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int count READ count)

public:
    explicit FMSaplingList(QObject* parent = nullptr) : QObject(parent) {}

    int count() const { return static_cast<int>(m_entries.size()); }
    const std::vector<SaplingEntry>& entries() const { return m_entries; }

    // These return the new count. While regeneration is off they find no cohorts.
    int loadFromResourceUnit(const ResourceUnit* unit, bool append = false);
    /// `rect` (m) lies inside the unit.
    int loadFromRect(const ResourceUnit* unit, const QRectF& rect);
    void clear() { m_entries.clear(); }

public slots:
    double sum(const QString& expression, const QString& filter = {});
    /// Keeps the cohorts for which the formula is not 0.
    int filter(const QString& filter);
    /// Empties cohorts without booking them or leaving sprouts; returns their number.
    int kill(const QString& filter = {});
    /// Whether the cohorts count as browsed in their next growth step.
    int browse(bool do_browse = true);

private:
    void addCohorts(SaplingCell& cell);
    ListFormula formula(const QString& text);

    std::vector<SaplingEntry> m_entries;
    FormulaCache m_formulas;
};

} // namespace UMO
