/*
 * Steps through the light cells of a stand's bounding box and returns the sapling cell behind each
 * one that belongs to the stand. The resource unit is remembered at each step, so ru() refers to
 * the cell returned last.
 */
#include "processes/regeneration/sapling_cell_runner.h"

#include "core/global_settings.h"
#include "model/landscape/map_grid.h"
#include "model/model.h"
#include "model/unit/resource_unit.h"

#include <QDebug>

SaplingCellRunner::SaplingCellRunner(int standId, const MapGrid* standGrid)
    : m_model(*GlobalSettings::instance().model()), m_standGrid(standGrid ? standGrid : m_model.standGrid()),
      m_standId(standId), m_pixels(m_model.lightGrid(), m_standGrid ? m_standGrid->boundingBox(standId) : QRectF())
{}

SaplingCell* SaplingCellRunner::next()
{
    while (m_pixels.next()) {
        // The bounding box also covers cells of neighbouring stands.
        if (m_standGrid->standIdFromLightCell(m_pixels.currentIndex()) != m_standId)
            continue;
        m_unit = m_model.ru(currentCoord());
        if (m_unit && m_unit->saplingCells())
            return &m_unit->saplingCell(m_pixels.currentIndex());
        // A stand pixel without sapling cells ends the walk, and the rest of the stand is not
        // visited.
        qDebug() << "SaplingCellRunner::next(): unexected missing SaplingCell!";
        break;
    }
    return nullptr;
}
