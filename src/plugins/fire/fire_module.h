#pragma once

#include "core/grid/grid.h"
#include "core/project_xml.h"
#include "plugins/fire/fire_equations.h"
#include "plugins/fire/fire_layers.h"
#include "plugins/fire/fire_ru_data.h"
#include "plugins/fire/fire_script.h"
#include "plugins/fire/fire_settings.h"

#include <QPointer>

#include <cstdint>
#include <set>
#include <vector>

class ResourceUnit;
struct Tree;
class TreesByCell;
struct WaterCycleData;

/// The latest fire as a whole.
struct FireEvent
{
    QPointF origin;      ///< m
    FireWind wind;       ///< stays for a later fire that has none of its own
    int plannedSize = 0; ///< m²
    int burnedArea = 0;  ///< m² of all cells that caught fire, also those that lacked fuel
    int iterations = 0;
    double psmeBasalArea = 0.0;     ///< m² of Douglas-fir on the burned cells
    double psmeDiedBasalArea = 0.0; ///< m² of it that died
};

/// Wildfire. Drought sets the odds that a fire starts on a resource unit; it then spreads over 20 m cells with wind and
/// slope until it has reached its drawn size, burning fuel and killing trees. The plug-in makes one for each model.
class FireModule
{
public:
    void setup();
    void setupResourceUnit(const ResourceUnit& unit);
    void setScript(FireScript* script) { m_script = script; }
    /// May run in the parallel task of `unit`.
    void calculateDroughtIndex(const ResourceUnit& unit, const WaterCycleData& water);
    void run();

    // Starting fires (fire_ignition.cpp). Each gives the burned area, m².
    /// Gives every unit its chance of a fire; -1 if none started. With `onlyIgnite` nothing burns: the pass ends at the
    /// first ignition and gives the random number that decided it.
    double ignition(bool onlyIgnite);
    /// A negative size (m²) is drawn; a negative wind speed keeps the latest wind. -1 for a point outside the grid.
    double prescribedIgnition(const QPointF& point, double size, const FireWind& wind);
    /// A fire that enters over `length` metres of the project area's border near `point`. With `simulate` it only gives
    /// the number of border cells that would be lit. A point that the script may not use raises ScriptCallError.
    double burnInIgnition(const QPointF& point, double length, double maxFireSize, bool simulate);

    // The steps of a single fire.
    /// Takes the next fire id.
    void countFire() { ++m_fireId; }
    /// Lets a fire spread from a cell of the spread grid. Unless it is `prescribed`, its wind and size are drawn.
    void startFire(const QPoint& cell, bool prescribed);
    /// Enters the fire in the history of the units on which it has burned. Once for each fire.
    void updateFireHistory();

    void setWindDirection(double degrees) { m_settings.windDirection = degrees; }
    Fuel combustibleFuel(const FireRUData& data) const;

    int fireId() const { return m_fireId; }                        ///< of the latest fire; 0 before the first
    const QPointF& lastIgnition() const { return m_lastIgnition; } ///< m, of the latest natural fire
    const FireEvent& event() const { return m_event; }
    /// The units that the latest fire has touched, row by row.
    std::vector<const FireRUData*> touchedUnits() const;

    const Grid<FireRUData>& ruGrid() const { return m_ruGrid; }
    /// The latest fire: 0 where it did not come, 1 where it was still burning at the end, else the iteration in which
    /// the cell was done, plus 1. While it spreads, values between 0 and 1 are probabilities of catching fire.
    const FloatGrid& spreadGrid() const { return m_spreadGrid; }
    /// 1 on the border of the project area. Without cells unless burn-in fires are allowed.
    const Grid<std::uint8_t>& borderGrid() const { return m_borderGrid; }
    const FireLayers& layers() const { return m_layers; }

private:
    class Spread;
    static constexpr float burning = 1.f;

    void setupBorderGrid();

    // fire_ignition.cpp
    double unitIgnitionProbability(const FireRUData& data, bool askScript) const;
    void forgetLastFire();
    void markCell(int cell, float state);
    FireRUData& dataOf(int cell) { return m_ruGrid.valueAt(m_spreadGrid.cellCenterPoint(cell)); }
    /// The record of the cell's unit, which from now on belongs to the current fire.
    FireRUData& touchUnitOf(int cell);
    double calculateFireSize(const FireRUData& data) const;

    // fire_spread.cpp. Cells are linear indices of the spread grid.
    void spreadFromCell(int start);
    void spreadFromBorder(int start, const std::vector<int>& border);

    // fire_effects.cpp
    bool burnPixel(int cell, TreesByCell& treesByCell);
    void burnTree(Tree& tree, double crownKill, bool isDouglasFir, FireDamage& damage);
    void afterFire();
    void removeBurnedFuel(const FireRUData& data) const;

    /// "modules.fire", read through one reader for the module and all its units, so that a missing key is reported
    /// a few times in all rather than once for each unit.
    ProjectXml m_moduleSettings;
    FireSettings m_settings;
    Grid<FireRUData> m_ruGrid;
    FloatGrid m_spreadGrid;
    Grid<std::uint8_t> m_borderGrid;
    FireLayers m_layers{m_ruGrid, *this};
    QPointer<FireScript> m_script; ///< the script engine may delete it

    int m_fireId = 0;
    QPointF m_lastIgnition;
    double m_prescribedFireSize = -1.0; ///< m²; negative when the size is to be drawn
    FireEvent m_event;

    // What the latest fire has touched, so that the cost of a fire follows its size and not that of the landscape.
    std::vector<int> m_touchedCells;
    std::set<int> m_touchedUnits;
};
