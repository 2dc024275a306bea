#pragma once

#include <QPointF>
#include <QStringList>

#include <cstddef>
#include <optional>
#include <vector>

class Model;
class ResourceUnit;
class Species;

/// An init table with one row for each tree (the file types "single" and "tavik").
class SingleTreeList
{
public:
    /// Raises IException when a required column is missing.
    SingleTreeList(const QString& text, const QString& fileName);

    std::size_t rowCount() const { return m_rows.size(); }

    /// Adds the trees that stand inside the project area to `unit`, and returns their number.
    int plant(ResourceUnit& unit, const Model& model) const;

private:
    struct Row
    {
        std::optional<int> id;
        QPointF offset; ///< m from the unit's south-west corner
        float dbh;      ///< cm
        float height;   ///< m
        int species;    ///< position in the list of species texts
        int age;        ///< 0: to be estimated from the height
    };

    int speciesNumber(const QString& text);
    static void addTree(const Row& row, Species* species, const QPointF& position, ResourceUnit& unit);

    std::vector<Row> m_rows;
    QStringList m_speciesTexts;
};
