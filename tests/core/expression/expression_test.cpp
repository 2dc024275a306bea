/*
 * Takes formulas from text to number, with plain, declared, global or wrapper variables, and
 * checks error reports and linearized lookup. calculate numbers unknown names by itself, while
 * execute refuses them. Linearization, global variables and the current year are shared by the
 * process, so a test that changes them puts them back.
 */
#include "core/expression/expression.h"
#include "core/expression/expression_wrapper.h"
#include "core/global_settings.h"
#include "core/parallel_runner.h"
#include "core/random/random_generator.h"
#include "core/viewer_interface.h"
#include "support/raised_message.h"

#include <gmock/gmock.h>

#include <cmath>
#include <vector>

using testing::HasSubstr;

namespace {

struct Log
{
    double diameter;
    double length;
};

TableWrapper<Log> wrap(const Log* log)
{
    static const VariableTable<Log> table{{"diameter", [](const Log& l) { return l.diameter; }},
                                          {"length", [](const Log& l) { return l.length; }}};
    return TableWrapper<Log>(table, log);
}

/// Parses a formula while its box is open, as a repaint of the viewer may.
struct ParsingViewer : ViewerInterface
{
    ParsingViewer() { install(this); }
    ~ParsingViewer() override { install(nullptr); }
    void showMessage(const QString& message) override
    {
        // Parsing again from within the report would hang if the failing parse still held a
        // non-recursive lock.
        Expression("1+1").parse();
        messages << message;
    }
    QStringList messages;
};

struct Linearized : testing::Test
{
    Linearized() { Expression::setLinearizationEnabled(true); }
    ~Linearized() override { Expression::setLinearizationEnabled(false); }
};

} // namespace

TEST(Expression, EvaluatesOperatorsAndFunctions)
{
    // Here x is 3. Powers group from the left, (2^3)^2 = 64, a sign belongs to its number, (-2)^2
    // = 4, and constants keep six digits. The words or and and have equal rank: (1 or 1) and 0
    // gives 0. An if does not take 2 for true, although and does so with 0.5 and -2, hence 7 + 10
    // = 17.
    const std::pair<const char*, double> cases[] = {
        {" ", 0},
        {"1+2*3-8/4/2", 6},
        {"(1+2}*3", 9},
        {"2^3^2", 64},
        {"-2^2", 4},
        {"2^-2", 0.25},
        {"1--x", 4},
        {"1234567", 1234570},
        {"1.2.3", 1.2},
        {"true+true+false", 2},
        {"(x=3)+(x==3)+(x<>3)+(x<3)+(x<=3)+(x>3)+(x>=3)", 4},
        {"0/0<>0/0", 1},
        {"1 OR 1 And 0", 0},
        {"in(x,1,2) and x>1", 0},
        {"0 or x>5", 0},
        {"0.5 and -2", 1},
        {"if(2,5,7)+if(x>1,10,20)", 17},
        {"min(-1,-2)*max(0 1 x)", -6},
        {"mod(-7,3)", -1},
        {"round(-2.5)*10+round(2.5)", -27},
        {"in(x)+in(x,1,3)", 1},
        {"sqrt(16)+ln(exp(2))+sin(0)+cos(0)+tan(0)", 7},
        {"polygon(x, 0,0, 2,1, 6,3)", 1.5},
        {"polygon(-1, 0,4, 2,1)*10+polygon(x, 0,4, 2,1)", 41},
        {"polygon(2, 0,0, 2,1, 2,5, 4,5)", 1},
        {"sigmoid(2,0,1,ln(3))", 0.75},
        {"sigmoid(0.5,1,2,0.25)", 0.8},
        {"sigmoid(1,2,1,ln(3))", 0.25},
        {"sigmoid(0.5,3.9,2,0.25)", 0.2},
    };
    // polygon interpolates between its points and stays level outside: at 3, between (2,1) and
    // (6,3), it gives 1.5, and at -1 the first value, 4. The second argument of sigmoid picks the
    // curve: 0 gives 1 / (1 + 1/3) = 0.75, 1 gives 0.25 / (0.25 + 0.0625) = 0.8, and 2 and 3 are
    // one minus these. It is cut to a whole number, so 3.9 counts as 3.
    for (const auto& [text, expected] : cases)
        EXPECT_NEAR(Expression(text).calculate(3), expected, 1e-12) << text;
}

TEST(Expression, RefusesFaultyFormulas)
{
    // Some errors show while parsing, others, such as the two values left over by "1 2", on
    // execution. The deep nesting must end in an error before it exhausts the call stack. In a+b+c
    // the third name stays without a value, since calculate supplies two.
    const std::pair<QString, const char*> cases[] = {
        {"SIN(x)", "Expression::parse: Error in: SIN(x) : Function SIN not defined!"},
        {"mod(1)", "Function mod assumes 2 arguments!"},
        {".5", "Unexpected end of m_expression."},
        {"max(1,2", "Unexpected end of m_expression."},
        {"1)", "Expression::parse(): Unbalanced Braces."},
        {"1 $", "Syntax error, token: $"},
        {"x=>1", "Syntax error, token: =>"},
        {"x>>1", "Syntax error, token: >>"},
        {"(1+2", "unbalanced number of parentheses in [(1+2]."},
        {"sin{x}", "unbalanced number of parentheses"},
        {"max(1,2}", "unbalanced number of parentheses"},
        {"+1", "missing"},
        {"max(1,,2)", "missing"},
        {"min()", "at least one argument"},
        {"max(" + QString("1,").repeated(201) + ")", "more than 200 values"},
        {QString("(").repeated(100000), "nested too deeply"},
        {"1 2", "Expression::execute: stack unbalanced: 1 2"},
        {"1e-3", "stack unbalanced"},
        {"polygon(x,0,0)", "(params: 3, coord.pairs: 1)"},
        {"polygon(x,0,0,1)", "(got '4')"},
        {"sigmoid(x,4,1,1)", "sigmoid-funktion"},
        {"a+b+c", "no value for variable 'c'"},
    };
    for (const auto& faulty : cases)
        EXPECT_THAT(raisedMessage([&] { Expression(faulty.first).calculate(); }), HasSubstr(faulty.second));
}

TEST(Expression, NumbersPlainVariablesByFirstAppearanceAndKeepsThem)
{
    Expression formula("y - x");
    EXPECT_EQ(formula.calculate(10, 1), 9);
    // y came first and holds the first slot, x the second; the new text keeps that order, so x
    // still takes 1 and not 10.
    formula.setExpression("x");
    EXPECT_EQ(formula.calculate(10, 1), 1);
}

TEST(Expression, ExecuteKnowsOnlyDeclaredNames)
{
    Expression formula("a*10 + b + oak");
    double* b = formula.addVar("b");
    *formula.addVar("a") = 2;
    *b = 3;
    EXPECT_THAT(raisedMessage([&] { formula.execute(); }),
                HasSubstr("Variable 'oak' in (strict) expression 'a*10 + b + oak' not available!"));

    Expression::setGlobalVar("oak", 100);
    EXPECT_EQ(formula.execute(), 123);
    Expression::clearGlobalVars();
    // The formula has taken over oak = 100 and keeps it after the clearing. The list fills the
    // variables in order of declaration, b = 5 and a = 4: 40 + 5 + 100 = 145.
    EXPECT_EQ(formula.execute({5, 4}), 145);
    EXPECT_THROW(formula.execute({5}), IException);
    EXPECT_THROW(Expression("oak").execute(), IException);
}

TEST(Expression, ReadsVariablesOfAWrapper)
{
    GlobalSettings::instance().setCurrentYear(7);
    const Log thin{10, 4};
    const Log thick{50, 6};
    auto wrapper = wrap(&thin);
    const Expression formula("year*1000 + diameter*length", &wrapper);
    EXPECT_EQ(formula.execute(), 7040);
    EXPECT_EQ(formula.execute(wrap(&thick)), 7300);
    EXPECT_THAT(raisedMessage([&] { wrapper.value(3); }), HasSubstr("invalid index index 3"));
    // Without an object the whole formula gives 0, even the 7000 that the year would add.
    wrapper.setObject(nullptr);
    EXPECT_EQ(formula.execute(), 0);
    GlobalSettings::instance().setCurrentYear(0);
}

TEST(Expression, TakesMoreThanTenVariablesOfAWrapper)
{
    struct Alphabet : ExpressionWrapper
    {
        QStringList getVariableList() const override { return QString("a b c d e f g h i j k l").split(' '); }
        double value(int index) const override { return index + 1; }
    };
    EXPECT_EQ(Expression("a+b+c+d+e+f+g+h+i+j+k+l").calculate(Alphabet()), 78);
}

TEST(Expression, ThreadsShareOneUnparsedFormula)
{
    ParallelRunner::setMultithreading(true);
    // It is not parsed yet, so the first calls compete to do it, and each must then read its own
    // log.
    const Expression formula("diameter*2 + length");
    std::vector<double> results(2000);
    ParallelRunner::forEach(results.size(), [&](std::size_t i) {
        const Log log{double(i), 1};
        results[i] = formula.execute(wrap(&log));
    });
    for (std::size_t i = 0; i < results.size(); ++i)
        ASSERT_EQ(results[i], 2.0 * i + 1);
}

TEST(Expression, BothBranchesOfIfLeaveTheirTrace)
{
    Expression formula("if(1, incsum(2), rnd(5,7))");
    EXPECT_TRUE(formula.hasSideEffects());
    RandomGenerator::seed(1);
    // The branch not chosen is run as well: each execute of the formula takes one draw, so two
    // calls leave draws[2] for the next rnd, while incsum grows from 2 to 4.
    const std::vector<double> draws{drandom(), drandom(), drandom()};

    RandomGenerator::seed(1);
    EXPECT_EQ(formula.execute(), 2);
    EXPECT_EQ(formula.execute(), 4);
    EXPECT_EQ(Expression("rnd(5,7)").execute(), 5 + 2 * draws[2]);
    formula.enableIncSum();
    EXPECT_EQ(formula.execute(), 2);
}

TEST(Expression, CatchModeTellsTheUserAndGivesZero)
{
    ParsingViewer viewer;
    Expression broken("1+");
    broken.setCatchExceptions(true);
    EXPECT_EQ(broken.execute(), 0);
    EXPECT_EQ(viewer.messages, QStringList{"Expression::parse: Error in: 1+ : Unexpected end of m_expression."});

    Expression unknown("typo < 1");
    unknown.setCatchExceptions(true);
    EXPECT_EQ(unknown.execute(), 0);
    EXPECT_TRUE(unknown.lastError().startsWith("Variable 'typo'"));
}

TEST_F(Linearized, InterpolatesInsideTheRangeOnly)
{
    Expression parabola("x^2");
    parabola.linearize(0, 10, 5);
    EXPECT_EQ(parabola.calculate(3), 10); // halfway between 4 and 16
    EXPECT_EQ(parabola.calculate(10), 100);
    EXPECT_EQ(parabola.calculate(11), 121);
    EXPECT_EQ(parabola.calculate(3, 0, true), 9);
    EXPECT_TRUE(std::isnan(parabola.calculate(NAN)));

    Expression root("sqrt(1-x)");
    root.linearize(0, 1, 4);
    // The end of the range must not read an entry past it: at 1.25 the root is NaN, and even a
    // weight of 0 would keep it so.
    EXPECT_EQ(root.calculate(1), 0);

    Expression::setLinearizationEnabled(false);
    parabola.setExpression("x^2");
    parabola.linearize(0, 10, 5);
    EXPECT_EQ(parabola.calculate(3), 9);
}

TEST_F(Linearized, AveragesTheSlopesOfTwoAxes)
{
    Expression product("x*y");
    // The x step is 2 and the y step 1. The mean slopes are 1.5 along x and 3 along y, which gives
    // 5, where bilinear interpolation would give 4.5. A y of 3.5 lies outside and is calculated
    // exactly.
    product.linearize2d(0, 4, 0, 3, 2, 3);
    // The corners around (3, 1.5) hold 2, 4, 4 and 8: 2 + 1.5 * 1 + 3 * 0.5.
    EXPECT_EQ(product.calculate(3, 1.5), 5);
    EXPECT_EQ(product.calculate(3, 3.5), 10.5);
}
