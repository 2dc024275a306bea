/*
 * Writes the forest state of each reported unit together with those indicators that the project
 * switches on. The constructor lays down the fixed columns, and setup() appends one column per
 * selected entry of the table of indicators, whose function is then called for every row. Both
 * setup() and exec() stop early when the model has no forest states, because the fixed columns
 * read the unit's UnitForestState.
 */
#include "output/states/qem_indicator_out.h"

#include "core/constants.h"
#include "core/global_settings.h"
#include "core/project_xml.h"
#include "model/model.h"
#include "model/unit/resource_unit.h"
#include "model/unit/unit_species.h"
#include "output/output_filter.h"
#include "output/tables/aggregate_columns.h"
#include "processes/soil/snag.h"
#include "processes/soil/soil.h"

#include <QDebug>

#include <bitset>
#include <cmath>

namespace {

/// The number of equally common species that would be as diverse as the unit's basal area.
double shannonIndex(const ResourceUnit& unit)
{
    // The basal area of all species together is the divisor of the shares, so a unit without any
    // returns 0 before the division. Two species with half each give an entropy of 0.693 and a
    // result of 2; a single species gives 1.
    const double total = unit.statistics().basalArea;
    if (total == 0.0)
        return 0.0;
    double entropy = 0.0;
    for (const auto& record : unit.unitSpecies()) {
        // A share of zero is left out because log(0) is minus infinity, and zero times that is
        // NaN, which would spoil the whole sum.
        if (const double share = record->statistics().basalArea / total; share > 0.0)
            entropy -= share * std::log(share);
    }
    return std::exp(entropy);
}

/// t/ha in trees and saplings. Despite the name their roots are included.
double abovegroundCarbon(const ResourceUnit& unit)
{
    // livingCarbon() is in kg per hectare, so only the mass needs converting.
    return livingCarbon(unit.statistics()) / kilogramsPerTonne;
}

/// t/ha. Without the carbon cycle there is neither soil nor dead wood.
double totalCarbon(const ResourceUnit& unit)
{
    if (!unit.soil())
        return abovegroundCarbon(unit);
    // The snag total is for the whole unit in kg, unlike the two other terms, and therefore also
    // has to be divided by the stockable area. The soil must have been checked before, as there is
    // no snag to ask without it.
    const double deadWood = unit.snag()->totalSnagCarbon() / kilogramsPerTonne / stockableHectares(unit);
    return unit.soil()->totalCarbon() + abovegroundCarbon(unit) + deadWood;
}

// Plain function pointers keep the table constexpr; a lambda used as a value must not capture
// anything.
struct Indicator
{
    const char* name;
    double (*value)(const ResourceUnit&);
};

// The name serves both as the key under 'indicators' in the project file and as the column name.
// The order here sets the order of the columns and of the bits in the log message.
constexpr Indicator indicators[] = {
    {"shannonIndex", shannonIndex},
    {"abovegroundCarbon", abovegroundCarbon},
    {"totalCarbon", totalCarbon},
    {"volume", [](const ResourceUnit& unit) { return unit.statistics().volume; }},
    {"crownCover", [](const ResourceUnit&) { return 0.0; }},
};

} // namespace

QEMIndicatorOut::QEMIndicatorOut()
{
    setName("QEM forest indicator data", "qemindicator");
    setDescription("Indicator data per resource unit as used by QEM.\n"
                   " The selection of indicators is triggered by keys in the project file (sub section 'indicators'). "
                   "The following columns are supported:\n\n"
                   "||__key__|__description__\n"
                   "shannonIndex|shannon index (exponential) on the RU (based on basal area of trees >4m)\n"
                   "abovegroundCarbon|living aboveground carbon (tC/ha) on the RU (trees + regen)\n"
                   "totalCarbon|all C on the RU (tC/ha), including soil, lying and standing deadwood\n"
                   "volume|tree volume (trees>4m) m3/ha\n"
                   "crownCover|fraction of crown cover (0..1) (see saveCrownCoverGrid() in SpatialAnalysis - not yet "
                   "implemented)||\n\n"
                   "An example for the project file node:\n<indicators>\n<shannonIndex>true</shannonIndex>\n"
                   "<abovegroundCarbon></abovegroundCarbon> ... \n</indicators>");
    addColumns({
        yearColumn(),
        ruColumn(),
        ridColumn(),
        {"stateId", IntColumn, "current state of the resource unit (see 'qemstate' output)", &UnitForestState::stateId},
        {"time", IntColumn,
         "number of years the resource unit is already in the state 'stateId' (see 'qemstate' output)",
         &UnitForestState::years},
    });
}

void QEMIndicatorOut::setup()
{
    // Drops the indicator columns of an earlier setup, which would otherwise appear twice. "time"
    // must remain the last fixed column of the constructor for this to work.
    removeColumnsAfter("time");
    const ProjectXml& settings = GlobalSettings::instance().settings();
    if (!GlobalSettings::instance().model()->forestStates()) {
        // Set-up runs for every output; only one that is switched on cannot be used.
        if (settings.hasNode(".enabled") && settings.valueBool(".enabled"))
            qWarning() << "Output QEMIndicatorOut cannot be used, because it requires the 'qemstate' output (and the "
                          "QEM subsystem ('model.settings.qemStates.enabled')). Output disabled.";
        return;
    }
    // Bit i stands for indicators[i], which limits the table to 32 entries. The text form starts
    // with the highest bit, so shannonIndex and volume alone end in 01001.
    std::bitset<32> selected;
    for (std::size_t i = 0; i < std::size(indicators); ++i) {
        selected[i] = settings.valueBool(QString(".indicators.%1").arg(indicators[i].name));
        if (selected[i])
            addColumns({{indicators[i].name, DoubleColumn, "", indicators[i].value}});
    }
    qDebug() << "QEMIndicatorOut: setup indicators: " << selected.count()
             << "active. Details: " << QString::fromStdString(selected.to_string());
}

void QEMIndicatorOut::exec()
{
    if (!GlobalSettings::instance().model()->forestStates())
        return;
    for (const ResourceUnit* unit : reportedUnits())
        write(*unit, unit->forestState());
}
