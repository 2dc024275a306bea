#pragma once

#include "support/paths.h"
#include "support/test_project.h"

#include <QProcess>
#include <gtest/gtest.h>

/// Runs an example through the console program, with its results in the directory of `results`. `overrides` are
/// key=value pairs.
inline void runExample(const QString& name, int years, const TestProject& results, const QStringList& overrides = {})
{
    const QStringList arguments{ZARVO_BUILD_PATH "/examples/" + name + "/project.xml", QString::number(years),
                                "system.database.out=" + results.path("output/output.sqlite"),
                                "system.logging.logFile=" + results.path("log.txt")};
    QProcess zarvoc;
    zarvoc.setProcessChannelMode(QProcess::MergedChannels);
    zarvoc.start(ZARVOC_PATH, arguments + overrides);
    ASSERT_TRUE(zarvoc.waitForFinished(-1) && zarvoc.exitStatus() == QProcess::NormalExit && zarvoc.exitCode() == 0)
        << zarvoc.readAll().toStdString();
}
