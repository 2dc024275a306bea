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

/// What a run of the console program printed on both streams, and how it ended.
struct ConsoleRun
{
    int exitCode; ///< -1 when the program crashed
    std::string output;
};

/// Runs the console program on the project file of `project`, with key=value `overrides`, and waits for its end.
inline ConsoleRun runZarvocOn(const TestProject& project, int years, const QStringList& overrides = {})
{
    QProcess zarvoc;
    zarvoc.setProcessChannelMode(QProcess::MergedChannels);
    zarvoc.start(ZARVOC_PATH, QStringList{project.save(), QString::number(years)} + overrides);
    const bool ended = zarvoc.waitForFinished(-1) && zarvoc.exitStatus() == QProcess::NormalExit;
    return {ended ? zarvoc.exitCode() : -1, zarvoc.readAll().toStdString()};
}

/// Runs the console program on the project file of `project`, which has to succeed.
inline void runZarvoc(const TestProject& project, int years)
{
    const ConsoleRun run = runZarvocOn(project, years);
    ASSERT_EQ(run.exitCode, 0) << run.output;
}

inline void runExample(const QString& name, int years, const TestProject& results, const QStringList& overrides = {})
{
    runProject("examples/" + name, years, results, overrides);
}
