/*
 * Reads and writes whole files and passes messages on to the viewer. Reading turns a failure into
 * an empty result, so unreadable() opens the file once more to find the reason; writing goes
 * through writeTextFile(), whose WriteError saveToTextFile() turns into a warning.
 */
#include "core/helper.h"

#include "core/exception.h"
#include "core/file_writer.h"
#include "core/parallel_runner.h"
#include "core/viewer_interface.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cstring>

QString Helper::systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString Helper::unreadable(const QString& fileName)
{
    if (QFileInfo(fileName).isDir())
        return "it is a folder";
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    return file.size() == 0 ? "it is empty" : QString();
}

QString Helper::loadTextFile(const QString& fileName)
{
    QTextStream stream(loadFile(fileName)); // honours and drops a byte order mark
    // Set before the first read, which would otherwise decode with the codec of the system's
    // locale.
    stream.setCodec("UTF-8");
    return stream.readAll();
}

QByteArray Helper::loadFile(const QString& fileName)
{
    QFile file(fileName);
    return !fileName.isEmpty() && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Helper::writeTextFile(const QString& fileName, const QString& text)
{
    FileWriter file(fileName);
    file.writeText(text);
    file.commitOrRaise();
}

bool Helper::saveToTextFile(const QString& fileName, const QString& text)
{
    // Exceptions other than WriteError still reach the caller.
    try {
        writeTextFile(fileName, text);
        return true;
    } catch (const WriteError& error) {
        qWarning().noquote() << error.message();
        return false;
    }
}

void Helper::msg(const QString& message)
{
    // The message is captured by value, as the deferred call can run after the caller's string is
    // gone.
    if (ViewerInterface::isPresent())
        ParallelRunner::defer([message] { ViewerInterface::current().showMessage(message); });
}
