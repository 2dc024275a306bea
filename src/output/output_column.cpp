/*
 * Turns a column's type into words, using the ColumnType value as index, so table and enum must
 * keep the same order.
 */
#include "output/output_column.h"

namespace {

/// By ColumnType.
constexpr struct
{
    const char* documentation;
    const char* sql;
} typeWords[] = {{"integer", "integer"}, {"double", "real"}, {"string", "text"}};

} // namespace

QString OutputColumn::datatypeString() const
{
    return typeWords[type].documentation;
}

QString OutputColumn::sqlType() const
{
    return typeWords[type].sql;
}
