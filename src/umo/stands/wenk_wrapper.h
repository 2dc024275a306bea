#pragma once

#include "core/expression/expression_wrapper.h"

namespace UMO {

class FMStand;

/// The variables of a managed stand ("stand__age") and of its site ("site__U") for formulas.
class WENKWrapper : public ExpressionWrapper
{
public:
    explicit WENKWrapper(const FMStand& stand) : m_stand(stand) {}

    QStringList getVariableList() const override;
    /// 0 for an unknown index.
    double value(int index) const override;

private:
    const FMStand& m_stand;
};

} // namespace UMO
