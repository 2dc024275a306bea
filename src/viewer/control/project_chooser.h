#pragma once

#include <QStringList>

class QWidget;
namespace Ui {
class MainWindowClass;
}

/// The choice of the project file: its field, the open dialog and the menu of recent files. Choosing a file creates no
/// model. Owned by the main window.
class ProjectChooser
{
public:
    explicit ProjectChooser(Ui::MainWindowClass& form);

    QString projectFile() const; ///< as it stands in the field
    /// The file in the field, as an absolute path: stored as the last project and among the recent ones, it must
    /// still name the same file when the viewer is started from another folder.
    QString keptProjectFile() const;
    /// Chooses the file to start with: the last of the program's arguments, else the previous project if it still
    /// exists. The user is told when it is not well-formed.
    void chooseAtStart(const QStringList& arguments, const QString& previousProject);
    void browse(QWidget* dialogParent);

    const QStringList& recentFiles() const { return m_recentFiles; } ///< the newest first
    void setRecentFiles(const QStringList& files);
    /// Makes the chosen file the newest of the recent ones.
    void updateRecentFileList();

private:
    void choose(const QString& fileName);

    Ui::MainWindowClass& m_form;
    QStringList m_recentFiles;
};
