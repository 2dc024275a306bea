#pragma once

#include <QString>

enum ColumnType { IntColumn = 0, DoubleColumn = 1, StringColumn = 2 };

/// The heading of one column of an output. The type is what the table declares: a real value that is put into an
/// integer column stays a real value.
struct OutputColumn
{
    QString name;
    ColumnType type = DoubleColumn;
    QString description; ///< for the documentation only

    static OutputColumn year() { return {"year", IntColumn, "simulation year"}; }
    static OutputColumn ru() { return {"ru", IntColumn, "index of ressource unit"}; }
    static OutputColumn rid() { return {"rid", IntColumn, "id of ressource unit (0: no ids set)"}; }
    static OutputColumn species() { return {"species", StringColumn, "tree species"}; }

    /// The word for the type in the documentation.
    QString datatypeString() const;
    /// The word for the type in a create statement.
    QString sqlType() const;
};
