#pragma once

#include "core/expression/expression.h"
#include "model/tree/tree.h"
#include "model/tree/tree_handle.h"
#include "model/variables/tree_wrapper.h"

#include <QObject>

/// A read-only view of one tree for scripts, whose global "Tree" holds the two enumerations. Native code points it at
/// a tree before it hands it over. It turns invalid when the tree's unit compacts its list or the model is gone.
class ScriptTree : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool valid READ valid)
    Q_PROPERTY(double x READ x)
    Q_PROPERTY(double y READ y)
    Q_PROPERTY(double dbh READ dbh)
    Q_PROPERTY(double height READ height)
    Q_PROPERTY(QString species READ species)
    Q_PROPERTY(int flags READ flags)

public:
    /// The reasons for a removal as bits, so that scripts can combine them.
    enum TreeRemovalType {
        RemovedDeath = 1 << ::RemovedDeath,
        RemovedHarvest = 1 << ::RemovedHarvest,
        RemovedDisturbance = 1 << ::RemovedDisturbance,
        RemovedSalavaged = 1 << ::RemovedSalavaged,
        RemovedKilled = 1 << ::RemovedKilled,
        RemovedCutDown = 1 << ::RemovedCutDown,
    };
    Q_ENUM(TreeRemovalType)

    enum Flags {
        TreeDead = ::TreeDead,
        TreeDeadBarkBeetle = ::TreeDeadBarkBeetle,
        TreeDeadWind = ::TreeDeadWind,
        TreeDeadFire = ::TreeDeadFire,
        TreeDeadKillAndDrop = ::TreeDeadKillAndDrop,
        TreeHarvested = ::TreeHarvested,
        TreeAffectedDryx = ::TreeAffectedDryx,
    };
    Q_ENUM(Flags)

    explicit ScriptTree(QObject* parent = nullptr);

    /// `tree` is null or an element of its unit's list.
    void setTree(const Tree* tree) { m_tree = tree ? TreeHandle(*tree) : TreeHandle(); }
    void setTree(const TreeHandle& tree) { m_tree = tree; }
    Tree* tree() const { return m_tree.get(); }

    bool valid() const { return tree() != nullptr; }
    // -1 without a tree.
    double x() const;      ///< m
    double y() const;      ///< m
    double dbh() const;    ///< cm
    double height() const; ///< m
    QString species() const;
    int flags() const;

public slots:
    QString info() const;
    /// The value of a formula of the tree's variables, which is parsed on every call; -1 when there is none.
    double expr(const QString& expr_str) const;

private:
    TreeHandle m_tree;
};

/// A formula of tree variables that is parsed once and evaluated for many trees. Scripts know the class as "TreeExpr".
class ScriptTreeExpr : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString expression READ expression WRITE setExpression)

public:
    /// The default argument gives scripts a second constructor: the engine crashes on a call with too few arguments
    /// when a class has a single one.
    Q_INVOKABLE explicit ScriptTreeExpr(const QString& expr = {}) : m_expression(expr) {}

public slots:
    QString expression() const { return m_expression.expression(); }
    void setExpression(const QString& expr) { m_expression.setExpression(expr); }
    /// -1 without a tree or for a faulty formula.
    double value(const QJSValue& script_tree);

private:
    TreeWrapper m_variables;
    Expression m_expression;
};
