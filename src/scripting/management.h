#pragma once

#include "core/script/script_guard.h"
#include "scripting/lists/tree_collection.h"

#include <QJSValue>
#include <QList>
#include <QObject>
#include <QVariantList>

#include <functional>

class MapGrid;
class MapGridWrapper;
class ScriptCall;

/// Forest management by a script, which knows this object as "management". Each year the script's function
/// manage(year) loads trees into the object's list, narrows it down and removes them. Owned by the model.
///
/// To "kill" a tree leaves all of it on site; to "manage" it takes away the fractions that the properties give. A tree
/// that is already dead is never removed or counted again.
class Management : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int count READ count)
    Q_PROPERTY(QJSValue removeFoliage READ removeFoliage WRITE setRemoveFoliage)
    Q_PROPERTY(QJSValue removeBranch READ removeBranch WRITE setRemoveBranch)
    Q_PROPERTY(QJSValue removeStem READ removeStem WRITE setRemoveStem)

public:
    /// What is done to a living tree.
    using Removal = std::function<void(Tree&)>;

    Management();

    void loadScript(const QString& fileName);
    const QString& scriptFile() const { return m_scriptFile; }
    /// Calls manage() with an empty list. An error of the script is reported, and the year goes on.
    void run();

    int count() const { return m_trees.count(); }
    void loadFromTreeList(const QList<Tree*>& tree_list);
    void loadFromMap(const MapGrid* map_grid, int key);

    // The shares of a harvested tree's biomass that leave the site, from 0 to 1.
    double removeFoliage() const { return m_removeFoliage; }
    double removeBranch() const { return m_removeBranch; }
    double removeStem() const { return m_removeStem; }
    void setRemoveFoliage(const QJSValue& share);
    void setRemoveBranch(const QJSValue& share);
    void setRemoveStem(const QJSValue& share);

public slots:
    // A script's numbers arrive as doubles, so that a NaN or a number beyond an int is refused, not cut to an int. A
    // wrong argument, a formula that fails or a map without the stand throws into the script, and nothing of the call
    // is done.

    /// The same object at every call, pointed at an entry; no tree for an index outside the list.
    QJSValue tree(const QJSValue& index);
    QJSValue treeObject(const QJSValue& index) const;
    double mean(const QString& expression, const QString& filter = {})
    {
        return guarded([&] { return aggregate("management.mean", expression, filter).mean(); });
    }
    double sum(const QString& expression, const QString& filter = {})
    {
        return guarded([&] { return aggregate("management.sum", expression, filter).sum(); });
    }
    /// Of the values by which the list was sorted; -1 when there is none.
    double percentile(const QJSValue& pct) const;

    // Removing (management_removal.cpp). The trees leave the list, and their number is the result.
    /// Kills random trees of the whole landscape, whatever is listed. Returns by how many it exceeded `number`.
    /// `number` arrives as a script value: a null, which a number parameter would take for 0, would fell every tree.
    int remain(const QJSValue& number);
    /// `number` random trees of those between two percentiles of the list.
    int killPct(const QJSValue& pctfrom, const QJSValue& pctto, const QJSValue& number)
    {
        return removePercentileRange("management.killPct", pctfrom, pctto, number, killing());
    }
    int killAll() { return removeAll(killing()); }
    /// Each tree for which `filter` is not 0, with the probability `fraction`.
    int kill(const QString& filter, const QJSValue& fraction)
    {
        return removeTrees("management.kill", filter, fraction, killing());
    }
    int managePct(const QJSValue& pctfrom, const QJSValue& pctto, const QJSValue& number)
    {
        return removePercentileRange("management.managePct", pctfrom, pctto, number, harvesting());
    }
    int manageAll() { return removeAll(harvesting()); }
    int manage(const QString& filter, const QJSValue& fraction)
    {
        return removeTrees("management.manage", filter, fraction, harvesting());
    }
    /// `agent` is "fire", "barkbeetle", "wind", "cutdown" or any other text.
    int disturbanceKill(const QJSValue& stem_to_soil_fraction, const QJSValue& stem_to_snag_fraction,
                        const QJSValue& branch_to_soil_fraction, const QJSValue& branch_to_snag_fraction,
                        const QString& agent);
    /// Lets the trees die as if of natural causes; the outputs show them as cut down.
    void cutAndDrop();

    // Loading living trees, in place of the listed ones. The result is their number.
    int loadAll() { return loadTrees("management.loadAll", {}); }
    int load(const QString& filter) { return loadTrees("management.load", filter); }
    /// -1 if there is no unit of that index.
    int loadResourceUnit(const QJSValue& ruindex);
    int loadFromMap(const QJSValue& wrap, const QJSValue& key);

    // Saplings, soil and dead wood of the stand `key` of a map (management_site.cpp).
    /// Without a filter the saplings are booked as dead and may sprout again; with one they just vanish.
    void killSaplings(const QJSValue& wrap, const QJSValue& key, const QString& filter = {});
    /// `ruindex` arrives as a script value, so that a null, which a number parameter would take for 0, clears no unit.
    void killSaplingsResourceUnit(const QJSValue& ruindex);
    /// Takes away fractions of the standing dead wood, the downed wood, the litter and the soil organic matter.
    void removeSoilCarbon(const QJSValue& wrap, const QJSValue& key, const QJSValue& SWDfrac, const QJSValue& DWDfrac,
                          const QJSValue& litterFrac, const QJSValue& soilFrac);
    /// Fells a fraction of the standing dead wood.
    void slashSnags(const QJSValue& wrap, const QJSValue& key, const QJSValue& slash_fraction);

    void sort(const QString& statement);
    /// Keeps each tree with the probability that the formula gives.
    int filter(const QString& filter);
    int filterIdList(const QJSValue& idList);
    void randomize() { m_trees.randomize(); }

private:
    /// A stand of a map that a script names.
    struct StandOfMap
    {
        const MapGrid& map;
        int id;
    };
    /// Refuses anything but a map with cells and with the stand.
    static StandOfMap standOfMap(const char* call, const QJSValue& map, const QJSValue& key);

    int loadTrees(const char* call, const QString& filter);
    /// The list's formula for `call`; one that cannot be parsed is refused before anything is done.
    ListFormula formula(const ScriptCall& call, const QString& text);
    Aggregate aggregate(const char* call, const QString& expression, const QString& filter);

    static Removal killing();
    Removal harvesting() const;
    int removeAll(const Removal& remove);
    int removeTrees(const char* call, const QString& filter, const QJSValue& fraction, const Removal& remove);
    int removePercentileRange(const char* call, const QJSValue& pctfrom, const QJSValue& pctto, const QJSValue& number,
                              const Removal& remove);

    QString m_scriptFile;
    TreeCollection m_trees{TreeCollection::Forgets::TheseTrees};
    double m_removeFoliage = 0.0;
    double m_removeBranch = 0.0;
    double m_removeStem = 1.0;
};
