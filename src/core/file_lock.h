#pragma once

#include <QString>

/// An exclusive hold on a lock file, which keeps a second process away from what the file guards (the output
/// database beside it). The system lets go of it when the process ends in any way, so a killed run never blocks the
/// next one; the file itself is removed when the hold is released.
class FileLock
{
public:
    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    /// Takes hold of the file of that name, creating it if need be, in place of any file held before. False when
    /// another process holds it. Raises IException, naming the file and the system's reason, when it cannot be made.
    bool tryLock(const QString& fileName);
    /// Removes the file and lets go of it.
    void release();
    bool isLocked() const { return m_descriptor >= 0; }
    /// The file held, empty when none is.
    const QString& fileName() const { return m_fileName; }

private:
    int m_descriptor = -1;
    QString m_fileName;
};
