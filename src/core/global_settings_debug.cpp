// The hub's view of the debug outputs: their names, and the collected rows as tables.

#include "core/global_settings.h"

#include "core/exception.h"
#include "core/file_writer.h"

#include <QDebug>

#include <algorithm>

namespace {

constexpr int idColumn = 0;
constexpr int kindColumn = 1;
constexpr int firstValueColumn = 3;

QString joined(const DebugRow& row, const QString& separator)
{
    QStringList texts;
    for (const QVariant& value : row)
        texts << value.toString();
    return texts.join(separator);
}

/// Raises WriteError, naming the file and the system's reason, when not all of it could be written. Appended rows that
/// did not all arrive are taken back; a file written anew then stays as it was.
void writeRows(const std::vector<const DebugRow*>& rows, const QString& captions, const QString& separator,
               const QString& fileName, bool append)
{
    FileWriter file(fileName, append ? FileWriter::MoreRows : FileWriter::WholeFile);
    if (!append)
        file.writeText(captions + '\n');
    for (const DebugRow* row : rows) {
        if (file.failed())
            break;
        file.writeText(joined(*row, separator) + '\n');
    }
    file.commitOrRaise("debug file");
}

} // namespace

QStringList GlobalSettings::debugOutputNames()
{
    QStringList names;
    for (const DebugOutputKind& kind : debugOutputKinds()) {
        if (!kind.scriptName.isEmpty())
            names << kind.scriptName;
    }
    return names;
}

int GlobalSettings::debugOutputId(const QString& name)
{
    for (const DebugOutputKind& kind : debugOutputKinds()) {
        if (!name.isEmpty() && kind.scriptName == name)
            return kind.flag;
    }
    return 0;
}

QStringList GlobalSettings::debugListCaptions(int flag)
{
    if (flag == 0)
        return debugTreeCaptions();
    for (const DebugOutputKind& kind : debugOutputKinds()) {
        if (kind.flag == flag)
            return kind.captions;
    }
    return {"invalid debug output!"};
}

std::vector<const DebugRow*> GlobalSettings::debugLists(int id, int flag) const
{
    std::vector<const DebugRow*> rows = id == -1 ? m_debugRows.all() : m_debugRows.filedUnder(id);
    const auto isOtherKind = [flag](const DebugRow* row) { return (row->at(kindColumn).toInt() & flag) == 0; };
    rows.erase(std::remove_if(rows.begin(), rows.end(), isOtherKind), rows.end());
    std::stable_sort(rows.begin(), rows.end(), [](const DebugRow* a, const DebugRow* b) {
        return a->at(idColumn).toInt() < b->at(idColumn).toInt();
    });
    return rows;
}

QStringList GlobalSettings::debugDataTable(int flag, const QString& separator, const QString& fileName,
                                           bool append) const
{
    std::vector<const DebugRow*> rows = debugLists(-1, flag);
    if (rows.empty())
        return {};
    std::reverse(rows.begin(), rows.end());

    const QString captions = debugListCaptions(flag).join(separator);
    if (!fileName.isEmpty()) {
        writeRows(rows, captions, separator, fileName, append);
        return {};
    }

    QStringList lines{captions};
    for (const DebugRow* row : rows)
        lines << joined(*row, separator);
    return lines;
}

std::vector<std::pair<QString, QVariant>> GlobalSettings::debugDataForId(int id) const
{
    std::vector<std::pair<QString, QVariant>> data;
    for (const DebugRow* row : m_debugRows.filedUnder(id)) {
        data.emplace_back("Debug data", "Debug data");
        const QStringList captions = debugListCaptions(row->at(kindColumn).toInt());
        for (int i = firstValueColumn; i < std::min(row->size(), captions.size()); ++i)
            data.emplace_back(captions[i], row->at(i));
    }
    return data;
}
