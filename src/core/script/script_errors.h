#pragma once

#include "core/exception.h"

#include <QString>
#include <QStringList>

#include <map>

struct ScriptResult;

/// A user's script that fails while the program calls it during a run is reported here: as an error on the console and
/// in the log, with the place, the simulated year and the script's own message. The same error from the same place is
/// shown the first times and then only counted, as a key that the project lacks is. A front end that sees a run end
/// after such an error says how many there were and ends with exit code 1, even where the years went on.
///
/// Where an error ends the year instead, the place builds its message with scriptErrorMessage() and raises it; the
/// front end then reports the failed year.

/// What a failed script threw, followed by the file and line where the script engine gives them.
QString scriptErrorMessage(const ScriptResult& result);

/// Reports that the user's code at `place` failed, such as "onYearEnd" or "runStand". Where the same code runs for each
/// of many things, `owner` names the one that it ran for, such as "the stand 12": the report names it, but the errors
/// are counted by the place and the message alone, so that one fault in the code is shown only the first times.
void reportScriptError(const QString& place, const ScriptResult& result, const QString& owner = {});

/// Ends what a module does in this year after reportScriptError() has told of the cause: whoever catches it adds no
/// report of its own.
class ReportedScriptError : public IException
{
public:
    using IException::IException;
};

/// What has been reported since the last reset. Any thread may report.
class ScriptErrors
{
public:
    /// How often each error, by place and message, has been reported so far.
    using Counts = std::map<QString, int>;

    /// The reports that were shown, in their order.
    static QStringList shown();
    static Counts counts();
    /// The lines that close a run with script errors: how many there were, and how often those that were held back
    /// came. Empty after a run without one. Given the counts at the start of the run, they tell of that run alone, and
    /// add how many the model has met since it was created where that is more.
    static QStringList summary(const Counts& atStart = {});
    /// Forgets all, for the next model.
    static void reset();

    /// While one exists, no year is being simulated, and reports name the stage of the run instead, such as "set-up".
    class Stage
    {
    public:
        explicit Stage(const char* name);
        ~Stage();
        Stage(const Stage&) = delete;
        Stage& operator=(const Stage&) = delete;

    private:
        const char* m_outer;
    };
};
