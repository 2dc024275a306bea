#pragma once

#include "scripting/lists/tree_collection.h"

#include <QJSValue>
#include <QList>
#include <QObject>
#include <QVariantList>

#include <functional>

class MapGrid;
class MapGridWrapper;

/// Forest management by a script, which knows this object as "management". Each year the script's function
/// manage(year) loads trees into the object's list, narrows it down and removes them. Owned by the model.
///
/// To "kill" a tree leaves all of it on site; to "manage" it takes away the fractions that the properties give. A tree
/// that is already dead is never removed or counted again.
class Management : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int count READ count)
    Q_PROPERTY(double removeFoliage MEMBER m_removeFoliage)
    Q_PROPERTY(double removeBranch MEMBER m_removeBranch)
    Q_PROPERTY(double removeStem MEMBER m_removeStem)

public:
    /// What is done to a living tree.
    using Removal = std::function<void(Tree&)>;

    Management();

    void loadScript(const QString& fileName);
    const QString& scriptFile() const { return m_scriptFile; }
    /// Calls manage() with an empty list. An error of the script is only logged.
    void run();

    int count() const { return m_trees.count(); }
    void loadFromTreeList(const QList<Tree*>& tree_list);
    void loadFromMap(const MapGrid* map_grid, int key);

public slots:
    /// The same object at every call, pointed at an entry.
    QJSValue tree(int index) { return m_trees.sharedTreeObject(index); }
    QJSValue treeObject(int index) const { return m_trees.newTreeObject(index); }
    double mean(const QString& expression, const QString& filter = {}) { return aggregate(expression, filter).mean(); }
    double sum(const QString& expression, const QString& filter = {}) { return aggregate(expression, filter).sum(); }
    /// Of the values by which the list was sorted; -1 when there is none.
    double percentile(int pct) const { return pct < 0 ? -1.0 : m_trees.valueAtRank(double(count()) * pct / 100.0); }

    // Removing (management_removal.cpp). The trees leave the list, and their number is the result.
    /// Kills random trees of the whole landscape, whatever is listed. Returns by how many it exceeded `number`.
    int remain(int number);
    /// `number` random trees of those between two percentiles of the list.
    int killPct(int pctfrom, int pctto, int number) { return removePercentileRange(pctfrom, pctto, number, killing()); }
    int killAll() { return removeAll(killing()); }
    /// Each tree for which `filter` is not 0, with the probability `fraction`.
    int kill(const QString& filter, double fraction) { return removeTrees(filter, fraction, killing()); }
    int managePct(int pctfrom, int pctto, int number)
    {
        return removePercentileRange(pctfrom, pctto, number, harvesting());
    }
    int manageAll() { return removeAll(harvesting()); }
    int manage(const QString& filter, double fraction) { return removeTrees(filter, fraction, harvesting()); }
    /// `agent` is "fire", "barkbeetle", "wind", "cutdown" or any other text.
    int disturbanceKill(double stem_to_soil_fraction, double stem_to_snag_fraction, double branch_to_soil_fraction,
                        double branch_to_snag_fraction, const QString& agent);
    /// Lets the trees die as if of natural causes; the outputs show them as cut down.
    void cutAndDrop();

    // Loading living trees, in place of the listed ones. The result is their number.
    int loadAll() { return load({}); }
    int load(const QString& filter);
    /// -1 if there is no unit of that index.
    int loadResourceUnit(int ruindex);
    int loadFromMap(MapGridWrapper* wrap, int key);

    // Saplings, soil and dead wood of the stand `key` of a map (management_site.cpp).
    /// Without a filter the saplings are booked as dead and may sprout again; with one they just vanish.
    void killSaplings(MapGridWrapper* wrap, int key, const QString& filter = {});
    void killSaplingsResourceUnit(int ruindex);
    /// Takes away fractions of the standing dead wood, the downed wood, the litter and the soil organic matter.
    void removeSoilCarbon(MapGridWrapper* wrap, int key, double SWDfrac, double DWDfrac, double litterFrac,
                          double soilFrac);
    /// Fells a fraction of the standing dead wood.
    void slashSnags(MapGridWrapper* wrap, int key, double slash_fraction);

    void sort(const QString& statement);
    /// Keeps each tree with the probability that the formula gives.
    int filter(const QString& filter);
    int filterIdList(const QVariantList& idList);
    void randomize() { m_trees.randomize(); }

private:
    /// Reports a failed slot. The calling script goes on.
    static void throwError(const QString& message);
    Aggregate aggregate(const QString& expression, const QString& filter);

    static Removal killing();
    Removal harvesting() const;
    int removeAll(const Removal& remove);
    int removeTrees(const QString& filter, double fraction, const Removal& remove);
    int removePercentileRange(int pctfrom, int pctto, int number, const Removal& remove);

    QString m_scriptFile;
    TreeCollection m_trees{TreeCollection::Forgets::TheseTrees};
    double m_removeFoliage = 0.0;
    double m_removeBranch = 0.0;
    double m_removeStem = 1.0;
};
