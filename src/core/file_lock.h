#pragma once

#include <QString>

/// An exclusive hold on a file itself, the output database, which keeps a second process from writing to it by
/// whatever name it reaches the file: a symbolic or a hard link, a linked folder, a relative path, a bind mount.
///
/// The hold is a lock on one byte of the file, far beyond any byte that SQLite writes or locks, taken on a descriptor
/// of its own (a Linux lock of the open file, not of the process). So SQLite's own locks neither disturb it nor are
/// disturbed by it, as long as the descriptor is closed while SQLite holds none, which release() leaves to its caller.
/// The system lets go of the hold however the process ends, so a killed run keeps no later one away.
class FileLock
{
public:
    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    /// Takes hold of the file of that name, creating it empty if need be, in place of any file held before. False when
    /// another process holds it. Raises IException, naming the file and the system's reason, when it cannot be opened
    /// or locked.
    bool tryLock(const QString& fileName);
    /// Lets go of the file; one that tryLock() has created and that is still empty is removed first.
    void release();
    bool isLocked() const { return m_descriptor >= 0; }
    /// Whether the file held is the one of that name, by whatever path.
    bool holds(const QString& fileName) const;
    /// Whether tryLock() has made the file.
    bool hasCreatedFile() const { return m_created; }

private:
    int m_descriptor = -1;
    QString m_fileName;
    bool m_created = false;
};
