#pragma once

#include "core/parallel_runner.h"
#include "output/column.h"
#include "output/output.h"

#include <functional>
#include <vector>

/// An output whose rows are each made from one set of the records `Sources`. The constructor lists the columns with
/// their getters (see Column), and exec() only says which records get a row:
///
///     setName("Soil of each unit", "soil");
///     addColumns({yearColumn(), ruColumn(), {"re", DoubleColumn, "climate factor", &Soil::climateFactor}});
///     ...
///     for (const ResourceUnit* unit : reportedUnits())
///         write(*unit, *unit->soil());
template <class... Sources>
class TableOutput : public Output
{
protected:
    /// Appends columns: a list in braces, or a vector of columns that several tables share. A setup() that adds columns
    /// calls removeColumnsAfter() first.
    template <class Columns = std::vector<Column<Sources...>>>
    void addColumns(const Columns& added)
    {
        m_getters.resize(columns().size());
        for (Column<Sources...> column : added) {
            appendColumn(column.heading);
            m_getters.push_back(std::move(column.value));
        }
    }

    /// Writes one row. Parallel tasks may call this too, provided the getters can run side by side.
    void write(const Sources&... sources)
    {
        const std::size_t count = columns().size();
        if (ParallelRunner::inParallelTask()) {
            Row row(count);
            for (std::size_t i = 0; i < count; ++i)
                row[i] = m_getters[i](sources...);
            writeRowLocked(std::move(row));
            return;
        }
        startRow();
        for (std::size_t i = 0; i < count; ++i)
            *this << m_getters[i](sources...);
        writeRow();
    }

private:
    std::vector<std::function<OutputValue(const Sources&...)>> m_getters;
};
