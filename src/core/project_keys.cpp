#include "core/project_keys.h"

#include "core/exception.h"
#include "core/helper.h"
#include "core/project_xml.h"

#include <QDebug>
#include <QDomElement>
#include <QStringList>

#include <algorithm>
#include <set>
#include <vector>

namespace {

using KeySet = std::set<QString>;

/// The keys of the list, read once: lines "key = default", and a few keys without a default.
const KeySet& knownKeys()
{
    static const KeySet keys = [] {
        KeySet list;
        for (const QString& line : Helper::loadTextFile(":/project_file_metadata.txt").split('\n')) {
            const QString key = line.section('=', 0, 0).trimmed();
            if (!key.isEmpty() && !key.startsWith(';'))
                list.insert(key);
        }
        return list;
    }();
    return keys;
}

QString parentOf(const QString& key)
{
    return key.section('.', 0, -2);
}

QString nameOf(const QString& key)
{
    return key.section('.', -1);
}

struct KnownKey
{
    QString key;
    QString parent;
    QString name;
};

/// The known keys split once into parent and name, for the search of the key that was probably meant.
const std::vector<KnownKey>& splitKnownKeys()
{
    static const std::vector<KnownKey> keys = [] {
        std::vector<KnownKey> list;
        for (const QString& key : knownKeys())
            list.push_back({key, parentOf(key), nameOf(key)});
        return list;
    }();
    return keys;
}

QString keyBelow(const QString& parent, const QString& name)
{
    return parent.isEmpty() ? name : parent + '.' + name;
}

/// Whether the element `name` below `parent` lies where users choose the names.
bool isFree(const QString& parent, const QString& name)
{
    return (parent.isEmpty() && name == "user") ||
           (parent == "model.species.nitrogenResponseClasses" && name.startsWith("class")) ||
           (parent == "model.settings.seedDispersal.seedBelt" && name.startsWith("species"));
}

/// The edits (a letter added, dropped, changed, or two neighbours swapped) that turn one text into the other. Letters
/// that differ only in case count as the same, so that a key written in other case is always near.
int editDistance(const QString& first, const QString& second)
{
    const QString a = first.toLower();
    const QString b = second.toLower();
    const int n = int(b.size());
    // Three rows of the table: two rows back, the last one and this one.
    std::vector<int> before(n + 1), last(n + 1), row(n + 1);
    for (int j = 0; j <= n; ++j)
        last[j] = j;
    for (int i = 1; i <= int(a.size()); ++i) {
        row[0] = i;
        for (int j = 1; j <= n; ++j) {
            const int change = a[i - 1] == b[j - 1] ? 0 : 1;
            row[j] = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + change});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                row[j] = std::min(row[j], before[j - 2] + 1);
        }
        std::swap(before, last);
        std::swap(last, row);
    }
    return last[n];
}

/// How many edits a name may be away from a known one to be taken for a slip: one in a short name, up to three in a
/// long one.
int nearEnough(const QString& name)
{
    constexpr int shortName = 4;
    constexpr int mediumName = 10;
    return name.size() <= shortName ? 1 : name.size() <= mediumName ? 2 : 3;
}

/// How many of the elements from the root on the two keys have in common.
int sharedElements(const QString& first, const QString& second)
{
    const QStringList a = first.split('.');
    const QStringList b = second.split('.');
    int shared = 0;
    while (shared < a.size() && shared < b.size() && a[shared] == b[shared])
        ++shared;
    return shared;
}

/// The known key nearest to `key`: a sibling of the element whose name is near by spelling, or else the element of
/// the same name (case aside) elsewhere in the file that lies nearest to it. Empty when there is none, and when
/// several of that name lie equally near ("enabled" stands in many places).
QString likelyKey(const QString& key)
{
    const QString parent = parentOf(key);
    const QString name = nameOf(key);
    QString nearest;
    int fewestEdits = nearEnough(name) + 1;
    for (const KnownKey& known : splitKnownKeys()) {
        if (known.parent != parent)
            continue;
        if (const int edits = editDistance(name, known.name); edits < fewestEdits) {
            fewestEdits = edits;
            nearest = known.key;
        }
    }
    if (!nearest.isEmpty())
        return nearest;
    int mostShared = -1;
    bool isTied = false;
    for (const KnownKey& known : splitKnownKeys()) {
        if (known.name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (const int shared = sharedElements(key, known.key); shared > mostShared) {
            mostShared = shared;
            nearest = known.key;
            isTied = false;
        } else if (shared == mostShared) {
            isTied = true;
        }
    }
    return isTied ? QString() : nearest;
}

UnknownKey describe(const QString& key, bool isOutputTable)
{
    return {key, likelyKey(key), isOutputTable};
}

void collectUnknownKeys(const QDomElement& parent, const QString& parentKey, const OutputTableTest& isOutput,
                        std::set<QString>& reported, std::vector<UnknownKey>& found)
{
    for (QDomElement child = parent.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString name = child.tagName();
        const QString key = keyBelow(parentKey, name);
        if (isFree(parentKey, name))
            continue;
        if (knownKeys().count(key) > 0) {
            collectUnknownKeys(child, key, isOutput, reported, found);
            continue;
        }
        const bool isOutputTable = parentKey == "output";
        if (isOutputTable && isOutput(name))
            continue;
        if (reported.insert(key).second)
            found.push_back(describe(key, isOutputTable));
    }
}

} // namespace

bool isKnownKey(const QString& key)
{
    return knownKeys().count(key) > 0;
}

QString UnknownKey::message() const
{
    const QString unknown = QString("%1 is not a key of the project file").arg(key);
    return likelyKey.isEmpty() ? unknown + '.' : QString("%1; did you mean %2?").arg(unknown, likelyKey);
}

std::vector<UnknownKey> unknownKeys(const ProjectXml& project, const OutputTableTest& isOutput)
{
    std::set<QString> reported;
    std::vector<UnknownKey> found;
    collectUnknownKeys(project.node({}), {}, isOutput, reported, found);
    return found;
}

std::optional<UnknownKey> unknownKey(const QString& key)
{
    const QStringList parts = key.split('.', Qt::SkipEmptyParts);
    QString parent;
    for (int index = 0; index < parts.size(); ++index) {
        const QString name = parts[index].section('[', 0, 0); // "type[1]" is one of the namesakes "type"
        if (isFree(parent, name))
            return std::nullopt;
        const QString child = keyBelow(parent, name);
        if (knownKeys().count(child) == 0) {
            if (parent == "output")
                return std::nullopt;
            // Said as typed; the key meant keeps the parts after the slip where it is known with them.
            const QString meant = likelyKey(child);
            const QString rest = QStringList(parts.mid(index + 1)).join('.');
            const QString meantWhole = rest.isEmpty() ? meant : meant + '.' + rest;
            return UnknownKey{key, !meant.isEmpty() && isKnownKey(meantWhole) ? meantWhole : meant, false};
        }
        parent = child;
    }
    return std::nullopt;
}

void checkProjectFileKeys(const QString& fileName, const OutputTableTest& isOutput)
{
    ProjectXml project;
    try {
        project.loadFromFile(fileName);
    } catch (const IException& error) {
        qWarning().noquote()
            << QString("The file '%1' does not exist or is not a valid XML file: %2").arg(fileName, error.message());
        return;
    }
    const std::vector<UnknownKey> unknown = unknownKeys(project, isOutput);
    for (const UnknownKey& element : unknown)
        qWarning().noquote() << element.message();
    if (unknown.empty())
        qWarning().noquote() << QString("Every element of %1 is a key of the project file.").arg(fileName);
}
