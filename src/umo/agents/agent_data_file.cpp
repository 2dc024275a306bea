/*
 * Turns the rows of a table into units and stands of the engine. The constructor loads the table
 * and checks its columns; createStands() then takes each row, finds or creates its unit, adds the
 * stand and fills in its values. Units are remembered by id, so that the first row of a unit sets
 * it up and later rows only add stands to it. Programmes are assigned after all rows are read, and
 * a mismatch between table and map is reported as a warning at the end.
 */
#include "umo/agents/agent_data_file.h"

#include "core/exception.h"
#include "core/input_number.h"
#include "model/landscape/map_grid.h"
#include "umo/agents/agent.h"
#include "umo/agents/agent_type.h"
#include "umo/agents/fm_unit.h"
#include "umo/forest_management_engine.h"
#include "umo/logging.h"
#include "umo/script/wenk_script.h"
#include "umo/stands/fm_stand.h"

namespace UMO {
namespace {

/// A stand whose programme its agent's type does not know is left for the agent to decide on.
void assignProgramme(FMStand& stand, const QString& name)
{
    // The type is that of the unit's agent, as the unit's first row decided it, even if the
    // stand's own row names another one.
    const AgentType& type = stand.unit().agent().type();
    if (FMSTP* programme = type.stpByName(name))
        stand.assignSTP(*programme);
    else
        qCDebug(umoSetupLog) << "Warning while procssing the CSV setup file: for stand '" << stand.id()
                             << "' the STP is '" << name
                             << "', but this STP is not available for Agenttype: " << type.name();
}

} // namespace

AgentDataFile::AgentDataFile(ForestManagementEngine& engine, const QString& fileName) : m_engine(engine)
{
    qCDebug(umoSetupLog) << "loading UMO agentDataFile" << fileName << "...";
    m_table.loadFile(fileName);
    if (m_table.isEmpty())
        throw IException(QString("Stand-Initialization: the standDataFile file %1 is empty or missing!").arg(fileName));

    // Runs before the column checks, which do not depend on it; has() asks the table itself.
    findPropertyColumns();
    if (!has("id") || !has("unit"))
        throw IException(QString("setup UMO agentDataFile %1: one (or two) of the required columns 'id' or 'unit' not "
                                 "available.")
                             .arg(m_table.place(-1)));
    // One of the two columns is enough here. Whether a row fills at least one of them is checked
    // in unitOf().
    if (!has("agent") && !has("agentType"))
        throw IException(QString("setup UMO agentDataFile %1: the columns 'agent' or 'agentType' are not available. "
                                 "You have to include at least one of the columns.")
                             .arg(m_table.place(-1)));
}

void AgentDataFile::findPropertyColumns()
{
    // The names are compared with regard to case: a column "Age" is not taken as "age" but stored
    // as a stand property.
    const QStringList known{"id", "unit", "agent",       "agentType", "stp", "speciesComposition", "thinningIntensity",
                            "U",  "MAI",  "harvestMode", "age"};
    for (const QString& name : m_table.columnNames())
        if (!known.contains(name))
            m_propertyColumns << name;
    if (!m_propertyColumns.isEmpty())
        qCDebug(umoSetupLog) << "Input file contains extra properties which will be stored as stand-properties: "
                             << m_propertyColumns;
}

QString AgentDataFile::text(int row, const char* column) const
{
    // A missing column reads like an empty field, so unitOf() can treat a table without "agent"
    // like a row that leaves it blank.
    return has(column) ? m_table.text(row, m_table.columnIndex(column)) : QString();
}

void AgentDataFile::createStands()
{
    // The programmes come last, because the script of a new agent may still add some to its type.
    std::vector<std::pair<FMStand*, QString>> programmeNames;
    // The stand map has to be loaded before this call, as it is used without a check.
    const MapGrid& map = *ForestManagementEngine::standMap();
    std::vector<int> notOnMap;
    std::set<int> named;
    for (int row = 0; row < m_table.rowCount(); ++row) {
        const int id = integer(row, "id");
        // Recorded before the map check, so the set holds every id in the table, including those
        // that the map lacks.
        named.insert(id);
        // Such a row is dropped before unitOf() runs, so it creates neither a unit nor an agent,
        // and its agent names are not checked.
        if (id < 0 || !map.hasStand(id)) {
            notOnMap.push_back(id);
            continue;
        }
        if (WenkScript::verbose())
            qCDebug(umoSetupLog) << "setting up stand" << id;

        FMStand& stand = m_engine.addStand(unitOf(row), id);
        readStand(row, stand);
        if (has("stp"))
            programmeNames.emplace_back(&stand, text(row, "stp"));
    }
    for (const auto& [stand, name] : programmeNames)
        assignProgramme(*stand, name);
    m_table.warnOfLongLines();
    warnOfStandsMissing(notOnMap, named, map);
}

/// A row of a stand that the map lacks manages nothing, and a stand that no row names goes unmanaged.
void AgentDataFile::warnOfStandsMissing(const std::vector<int>& notOnMap, const std::set<int>& named,
                                        const MapGrid& map) const
{
    // This list counts rows, not distinct stands: an unknown id that stands in two rows counts
    // twice.
    if (!notOnMap.empty())
        qWarning().noquote() << QString("%1: %2 %3 that the stand grid '%4' does not have: %5; they are not managed.")
                                    .arg(m_table.place(-1))
                                    .arg(notOnMap.size())
                                    .arg(notOnMap.size() == 1 ? "row names a stand" : "rows name stands")
                                    .arg(map.name(), firstIds(notOnMap));
    // Negative ids of the map are left out, just as createStands() refuses them in the table.
    std::vector<int> unnamed;
    for (const int id : map.standIds())
        if (id >= 0 && named.count(id) == 0)
            unnamed.push_back(id);
    if (!unnamed.empty())
        qWarning().noquote() << QString("The stand grid '%1' has %2 %3 that the management's stand file %4 does not "
                                        "name: %5; %6 unmanaged.")
                                    .arg(map.name())
                                    .arg(unnamed.size())
                                    .arg(unnamed.size() == 1 ? "stand" : "stands")
                                    .arg(m_table.place(-1), firstIds(unnamed))
                                    .arg(unnamed.size() == 1 ? "it goes" : "they go");
}

/// The first row of a unit creates it and decides its agent. Later rows must still name a valid agent or type.
FMUnit& AgentDataFile::unitOf(int row)
{
    // A filled "agent" field takes precedence, and "agentType" is then not read. Both lookups come
    // before the unit is searched, which is why later rows are checked too.
    Agent* agent = text(row, "agent").isEmpty() ? nullptr : &namedAgent(row);
    AgentType& type = agent ? agent->type() : namedAgentType(row);

    const QString id = text(row, "unit");
    // A reference to the map's slot, which is null for a new id; assigning to it below also
    // registers the unit.
    FMUnit*& unit = m_units[id];
    if (!unit) {
        // A unit that names only a type gets an agent of its own: two units with the same agent
        // type end up with two agents, whereas units that name the same agent share it.
        unit = &m_engine.addUnit(id, agent ? *agent : type.createAgent());
        readUnit(row, *unit);
    }
    return *unit;
}

Agent& AgentDataFile::namedAgent(int row) const
{
    const QString name = text(row, "agent");
    // Only agents that the engine already knows are found, so the scripts that create them have to
    // run before the table is read.
    if (Agent* agent = m_engine.agent(name))
        return *agent;
    throw IException(QString("Agent '%1' is not set up (%2)! Use the 'newAgent()' JS function of agent-types to "
                             "add agent definitions.\nYou might have a Javascript error - check the logfile.")
                         .arg(name, m_table.place(row, m_table.columnIndex("agent"))));
}

AgentType& AgentDataFile::namedAgentType(int row) const
{
    const QString name = text(row, "agentType");
    if (name.isEmpty())
        throw IException(QString("setup UMO agentDataFile %1: no code for columns 'agent' and 'agentType' available.")
                             .arg(m_table.place(row)));
    if (AgentType* type = m_engine.agentType(name))
        return *type;
    throw IException(QString("Agent type '%1' is not set up (%2)! Use the 'addAgentType()' JS function to add "
                             "agent-type definitions.")
                         .arg(name, m_table.place(row, m_table.columnIndex("agentType"))));
}

void AgentDataFile::readUnit(int row, FMUnit& unit) const
{
    // Set even without the column, then to an empty text. The settings below are left alone when
    // their column is missing, but an empty field in an existing column sets the number to 0.
    unit.setHarvestMode(text(row, "harvestMode"));
    if (has("thinningIntensity"))
        unit.setThinningIntensity(integer(row, "thinningIntensity"));
    if (has("U"))
        unit.setU(number(row, "U"));
    if (has("MAI"))
        unit.setMAILevel(number(row, "MAI"));
    if (has("speciesComposition")) {
        const AgentType& type = unit.agent().type();
        const QString name = text(row, "speciesComposition");
        const int index = type.speciesCompositionIndex(name);
        // The composition is stored as an index into the type's list, so an unknown name has no
        // value to store and raises an exception.
        if (index < 0)
            throw IException(
                QString("%1: The species composition '%2' for unit '%3' is not a valid composition type (agent type: "
                        "'%4').")
                    .arg(m_table.place(row, m_table.columnIndex("speciesComposition")), name, unit.id(), type.name()));
        unit.setSpeciesComposition(index);
    }
}

void AgentDataFile::readStand(int row, FMStand& stand) const
{
    // Extra columns are passed on as script values under their column names.
    for (const QString& column : m_propertyColumns)
        stand.setProperty(column, m_table.jsValue(row, column));
    // Unlike the unit's value, which comes from its first row only, this is read for each stand
    // from its own row.
    if (has("U"))
        stand.setU(number(row, "U"));
    if (has("age"))
        stand.setAbsoluteAge(number(row, "age"));
}

} // namespace UMO
