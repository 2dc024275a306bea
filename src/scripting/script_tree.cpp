/*
 * Reads a tree for scripts through a handle that is tested before each access, with a neutral
 * answer when the tree is gone. Formulas of both classes end in one function, which turns an error
 * during evaluation into a warning and -1. ScriptTree builds its formula for each call, while
 * ScriptTreeExpr keeps one and only changes the tree behind its variables.
 */
#include "scripting/script_tree.h"

#include "core/exception.h"
#include "model/species/species.h"
#include "scripting/script_support.h"

#include <QDebug>

namespace {

constexpr double noValue = -1.0;

double evaluate(const Expression& formula, const TreeWrapper& variables)
{
    try {
        return formula.execute(variables);
    } catch (const IException& error) {
        qWarning().noquote() << "ScriptTree: error in expression: " << error.message();
        return noValue;
    }
}

} // namespace

ScriptTree::ScriptTree(QObject* parent) : QObject(parent)
{
    qRegisterMetaType<ScriptTree*>();
}

double ScriptTree::x() const
{
    return valid() ? tree()->position().x() : noValue;
}

double ScriptTree::y() const
{
    return valid() ? tree()->position().y() : noValue;
}

double ScriptTree::dbh() const
{
    return valid() ? tree()->dbh : noValue;
}

double ScriptTree::height() const
{
    return valid() ? tree()->height : noValue;
}

QString ScriptTree::species() const
{
    return valid() ? tree()->species->id() : "invalid";
}

int ScriptTree::flags() const
{
    // 0 is also what a tree without any flag gives; only `valid` tells the two apart.
    return valid() ? int(tree()->flags) : 0;
}

QString ScriptTree::info() const
{
    if (!valid())
        return "invalid tree";
    // Places are filled by number, so the tree's id, passed last, appears second.
    return QString("%1 (%7): %2 (%3cm, %4m, at %5/%6)")
        .arg(addressText(tree()), species(), QString::number(dbh()), QString::number(height()), QString::number(x()),
             QString::number(y()), QString::number(tree()->id));
}

double ScriptTree::expr(const QString& expr_str) const
{
    if (!valid()) {
        qWarning() << "ScriptTree::expr: invalid tree!";
        return noValue;
    }
    return evaluate(Expression(expr_str), TreeWrapper(tree()));
}

double ScriptTreeExpr::value(const QJSValue& tree)
{
    const ScriptTree* script_tree = qobject_cast<ScriptTree*>(tree.toQObject());
    // The cast gives null for a value that is no object and for an object of another class, so one
    // test covers both.
    if (!script_tree || !script_tree->valid()) {
        qWarning() << "ScriptTreeExpr::value: invalid tree!";
        return noValue;
    }
    // The variables persist between calls and would otherwise still describe the previous tree.
    m_variables.setTree(script_tree->tree());
    return evaluate(m_expression, m_variables);
}
