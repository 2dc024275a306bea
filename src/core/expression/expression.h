#pragma once

#include "core/expression/lookup_table.h"
#include "core/expression/program.h"

#include <QStringList>

#include <array>
#include <atomic>
#include <cmath>
#include <initializer_list>

class ExpressionWrapper;

/// A formula written by the user, such as "polygon(x, 0,0, 10,1)" or "dbh>30 and species=piab". It is parsed at its
/// first evaluation; errors raise IException. An empty formula gives 0.
///
/// A name stands for a global constant, else for a variable of the wrapper, else for one of the formula's own plain
/// variables. execute() is strict: plain variables must have been declared with addVar(). calculate() takes any names
/// and numbers them in the order of their first appearance.
///
/// Many threads may evaluate one formula at once if each passes its own values or wrapper and "incsum" is not used.
/// Evaluating allocates nothing, takes no lock and writes nothing shared.
class Expression
{
public:
    static constexpr int maxPlainVariables = 10;

    Expression() = default;
    explicit Expression(const QString& text, const ExpressionWrapper* modelObject = nullptr);

    /// Starts afresh with a new text: no model object, no catch mode, no table. The names of the plain variables stay.
    void setExpression(const QString& text);
    /// Sets the text and parses it at once, without a wrapper and taking every name as a plain variable.
    void setAndParse(const QString& text);
    /// Parses now instead of at the first evaluation. A wrapper given to the parsing call becomes the model object.
    void parse(const ExpressionWrapper* wrapper = nullptr) const { parseOnce(wrapper, Names::Declared); }

    /// The text with its white space simplified.
    const QString& expression() const { return m_program.text; }
    bool isEmpty() const { return expression().isEmpty() || (m_parsed && m_program.instructions.empty()); }
    /// Whether each evaluation leaves a trace (it draws random numbers or adds to "incsum"), so that none may be left
    /// out or moved.
    bool hasSideEffects() const;
    const QString& lastError() const { return m_lastError; }
    /// The names of the plain variables: those declared with addVar(), then those that calculate() took, in the order
    /// of their first appearance.
    const QStringList& variableNames() const { return m_variableNames; }

    /// Declares a plain variable. execute() reads it from the returned slot, which lives as long as this object.
    double* addVar(const QString& name);
    /// The wrapper for evaluations that pass none; not owned.
    void setModelObject(const ExpressionWrapper* wrapper) { m_modelObject = wrapper; }
    /// In catch mode a formula that cannot be parsed gives 0 and a message for the user instead of an exception.
    void setCatchExceptions(bool catchExceptions) { m_catchExceptions = catchExceptions; }
    /// Sets the running sum of "incsum" to 0.
    void enableIncSum() { m_incSum = 0.0; }

    /// Evaluates with the slots of addVar() and the model object.
    double execute() const;
    /// Evaluates with the slots of addVar() and `wrapper`.
    double execute(const ExpressionWrapper& wrapper) const;
    /// Evaluates with `values` for the plain variables, in the order of their declaration.
    double execute(std::initializer_list<double> values, const ExpressionWrapper* wrapper = nullptr) const;

    /// Evaluates with `x` and `y` for the first two plain variables; from the lookup table, if there is one.
    [[gnu::always_inline]] double calculate(double x = 0.0, double y = 0.0, bool forceExecution = false) const
    {
        if (!forceExecution && m_table.covers(x, y)) {
            const double result = m_table.interpolate(x, y);
            if (std::isfinite(result))
                return result;
        }
        return calculateDirectly(x, y, nullptr);
    }
    double calculate(const ExpressionWrapper& wrapper, double x = 0.0, double y = 0.0) const
    {
        return calculateDirectly(x, y, &wrapper);
    }

    // Lookup tables for calculate(), which are only built while linearization is enabled.
    void linearize(double low, double high, int steps = 1000);
    void linearize2d(double lowX, double highX, double lowY, double highY, int stepsX = 50, int stepsY = 50);
    static bool isLinearizationEnabled() { return s_linearizationEnabled; }
    static void setLinearizationEnabled(bool enabled) { s_linearizationEnabled = enabled; }

    /// Defines a constant for all formulas that are parsed from now on, such as a species id.
    static void setGlobalVar(const QString& name, double value);
    /// Forgets the constants, so that those of one model do not reach the next.
    static void clearGlobalVars();

private:
    enum class Names { Declared, Any };

    /// An atomic flag that does not keep its owner from being copied.
    struct ParsedFlag : std::atomic<bool>
    {
        ParsedFlag() : std::atomic<bool>(false) {}
        ParsedFlag(const ParsedFlag& other) : std::atomic<bool>(other.load()) {}
        ParsedFlag& operator=(const ParsedFlag& other)
        {
            store(other.load());
            return *this;
        }
    };

    bool parseOnce(const ExpressionWrapper* wrapper, Names names) const;
    void compile(Names names) const;
    ExpressionProgram::Instruction resolveName(const QString& name, Names names) const;
    double evaluate(const double* values, int count, const ExpressionWrapper* wrapper, Names names) const;
    double calculateDirectly(double x, double y, const ExpressionWrapper* wrapper) const;

    LookupTable m_table;
    std::array<double, maxPlainVariables> m_variableValues{};
    bool m_catchExceptions = false;
    mutable double m_incSum = 0.0;

    // Written by the parse, under its lock.
    mutable ParsedFlag m_parsed;
    mutable ExpressionProgram m_program;
    mutable const ExpressionWrapper* m_modelObject = nullptr;
    mutable QStringList m_variableNames;
    mutable QString m_lastError;

    static inline bool s_linearizationEnabled = false;
};
