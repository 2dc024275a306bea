#include "core/file_writer.h"

#include <QDebug>

FileWriter::FileWriter(const QString& fileName, QIODevice::OpenMode mode)
    : m_file(fileName), m_intact(m_file.open(mode))
{}

void FileWriter::write(std::string_view bytes)
{
    const auto size = static_cast<qint64>(bytes.size());
    m_intact = m_intact && m_file.write(bytes.data(), size) == size;
}

void FileWriter::writeText(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    write({bytes.constData(), static_cast<std::size_t>(bytes.size())});
}

QString FileWriter::close()
{
    if (m_intact && m_file.flush()) {
        m_file.close(); // which keeps the error of a close that fails
        if (m_file.error() == QFileDevice::NoError)
            return {};
    }
    QString reason = m_file.errorString();
    m_file.close();
    return reason;
}

bool FileWriter::finish()
{
    const QString reason = close();
    if (reason.isEmpty())
        return true;
    qWarning().noquote() << QString("Cannot write file '%1': %2").arg(m_file.fileName(), reason);
    return false;
}
