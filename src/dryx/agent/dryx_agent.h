#pragma once

#include "core/grid/grid.h"
#include "dryx/agent/cell_group.h"
#include "dryx/agent/dryx_cell.h"
#include "dryx/script/definition.h"
#include "dryx/script/dryx_events.h"
#include "dryx/script/script_caller.h"
#include "dryx/variables/dryx_climate.h"
#include "dryx/variables/dryx_wrapper.h"
#include "dryx/variables/shared_grid.h"

#include <QObject>

#include <deque>
#include <memory>
#include <vector>

namespace DRYX {

class CellErrors;
class DryxHost;
class DryxItem;
class DryxLifeCycle;

/// One insect, pathogen or browser: a grid of cells over the landscape, and the items that say what happens in them.
/// A script creates it from a definition object; it then sets itself up and hands itself to the engine.
///
/// Scripts only ever run on the model's thread: the cells run in parallel when none of them can call one.
class DryxAgent : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name)
    Q_PROPERTY(QString description READ description)
    Q_PROPERTY(int cellSize READ cellSize)
    Q_PROPERTY(int width READ width)
    Q_PROPERTY(int height READ height)
    Q_PROPERTY(bool verbose READ verbose WRITE setVerbose)
    Q_PROPERTY(QJSValue drawGrid READ drawGrid)
    Q_PROPERTY(QStringList variables READ variableNames)
    Q_PROPERTY(QJSValue onTreeRemovedFilter READ onTreeRemovedFilter WRITE setOnTreeRemovedFilter)

public:
    Q_INVOKABLE explicit DryxAgent(const QJSValue& definition = QJSValue());
    ~DryxAgent() override;

    const QString& name() const { return m_name; }
    const QString& description() const { return m_description; }
    int cellSize() const { return m_cellSize; } ///< m
    int width() const { return m_grid.sizeX(); }
    int height() const { return m_grid.sizeY(); }
    bool verbose() const { return m_verbose; }
    void setVerbose(bool verbose) { m_verbose = verbose; }
    const QJSValue& thisJSObj() const { return m_thisJSObj; }
    DryxHost& host() const { return *m_host; }
    ScriptCaller& scriptCaller() { return m_scriptCaller; }

    /// An agent that has failed or been replaced is retired for good.
    bool isRetired() const { return m_state == State::Retired; }
    void retire() { m_state = State::Retired; }

    // Cells.
    /// Null in the slots that have no cell.
    const Grid<DryxCell*>& grid() const { return m_grid; }
    std::vector<DryxCell>& cells() { return m_cells; }
    DryxCell* cellAt(const QPointF& point) const;
    /// The cell behind a script value. Raises ScriptCallError, which names `operation`, unless it is one of this agent.
    DryxCell& ownCell(const QJSValue& value, const char* operation) const;

    // Variables.
    DryxWrapperCore& variables() { return m_variables; }
    const QStringList& variableNames() const { return m_variables.getVariableList(); }
    /// Registers a new grid variable that is 0 everywhere and lives as long as the agent.
    Grid<double>& createVariable(const QString& name);
    const DryxClimate& climate() const { return m_climate; }
    QJSValue drawGrid() const { return m_drawGrid.object; }
    /// The draw grid, filled with the values of a formula.
    Grid<double>& draw(const QString& expression);

    // The year.
    void runYear();
    /// Null until the set-up has come to it.
    DryxLifeCycle* lifeCycle() const { return m_lifeCycle; }
    int outbreakYears() const;
    void notifyItems(DryxCell& cell, CellEvent event);
    DryxAgentStats stats() const;
    /// From now on the agent also keeps statistics for each cell.
    void createStatsGrid() { m_cellStats.setup(m_grid); }
    /// Null while it keeps none.
    DryxCellStats* cellStats(const DryxCell& cell);

    // Removed trees. The filter is a sum of the reasons in the script enumeration "Tree"; it can only add reasons.
    int onTreeRemovedFilter() const { return m_onTreeRemovedFilter; }
    void setOnTreeRemovedFilter(const QJSValue& value);
    void notifyTreeRemoved(const Tree& tree, TreeRemovalType reason);

public slots:
    QJSValue cell(const QJSValue& x, const QJSValue& y);
    /// Whether the grid has this slot, with or without a cell.
    bool isCellValid(const QJSValue& x, const QJSValue& y) const;
    /// Null when there is no item of that name.
    QJSValue item(const QString& name) const;
    QString info() const;

    /// Runs a year.
    void run();
    /// Lets the items run one cell.
    void run(const QJSValue& cell);

    double evaluate(const QJSValue& cell, const QString& expr) const;
    void addVariable(const QString& var_name);
    /// Makes a script grid with the layout of the agent's cells a variable.
    void addVariable(const QJSValue& grid, const QString& var_name);
    /// `source` is a number, a formula or a function of the cell.
    void updateVariable(const QString& var_name, const QJSValue& source);
    /// `source` is a formula or a function of the cell.
    void updateDrawGrid(const QJSValue& source);
    void saveGrid(const QString& expression, const QString& file_name);

private:
    enum class State { InSetup, Ready, Retired };

    // The set-up (dryx_agent.cpp).
    void setup(const Definition& definition);
    bool assemble(const Definition& definition);
    void readSettings(const Definition& definition);
    bool adoptItems(const Definition& definition);
    bool adoptItem(DryxItem& item, const QString& name);

    // The cells (dryx_agent_grid.cpp).
    void setupGrid();
    void createSmallCells();
    void createLargeCells();
    void setupLargeCell(DryxCell& cell);
    DryxCell& addCell(int index, CellGroup& group);

    // The year (dryx_agent_run.cpp).
    bool checkReady() const;
    void clearStats();
    void runCells();
    bool needsModelThread() const;
    void runCell(DryxCell& cell, CellLists& lists, CellErrors& errors);

    // The variables (dryx_agent_variables.cpp).
    void fillFromFormula(Grid<double>& grid, const QString& expression) const;
    void fillFromFunction(Grid<double>& grid, const QJSValue& function);
    void drawFromFunction(const QJSValue& function);

    DryxHost* m_host = nullptr;
    State m_state = State::InSetup;
    bool m_isRunning = false;

    QString m_name;
    QString m_description;
    int m_cellSize = 0;
    bool m_verbose = false;
    int m_onTreeRemovedFilter = 0;

    Grid<DryxCell*> m_grid;
    std::vector<DryxCell> m_cells; ///< by ascending index
    std::deque<CellGroup> m_groups;
    Grid<DryxCellStats> m_cellStats;

    DryxWrapperCore m_variables;
    DryxClimate m_climate;
    SharedGrid m_drawGrid;

    QJSValue m_thisJSObj;
    ScriptCaller m_scriptCaller{*this};
    DryxEvents m_events;

    std::vector<std::unique_ptr<DryxItem>> m_items; ///< in the order of the definition
    DryxLifeCycle* m_lifeCycle = nullptr;
};

} // namespace DRYX
