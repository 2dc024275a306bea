#pragma once

#include "output/snapshot/stand_records.h"

#include <QSqlDatabase>
#include <QString>

#include <optional>
#include <vector>

/// The database of the stand snapshots. Its connection stays open between calls, because the operations on stand carbon
/// name no file.
class StandDatabase
{
public:
    // A file name is relative to the home directory; an empty one keeps the database that is open.
    static StandDatabase forLoading(const QString& fileName);
    /// Creates the tables if they are missing. Raises IException where the file is larger already than the process
    /// may write a file, as a failed save could not be undone there.
    static StandDatabase forSaving(const QString& fileName);
    static bool isOpen();
    /// The connection as it is now, open or not.
    static QSqlDatabase current();

    const QSqlDatabase& connection() const { return m_connection; }

    // Each replaces what the stand had.
    void saveTrees(int standId, const std::vector<TreeRecord>& trees) const;
    void saveSaplings(int standId, const std::vector<SaplingRecord>& saplings) const;

    // They raise IException when the data are damaged.
    /// Nothing for a stand that was never saved.
    std::optional<std::vector<TreeRecord>> trees(int standId) const;
    /// Empty for a stand that was never saved.
    std::vector<SaplingRecord> saplings(int standId) const;

private:
    StandDatabase(const QString& fileName, bool readOnly);

    void createMissingTables() const;

    QSqlDatabase m_connection;
};
