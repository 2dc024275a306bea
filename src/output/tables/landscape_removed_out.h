#pragma once

#include "model/tree/tree.h"
#include "output/table_output.h"

#include <array>
#include <map>
#include <tuple>

class ProjectXml;

/// The sums over the removed trees of one species, diameter class and reason.
struct RemovedTrees
{
    QString speciesId;
    int dbhClass = 0;
    TreeRemovalType reason = RemovedDeath;

    double count = 0.0;
    double volume = 0.0;    ///< m³
    double basalArea = 0.0; ///< m²

    // Carbon, kg.
    double totalCarbon = 0.0;
    double stemCarbon = 0.0; ///< with the reserve
    double branchCarbon = 0.0;
    double foliageCarbon = 0.0;

    void add(const Tree& tree);
};

/// The table "landscape_removed": totals of the trees that left the landscape since it was last written.
class LandscapeRemovedOut : public TableOutput<RemovedTrees>
{
public:
    LandscapeRemovedOut();
    ~LandscapeRemovedOut() override;

    /// The output to tell of removed trees; null unless it is set up and enabled.
    static LandscapeRemovedOut* active() { return s_registered && s_registered->isEnabled() ? s_registered : nullptr; }

    void setup() override;
    void exec() override;
    /// To be called on the model's thread.
    void execRemovedTrees(const Tree& tree, TreeRemovalType reason);

private:
    static constexpr int largestDbh = 200; ///< cm; thicker trees share its class

    void setupDbhClasses(const ProjectXml& settings, const QString& thresholdList);
    int dbhClass(float dbh) const;
    bool includes(TreeRemovalType reason) const;

    bool m_includeNatural = false;
    bool m_includeHarvest = true;
    std::array<int, largestDbh + 1> m_classOfDbh{};                           ///< by whole centimetre
    std::map<std::tuple<int, TreeRemovalType, QString>, RemovedTrees> m_sums; ///< by class, reason and species id

    static inline LandscapeRemovedOut* s_registered = nullptr;
};
