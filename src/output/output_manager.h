#pragma once

#include "core/file_lock.h"

#include <QElapsedTimer>
#include <QStringList>

#include <memory>
#include <vector>

class Output;

/// Owns all outputs, sets them up from the project file, runs them by table name and keeps the one transaction on the
/// output database into which their rows go. It belongs to GlobalSettings and is used on the model's thread.
///
/// A reader of the database (sqlite3, a notebook) that is in the middle of a read when rows are to be committed is
/// waited for a short while. One that reads on keeps the rows pending: they are committed by a later save, and only
/// the end of a run waits for as long as the reader reads. Once the waits for readers add up to more than 10 s, the
/// console says so, and the end of the run says the whole time that they have held it up.
class OutputManager
{
public:
    /// What a save may do when a reader keeps the rows from being committed.
    enum class SaveMode {
        withinYear,     ///< let them wait for a later save
        yearEnd,        ///< let them wait: they end a whole year, which a later year that fails does not take back
        untilCommitted, ///< wait for the reader, however long it reads; said on the console
    };
    enum class SaveOutcome { committed, pending, failed };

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
    /// Keeps every other process from writing to the output database of that name, by whatever path it reaches the
    /// file, until the outputs are closed; a hold on that file already taken is kept. The file is made, empty, if it is
    /// not there: true if this hold has made it. Raises IException when another run writes to it.
    bool lockDatabase(const QString& databaseFile);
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
    /// Commits the pending rows and flushes the CSV files. A failure gives `failed`, with its reason in saveError() for
    /// the caller to say; a later call tries again. During a set-up the rows wait until it is kept.
    SaveOutcome save(SaveMode mode = SaveMode::withinYear);
    /// Rolls back the rows written since the last save, those of a year that has failed, from the tables and the CSV
    /// files alike; whole years that wait for a reader stay. If there were any, the outputs take no more rows: later
    /// years would hide the gap.
    void discardUnsaved();
    /// Whether whole years wait for a reader to be committed.
    bool holdsWaitingYears() const { return m_transactionOpen && m_wholeYearsMarked; }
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
    SaveOutcome endTransaction(SaveMode mode);
    /// Marks the rows pending as whole years.
    void markWholeYears();
    void reportSaveError(const QString& text);
    /// Says once that readers have held up the run for long, which a reader that reads again and again does a little
    /// at every commit.
    void warnOfLongReaderDelay();
    /// SQLite's question whether to try once more for a lock that a reader keeps.
    static int retryWhileRead(void* manager, int attempt);

    std::vector<std::unique_ptr<Output>> m_outputs;
    const QStringList m_standardTables;
    bool m_transactionOpen = false;
    bool m_transactionLost = false;
    bool m_yearDiscarded = false; ///< discardUnsaved() has rolled back rows
    bool m_settingUp = false;
    QString m_newDatabaseFile;        ///< while a set-up that created it runs
    bool m_wholeYearsMarked = false;  ///< the transaction holds whole years that wait for a reader
    bool m_readerReadsOn = false;     ///< a reader has kept a lock longer than it is waited for; no longer waited for
    bool m_waitForReaders = false;    ///< for as long as they read
    QElapsedTimer m_busySince;        ///< since the lock asked for was first refused
    qint64 m_readerDelay = 0;         ///< ms that readers have held up the statements since the set-up began
    qint64 m_delayBeforeThisWait = 0; ///< m_readerDelay as the wait under way began
    bool m_saidLongReaderDelay = false;
    FileLock m_databaseLock;
    QString m_saveError;
};
