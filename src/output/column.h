#pragma once

#include "output/output.h"

#include <functional>
#include <type_traits>
#include <utility>

/// A column together with the way to its value, for rows that are made from the records `Sources`.
///
/// The getter is a pointer to a field or member function, a function or a lambda, and gives a number or a text. It
/// takes whichever one of the sources it needs, all of them, or none:
///
///     {"dbh", DoubleColumn, "diameter (cm)", &Tree::dbh},
///     {"x", DoubleColumn, "position (m)", [](const Tree& tree) { return tree.position().x(); }},
template <class... Sources>
struct Column
{
    OutputColumn heading;
    std::function<OutputValue(const Sources&...)> value;

    template <class Getter>
    Column(OutputColumn heading, Getter getter)
        : heading(std::move(heading)), value([getter = std::move(getter)](const Sources&... sources) {
              if constexpr (std::is_invocable_v<const Getter&, const Sources&...>)
                  return outputValue(std::invoke(getter, sources...));
              else if constexpr (std::is_invocable_v<const Getter&>)
                  return outputValue(getter());
              else
                  return fromFittingSource(getter, sources...);
          })
    {}

    template <class Getter>
    Column(const QString& name, ColumnType type, const QString& description, Getter getter)
        : Column({name, type, description}, std::move(getter))
    {}

    /// A column that needs only one of the sources, or none, can be shared between tables.
    template <class... Needed>
    Column(const Column<Needed...>& shared) : Column(shared.heading, shared.value)
    {}

private:
    template <class Getter, class First, class... Others>
    static OutputValue fromFittingSource(const Getter& getter, const First& first, const Others&... others)
    {
        if constexpr (std::is_invocable_v<const Getter&, const First&>) {
            return outputValue(std::invoke(getter, first));
        } else {
            static_assert(sizeof...(Others) > 0, "The getter of a column takes none of the table's sources.");
            return fromFittingSource(getter, others...);
        }
    }
};

class ResourceUnit;
class Species;

// The key columns with which most tables begin.
Column<> yearColumn();
Column<ResourceUnit> ruColumn();
Column<ResourceUnit> ridColumn();
Column<Species> speciesColumn();

/// The stockable area of a unit, ha.
double stockableHectares(const ResourceUnit& unit);
