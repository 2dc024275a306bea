/*
 * Collects statistics over the trees of the landscape and appends them as semicolon-separated
 * lines to a table in memory. setup splits the requested text into fields and restarts the table
 * with its header. addRow then builds one collector per field, feeds them all in a single pass
 * over the trees and writes the row at the end. A field with an unknown name therefore fails in
 * addRow and not in setup.
 */
#include "model/dynamic_output.h"

#include "core/debug_timer.h"
#include "core/exception.h"
#include "core/expression/expression.h"
#include "core/named_statistic.h"
#include "core/sample_statistics.h"
#include "model/tree/landscape_tree_iterator.h"
#include "model/variables/tree_wrapper.h"

#include <QRegularExpression>

#include <vector>

namespace {

/// One field of one year: it gathers a variable or a formula from every tree and aggregates the values.
class Field
{
public:
    explicit Field(const QString& text)
    {
        // The last dot divides the source from the statistic, so a formula may contain dots
        // itself: "[dbh*1.5].sum" gives "[dbh*1.5]" and "sum".
        const QString source = text.section('.', 0, -2);
        if (source.startsWith('[')) {
            m_formula.setExpression(source.mid(1).chopped(1));
        } else {
            m_variableIndex = TreeWrapper().variableIndex(source);
            if (m_variableIndex < 0)
                throw IException("Invalid variable name for dynamic output:" + source);
        }
        m_statistic = &NamedStatistic::find(text.section('.', -1), NamedStatistic::Choice::Basic);
    }

    void add(const TreeWrapper& tree)
    {
        m_values.push_back(m_variableIndex >= 0 ? tree.value(m_variableIndex) : m_formula.execute(tree));
    }

    // The values are moved out, so this can be called only once for each Field.
    double takeResult() { return m_statistic->of(SampleStatistics(std::move(m_values))); }

private:
    const NamedStatistic* m_statistic = nullptr;
    int m_variableIndex = -1; ///< -1 for a formula
    Expression m_formula;
    std::vector<double> m_values;
};

} // namespace

void DynamicOutput::setup(const QString& fieldText)
{
    // A field is a bracketed formula without "]" inside, or a single word, followed by a dot and a
    // word. Text between the matches is skipped, so the separator is free.
    static const QRegularExpression fieldPattern(R"((?:\[[^\]]+\]|\w+)\.\w+)");
    m_fields.clear();
    // An empty text leaves no fields, and addRow then adds nothing. A text without a match still
    // gives the year and the count.
    if (!fieldText.isEmpty())
        m_fields << "year"
                 << "count";
    for (auto matches = fieldPattern.globalMatch(fieldText); matches.hasNext();)
        m_fields << matches.next().captured();
    m_rows = QStringList(m_fields.join(';'));
    m_enabled = true;
}

void DynamicOutput::addRow(const Model& model, int year)
{
    if (!m_enabled || m_fields.isEmpty())
        return;
    const DebugTimer timer("dynamic output");

    constexpr int leadingColumns = 2;
    // The first two columns have no collector, as the loop supplies the count. A bad field throws
    // here, before the table changes.
    std::vector<Field> fields(m_fields.begin() + leadingColumns, m_fields.end());
    int treeCount = 0;
    TreeWrapper wrapper;
    for (LandscapeTreeIterator trees(model); trees.next(); ++treeCount) {
        wrapper.setTree(trees.current());
        for (Field& field : fields)
            field.add(wrapper);
    }

    QStringList row{QString::number(year), QString::number(treeCount)};
    for (Field& field : fields)
        row << QString::number(field.takeResult());
    m_rows << row.join(';');
}
