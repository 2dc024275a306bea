/*
 * Defines three yearly tables about managed stands by pairing each column with a getter that is
 * called when a row is written. The constructors set the names, texts and columns; exec() then
 * picks the stands and hands them to write(). The two state tables go through measuredStands(),
 * which applies the year condition and reloads the stands before a getter reads them. The removal
 * table takes the stands as they are and filters them by harvested or disturbed volume. Without a
 * current engine the list of stands is empty and no rows are written.
 */
#include "umo/outputs/stand_outputs.h"

#include "model/species/species.h"
#include "umo/agents/fm_unit.h"
#include "umo/forest_management_engine.h"
#include "umo/stands/fm_stand.h"

#include <cmath>

namespace UMO {
namespace {

using StandValue = double (FMStand::*)() const;

constexpr auto conditionHint = "The output is rather performance critical. You can use the ''condition'' XML-tag to "
                               "limit the execution to certain years (e.g., mod(year,10)=1 ).";

// Wraps a getter so that its result is rounded to two decimals: 12.347 becomes 1234.7, plus 0.5 is
// 1235.2, cut to 1235 and written as 12.35. The member pointer is captured by value, since the
// lambda outlives this call as part of a column.
auto twoDecimals(StandValue value)
{
    return [value](const FMStand& stand) { return std::trunc((stand.*value)() * 100.0 + 0.5) / 100.0; };
}

// For getters that return a total for the whole stand: 120 m³ on 4 ha gives 30. A stand without
// area yields 0 instead of a division by zero.
auto perHectare(StandValue volume)
{
    return [volume](const FMStand& stand) { return stand.area() > 0.0 ? (stand.*volume)() / stand.area() : 0.0; };
}

/// A final harvest has already begun the next rotation.
int ageAtRemoval(const FMStand& stand)
{
    // An absolute age of 0 means that the rotation has just restarted, so the age reached by the
    // previous rotation is reported; otherwise 85.6 years are cut to 85.
    return stand.absoluteAge() > 0.0 ? int(stand.absoluteAge()) : stand.lastRotationAge();
}

// Shared by two tables, so that the column has the same name and text in both. The id belongs to
// the unit and not to the stand, hence a lambda in place of a member pointer.
Column<FMStand> unitIdColumn()
{
    return {"unitid", StringColumn, "unique identifier of the planning unit",
            [](const FMStand& stand) { return stand.unit().id(); }};
}

Column<FMStand> standIdColumn()
{
    return {"standid", IntColumn, "unique identifier of the forest stand", &FMStand::id};
}

Column<FMStand> areaColumn()
{
    return {"area", DoubleColumn, "total area of the forest stand (ha)", &FMStand::area};
}

std::vector<FMStand*> reportedStands()
{
    // The engine may be null here, so it is tested before use.
    const ForestManagementEngine* engine = ForestManagementEngine::current();
    return engine ? engine->standsByUnit() : std::vector<FMStand*>();
}

/// The stands with this year's state, or none in a year that the condition leaves out.
std::vector<FMStand*> measuredStands(const YearCondition& condition)
{
    // Tested before the stands are fetched, so that a year left out costs no reload.
    if (!condition.holdsThisYear())
        return {};
    const std::vector<FMStand*> stands = reportedStands();
    // Must come before the rows are written, because the column getters read the state held by the
    // stands.
    FMStand::reloadAll(stands);
    return stands;
}

} // namespace

UMOStandOut::UMOStandOut()
{
    setName("Annual stand output (state).", "umoStand");
    setDescription(QString("This output provides details about the forest state on stand level. The timber is provided "
                           "as standing timber per hectare. \n") +
                   conditionHint);
    // The measures in this table are written as the stand returns them, without division by the
    // area; perHectare() is for totals.
    addColumns({
        yearColumn(),
        unitIdColumn(),
        standIdColumn(),
        {"initialstandid", IntColumn, "stand id if not split, stand id of the source stand after splitting a stand.",
         &FMStand::initialId},
        areaColumn(),
        {"volume", DoubleColumn, "standing timber volume (after harvests of the year) (m3/ha)",
         twoDecimals(&FMStand::volume)},
        {"basalarea", DoubleColumn, "basal area (trees >4m) (m2/ha)", twoDecimals(&FMStand::basalArea)},
        {"dbh", DoubleColumn, "mean diameter (basal area weighted, of trees >4m) (cm)", twoDecimals(&FMStand::dbh)},
        {"height", DoubleColumn, "mean stand tree height (basal area weighted, of trees >4m)(m)",
         twoDecimals(&FMStand::height)},
        {"topHeight", DoubleColumn, "dominant height (mean tree height of the 100 thickest trees >4m)(m)",
         twoDecimals(&FMStand::topHeight)},
        {"stems", DoubleColumn, "number of trees (trees >4m) per ha",
         [](const FMStand& stand) { return int(std::lround(stand.stems())); }},
        {"age", DoubleColumn, "the age of the stand (years since beginning of the rotation)", &FMStand::absoluteAge},
    });
}

void UMOStandOut::exec()
{
    for (const FMStand* stand : measuredStands(m_condition))
        write(*stand);
}

UMOStandDetailsOut::UMOStandDetailsOut()
{
    setName("Detailed annual stand output (state).", "umoStandDetail");
    setDescription(QString("This output provides details about the forest state on species- and stand level. This "
                           "output is more detailed than the umoStand output.\n") +
                   conditionHint);
    // A row is made from a stand and one of its species shares, and a getter may take either of
    // the two: the stand id comes from the stand, the basal areas from the share.
    addColumns({
        yearColumn(),
        {OutputColumn::species(), [](const SpeciesShare& share) { return share.species->id(); }},
        standIdColumn(),
        {"basalarea", DoubleColumn, "basal area of the species(trees >4m) (m2/ha)", &SpeciesShare::basalArea},
        {"relBasalarea", DoubleColumn, "relative basal area share of the species (trees >4m) (0..1)",
         &SpeciesShare::relBasalArea},
    });
}

void UMOStandDetailsOut::exec()
{
    // One row for each species share; a stand without shares gets no row.
    for (const FMStand* stand : measuredStands(m_condition))
        for (const SpeciesShare& share : stand->species())
            write(*stand, share);
}

UMOStandRemovalOut::UMOStandRemovalOut()
{
    setName("Annual harvests on stand level.", "umoStandRemoval");
    setDescription("This output provides details about realized timber harvests on stand level. The timber is provided "
                   "as standing timber per hectare. The total harvest on the stand is the sum of thinning and final.\n"
                   "Note: If multiple activities are executed in the same year, then only the name of the last "
                   "activity appears in the output.");
    // The volume after the harvest is already per hectare and is just rounded, while the
    // harvested, salvaged and disturbed volumes are stand totals that must be divided by the area.
    addColumns({
        yearColumn(),
        unitIdColumn(),
        standIdColumn(),
        areaColumn(),
        {"age", DoubleColumn, "absolute stand age at the time of the activity (yrs)", ageAtRemoval},
        {"activity", StringColumn, "name of the management activity that is executed", &FMStand::lastActivityName},
        {"volumeAfter", DoubleColumn, "standing timber volume after the harvest operation (m3/ha)",
         twoDecimals(&FMStand::volume)},
        {"volumeThinning", DoubleColumn, "removed timber volume due to thinning, m3/ha",
         perHectare(&FMStand::thinningHarvest)},
        {"volumeFinal", DoubleColumn, "removed timber volume due to final harvests (regeneration cuts), m3/ha",
         perHectare(&FMStand::finalHarvest)},
        {"volumeSalvaged", DoubleColumn, "removed timber volume due to salvaging (m3/ha)",
         perHectare(&FMStand::salvagedVolume)},
        {"volumeDisturbed", DoubleColumn,
         "disturbed trees on the stand, m3/ha. Note: all killed trees are recorded here,also those trees that are not "
         "salvaged (due to size and other constraints)",
         perHectare(&FMStand::disturbedVolume)},
    });
}

void UMOStandRemovalOut::exec()
{
    // Either condition is enough: a stand with disturbed trees gets a row even when nothing was
    // harvested, and its harvest columns then hold 0.
    for (const FMStand* stand : reportedStands())
        if (stand->totalHarvest() > 0.0 || stand->disturbedVolume() > 0.0)
            write(*stand);
}

} // namespace UMO
