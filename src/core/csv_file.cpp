/*
 * Loads a table of separated text and gives out its fields as text, numbers or script values. The
 * text stays in one UTF-8 buffer, m_content, and m_lines holds views into it, so the buffer must
 * not change while they are in use. A row is split only when it is asked for, and the last one
 * split is kept. Edited rows own their bytes in m_editedRows, and their views point there instead.
 * The plain getters turn unreadable numbers into 0, while the checked ones raise an error that
 * names the place.
 */
#include "core/csv_file.h"

#include "core/exception.h"
#include "core/file_writer.h"
#include "core/helper.h"
#include "core/input_number.h"
#include "core/script/script_guard.h"

#include <QDebug>
#include <QTextCodec>

#include <algorithm>
#include <charconv>

namespace {

QString toText(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

// Makes a copy, which setValue() needs: its parts must outlive the bytes of the row that it
// replaces.
QByteArray toBytes(std::string_view text)
{
    return {text.data(), static_cast<int>(text.size())};
}

std::string_view viewOf(const QByteArray& bytes)
{
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

/// A file's bytes as UTF-8. Only a byte order mark tells of another encoding.
QByteArray asUtf8(const QByteArray& bytes)
{
    // Without a mark the codec is null and the bytes are kept as they are. A UTF-8 file with a
    // mark is converted too, which drops the mark, so that it does not become part of the first
    // caption.
    const QTextCodec* codec = QTextCodec::codecForUtfText(bytes, nullptr);
    return codec ? codec->toUnicode(bytes).toUtf8() : bytes;
}

/// Calls `visit` for each part of `text`, empty ones included.
template <class Visitor>
void forEachPart(std::string_view text, char separator, const Visitor& visit)
{
    // The number of parts is that of the separators plus one: "a,,b" gives "a", "" and "b", and an
    // empty text gives one empty part. Quotes have no meaning here.
    for (std::size_t end = text.find(separator); end != text.npos; end = text.find(separator)) {
        visit(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    visit(text);
}

/// The lines of the table, without empty ones and without the comments above the first.
std::vector<std::string_view> tableLines(std::string_view content)
{
    std::vector<std::string_view> lines;
    forEachPart(content, '\n', [&](std::string_view line) {
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Once a line has been kept, a later one that starts with '#' or '<' is data. Dropped
        // lines make row numbers differ from line numbers, which editorLine() makes up for.
        if (line.empty() || (lines.empty() && (line.front() == '#' || line.front() == '<')))
            return;
        lines.push_back(line);
    });
    return lines;
}

/// The most frequent of tab, semicolon and comma; a blank when none of them leads.
std::optional<char> detectSeparator(std::string_view line)
{
    const auto count = [&](char character) { return std::count(line.begin(), line.end(), character); };
    const auto tabs = count('\t');
    const auto semicolons = count(';');
    const auto commas = count(',');
    // A line with none of the four characters gives no separator, and load() then refuses the
    // table unless it is flat.
    if (tabs + semicolons + commas + count(' ') == 0)
        return std::nullopt;
    if (tabs > std::max(semicolons, commas))
        return '\t';
    if (semicolons > std::max(tabs, commas))
        return ';';
    // A tie falls to the blank as well: "a;b,c" has one semicolon and one comma, so neither leads.
    return commas > std::max(tabs, semicolons) ? ',' : ' ';
}

std::string_view withoutQuotes(std::string_view field)
{
    if (field.empty() || field.front() != '"' || field.back() != '"')
        return field;
    // A lone quote is both the first and the last character; it gives an empty field, as size() -
    // 2 would wrap around.
    return field.size() == 1 ? std::string_view() : field.substr(1, field.size() - 2);
}

/// The fast way for a field that holds a number and nothing else, not even a blank or a plus sign.
template <class Number>
bool readBareNumber(std::string_view field, Number& number)
{
    const char* end = field.data() + field.size();
    const auto result = std::from_chars(field.data(), end, number);
    // The number must reach the end of the field. For an int, "12.5" stops at the point and is
    // refused, and the caller falls back on Qt's conversion.
    return result.ec == std::errc() && result.ptr == end;
}

} // namespace

bool CSVFile::loadFile(const QString& fileName)
{
    return guarded([&] {
        QByteArray content = asUtf8(Helper::loadFile(fileName));
        m_fileName = fileName;
        if (content.isEmpty()) {
            qDebug() << "CSVFile::loadFile" << fileName << "does not exist or is empty.";
            return false;
        }
        return load(std::move(content));
    });
}

bool CSVFile::loadFromString(const QString& content)
{
    // Without a file name, messages call the source "table".
    return loadFromString(content, {});
}

bool CSVFile::loadFromString(const QString& content, const QString& fileName)
{
    return guarded([&] {
        m_fileName = fileName;
        return load(content.toUtf8());
    });
}

bool CSVFile::load(QByteArray content)
{
    // With a column count of -1, checkIndex() refuses every index, so a failed load leaves no
    // field to read. The split row of -1 makes the first access split its line.
    m_rowCount = m_colCount = m_splitRow = -1;
    m_columnNames.clear();
    m_editedRows.clear();
    m_editorLines.clear();
    m_longRows.clear();
    m_content = std::move(content);
    // The views are taken only after the move, from the buffer that the object keeps.
    m_lines = tableLines(viewOf(m_content));
    if (m_lines.empty())
        return false;

    const std::optional<char> separator = m_flat ? ';' : detectSeparator(m_lines.front());
    if (!separator) {
        qDebug() << "CSVFile::loadFile: cannot recognize separator. first line:" << toText(m_lines.front());
        return false;
    }
    m_separator = *separator;
    // Has to come before the rows are counted, since it takes the caption line out of m_lines.
    readColumnNames();
    m_colCount = m_columnNames.size();
    m_rowCount = static_cast<int>(m_lines.size());
    return true;
}

void CSVFile::readColumnNames()
{
    forEachPart(m_lines.front(), m_separator, [&](std::string_view caption) {
        // Without captions the columns are named c0, c1 and so on, and the first line stays as row
        // 0.
        m_columnNames << (m_captions ? toText(caption).remove('"') : QString("c%1").arg(m_columnNames.size()));
    });
    if (m_captions)
        m_lines.erase(m_lines.begin());
}

QVariant CSVFile::value(int row, int column) const
{
    // A missing field gives an invalid QVariant, an empty one an empty string; text() returns an
    // empty string for both.
    const auto content = field(row, column);
    return content ? toText(*content) : QVariant();
}

QString CSVFile::text(int row, int column) const
{
    return toText(field(row, column).value_or(""));
}

double CSVFile::number(int row, int column) const
{
    const std::string_view content = field(row, column).value_or("");
    double result = 0.0;
    // Qt's conversion takes what the fast way refuses, such as "+5", and gives 0 for text that is
    // no number.
    return readBareNumber(content, result) ? result : toText(content).toDouble();
}

int CSVFile::integer(int row, int column) const
{
    const std::string_view content = field(row, column).value_or("");
    int result = 0;
    return readBareNumber(content, result) ? result : toText(content).toInt();
}

/// The field as `read` takes it: an empty or missing field gives 0, and text that `read` refuses raises `message`.
template <class Read>
auto CSVFile::checked(int row, int column, const Read& read, QString (*message)(const QString&, QStringView)) const
{
    const std::string_view content = field(row, column).value_or("");
    using Number = typename decltype(read(content))::value_type;
    if (content.empty())
        return Number{};
    // Tests whether there is a number, not its value, so a field "0" is accepted. The place is
    // worked out only for a field that fails.
    if (const auto number = read(content))
        return *number;
    throw IException(message(place(row, column), toText(content)));
}

double CSVFile::checkedNumber(int row, int column) const
{
    return checked(
        row, column, [](std::string_view text) { return finiteNumber(text); }, notANumberMessage);
}

int CSVFile::checkedInteger(int row, int column) const
{
    return checked(
        row, column, [](std::string_view text) { return wholeNumber(text); }, notAWholeNumberMessage);
}

QString CSVFile::place(int row, int column) const
{
    return placeText(m_fileName, hasRow(row) ? editorLine(row) : 0,
                     column < 0 ? std::nullopt : std::optional(columnName(column)));
}

std::function<QString()> CSVFile::placeLater(int row, int column) const
{
    // Captures copies and not the table, so the function can still be called after the table has
    // changed or is gone. The row must be valid now, as its line is looked up at once.
    return
        [file = m_fileName, line = editorLine(row), name = columnName(column)] { return placeText(file, line, name); };
}

QString CSVFile::placeText(const QString& fileName, int line, const std::optional<QString>& column)
{
    QString place = fileName.isEmpty() ? QString("table") : QString("'%1'").arg(fileName);
    if (line > 0)
        place += QString(", line %1").arg(line);
    if (column)
        place += QString(", column '%1'").arg(*column);
    return place;
}

int CSVFile::editorLine(int row) const
{
    if (m_editedRows.count(row)) // not in the file's text: count the rows of the table instead
        return row + (m_captions ? 2 : 1);
    // Counted once for all rows, so that naming the place of each row costs no more than reading the table.
    if (m_editorLines.empty()) {
        m_editorLines.assign(m_lines.size(), 0);
        const char* counted = m_content.constData();
        int line = 1;
        for (std::size_t index = 0; index < m_lines.size(); ++index) {
            // An edited row's view points into another buffer, so it cannot serve as an end for
            // counting. Its entry stays 0 and is not read, as edited rows return above.
            if (m_editedRows.count(static_cast<int>(index)))
                continue;
            line += static_cast<int>(std::count(counted, m_lines[index].data(), '\n'));
            counted = m_lines[index].data();
            m_editorLines[index] = line;
        }
    }
    return m_editorLines[static_cast<std::size_t>(row)];
}

void CSVFile::warnOfLongLines() const
{
    // Rows are recorded here as fields() splits them, so the warning covers only rows read so far
    // and belongs after the reading.
    if (m_longRows.empty())
        return;
    const int count = static_cast<int>(m_longRows.size());
    qWarning().noquote() << QString("%1: %2 %3 more fields than the %4 captions, the first line %5; their fields "
                                    "beyond the captions are not read, and neither is their last column '%6'.")
                                .arg(placeText(m_fileName, 0, std::nullopt))
                                .arg(count)
                                .arg(count == 1 ? "line has" : "lines have")
                                .arg(m_colCount)
                                .arg(editorLine(*m_longRows.begin()))
                                .arg(m_columnNames.value(m_colCount - 1));
}

QJSValue CSVFile::jsValue(int row, int column) const
{
    const QString content = text(row, column);
    bool converted = false;
    // Tried before the real number, so "12" becomes a whole number, "12.5" a real one, and
    // anything else, an empty field included, stays text.
    if (const int whole = content.toInt(&converted); converted)
        return whole;
    if (const double real = content.toDouble(&converted); converted)
        return real;
    return content;
}

QVariant CSVFile::row(int row) const
{
    if (hasRow(row))
        return toText(m_lines[row]);
    qDebug() << "CSVFile::row: invalid index: row " << row << ". Size is:" << m_rowCount;
    return {};
}

QVariantList CSVFile::values(int row) const
{
    if (!hasRow(row)) {
        qDebug() << "CSVFile::values: invalid row:" << row;
        return {};
    }
    QVariantList result;
    // These are the raw fields: unlike value(), this keeps the quotes and also returns fields
    // beyond the captions.
    for (const std::string_view content : fields(row))
        result << toText(content);
    return result;
}

QStringList CSVFile::column(int column) const
{
    QStringList result;
    for (int row = 0; row < m_rowCount; ++row)
        result << text(row, column);
    return result;
}

void CSVFile::setValue(int row, int column, const QVariant& value)
{
    if (!checkIndex("CSVFile::setValue: invalid index: row col:", row, column))
        return;
    QByteArrayList parts;
    // The size of parts is the index of the field about to be added, so the new value takes the
    // place of the old one at that column.
    for (const std::string_view content : fields(row))
        parts << (parts.size() == column ? value.toString().toUtf8() : toBytes(content));
    m_lines[row] = viewOf(m_editedRows[row] = parts.join(m_separator));
    // The kept fields may still point into the bytes just replaced, so the row must be split anew.
    m_splitRow = -1;
}

void CSVFile::saveFile(const QString& fileName) const
{
    guarded([&] {
        FileWriter file(fileName);
        if (m_captions)
            file.writeText(m_columnNames.join(m_separator) + '\n');
        // Lines go out as they are held, with their quotes and edits. Comments above the table,
        // empty lines and carriage returns were dropped at loading and do not come back.
        for (const std::string_view line : m_lines) {
            file.write(line);
            file.write("\n");
        }
        writingForScript("CSVFile.saveFile", [&] { file.commitOrRaise(); });
    });
}

bool CSVFile::checkIndex(const char* complaint, int row, int column) const
{
    if (hasRow(row) && column >= 0 && column < m_colCount)
        return true;
    qDebug() << complaint << row << column << ". Size is:" << m_rowCount << m_colCount;
    return false;
}

const CSVFile::Fields& CSVFile::fields(int row) const
{
    // Reading along a row splits it once, while reading down a column splits every line again. The
    // result holds only until another row is asked for, and callers check the row first. Though
    // const, this changes the kept fields, so two threads must not read one table at the same
    // time.
    if (row != m_splitRow) {
        m_fields.clear();
        forEachPart(m_lines[row], m_separator, [&](std::string_view content) { m_fields.push_back(content); });
        m_splitRow = row;
        if (static_cast<int>(m_fields.size()) > m_colCount)
            m_longRows.insert(row);
    }
    return m_fields;
}

std::optional<std::string_view> CSVFile::field(int row, int column) const
{
    if (!checkIndex("CSVFile::value: invalid index: row col:", row, column))
        return std::nullopt;
    const Fields& line = fields(row);
    const int fieldCount = static_cast<int>(line.size());
    const bool isLastColumn = column == m_colCount - 1;
    // With three captions, the line "a,b,c,d" has four fields: columns 0 and 1 are read, but
    // column 2, the last, counts as missing.
    if (column >= fieldCount || (isLastColumn && fieldCount > m_colCount))
        return std::nullopt;
    // With three captions and a line of two quoted fields, column 0 loses its quotes, column 1
    // keeps them as the end of a short line, and column 2 is missing.
    const bool endsShortLine = !isLastColumn && column == fieldCount - 1;
    return endsShortLine ? line[column] : withoutQuotes(line[column]);
}
