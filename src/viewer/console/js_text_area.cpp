/*
 * Extends a text editor so that a key press sends code out through the executeJS signal; running
 * it is left to the receiver.
 */
#include "viewer/console/js_text_area.h"

#include "viewer/console/highlighter.h"
#include "viewer/fixed_font.h"

#include <QDebug>
#include <QKeyEvent>
#include <QTextBlock>

JSTextArea::JSTextArea(QWidget* parent) : QTextEdit(parent)
{
    setFont(fixedFont());
    // Measured with the font set above, so the order of the two calls matters.
    setTabStopDistance(2 * fontMetrics().horizontalAdvance(' '));
    new Highlighter(document());
}

void JSTextArea::keyPressEvent(QKeyEvent* event)
{
    // The modifiers must match exactly: Ctrl+Shift+Return and the Enter key of the keypad go to
    // the normal editor.
    if (event->key() != Qt::Key_Return || event->modifiers() != Qt::ControlModifier) {
        QTextEdit::keyPressEvent(event);
        return;
    }
    const QString code = takeCodeAtCursor();
    qDebug() << "code:" << code;
    // On an empty line nothing is sent, but the cursor has already moved on.
    if (!code.isEmpty())
        emit executeJS(code);
    event->accept();
}

/// Without a selection the cursor moves on, so that a script can be stepped through line by line.
QString JSTextArea::takeCodeAtCursor()
{
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection())
        return cursor.selectedText().replace(QChar::ParagraphSeparator, '\n');
    const QString line = cursor.block().text();
    // On the last line the move fails and the cursor stays, so the same line is taken again.
    // textCursor() gave a copy, hence setTextCursor().
    cursor.movePosition(QTextCursor::NextBlock);
    setTextCursor(cursor);
    return line;
}
