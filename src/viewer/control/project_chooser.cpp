/*
 * Keeps the field with the project's file name, the editor with its text and the menu of recent
 * files together. A choice, whether from the arguments, the dialog or the menu, ends in choose(),
 * which fills the field and loads the text. The recent list changes only through setRecentFiles()
 * and updateRecentFileList().
 */
#include "viewer/control/project_chooser.h"

#include "core/helper.h"
#include "ui_main_window.h"
#include "viewer/dialogs.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>

namespace {

void warnOfMalformedXml(const QString& fileName, const QString& text, QWidget* parent)
{
    QString reason;
    int line = 0;
    int column = 0;
    // An empty text is passed over, so a start without a project gives no warning.
    if (text.isEmpty() || QDomDocument().setContent(text, &reason, &line, &column))
        return;
    showInformation(QString("Cannot set content of XML file %1. \nat line %2 col %3: %4 ")
                        .arg(fileName, QString::number(line), QString::number(column), reason),
                    parent);
}

} // namespace

ProjectChooser::ProjectChooser(Ui::MainWindowClass& form) : m_form(form)
{
    // The path is read from the entry when it is triggered, so one connection serves whatever file
    // setRecentFiles() assigns later. The chooser must outlive the use of the menu.
    for (QAction* entry : m_form.menuRecent_Files->actions())
        QObject::connect(entry, &QAction::triggered, [this, entry] { choose(entry->data().toString()); });
}

QString ProjectChooser::projectFile() const
{
    return m_form.initFileName->text();
}

QString ProjectChooser::keptProjectFile() const
{
    const QString fileName = projectFile();
    return fileName.isEmpty() ? fileName : QFileInfo(fileName).absoluteFilePath();
}

void ProjectChooser::chooseAtStart(const QStringList& arguments, const QString& previousProject)
{
    // The first argument is the program itself, so a project needs at least two.
    if (arguments.size() > 1 && !arguments.last().isEmpty())
        choose(arguments.last());
    else
        choose(QFile::exists(previousProject) ? previousProject : projectFile());
    warnOfMalformedXml(projectFile(), m_form.iniEdit->toPlainText(), m_form.centralWidget);
}

void ProjectChooser::browse(QWidget* dialogParent)
{
    const QString fileName = fileDialog("select XML-project file", projectFile(), "*.xml", dialogParent);
    if (!fileName.isEmpty())
        choose(fileName);
}

void ProjectChooser::setRecentFiles(const QStringList& files)
{
    m_recentFiles = files;
    int index = 0;
    for (QAction* entry : m_form.menuRecent_Files->actions()) {
        // Entries beyond the list are hidden and get an empty path. With three files, the fourth
        // entry and those after it disappear.
        entry->setVisible(index < files.size());
        entry->setData(files.value(index));
        // A single '&' in a menu text would mark a shortcut, so it is doubled. The data keeps the
        // plain path.
        entry->setText(files.value(index).replace('&', "&&"));
        ++index;
    }
}

void ProjectChooser::updateRecentFileList()
{
    constexpr int maxFiles = 10;
    // At most nine old files leave room for the chosen one. Removing it before putting it in front
    // avoids a duplicate: a, b, c with c chosen become c, a, b.
    QStringList files = m_recentFiles.mid(0, maxFiles - 1);
    files.removeOne(keptProjectFile());
    files.prepend(keptProjectFile());
    setRecentFiles(files);
}

void ProjectChooser::choose(const QString& fileName)
{
    m_form.initFileName->setText(fileName);
    m_form.iniEdit->setPlainText(Helper::loadTextFile(fileName));
}
