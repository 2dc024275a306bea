#pragma once

#include <functional>

class ModelControl;
class QString;
class QStringList;
class QWidget;

/// Whether the viewer's arguments ask for a batch: "run", the number of years and the project file.
bool isBatchRun(const QStringList& arguments);

/// Begins the account of a batch in "batchlog.txt" beside the program, so that a stop signal that comes before the
/// batch itself is written there too. automaticRun() begins it where nothing has.
void beginBatchLog();

/// Creates the model, simulates the number of years that `yearsArgument` gives and closes the window. The steps are
/// appended to "batchlog.txt" beside the program, and so are the script errors that the run met, with their number.
/// Since nobody watches, no message box opens: an error is logged and ends the batch. SIGINT and SIGTERM end it as they
/// end a run of the console program, after the year under way. `finished` is then called with the exit code that the
/// process should end with: 1 after an error or a script error, else 130 or 143 after such a signal.
void automaticRun(QWidget& window, ModelControl& control, const QString& projectFile, const QString& yearsArgument,
                  const std::function<void(int exitCode)>& finished);
