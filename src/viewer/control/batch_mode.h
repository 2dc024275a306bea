#pragma once

class ModelControl;
class QString;
class QWidget;

/// Creates the model, simulates the number of years that `yearsArgument` gives and closes the window. The steps are
/// appended to "batchlog.txt" beside the program.
void automaticRun(QWidget& window, ModelControl& control, const QString& projectFile, const QString& yearsArgument);
