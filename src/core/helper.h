#pragma once

#include <QByteArray>
#include <QString>

/// Whole files in one call, and a message for the user. File names are taken as given; text is UTF-8.
class Helper
{
public:
    /// Line ends stay as they are. Empty when the file cannot be opened.
    static QString loadTextFile(const QString& fileName);
    /// Empty when the file cannot be opened.
    static QByteArray loadFile(const QString& fileName);
    /// Why a file cannot be read, as the system says it ("No such file or directory"), or that it is a folder or empty;
    /// empty when it can be read.
    static QString unreadable(const QString& fileName);
    /// Replaces the file, or leaves it as it was and raises WriteError, naming the file and the system's reason.
    static void writeTextFile(const QString& fileName, const QString& text);
    /// The same, but a failure is logged as a warning and gives false.
    static bool saveToTextFile(const QString& fileName, const QString& text);
    /// The system's words for an error number (errno), such as "File too large".
    static QString systemReason(int error);

    /// Shows a message box in the viewer and nothing in the console program. The message of a parallel task waits
    /// until its phase is over.
    static void msg(const QString& message);
};
