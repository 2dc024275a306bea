#pragma once

/// SIGINT (Ctrl-C) and SIGTERM (what a job scheduler sends at its time limit) ask the run to stop at the end of the
/// year under way, so that every finished year stays in the tables; the console says so at once. A second one ends
/// the process at once, saying which years the tables hold, which stay even then.
namespace StopSignals {

/// Takes over both signals for the rest of the process.
void install();
/// The first of the two signals that has arrived, or 0.
int received();
/// Whether a signal has arrived that stops the run before `year`: the console has said that the run stops after the
/// year under way when it came.
bool stopsBefore(int year);
/// "SIGINT" or "SIGTERM".
const char* name(int signal);
/// What shells and schedulers expect of a process stopped by the signal: 128 and its number.
int exitCode(int signal);

/// A descriptor, open until the process ends, of the log file, which gets what the console is told at a signal too.
void setLogFile(int descriptor);
/// The year after which a signal stops the run.
void setYearUnderWay(int year);
/// The last year in the tables, -1 for none.
void setCommittedYear(int year);

} // namespace StopSignals
