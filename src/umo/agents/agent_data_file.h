#pragma once

#include "core/csv_file.h"

#include <map>
#include <set>
#include <vector>

class MapGrid;

namespace UMO {

class Agent;
class AgentType;
class FMStand;
class FMUnit;
class ForestManagementEngine;

/// The table that assigns the stands of the stand map to planning units and agents, one row for each stand. It lives
/// for the engine's set-up only. Faults raise IException.
class AgentDataFile
{
public:
    AgentDataFile(ForestManagementEngine& engine, const QString& fileName);

    /// Gives the engine its units and stands, and the agents of units that only name an agent type.
    void createStands();

private:
    bool has(const char* column) const { return m_table.columnIndex(column) >= 0; }
    /// Empty for a column that the table does not have.
    QString text(int row, const char* column) const;
    /// A field that is not empty must be a number: other text raises IException with the file, line and column. An
    /// empty field gives 0, as always.
    double number(int row, const char* column) const { return m_table.checkedNumber(row, m_table.columnIndex(column)); }
    int integer(int row, const char* column) const { return m_table.checkedInteger(row, m_table.columnIndex(column)); }

    void findPropertyColumns();
    FMUnit& unitOf(int row);
    Agent& namedAgent(int row) const;
    AgentType& namedAgentType(int row) const;
    void readUnit(int row, FMUnit& unit) const;
    void readStand(int row, FMStand& stand) const;
    void warnOfStandsMissing(const std::vector<int>& notOnMap, const std::set<int>& named, const MapGrid& map) const;

    ForestManagementEngine& m_engine;
    CSVFile m_table;
    QStringList m_propertyColumns;
    std::map<QString, FMUnit*> m_units; ///< by id
};

} // namespace UMO
