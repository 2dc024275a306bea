#pragma once

class Model;
class QListWidget;
class QString;

/// Evaluates `expression` for every tree that passes `filter` (all, if it is empty) and logs the statistics. An error
/// is shown and ends the walk, and then no figures are logged.
void logTreeStatistics(const Model& model, const QString& expression, const QString& filter);

/// Puts `expression` at the top of the history, unless it is the current entry.
void rememberExpression(QListWidget& history, const QString& expression);
