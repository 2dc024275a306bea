/*
 * Reads a list of trees from text once and plants its rows on any number of units. The constructor
 * cuts the table out of the text, finds its columns and checks sizes, positions and ids, so that
 * planting works on finished rows. Species stay as text until then, because they are looked up in
 * the species set of the unit that receives them. Planting shifts each row by the unit's corner,
 * leaves out trees beyond the project area, and counts in the caller's TreesOutside those that
 * went astray. Input that cannot be used raises IException with its place in the list.
 */
#include "model/init/single_tree_list.h"

#include "core/csv_file.h"
#include "core/exception.h"
#include "core/input_number.h"
#include "model/init/init_table.h"
#include "model/model.h"
#include "model/species/species_set.h"
#include "model/tree/taken_tree_ids.h"
#include "model/unit/resource_unit.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

namespace {

/// What stands between "<trees>" and "</trees>"; the whole text if it has no such block. The lines before the block
/// become empty lines, so that messages count the lines of the whole text.
QString tableText(const QString& text)
{
    const QString openingTag = "<trees>";
    if (!text.contains(openingTag))
        return text;
    // The search runs backwards from the last closing tag, so that the last block counts if the
    // text has several. An opening tag that no closing tag follows gives an empty text, not the
    // whole one.
    const int end = text.lastIndexOf("</trees>");
    const int start = end < 0 ? -1 : text.lastIndexOf(openingTag, end);
    if (start < 0)
        return {};
    const int blockStart = start + openingTag.size();
    const QString block = text.mid(blockStart, end - blockStart);
    const QString table = block.trimmed();
    const int linesBefore = text.left(blockStart).count('\n') + block.left(block.indexOf(table)).count('\n');
    return QString(linesBefore, '\n') + table;
}

// The position of each column in one table, negative where the table lacks it.
struct Columns
{
    explicit Columns(const CSVFile& table)
        : id(table.columnIndex("id")), age(table.columnIndex("age")), x(table.columnIndex("x")),
          y(table.columnIndex("y")), species(table.columnIndex("species")), dbh(table.columnIndex("bhdfrom")),
          height(table.columnIndex("treeheight"))
    {
        // The first name wins: a list with both "bhdfrom" and "dbh" is read by "bhdfrom".
        if (dbh < 0)
            dbh = table.columnIndex("dbh");
        // The caption decides the unit: "treeheight" is in centimetres, "height" in metres. A tree
        // of 23.5 m is 2350 in the first and 23.5 in the second, and the divisor must change
        // together with the column.
        if (height < 0) {
            height = table.columnIndex("height");
            heightUnitsPerMetre = 1.0;
        }
    }

    /// The required columns that the list lacks, as a message names them.
    QStringList missing() const
    {
        QStringList names;
        const std::pair<int, const char*> required[] = {{x, "'x'"},
                                                        {y, "'y'"},
                                                        {dbh, "'bhdfrom' or 'dbh'"},
                                                        {species, "'species'"},
                                                        {height, "'treeheight' or 'height'"}};
        for (const auto& [column, name] : required)
            if (column < 0)
                names << name;
        return names;
    }

    int id, age; // optional
    int x, y, species, dbh, height;
    double heightUnitsPerMetre = centimetresPerMetre;
};

/// Where a row of the list stands, for the end of a message.
QString inFileLine(const QString& fileName, int line)
{
    // Begins with a space and ends with a full stop, so it can be appended to a sentence as it is.
    return QString(" in file '%1', line %2.").arg(fileName).arg(line);
}

QString speciesIdOfTavikCode(int code, const QString& where)
{
    switch (code) {
    case 0:
    case 1:
        return "piab";
    case 17:
        return "fasy";
    default:
        throw IException(QString("Loading init-file: invalid Tavik-species-id. Species: %1").arg(code) + where);
    }
}

// Text that reads as a whole number is taken as a Tavik code, other text as a species id: "17"
// looks up "fasy", while "piab" is looked up unchanged.
Species* findSpecies(const QString& text, const ResourceUnit& unit, const QString& where)
{
    bool isCode = false;
    const int code = text.toInt(&isCode);
    Species* species = unit.speciesSet()->species(isCode ? speciesIdOfTavikCode(code, where) : text);
    if (!species)
        throw IException(QString("Loading init-file: either resource unit or species invalid. Species: %1%2 %3")
                             .arg(quotedInput(text), where, unit.speciesSet()->noSpeciesMessage())
                             .trimmed());
    return species;
}

// The extent is tested first, so that the height grid is only asked about points inside it. Points
// on the right or bottom edge count as outside, which QRectF::contains() would let in.
bool isInProjectArea(const QPointF& point, const Model& model)
{
    const QRectF& world = model.extent();
    return point.x() >= world.left() && point.x() < world.right() && point.y() >= world.top() &&
           point.y() < world.bottom() && model.heightGrid().valueAt(point).isInProjectArea();
}

/// Raises IException unless the field holds a finite size above 0.
float checkedSize(const CSVFile& table, int row, int column, double unitsPerMetre = 1.0)
{
    // The test follows the conversion to float, because a number above 0 can still become 0 there,
    // as 1e-50 does. Written as !(size > 0), it refuses NaN as well.
    const float size = float(table.checkedNumber(row, column) / unitsPerMetre);
    if (!(size > 0.f) || std::isinf(size))
        refuseField(table, row, column, "is no size that a tree can have; it must be above 0.");
    return size;
}

// The upper edges are left out, so that a tree on the line between two units belongs to one of
// them only: x = 200 is outside a square from 100 to 200 and inside the next.
bool isInSquare(const QPointF& point, const QRectF& square)
{
    return point.x() >= square.left() && point.x() < square.right() && point.y() >= square.top() &&
           point.y() < square.bottom();
}

/// Some lists give the units of their columns below the captions: a row without a number for position and size.
bool isRowOfUnits(const CSVFile& table, const Columns& columns)
{
    // All four fields must lack a number. A first row with just one unreadable field is still
    // taken for a tree, and its error is reported. The table must have a row 0.
    const int numberColumns[] = {columns.x, columns.y, columns.dbh, columns.height};
    return std::none_of(std::begin(numberColumns), std::end(numberColumns),
                        [&](int column) { return finiteNumber(table.text(0, column)).has_value(); });
}

/// Trees taller than any grows are planted as the list has them, but the list surely means something else.
void warnOfTallTrees(const CSVFile& table, int firstRow, int column, int rows)
{
    qWarning().noquote() << QString("%1: %2 is taller than any tree grows (%3 m); %4 of the list %5 so tall, planted "
                                    "as the list has them.")
                                .arg(table.place(firstRow, column), quotedInput(table.text(firstRow, column)))
                                .arg(tallestPlausibleHeight)
                                .arg(rows == 1 ? QString("1 row") : QString("%1 rows").arg(rows))
                                .arg(rows == 1 ? "gives a tree" : "give trees");
}

} // namespace

// The counts are sums over plantings: a row that falls outside on three units counts three times.
void TreesOutside::warn(const QString& fileName) const
{
    if (notPlanted > 0)
        qWarning().noquote() << QString("Tree list '%1': %2 tree(s) outside the project area were not planted.")
                                    .arg(fileName)
                                    .arg(notPlanted);
    if (onNeighbour > 0)
        qWarning().noquote() << QString("Tree list '%1': %2 tree(s) lie beyond 0..100 m of their resource unit: they "
                                        "stand on a neighbouring unit's ground, but belong to the unit that loaded "
                                        "them.")
                                    .arg(fileName)
                                    .arg(onNeighbour);
}

SingleTreeList::SingleTreeList(const QString& text, const QString& fileName)
{
    CSVFile table;
    table.loadFromString(tableText(text), fileName);
    const Columns columns(table);
    // From here on the required columns can be used without a test; only "id" and "age" may still
    // be negative.
    if (const QStringList missing = columns.missing(); !missing.isEmpty())
        throw IException(QString("Initfile '%1' is not valid: it has no column %2.\n"
                                 "Required columns are: x,y, bhdfrom or dbh, species, treeheight or height.")
                             .arg(fileName, missing.join(", no column ")));

    // A negative count would turn into a huge size in reserve().
    m_rows.reserve(std::max(table.rowCount(), 0));
    const int firstRow = table.rowCount() > 0 && isRowOfUnits(table, columns) ? 1 : 0;
    int tallRows = 0;
    int firstTallRow = -1;
    for (int index = firstRow; index < table.rowCount(); ++index) {
        Row row;
        row.line = table.editorLine(index);
        row.dbh = checkedSize(table, index, columns.dbh);
        row.height = checkedSize(table, index, columns.height, columns.heightUnitsPerMetre);
        // The counter only moves for tall rows, so the index is kept at the first of them: with
        // rows 4 and 9 too tall, firstTallRow is 4 and tallRows ends at 2.
        if (row.height > tallestPlausibleHeight && tallRows++ == 0)
            firstTallRow = index;
        // An empty cell leaves the id unset, just as a missing column does, so lists may give ids
        // to some trees only.
        if (columns.id >= 0 && !table.text(index, columns.id).trimmed().isEmpty())
            row.id = table.checkedInteger(index, columns.id);
        row.offset = QPointF(table.checkedNumber(index, columns.x), table.checkedNumber(index, columns.y));
        row.age = columns.age < 0 ? 0 : table.integer(index, columns.age); // no whole number: estimated
        row.species = speciesNumber(table.text(index, columns.species));
        m_rows.push_back(row);
    }
    if (tallRows > 0)
        warnOfTallTrees(table, firstTallRow, columns.height, tallRows);
    table.warnOfLongLines();
    m_fileName = fileName;
}

// Declaring the move constructor takes copying away from the class; the loader's map receives a
// list by moving it.
SingleTreeList::SingleTreeList(SingleTreeList&&) noexcept = default;

SingleTreeList::~SingleTreeList() = default;

// Stores each distinct text once and returns its position, which stays valid because texts are
// only appended. The rows "piab", "fasy", "piab" get 0, 1, 0. Texts are compared as written: "1"
// and "piab" get two numbers although both lead to the same species id.
int SingleTreeList::speciesNumber(const QString& text)
{
    if (!m_speciesTexts.contains(text))
        m_speciesTexts.append(text);
    return m_speciesTexts.indexOf(text);
}

// Leaves the list unchanged, so that it can be planted again on the next unit. If a row raises,
// the trees of the rows before it stay on the unit.
int SingleTreeList::plant(ResourceUnit& unit, const Model& model, TreesOutside& outside) const
{
    const std::size_t treesBefore = unit.trees().size();
    unit.reserveTrees(m_rows.size());
    // Null until a row needs the species. The pointers serve this call only, since another unit
    // may have another species set.
    std::vector<Species*> speciesOfText(m_speciesTexts.size());
    TakenTreeIds takenIds(model);
    for (const Row& row : m_rows) {
        const QPointF position = unit.boundingBox().topLeft() + row.offset;
        // Comes before the checks of id and species: a row outside the project area raises no
        // error for either.
        if (!isInProjectArea(position, model)) {
            ++outside.notPlanted;
            continue;
        }
        if (row.id && takenIds.isTaken(*row.id))
            throw IException(QString("'%1', line %2, column 'id': the tree id %3 is taken by a living tree.")
                                 .arg(m_fileName)
                                 .arg(row.line)
                                 .arg(*row.id));
        Species*& species = speciesOfText[row.species];
        if (!species)
            species = findSpecies(m_speciesTexts[row.species], unit, inFileLine(m_fileName, row.line));
        addTree(row, species, position, unit);
        // Read back from the tree, because a row without an id gets its number only when the tree
        // is made. Adding it to the taken ids makes a repeated id within the list an error too.
        const int id = unit.trees().back().id;
        takenIds.add(id);
        Tree::reserveIdsUpTo(id);
        if (!isInSquare(position, unit.boundingBox()))
            ++outside.onNeighbour;
    }
    return int(unit.trees().size() - treesBefore);
}

// Relies on the new tree being the last of the unit's list, which is also where plant() reads its
// id.
void SingleTreeList::addTree(const Row& row, Species* species, const QPointF& position, ResourceUnit& unit)
{
    Tree& tree = unit.newTree(row.id);
    try {
        tree.species = species;
        tree.dbh = row.dbh;
        tree.setPosition(position);
        tree.height = row.height; // the list has warned once of heights that no tree has
        // Needs the height set above, from which an age of 0 is estimated.
        tree.setAge(row.age, tree.height);
        tree.setup();
    } catch (const IException&) {
        // Removes the unfinished tree, after which `tree` refers to nothing. The error then goes
        // on to the caller.
        unit.truncateTreeList(unit.trees().size() - 1);
        throw;
    }
}
