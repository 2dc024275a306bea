#pragma once

#include <QObject>

class ResourceUnit;

/// A read-only view of one resource unit for scripts. "Globals" owns the only one and points it at the unit asked for.
/// It turns invalid when the model is gone.
class ScriptResourceUnit : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int id READ id)
    Q_PROPERTY(int index READ index)
    Q_PROPERTY(bool valid READ valid)

public:
    using QObject::QObject;

    /// Points it at a position in the model's list of units; at no unit if there is none at that position now.
    void setIndex(int index);

    bool valid() const { return unit() != nullptr; }
    // -1 without a unit.
    int id() const;
    int index() const { return valid() ? m_index : -1; }

public slots:
    QString info() const;
    /// The value of a formula of the unit's variables; -1 when there is none.
    double expr(const QString& expr_str) const;

private:
    const ResourceUnit* unit() const;

    int m_index = -1;
};
