/*
 * Sorts trees into a table with one row per species id and 23 slots: 20 diameter classes of 5 cm,
 * an open class, basal area and volume. The table is filled either from the living trees of the
 * landscape or by summing stands that were recorded one at a time with addStand(); whichever
 * calculation ran last determines what saveToTextFile() writes. The species rows and the reference
 * area are fixed on construction, so the model has to be loaded before the object is made.
 */
#include "scripting/analysis/dbh_distribution.h"

#include "core/global_settings.h"
#include "core/helper.h"
#include "core/script/script_arguments.h"
#include "core/script/script_guard.h"
#include "model/landscape/map_grid.h"
#include "model/model.h"
#include "model/species/species.h"
#include "model/species/species_set.h"
#include "model/tree/landscape_tree_iterator.h"
#include "model/tree/tree.h"
#include "scripting/script_support.h"

#include <QDebug>

#include <algorithm>

namespace {

// The message follows the write inside the same guarded block, so an exception from writing skips
// it.
void saveTable(const char* call, const QString& fileName, const QStringList& lines, const char* successMessage)
{
    guarded([&] {
        const QString path = GlobalSettings::instance().path(fileName);
        writingForScript(call, [&] { Helper::writeTextFile(path, lines.join('\n')); });
        qDebug() << successMessage << path;
    });
}

} // namespace

// Without a model there are no species rows, and addTree() then returns before it would divide by
// an area of 0.
DBHDistribution::DBHDistribution(QObject* parent) : QObject(parent)
{
    const Model* model = GlobalSettings::instance().model();
    if (!model)
        return;
    m_stockableArea = model->totalStockableArea();
    for (const auto& speciesSet : model->speciesSets())
        for (const Species* species : speciesSet->activeSpecies())
            m_speciesIds << species->id();
    // Species sets may share species ids. This has to come before createArrays(), which makes one
    // row for each id left in the list.
    m_speciesIds.removeDuplicates();
    m_landscape = createArrays();
}

void DBHDistribution::addTree(const Tree& tree, Distribution& distribution) const
{
    const int row = m_speciesIds.indexOf(tree.species->id());
    if (row < 0) // this object was made before the species were loaded
        return;
    // The test comes before the conversion to keep the index within the open class. A dbh of 37.4
    // cm gives 37.4 / 5 = 7.48, hence class 7 (35 to 40 cm); 100 cm and more give class 20, and a
    // negative dbh ends up in class 0.
    const int diameterClass = tree.dbh < openClass * classWidth ? std::max(0, int(tree.dbh / classWidth)) : openClass;
    // Each tree counts as its share of a hectare: with 50 ha of stockable area it adds 0.02 stems.
    distribution[row][diameterClass] += 1.0 / m_stockableArea;
    distribution[row][basalAreaSlot] += tree.basalArea() / m_stockableArea;
    distribution[row][volumeSlot] += tree.volume() / m_stockableArea;
}

void DBHDistribution::calculateFromLandscape()
{
    const Model* model = landscapeFor("calculateFromLandscape");
    if (!model)
        return;
    m_landscape = createArrays();
    LandscapeTreeIterator trees(*model);
    while (const Tree* tree = trees.nextLiving())
        addTree(*tree, m_landscape);
}

void DBHDistribution::addStand(const QJSValue& standId)
{
    guarded([&] {
        const Model* model = landscapeFor("addStand");
        if (!model)
            return;
        const ScriptCall call("DBHDistribution.addStand");
        const int id = call.wholeNumber(standId, "the stand id");
        const MapGrid* stands = model->standGrid();
        if (!stands) {
            qWarning("DBHDistribution.addStand: the model has no stand grid; stand %d is not added.", id);
            return;
        }
        if (!stands->hasStand(id))
            call.fail(QString("there is no stand %1 on the stand grid").arg(id));
        // Built apart from m_stands, so that a call that ends early leaves an earlier record of
        // the stand as it was.
        StandTotals stand;
        stand.area = stands->area(id);
        stand.distribution = createArrays();
        for (const Tree* tree : stands->trees(id)) {
            addTree(*tree, stand.distribution);
            // These are plain sums for the stand, not per hectare, and they include trees whose
            // species has no row in the distribution.
            stand.basalArea += tree->basalArea();
            stand.volume += tree->volume();
            ++stand.stems;
        }
        m_stands[id] = std::move(stand);
    });
}

// Replaces the table, including a result of calculateFromLandscape(). The stands can be summed
// without weighting by area because addTree() has already related their values to the whole
// landscape. Rows match since all arrays are made from the same species list.
void DBHDistribution::calculate()
{
    m_landscape = createArrays();
    for (const auto& [id, stand] : m_stands)
        for (std::size_t row = 0; row < m_landscape.size(); ++row)
            for (int slot = 0; slot < slotCount; ++slot)
                m_landscape[row][slot] += stand.distribution[row][slot];
}

// The two fixed captions have to agree with classWidth and openClass. The others are computed:
// slot 7 becomes ">=35 <40".
QString DBHDistribution::classCaption(int slot)
{
    switch (slot) {
    case 0:
        return "<5";
    case openClass:
        return ">=100";
    case basalAreaSlot:
        return "basalArea";
    case volumeSlot:
        return "volume";
    default:
        return QString(">=%1 <%2").arg(slot * classWidth).arg((slot + 1) * classWidth);
    }
}

void DBHDistribution::saveToTextFile(const QString& filename) const
{
    QStringList lines{"species"};
    for (int slot = 0; slot < slotCount; ++slot)
        lines.last() += ';' + classCaption(slot);
    for (int row = 0; row < m_speciesIds.size(); ++row) {
        lines << m_speciesIds[row];
        for (const double value : m_landscape[row])
            lines.last() += ';' + QString::number(value);
    }
    saveTable("DBHDistribution.saveToTextFile", filename, lines, "saved dbh distribution to text file");
}

void DBHDistribution::saveStandInfo(const QString& filename) const
{
    // Needs no calculate() beforehand, as it reads the recorded stands directly; the map yields
    // them by ascending id.
    QStringList lines{"standId;area;basalArea;volume;stems"};
    for (const auto& [id, stand] : m_stands)
        lines << QString("%1;%2;%3;%4;%5")
                     .arg(id)
                     .arg(stand.area)
                     .arg(stand.basalArea)
                     .arg(stand.volume)
                     .arg(stand.stems);
    saveTable("DBHDistribution.saveStandInfo", filename, lines, "saved stand information to text file");
}
