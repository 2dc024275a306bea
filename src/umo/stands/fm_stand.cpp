// The state of a stand, its rotation and the account of its timber.

#include "umo/stands/fm_stand.h"

#include "core/constants.h"
#include "core/debug_timer.h"
#include "core/parallel_runner.h"
#include "model/landscape/map_grid.h"
#include "model/species/species.h"
#include "model/tree/tree.h"
#include "model/tree/tree_handle.h"
#include "umo/activities/act_salvage.h"
#include "umo/agents/agent.h"
#include "umo/agents/agent_type.h"
#include "umo/agents/fm_unit.h"
#include "umo/forest_management_engine.h"
#include "umo/lists/fm_tree_list.h"
#include "umo/programmes/fm_stp.h"
#include "umo/script/wenk_script.h"
#include "umo/stands/whole_years.h"

#include <algorithm>

namespace UMO {
namespace {

/// What a stand of that age has probably lost to thinnings and mortality, as a share of its standing volume.
double pastRemovalShare(double age)
{
    // The share grows in two straight pieces that meet at 0.35 when the stand is 100 years old.
    // Age 60 gives 40 * 0.35 / 80 = 0.175, age 150 gives 0.35 + 0.1 * 0.5 = 0.4, and from age 200
    // on it stays at 0.45.
    constexpr double firstThinningAge = 20.0;
    constexpr double matureAge = 100.0;
    constexpr double shareAtMaturity = 0.35;
    constexpr double shareOfSecondCentury = 0.1;
    if (age < firstThinningAge)
        return 0.0;
    if (age < matureAge)
        return (age - firstThinningAge) * shareAtMaturity / (matureAge - firstThinningAge);
    return shareAtMaturity + shareOfSecondCentury * std::min(1.0, (age - matureAge) / 100.0);
}

} // namespace

FMStand::FMStand(FMUnit& unit, int id) : m_id(id), m_initialId(id), m_unit(unit)
{
    newRotation();
    // Overwrites what newRotation() has just set. The value 0 is the mark by which
    // estimateHistory() knows that it must derive the start year from the measured age.
    m_rotationStartYear = 0; // unknown until the trees have been measured
    m_lastRotationAge = -1;
    recalculateArea();
}

int FMStand::currentYear()
{
    return ForestManagementEngine::instance().currentYear();
}

void FMStand::recalculateArea()
{
    m_area = ForestManagementEngine::standMap()->area(m_id) / squareMetresPerHectare;
}

void FMStand::reload(bool force)
{
    if (!force && !needsReload())
        return;
    const DebugTimer timer("UMO:FMStand::reload", /*silent=*/true);
    const std::vector<Tree*> trees = ForestManagementEngine::standMap()->trees(m_id);
    FMTreeList& list = WenkScript::treeList();
    list.bindStand(this);
    list.loadFromTrees(trees);
    measure(trees);
}

void FMStand::reloadAll(const std::vector<FMStand*>& stands)
{
    const DebugTimer timer("UMO:FMStand::reload", /*silent=*/true);
    const MapGrid* map = ForestManagementEngine::standMap();
    // Each call writes to its own stand only, so a stand must not occur twice in the list. The
    // script list is shared by all stands, so reload() cannot be used here.
    ParallelRunner::forEach(stands.size(), [&](std::size_t i) {
        if (stands[i]->needsReload())
            stands[i]->measure(map->trees(stands[i]->id()));
    });
}

bool FMStand::needsReload() const
{
    return m_lastUpdate != currentYear();
}

void FMStand::measure(const std::vector<Tree*>& trees)
{
    // The area turns the sums of the trees into values per hectare, so it has to be up to date
    // before the trees are measured.
    m_state = StandState::measure(trees, m_area);
    m_lastUpdate = currentYear();
}

SpeciesShare FMStand::shareOf(const QString& speciesId) const
{
    for (const SpeciesShare& share : m_state.species)
        if (share.species->id() == speciesId)
            return share;
    return {};
}

double FMStand::absoluteAge() const
{
    return currentYear() - m_rotationStartYear;
}

void FMStand::setAbsoluteAge(double age)
{
    // absoluteAge() follows from the start year, while age() is kept in the state, so both are set
    // here. In year 30 an age of 40 puts the start at year -10.
    m_rotationStartYear = wholeYears(currentYear() - age);
    m_state.age = age;
}

int FMStand::yearsSinceLastExecution() const
{
    return currentYear() - m_lastExecution;
}

void FMStand::newRotation()
{
    // Must be read before the start year is overwritten: a rotation begun in year 10 and ended in
    // year 90 leaves 80 here.
    m_lastRotationAge = currentYear() - m_rotationStartYear;
    m_rotationStartYear = currentYear();
    m_increment = {};
    m_U = m_unit.U();
    m_thinningIntensity = m_unit.thinningIntensity();
    // Comes last, so that the agent type finds the values of the new rotation in place and what it
    // sets on the stand is not overwritten.
    m_unit.agent().type().agentUpdateForStand(*this, {}, 0);
}

/// Makes up for the years before the simulation, of which no removals are on record.
void FMStand::estimateHistory()
{
    // Needs the measured age and volume, so initialize() reloads the stand first.
    if (m_rotationStartYear == 0)
        m_rotationStartYear = wholeYears(currentYear() - age());
    // Once removals are on record they are kept, so initialising a stand again does not replace
    // them with an estimate.
    if (m_increment.removedInRotation != 0.0)
        return;

    m_increment.rotationMAI = 0.0;
    if (absoluteAge() > 0.0) {
        // A stand of 300 m³/ha at age 60 gets a share of 0.175: 52.5 m³/ha count as removed, and
        // the mean increment is 1.175 * 300 / 60 = 5.875.
        const double removedShare = pastRemovalShare(absoluteAge());
        m_increment.removedInRotation = volume() * removedShare;
        m_increment.rotationMAI = (1.0 + removedShare) * volume() / absoluteAge();
    }
    m_increment.decadalMAI = m_increment.rotationMAI;
    m_increment.volumeAtLastMAI = volume();
}

double FMStand::calculateMAI()
{
    // Growth is the change in volume plus what was taken out meanwhile: from 200 to 230 with 40
    // removed makes 70, spread over the years of a plan. The two reference values may be reset
    // only after this.
    m_increment.decadalMAI =
        (volume() - m_increment.volumeAtLastMAI + m_increment.removedSinceMAI) / FMUnit::yearsPerPlan;
    // At age 0 there is nothing to divide by, and the former value stays.
    if (absoluteAge() > 0.0)
        m_increment.rotationMAI = (m_increment.removedInRotation + volume()) / absoluteAge();
    m_increment.volumeAtLastMAI = volume();
    m_increment.removedSinceMAI = 0.0;
    return m_increment.rotationMAI;
}

void FMStand::notifyTreeRemoval(Tree& tree, int reason)
{
    const double treeVolume = tree.volume();
    const double perHectare = treeVolume / m_area;
    // What leaves the volume enters both removal sums, so a removal by itself does not change the
    // increment that calculateMAI() finds.
    m_state.volume -= perHectare;
    m_increment.removedSinceMAI += perHectare;
    m_increment.removedInRotation += perHectare;

    // The harvest accounts are in m³ for the whole stand, not per hectare. The flags of the
    // current activity decide which one is credited.
    if (reason == RemovedHarvest && currentActivity())
        (currentFlags().has(StandActivityFlags::FlagFinalHarvest) ? m_finalHarvest : m_thinningHarvest) += treeVolume;
    else if (reason == RemovedDisturbance)
        bookDisturbance(tree, treeVolume);
}

void FMStand::bookDisturbance(Tree& tree, double volume)
{
    m_disturbedVolume += volume;
    const ActSalvage* salvage = enabledSalvage();
    const TreeHandle handle(tree); // the condition's script may move the tree
    if (!salvage || !salvage->evaluateRemove(&tree))
        return;

    // The volume is booked even if the tree can no longer be found; only its mark is then left
    // out.
    m_salvagedVolume += volume;
    if (Tree* salvaged = handle.get())
        salvaged->setFlag(TreeHarvested);
    m_lastActivity = salvage;
    m_lastExecution = currentYear();
}

bool FMStand::notifyBarkBeetleAttack(double generations, int infestedPixels)
{
    const ActSalvage* salvage = enabledSalvage();
    return salvage && salvage->barkBeetleAttack(this, generations, infestedPixels);
}

/// The salvage activity, if it is switched on both for the landscape and for this stand.
ActSalvage* FMStand::enabledSalvage()
{
    ActSalvage* salvage = m_programme ? m_programme->salvageActivity() : nullptr;
    const bool enabled = salvage && salvage->standFlags().has(StandActivityFlags::FlagEnabled) &&
                         flagsOf(*salvage).has(StandActivityFlags::FlagEnabled);
    return enabled ? salvage : nullptr;
}

QJSValue FMStand::property(const QString& name) const
{
    const auto found = m_properties.find(name);
    return found == m_properties.end() ? QJSValue() : found->second;
}

void FMStand::setProperty(const QString& name, const QJSValue& value)
{
    m_properties[name] = value;
    // Kept as a plain bool so that logTrace() need not search the map. The script value is
    // converted by the rules of JavaScript, so 0 or an empty string turns tracing off.
    if (name == QLatin1String("trace"))
        m_trace = value.toBool();
}

QString FMStand::context() const
{
    // Each arg() fills the lowest place marker left, so the year goes to %1 and the id to %2. The
    // text is empty until the stand has been initialised or executed.
    return m_contextYear ? QString("S%2Y%1:").arg(*m_contextYear).arg(m_id) : QString();
}

} // namespace UMO
