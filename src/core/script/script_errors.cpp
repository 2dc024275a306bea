/*
 * Words the errors of scripts and keeps a tally of them. reportScriptError() counts each pair of
 * place and message, and only what the tally lets through reaches the console and the list of
 * shown reports. summary() subtracts counts taken earlier to tell of one run. One mutex guards the
 * tally and the list, but not the stage.
 */
#include "core/script/script_errors.h"

#include "core/global_settings.h"
#include "core/repeated_messages.h"
#include "core/script/script_runner.h"

#include <QDebug>
#include <QUrl>

#include <algorithm>
#include <mutex>
#include <utility>

namespace {

std::mutex errorsMutex;
RepeatedMessages reported; ///< by place and message
QStringList shownReports;
const char* stage = nullptr; ///< changed on the model's thread only

QString yearText()
{
    if (stage)
        return stage;
    const int year = GlobalSettings::instance().currentYear();
    return year < 1 ? QStringLiteral("set-up") : QString("year %1").arg(year);
}

} // namespace

QString scriptErrorMessage(const ScriptResult& result)
{
    const QString text = result.text();
    const QUrl file(result.errorFileName()); // the engine gives a file that it has read as a URL
    const QString fileName = file.isLocalFile() ? file.toLocalFile() : file.toString();
    const int line = result.errorLine();
    if (line < 1)
        return text;
    return fileName.isEmpty() ? QString("%1 (line %2)").arg(text).arg(line)
                              : QString("%1 (%2:%3)").arg(text, fileName).arg(line);
}

void reportScriptError(const QString& place, const ScriptResult& result, const QString& owner)
{
    // Worded before the mutex is taken: reading the result waits for the script lock and may run a
    // getter or toString() of the script. If that reported an error in turn, this non-recursive
    // mutex would block its own thread.
    const QString message = scriptErrorMessage(result);
    const std::lock_guard lock(errorsMutex);
    QString note;
    if (!reported.count(place + ": " + message, note))
        return;
    const QString where = owner.isEmpty() ? place : QString("%1 of %2").arg(place, owner);
    const QString report = QString("Script error in %1 (%2): %3%4").arg(where, yearText(), message, note);
    shownReports << report;
    qCritical().noquote() << report;
}

QStringList ScriptErrors::shown()
{
    const std::lock_guard lock(errorsMutex);
    return shownReports;
}

ScriptErrors::Counts ScriptErrors::counts()
{
    const std::lock_guard lock(errorsMutex);
    return reported.counts();
}

QStringList ScriptErrors::summary(const Counts& atStart)
{
    const std::lock_guard lock(errorsMutex);
    int total = 0;
    QStringList heldBack;
    for (const auto& [message, count] : reported.counts()) {
        const auto start = atStart.find(message);
        const int before = start == atStart.end() ? 0 : start->second;
        const int inRun = count - before;
        // Only the first `shownTimes` reports of a message are shown, whichever run they fall in.
        // If that were 5, with 3 before the run and 9 now, the run had 6, of which 5 - 3 = 2 were
        // shown, so the message is listed.
        const int shownInRun =
            std::max(std::min(count, RepeatedMessages::shownTimes) - std::min(before, RepeatedMessages::shownTimes), 0);
        total += inRun;
        // The count is filled in before the message, so that a "%1" in a script's text is not
        // taken for a place marker.
        if (inRun > shownInRun)
            heldBack << QString(inRun == 1 ? "%1 time in all: %2" : "%1 times in all: %2").arg(inRun).arg(message);
    }
    if (total == 0)
        return {};
    QStringList lines{total == 1 ? QStringLiteral("The run met 1 script error.")
                                 : QString("The run met %1 script errors.").arg(total)};
    lines << heldBack;
    if (reported.total() > total)
        lines << QString("The model has met %1 script errors since it was created.").arg(reported.total());
    return lines;
}

// Stages may nest: each keeps the outer name and puts it back at its end. Only the pointer is
// stored, so the name must outlive the stage.
ScriptErrors::Stage::Stage(const char* name) : m_outer(std::exchange(stage, name)) {}

ScriptErrors::Stage::~Stage()
{
    stage = m_outer;
}

void ScriptErrors::reset()
{
    const std::lock_guard lock(errorsMutex);
    reported.clear();
    shownReports.clear();
}
