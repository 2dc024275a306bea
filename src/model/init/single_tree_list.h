#pragma once

#include <QPointF>
#include <QString>

#include <cstddef>
#include <optional>
#include <vector>

class Model;
class ResourceUnit;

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
        QString species;
        int age; ///< 0: to be estimated from the height
    };

    static void addTree(const Row& row, ResourceUnit& unit, const QPointF& position);

    std::vector<Row> m_rows;
};
