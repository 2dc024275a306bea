#include "core/project_keys.h"

#include "core/exception.h"
#include "core/helper.h"
#include "core/project_xml.h"

#include <QDebug>

#include <algorithm>
#include <map>

namespace {

using KeyDefaults = std::map<QString, QString>;

KeyDefaults knownKeys()
{
    KeyDefaults keys;
    for (const QString& line : Helper::loadTextFile(":/project_file_metadata.txt").split('\n')) {
        const QString key = line.section('=', 0, 0).trimmed();
        if (!key.isEmpty() && !key.startsWith(';'))
            keys[key] = line.section('=', 1).trimmed();
    }
    return keys;
}

} // namespace

bool isKnownKey(const QString& key)
{
    return knownKeys().count(key) > 0;
}

namespace {

/// Whether the key lies where users choose the names.
bool isFreeKey(const QString& key)
{
    constexpr const char* prefixes[] = {"model.species.nitrogenResponseClasses.class",
                                        "model.settings.seedDispersal.seedBelt.species", "user"};
    return std::any_of(std::begin(prefixes), std::end(prefixes),
                       [&](const char* prefix) { return key.startsWith(prefix); });
}

void logRule(int length)
{
    qDebug().noquote() << QString(length, '=');
}

void logTotal(const char* caption, int count)
{
    constexpr int ruleLength = 47;
    logRule(ruleLength);
    qDebug() << caption << count;
    logRule(ruleLength);
}

void logMissingKeys(const ProjectXml& xml, const KeyDefaults& known)
{
    qDebug() << "Missing keys (Keys defined by Zarvo, missing in XML file)";
    logRule(57);
    int count = 0;
    for (const auto& [key, defaultValue] : known) {
        if (!xml.hasNode(key)) {
            qDebug() << key << ":" << defaultValue;
            ++count;
        }
    }
    logTotal("Number of keys not found in XML: ", count);
}

void logInvalidKeys(const ProjectXml& xml, const KeyDefaults& known)
{
    qDebug() << "Invalid keys (keys in XML file, but not valid in Zarvo)";
    logRule(55);
    int count = 0;
    for (const QString& line : xml.dump({})) {
        const QString key = line.section(':', 0, 0).section('.', 1); // without the root element
        if (!key.isEmpty() && known.count(key) == 0 && !isFreeKey(key)) {
            qDebug() << key;
            ++count;
        }
    }
    logTotal("Number of invalid keys in XML: ", count);
}

} // namespace

void checkProjectFileKeys(const QString& fileName)
{
    ProjectXml xml;
    try {
        xml.loadFromFile(fileName);
    } catch (const IException& error) {
        qDebug() << "The file" << fileName << "does not exist or is not a valid XML file: " << error.message();
        return;
    }
    const KeyDefaults known = knownKeys();
    logMissingKeys(xml, known);
    qDebug() << "";
    logInvalidKeys(xml, known);
}
