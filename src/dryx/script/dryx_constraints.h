#pragma once

#include "dryx/script/dryx_dynamic_expression.h"

#include <vector>

namespace DRYX {

/// A list of filters, each of which passes with a value above 0. An empty list passes everything.
class DryxConstraints
{
public:
    DryxConstraints() = default;
    /// One filter, or an array or object of them.
    explicit DryxConstraints(const QJSValue& value);

    /// Whether there is nothing but numbers.
    bool isConst() const;
    bool needsModelThread() const;

    /// Whether the cell passes all filters.
    bool acceptsCell(DryxCell& cell) const;
    /// Whether any listed tree of the cell passes any filter.
    bool findsTree(DryxCell& cell) const;
    bool findsSapling(DryxCell& cell) const;

private:
    std::vector<DryxDynamicExpression> m_filters;
};

} // namespace DRYX
