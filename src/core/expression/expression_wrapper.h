#pragma once

#include <QStringList>

#include <utility>
#include <vector>

/// Supplies the variables of an object (a tree, a resource unit, a stand, ...) to formulas. A formula looks the names
/// up once, when it is parsed, and from then on asks for values by index. Parallel tasks each use their own wrapper.
class ExpressionWrapper
{
public:
    virtual ~ExpressionWrapper() = default;

    /// The names of the variables by index. Every subclass must supply them.
    virtual QStringList getVariableList() const;
    /// The base class knows variable 0, the current year, and raises IException for any other.
    virtual double value(int index) const;
    virtual double valueByName(const QString& name) const { return value(variableIndex(name)); }
    /// -1 when no variable has exactly that name.
    virtual int variableIndex(const QString& name) const { return getVariableList().indexOf(name); }
};

/// The variables of one kind of object: "year", then one row of name and getter for each of its own.
template <class Object>
class VariableTable
{
public:
    struct Row
    {
        const char* name;
        double (*get)(const Object&);
    };

    VariableTable(std::initializer_list<Row> rows) : m_rows(rows)
    {
        for (const Row& row : m_rows)
            m_names << QString::fromLatin1(row.name);
    }

    const QStringList& names() const { return m_names; }
    /// The row of a variable; null for "year" and for an index beyond the table.
    const Row* row(int index) const { return index > 0 && index <= int(m_rows.size()) ? &m_rows[index - 1] : nullptr; }

private:
    std::vector<Row> m_rows;
    QStringList m_names{QStringLiteral("year")};
};

/// A wrapper whose variables are the rows of a table. Without an object every variable is 0.
///
///     const VariableTable<Tree>& treeVariables()
///     {
///         static const VariableTable<Tree> table{
///             {"dbh", [](const Tree& tree) -> double { return tree.dbh; }},
///             ...
///         };
///         return table;
///     }
///     TreeWrapper::TreeWrapper(const Tree* tree) : TableWrapper(treeVariables(), tree) {}
///
/// An object that is put together on the spot, such as a cohort with its unit, is held by value: use
/// `std::optional<Object>` as the `Handle`.
template <class Object, class Handle = const Object*>
class TableWrapper : public ExpressionWrapper
{
public:
    /// The table must outlive the wrapper.
    explicit TableWrapper(const VariableTable<Object>& table, Handle object = {})
        : m_table(&table), m_object(std::move(object))
    {}

    const Handle& object() const { return m_object; }
    void setObject(Handle object) { m_object = std::move(object); }

    QStringList getVariableList() const override { return m_table->names(); }

    double value(int index) const override
    {
        if (!m_object)
            return 0.0;
        const auto* row = m_table->row(index);
        return row ? row->get(*m_object) : ExpressionWrapper::value(index);
    }

private:
    const VariableTable<Object>* m_table;
    Handle m_object;
};
