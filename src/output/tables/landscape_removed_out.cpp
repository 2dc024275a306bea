/*
 * Collects removed trees while the model runs and writes them later as one row per dbh class,
 * reason and species. The model reaches the set-up object through active() and reports each tree
 * to execRemovedTrees(), which drops unwanted reasons and adds the rest to the sums in m_sums.
 * exec() writes those sums and empties them, so a row covers the time since the previous exec().
 * setup() has to come first, since it reads the options, fills the table of dbh classes and
 * registers the object.
 */
#include "output/tables/landscape_removed_out.h"

#include "core/constants.h"
#include "core/global_settings.h"
#include "model/species/species.h"

#include <QDebug>
#include <QStringList>

#include <algorithm>

namespace {

// The default case serves RemovedCutDown, so a reason added to the enumeration would also appear
// as "C" until it gets its own case.
QString reasonLetter(const RemovedTrees& trees)
{
    switch (trees.reason) {
    case RemovedDeath:
        return "N";
    case RemovedHarvest:
        return "H";
    case RemovedDisturbance:
        return "D";
    case RemovedSalavaged:
        return "S";
    default:
        return "C";
    }
}

} // namespace

void RemovedTrees::add(const Tree& tree)
{
    // The reserve counts as stem here, so it enters both stemCarbon and totalCarbon. Roots enter
    // only the total: subtracting stem, branch and foliage carbon from it leaves the root carbon.
    const float stem = tree.stemMass + tree.reserve;
    const float total = stem + tree.branchMass + tree.foliageMass + tree.fineRootMass + tree.coarseRootMass;
    count += 1.0;
    volume += tree.volume();
    basalArea += tree.basalArea();
    totalCarbon += carbonFraction * total;
    stemCarbon += carbonFraction * stem;
    branchCarbon += carbonFraction * tree.branchMass;
    foliageCarbon += carbonFraction * tree.foliageMass;
}

LandscapeRemovedOut::LandscapeRemovedOut()
{
    setName("Aggregates of removed trees due to death, harvest, and disturbances per species", "landscape_removed");
    setDescription(
        "Aggregates of all removed trees due to 'natural' death, harvest, or disturbance per species and reason. All "
        "values are totals for the whole landscape.The user can select with options whether to include 'natural' death "
        "and harvested trees (which may slow down the processing). Set the setting in the XML project file "
        "'includeNatural' to 'true' to include trees that died due to natural mortality, the setting 'includeHarvest' "
        "controls whether to include ('true') or exclude ('false') harvested trees.\n"
        "To enable output per dbh class, set the 'dbhClasses' setting to a comma delimeted list of dbh thresholds "
        "(e.g., '10,20,30,40,50'). The value in the output column 'dbh_class' refers to the class (e.g.: 0: 0-10, 1: "
        "10-20, 2: 20-30, 3: 30-40, 4: 40-50, 5: >=50). ");
    addColumns({
        yearColumn(),
        {OutputColumn::species(), &RemovedTrees::speciesId},
        {"dbh_class", IntColumn, "dbh class (see above). 0 if dbh classes are off.", &RemovedTrees::dbhClass},
        {"reason", StringColumn,
         "Resaon for tree death: 'N': Natural mortality, 'H': Harvest (removed from the forest), 'D': Disturbance (not "
         "salvage-harvested), 'S': Salvage harvesting (i.e. disturbed trees which are harvested), 'C': killed/cut down "
         "by management",
         reasonLetter},
        {"count", IntColumn, "number of died trees (living, >4m height) ", &RemovedTrees::count},
        {"volume_m3", DoubleColumn, "sum of volume (geomery, taper factor) in m3", &RemovedTrees::volume},
        {"basal_area_m2", DoubleColumn, "total basal area at breast height (m2)", &RemovedTrees::basalArea},
        {"total_carbon", DoubleColumn, "total carbon (sum of stem, branch, foliage, coarse and fine roots) (kg C)",
         &RemovedTrees::totalCarbon},
        {"stem_c", DoubleColumn, "carbon in stems (kg C)", &RemovedTrees::stemCarbon},
        {"branch_c", DoubleColumn, "carbon on branch compartment (kg C)", &RemovedTrees::branchCarbon},
        {"foliage_c", DoubleColumn, "carbon in foliage (kg C)", &RemovedTrees::foliageCarbon},
    });
}

LandscapeRemovedOut::~LandscapeRemovedOut()
{
    // Another instance may have registered since, and its entry must survive. Without the reset,
    // active() would follow a pointer to a destroyed object.
    if (s_registered == this)
        s_registered = nullptr;
}

void LandscapeRemovedOut::setup()
{
    const ProjectXml& settings = GlobalSettings::instance().settings();
    m_includeHarvest = settings.valueBool(".includeHarvest", true);
    m_includeNatural = settings.valueBool(".includeNatural", false);
    m_sums.clear();
    // Class 0 everywhere is also the final state when no thresholds are given; every tree then
    // falls into one class.
    m_classOfDbh.fill(0);
    if (const QString thresholds = settings.value(".dbhClasses", ""); !thresholds.isEmpty())
        setupDbhClasses(settings, thresholds);
    // Comes last, so that a set-up stopped by a bad threshold does not register this object.
    s_registered = this;
}

void LandscapeRemovedOut::setupDbhClasses(const ProjectXml& settings, const QString& thresholdList)
{
    QVector<float> thresholds;
    for (const QString& piece : thresholdList.split(',')) {
        settings.numberIn(".dbhClasses", piece); // text that is no number stops the set-up
        thresholds.append(piece.toFloat());
    }
    qDebug() << "landscaperemoved output: use dbh classes:" << thresholds;

    // At most one threshold is passed with each centimetre.
    int passed = 0;
    // With thresholds 10 and 20, entries 0 to 9 get class 0, entries 10 to 19 class 1 and entries
    // 20 to 200 class 2. The thresholds must ascend, because only the next one not yet passed is
    // compared.
    for (int dbh = 0; dbh <= largestDbh; ++dbh) {
        if (passed < thresholds.size() && dbh >= thresholds[passed])
            ++passed;
        m_classOfDbh[dbh] = passed;
    }
}

int LandscapeRemovedOut::dbhClass(float dbh) const
{
    // The fraction is cut off, so 19.9 cm reads entry 19. The clamp keeps the index inside the
    // array: 250 cm reads entry 200.
    return m_classOfDbh[std::clamp(int(dbh), 0, largestDbh)];
}

bool LandscapeRemovedOut::includes(TreeRemovalType reason) const
{
    if (reason == RemovedDeath)
        return m_includeNatural;
    if (reason == RemovedHarvest || reason == RemovedSalavaged || reason == RemovedCutDown)
        return m_includeHarvest;
    // Disturbance has no switch and is counted whatever the settings say.
    return true;
}

void LandscapeRemovedOut::execRemovedTrees(const Tree& tree, TreeRemovalType reason)
{
    if (!includes(reason))
        return;
    // A row with its identity filled in and all sums at zero, used as the starting value for a new
    // key.
    const RemovedTrees none{tree.species->id(), dbhClass(tree.dbh), reason};
    // try_emplace() stores the empty row only if the key is new and otherwise returns the existing
    // one, so the tree is added to the right sums in both cases.
    m_sums.try_emplace({none.dbhClass, reason, none.speciesId}, none).first->second.add(tree);
}

void LandscapeRemovedOut::exec()
{
    for (const auto& [key, trees] : m_sums)
        write(trees);
    // Without this the next call would write the same trees again, on top of the new ones.
    m_sums.clear();
}
