#pragma once

#include <QRegExp>
#include <QSyntaxHighlighter>

#include <vector>

/// Colours the JavaScript in a document, which owns it.
class Highlighter : public QSyntaxHighlighter
{
public:
    explicit Highlighter(QTextDocument* parent);

protected:
    void highlightBlock(const QString& text) override;

private:
    struct HighlightingRule
    {
        QRegExp pattern;
        QTextCharFormat format;
    };

    void highlightLongComments(const QString& text);

    std::vector<HighlightingRule> m_rules; ///< where they overlap, the later one wins
    QTextCharFormat m_commentFormat;
};
