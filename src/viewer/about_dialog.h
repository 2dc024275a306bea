#pragma once

#include <QDialog>

/// Tells the version, the authors and the licence.
class AboutDialog : public QDialog
{
public:
    explicit AboutDialog(QWidget* parent = nullptr);
};

/// Opens the viewer's page of the documentation, which is looked for in the directories above the program.
void openDocumentation();
