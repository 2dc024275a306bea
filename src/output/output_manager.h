#pragma once

#include "core/file_lock.h"

#include <QStringList>

#include <memory>
#include <vector>

class Output;

/// Owns all outputs, sets them up from the project file, runs them by table name and keeps the one transaction on the
/// output database into which their rows go. It belongs to GlobalSettings and is used on the model's thread.
class OutputManager
{
public:
    /// Creates the standard outputs.
    OutputManager();
    ~OutputManager();

    /// Adds the output of a module or an engine, which stays until its model ends.
    void addOutput(std::unique_ptr<Output> output);
    /// Deletes the output with that table name, if there is one.
    void removeOutput(const QString& tableName);
    /// The first output with that table name, or null.
    Output* find(const QString& tableName) const;
    QStringList tableNames() const;

    /// Raises IException when the project file switches on an output that does not exist, not even as that of a module
    /// or engine that is off.
    void checkEnabledOutputs() const;
    /// Sets every output up from its element "output.<table name>" and opens the enabled ones.
    void setup();
    /// Keeps every other process from writing to the output database of that name until the outputs are closed, and
    /// does so before the file is touched; a hold on that file already taken is kept. Raises IException when another
    /// run writes to it.
    void lockDatabase(const QString& databaseFile);
    /// Begins the transaction in which a model's set-up replaces the tables of the run before, on the output database
    /// just opened. Until the set-up is kept, nothing is committed and the CSV files are written under other names, so
    /// that a set-up that fails leaves the tables, the files and the run's notes as they were. `newDatabaseFile` is the
    /// output database if opening it has created it: a failed set-up removes it again.
    void beginSetup(const QString& newDatabaseFile = {});
    /// Whether a set-up has begun and is neither kept nor discarded.
    bool isSettingUp() const { return m_settingUp; }
    /// Commits what the set-up has written and lets the CSV files replace the earlier ones. Raises IException when that
    /// fails.
    void keepSetup();
    /// Rolls back what a failed set-up has written and closes the outputs, leaving the earlier files in place.
    void discardSetup();
    /// Lets an enabled, open output write the rows of the current year. False if it did not run.
    bool execute(const QString& tableName);
    /// Commits the pending rows and flushes the CSV files. A failure is logged as a warning and gives false; a later
    /// call tries again. During a set-up the rows wait until it is kept.
    bool save();
    /// Rolls back the rows written since the last save, those of a year that has failed, from the tables and the CSV
    /// files alike. If there were any, the outputs take no more rows: later years would hide the gap.
    void discardUnsaved();
    /// Why the latest save() failed.
    const QString& saveError() const { return m_saveError; }
    /// Ends a model: saves what is pending, closes and disables the standard outputs and deletes all others.
    void close();

    /// Begins the transaction unless it is pending already. Throws if an earlier one was lost.
    void startTransaction();
    /// To be called after a failed write, since SQLite answers a full disk by rolling the whole transaction back. If it
    /// has, the model can write and save nothing more: later rows would hide the gap in the tables.
    void checkForLostTransaction();

    /// The documentation of all outputs.
    QString wikiFormat() const;

private:
    void endTransaction();
    void reportSaveError(const QString& text);

    std::vector<std::unique_ptr<Output>> m_outputs;
    const QStringList m_standardTables;
    bool m_transactionOpen = false;
    bool m_transactionLost = false;
    bool m_yearDiscarded = false; ///< discardUnsaved() has rolled back rows
    bool m_settingUp = false;
    QString m_newDatabaseFile; ///< while a set-up that created it runs
    FileLock m_databaseLock;
    QString m_saveError;
};
