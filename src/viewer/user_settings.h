#pragma once

#include <QByteArray>
#include <QStringList>

/// What the viewer remembers from one start to the next, in Zarvo/Zarvo.ini below the user's configuration directory.
struct UserSettings
{
    QByteArray geometry;
    QByteArray windowState;
    QStringList commandHistory; ///< the newest first; only the first 15 are stored
    QString lastProjectFile;
    QStringList recentFiles;
    QString editorText;

    static UserSettings read();
    void write() const;
    static void writeLastProjectFile(const QString& fileName);
};
