#include "core/file_lock.h"

#include "core/exception.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

/// Whether the descriptor still stands for the file of that name. A process that releases its hold removes the file,
/// and one that opened it just before then holds a file that no one else can find.
bool isStillNamed(int descriptor, const QByteArray& name)
{
    struct stat opened = {};
    struct stat named = {};
    return fstat(descriptor, &opened) == 0 && stat(name.constData(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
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
        const int descriptor = open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (descriptor < 0)
            throw IException(
                QString("Cannot create the lock file '%1': %2").arg(fileName, QString::fromLocal8Bit(strerror(errno))));
        if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
            const int reason = errno;
            close(descriptor);
            if (reason == EWOULDBLOCK)
                return false;
            throw IException(
                QString("Cannot lock the file '%1': %2").arg(fileName, QString::fromLocal8Bit(strerror(reason))));
        }
        if (isStillNamed(descriptor, name)) {
            m_descriptor = descriptor;
            m_fileName = fileName;
            return true;
        }
        close(descriptor);
    }
}

void FileLock::release()
{
    if (m_descriptor < 0)
        return;
    // Removed while still held, so that whoever opens the name next makes a new file.
    unlink(QFile::encodeName(m_fileName).constData());
    close(m_descriptor);
    m_descriptor = -1;
    m_fileName.clear();
}
