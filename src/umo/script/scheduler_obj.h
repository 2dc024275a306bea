/*
 * Exposes an agent's scheduler options to scripts as properties. Getters go through get() and the
 * numeric setters through set(), which checks the value; both find the agent through options() at
 * each access, so the one global object follows the context from stand to stand.
 */
#pragma once

#include "umo/scheduler/scheduler_options.h"
#include "umo/script/context_object.h"

#include <limits>

namespace UMO {

/// The global "scheduler": the scheduler options of the context stand's agent. Without a stand they read as 0.
class SchedulerObj : public ContextObject
{
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled)
    Q_PROPERTY(QJSValue harvestIntensity READ harvestIntensity WRITE setHarvestIntensity)
    Q_PROPERTY(QJSValue useSustainableHarvest READ useSustainableHarvest WRITE setUseSustainableHarvest)
    Q_PROPERTY(QJSValue maxHarvestLevel READ maxHarvestLevel WRITE setMaxHarvestLevel)
    Q_PROPERTY(QJSValue minScheduleHarvest READ minScheduleHarvest WRITE setMinScheduleHarvest)
    Q_PROPERTY(QJSValue maxScheduleHarvest READ maxScheduleHarvest WRITE setMaxScheduleHarvest)

public:
    using ContextObject::ContextObject;

    bool enabled() const { return get(&SchedulerOptions::enabled); }
    // Without a context stand the assignment has no effect and reports nothing.
    void setEnabled(bool on)
    {
        if (options())
            options()->enabled = on;
    }
    double harvestIntensity() const { return get(&SchedulerOptions::harvestIntensity); }
    // The property is declared as QJSValue although the getter returns a double: the setter thus
    // receives the script's value unconverted, and set() can refuse what is not a number.
    void setHarvestIntensity(const QJSValue& value)
    {
        set("harvestIntensity", &SchedulerOptions::harvestIntensity, value);
    }
    double useSustainableHarvest() const { return get(&SchedulerOptions::useSustainableHarvest); }
    // The upper bound of 1 matches the range that SchedulerOptions::setup() accepts.
    void setUseSustainableHarvest(const QJSValue& value)
    {
        set("useSustainableHarvest", &SchedulerOptions::useSustainableHarvest, value, 1.0);
    }
    double maxHarvestLevel() const { return get(&SchedulerOptions::maxHarvestLevel); }
    void setMaxHarvestLevel(const QJSValue& value)
    {
        set("maxHarvestLevel", &SchedulerOptions::maxHarvestLevel, value);
    }
    double minScheduleHarvest() const { return get(&SchedulerOptions::minScheduleHarvest); }
    // Given per hectare and year: 4 on a unit of 150 ha stands for 600 m³ a year.
    void setMinScheduleHarvest(const QJSValue& value)
    {
        set("minScheduleHarvest", &SchedulerOptions::minScheduleHarvest, value);
    }
    double maxScheduleHarvest() const { return get(&SchedulerOptions::maxScheduleHarvest); }
    void setMaxScheduleHarvest(const QJSValue& value)
    {
        set("maxScheduleHarvest", &SchedulerOptions::maxScheduleHarvest, value);
    }

public slots:
    /// Logs the tickets of the unit's scheduler.
    void dump() const;

private:
    // Null without a context stand, so callers test it before use.
    SchedulerOptions* options() const;

    template <class Value>
    Value get(Value SchedulerOptions::*option) const
    {
        // Value() is false for the switch and 0 for the numbers, so reading without a stand raises
        // no error.
        return options() ? options()->*option : Value();
    }
    /// Every option that a script writes is a number of 0 or more, up to `most`.
    void set(const char* name, double SchedulerOptions::*option, const QJSValue& value,
             double most = std::numeric_limits<double>::infinity());
};

} // namespace UMO
