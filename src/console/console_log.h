#pragma once

#include <QString>

/// Writes to standard output at once, in the local 8-bit encoding.
void printToConsole(const QString& text);

/// From now on, and until the process ends, every log message goes to this file, which is replaced. Each is written at
/// once, so that the file is complete after a crash too. All but debug messages also go to standard output. False if
/// the file cannot be opened.
bool redirectLogToFile(const QString& fileName);

/// The descriptor of the log file, which stays open until the process ends; -1 before it is set up.
int logFileDescriptor();

/// Whether a message could not be written to the log file, which was said once on standard output.
bool logHasLostMessages();
