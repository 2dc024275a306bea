#pragma once

#include "core/expression/expression.h"

#include <QString>

#include <vector>

class ResourceUnit;
struct Tree;

// What decides which rows an output writes. Each formula is read in the output's setup(), from a key such as
// ".condition"; without a text it lets everything pass, otherwise whatever does not give 0.

/// The units that get rows: all but those outside the project area, in the order of the model.
std::vector<const ResourceUnit*> reportedUnits();

class OutputFilter
{
public:
    virtual ~OutputFilter() = default;
    /// Parses the formula at once: one that cannot be parsed raises IException with its key, file and line.
    void read(const QString& key);
    bool isEmpty() const { return m_formula.isEmpty(); }

protected:
    /// Parses the formula as its evaluations would, with the variables that they give it.
    virtual void parse() { m_formula.parse(); }
    /// A warning on a formula that parses but may not mean what it says, or nothing. `place` names its key.
    virtual QString doubt(const QString& /*place*/) const { return {}; }

    Expression m_formula;
};

/// A formula of the year. Its first name stands for the year, whatever it is.
class YearCondition : public OutputFilter
{
public:
    bool holdsThisYear() const;

private:
    void parse() override;
    QString doubt(const QString& place) const override;
};

/// A formula of "year" and "ru", which is the id of a unit.
class UnitYearCondition : public OutputFilter
{
public:
    bool accepts(const ResourceUnit& unit) const;

private:
    void parse() override;
};

/// A formula over the variables of a resource unit.
class UnitFilter : public OutputFilter
{
public:
    bool accepts(const ResourceUnit& unit) const;

private:
    void parse() override;
};

/// A formula over the variables of a tree.
class TreeFilter : public OutputFilter
{
public:
    bool accepts(const Tree& tree) const;

private:
    void parse() override;
};
