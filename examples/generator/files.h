#pragma once

#include <QString>

/// Ends the program's work with a message.
[[noreturn]] void fail(const QString& message);

QByteArray readFile(const QString& fileName);

/// Replaces a file, creating the folders that it needs.
void writeFile(const QString& fileName, const QByteArray& content);
