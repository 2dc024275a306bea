#include "core/file_lock.h"

#include "core/exception.h"
#include "core/helper.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

/// The byte that the hold locks: beyond the largest database that SQLite can make (some 2^48 bytes), and far from the
/// bytes at 1 GiB that SQLite locks itself. A lock on a byte that nobody reads or writes hinders no reader, also where
/// a file server enforces its byte locks.
constexpr off_t heldByte = off_t(1) << 62;

/// Whether the descriptor still stands for the file of that name. A process that releases its hold may remove the
/// file, and one that opened it just before then holds a file that no one else can find.
bool isStillNamed(int descriptor, const QByteArray& name)
{
    struct stat opened = {};
    struct stat named = {};
    return fstat(descriptor, &opened) == 0 && stat(name.constData(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

bool isSymbolicLink(const QByteArray& name)
{
    struct stat link = {};
    return lstat(name.constData(), &link) == 0 && S_ISLNK(link.st_mode);
}

/// The file opened for writing, made if it is not there; `created` tells whether this call made it. -1, with errno,
/// when it cannot be opened.
int openOrCreate(const QByteArray& name, bool& created)
{
    for (;;) {
        created = false;
        const int descriptor = open(name.constData(), O_RDWR | O_CLOEXEC);
        if (descriptor >= 0 || errno != ENOENT)
            return descriptor;
        // The permissions that SQLite gives a database that it makes.
        constexpr mode_t permissions = 0644;
        int made = open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, permissions);
        // O_EXCL refuses every symbolic link, also one to a file that is not there yet, which is made through it.
        if (made < 0 && errno == EEXIST && isSymbolicLink(name))
            made = open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, permissions);
        if (made >= 0 || errno != EEXIST) {
            created = made >= 0;
            return made;
        }
    }
}

} // namespace

FileLock::~FileLock()
{
    release();
}

bool FileLock::tryLock(const QString& fileName)
{
    release();
    const QByteArray name = QFile::encodeName(fileName);
    for (;;) {
        bool created = false;
        const int descriptor = openOrCreate(name, created);
        if (descriptor < 0)
            throw IException(QString("Cannot open the output database '%1' to keep other runs from it: %2")
                                 .arg(fileName, Helper::systemReason(errno)));
        struct flock byte = {};
        byte.l_type = F_WRLCK;
        byte.l_whence = SEEK_SET;
        byte.l_start = heldByte;
        byte.l_len = 1;
        if (fcntl(descriptor, F_OFD_SETLK, &byte) != 0) {
            const int reason = errno;
            close(descriptor);
            if (reason == EAGAIN || reason == EACCES)
                return false;
            throw IException(QString("Cannot lock the output database '%1' to keep other runs from it: %2")
                                 .arg(fileName, Helper::systemReason(reason)));
        }
        if (isStillNamed(descriptor, name)) {
            m_descriptor = descriptor;
            m_fileName = fileName;
            m_created = created;
            return true;
        }
        close(descriptor);
    }
}

bool FileLock::holds(const QString& fileName) const
{
    return m_descriptor >= 0 && isStillNamed(m_descriptor, QFile::encodeName(fileName));
}

void FileLock::release()
{
    if (m_descriptor < 0)
        return;
    // Removed while still held, so that whoever opens the name next makes a new file.
    struct stat held = {};
    const QByteArray name = QFile::encodeName(m_fileName);
    if (m_created && fstat(m_descriptor, &held) == 0 && held.st_size == 0 && isStillNamed(m_descriptor, name))
        unlink(name.constData());
    close(m_descriptor);
    m_descriptor = -1;
    m_fileName.clear();
    m_created = false;
}
