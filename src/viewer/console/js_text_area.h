#pragma once

#include <QTextEdit>

/// The editor of the scripting tab. Ctrl+Return hands over the selection, or else the current line.
class JSTextArea : public QTextEdit
{
    Q_OBJECT

public:
    explicit JSTextArea(QWidget* parent = nullptr);

signals:
    void executeJS(QString code);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString takeCodeAtCursor();
};
