/*
 * Wraps the standard Qt dialogs for messages, questions, texts and files. One flag for unattended
 * runs sends information messages to the log; the other dialogs do not look at it. Errors caught
 * by showingErrors() take the same way through showInformation().
 */
#include "viewer/dialogs.h"

#include "core/exception.h"

#include <QDebug>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace {

bool isUnattended = false; // used on the interface thread only

} // namespace

void showInformation(const QString& message, QWidget* parent)
{
    if (isUnattended) {
        qWarning().noquote() << message;
        return;
    }
    QMessageBox box(QMessageBox::Information, "Zarvo", message, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText); // errors quote formulas and XML
    box.exec();
}

void setUnattended(bool unattended)
{
    isUnattended = unattended;
}

bool runsUnattended()
{
    return isUnattended;
}

bool question(const QString& message, QWidget* parent)
{
    return QMessageBox::question(parent, "Zarvo", message, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

QString userValue(const QString& message, const QString& defaultText, QWidget* parent)
{
    bool accepted = false;
    // The flag tells a cancelled dialog from an empty text, which is returned as entered.
    const QString text =
        QInputDialog::getText(parent, "input data", message, QLineEdit::Normal, defaultText, &accepted);
    return accepted ? text : defaultText;
}

QString fileDialog(const QString& title, const QString& startPath, const QString& filter, QWidget* parent)
{
    const QString allFiles = "All files (*.*)";
    // Qt separates filters by ";;", so "Images (*.png)" becomes "Images (*.png);;All files (*.*)".
    const QString filters = filter.isEmpty() ? allFiles : filter + ";;" + allFiles;
    return QFileDialog::getOpenFileName(parent, title, startPath, filters);
}

// Exceptions of other types pass through to the caller.
void showingErrors(const std::function<void()>& action)
{
    try {
        action();
    } catch (const IException& error) {
        showInformation(error.message());
    }
}
