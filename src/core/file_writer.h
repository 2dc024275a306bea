#pragma once

#include "core/stop_signals.h"

#include <QFile>
#include <QString>

#include <optional>
#include <string>
#include <string_view>

/// The one way in which the program writes a file. A write that fails keeps the system's reason, such as "File too
/// large", "No space left on device" or "No such file or directory", and leaves no torn file under the file's name:
/// - A whole file (a raster, a text, a table written at one go) is written to a new file beside it, which takes the
///   file's place only when all of it has arrived. Until then, and after a failure, the file stays as it was. A
///   device or a pipe in the file's place is written directly.
/// - A file of rows (a table, a log) is cut back, when a write fails, to what it held after the last flush() that
///   succeeded, which ends with a whole row. A file that has been removed, or whose folder has, since it was opened
///   fails at the flush after a write with "No such file or directory", for what goes to it is lost.
/// After a failure the writer writes nothing more, until discardUnflushed() lets a file of rows try again. Bytes are
/// collected and handed to the system in large pieces.
class FileWriter
{
public:
    enum Mode {
        WholeFile, ///< replaces the file at commit()
        NewRows,   ///< empties the file, then adds rows
        MoreRows,  ///< adds rows after those that the file holds
    };

    explicit FileWriter(const QString& fileName, Mode mode = WholeFile);
    /// Closes the file. A whole file that was not committed leaves the earlier one as it was.
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    const QString& fileName() const { return m_fileName; }
    bool failed() const { return !m_reason.isEmpty(); }
    /// The system's reason of the first failure; empty while all is well.
    const QString& reason() const { return m_reason; }
    /// The system's descriptor of the file, for a signal handler's last write(2); -1 when it is not open.
    int handle() const { return m_file.handle(); }

    void write(std::string_view bytes);
    void writeText(const QString& text); ///< as UTF-8

    /// Hands what was written to the file. Of a file of rows, what it holds now is kept should a later write fail.
    /// False on failure.
    bool flush();
    /// Of a file of rows: drops what was written since the last flush() that succeeded, from the file too. A failure of
    /// a write is forgotten, and the next rows try again.
    void discardUnflushed();
    /// Flushes and closes the file; a whole file then takes the place of the earlier one. The reason of a failure,
    /// empty when all of it arrived.
    QString commit();
    /// The same, but raises WriteError on failure: "The <kind> '<file name>' could not be written: <reason>".
    void commitOrRaise(const char* kind = "file");

private:
    void open(Mode mode);
    void push(const char* data, qint64 size);
    void fail(const QString& reason);
    /// Where an open file of rows ends. The file is written at its end, and what another writer has added there, such
    /// as the line of a signal handler in a log, ends with a whole row too.
    qint64 endOfFile() const;
    /// Whether the open file of rows is no longer under any name.
    bool isRemoved() const;
    /// Removes a whole file's new file, which leaves the earlier one as it was.
    void abandon();

    QString m_fileName;
    bool m_rows;
    QFile m_file;     ///< the new file beside a whole file, or the file itself
    QString m_target; ///< the file that a whole file's new file replaces; empty when written directly
    std::optional<StopSignals::UnfinishedFile> m_unfinished; ///< a whole file's new file
    bool m_cuttable = false; ///< whether the file can be cut back: a regular file of rows
    bool m_closed = false;
    std::string m_buffer;
    qint64 m_size = 0; ///< what the file holds
    qint64 m_kept = 0; ///< what is kept should a write fail
    QString m_reason;
};

// A whole file that another writer, such as SQLite, makes under a name of its own takes the place of its file in the
// same way as FileWriter's whole files do.

/// The file that the name leads to: a symbolic link is followed, so that the link stays when its file is replaced.
QString replacedFileOf(const QString& fileName);
/// A new name beside `target`, which no other writer uses.
QString newFileBeside(const QString& target);
/// Puts `newFile` in the place of `target`, at one go. The system's reason of a failure, empty on success.
QString replaceFile(const QString& target, const QString& newFile);
