#pragma once

#include <QString>

/// Cuts the text of a formula into tokens, one at a time.
class ExpressionTokenizer
{
public:
    enum class Kind { Number, Operator, Variable, Function, Logical, Comparison, Comma, End, Unknown };

    struct Token
    {
        Kind kind = Kind::End;
        QString text; ///< of a function without its opening bracket, of a logical operator in lower case
        double number = 0.0;
    };

    explicit ExpressionTokenizer(const QString& text) : m_text(text.toLatin1()) {}

    Token next();

private:
    char current() const { return m_text.constData()[m_position]; }
    bool isOneOf(const char* characters) const;
    Token take(Kind kind, int length);
    Token readNumber();
    Token readName();

    QByteArray m_text;
    int m_position = 0;
};
