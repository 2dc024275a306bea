#pragma once

#include <QStringList>

class Model;

/// A table in memory with one row of landscape-wide tree statistics for each simulated year. Its fields are written
/// "dbh.mean" or "[dbh*dbh].sum". Owned by the ModelController.
class DynamicOutput
{
public:
    /// Starts a new table with the fields found in `fieldText`, and switches the output on.
    void setup(const QString& fieldText);

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool on) { m_enabled = on; }

    /// Raises IException for a field with an unknown variable or aggregation.
    void addRow(const Model& model, int year);

    /// The header and the rows, separated by line breaks.
    QString text() const { return m_rows.join('\n'); }

private:
    bool m_enabled = false;
    QStringList m_fields; ///< "year", "count" and those asked for
    QStringList m_rows;
};
