#pragma once

#include <QHash>
#include <QPointF>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class Climate;
class CSVFile;
class GisGrid;
class SpeciesSet;

/// Gives different resource units different settings, from a table with one column for each project key. Positioning it
/// on a unit writes that unit's row into the project settings and selects its id, climate and species set. Rows are
/// found by the unit's column and row (matrix mode) or through a raster of ids (grid mode). Owned by the model.
class Environment
{
public:
    Environment();
    ~Environment();

    /// Switches to grid mode. Raises IException when the raster cannot be read.
    bool setGridMode(const QString& fileName);
    /// Raises IException when the file is missing or empty; otherwise like loadFromString().
    bool loadFromFile(const QString& fileName);
    /// Also creates the species sets that the table names. A failure, such as a column for a key that the project file
    /// lacks, is logged and kept in lastError(), in words that name the file and the field or column.
    bool loadFromString(const QString& source);
    const QString& lastError() const { return m_lastError; }

    /// What all units get when there is no table.
    void setDefaults(Climate* climate, SpeciesSet* speciesSet);

    /// Applies the row of the unit at `point` (m), and creates its climate if it is the first to need it.
    void setPosition(const QPointF& point);
    int currentId() const { return m_currentId; }
    /// How many of the points positioned so far lie outside the id grid or on a cell without an id.
    int pointsWithoutId() const { return m_pointsWithoutId; }
    Climate* currentClimate() const { return m_currentClimate; }
    SpeciesSet* currentSpeciesSet() const { return m_currentSpeciesSet; }

    /// What the table has asked for so far, in the order of creation.
    const std::vector<Climate*>& climates() const { return m_climates; }
    const std::vector<SpeciesSet*>& speciesSets() const { return m_speciesSets; }
    /// Appends them to the lists of their new owner, which must keep them for as long as it positions the environment.
    void handOver(std::vector<std::unique_ptr<Climate>>& climates,
                  std::vector<std::unique_ptr<SpeciesSet>>& speciesSets);

private:
    void readTable(const QString& source);
    void checkKeys();
    void indexRows();
    void checkNumbers(int row) const;
    void createSpeciesSets();
    void prepareClimates();
    SpeciesSet* createSpeciesSet();
    Climate* createClimate();
    QStringList distinctValues(const QString& key) const;
    /// The place of the first row whose field of `key` holds `value`, for a message on what that value gives.
    QString firstPlaceOf(const QString& key, const QString& value) const;
    void reportFailure(const QString& message);

    std::optional<int> rowByGridId(const QPointF& point);
    int rowByUnitIndices(const QPointF& point);
    void applyRow(int row);
    void selectClimate(const QString& tableName);

    std::unique_ptr<CSVFile> m_table;
    std::unique_ptr<GisGrid> m_idGrid; ///< only in grid mode
    QStringList m_keys;
    /// What the fields of a column must hold: place columns whole numbers, those of a key what the key takes.
    enum class Wanted {
        Text,
        Number,
        YesNo,
    };
    std::vector<Wanted> m_wanted;   ///< for each column
    QHash<QString, int> m_rowIndex; ///< by "x_y", or by id in grid mode
    QString m_lastError;
    QString m_fileName; ///< for messages

    int m_currentId = 0;
    int m_pointsWithoutId = 0;
    Climate* m_currentClimate = nullptr;
    SpeciesSet* m_currentSpeciesSet = nullptr;

    std::vector<Climate*> m_climates;
    std::vector<SpeciesSet*> m_speciesSets;
    QHash<QString, Climate*> m_climatesByTable;
    QHash<QString, SpeciesSet*> m_speciesSetsByTable;
    std::vector<std::unique_ptr<Climate>> m_ownedClimates;
    std::vector<std::unique_ptr<SpeciesSet>> m_ownedSpeciesSets;
};
