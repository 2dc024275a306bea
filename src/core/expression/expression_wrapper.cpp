/*
 * Holds the defaults that a subclass inherits: the name list throws until it is overridden, and
 * index 0 gives the year from the global settings.
 */
#include "core/expression/expression_wrapper.h"

#include "core/exception.h"
#include "core/global_settings.h"

QStringList ExpressionWrapper::getVariableList() const
{
    throw IException("expression wrapper reached base getVariableList");
}

double ExpressionWrapper::value(int index) const
{
    if (index != 0)
        throw IException(QString("expression wrapper reached base with invalid index index %1").arg(index));
    return GlobalSettings::instance().currentYear();
}
