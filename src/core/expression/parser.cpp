/*
 * Reads one token ahead and lets one method per rank of operators call the next stronger one, so
 * that operands are emitted before the operator that uses them. Where an operand is absent but the
 * text goes on, the gap is noticed later: by append(), which counts the values on the stack, or by
 * a caller that sees that no token was consumed. Instructions must therefore enter the list
 * through append() alone. parse() moves that list out, so a parser serves for one text and one
 * call.
 */
#include "core/expression/parser.h"

#include "core/exception.h"

#include <algorithm>
#include <iterator>

namespace {

using Operation = ExpressionProgram::Operation;

// Stands in Symbol::operands for functions that take one or more arguments; parseCall() then
// passes on the number it counted.
constexpr int anyNumber = -1;

/// Brackets inside brackets; keeps the parser's own recursion in bounds.
constexpr int maxNesting = 250;

struct Symbol
{
    const char* name;
    Operation operation;
    int operands = 2;
};

// clang-format off
constexpr Symbol binaryOperators[] = {
    {"+", Operation::Add},          {"-", Operation::Subtract},
    {"*", Operation::Multiply},     {"/", Operation::Divide},          {"^", Operation::Power},
    {"=", Operation::Equal},        {"==", Operation::Equal},          {"<>", Operation::NotEqual},
    {"<", Operation::Less},         {"<=", Operation::LessOrEqual},
    {">", Operation::Greater},      {">=", Operation::GreaterOrEqual},
    {"and", Operation::And},        {"or", Operation::Or}};

constexpr Symbol functions[] = {
    {"sin", Operation::Sin, 1},
    {"cos", Operation::Cos, 1},
    {"tan", Operation::Tan, 1},
    {"exp", Operation::Exp, 1},
    {"ln", Operation::Ln, 1},
    {"sqrt", Operation::Sqrt, 1},
    {"min", Operation::Min, anyNumber},
    {"max", Operation::Max, anyNumber},
    {"if", Operation::If, 3},
    {"incsum", Operation::IncSum, 1},
    {"polygon", Operation::Polygon, anyNumber},
    {"mod", Operation::Mod, 2},
    {"sigmoid", Operation::Sigmoid, 4},
    {"rnd", Operation::Rnd, 2},
    {"rndg", Operation::RndG, 2},
    {"in", Operation::In, anyNumber},
    {"round", Operation::Round, 1}};
// clang-format on

template <std::size_t count>
const Symbol* lookUp(const Symbol (&symbols)[count], const QString& name)
{
    // The comparison is case-sensitive, so "Sin(x)" is an undefined function.
    const Symbol* found = std::find_if(symbols, symbols + count, [&](const Symbol& s) { return name == s.name; });
    return found == symbols + count ? nullptr : found;
}

} // namespace

ExpressionParser::ExpressionParser(const QString& text, NameResolver resolveName)
    : m_text(text), m_resolveName(std::move(resolveName)), m_tokenizer(text)
{}

std::vector<ExpressionParser::Instruction> ExpressionParser::parse()
{
    advance();
    while (m_token.kind != Kind::End) {
        const int tokensBefore = m_tokensRead;
        parseLogical();
        // A stray ")" or comma belongs to no rule and would stay the current token for ever.
        if (m_tokensRead == tokensBefore)
            throw IException("Expression::parse(): Unbalanced Braces.");
        // Caught here, the character is named in the message; the next round would report an
        // unexpected end instead.
        if (m_token.kind == Kind::Unknown)
            failOnToken();
    }
    return std::move(m_instructions);
}

void ExpressionParser::parseLogical()
{
    // The formula itself counts as the first level, then each bracket and each function argument
    // inside it.
    if (++m_nesting > maxNesting)
        throw IException("Expression::parse(): the brackets are nested too deeply.");
    parseComparison();
    // "and" does not bind more tightly than "or": 1 or 0 and 0 is (1 or 0) and 0, which gives 0.
    while (m_token.kind == Kind::Logical)
        parseRightOperand(&ExpressionParser::parseComparison);
    --m_nesting;
}

void ExpressionParser::parseComparison()
{
    parseSum();
    if (m_token.kind == Kind::Comparison)
        parseRightOperand(&ExpressionParser::parseSum);
}

void ExpressionParser::parseSum()
{
    parseProduct();
    while (at("+") || at("-"))
        parseRightOperand(&ExpressionParser::parseProduct);
}

void ExpressionParser::parseProduct()
{
    parsePower();
    while (at("*") || at("/"))
        parseRightOperand(&ExpressionParser::parsePower);
}

void ExpressionParser::parsePower()
{
    parseSigned();
    // Powers group from the left, 2^3^2 = 64, and the sign belongs to the operand: -2^2 = 4.
    while (at("^"))
        parseRightOperand(&ExpressionParser::parseSigned);
}

void ExpressionParser::parseSigned()
{
    const bool negative = at("-");
    if (negative)
        advance();
    const int depthBefore = m_stackDepth;
    parsePrimary();
    if (!negative)
        return;
    // Without this test Negate would take an older value: in "5*-+1" the 5 is still on the stack.
    if (m_stackDepth == depthBefore)
        failOnToken();
    append({Operation::Negate, 1});
}

/// A token that begins no operand is left alone: whatever needs the operand notices the gap.
void ExpressionParser::parsePrimary()
{
    if (m_token.kind == Kind::Number) {
        append({Operation::Number, 0, 0, m_token.number});
        advance();
    } else if (m_token.kind == Kind::Variable) {
        append(m_resolveName(m_token.text));
        advance();
    } else if (m_token.kind == Kind::Function) {
        parseCall();
    } else if (at("(")) {
        advance();
        parseLogical();
        closeBracket();
    } else if (m_token.kind == Kind::End || m_token.kind == Kind::Unknown) {
        throw IException("Unexpected end of m_expression.");
    }
}

void ExpressionParser::parseCall()
{
    // A copy, since parsing the arguments replaces m_token. The tokenizer has already consumed the
    // opening bracket.
    const QString name = m_token.text;
    const Symbol* function = lookUp(functions, name);
    if (!function)
        throw IException("Function " + name + " not defined!");
    advance();

    const int arguments = parseArguments();
    if (function->operands != anyNumber && arguments != function->operands)
        throw IException(QString("Function %1 assumes %2 arguments!").arg(name).arg(function->operands));
    // Evaluating min or max reads at least one operand, so an empty list must not get through.
    if (arguments == 0)
        throw IException(QString("Function %1 needs at least one argument!").arg(name));
    append({function->operation, arguments});
    closeBracket();
}

/// Returns their number. The commas between them may be left out.
int ExpressionParser::parseArguments()
{
    int count = 0;
    // An empty place counts: "min(1,,2)" makes 3 arguments but only 2 values, which append()
    // refuses. Without a comma a minus sign subtracts, so "max(3 -2)" has the single argument 1.
    for (; !at(")"); ++count) {
        const int tokensBefore = m_tokensRead;
        parseLogical();
        if (m_token.kind == Kind::Comma)
            advance();
        if (m_tokensRead == tokensBefore)
            failOnBrackets();
    }
    return count;
}

/// Parses a binary operator and what follows it.
void ExpressionParser::parseRightOperand(void (ExpressionParser::*parseOperand)())
{
    // Must precede advance(), which replaces the token. The tokenizer also joins pairs such as
    // "=>", which have no entry in the table.
    const Symbol* symbol = lookUp(binaryOperators, m_token.text);
    if (!symbol)
        failOnToken();
    advance();
    (this->*parseOperand)();
    append({symbol->operation, symbol->operands});
}

void ExpressionParser::closeBracket()
{
    if (!at(")") && !at("}"))
        failOnBrackets();
    advance();
}

void ExpressionParser::advance()
{
    m_token = m_tokenizer.next();
    ++m_tokensRead;
}

/// Follows the depth of the stack, so that an evaluation needs no checks.
void ExpressionParser::append(const Instruction& instruction)
{
    if (instruction.operands > m_stackDepth)
        throw IException("Expression::parse(): an operand or argument is missing.");
    // For 1+2*3 the depth goes 1, 2, 3, then 2 after Multiply and 1 after Add.
    m_stackDepth += 1 - instruction.operands;
    if (m_stackDepth > ExpressionProgram::stackSize)
        throw IException(
            QString("Expression::parse(): more than %1 values at once.").arg(ExpressionProgram::stackSize));
    m_instructions.push_back(instruction);
}

void ExpressionParser::failOnToken() const
{
    throw IException("Expression::parse(): Syntax error, token: " + m_token.text);
}

void ExpressionParser::failOnBrackets() const
{
    throw IException(QString("Expression::unbalanced number of parentheses in [%1].").arg(m_text));
}
