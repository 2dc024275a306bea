/*
 * Loads and saves window state, last project, editor text and two lists through QSettings. read()
 * and write() share the keys and have to change together: the commands are a QSettings array, the
 * recent files numbered keys in a group.
 */
#include "viewer/user_settings.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSettings>

#include <algorithm>

namespace {

constexpr char geometryKey[] = "MainWindow/geometry";
constexpr char windowStateKey[] = "MainWindow/windowState";
constexpr char commandsKey[] = "javascriptCommands";
constexpr char commandKey[] = "item";
constexpr char lastProjectKey[] = "project/lastxmlfile";
constexpr char recentFilesKey[] = "recent_files";
constexpr char editorKey[] = "javascript";

QString recentFileKey(int index)
{
    return QString("file-%1").arg(index);
}

QSettings openStore()
{
    // Format and names are set before the store is constructed, because the default constructor
    // derives the file from them.
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QCoreApplication::setOrganizationName("Zarvo");
    QCoreApplication::setOrganizationDomain("Zarvo");
    QCoreApplication::setApplicationName("Zarvo");
    return QSettings();
}

} // namespace

UserSettings UserSettings::read()
{
    QSettings store = openStore();
    qDebug() << "reading settings from" << store.fileName();

    UserSettings settings;
    // A missing key gives an empty value, so a first start needs no special case.
    settings.geometry = store.value(geometryKey).toByteArray();
    settings.windowState = store.value(windowStateKey).toByteArray();
    settings.lastProjectFile = store.value(lastProjectKey).toString();
    settings.editorText = store.value(editorKey).toString();

    for (int i = 0, count = store.beginReadArray(commandsKey); i < count; ++i) {
        store.setArrayIndex(i);
        settings.commandHistory << store.value(commandKey).toString();
    }
    store.endArray();

    store.beginGroup(recentFilesKey);
    // The number of keys serves as the length of the list, which requires numbers from 0 without
    // gaps.
    for (int i = 0, count = store.childKeys().size(); i < count; ++i)
        settings.recentFiles << store.value(recentFileKey(i)).toString();
    store.endGroup();
    return settings;
}

void UserSettings::write() const
{
    constexpr int maxCommands = 15;
    QSettings store = openStore();
    store.setValue(geometryKey, geometry);
    store.setValue(windowStateKey, windowState);
    store.setValue(lastProjectKey, lastProjectFile);
    store.setValue(editorKey, editorText);

    store.beginWriteArray(commandsKey);
    // Only the first 15 commands are kept.
    for (int i = 0; i < std::min(commandHistory.size(), maxCommands); ++i) {
        store.setArrayIndex(i);
        store.setValue(commandKey, commandHistory[i]);
    }
    store.endArray();

    // Clears the old list first. If five files were stored and three are written, file-3 and
    // file-4 would otherwise remain and be counted by read().
    store.remove(recentFilesKey);
    store.beginGroup(recentFilesKey);
    for (int i = 0; i < recentFiles.size(); ++i)
        store.setValue(recentFileKey(i), recentFiles[i]);
    store.endGroup();
}

void UserSettings::writeLastProjectFile(const QString& fileName)
{
    // Changes this one key and leaves the other settings alone. The temporary store writes its
    // pending change when it is destroyed at the end of the statement.
    openStore().setValue(lastProjectKey, fileName);
}
