#include "output/tables/kavuri_out.h"

#include "core/global_settings.h"
#include "model/model.h"
#include "model/species/species.h"
#include "model/tree/landscape_tree_iterator.h"
#include "model/unit/resource_unit.h"
#include "output/tables/living_cohort.h"
#include "processes/regeneration/saplings.h"

#include <QDebug>
#include <QFile>
#include <QTextStream>

namespace {

/// The sum of the units' counts per hectare, each without its fraction.
auto sumOverUnits(double StandAggregates::*count)
{
    return [count](const Model& model) {
        int sum = 0;
        for (const ResourceUnit* unit : model.units())
            sum += int(unit->statistics().*count);
        return sum;
    };
}

/// Returns the number of lines.
int writeTreeLines(QTextStream& out, const Model& model)
{
    int lines = 0;
    LandscapeTreeIterator trees(model);
    while (const Tree* tree = trees.next()) {
        const QPointF position = tree->position();
        out << tree->id << ' ' << tree->species->id() << ' ' << position.x() << ' ' << position.y() << ' '
            << tree->height << ' ' << tree->crownRadius() << ' ' << tree->dbh << ' ' << int(tree->isDead()) << '\n';
        ++lines;
    }
    return lines;
}

/// Returns the number of lines.
int writeSaplingLines(QTextStream& out, const Model& model)
{
    constexpr double smallestDbh = 0.1; // cm
    int lines = 0;
    for (const ResourceUnit* unit : reportedUnits()) {
        for (const LivingCohort& cohort : livingCohorts(*unit)) {
            if (cohort.dbh < smallestDbh)
                continue;
            const QPointF position = model.saplings()->coordOfCell(unit, cohort.cellIndex);
            out << position.x() << ' ' << position.y() << ' ' << cohort.species->id() << ' ' << cohort.dbh << ' '
                << cohort.height << ' ' << cohort.stems << '\n';
            ++lines;
        }
    }
    return lines;
}

/// Writes a section that begins with its number of lines. That number is known only afterwards, so it goes over the
/// start of a line of blanks.
bool writeSection(QTextStream& out, const Model& model, int (*writeLines)(QTextStream&, const Model&))
{
    constexpr int countWidth = 10;
    const auto flushedPosition = [&out] {
        out.flush();
        return out.device()->pos();
    };

    const qint64 start = flushedPosition();
    out << QString(countWidth, ' ') << '\n';
    const int lines = writeLines(out, model);
    const qint64 end = flushedPosition();
    if (!out.seek(start))
        return false;
    out << lines;
    return out.seek(end) && out.status() == QTextStream::Ok;
}

} // namespace

KavuriOut::KavuriOut()
{
    setName("tree output for visualization software", "kavuri");
    setDescription("Exports every tree and sapling cohort of the landscape to a text file that visualization software "
                   "can read. The table lists the files written.\n"
                   "The 'fileName' is relative to the home directory, and a '$' in it stands for the year (default: "
                   "output/pdb_$.pdb). Use the 'condition' to limit the export to certain years (variable 'year').");
    addColumns({
        yearColumn(),
        {"count_trees", IntColumn,
         "sum over the resource units of their trees per ha of stockable area, each truncated; differs from the "
         "trees in the file where units are partly stockable",
         sumOverUnits(&StandAggregates::count)},
        {"count_saplings", IntColumn,
         "sum over the resource units of their sapling cohorts per ha of stockable area, each truncated; the file "
         "lists the cohorts themselves, without those below 0.1 cm dbh",
         sumOverUnits(&StandAggregates::cohortCount)},
        {"filename", StringColumn, "filename of the created output PDB file",
         [](const QString& fileName) { return fileName; }},
    });
}

void KavuriOut::setup()
{
    m_condition.read(".condition");
    m_fileNamePattern = GlobalSettings::instance().settings().value(".fileName", "output/pdb_$.pdb");
}

void KavuriOut::exec()
{
    if (!m_condition.holdsThisYear())
        return;
    GlobalSettings& global = GlobalSettings::instance();
    const QString fileName = QString(m_fileNamePattern).replace('$', QString::number(global.currentYear()));
    const QString path = global.path(fileName, "home");
    if (!writePDBFile(path, global.currentYear()))
        return;
    write(*global.model(), fileName);
    qDebug() << "Saved PDB file" << path;
}

bool KavuriOut::writePDBFile(const QString& fileName, int year)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        qWarning() << "writePDBFile: Error opening file" << fileName;
        return false;
    }
    const Model& model = *GlobalSettings::instance().model();
    QTextStream out(&file);
    out.setCodec("UTF-8");
    out << "2.0\n" << year << '\n';
    if (!writeSection(out, model, writeTreeLines) || !writeSection(out, model, writeSaplingLines)) {
        qWarning() << "writePDBFile: Error writing file" << fileName << file.errorString();
        return false;
    }
    return true;
}
