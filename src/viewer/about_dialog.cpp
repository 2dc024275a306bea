#include "viewer/about_dialog.h"

#include "core/version.h"
#include "ui_about_dialog.h"
#include "viewer/dialogs.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent)
{
    Ui::AboutDialog form;
    form.setupUi(this);
    form.version->setText(QString("Version: %1 %2").arg(versionNumber(), compilerDescription()));
    form.svnversion->setText(QString("SVN-Revision: %1 - build date: %2").arg(versionRevision(), buildDate()));
}

void openDocumentation()
{
    const QString page = "docs/viewer.md";
    QDir directory(QCoreApplication::applicationDirPath());
    while (!directory.exists(page) && directory.cdUp()) {
    }
    if (!directory.exists(page) || !QDesktopServices::openUrl(QUrl::fromLocalFile(directory.filePath(page))))
        showInformation(QString("The documentation could not be opened. It is %1 in the Zarvo sources.").arg(page));
}
