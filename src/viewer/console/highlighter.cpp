/*
 * Colours one line of text at a time. highlightBlock() first applies the rules in their order,
 * each overwriting the formats of earlier ones, and then highlightLongComments() paints over them
 * where a block comment lies. Whether a line ends inside such a comment is stored as its block
 * state, from which the next line continues.
 */
#include "viewer/console/highlighter.h"

namespace {

// Qt reports -1 as the state before the first line, which therefore counts as code.
enum BlockState { EndsInCode = 0, EndsInComment = 1 };

constexpr char keywords[] =
    "abstract|arguments|boolean|break|bytecase|catch|char|class|const|continue|debugger|default|delete|do|double|else|"
    "enum*|eval|export|extends*|false|final|finally|float|for|function|goto|if|implements|import|in|instanceof|int|"
    "interface|let|long|native|new|null|package|private|protected|public|return|short|static|super|switch|"
    "synchronized|this|throw|throws|transient|true|try|typeof|var|void|volatile|while|with|yield";

enum class Style { Plain, Bold, Italic };

QTextCharFormat charFormat(Qt::GlobalColor color, Style style = Style::Plain)
{
    QTextCharFormat format;
    format.setForeground(color);
    if (style == Style::Bold)
        format.setFontWeight(QFont::Bold);
    if (style == Style::Italic)
        format.setFontItalic(true);
    return format;
}

} // namespace

Highlighter::Highlighter(QTextDocument* parent) : QSyntaxHighlighter(parent), m_commentFormat(charFormat(Qt::darkGreen))
{
    // The order matters: in "// return" the keyword is first made bold and blue, then the comment
    // rule turns it green. The last pattern looks ahead to the parenthesis without including it,
    // so "foo(" has three characters coloured.
    m_rules = {
        {QRegExp(QString("\\b(?:%1)\\b").arg(keywords)), charFormat(Qt::darkBlue, Style::Bold)},
        {QRegExp("\\bQ[A-Za-z]+\\b"), charFormat(Qt::darkMagenta, Style::Bold)}, // Qt's classes
        {QRegExp("//[^\n]*"), m_commentFormat},
        {QRegExp("\".*\""), charFormat(Qt::gray)},
        {QRegExp("'.*'"), charFormat(Qt::gray)},
        {QRegExp("\\b[A-Za-z0-9_]+(?=\\()"), charFormat(Qt::blue, Style::Italic)}, // functions
    };
}

void Highlighter::highlightBlock(const QString& text)
{
    for (const auto& [pattern, format] : m_rules)
        for (int i = pattern.indexIn(text); i >= 0; i = pattern.indexIn(text, i + pattern.matchedLength()))
            setFormat(i, pattern.matchedLength(), format);
    highlightLongComments(text);
}

void Highlighter::highlightLongComments(const QString& text)
{
    const QLatin1String opening("/*");
    const QLatin1String closing("*/");
    // The state is kept with the line, so without this reset a line whose comment was removed
    // would go on marking the next one.
    setCurrentBlockState(EndsInCode);
    int start = previousBlockState() == EndsInComment ? 0 : text.indexOf(opening);
    while (start >= 0) {
        const int closedAt = text.indexOf(closing, start);
        if (closedAt < 0)
            setCurrentBlockState(EndsInComment);
        const int end = closedAt < 0 ? text.size() : closedAt + closing.size();
        setFormat(start, end - start, m_commentFormat);
        start = text.indexOf(opening, end);
    }
}
