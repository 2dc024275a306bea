/*
 * Works out the log file's name anew on each call, so with "$date$" in it the name changes by the
 * second.
 */
#include "core/log_file.h"

#include "core/global_settings.h"

#include <QDateTime>

QString projectLogFileName()
{
    GlobalSettings& hub = GlobalSettings::instance();
    QString fileName = hub.settings().value("system.logging.logFile", "logfile.txt");
    fileName.replace("$date$", QDateTime::currentDateTime().toString("yyyyMMdd_hhmmss"));
    return hub.path(fileName, "log");
}
