/*
 * Turns a formula's text into a program of instructions, at the latest when it is first evaluated,
 * and runs that program from then on. The execute() variants and calculateDirectly() meet in
 * evaluate(), which parses if needed, checks that enough values were passed and runs. Parsing goes
 * through parseOnce(), compile() and resolveName() under one mutex shared by all formulas. A plain
 * variable's position in the list of names is also its position in the array of values.
 */
#include "core/expression/expression.h"

#include "core/exception.h"
#include "core/expression/expression_wrapper.h"
#include "core/expression/parser.h"
#include "core/helper.h"

#include <QRegularExpression>

#include <algorithm>
#include <map>
#include <mutex>

namespace {

using Instruction = ExpressionProgram::Instruction;
using Operation = ExpressionProgram::Operation;

/// Serialises all parsing and guards the global constants.
std::mutex parseMutex;

// To be called with parseMutex held, also for reading.
std::map<QString, double>& globalConstants()
{
    static std::map<QString, double> constants;
    return constants;
}

// Gives the highest index read plus one, not the number of variables: a formula that reads only
// the second one needs two values.
int plainVariablesRead(const std::vector<Instruction>& instructions)
{
    int count = 0;
    for (const Instruction& instruction : instructions) {
        if (instruction.operation == Operation::PlainVariable)
            count = std::max(count, instruction.variable + 1);
    }
    return count;
}

[[noreturn]] void failOnMissingValue(const QString& variable, const QString& formula)
{
    throw IException(QString("Expression::execute: no value for variable '%1' in: %2").arg(variable, formula));
}

} // namespace

Expression::Expression(const QString& text, const ExpressionWrapper* modelObject)
{
    setExpression(text);
    // Must follow setExpression(), which clears the wrapper.
    m_modelObject = modelObject;
}

// Also ends catch mode and drops the lookup table, which belongs to the old formula. Names
// declared so far keep their positions, only their values return to 0.
void Expression::setExpression(const QString& text)
{
    m_program = {text.simplified(), {}, 0};
    m_parsed.store(false);
    m_catchExceptions = false;
    m_lastError.clear();
    m_modelObject = nullptr;
    m_variableValues.fill(0.0);
    m_table = {};
}

void Expression::setAndParse(const QString& text)
{
    setExpression(text);
    parseOnce(nullptr, Names::Any);
}

bool Expression::hasSideEffects() const
{
    static const QRegularExpression call("(rnd|rndg|incsum)[({]");
    return expression().contains(call);
}

// Returns the slot that execute() reads, for the caller to write the value to. A name that is
// already known gets its old slot again.
double* Expression::addVar(const QString& name)
{
    const int known = m_variableNames.indexOf(name);
    const int index = known >= 0 ? known : m_variableNames.size();
    if (index >= maxPlainVariables)
        throw IException(QString("Expression::addVar: no room for variable '%1' in: %2").arg(name, expression()));
    if (known < 0)
        m_variableNames << name;
    return &m_variableValues[index];
}

double Expression::execute() const
{
    return evaluate(m_variableValues.data(), maxPlainVariables, nullptr, Names::Declared);
}

double Expression::execute(const ExpressionWrapper& wrapper) const
{
    return evaluate(m_variableValues.data(), maxPlainVariables, &wrapper, Names::Declared);
}

double Expression::execute(std::initializer_list<double> values, const ExpressionWrapper* wrapper) const
{
    return evaluate(values.begin(), static_cast<int>(values.size()), wrapper, Names::Declared);
}

double Expression::calculateDirectly(double x, double y, const ExpressionWrapper* wrapper) const
{
    const double values[] = {x, y};
    return evaluate(values, 2, wrapper, Names::Any);
}

double Expression::evaluate(const double* values, int count, const ExpressionWrapper* wrapper, Names names) const
{
    // In catch mode a formula with a syntax error gives 0 and is parsed again at the next call, as
    // m_parsed stays false.
    if (!m_parsed && !parseOnce(wrapper, names))
        return 0.0;
    // Keeps the program from reading past the values: x + y + z with three plain variables needs
    // 3, so calculateDirectly() with its 2 fails and names z.
    if (m_program.valuesNeeded > count)
        failOnMissingValue(m_variableNames.at(m_program.valuesNeeded - 1), expression());
    // The program holds indices of the wrapper it was parsed with, so wrappers passed later must
    // number their variables alike.
    return m_program.run(values, wrapper ? wrapper : m_modelObject, m_incSum);
}

void Expression::linearize(double low, double high, int steps)
{
    if (s_linearizationEnabled)
        m_table = LookupTable({low, high, steps}, [this](double x) { return calculate(x); });
}

void Expression::linearize2d(double lowX, double highX, double lowY, double highY, int stepsX, int stepsY)
{
    if (s_linearizationEnabled) {
        m_table = LookupTable({lowX, highX, stepsX}, {lowY, highY, stepsY},
                              [this](double x, double y) { return calculate(x, y); });
    }
}

// Formulas already parsed keep the value they found, since the constant is copied into the
// program.
void Expression::setGlobalVar(const QString& name, double value)
{
    const std::lock_guard lock(parseMutex);
    globalConstants()[name] = value;
}

void Expression::clearGlobalVars()
{
    const std::lock_guard lock(parseMutex);
    globalConstants().clear();
}

/// False when the formula is faulty and in catch mode.
bool Expression::parseOnce(const ExpressionWrapper* wrapper, Names names) const
{
    std::unique_lock lock(parseMutex);
    // Another thread may have finished the parse while this one waited for the lock.
    if (m_parsed)
        return true;
    if (wrapper)
        m_modelObject = wrapper;
    try {
        compile(names);
        m_parsed.store(true);
        return true;
    } catch (const IException& error) {
        m_lastError = QString("Expression::parse: Error in: %1 : %2").arg(expression(), error.message());
    }
    // Other threads may parse this formula again, and replace the error, while this one reports it. So the message
    // leaves the lock in characters of its own: Qt lets go of shared characters out of the thread sanitizer's sight,
    // which would take the free by whichever thread is last for a race.
    const QString message(m_lastError.constData(), m_lastError.size());
    lock.unlock(); // the viewer repaints, and so may parse, while its message box is open
    if (!m_catchExceptions)
        throw IException(message);
    Helper::msg(message);
    return false;
}

void Expression::compile(Names names) const
{
    // An error left by a failed attempt would otherwise make the check below replace a good
    // program.
    m_lastError.clear();
    m_program.instructions =
        ExpressionParser(expression(), [&](const QString& name) { return resolveName(name, names); }).parse();
    // An unknown variable in catch mode: a filter that cannot be understood selects nothing.
    if (!m_lastError.isEmpty())
        m_program.instructions = {Instruction{Operation::Number}};
    m_program.valuesNeeded = plainVariablesRead(m_program.instructions);
}

// Looks among the constants, then in the wrapper, then among the plain variables. A constant takes
// no place in the list of names, a wrapper's variable can: if the wrapper knows dbh but not x,
// "dbh + x" first parsed by calculateDirectly() puts x at index 1, so that it reads the second
// argument, y.
Instruction Expression::resolveName(const QString& name, Names names) const
{
    if (const auto constant = globalConstants().find(name); constant != globalConstants().end())
        return {Operation::Number, 0, 0, constant->second};

    // The wrapper's names also take their place in the order of appearance.
    if (names == Names::Any && !m_variableNames.contains(name))
        m_variableNames << name;
    if (const int index = m_modelObject ? m_modelObject->variableIndex(name) : -1; index >= 0)
        return {Operation::WrapperVariable, 0, index};
    if (const int index = m_variableNames.indexOf(name); index >= 0)
        return {Operation::PlainVariable, 0, index};

    m_lastError = QString("Variable '%1' in (strict) expression '%2' not available!").arg(name, expression());
    if (!m_catchExceptions)
        throw IException(m_lastError);
    // The value does not matter, as compile() replaces the whole program once an error is noted.
    return {Operation::Number};
}
