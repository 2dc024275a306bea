#pragma once

#include <QString>

/// SIGINT (Ctrl-C) and SIGTERM (what a job scheduler sends at its time limit) ask the run to stop at the end of the
/// year under way, so that every finished year stays in the tables; the program says so at once, on standard output
/// and in its log. A second one ends the process at once, saying which years the tables hold, which stay even then.
///
/// Both programs take over the signals; the model's controller keeps the years up to date and stops its run.
namespace StopSignals {

/// Takes over both signals for the rest of the process.
void install();
/// A descriptor that becomes readable when the first signal has arrived, for an event loop to watch; -1 before
/// install().
int arrivalDescriptor();
/// The first of the two signals that has arrived, or 0.
int received();
/// Whether a signal has arrived that stops the run before `year`: the program has said that the run stops after the
/// year under way when it came.
bool stopsBefore(int year);
/// "SIGINT" or "SIGTERM".
const char* name(int signal);
/// What shells and schedulers expect of a process stopped by the signal: 128 and its number.
int exitCode(int signal);

/// A descriptor, open until the process ends, of the log file, which gets what the console is told at a signal too.
/// The last one set counts.
void setLogFile(int descriptor);
/// The year after which a signal stops the run: the one under way, or the last one simulated between runs.
void setYearUnderWay(int year);
/// The last year in the tables, -1 for none.
void setCommittedYear(int year);

/// Marks, for as long as it lives, a file that is written beside the one that it is to replace: a second signal, which
/// ends the process at once, removes it, since nothing would ever finish it. A file that has taken its place by then
/// is not touched, as its name has gone with the move. Up to 16 files are marked at a time; a further one is left
/// unmarked.
class UnfinishedFile
{
public:
    explicit UnfinishedFile(const QString& fileName);
    ~UnfinishedFile();
    UnfinishedFile(const UnfinishedFile&) = delete;
    UnfinishedFile& operator=(const UnfinishedFile&) = delete;

private:
    int m_slot = -1;
};

} // namespace StopSignals
