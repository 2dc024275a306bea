/*
 * Evaluates a formula in one pass over its instructions, on a local array that serves as the
 * stack. Each instruction finds its operands at the top, in written order, and its result replaces
 * them. Nothing is skipped, so both branches of an "if" are computed before one is chosen, random
 * draws included. Comparisons and logic give 1 or 0.
 */
#include "core/expression/program.h"

#include "core/exception.h"
#include "core/expression/expression_wrapper.h"
#include "core/numeric.h"
#include "core/random/random_generator.h"

#include <algorithm>
#include <cmath>

namespace {

[[noreturn]] void failOnPolygon(int count, const QString& formula)
{
    // An even count means that a coordinate lacks its partner, since x itself makes the count odd;
    // otherwise there are fewer than two points.
    if (count % 2 == 0) {
        throw IException(QString("Expression::polygon: wrong number of parameters (got '%1'). "
                                 "polygon(<val>; x0; y0; x1; y1; ....). In: %2")
                             .arg(count)
                             .arg(formula));
    }
    throw IException(QString("Expression::polygon: wrong number of parameters (params: %1, coord.pairs: %2). "
                             "polygon(<val>; x0; y0; x1; y1; ....). In: %3")
                         .arg(count)
                         .arg(count / 2)
                         .arg(formula));
}

/// The line through the points of the arguments (x, x0, y0, x1, y1, ...) at x; level beyond its ends.
double polygon(const double* arguments, int count, const QString& formula)
{
    if (count % 2 == 0 || count < 5)
        failOnPolygon(count, formula);
    const double x = arguments[0];
    if (x > arguments[count - 2])
        return arguments[count - 1];
    // Searches from the last segment down, so the points must be given in ascending x. For
    // polygon(5, 0,0, 10,1) the only segment gives (1 - 0) / (10 - 0) * (5 - 0) + 0 = 0.5.
    for (int i = count - 4; i > 0; i -= 2) {
        const double x0 = arguments[i], y0 = arguments[i + 1], x1 = arguments[i + 2], y1 = arguments[i + 3];
        // Here x is at most x1, as the round before or the test above ruled out more; x > x0 thus
        // also means that x1 - x0 is not 0, even if two points share an x.
        if (x > x0)
            return (y1 - y0) / (x1 - x0) * (x - x0) + y0;
    }
    return arguments[2];
}

/// An S-shaped curve over 0..1. Type 0 is logistic and type 1 a Hill curve; 2 and 3 are one minus these.
double sigmoid(double x, double type, double p1, double p2)
{
    // Written so that NaN is refused as well. Fractions are cut off towards zero: 1.9 becomes type
    // 1 and -0.5 type 0.
    if (!(type > -1.0 && type < 4.0))
        throw IException("sigmoid-funktion: ungltiger kurventyp. erlaubt: 0..3");
    const int curve = static_cast<int>(type);
    x = limit(x, 0.0, 1.0);
    // With p1 = 2 and p2 = 1, x = 0.5 gives 0.25 / (0.25 + 1) = 0.2 for type 1 and 0.8 for type 3.
    const double rising =
        curve % 2 == 0 ? 1.0 / (1.0 + p1 * std::exp(-p2 * x)) : std::pow(x, p1) / (std::pow(x, p1) + std::pow(p2, p1));
    return curve < 2 ? rising : 1.0 - rising;
}

double roundHalfAwayFromZero(double x)
{
    // The signs need separate branches: floor(x + 0.5) alone would round -2.5 to -2 instead of -3.
    return x < 0.0 ? std::ceil(x - 0.5) : std::floor(x + 0.5);
}

double wrapperValue(const ExpressionWrapper* wrapper, int index)
{
    if (!wrapper)
        throw IException("Expression::getModelVar: invalid model variable!");
    return wrapper->value(index);
}

} // namespace

double ExpressionProgram::run(const double* values, const ExpressionWrapper* wrapper, double& runningSum) const
{
    double stack[stackSize];
    double* end = stack;
    double result = 0.0;
    for (const Instruction& instruction : instructions) {
        const int count = instruction.operands;
        // For an instruction without operands `a` equals `end`, so that writing the result pushes
        // a new value.
        double* const a = end - count; // the operands, in their written order

        // clang-format off
        switch (instruction.operation) {
        case Operation::Number:          result = instruction.number; break;
        case Operation::PlainVariable:   result = values[instruction.variable]; break;
        case Operation::WrapperVariable: result = wrapperValue(wrapper, instruction.variable); break;
        case Operation::Negate:          result = -a[0]; break;
        case Operation::Add:             result = a[0] + a[1]; break;
        case Operation::Subtract:        result = a[0] - a[1]; break;
        case Operation::Multiply:        result = a[0] * a[1]; break;
        case Operation::Divide:          result = a[0] / a[1]; break;
        case Operation::Power:           result = std::pow(a[0], a[1]); break;
        case Operation::Equal:           result = a[0] == a[1]; break;
        case Operation::NotEqual:        result = a[0] != a[1]; break;
        case Operation::Less:            result = a[0] < a[1]; break;
        case Operation::LessOrEqual:     result = a[0] <= a[1]; break;
        case Operation::Greater:         result = a[0] > a[1]; break;
        case Operation::GreaterOrEqual:  result = a[0] >= a[1]; break;
        case Operation::And:             result = a[0] != 0.0 && a[1] != 0.0; break;
        case Operation::Or:              result = a[0] != 0.0 || a[1] != 0.0; break;
        case Operation::Sin:             result = std::sin(a[0]); break;
        case Operation::Cos:             result = std::cos(a[0]); break;
        case Operation::Tan:             result = std::tan(a[0]); break;
        case Operation::Exp:             result = std::exp(a[0]); break;
        case Operation::Ln:              result = std::log(a[0]); break;
        case Operation::Sqrt:            result = std::sqrt(a[0]); break;
        case Operation::Min:             result = *std::min_element(a, end); break;
        case Operation::Max:             result = *std::max_element(a, end); break;
        // Only exactly 1 counts as true, whereas And and Or accept any value but 0: if(2, 5, 6)
        // gives 6.
        case Operation::If:              result = a[0] == 1.0 ? a[1] : a[2]; break;
        case Operation::IncSum:          result = runningSum += a[0]; break;
        case Operation::Polygon:         result = polygon(a, count, text); break;
        // Takes the sign of the first operand: mod(-7, 3) is -1.
        case Operation::Mod:             result = std::fmod(a[0], a[1]); break;
        case Operation::Sigmoid:         result = sigmoid(a[0], a[1], a[2], a[3]); break;
        case Operation::Rnd:             result = drandomRange(a[0], a[1]); break;
        case Operation::RndG:            result = normalRandom(a[0], a[1]); break;
        case Operation::In:              result = std::find(a + 1, end, a[0]) != end; break;
        case Operation::Round:           result = roundHalfAwayFromZero(a[0]); break;
        }
        // clang-format on

        *a = result;
        end = a + 1;
    }
    // Operands side by side, as in "1 2", get past the parser and leave two values. An empty
    // program leaves none and gives 0.
    if (end > stack + 1)
        throw IException(QString("Expression::execute: stack unbalanced: %1").arg(text));
    return result;
}
