#pragma once

#include "core/expression/program.h"
#include "core/expression/tokenizer.h"

#include <functional>
#include <vector>

/// Turns the text of a formula into postfix instructions, by recursive descent. From the weakest to the strongest bond:
/// "and" and "or", one comparison, sums, products, powers, the minus sign. Equal ranks group from the left.
class ExpressionParser
{
public:
    using Instruction = ExpressionProgram::Instruction;
    /// Gives the instruction that puts the value of a name on the stack.
    using NameResolver = std::function<Instruction(const QString&)>;

    ExpressionParser(const QString& text, NameResolver resolveName);

    /// Raises IException for a faulty formula.
    std::vector<Instruction> parse();

private:
    using Kind = ExpressionTokenizer::Kind;
    using Operation = ExpressionProgram::Operation;

    void parseLogical();
    void parseComparison();
    void parseSum();
    void parseProduct();
    void parsePower();
    void parseSigned();
    void parsePrimary();
    void parseCall();
    int parseArguments();
    void parseRightOperand(void (ExpressionParser::*parseOperand)());
    void closeBracket();

    void advance();
    bool at(const char* symbol) const { return m_token.kind == Kind::Operator && m_token.text == symbol; }
    void append(const Instruction& instruction);
    [[noreturn]] void failOnToken() const;
    [[noreturn]] void failOnBrackets() const;

    QString m_text;
    NameResolver m_resolveName;
    ExpressionTokenizer m_tokenizer;
    ExpressionTokenizer::Token m_token;
    int m_tokensRead = 0;
    int m_nesting = 0;
    int m_stackDepth = 0;
    std::vector<Instruction> m_instructions;
};
