// From the project file to a model that is ready for its first year.

#include "model/model.h"

#include "core/debug_timer.h"
#include "core/exception.h"
#include "core/expression/expression.h"
#include "core/global_settings.h"
#include "core/input_number.h"
#include "core/random/random_generator.h"
#include "model/init/stand_loader.h"
#include "model/model_settings.h"
#include "model/modules/modules.h"
#include "model/species/species.h"
#include "model/species/species_set.h"
#include "model/time_events.h"
#include "model/unit/resource_unit.h"
#include "processes/climate/climate.h"
#include "processes/production/production_calculator.h"
#include "processes/soil/snag.h"

#include <QDebug>

#include <algorithm>

namespace {

// Both files are required. The connections of an earlier project are dropped first, so that "in"
// and "climate" stand for this project's files.
void openInputDatabases(GlobalSettings& hub)
{
    hub.clearDatabaseConnections();
    hub.setupDatabaseConnection("in", hub.requiredFile("system.database.in", "the species database", "database"), true);
    hub.setupDatabaseConnection("climate",
                                hub.requiredFile("system.database.climate", "the climate database", "database"), true);
}

/// What the whole process shares, and an earlier project may have left behind.
void forgetEarlierProject()
{
    Expression::clearGlobalVars();
    ResourceUnit::resetDeltaAvailableNitrogen();
}

void applySystemSettings(const ProjectXml& xml)
{
    DebugTimer::setResponsive(xml.valueBool("system.settings.responsive"));
    const QString seedKey = "system.settings.randomSeed";
    // The seed is read as text so that a value that is no number stops the set-up with its place
    // in the project file. toUInt() alone would turn such a text into 0 without a word.
    const QString seed = xml.value(seedKey, "0");
    if (!finiteNumber(seed))
        throw IException(notANumberMessage(xml.place(seedKey), seed));
    RandomGenerator::seed(seed.toUInt());

    const bool linearize = xml.valueBool("system.settings.expressionLinearizationEnabled");
    Expression::setLinearizationEnabled(linearize);
    if (linearize)
        qDebug() << "The linearization of expressions is enabled (performance optimization).";

    const QStringList logLevels{"debug", "info", "warning", "error"};
    // The position in the list is the level: "Warning" becomes "warning" and gives 2. A word that
    // is not in the list gives -1, and the level stays as it was.
    const int logLevel = logLevels.indexOf(xml.value("system.settings.logLevel", "debug").toLower());
    if (logLevel >= 0)
        GlobalSettings::setLogLevel(logLevel);
}

void applyModelSettings(const ProjectXml& xml)
{
    ModelSettings& settings = ModelSettings::current();
    settings.loadModelSettings();
    settings.print();
    // These two switches decide which steps run later: regenerationEnabled governs the seed
    // dispersal in loadProject() and regenerate() in runYear(), carbonCycleEnabled governs
    // cycleCarbon().
    settings.carbonCycleEnabled = xml.valueBool("model.settings.carbonCycleEnabled");
    settings.regenerationEnabled = xml.valueBool("model.settings.regenerationEnabled");
    Snag::setupThresholds(xml.valueDouble("model.settings.soil.swdDBHClass12"),
                          xml.valueDouble("model.settings.soil.swdDBHClass23"));
    ProductionCalculator::readFixedProduction(); // again each year; here, so that a value that is no number stops the
                                                 // set-up
    TimeEvents::checkSettings(xml);
}

} // namespace

// The order matters. What the process shares is cleared before this project's script and settings
// are applied, since clearing it later would also drop what they have set. The settings are in
// place before the landscape is built.
void Model::loadProject()
{
    const DebugTimer timer("load project");
    m_activity = "Loading project area....";
    GlobalSettings& hub = GlobalSettings::instance();
    hub.printDirectories();
    warnOfUnknownKeys();

    forgetEarlierProject();
    loadProjectScript();
    openInputDatabases(hub);
    applyModelSettings(hub.settings());
    applySystemSettings(hub.settings());
    // The constructor reads the "modules" part of the project file and throws if a module is
    // switched on that does not exist, so such a mistake ends the loading before the landscape is
    // built.
    m_modules = std::make_unique<Modules>();

    setupLandscape();
    // Without regeneration the species keep a null seed dispersal, and Species::newYear() and
    // Species::seedProduction() then return without doing anything.
    if (ModelSettings::current().regenerationEnabled)
        for (const auto& speciesSet : m_speciesSets)
            speciesSet->setupSeedDispersal();
    setupEngines();
}

// Expects a project that loadProject() has loaded. One StandLoader serves two stages:
// processInit() places the trees, and processAfterInit() has to wait until their light has been
// calculated, so the same object is handed to both.
void Model::prepareRun()
{
    setupOutputs();
    StandLoader loader(*this);
    loadInitialTrees(loader);
    setupManagementEngine();
    loadClimates();
    completeInitialState(loader);
    initializeManagementEngine();
    writeStartupOutputs();
}

void Model::loadInitialTrees(StandLoader& loader)
{
    m_activity = "loading initialization";
    const DebugTimer timer("load trees");
    loader.processInit();
}

void Model::loadClimates()
{
    m_activity = "loading climate";
    if (GlobalSettings::logLevelDebug())
        qDebug() << "attempting to load climate...";
    const DebugTimer timer("load climate");
    // A climate that is already set up is not set up again, but the loop below moves it on to its
    // first year like the others.
    for (const auto& climate : m_climates)
        if (!climate->isSetup())
            climate->setup();
    // The check needs the groups of climates that are set up, and has to come before nextYear(),
    // so that the user gets the message that names the species.
    checkPhenologyGroups();
    // This loads the weather of year 1, which is why beginYear() calls nextYear() only from year 2
    // on. Without that condition the first year's weather would be skipped.
    for (const auto& climate : m_climates)
        climate->nextYear();
}

/// A species whose phenology group the project does not define would stop the first year without saying which.
void Model::checkPhenologyGroups() const
{
    for (const auto& climate : m_climates) {
        const std::vector<Phenology>& groups = climate->phenologyGroups();
        for (const auto& speciesSet : m_speciesSets)
            for (const Species* species : speciesSet->activeSpecies()) {
                const int id = species->phenologyClass();
                // With the groups 0, 1 and 2, a species of class 4 matches none of them; the
                // message then names 4 and lists "0, 1, 2". The first mismatch ends the check.
                if (std::any_of(groups.begin(), groups.end(),
                                [id](const Phenology& group) { return group.id() == id; }))
                    continue;
                QStringList ids;
                for (const Phenology& group : groups)
                    ids << QString::number(group.id());
                throw IException(
                    QString("species table '%1', species '%2', column 'phenologyClass': %3 is no phenology "
                            "group of the project, whose groups are %4 (model.species.phenology).")
                        .arg(speciesSet->name(), species->id())
                        .arg(id)
                        .arg(ids.join(", ")));
            }
    }
}

/// The initial saplings are placed by the light that the initial trees leave them.
void Model::completeInitialState(StandLoader& loader)
{
    m_activity = "loading initialization (finalize)";
    const DebugTimer timer("load standstatistics");
    if (GlobalSettings::logLevelDebug())
        qDebug() << "attempting to calculate initial stand statistics (incl. apply and read pattern)...";
    // The patterns of all trees are applied before any are read, as in competeForLight(). The
    // statistics come last, so that they describe the stand as processAfterInit() leaves it.
    applyPattern();
    readPattern();
    loader.processAfterInit();
    createStandStatistics();
}

void Model::createStandStatistics()
{
    // Counted here for the initial stand; computeProduction() counts it anew in each year.
    calculateStockedArea();
    for (ResourceUnit* unit : m_units) {
        unit->addTreeAgingForAllTrees();
        unit->createStandStatistics();
    }
}
