#pragma once

#include <QJSValue>
#include <QObject>
#include <QPointer>

namespace DRYX {

class DryxAgent;
struct DryxCell;

/// One cell of an agent as handlers and filter functions see it. Without a cell, or once the agent has been deleted, it
/// reads 0, false, empty texts and empty lists, and ignores all changes.
class DryxCellScript : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool active READ active WRITE setActive)
    Q_PROPERTY(bool spreading READ spreading WRITE setSpreading)
    Q_PROPERTY(int yearsLiving READ yearsLiving)
    Q_PROPERTY(int cumYearsLiving READ cumYearsLiving)
    Q_PROPERTY(int outbreakYears READ outbreakYears)
    Q_PROPERTY(QJSValue trees READ trees)
    Q_PROPERTY(QJSValue saplings READ saplings)
    Q_PROPERTY(QJSValue agent READ agent)

public:
    explicit DryxCellScript(DryxAgent& agent, DryxCell* cell = nullptr);
    ~DryxCellScript() override;

    DryxCell* cell() const;
    void setCell(DryxCell* cell) { m_cell = cell; }

    bool active() const;
    void setActive(bool active);
    bool spreading() const;
    void setSpreading(bool spreading);
    int yearsLiving() const;
    int cumYearsLiving() const;
    int outbreakYears() const;
    /// The cell's list, as the items and scripts before have filtered and sorted it.
    QJSValue trees() const;
    QJSValue saplings() const;
    QJSValue agent() const;

public slots:
    QString info() const;
    bool hasValue(const QString& variable_name) const;
    double value(const QString& variable_name) const;
    void setValue(const QString& var_name, const QJSValue& value);
    void die();
    /// Starts the list afresh, with all living trees of the cell.
    void reloadTrees();
    void reloadSaplings();

private:
    QPointer<DryxAgent> m_agent;
    DryxCell* m_cell;
};

} // namespace DRYX
