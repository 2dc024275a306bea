/*
 * Writes the table row of a fire from two sources: the module's FireEvent, which describes the
 * fire as a whole, and a FireTotals, summed afresh from the damage records of the touched units.
 * The constructor ties each column to one of the two, apart from the year and the fire id. exec()
 * has to run while the module still holds the fire in question, after its damage is complete and
 * before the next fire replaces it.
 */
#include "plugins/fire/fire_out.h"

#include "plugins/fire/fire_module.h"

/// Sums over the units that a fire has touched.
struct FireTotals
{
    int units = 0;
    int trees = 0;
    int treesDied = 0;
    double basalArea = 0.0;     ///< m²
    double diedBasalArea = 0.0; ///< m²
    double fuel = 0.0;          ///< kg

    void add(const FireDamage& damage)
    {
        // Counts a unit even if no fuel burned on it, so such a unit lowers the mean fuel.
        ++units;
        trees += damage.nTrees;
        treesDied += damage.nTreesDied;
        basalArea += damage.totalBasalArea;
        diedBasalArea += damage.diedBasalArea;
        fuel += damage.burnedFuel();
    }

    // The records hold kg on the unit's hectare, so a mean over units reads as kg/ha: 3000 kg on
    // one unit and 1000 kg on another give 2000 kg/ha. Without units it is 0.
    double fuelPerUnit() const { return units > 0 ? fuel / units : 0.0; }
};

// The fire id is the one value that comes from the module itself at the time of writing, not from
// the event. A row written after another countFire() would carry the wrong id.
FireOut::FireOut(const FireModule& module) : m_module(module)
{
    setName("Fire RU/yr", "fire");
    setDescription("Fire event aggregates per fire event. The output contains a row for each (ignited) fire event.  ");
    addColumns({
        yearColumn(),
        {"fireId", IntColumn, "unique ID of the fire event (1..N) on the whole project area.",
         [&module] { return module.fireId(); }},
        {"area_plan_m2", IntColumn, "Area of the planned fire m2", &FireEvent::plannedSize},
        {"area_m2", IntColumn, "Realized area of burnt cells m2", &FireEvent::burnedArea},
        {"iterations", IntColumn, "Number of iterations of the cellular automaton", &FireEvent::iterations},
        {"coord_x", DoubleColumn, "Coordinates (x) of the starting point (m)",
         [](const FireEvent& fire) { return fire.origin.x(); }},
        {"coord_y", DoubleColumn, "Coordinates (y) of the starting point (m)",
         [](const FireEvent& fire) { return fire.origin.y(); }},
        {"n_trees", IntColumn, "total number of trees on all burning cells", &FireTotals::trees},
        {"n_trees_died", DoubleColumn, "total number of trees that were killed by the fire", &FireTotals::treesDied},
        {"basalArea_total", DoubleColumn, "sum of basal area on burning pixels of the fire (m2)",
         &FireTotals::basalArea},
        {"basalArea_died", DoubleColumn, "sum of basal area of died trees (m2)", &FireTotals::diedBasalArea},
        {"psme_died", DoubleColumn,
         "fraction of doug fir that died (based on basal area of psme trees on burning pixels)",
         [](const FireEvent& fire) {
             // With 2 m² dead of 8 m² this gives 0.25. A fire that met no Douglas-fir also gives
             // 0, so a 0 does not prove that Douglas-fir survived.
             return fire.psmeBasalArea > 0.0 ? fire.psmeDiedBasalArea / fire.psmeBasalArea : 0.0;
         }},
        {"avgFuel_kg_ha", DoubleColumn,
         "burned fuel (dry) (forest floor + dwd + moss), averaged over the whole resource units that the fire "
         "touched, not over the burning cells (kg biomass/ha)",
         &FireTotals::fuelPerUnit},
        {"windSpeed", DoubleColumn, "current wind speed during the event (m/s)",
         [](const FireEvent& fire) { return fire.wind.speed; }},
        {"windDirection", DoubleColumn, "current wind direction during the event (degree)",
         [](const FireEvent& fire) { return fire.wind.direction; }},
    });
}

void FireOut::exec()
{
    FireTotals totals;
    for (const FireRUData* data : m_module.touchedUnits())
        totals.add(data->damage);
    write(m_module.event(), totals);
}
