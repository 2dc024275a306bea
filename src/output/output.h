#pragma once

#include "output/output_column.h"
#include "output/output_value.h"

#include <QString>

#include <cstddef>
#include <memory>
#include <vector>

class FileWriter;
class SqliteStatement;

enum OutputMode { OutDatabase = 0, OutFile = 1 };

/// One table of results, written to the output database or to a CSV file, and owned by the OutputManager. Most outputs
/// derive from TableOutput, which ties each column to its value.
///
/// The standard outputs are constructed while GlobalSettings is, so a constructor only declares texts and columns. They
/// serve one model after the other: setup() must forget what an earlier one left behind.
class Output
{
public:
    using Row = std::vector<OutputValue>;

    Output();
    virtual ~Output();

    /// Reads the settings, for every model and whether enabled or not. Keys that begin with "." lie below the element
    /// "output.<table name>". This is the last chance to add columns.
    virtual void setup() {}
    /// Writes the rows of the current year.
    virtual void exec();
    /// Whether the project file says if the output is on. An output that its owner writes in any case needs no
    /// "enabled" element.
    virtual bool needsEnabledElement() const { return true; }

    const QString& name() const { return m_name; }
    /// Also the name of the CSV file, and the key in the project file and in the manager.
    const QString& tableName() const { return m_tableName; }
    const QString& description() const { return m_description; }
    const std::vector<OutputColumn>& columns() const { return m_columns; }
    /// The documentation of the table and its columns.
    QString wikiFormat() const;

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool on) { m_enabled = on; }
    bool isOpen() const { return m_open; }
    bool isRowEmpty() const { return m_columnIndex == 0; }
    void setMode(OutputMode mode) { m_mode = mode; }

    /// Starts an empty table or file in place of an existing one. Does nothing while the output is open.
    void open();
    /// Hands the buffered lines to the CSV file; throws if any could not be written.
    void flush();
    /// Drops the lines of the CSV file written since the last flush().
    void discardUnsaved();
    /// Whether the CSV file is written during a set-up, to replace an earlier one once that is kept.
    bool replacesFile() const { return m_replacing; }
    /// Lets such a file replace the earlier one, and goes on writing to it. Throws if that fails.
    void keepFile();
    /// Closes the table or file. A CSV file that was to replace an earlier one is removed, leaving that one.
    void close();
    /// Drops all rows written so far.
    void truncateTable();

    /// Puts the value of the next column.
    template <class Value>
    Output& operator<<(const Value& value)
    {
        return *this << outputValue(value);
    }
    Output& operator<<(OutputValue value)
    {
        m_row.at(m_columnIndex++) = std::move(value);
        return *this;
    }
    /// Writes the values put, inside the manager's transaction, opening the output if need be. Model's thread only.
    void writeRow();

protected:
    void setName(const QString& name, const QString& tableName);
    void setDescription(const QString& description) { m_description = description; }
    void appendColumn(const OutputColumn& column);
    /// Lets a setup() that adds columns start afresh. False if there was nothing to remove.
    bool removeColumnsAfter(const QString& columnName);

    /// Drops the values of an unfinished row.
    void startRow() { m_columnIndex = 0; }
    /// Writes a whole row from any thread. A parallel task is locked out of the database and the files, so its rows
    /// wait until the model's thread writes them, in the order of the tasks.
    void writeRowLocked(Row row);

private:
    void openDatabase();
    void openFile();
    void saveDatabase();
    void saveFile();
    /// Throws if the CSV file could not be written.
    void checkFile() const;

    OutputMode m_mode = OutDatabase;
    bool m_open = false;
    bool m_enabled = false;
    QString m_name;
    QString m_tableName;
    QString m_description;
    std::vector<OutputColumn> m_columns;

    Row m_row; ///< always one slot per column
    std::size_t m_columnIndex = 0;

    std::unique_ptr<SqliteStatement> m_inserter;
    QString m_fileName; ///< of the CSV file
    QString m_line;     ///< of the CSV file, being put together
    std::unique_ptr<FileWriter> m_writer;
    bool m_replacing = false; ///< whether the CSV file is written beside an earlier one, while a set-up may still fail
};
