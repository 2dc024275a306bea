#pragma once

#include <QPointF>
#include <QStringList>

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

class CSVFile;
class Model;
class ResourceUnit;
class Species;

/// The trees of a list that did not stand where their rows put them, summed over the units that loaded the list.
struct TreesOutside
{
    int notPlanted = 0;  ///< outside the project area
    int onNeighbour = 0; ///< planted beyond the square of the unit that loaded them

    /// A warning on each kind that occurred, which names the list.
    void warn(const QString& fileName) const;
};

/// An init table with one row for each tree (the file types "single" and "tavik").
class SingleTreeList
{
public:
    /// Raises IException when a required column is missing, a position or size is no number, or a size is not above 0.
    SingleTreeList(const QString& text, const QString& fileName);
    SingleTreeList(SingleTreeList&&) noexcept;
    ~SingleTreeList();

    std::size_t rowCount() const { return m_rows.size(); }

    /// Adds the trees that stand inside the project area to `unit`, and returns their number. A given id that a living
    /// tree has raises IException; the ids that later trees get from the counter lie beyond those given.
    int plant(ResourceUnit& unit, const Model& model, TreesOutside& outside) const;

private:
    struct Row
    {
        std::optional<int> id;
        QPointF offset; ///< m from the unit's south-west corner
        float dbh;      ///< cm
        float height;   ///< m
        int species;    ///< position in the list of species texts
        int age;        ///< 0: to be estimated from the height
        int line;       ///< in the file, for messages
    };

    int speciesNumber(const QString& text);
    static void addTree(const Row& row, Species* species, const QPointF& position, ResourceUnit& unit);

    std::vector<Row> m_rows;
    QStringList m_speciesTexts;
    QString m_fileName; ///< for messages
};
