#pragma once

#include <QPoint>
#include <QString>

#include <unordered_map>

class Model;
class ResourceUnit;

/// The raster beside a snapshot database that records which resource unit lay in which hectare.
QString unitRasterFileName(const QString& snapshotFileName);
/// Its content for a model.
QString unitRasterText(const Model& model);

/// Tells which resource unit of the model takes the place of each unit of a snapshot.
class UnitMap
{
public:
    /// Every unit takes the place of the one with its own index.
    static UnitMap byIndex(const Model& model);
    /// Every unit takes the place of the one that lay where it lies in the world; without a raster, byIndex(). Raises
    /// IException when the hectares of the two landscapes do not coincide.
    static UnitMap byLocation(const Model& model, const QString& snapshotFileName);

    /// Null when no unit takes its place.
    ResourceUnit* unitFor(int savedIndex) const;

private:
    std::unordered_map<int, ResourceUnit*> m_units;
};

/// The light cell of `unit` that lies where a saved cell lay in its own unit. The two landscapes need buffers that are
/// equal, or differ by whole hectares.
QPoint lightCellIn(const ResourceUnit& unit, const QPoint& savedCell);
