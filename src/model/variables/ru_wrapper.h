#pragma once

#include "core/expression/expression_wrapper.h"

class ResourceUnit;

/// Lets formulas such as "basalArea>20" read a resource unit. Its stand statistics are those last calculated.
class RUWrapper : public TableWrapper<ResourceUnit>
{
public:
    explicit RUWrapper(const ResourceUnit* unit = nullptr);

    void setResourceUnit(const ResourceUnit* unit) { setObject(unit); }
};
