#pragma once

#include <QFile>

#include <string_view>

/// Writes a file piece by piece and tells at the end whether all of it arrived.
class FileWriter
{
public:
    explicit FileWriter(const QString& fileName, QIODevice::OpenMode mode = QIODevice::WriteOnly);

    bool isOpen() const { return m_file.isOpen(); }

    // After a failure these do nothing.
    void write(std::string_view bytes);
    void writeText(const QString& text); ///< as UTF-8

    /// Flushes and closes the file. The system's reason, such as "No space left on device", when the file could not
    /// be opened, or a piece, the flush or the close failed; empty when all of it arrived.
    QString close();
    /// Like close(), but false, with a warning in the log, on failure.
    bool finish();

private:
    QFile m_file;
    bool m_intact;
};
