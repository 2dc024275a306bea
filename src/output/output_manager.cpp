#include "output/output_manager.h"

#include "core/debug_timer.h"
#include "core/exception.h"
#include "core/global_settings.h"
#include "core/project_keys.h"
#include "core/sql.h"
#include "output/output.h"
#include "output/standard_outputs.h"

#include <QDebug>
#include <QFile>
#include <QScopedValueRollback>
#include <QSqlError>

#include <sqlite3.h>

#include <algorithm>
#include <utility>

namespace {

constexpr char lostRowsMessage[] = "The output database has lost rows to a failed write. Is the disk full?";
/// The savepoint after the rows of the whole years that wait for a reader.
constexpr char wholeYears[] = "whole_years";

/// Whether the last statement on the connection was refused a lock that another connection holds.
bool isBusy(const QSqlDatabase& database)
{
    return database.isValid() && database.isOpen() &&
           (sqlite3_errcode(sqliteConnection(database)) & 0xff) == SQLITE_BUSY;
}

/// A time that readers have held up the run, as the console says it: tenths of seconds below 10 s, whole seconds above,
/// both rounded up, so that a wait never reads as none, nor one of more than 10 s as 10 s.
QString readerDelayText(qint64 ms)
{
    constexpr qint64 tenth = 100; // ms
    constexpr qint64 second = 1000;
    if (ms < 10 * second)
        return QString("%1 s").arg(double((ms + tenth - 1) / tenth) / 10.0, 0, 'f', 1);
    return QString("%1 s").arg((ms + second - 1) / second);
}

auto hasTableName(const QString& tableName)
{
    return [&tableName](const std::unique_ptr<Output>& output) { return output->tableName() == tableName; };
}

} // namespace

OutputManager::OutputManager() : m_outputs(createStandardOutputs()), m_standardTables(tableNames()) {}

OutputManager::~OutputManager() = default;

void OutputManager::addOutput(std::unique_ptr<Output> output)
{
    m_outputs.push_back(std::move(output));
}

void OutputManager::removeOutput(const QString& tableName)
{
    const auto found = std::find_if(m_outputs.begin(), m_outputs.end(), hasTableName(tableName));
    if (found == m_outputs.end())
        return;
    (*found)->close();
    m_outputs.erase(found);
}

Output* OutputManager::find(const QString& tableName) const
{
    const auto found = std::find_if(m_outputs.begin(), m_outputs.end(), hasTableName(tableName));
    return found == m_outputs.end() ? nullptr : found->get();
}

QStringList OutputManager::tableNames() const
{
    QStringList names;
    for (const auto& output : m_outputs)
        names << output->tableName();
    return names;
}

void OutputManager::checkEnabledOutputs() const
{
    // The outputs of modules and engines that are off are not there, but are known; so is that of the controller.
    for (const QString& name : GlobalSettings::instance().settings().enabledChildren("output"))
        if (!find(name) && !isKnownKey("output." + name))
            throw IException(
                QString("The project file switches on the output '%1' (output.%1.enabled), which does not exist.")
                    .arg(name));
}

void OutputManager::setup()
{
    ProjectXml& settings = GlobalSettings::instance().settings();
    for (const auto& output : m_outputs) {
        settings.setCurrentNode(QString("output.%1").arg(output->tableName()));
        qDebug() << "setup of output" << output->name() << "(" << output->tableName() << ")";

        // The mode comes first, because an output may open itself in its set-up.
        if (!output->isOpen())
            output->setMode(settings.hasNode(".mode") && settings.value(".mode") == "file" ? OutFile : OutDatabase);
        output->setup();
        const bool saysEnabled = output->needsEnabledElement() || settings.hasNode(".enabled");
        output->setEnabled(saysEnabled && settings.valueBool(".enabled", false));
        if (output->isEnabled())
            output->open();
    }
}

bool OutputManager::lockDatabase(const QString& databaseFile)
{
    // A hold of its own rather than SQLite's locks: those are let go at every commit, and a second run could slip in
    // between two years of the first. Readers are not kept out; they see the years committed.
    if (!m_databaseLock.holds(databaseFile) && !m_databaseLock.tryLock(databaseFile))
        throw IException(QString("Another run writes to the output database '%1'. Wait until it has ended, or give "
                                 "this run another file (system.database.out).")
                             .arg(databaseFile));
    return m_databaseLock.hasCreatedFile();
}

void OutputManager::beginSetup(const QString& newDatabaseFile)
{
    // Nothing is pending on a connection just opened.
    m_transactionOpen = m_transactionLost = m_yearDiscarded = m_wholeYearsMarked = m_readerReadsOn = false;
    m_readerDelay = 0;
    m_saidLongReaderDelay = false;
    m_settingUp = true;
    m_newDatabaseFile = newDatabaseFile;
    sqlite3_busy_handler(sqliteConnection(GlobalSettings::instance().outputDatabase()), retryWhileRead, this);
    startTransaction();
    if (!m_transactionOpen)
        throw IException(QString("Cannot begin a transaction on the output database: %1")
                             .arg(GlobalSettings::instance().outputDatabase().lastError().text()));
}

void OutputManager::keepSetup()
{
    if (!m_settingUp)
        return;
    // What cannot be written fails the set-up before any table or file replaces its predecessor.
    for (const auto& output : m_outputs)
        if (output->replacesFile())
            output->flush();
    m_saveError.clear();
    if (m_transactionLost)
        reportSaveError(lostRowsMessage);
    endTransaction(SaveMode::untilCommitted);
    if (!m_saveError.isEmpty())
        throw IException(m_saveError); // still setting up, so that the files are discarded
    m_settingUp = false;
    m_newDatabaseFile.clear();
    for (const auto& output : m_outputs)
        output->keepFile();
}

void OutputManager::discardSetup()
{
    if (!m_settingUp) {
        m_databaseLock.release(); // the set-up may have failed before it began on the database
        return;
    }
    m_settingUp = false;
    checkForLostTransaction(); // SQLite rolls back by itself after some failures
    QSqlDatabase database = GlobalSettings::instance().outputDatabase();
    if (m_transactionOpen && !database.rollback())
        qWarning().noquote() << "The set-up's tables could not be rolled back:" << database.lastError().text();
    m_transactionOpen = m_transactionLost = false;
    for (const auto& output : m_outputs)
        output->close();
    if (!m_newDatabaseFile.isEmpty()) {
        database.close();
        if (!removeDatabaseFile(m_newDatabaseFile))
            qWarning().noquote() << "The output database of the failed set-up could not be removed:"
                                 << m_newDatabaseFile;
        m_newDatabaseFile.clear();
    }
    m_databaseLock.release();
}

bool OutputManager::execute(const QString& tableName)
{
    const DebugTimer timer("OutputManager::execute()", /*silent=*/true);
    Output* output = find(tableName);
    if (!output) {
        qDebug() << "output" << tableName << "not found!";
        return false;
    }
    if (!output->isEnabled() || !output->isOpen())
        return false;
    if (!output->isRowEmpty()) {
        qWarning() << "Output" << output->name() << "invalid (not at new row)!!!";
        return false;
    }
    startTransaction();
    output->exec();
    return true;
}

OutputManager::SaveOutcome OutputManager::save(SaveMode mode)
{
    m_saveError.clear();
    if (m_transactionLost)
        reportSaveError(lostRowsMessage);
    // The rows of a set-up wait until it is kept.
    const SaveOutcome outcome = m_settingUp ? SaveOutcome::committed : endTransaction(mode);
    // A save that waits for readers as long as they read ends a run, which says the whole time instead.
    if (mode != SaveMode::untilCommitted)
        warnOfLongReaderDelay();
    for (const auto& output : m_outputs) {
        try {
            output->flush();
        } catch (const IException& error) {
            reportSaveError(error.message());
        }
    }
    return m_saveError.isEmpty() ? outcome : SaveOutcome::failed;
}

void OutputManager::discardUnsaved()
{
    QSqlDatabase database = GlobalSettings::instance().outputDatabase();
    const bool hadRows = m_transactionOpen || m_transactionLost;
    // Whole years that wait for a reader stay pending, to be committed at the end of the run.
    const bool keptWholeYears = m_transactionOpen && m_wholeYearsMarked && database.isValid() &&
                                runSqlStatement(QString("rollback to %1").arg(wholeYears), database);
    if (!keptWholeYears) {
        // After some failures SQLite has rolled back already, and the rollback fails without harm.
        if (m_transactionOpen && database.isValid())
            database.rollback();
        m_transactionOpen = m_wholeYearsMarked = false;
    }
    m_yearDiscarded = m_yearDiscarded || hadRows;
    m_transactionLost = false;
    for (const auto& output : m_outputs)
        output->discardUnsaved();
}

void OutputManager::close()
{
    if (m_settingUp)
        discardSetup();
    // A commit that failed before has had its reason said; a failure of this one is said here.
    const QString saidBefore = std::exchange(m_saveError, QString());
    if (endTransaction(SaveMode::untilCommitted) == SaveOutcome::failed && m_saveError != saidBefore)
        qWarning().noquote() << m_saveError;
    if (m_transactionOpen)
        GlobalSettings::instance().outputDatabase().rollback();
    m_transactionOpen = m_transactionLost = m_wholeYearsMarked = false;
    if (m_readerDelay > 0)
        qWarning().noquote() << QString("Readers of the output database held up this run for %1 in all.")
                                    .arg(readerDelayText(std::exchange(m_readerDelay, 0)));
    qDebug() << "outputs closed";
    for (const auto& output : m_outputs) {
        output->close();
        output->setEnabled(false);
    }
    for (const QString& table : tableNames()) {
        if (!m_standardTables.contains(table))
            removeOutput(table);
    }
    // Only now that no transaction holds SQLite's locks: letting go of the hold closes a descriptor of the file, which
    // drops every lock that the process has taken on it.
    m_databaseLock.release();
}

void OutputManager::startTransaction()
{
    // A transaction that holds whole years for a reader may still be open after a year that failed.
    if (m_yearDiscarded)
        throw IException("The rows of a year that failed have been rolled back, so the tables can take no later year. "
                         "Create the model anew.");
    if (m_transactionOpen)
        return;
    if (m_transactionLost)
        throw IException(lostRowsMessage);
    QSqlDatabase database = GlobalSettings::instance().outputDatabase();
    if (database.isValid() && database.transaction()) {
        qDebug() << "opening transaction";
        m_transactionOpen = true;
    }
}

void OutputManager::checkForLostTransaction()
{
    QSqlDatabase database = GlobalSettings::instance().outputDatabase();
    if (!m_transactionOpen || !database.transaction()) // only where none is pending can another begin
        return;
    database.rollback();
    m_transactionOpen = m_wholeYearsMarked = false;
    m_transactionLost = true;
}

OutputManager::SaveOutcome OutputManager::endTransaction(SaveMode mode)
{
    if (!m_transactionOpen)
        return SaveOutcome::committed;
    QSqlDatabase database = GlobalSettings::instance().outputDatabase();
    bool committed = database.isValid() && database.commit();
    if (!committed && isBusy(database) && mode == SaveMode::untilCommitted) {
        qWarning().noquote() << QString("The run waits for a reader of the output database '%1' to end its read: the "
                                        "rows not yet committed are written once it has.")
                                    .arg(database.databaseName());
        const QScopedValueRollback waiting(m_waitForReaders, true);
        do
            committed = database.commit();
        while (!committed && isBusy(database));
    }
    if (committed) {
        m_transactionOpen = m_wholeYearsMarked = m_readerReadsOn = false;
        qDebug() << "database transaction commited";
        return SaveOutcome::committed;
    }
    if (isBusy(database)) {
        // The transaction is still open, with every row; SQLite keeps new readers out until it is committed.
        if (mode == SaveMode::yearEnd)
            markWholeYears();
        return SaveOutcome::pending;
    }
    reportSaveError(withSystemError(QString("The outputs could not be committed to the database '%1': %2")
                                        .arg(database.databaseName(), database.lastError().text()),
                                    database));
    checkForLostTransaction();
    return SaveOutcome::failed;
}

void OutputManager::markWholeYears()
{
    const QSqlDatabase database = GlobalSettings::instance().outputDatabase();
    if (m_wholeYearsMarked)
        runSqlStatement(QString("release %1").arg(wholeYears), database);
    m_wholeYearsMarked = runSqlStatement(QString("savepoint %1").arg(wholeYears), database);
}

int OutputManager::retryWhileRead(void* manager, int attempt)
{
    // Long enough for a query; a reader that keeps its read open longer is not waited for again until a commit has
    // succeeded. Meanwhile SQLite keeps in memory what it would otherwise write to the file before the commit.
    constexpr qint64 readerWait = 2000; // ms
    constexpr int pause = 10;           // ms
    OutputManager& self = *static_cast<OutputManager*>(manager);
    if (attempt == 0) {
        self.m_busySince.start();
        self.m_delayBeforeThisWait = self.m_readerDelay;
    }
    if (!self.m_waitForReaders) {
        if (self.m_readerReadsOn)
            return 0;
        if (attempt > 0 && self.m_busySince.elapsed() >= readerWait) {
            self.m_readerReadsOn = true;
            return 0;
        }
    }
    sqlite3_sleep(pause);
    self.m_readerDelay = self.m_delayBeforeThisWait + self.m_busySince.elapsed();
    return 1;
}

void OutputManager::warnOfLongReaderDelay()
{
    constexpr qint64 longDelay = 10000; // ms
    if (m_readerDelay <= longDelay || std::exchange(m_saidLongReaderDelay, true))
        return;
    qWarning().noquote() << QString("Readers of the output database have held up this run for %1 so far; each year "
                                    "waits for the read under way to end, so read less often, or after the run.")
                                .arg(readerDelayText(m_readerDelay));
}

void OutputManager::reportSaveError(const QString& text)
{
    m_saveError += m_saveError.isEmpty() ? text : '\n' + text;
}

QString OutputManager::wikiFormat() const
{
    QString text;
    for (const auto& output : m_outputs)
        text += output->wikiFormat() + "\n\n";
    return text;
}
