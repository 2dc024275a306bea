#include "model/init/single_tree_list.h"

#include "core/csv_file.h"
#include "core/exception.h"
#include "model/model.h"
#include "model/species/species_set.h"
#include "model/unit/resource_unit.h"

#include <algorithm>

namespace {

/// What stands between "<trees>" and "</trees>"; the whole text if it has no such block.
QString tableText(const QString& text)
{
    const QString openingTag = "<trees>";
    if (!text.contains(openingTag))
        return text;
    const int end = text.lastIndexOf("</trees>");
    const int start = end < 0 ? -1 : text.lastIndexOf(openingTag, end);
    return start < 0 ? QString() : text.mid(start + openingTag.size(), end - start - openingTag.size()).trimmed();
}

struct Columns
{
    explicit Columns(const CSVFile& table)
        : id(table.columnIndex("id")), age(table.columnIndex("age")), x(table.columnIndex("x")),
          y(table.columnIndex("y")), species(table.columnIndex("species")), dbh(table.columnIndex("bhdfrom")),
          height(table.columnIndex("treeheight"))
    {
        if (dbh < 0)
            dbh = table.columnIndex("dbh");
        if (height < 0) {
            height = table.columnIndex("height");
            heightUnitsPerMetre = 1.0;
        }
    }

    bool areComplete() const { return std::min({x, y, species, dbh, height}) >= 0; }

    int id, age; // optional
    int x, y, species, dbh, height;
    double heightUnitsPerMetre = centimetresPerMetre;
};

QString speciesIdOfTavikCode(int code)
{
    switch (code) {
    case 0:
    case 1:
        return "piab";
    case 17:
        return "fasy";
    default:
        throw IException(QString("Loading init-file: invalid Tavik-species-id. Species: %1").arg(code));
    }
}

Species* findSpecies(const QString& text, const ResourceUnit& unit)
{
    bool isCode = false;
    const int code = text.toInt(&isCode);
    Species* species = unit.speciesSet()->species(isCode ? speciesIdOfTavikCode(code) : text);
    if (!species)
        throw IException(QString("Loading init-file: either resource unit or species invalid. Species: %1").arg(text));
    return species;
}

bool isInProjectArea(const QPointF& point, const Model& model)
{
    const QRectF& world = model.extent();
    return point.x() >= world.left() && point.x() < world.right() && point.y() >= world.top() &&
           point.y() < world.bottom() && model.heightGrid().valueAt(point).isInProjectArea();
}

} // namespace

SingleTreeList::SingleTreeList(const QString& text, const QString& fileName)
{
    CSVFile table;
    table.loadFromString(tableText(text));
    const Columns columns(table);
    if (!columns.areComplete())
        throw IException(QString("Initfile %1 is not valid!\n"
                                 "Required columns are: x,y, bhdfrom or dbh, species, treeheight or height.")
                             .arg(fileName));

    m_rows.reserve(std::max(table.rowCount(), 0));
    for (int index = 0; index < table.rowCount(); ++index) {
        Row row;
        row.dbh = float(table.number(index, columns.dbh));
        row.height = float(table.number(index, columns.height) / columns.heightUnitsPerMetre);
        if (index == 0 && !(row.dbh > 0.f && row.height > 0.f))
            continue; // some files give the units, or a dummy, below the captions
        if (columns.id >= 0)
            row.id = table.integer(index, columns.id);
        row.offset = QPointF(table.number(index, columns.x), table.number(index, columns.y));
        row.age = columns.age < 0 ? 0 : table.integer(index, columns.age);
        row.species = speciesNumber(table.text(index, columns.species));
        m_rows.push_back(row);
    }
}

int SingleTreeList::speciesNumber(const QString& text)
{
    if (!m_speciesTexts.contains(text))
        m_speciesTexts.append(text);
    return m_speciesTexts.indexOf(text);
}

int SingleTreeList::plant(ResourceUnit& unit, const Model& model) const
{
    const std::size_t treesBefore = unit.trees().size();
    unit.reserveTrees(m_rows.size());
    std::vector<Species*> speciesOfText(m_speciesTexts.size());
    for (const Row& row : m_rows) {
        const QPointF position = unit.boundingBox().topLeft() + row.offset;
        if (!isInProjectArea(position, model))
            continue;
        Species*& species = speciesOfText[row.species];
        if (!species)
            species = findSpecies(m_speciesTexts[row.species], unit);
        addTree(row, species, position, unit);
    }
    return int(unit.trees().size() - treesBefore);
}

void SingleTreeList::addTree(const Row& row, Species* species, const QPointF& position, ResourceUnit& unit)
{
    Tree& tree = unit.newTree();
    try {
        tree.id = row.id.value_or(tree.id);
        tree.species = species;
        tree.dbh = row.dbh;
        tree.setPosition(position);
        tree.setHeight(row.height);
        tree.setAge(row.age, tree.height);
        tree.setup();
    } catch (const IException&) {
        unit.truncateTreeList(unit.trees().size() - 1);
        throw;
    }
}
