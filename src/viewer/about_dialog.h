#pragma once

#include <QDialog>

/// Tells the version, the authors and the licence.
class AboutDialog : public QDialog
{
public:
    explicit AboutDialog(QWidget* parent = nullptr);
};

/// Opens the viewer's page of the documentation, from the sources or the installation that holds the program.
void openDocumentation();
