#pragma once

#include <functional>

class ModelControl;
class QString;
class QWidget;

/// Creates the model, simulates the number of years that `yearsArgument` gives and closes the window. The steps are
/// appended to "batchlog.txt" beside the program. Since nobody watches, no message box opens: an error is logged and
/// ends the batch. `finished` is then called with the exit code that the process should end with.
void automaticRun(QWidget& window, ModelControl& control, const QString& projectFile, const QString& yearsArgument,
                  const std::function<void(int exitCode)>& finished);
