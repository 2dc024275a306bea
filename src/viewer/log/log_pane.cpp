/*
 * Appends log lines to a text widget and can swap its content for the lines that match a term.
 * While matches are shown, m_fullText holds the whole log and append() feeds both; otherwise the
 * widget alone holds the text. clearFilter() puts it back.
 */
#include "viewer/log/log_pane.h"

#include "viewer/fixed_font.h"

#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextBlock>

#include <algorithm>

LogPane::LogPane(QPlainTextEdit& output, QWidget& clearFilterButton)
    : m_output(output), m_clearFilterButton(clearFilterButton)
{
    constexpr int maxLines = 1'000'000;
    m_output.setMaximumBlockCount(maxLines);
    m_output.setFont(fixedFont());
}

void LogPane::append(const QString& lines)
{
    if (m_fullText)
        *m_fullText += m_fullText->isEmpty() ? lines : '\n' + lines;
    m_output.appendPlainText(lines);
    m_output.moveCursor(QTextCursor::End);
    m_output.ensureCursorVisible();
}

QString LogPane::fullText() const
{
    return m_fullText ? *m_fullText : m_output.toPlainText();
}

void LogPane::clear()
{
    m_output.clear();
    setFullText(std::nullopt);
}

void LogPane::filter(const QString& term)
{
    if (term.isEmpty())
        return;
    // fullText() yields the whole log even if a filter is already shown, so a second term searches
    // everything and not the earlier matches.
    setFullText(fullText());

    QStringList matches;
    int lineNumber = 0;
    for (const QStringRef& line : m_fullText->splitRef('\n')) {
        ++lineNumber;
        if (line.contains(term))
            matches << QString("%1: %2").arg(QString::number(lineNumber), line);
    }
    m_output.setPlainText(matches.isEmpty() ? QString("Search term not found!") : matches.join('\n'));
}

void LogPane::clearFilter()
{
    if (!m_fullText)
        return;
    // Must be read before the text is replaced. A line starting with "17: " leads to block 16; a
    // line without a number gives 0, which the clamp below turns into the first block.
    const int lineNumber = QRegularExpression("^\\d+").match(m_output.textCursor().block().text()).captured().toInt();
    m_output.setPlainText(*m_fullText);
    setFullText(std::nullopt);

    const int block = std::clamp(lineNumber, 1, m_output.blockCount()) - 1;
    m_output.setTextCursor(QTextCursor(m_output.document()->findBlockByNumber(block)));
    m_output.ensureCursorVisible();
}

void LogPane::setFullText(std::optional<QString> text)
{
    m_fullText = std::move(text);
    m_clearFilterButton.setEnabled(m_fullText.has_value());
}
