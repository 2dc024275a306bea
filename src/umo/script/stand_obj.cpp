/*
 * Carries out what scripts ask of the stand in the execution context. Most reads go through
 * read(), which reports a missing stand and gives a fallback, while some members, such as flag()
 * and rectangle(), stay silent. Arguments are checked inside guarded(), and operations that can
 * run further scripts are wrapped in guardedManagement().
 */
#include "umo/script/stand_obj.h"

#include "core/exception.h"
#include "core/global_settings.h"
#include "core/input_number.h"
#include "core/script/script_arguments.h"
#include "model/landscape/map_grid.h"
#include "model/model.h"
#include "model/species/species.h"
#include "model/species/species_set.h"
#include "umo/agents/agent.h"
#include "umo/agents/agent_type.h"
#include "umo/agents/fm_unit.h"
#include "umo/programmes/fm_stp.h"
#include "umo/script/activity_obj.h"
#include "umo/stands/whole_years.h"

namespace UMO {
namespace {

QString programmeName(const FMStand& stand)
{
    return stand.stp() ? stand.stp()->name() : QString();
}

// The old name is read before the assignment replaces it. The rotation length is taken from the
// new programme for the stand's thinning intensity, and stays as it was if the programme gives
// none above 0. initialize() comes last, so that it starts from the new programme and length.
void switchProgramme(FMStand& stand, FMSTP& programme)
{
    const QString oldName = programmeName(stand);
    if (const int U = programme.rotationLength(stand.thinningIntensity()); U > 0)
        stand.setU(U);
    stand.assignSTP(programme);
    stand.initialize();
    qCDebug(umoLog) << stand.context() << "switched STP from" << oldName << "to" << programme.name();
}

} // namespace

int StandObj::nspecies() const
{
    // -1 means that there is no stand, as distinct from a stand with 0 species; speciesAt()
    // depends on the difference.
    return read("nspecies", -1, [](const FMStand& stand) { return stand.species().size(); });
}

QRectF StandObj::rectangle() const
{
    return contextStand() ? ForestManagementEngine::standMap()->boundingBox(contextStand()->id()) : QRectF();
}

// The length must be a number of 0 or more, and is turned into whole years before the stand gets
// it.
void StandObj::setU(const QJSValue& years)
{
    guarded([&] {
        const double length = ScriptCall("stand.U").number(years, "the rotation length", 0.0);
        if (FMStand* stand = contextStand())
            stand->setU(wholeYears(length));
    });
}

QString StandObj::speciesComposition() const
{
    return read("speciesComposition", QString(), [](const FMStand& stand) {
        return stand.unit().agent().type().speciesCompositionName(stand.speciesComposition());
    });
}

QString StandObj::thinningIntensity() const
{
    // The fallback of -1 is no valid class, so without a stand the name is "invalid".
    return intensityName(read("thinningIntensity", -1, &FMStand::thinningIntensity));
}

QString StandObj::stp() const
{
    return read("stp", QString(), programmeName);
}

// An unknown name is refused before anything about the stand changes, with an error that lists the
// mixture types to choose from. A known one is switched to under guardedManagement(), since
// initializing the stand may run scripts.
void StandObj::setStp(const QString& name)
{
    FMStand* stand = requireStand("stp");
    if (!stand)
        return;
    const QString standId = QString::number(stand->id());
    const AgentType& type = stand->unit().agent().type();
    FMSTP* programme = type.stpByName(name);
    if (!programme) { // refused at once, so that the stand does not go on with its old programme unnoticed
        guarded([&] {
            ScriptCall("stand.stp")
                .fail(QString("the stp %1 is not valid, and cannot be set for stand %2; give a "
                              "mixture type of the agent type %3: %4")
                          .arg(quotedInput(name), standId, quotedInput(type.name()), type.mixtureTypes().join(", ")));
        });
        return;
    }
    guardedManagement([&] {
        // Caught here so that the message can name both the programme and the stand.
        try {
            switchProgramme(*stand, *programme);
        } catch (const IException& error) {
            reportContextError(
                QString("Error in setting stp to '%1' for stand '%2': \n %3").arg(name, standId, error.message()));
        }
    });
}

void StandObj::setTrace(bool on)
{
    if (FMStand* stand = requireStand("trace"))
        stand->setProperty("trace", on);
}

QJSValue StandObj::agent() const
{
    return read("get agent of the stand failed.", QJSValue(),
                [](const FMStand& stand) { return stand.unit().agent().jsAgent(); });
}

// Only warns, so the caller goes on and gets its 0. The id is looked up in all species sets of the
// model, so a known species that is merely absent from the stand gives no warning. Without a model
// nothing can be checked.
void StandObj::checkSpecies(const char* call, const QString& id)
{
    const Model* model = GlobalSettings::instance().model();
    if (!model)
        return;
    for (const auto& set : model->speciesSets())
        if (set->species(id))
            return;
    ScriptCall(call).warn(QString("no species has the id %1; it is 0").arg(quotedInput(id)));
}

double StandObj::speciesBasalAreaOf(const QString& species_id) const
{
    checkSpecies("stand.speciesBasalAreaOf", species_id);
    return read("speciesBasalAreaOf", 0.0, [&](const FMStand& stand) { return stand.basalAreaOf(species_id); });
}

double StandObj::relSpeciesBasalAreaOf(const QString& species_id) const
{
    checkSpecies("stand.relSpeciesBasalAreaOf", species_id);
    return read("relSpeciesBasalAreaOf", 0.0, [&](const FMStand& stand) { return stand.relBasalAreaOf(species_id); });
}

// Finds the share for a script's index, counted from 0, or gives an empty share. With 3 species
// the indices 0 to 2 are valid, and 3 or -1 leads to a warning.
SpeciesShare StandObj::speciesAt(const char* call, const QJSValue& index) const
{
    const int rank = ScriptCall(call).wholeNumberAsRead(index, "the index");
    const int count = nspecies();
    // Without a stand the count is -1 and this test cannot succeed, so contextStand() is not null
    // inside it.
    if (rank >= 0 && rank < count)
        return contextStand()->species()[rank];
    // At -1 nspecies() has already reported the missing stand, and a second message would only
    // mislead.
    if (count >= 0)
        ScriptCall(call).warn(QString("the index %1 names none of the %2 species of the stand").arg(rank).arg(count));
    return {};
}

double StandObj::speciesBasalArea(const QJSValue& index) const
{
    return guarded([&] { return speciesAt("stand.speciesBasalArea", index).basalArea; });
}

double StandObj::relSpeciesBasalArea(const QJSValue& index) const
{
    return guarded([&] { return speciesAt("stand.relSpeciesBasalArea", index).relBasalArea; });
}

QString StandObj::speciesId(const QJSValue& index) const
{
    return guarded([&] {
        const Species* species = speciesAt("stand.speciesId", index).species;
        // The empty share has no species, so a bad index and a missing stand both give this text.
        return species ? species->id() : QStringLiteral("error");
    });
}

// Writes to the same properties as setTrace(), so a flag named "trace" is the trace setting
// itself.
void StandObj::setFlag(const QString& name, const QJSValue& value)
{
    if (FMStand* stand = contextStand())
        stand->setProperty(name, value);
}

QJSValue StandObj::flag(const QString& name) const
{
    return contextStand() ? contextStand()->property(name) : QJSValue();
}

// Each call makes a new object, which is handed over to the script engine. It holds both stand and
// activity, so disabling it can move the stand on if that activity is current. An unknown name, or
// a stand without a programme, gives a warning and an undefined value.
QJSValue StandObj::activity(const QString& name) const
{
    FMStand* stand = requireStand("activity");
    Activity* found = stand && stand->stp() ? stand->stp()->activity(name) : nullptr;
    if (stand && !found)
        ScriptCall("stand.activity")
            .warn(QString("the stand %1 has no activity %2").arg(stand->id()).arg(quotedInput(name)));
    return found ? ScriptRunner::give(new ActivityObj(*script(), stand, found)) : QJSValue();
}

void StandObj::reload()
{
    if (FMStand* stand = contextStand())
        guardedManagement([&] { stand->reload(/*force=*/true); });
}

void StandObj::sleep(const QJSValue& years)
{
    guarded([&] {
        // Negative years count as 0: the stand keeps the longer of the two sleeps.
        const int duration = ScriptCall("stand.sleep").wholeNumberAsRead(years, "the number of years");
        if (FMStand* stand = contextStand())
            stand->sleep(duration);
    });
}

void StandObj::setAbsoluteAge(const QJSValue& arg)
{
    guarded([&] {
        // Checked before the stand is looked up, so a bad age is refused even without a stand.
        const double age = ScriptCall("stand.setAbsoluteAge").number(arg, "the age", 0.0);
        if (FMStand* stand = requireStand("set absolute age"))
            stand->setAbsoluteAge(age);
    });
}

// Initializes the stand as a switch of programme does, but without first assigning a programme or
// a rotation length.
void StandObj::reset()
{
    if (FMStand* stand = requireStand("reset"))
        guardedManagement([&] { stand->initialize(); });
}

} // namespace UMO
