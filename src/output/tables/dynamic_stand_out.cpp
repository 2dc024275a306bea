/*
 * Calculates statistics that the user defines in the settings, straight from the individual living
 * trees. Setup parses the column list into field definitions and table columns, which must stay in
 * the same order because rows are written by position. Each year the trees are grouped by species
 * or taken together, per unit, for the landscape, or both. Every group then goes through the same
 * path: each field samples its trees, reduces the sample to one number, and the row is written if
 * at least one field has a value. Setup has to run before the first year, as no rows are produced
 * without fields.
 */
#include "output/tables/dynamic_stand_out.h"

#include "core/debug_timer.h"
#include "core/exception.h"
#include "core/global_settings.h"
#include "core/named_statistic.h"
#include "core/sample_statistics.h"
#include "model/model.h"
#include "model/species/species.h"
#include "model/species/species_set.h"
#include "model/unit/resource_unit.h"
#include "model/unit/unit_species.h"
#include "model/variables/tree_wrapper.h"

#include <QRegularExpression>

#include <algorithm>
#include <map>

namespace {

/// "if(dbh>50,1,0)" and "sum" make "if_dbh_50_1_0_sum".
QString columnName(const QString& field, const QString& statisticName)
{
    // Operators, brackets and blanks are not allowed in column names. The last replacement
    // shortens the double underscore that arises where a closing bracket meets the separator
    // before the statistic.
    const QRegularExpression punctuation(R"([\[\],()<>=!\-+/*\s])");
    return QString("%1_%2").arg(field, statisticName).replace(punctuation, "_").replace("__", "_");
}

/// The living trees of a unit in list order: by species index, or all in one group.
std::vector<std::vector<const Tree*>> groupLivingTrees(const ResourceUnit& unit, bool bySpecies)
{
    // With species, there is one slot for each species record of the unit, empty or not, so a
    // species index must be below the number of records. Without species there is exactly one
    // slot, so the caller may take the front even if the unit has no trees.
    std::vector<std::vector<const Tree*>> groups(bySpecies ? unit.unitSpecies().size() : 1);
    for (const Tree& tree : unit.trees()) {
        // The groups hold pointers into the unit's tree list and stay valid only as long as that
        // list is not changed.
        if (!tree.isDead())
            groups[bySpecies ? tree.species->index() : 0].push_back(&tree);
    }
    return groups;
}

/// In the order of the species set; of several sets, each id once.
QStringList speciesIds(const Model& model)
{
    QStringList ids;
    for (const auto& set : model.speciesSets()) {
        for (const Species* species : set->activeSpecies())
            ids << species->id();
    }
    // Keeps the first occurrence of each id, so the order of the first set wins where sets
    // overlap.
    ids.removeDuplicates();
    return ids;
}

} // namespace

DynamicStandOut::DynamicStandOut()
{
    setName("dynamic stand output by species/RU", "dynamicstand");
    setDescription(
        "Userdefined outputs for tree aggregates for each stand or species.\n"
        "Technically, each field is calculated 'live', i.e. it is looped over all trees, and eventually the statistics "
        "(percentiles) are calculated. The aggregated values are not scaled to any area unit.\n"
        "!!!Specifying the aggregation\n"
        "The ''by_species'' and ''by_ru'' option allow to define the aggregation level. When ''by_species'' is set to "
        "''true'', a row for each species will be created, otherwise all trees of all species are aggregated to one "
        "row. Similarly, ''by_ru''=''true'' means outputs for each resource unit, while a value of ''false'' "
        "aggregates over the full project area.\n"
        "Even if ''by_ru'' is false, the calculation of RU level outputs can be triggered by the ''conditionRU'' "
        "switch (variable='year'). Note   that in this case landscape level outputs are generated always, RU-level "
        "outputs only for certain years.\n"
        "!!!Specifying filters\n"
        "You can use the 'rufilter' and 'treefilter' XML settings to reduce the limit the output to a subset of "
        "resource units / trees. Both filters are valid expressions (for resource unit level and tree level, "
        "respectively). For example, a ''treefilter'' of 'speciesindex=0' reduces the output to just one species.\n"
        "The ''condition'' filter is (when present) evaluated and the output is only executed when ''condition'' is "
        "true (variable='year') This can be used to constrain the output to specific years (e.g. "
        "'in(year,100,200,300)' produces output only for the given year.\n"
        "!!!Specifying data columns\n"
        "Each field is defined as: ''field.aggregation'' (separated by a dot). A ''field'' is a valid [Expression]. "
        "''Aggregation'' is one of the following:  mean, sum, min, max, p25, p50, p75, p5, p10, p80, p85, p90, p95 "
        "(pXX=XXth percentile), sd (std.dev.).\n"
        "Complex expression are allowed, e.g: if(dbh>50,1,0).sum (-> counts trees with dbh>50)\n"
        "Note that the column names in the output table may be slightly different, as dots (and other special "
        "characsters) are not allowed in column names und substituted.");
    // These four keys have no function that supplies their value; writeGroup streams them by hand
    // and must keep this order.
    for (const auto& key : {OutputColumn::year(), OutputColumn::ru(), OutputColumn::rid(), OutputColumn::species()})
        appendColumn(key);
}

void DynamicStandOut::setup()
{
    m_unitFilter.read(".rufilter");
    m_treeFilter.read(".treefilter");
    m_condition.read(".condition");
    m_unitRowsCondition.read(".conditionRU");

    // Makes setup repeatable: the user's columns from an earlier run are dropped and the four keys
    // stay. Columns and field definitions must be reset together, or values would land under the
    // wrong headings.
    removeColumnsAfter(OutputColumn::species().name);
    m_fields.clear();
    // The first group runs up to a dot, so commas within a formula stay part of it, and the second
    // takes the statistic. "dbh.mean, if(dbh>50,1,0).sum" gives "dbh" with "mean", then
    // "if(dbh>50,1,0)" with "sum"; the comma and blank between them are swallowed.
    const QRegularExpression field(R"(([^\.]+).(\w+)[,\s]*)", QRegularExpression::DotMatchesEverythingOption);
    for (auto matches = field.globalMatch(GlobalSettings::instance().settings().value(".columns", ""));
         matches.hasNext();) {
        const QRegularExpressionMatch match = matches.next();
        addField(match.captured(1), match.captured(2));
    }
}

void DynamicStandOut::addField(const QString& text, const QString& statisticName)
{
    // Looking up the variable once here spares a lookup for every tree. The text is trimmed for
    // it, since a name with blanks around it would not match and would be treated as a formula.
    m_fields.push_back({NamedStatistic::find(statisticName, NamedStatistic::Choice::Extended).of,
                        TreeWrapper().variableIndex(text.trimmed()), Expression(text)});
    appendColumn({columnName(text, statisticName), DoubleColumn, text});
}

void DynamicStandOut::exec()
{
    if (m_fields.empty() || !m_condition.holdsThisYear())
        return;
    const DebugTimer timer("dynamic stand output");

    // Read every year, because scripts and time events may change them.
    const ProjectXml& settings = GlobalSettings::instance().settings();
    const bool bySpecies = settings.valueBool("output.dynamicstand.by_species", true);
    const bool byUnit = settings.valueBool("output.dynamicstand.by_ru", true);
    // An empty condition must not count as a request for unit rows; without the first test,
    // leaving the setting blank would switch them on every year.
    const bool unitRowsThisYear = !m_unitRowsCondition.isEmpty() && m_unitRowsCondition.holdsThisYear();

    // Both branches can run in one year: with "by_ru" false and "conditionRU" true, the table gets
    // unit rows and landscape rows. With "by_ru" true there are no landscape rows.
    if (byUnit || unitRowsThisYear)
        extractByResourceUnit(bySpecies);
    if (!byUnit)
        extractLandscape(bySpecies);
}

void DynamicStandOut::extractByResourceUnit(bool bySpecies)
{
    for (const ResourceUnit* unit : reportedUnits()) {
        if (!m_unitFilter.accepts(*unit))
            continue;
        const std::vector<Trees> groups = groupLivingTrees(*unit, bySpecies);
        if (!bySpecies) {
            writeGroup(unit, "", groups.front(), m_treeFilter);
            continue;
        }
        for (const auto& record : unit->unitSpecies()) {
            // Passes over species without trees according to the unit's statistics, which saves
            // evaluating every field for an empty group.
            if (record->statistics().count != 0.0)
                writeGroup(unit, record->species()->id(), groups[record->species()->index()], m_treeFilter);
        }
    }
}

void DynamicStandOut::extractLandscape(bool bySpecies)
{
    const Model& model = *GlobalSettings::instance().model();
    std::map<QString, Trees> treesBySpecies;
    for (const ResourceUnit* unit : model.units()) {
        for (const Trees& group : groupLivingTrees(*unit, bySpecies)) {
            // Besides saving work, this protects the next step, which reads the species from the
            // first tree of the group.
            if (group.empty())
                continue;
            // Across units the groups are joined by species id, not by index. If species are not
            // separated, everything gathers under the empty id.
            Trees& trees = treesBySpecies[bySpecies ? group.front()->species->id() : ""];
            trees.insert(trees.end(), group.begin(), group.end());
        }
    }
    const TreeFilter allTrees{};
    // Goes by the order of the species sets and not by that of the map. A species without trees
    // gets an empty group here, for which writeGroup writes nothing.
    for (const QString& speciesId : bySpecies ? speciesIds(model) : QStringList{""})
        writeGroup(nullptr, speciesId, treesBySpecies[speciesId], allTrees);
}

void DynamicStandOut::writeGroup(const ResourceUnit* unit, const QString& speciesId, const Trees& trees,
                                 const TreeFilter& filter)
{
    // Values are collected first because the keys may not be streamed until it is certain that the
    // row will be written.
    Row values;
    for (const FieldDefinition& field : m_fields) {
        // A filter that draws random numbers may leave some fields without trees; these are NULL.
        const SampleStatistics sample(field.sample(trees, filter));
        // The statistic is called only on samples that hold values, so it need not define a result
        // for an empty one.
        values.push_back(sample.count() > 0 ? OutputValue(field.statistic(sample)) : OutputValue());
    }
    if (std::all_of(values.begin(), values.end(), std::mem_fn(&OutputValue::isNull)))
        return;
    *this << GlobalSettings::instance().currentYear() << (unit ? unit->index() : -1) << (unit ? unit->id() : -1)
          << speciesId;
    for (const OutputValue& value : values)
        *this << value;
    writeRow();
}

std::vector<double> DynamicStandOut::FieldDefinition::sample(const Trees& trees, const TreeFilter& filter) const
{
    std::vector<double> values;
    values.reserve(trees.size());
    for (const Tree* tree : trees) {
        if (!filter.accepts(*tree))
            continue;
        const TreeWrapper variables(tree);
        // A plain variable is read by its index, anything else is evaluated as a formula. For
        // trees with a dbh of 30, 60 and 70, "if(dbh>50,1,0)" yields 0, 1 and 1, and the statistic
        // "sum" makes 2 of them.
        values.push_back(variableIndex >= 0 ? variables.value(variableIndex) : formula.execute(variables));
    }
    return values;
}
