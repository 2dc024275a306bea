#pragma once

#include "core/grid/grid.h"

#include <QString>

class Model;

/// The regeneration layer of one year as a grid of 2 m cells. The map painter owns it.
class RegenerationMap
{
public:
    /// Without cells before the first update.
    const FloatGrid& grid() const { return m_grid; }

    /// Fills the grid, unless it already holds what is asked for: the height (m) of the saplings of a species or, with
    /// an empty id, of the tallest ones. With `establishedOnly` the cells with new saplings are 1 and the others 0.
    void update(const Model& model, const QString& speciesId, bool establishedOnly);

private:
    FloatGrid m_grid;
    int m_year = 0;
    QString m_speciesId;
    bool m_establishedOnly = false;
};
