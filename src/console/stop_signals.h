#pragma once

/// SIGINT (Ctrl-C) and SIGTERM (what a job scheduler sends at its time limit) ask the run to stop at the end of the
/// year under way, so that every finished year stays in the tables. A second one ends the process at once; what has
/// been committed stays even then.
namespace StopSignals {

/// Takes over both signals for the rest of the process.
void install();
/// The first of the two signals that has arrived, or 0.
int received();
/// "SIGINT" or "SIGTERM".
const char* name(int signal);
/// What shells and schedulers expect of a process stopped by the signal: 128 and its number.
int exitCode(int signal);

} // namespace StopSignals
