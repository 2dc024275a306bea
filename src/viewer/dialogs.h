#pragma once

#include <QString>

#include <functional>

class QWidget;

// The viewer's standard dialogs. All are modal and belong on the interface thread.

/// An information box. Helper::msg() leads here. While the viewer runs unattended, the message is logged as a warning
/// instead, since no one would close the box.
void showInformation(const QString& message, QWidget* parent = nullptr);
/// Set for a batch run, which nobody watches.
void setUnattended(bool unattended);
bool runsUnattended();
/// True for "Yes".
bool question(const QString& message, QWidget* parent = nullptr);
/// Asks for a text; gives `defaultText` when cancelled.
QString userValue(const QString& message, const QString& defaultText, QWidget* parent = nullptr);
/// Asks for a file to open, offering `filter` and then all files. Empty when cancelled.
QString fileDialog(const QString& title, const QString& startPath, const QString& filter, QWidget* parent = nullptr);

/// Carries out something that the user asked for, and shows the message of an IException in an information box.
void showingErrors(const std::function<void()>& action);
