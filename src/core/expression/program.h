#pragma once

#include <QString>

#include <cstdint>
#include <vector>

class ExpressionWrapper;

/// A parsed formula: its instructions in postfix order, to be run on a stack of values.
struct ExpressionProgram
{
    static constexpr int stackSize = 200;

    // clang-format off
    enum class Operation : std::uint8_t {
        Number, PlainVariable, WrapperVariable,
        Negate, Add, Subtract, Multiply, Divide, Power,
        Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual, And, Or,
        Sin, Cos, Tan, Exp, Ln, Sqrt, Min, Max, If, IncSum, Polygon, Mod, Sigmoid, Rnd, RndG, In, Round
    };
    // clang-format on

    /// Takes `operands` values off the stack and puts one back.
    struct Instruction
    {
        Operation operation;
        int operands = 0;
        int variable = 0;
        double number = 0.0;
    };

    /// The parser has made sure that the stack neither overflows nor runs empty, and `values` must hold at least
    /// `valuesNeeded` plain variables.
    double run(const double* values, const ExpressionWrapper* wrapper, double& runningSum) const;

    QString text;
    std::vector<Instruction> instructions;
    int valuesNeeded = 0;
};
