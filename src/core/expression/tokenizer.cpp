/*
 * Cuts a formula into tokens, one per call of next(), with the first character after any white
 * space deciding how to read on. The parser relies on some choices made here: the opening bracket
 * of a call is consumed with its name, "true" and "false" become numbers, and a minus sign is an
 * operator, never part of a literal.
 */
#include "core/expression/tokenizer.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

bool isDigit(char character)
{
    return character >= '0' && character <= '9';
}

bool isLetter(char character)
{
    return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z');
}

} // namespace

ExpressionTokenizer::Token ExpressionTokenizer::next()
{
    while (isOneOf(" \t\r\n"))
        ++m_position;
    if (m_position == m_text.size())
        return {};
    if (isOneOf(","))
        return take(Kind::Comma, 1);
    if (isOneOf("+-*/(){}^"))
        return take(Kind::Operator, 1);
    if (isOneOf("=<>")) {
        // Joins pairs such as "<=" and "<>"; in "x<-1" only the "<" is taken.
        const char following = m_text.constData()[m_position + 1];
        return take(Kind::Comparison, following == '=' || following == '>' ? 2 : 1);
    }
    if (isDigit(current()))
        return readNumber();
    return isLetter(current()) ? readName() : take(Kind::Unknown, 1);
}

bool ExpressionTokenizer::isOneOf(const char* characters) const
{
    // strchr() also matches the end of the set, so without the first test a null character would
    // belong to every set.
    return current() != '\0' && std::strchr(characters, current()) != nullptr;
}

ExpressionTokenizer::Token ExpressionTokenizer::take(Kind kind, int length)
{
    m_position += length;
    return {kind, QString::fromLatin1(m_text.mid(m_position - length, length))};
}

/// A literal keeps six significant digits, and an exponent is not part of its token: stored formulas rely on both.
ExpressionTokenizer::Token ExpressionTokenizer::readNumber()
{
    constexpr int significantDigits = 6;
    double number = HUGE_VAL; // stays for a literal that no double can hold
    std::from_chars(m_text.cbegin() + m_position, m_text.cend(), number);
    while (isDigit(current()) || current() == '.')
        ++m_position;
    // 1234567 becomes "1.23457e+06" and thus 1234570.
    const QString text = QString::number(number, 'g', significantDigits);
    return {Kind::Number, text, text.toDouble()};
}

ExpressionTokenizer::Token ExpressionTokenizer::readName()
{
    const int start = m_position;
    while (isLetter(current()) || isDigit(current()) || isOneOf("._"))
        ++m_position;
    const QString name = QString::fromLatin1(m_text.mid(start, m_position - start));

    // The bracket must follow at once: "sin (x)" yields a variable named sin.
    if (isOneOf("({")) {
        ++m_position;
        return {Kind::Function, name};
    }
    // The parser's table holds these words in lower case, so "AND" works too, whereas "True" is a
    // variable.
    if (const QString word = name.toLower(); word == "and" || word == "or")
        return {Kind::Logical, word};
    if (name == "true" || name == "false")
        return {Kind::Number, name, name == "true" ? 1.0 : 0.0};
    return {Kind::Variable, name};
}
