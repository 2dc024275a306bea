#pragma once

#include "support/paths.h"
#include "support/test_project.h"

#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

#include <string>

/// How a program ended, and what it printed.
struct Outcome
{
    int exitCode;
    std::string output; ///< standard output
    std::string errors; ///< the error stream
};

/// How many times `part` stands in `text`.
inline int linesWith(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

/// Runs a program from a directory that has nothing to do with the project.
inline Outcome runProgram(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setWorkingDirectory(QDir::rootPath());
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(-1));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    return {process.exitCode(), process.readAllStandardOutput().toStdString(),
            process.readAllStandardError().toStdString()};
}

/// Runs the console program with these arguments, whatever its end.
inline Outcome zarvoc(const QStringList& arguments)
{
    return runProgram(ZARVOC_PATH, arguments);
}

/// The arguments of the console program for the project in a folder of the build directory, with its results in the
/// directory of `results`. `overrides` are key=value pairs.
inline QStringList projectArguments(const QString& folder, int years, const TestProject& results,
                                    const QStringList& overrides)
{
    return QStringList{ZARVO_BUILD_PATH "/" + folder + "/project.xml", QString::number(years),
                       "system.database.out=" + results.path("output/output.sqlite"),
                       "system.logging.logFile=" + results.path("log.txt")} +
           overrides;
}

/// Starts the console program on the project in a folder of the build directory (see projectArguments()).
inline void startProject(QProcess& zarvoc, const QString& folder, int years, const TestProject& results,
                         const QStringList& overrides)
{
    zarvoc.setProcessChannelMode(QProcess::MergedChannels);
    zarvoc.start(ZARVOC_PATH, projectArguments(folder, years, results, overrides));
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

/// Runs the console program on the project file of `project` with key=value `overrides`, whatever its end.
inline Outcome tryZarvoc(const TestProject& project, int years, const QStringList& overrides = {})
{
    return zarvoc(QStringList{project.save(), QString::number(years)} + overrides);
}

/// Runs the console program on the project file of `project`, which has to succeed.
inline void runZarvoc(const TestProject& project, int years)
{
    const Outcome run = tryZarvoc(project, years);
    ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
}

/// How often `part` occurs in `text`, such as a line on the console.
inline int occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

inline void runExample(const QString& name, int years, const TestProject& results, const QStringList& overrides = {})
{
    runProject("examples/" + name, years, results, overrides);
}
