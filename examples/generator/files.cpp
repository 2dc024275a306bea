/*
 * Reads and writes whole files and turns each failure into an exception that carries the file's
 * name and the system's reason.
 */
#include "files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

void fail(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

QByteArray readFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        fail(QString("cannot read %1: %2").arg(fileName, file.errorString()));
    return file.readAll();
}

void writeFile(const QString& fileName, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(fileName).path());
    QFile file(fileName);
    // The flush pushes out buffered bytes, so that a full disk is noticed here.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.flush())
        fail(QString("cannot write %1: %2").arg(fileName, file.errorString()));
}
