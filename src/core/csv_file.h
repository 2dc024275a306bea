#pragma once

#include <QByteArray>
#include <QJSValue>
#include <QObject>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

/// A table of delimited text, also for scripts. The separator (tab, ";", "," or blank) is taken from the first line;
/// lines above it that begin with "#" or "<" are skipped. Quotes around a field are removed but protect no separator.
///
/// Nothing raises: a failure is logged and gives a neutral result. Even reading is for one thread at a time. Large
/// tables are best read row by row, with number() and column indices that were looked up once.
class CSVFile : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool captions READ captions WRITE setCaptions)
    Q_PROPERTY(bool flat READ flat WRITE setFlat)
    Q_PROPERTY(int rowCount READ rowCount)
    Q_PROPERTY(int colCount READ colCount)

public:
    CSVFile() = default;

    /// Whether the first line names the columns; otherwise they are called c0, c1, ...
    bool captions() const { return m_captions; }
    void setCaptions(bool captions) { m_captions = captions; }
    /// Whether ";" is taken as the separator without looking, which a table of one column needs.
    bool flat() const { return m_flat; }
    void setFlat(bool flat) { m_flat = flat; }

    // -1 until a load succeeded.
    int rowCount() const { return m_rowCount; }
    int colCount() const { return m_colCount; }
    bool isEmpty() const { return m_rowCount <= 0; }
    const QStringList& columnNames() const { return m_columnNames; }

    // What value() converts to, without the detour: empty or 0 for a missing field, 0 for one that is no such number.
    QString text(int row, int column) const;
    double number(int row, int column) const;
    int integer(int row, int column) const;

    // The same for the model's own tables, in which a field that is not empty must be a finite number: text, NaN and
    // infinity raise an IException that names the file, the line as an editor counts it, the column and the text.
    // An empty or missing field gives 0.
    double checkedNumber(int row, int column) const;
    int checkedInteger(int row, int column) const;
    /// The file, the row's line in it and the column, for a message: "'trees.csv', line 3, column 'dbh'". Without a
    /// column: "'trees.csv', line 3".
    QString place(int row, int column = -1) const;
    /// place() of a field, worded only when it is called, and valid also after the table is gone.
    std::function<QString()> placeLater(int row, int column) const;

    /// loadFromString() for the text of a file that was read elsewhere: the file's name is for the messages.
    bool loadFromString(const QString& content, const QString& fileName);
    /// The line of the file, counted from 1, that holds the row.
    int editorLine(int row) const;

    /// Warns on the console, once for the table, of the lines read so far that have more fields than the table has
    /// captions: their fields beyond the captions, and their last column, are not read. Readers of the model's own
    /// tables call it when they are done.
    void warnOfLongLines() const;

    /// Whether the column is the last one and has no caption, as a separator at the end of the line of captions gives
    /// it. The model's tables read no such column, and a key given by a table's captions is never empty.
    bool isTrailingColumn(int column) const
    {
        return m_captions && column == m_colCount - 1 && m_columnNames.value(column).isEmpty();
    }

    /// All fields of a row as they stand, quotes included.
    QVariantList values(int row) const;
    QStringList column(int column) const;

public slots:
    bool loadFile(const QString& fileName);
    bool loadFromString(const QString& content);
    QString columnName(int column) const { return m_columnNames.value(column); }
    /// -1 when no column has exactly that name.
    int columnIndex(const QString& name) const { return m_columnNames.indexOf(name); }
    /// The field as text; invalid when it is missing.
    QVariant value(int row, const QString& columnName) const { return value(row, columnIndex(columnName)); }
    QVariant value(int row, int column) const;
    /// The whole line.
    QVariant row(int row) const;
    /// The field as a number if it is one, else as text.
    QJSValue jsValue(int row, int column) const;
    QJSValue jsValue(int row, const QString& columnName) const { return jsValue(row, columnIndex(columnName)); }
    void setValue(int row, int column, const QVariant& value);
    void saveFile(const QString& fileName) const;

private:
    using Fields = std::vector<std::string_view>;

    bool load(QByteArray content);
    void readColumnNames();
    bool hasRow(int row) const { return row >= 0 && row < m_rowCount; }
    static QString placeText(const QString& fileName, int line, const std::optional<QString>& column);
    template <class Read>
    auto checked(int row, int column, const Read& read, QString (*message)(const QString&, QStringView)) const;
    bool checkIndex(const char* complaint, int row, int column) const;
    const Fields& fields(int row) const;
    std::optional<std::string_view> field(int row, int column) const;

    QString m_fileName; ///< empty for a table that came from a string
    bool m_captions = true;
    bool m_flat = false;
    char m_separator = ';';
    int m_rowCount = -1;
    int m_colCount = -1;
    QStringList m_columnNames;

    QByteArray m_content;                   ///< UTF-8
    std::map<int, QByteArray> m_editedRows; ///< by row
    std::vector<std::string_view> m_lines;  ///< point into the two above

    mutable std::vector<int> m_editorLines; ///< by row, once a place was asked for; 0 for an edited row
    mutable int m_splitRow = -1;            ///< the row whose fields are at hand
    mutable Fields m_fields;
    mutable std::set<int> m_longRows; ///< rows split so far with more fields than captions
};
