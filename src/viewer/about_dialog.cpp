/*
 * Fills in the version texts of the about dialog and opens the help page in the program that the
 * desktop has set for it.
 */
#include "viewer/about_dialog.h"

#include "core/version.h"
#include "ui_about_dialog.h"
#include "viewer/dialogs.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

namespace {

// Relative, because it is appended to each directory that the search visits.
constexpr char helpPage[] = "docs/viewer.md";

/// Looks in the directories above the program for the sources or an installation. Empty if there is neither.
QString findHelpPage()
{
    // The program's own directory comes first and the nearest match wins. From /opt/z/bin the
    // search goes on to /opt/z, /opt and the root, where cdUp() fails and ends it.
    QDir directory(QCoreApplication::applicationDirPath());
    do {
        for (const QString folder : {"", "share/zarvo/"})
            if (directory.exists(folder + helpPage))
                return directory.filePath(folder + helpPage);
    } while (directory.cdUp());
    return {};
}

} // namespace

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent)
{
    // May be local: the widgets it creates become children of the dialog and outlive it.
    Ui::AboutDialog form;
    form.setupUi(this);
    form.version->setText(QString("Version: %1 %2").arg(versionNumber(), compilerDescription()));
    form.svnversion->setText(QString("SVN-Revision: %1 - build date: %2").arg(versionRevision(), buildDate()));
}

void openDocumentation()
{
    const QString page = findHelpPage();
    // The message names the full path if the page was found but did not open, or else the relative
    // one that was searched for.
    if (page.isEmpty() || !QDesktopServices::openUrl(QUrl::fromLocalFile(page)))
        showInformation(
            QString("The documentation could not be opened. It is %1.").arg(page.isEmpty() ? helpPage : page));
}
