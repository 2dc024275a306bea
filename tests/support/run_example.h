#pragma once

#include "support/paths.h"
#include "support/test_project.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <string>

/// Starts the console program on the project in a folder of the build directory, with its results in the directory of
/// `results`. `overrides` are key=value pairs.
inline void startProject(QProcess& zarvoc, const QString& folder, int years, const TestProject& results,
                         const QStringList& overrides)
{
    const QStringList arguments{ZARVO_BUILD_PATH "/" + folder + "/project.xml", QString::number(years),
                                "system.database.out=" + results.path("output/output.sqlite"),
                                "system.logging.logFile=" + results.path("log.txt")};
    zarvoc.setProcessChannelMode(QProcess::MergedChannels);
    zarvoc.start(ZARVOC_PATH, arguments + overrides);
}

/// Waits for a run of the console program, which has to succeed.
inline void expectSuccess(QProcess& zarvoc)
{
    ASSERT_TRUE(zarvoc.waitForFinished(-1) && zarvoc.exitStatus() == QProcess::NormalExit && zarvoc.exitCode() == 0)
        << zarvoc.readAll().toStdString();
}

/// Like startProject(), but waits for the run, which has to succeed.
inline void runProject(const QString& folder, int years, const TestProject& results, const QStringList& overrides)
{
    QProcess zarvoc;
    startProject(zarvoc, folder, years, results, overrides);
    expectSuccess(zarvoc);
}

/// Runs the console program on the project file of `project`, which has to succeed.
inline void runZarvoc(const TestProject& project, int years)
{
    QProcess zarvoc;
    zarvoc.setProcessChannelMode(QProcess::MergedChannels);
    zarvoc.start(ZARVOC_PATH, {project.save(), QString::number(years)});
    expectSuccess(zarvoc);
}

/// What a run of the console program gave.
struct ZarvocOutcome
{
    int exitCode;
    std::string output; ///< all that it printed
};

/// Like runZarvoc(), but the run may fail.
inline ZarvocOutcome tryZarvoc(const TestProject& project, int years)
{
    QProcess zarvoc;
    zarvoc.setProcessChannelMode(QProcess::MergedChannels);
    zarvoc.start(ZARVOC_PATH, {project.save(), QString::number(years)});
    EXPECT_TRUE(zarvoc.waitForFinished(-1) && zarvoc.exitStatus() == QProcess::NormalExit);
    return {zarvoc.exitCode(), zarvoc.readAll().toStdString()};
}

inline void runExample(const QString& name, int years, const TestProject& results, const QStringList& overrides = {})
{
    runProject("examples/" + name, years, results, overrides);
}
