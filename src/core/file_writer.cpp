#include "core/file_writer.h"

#include "core/exception.h"
#include "core/helper.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

namespace {

constexpr std::size_t bufferSize = 64 * 1024;

} // namespace

QString replacedFileOf(const QString& fileName)
{
    const QFileInfo info(fileName);
    return info.isSymLink() ? info.symLinkTarget() : fileName;
}

QString newFileBeside(const QString& target)
{
    static std::atomic<unsigned> counter = 0;
    return QString("%1.%2-%3.part").arg(target).arg(QCoreApplication::applicationPid()).arg(counter++);
}

QString replaceFile(const QString& target, const QString& newFile)
{
    if (std::rename(QFile::encodeName(newFile).constData(), QFile::encodeName(target).constData()))
        return Helper::systemReason(errno);
    return {};
}

FileWriter::FileWriter(const QString& fileName, Mode mode) : m_fileName(fileName), m_rows(mode != WholeFile)
{
    m_buffer.reserve(bufferSize);
    open(mode);
}

FileWriter::~FileWriter()
{
    if (m_rows)
        commit();
    else
        abandon();
}

void FileWriter::open(Mode mode)
{
    const QString target = replacedFileOf(m_fileName);
    const QFileInfo info(target);
    // Unbuffered: each write reaches the system at once, which tells how much of it arrived.
    if (m_rows) {
        m_file.setFileName(target);
        QIODevice::OpenMode openMode = QIODevice::WriteOnly | QIODevice::Unbuffered;
        if (!info.exists() || info.isFile()) // a device or a pipe has no end to add to
            openMode |= mode == NewRows ? QIODevice::Append | QIODevice::Truncate : QIODevice::Append;
        if (!m_file.open(openMode))
            return fail(m_file.errorString());
        m_cuttable = QFileInfo(target).isFile();
        m_size = m_kept = m_cuttable ? m_file.size() : 0;
        return;
    }
    // A device or a pipe has no place beside it, and what is not there needs none.
    if (info.exists() && !info.isFile()) {
        m_file.setFileName(target);
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            fail(m_file.errorString());
        return;
    }
    if (info.exists() && !info.isWritable()) // a file that is kept from being written is not replaced either
        return fail(Helper::systemReason(EACCES));
    m_file.setFileName(newFileBeside(target));
    m_unfinished.emplace(m_file.fileName());
    if (m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
        m_target = target;
        if (info.exists())
            m_file.setPermissions(info.permissions());
        return;
    }
    const QString reason = m_file.errorString();
    m_unfinished.reset(); // nothing of this writer's is there
    // A folder that takes no new file: the file itself is written, as it is where the system writes no new file.
    m_file.setFileName(target);
    if (!info.exists() || !m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        fail(reason);
}

void FileWriter::write(std::string_view bytes)
{
    if (failed() || m_closed)
        return;
    if (m_buffer.size() + bytes.size() > bufferSize) {
        push(m_buffer.data(), qint64(m_buffer.size()));
        m_buffer.clear();
    }
    if (bytes.size() >= bufferSize)
        push(bytes.data(), qint64(bytes.size()));
    else
        m_buffer.append(bytes);
}

void FileWriter::writeText(const QString& text)
{
    const auto size = static_cast<std::size_t>(text.size());
    if (size < bufferSize && !failed() && !m_closed) {
        if (m_buffer.size() + size > bufferSize) {
            push(m_buffer.data(), qint64(m_buffer.size()));
            m_buffer.clear();
        }
        // Numbers and most names are ASCII, whose UTF-8 is the same bytes: they are copied as they are, in one pass
        // that also finds whether they all are.
        const std::size_t start = m_buffer.size();
        m_buffer.resize(start + size);
        const QChar* characters = text.constData();
        char* bytes = m_buffer.data() + start;
        char16_t seen = 0;
        for (std::size_t i = 0; i < size; ++i) {
            const char16_t character = characters[i].unicode();
            seen |= character;
            bytes[i] = char(character);
        }
        if (seen < 0x80)
            return;
        m_buffer.resize(start);
    }
    const QByteArray bytes = text.toUtf8();
    write({bytes.constData(), static_cast<std::size_t>(bytes.size())});
}

void FileWriter::push(const char* data, qint64 size)
{
    // A write that the system cuts short has not failed yet: what is left is tried again, and the system then says
    // why it takes no more.
    while (size > 0 && !failed()) {
        const qint64 written = m_file.write(data, size);
        if (written <= 0)
            return fail(written < 0 ? m_file.errorString() : Helper::systemReason(EIO));
        data += written;
        size -= written;
        m_size += written;
    }
}

bool FileWriter::flush()
{
    if (!failed() && !m_closed) {
        push(m_buffer.data(), qint64(m_buffer.size()));
        m_buffer.clear();
        // Rows that reach a file which has gone arrive without a word from the system, and are lost all the same.
        if (m_size > m_kept && isRemoved())
            fail(Helper::systemReason(ENOENT));
        else if (m_size > m_kept)
            m_size = endOfFile();
    }
    if (!failed())
        m_kept = m_size;
    return !failed();
}

void FileWriter::discardUnflushed()
{
    m_buffer.clear();
    if (!m_rows || m_closed || !m_file.isOpen())
        return;
    if (m_cuttable && m_size > m_kept && m_file.resize(m_kept))
        m_size = m_kept;
    if (m_size == m_kept || !m_cuttable)
        m_reason.clear();
}

QString FileWriter::commit()
{
    if (m_closed)
        return m_reason;
    flush();
    m_closed = true;
    if (!m_file.isOpen())
        return m_reason;
    m_file.close(); // which keeps the error of a close that fails
    if (!failed() && m_file.error() != QFileDevice::NoError)
        fail(m_file.errorString());
    if (failed()) {
        abandon();
        return m_reason;
    }
    if (!m_target.isEmpty()) {
        if (const QString reason = replaceFile(m_target, m_file.fileName()); !reason.isEmpty())
            fail(reason);
        abandon();
    }
    return m_reason;
}

void FileWriter::commitOrRaise(const char* kind)
{
    if (const QString reason = commit(); !reason.isEmpty())
        throw WriteError(QString("The %1 '%2' could not be written: %3").arg(kind, m_fileName, reason));
}

void FileWriter::fail(const QString& reason)
{
    if (failed())
        return;
    m_reason = reason.isEmpty() ? Helper::systemReason(EIO) : reason;
    m_buffer.clear();
    // A file of rows keeps its whole rows.
    if (m_rows && m_cuttable && m_file.isOpen() && m_size > m_kept && m_file.resize(m_kept))
        m_size = m_kept;
}

qint64 FileWriter::endOfFile() const
{
    struct stat status;
    return fstat(m_file.handle(), &status) == 0 ? qint64(status.st_size) : m_size;
}

bool FileWriter::isRemoved() const
{
    struct stat status;
    return m_cuttable && m_file.isOpen() && fstat(m_file.handle(), &status) == 0 && status.st_nlink == 0;
}

void FileWriter::abandon()
{
    if (m_target.isEmpty())
        return;
    m_file.close();
    if (m_file.exists())
        m_file.remove();
    m_target.clear();
}
