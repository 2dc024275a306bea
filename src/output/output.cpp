#include "output/output.h"

#include "core/exception.h"
#include "core/global_settings.h"
#include "core/parallel_runner.h"
#include "core/sql.h"
#include "output/output_manager.h"

#include <QBuffer>
#include <QDebug>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>

namespace {

template <class Text>
QString joinColumns(const std::vector<OutputColumn>& columns, char separator, const Text& text)
{
    QStringList texts;
    for (const OutputColumn& column : columns)
        texts << text(column);
    return texts.join(separator);
}

QString quotedName(const OutputColumn& column)
{
    return quoteIdentifier(column.name);
}

QString createStatement(const QString& table, const std::vector<OutputColumn>& columns)
{
    const auto definition = [](const OutputColumn& column) { return quotedName(column) + ' ' + column.sqlType(); };
    return QString("create table %1(%2)").arg(table, joinColumns(columns, ',', definition));
}

QString insertStatement(const QString& table, const std::vector<OutputColumn>& columns)
{
    // Only a plain identifier can name a placeholder, and Qt cannot mix named and unnamed ones.
    const bool plain = std::all_of(columns.begin(), columns.end(),
                                   [](const OutputColumn& column) { return quotedName(column) == column.name; });
    const auto placeholder = [plain](const OutputColumn& column) { return plain ? ":" + column.name : QString("?"); };
    return QString("insert into %1 (%2) values (%3)")
        .arg(table, joinColumns(columns, ',', quotedName), joinColumns(columns, ',', placeholder));
}

IException creationError(const QSqlError& error, const QString& statement)
{
    return IException(QString("Error creating output: %1 \n Statement: %2").arg(error.text(), statement));
}

IException savingError(const QSqlError& error)
{
    const QSqlDatabase database = GlobalSettings::instance().outputDatabase();
    const QString reason = systemError(database);
    return IException(QString("Error during saving of output tables: '%1'' (native code: '%2', driver: '%3') in the "
                              "output database '%4'%5")
                          .arg(error.text(), error.nativeErrorCode(), error.driverText(), database.databaseName(),
                               reason.isEmpty() ? QString() : ": " + reason));
}

[[noreturn]] void failWriting(const QSqlError& error)
{
    GlobalSettings::instance().outputManager().checkForLostTransaction();
    throw savingError(error);
}

} // namespace

Output::Output() = default;

Output::~Output() = default;

void Output::exec()
{
    qDebug() << "Output::exec() called! (should be overrided!)";
}

void Output::setName(const QString& name, const QString& tableName)
{
    m_name = name;
    m_tableName = tableName;
}

void Output::appendColumn(const OutputColumn& column)
{
    m_columns.push_back(column);
    m_row.resize(m_columns.size());
}

bool Output::removeColumnsAfter(const QString& columnName)
{
    const auto last = std::find_if(m_columns.begin(), m_columns.end(),
                                   [&](const OutputColumn& column) { return column.name == columnName; });
    if (last == m_columns.end() || m_columns.back().name == columnName)
        return false;
    m_columns.erase(last + 1, m_columns.end());
    m_row.resize(m_columns.size());
    return true;
}

QString Output::wikiFormat() const
{
    const QString lines = joinColumns(m_columns, '\n', [](const OutputColumn& column) {
        return QString("%1|%2|%3").arg(column.name, column.datatypeString(), column.description);
    });
    return QString("!!%1\nTable Name: %2\n%3\n\n||__caption__|__datatype__|__description__\n%4 ||\n")
        .arg(m_name, m_tableName, m_description, lines);
}

void Output::open()
{
    if (m_open)
        return;
    m_open = true;
    startRow();
    if (m_mode == OutDatabase)
        openDatabase();
    else if (m_mode == OutFile)
        openFile();
    else
        throw IException("Invalid output mode");
}

void Output::openDatabase()
{
    const QSqlDatabase database = GlobalSettings::instance().outputDatabase();
    const QString table = quoteIdentifier(m_tableName);
    m_inserter.reset();
    sqliteConnection(database); // refuses another kind of database before anything is dropped

    QSqlQuery query(database);
    const QString drop = QString("drop table if exists %1").arg(table);
    if (!query.exec(drop))
        throw creationError(query.lastError(), drop);
    const QString create = createStatement(table, m_columns);
    if (!query.exec(create))
        throw creationError(query.lastError(), create);
    const QString insert = insertStatement(table, m_columns);
    auto inserter = std::make_unique<SqliteStatement>(database, insert);
    if (!inserter->isPrepared())
        throw creationError(inserter->error(), insert);
    m_inserter = std::move(inserter);
}

void Output::openFile()
{
    GlobalSettings& hub = GlobalSettings::instance();
    m_file.setFileName(hub.path(m_tableName + ".csv", "output"));
    // During a set-up that may still fail, the lines go to a new file beside the earlier one. A device or a pipe in
    // the file's place is written as it is.
    const QFileInfo target(m_file.fileName());
    QFileDevice* device = &m_file;
    if (hub.outputManager().isSettingUp() && (!target.exists() || target.isFile())) {
        m_newFile = std::make_unique<QSaveFile>(m_file.fileName());
        m_newFile->setDirectWriteFallback(true); // a folder that takes no new file, as before
        device = m_newFile.get();
    }
    if (!device->open(QIODevice::WriteOnly | QIODevice::Text)) {
        m_newFile.reset();
        throw IException(QString("The file '%1' for output '%2' cannot be opened!").arg(m_file.fileName(), m_name));
    }
    m_flushedSize = -1;
    writeTo(device);
    m_stream << joinColumns(m_columns, ';', [](const OutputColumn& column) { return column.name; }) << '\n';
}

void Output::keepFile()
{
    if (!m_newFile)
        return;
    m_stream.flush();
    const bool written = m_stream.status() == QTextStream::Ok && m_newFile->commit();
    m_stream.setDevice(nullptr);
    m_newFile.reset();
    if (!written || !m_file.open(QIODevice::Append | QIODevice::Text))
        throw IException(QString("The file '%1' for output '%2' cannot be written!").arg(m_file.fileName(), m_name));
    m_flushedSize = m_file.size();
    writeTo(&m_file);
}

void Output::writeTo(QIODevice* device)
{
    m_stream.setDevice(device); // which resets the encoding
    m_stream.resetStatus();
    m_stream.setCodec("UTF-8");
}

void Output::writeRow()
{
    open();
    if (m_mode == OutDatabase)
        saveDatabase();
    else if (m_mode == OutFile)
        saveFile();
    else
        throw IException("Invalid output mode");
    startRow();
}

void Output::writeRowLocked(Row row)
{
    ParallelRunner::defer([this, row = std::move(row)] {
        startRow();
        for (const OutputValue& value : row)
            *this << value;
        writeRow();
    });
}

void Output::saveDatabase()
{
    if (!m_inserter)
        throw savingError(QSqlError("The output was not opened as a table."));
    GlobalSettings::instance().outputManager().startTransaction();
    SqliteStatement& inserter = *m_inserter;
    for (std::size_t i = 0; i < m_row.size(); ++i) {
        const OutputValue& value = m_row[i];
        switch (value.type()) {
        case OutputValue::Integer:
            inserter.bindInteger(int(i), value.integer());
            break;
        case OutputValue::Real:
            inserter.bindReal(int(i), value.real());
            break;
        case OutputValue::Text:
            inserter.bindText(int(i), value.text());
            break;
        case OutputValue::Null:
            inserter.bindNull(int(i));
            break;
        }
    }
    if (!inserter.run())
        failWriting(inserter.error());
}

void Output::saveFile()
{
    checkFile();
    for (std::size_t i = 0; i < m_row.size(); ++i)
        m_stream << m_row[i].toString() << (i + 1 < m_row.size() ? ';' : '\n');
    checkFile();
}

void Output::checkFile()
{
    QIODevice* device = m_stream.device();
    if (!device)
        throw IException(QString("The file '%1' for output '%2' cannot be written!").arg(m_file.fileName(), m_name));
    if (m_stream.status() != QTextStream::Ok) {
        // A write that the system has cut short (a file that may grow no more, a full disk) leaves no reason behind.
        // One byte more gets it; it goes with the lines of the failed year.
        if (auto* file = qobject_cast<QFileDevice*>(device); file && file->error() == QFileDevice::NoError) {
            file->write("\n", 1);
            file->flush();
        }
        throw IException(QString("The file '%1' for output '%2' cannot be written: %3")
                             .arg(m_file.fileName(), m_name, device->errorString()));
    }
}

void Output::flush()
{
    if (!m_stream.device())
        return;
    m_stream.flush();
    checkFile();
    if (m_stream.device() == &m_file)
        m_flushedSize = m_file.size();
}

void Output::discardUnsaved()
{
    if (m_stream.device() != &m_file || m_flushedSize < 0)
        return;
    if (!QFileInfo(m_file.fileName()).isFile()) { // a device or a pipe takes back nothing
        m_stream.flush();
        m_stream.resetStatus();
        return;
    }
    // After a failed write the text stream keeps what it could not write, and would hand it to the next device: it
    // goes to a sink. What the file's own buffer holds goes with its handle, and the file is cut back by its name, so
    // that no byte of the failed year reaches it later.
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    m_stream.setDevice(&sink);
    m_stream.resetStatus();
    m_stream.flush();
    m_stream.setDevice(nullptr);
    m_file.close();
    if (!QFile::resize(m_file.fileName(), m_flushedSize))
        qWarning().noquote()
            << QString("The lines of the failed year could not be removed from '%1'.").arg(m_file.fileName());
    if (m_file.open(QIODevice::Append | QIODevice::Text))
        writeTo(&m_file);
}

void Output::close()
{
    if (!m_open)
        return;
    m_open = false;
    if (m_mode != OutDatabase && m_mode != OutFile)
        qWarning() << "Output::close with invalid mode";
    try {
        flush();
    } catch (const IException& error) {
        qWarning().noquote() << error.message();
    }
    m_stream.setDevice(nullptr);
    m_newFile.reset(); // uncommitted, it removes what it has written
    m_file.close();
    m_inserter.reset();
}

void Output::truncateTable()
{
    if (m_mode == OutFile) {
        close();
        open();
        return;
    }
    GlobalSettings& global = GlobalSettings::instance();
    global.outputManager().startTransaction();
    QSqlQuery query(global.outputDatabase());
    if (!query.exec(QString("delete from %1").arg(quoteIdentifier(m_tableName))))
        failWriting(query.lastError());
    qDebug() << "truncated table" << m_tableName << "(=delete all records from output database)";
}
