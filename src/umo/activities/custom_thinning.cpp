/*
 * Carries out one custom thinning on a stand. CustomThinning::setup keeps the settings, and run
 * evaluates them for the stand, loads and sorts the matching trees and passes them to a TreeDraw.
 * That splits the sorted list into size classes, then repeatedly picks a random class and a random
 * tree in it until a limit is reached. SpeciesSelectivity may spare a tree that was picked. List,
 * values and classes share the same positions, so the list must not be sorted again during a draw.
 */
#include "umo/activities/custom_thinning.h"

#include "core/exception.h"
#include "core/global_settings.h"
#include "core/random/random_generator.h"
#include "model/model.h"
#include "model/species/species.h"
#include "model/species/species_set.h"
#include "model/tree/tree.h"
#include "scripting/script_support.h"
#include "umo/lists/fm_tree_list.h"
#include "umo/logging.h"
#include "umo/programmes/fm_stp.h"
#include "umo/stands/fm_stand.h"

#include <cmath>
#include <numeric>
#include <optional>

namespace UMO {

namespace {

/// Checks the values of "classes" and counts them. Only their number has a bearing on the thinning.
int countClasses(const QJSValue& definition)
{
    const QJSValue classes = FMSTP::valueFromJs(definition, "classes", "", "setup custom acitvity");
    if (!classes.isArray())
        throw IException("setup of custom activity: the 'classes' is not an array.");
    const auto values = elementsOf(classes);
    // At least one class must exist, since TreeDraw opens the first one without asking.
    if (values.empty())
        throw IException("setup of custom thinnings: 'classes' has no elements.");

    double sum = 0.0;
    for (const auto& [index, value] : values)
        sum += value.toNumber();
    // The tolerance absorbs rounding in the sum only: 33.3 three times gives 99.9 and is rejected.
    if (FMSTP::boolValueFromJs(definition, "relative", true) && std::abs(sum - 100.0) > 1e-6)
        throw IException("setup of custom thinnings: 'classes' do not add up to 100 (relative=true).");
    return int(values.size());
}

/// 0, 33, 67, 100 for three classes.
std::vector<int> equalPercentiles(int classCount)
{
    std::vector<int> bounds;
    double bound = 0.0;
    for (int i = 0; i < classCount; ++i, bound += 100.0 / classCount)
        bounds.push_back(int(bound + 0.5));
    // Appended as an exact number, not as a rounded sum, because selectRandomClass relies on the
    // last bound being 100.
    bounds.push_back(100);
    return bounds;
}

QString treeFilter(const QString& filter, double minDbh)
{
    // Written as a negation so that NaN, like zero or a negative limit, leaves the filter
    // unchanged.
    if (!(minDbh > 0.0))
        return filter;
    // A limit of 10 turns "height>20" into "height>20 and dbh>10".
    return (filter.isEmpty() ? QString() : filter + " and ") + QString("dbh>%1").arg(minDbh);
}

/// Draws the trees of one thinning from a list that is sorted by size.
class TreeDraw
{
public:
    TreeDraw(FMTreeList& trees, const CustomThinning& thinning, const SpeciesSelectivity& selectivity);

    /// In the unit of the target variable.
    double total() const { return std::accumulate(m_values.begin(), m_values.end(), 0.0); }
    /// Removes trees until they add up to `target`, if there is one, or no more than `stemsToKeep` are left.
    void removeTrees(std::optional<double> target, double stemsToKeep);
    void log(const FMStand& stand, double target) const;

private:
    static constexpr int noTree = -1;

    /// A range of positions in the list.
    struct SizeClass
    {
        int begin = 0;
        int end = 0;
        int removed = 0;
    };

    const Tree* treeAt(int position) const { return m_trees.treeAt(position); }
    bool isCandidate(int position) const;
    SizeClass& selectRandomClass();
    int selectRandomTree(const SizeClass& sizeClass) const;
    void remove(int position, SizeClass& sizeClass);

    FMTreeList& m_trees;
    const std::vector<int>& m_percentiles;
    const SpeciesSelectivity& m_selectivity;
    const int m_treeCount;
    std::vector<SizeClass> m_classes;
    std::vector<double> m_values; ///< what each tree adds towards the target
    int m_removed = 0;
    double m_removedValue = 0.0;
    int m_misses = 0;
};

// Each class starts as an empty range at the end of the list. The loop then moves the borders
// forward, and classes it does not reach stay empty.
TreeDraw::TreeDraw(FMTreeList& trees, const CustomThinning& thinning, const SpeciesSelectivity& selectivity)
    : m_trees(trees), m_percentiles(thinning.classPercentiles), m_selectivity(selectivity), m_treeCount(trees.count()),
      m_classes(m_percentiles.size() - 1, {m_treeCount, m_treeCount})
{
    const bool countsStems = thinning.targetVariable == "stems";
    // For "stems" the list is sorted by dbh, so the entry's value is no count and each tree weighs
    // 1 instead.
    for (const TreeEntry& entry : trees.entries())
        m_values.push_back(countsStems ? 1.0 : entry.value);

    std::size_t current = 0;
    m_classes.front().begin = 0;
    for (int position = 0; position < m_treeCount; ++position) {
        // With 10 trees and the bounds 0, 33, 67, 100, position 4 (40 > 33) opens the second class
        // and position 7 (70 > 67) the third, giving 4, 3 and 3 trees. The rank stays below 100,
        // so the index cannot pass the last bound.
        if (double(position) / m_treeCount * 100.0 > m_percentiles[current + 1]) {
            m_classes[current].end = position;
            m_classes[++current].begin = position;
        }
    }
}

void TreeDraw::removeTrees(std::optional<double> target, double stemsToKeep)
{
    constexpr int maxMisses = 1000;
    constexpr int missesOfEmptyClass = 100;
    // The first round needs no check, as run has made sure that there are more trees than stems to
    // keep. Misses add up over the whole draw: the eleventh pick from an empty class brings them
    // to 1100 and ends it, so depleted classes cannot keep it going forever.
    do {
        SizeClass& sizeClass = selectRandomClass();
        const int position = selectRandomTree(sizeClass);
        if (position == noTree) {
            m_misses += missesOfEmptyClass;
        } else if (m_selectivity.spares(treeAt(position)->species)) {
            // Handled before the target, so a spared tree does not end the draw. It remains a
            // candidate and gets a fresh chance when picked again.
            ++m_misses;
        } else if (target && m_removedValue + m_values[position] > *target) {
            // Reaching the target exactly does not end the draw; the next tree does. With a target
            // of 30 stems and 30 removed, that tree would make 31, so 30 or 31 fall.
            if (drandomBelowOne() <= 0.5) // the tree that straddles the target falls every other time
                remove(position, sizeClass);
            return;
        } else {
            remove(position, sizeClass);
        }
    } while (m_misses <= maxMisses && !(stemsToKeep >= m_treeCount - m_removed));
}

void TreeDraw::log(const FMStand& stand, double target) const
{
    qCDebug(umoLog) << stand.context() << "custom-thinning: removed" << m_removed
                    << ". Reached cumulative 'value' of:" << m_removedValue << "(planned value:" << target
                    << "). #of no trees found:" << m_misses << "; stand-area:" << stand.area();
    for (std::size_t i = 0; i < m_classes.size(); ++i)
        qCDebug(umoLog) << stand.context() << "class" << i << ": removed" << m_classes[i].removed << "of"
                        << m_classes[i].end - m_classes[i].begin;
}

bool TreeDraw::isCandidate(int position) const
{
    const Tree* tree = treeAt(position);
    // The marks keep a tree from being taken twice when its removal is only planned.
    return tree && (tree->flags & (TreeDead | MarkForCut | MarkForHarvest)) == 0;
}

TreeDraw::SizeClass& TreeDraw::selectRandomClass()
{
    const double percentile = drandomBelowOne() * 100.0;
    std::size_t i = 0;
    // The draw is below 100, so the last bound ends the loop. Classes are chosen by their
    // percentile width, not by how many candidates they still hold.
    while (percentile >= m_percentiles[i + 1])
        ++i;
    return m_classes[i];
}

/// A few blind tries; once the class is depleted, a search from the last of them in both directions.
int TreeDraw::selectRandomTree(const SizeClass& sizeClass) const
{
    constexpr int blindTries = 5;
    if (sizeClass.end <= sizeClass.begin)
        return noTree;
    int tried = 0;
    for (int i = 0; i < blindTries; ++i) {
        tried = sizeClass.begin + irandom(sizeClass.end - sizeClass.begin);
        if (isCandidate(tried))
            return tried;
    }
    // The random direction avoids favouring thicker or thinner trees. Both directions together
    // cover the whole class, so noTree means that it holds no candidate at all.
    const int direction = drandom() > 0.5 ? -1 : 1;
    for (const int step : {direction, -direction})
        for (int position = tried; position >= sizeClass.begin && position < sizeClass.end; position += step)
            if (isCandidate(position))
                return position;
    return noTree;
}

void TreeDraw::remove(int position, SizeClass& sizeClass)
{
    m_trees.removeTreeAt(position, /*harvest*/ true);
    ++m_removed;
    ++sizeClass.removed;
    m_removedValue += m_values[position];
}

} // namespace

SpeciesSelectivity::SpeciesSelectivity(const QJSValue& probabilities) : m_selective(probabilities.isObject())
{
    if (!m_selective)
        return;
    // Values outside 0 to 1 are clipped; a missing or non-numeric one gives the fallback.
    const auto probability = [&](const QString& key, double fallback) {
        const QJSValue value = probabilities.property(key);
        return value.isNumber() ? limit(value.toNumber(), 0.0, 1.0) : fallback;
    };
    // Species that are not named take "rest" and, without it, 1, which spares them entirely. An
    // object that only gives one species 0 therefore thins that species alone.
    const double rest = probability("rest", 1.0);
    // Every active species gets an entry, because the lookup in spares throws for an unknown one.
    for (const auto& set : GlobalSettings::instance().model()->speciesSets())
        for (const Species* species : set->activeSpecies())
            m_probabilities[species] = probability(species->id(), rest);
}

bool SpeciesSelectivity::spares(const Species* species) const
{
    // The probability is that of being spared: at 0.8 a picked tree falls in about one of five
    // cases.
    return m_selective && !(drandom() > m_probabilities.at(species));
}

void CustomThinning::setup(const QJSValue& definition)
{
    // Kept as script values and evaluated in run, so that functions can answer differently for
    // each stand.
    remainingStems = FMSTP::valueFromJs(definition, "remainingStems", "0");
    minDbh = FMSTP::valueFromJs(definition, "minDbh", "0");
    const QJSValue formula = FMSTP::valueFromJs(definition, "filter");
    filter = formula.isString() ? formula.toString() : QString();
    targetVariable = FMSTP::valueFromJs(definition, "targetVariable", "stems").toString();
    targetRelative = FMSTP::boolValueFromJs(definition, "targetRelative", true);
    targetValue = FMSTP::valueFromJs(definition, "targetValue", "30");
    if (!QStringList{"stems", "basalArea", "volume"}.contains(targetVariable))
        throw IException(QString("setup of custom Activity: invalid targetVariable: %1").arg(targetVariable));
    classPercentiles = equalPercentiles(countClasses(definition));
}

bool CustomThinning::run(FMStand* stand, const SpeciesSelectivity& selectivity) const
{
    const double amount = FMSTP::evaluateJS(targetValue, "targetValue").toNumber();
    const double dbhLimit = FMSTP::evaluateJS(minDbh, "minDbh").toNumber();
    // Given per hectare: 500 on a stand of 2.5 ha keeps 1250.
    const double stemsToKeep = FMSTP::evaluateJS(remainingStems, "remainingStems").toNumber() * stand->area();
    if (targetRelative && (amount > 100.0 || amount < 0.0))
        throw IException(QString("Thinning activity: invalid relative targetValue (0-100): %1").arg(amount));

    FMTreeList trees(stand);
    const int treeCount = trees.load(treeFilter(filter, dbhLimit));
    // Compares with the trees that passed the filter, not with the whole stand. Returning false
    // cancels the activity, and at this point no marks have been touched.
    if (treeCount == 0 || stemsToKeep >= treeCount)
        return false;
    // Old marks would rule trees out as candidates, so they must go before the draw.
    clearTreeMarks(trees);
    trees.sort(targetVariable == "stems" ? "dbh" : targetVariable.toLower());

    TreeDraw draw(trees, *this, selectivity);
    // With 200 m³ in the list, a relative 30 means 60 m³; an absolute 30 on 2 ha means 60 m³ as
    // well.
    const double target = targetRelative ? draw.total() * amount / 100.0 : stand->area() * amount;
    // An amount of zero sets no target, so trees are drawn until only the stems to keep are left
    // or the misses run out.
    draw.removeTrees(amount > 0.0 ? std::optional(target) : std::nullopt, stemsToKeep);
    if (stand->trace())
        draw.log(*stand, target);
    return true;
}

} // namespace UMO
