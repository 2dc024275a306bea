/*
 * Loads the map of target heights and prepares the formula that rates a tree's height against its
 * cell; without the map, construction fails.
 */
#include "model/init/height_map.h"

#include "core/exception.h"
#include "core/global_settings.h"

#include <QDebug>

HeightMap::HeightMap()
{
    GlobalSettings& hub = GlobalSettings::instance();
    const QString path = hub.path(hub.settings().value("model.initialization.heightGrid.fileName"), "init");
    qDebug() << "initialization: using predefined tree heights map" << path;
    if (!m_heights.loadFromFile(path, false))
        throw IException(QString("Error when loading grid with tree heights for stand initalization: "
                                 "file %1 not found or not valid.")
                             .arg(path));

    // By default, a cell of 20 m fully accepts trees of 16 to 22 m (ratios 0.8 to 1.1) and none
    // from 25 m (1.25).
    m_fitFormula.setExpression(
        hub.settings().value("model.initialization.heightGrid.fitFormula", "polygon(x, 0,0, 0.8,1, 1.1, 1, 1.25,0)"));
    m_fitFormula.linearize(0.0, 2.0);
}
