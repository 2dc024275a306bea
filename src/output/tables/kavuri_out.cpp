/*
 * Writes the trees and sapling cohorts of the landscape to a text file and adds a table row that
 * names it. The file has a short header and two sections, each opened by its line count, so every
 * section function runs twice: once to count and once to write. Text is gathered in a buffer and
 * passed on in pieces, which keeps memory use low for large landscapes. The buffer must be emptied
 * before the file is committed, and the file committed before the row is written.
 */
#include "output/tables/kavuri_out.h"

#include "core/file_writer.h"
#include "core/global_settings.h"
#include "model/model.h"
#include "model/species/species.h"
#include "model/tree/landscape_tree_iterator.h"
#include "model/unit/resource_unit.h"
#include "output/tables/living_cohort.h"
#include "processes/regeneration/saplings.h"

#include <QDebug>
#include <QTextStream>

namespace {

/// The sum of the units' counts per hectare, each without its fraction.
auto sumOverUnits(double StandAggregates::*count)
{
    return [count](const Model& model) {
        int sum = 0;
        // Truncation happens per unit, before adding: 410.7 and 380.9 give 410 + 380 = 790, not
        // 791.
        for (const ResourceUnit* unit : model.units())
            sum += int(unit->statistics().*count);
        return sum;
    };
}

/// Text that goes to the file in pieces, with the number format of a text stream.
class PdbText
{
public:
    explicit PdbText(FileWriter& file) : m_file(file), m_stream(&m_text) { m_stream.setCodec("UTF-8"); }
    // Passes on whatever is left below the piece size; without it, the end of the file would be
    // lost. The file writer must therefore outlive this object.
    ~PdbText() { pass(); }

    template <class Value>
    PdbText& operator<<(const Value& value)
    {
        m_stream << value;
        return *this;
    }
    /// After each line.
    void endLine()
    {
        constexpr int pieceSize = 32 * 1024;
        m_stream << '\n';
        // The check comes after a complete line, so a piece may exceed the limit by part of a
        // line.
        if (m_text.size() > pieceSize)
            pass();
    }

private:
    void pass()
    {
        // The order matters: flush first, so that the text is complete, then hand it over, empty
        // it, and set the stream back to the start of the emptied text.
        m_stream.flush();
        m_file.writeText(m_text);
        m_text.clear();
        m_stream.seek(0);
    }

    FileWriter& m_file;
    // Must be declared before the stream, which is constructed with a pointer to it and destroyed
    // ahead of it.
    QString m_text;
    QTextStream m_stream;
};

/// Without `out`, only counts the lines.
int writeTreeLines(PdbText* out, const Model& model)
{
    int lines = 0;
    LandscapeTreeIterator trees(model);
    // Dead trees that the iterator returns are written too, marked with 1 in the last field.
    while (const Tree* tree = trees.next()) {
        ++lines;
        if (!out)
            continue;
        const QPointF position = tree->position();
        *out << tree->id << ' ' << tree->species->id() << ' ' << position.x() << ' ' << position.y() << ' '
             << tree->height << ' ' << tree->crownRadius() << ' ' << tree->dbh << ' ' << int(tree->isDead());
        out->endLine();
    }
    return lines;
}

/// Without `out`, only counts the lines.
int writeSaplingLines(PdbText* out, const Model& model)
{
    constexpr double smallestDbh = 0.1; // cm
    int lines = 0;
    for (const ResourceUnit* unit : reportedUnits()) {
        for (const LivingCohort& cohort : livingCohorts(*unit)) {
            // Comes before the counting, so that both passes leave out the same cohorts and the
            // count matches the lines that follow.
            if (cohort.dbh < smallestDbh)
                continue;
            ++lines;
            if (!out)
                continue;
            const QPointF position = model.saplings()->coordOfCell(unit, cohort.cellIndex);
            *out << position.x() << ' ' << position.y() << ' ' << cohort.species->id() << ' ' << cohort.dbh << ' '
                 << cohort.height << ' ' << cohort.stems;
            out->endLine();
        }
    }
    return lines;
}

/// Writes a section that begins with its number of lines, in a line of blanks, so that the lines are counted first.
void writeSection(PdbText& out, const Model& model, int (*writeLines)(PdbText*, const Model&))
{
    constexpr int countWidth = 10;
    // Pads the count with blanks to ten characters: 1234 is followed by six blanks. A longer
    // number is not cut off.
    out << QString::number(writeLines(nullptr, model)).leftJustified(countWidth, ' ');
    out.endLine();
    // The model must not change between the two passes, or the number above would no longer fit
    // the section.
    writeLines(&out, model);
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
    // Works on a copy, as replace changes the string in place and the pattern must keep its "$"
    // for later years. In 2005 the default becomes "output/pdb_2005.pdb".
    const QString fileName = QString(m_fileNamePattern).replace('$', QString::number(global.currentYear()));
    const QString path = global.path(fileName, "home");
    // Comes before the table row: if writing raises an error, the table does not list a file that
    // was never completed.
    writePDBFile(path, global.currentYear());
    write(*global.model(), fileName);
    qDebug() << "Saved PDB file" << path;
}

void KavuriOut::writePDBFile(const QString& fileName, int year)
{
    const Model& model = *GlobalSettings::instance().model();
    FileWriter file(fileName);
    {
        // The extra scope ends the life of the buffer, whose destructor passes the last piece to
        // the file before the commit below.
        PdbText out(file);
        out << "2.0\n" << year << '\n';
        writeSection(out, model, writeTreeLines);
        writeSection(out, model, writeSaplingLines);
    }
    file.commitOrRaise();
}
