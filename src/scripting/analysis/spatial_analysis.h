#pragma once

#include "core/grid/grid.h"
#include "scripting/analysis/rumple_index.h"

#include <QJSValue>
#include <QList>
#include <QObject>

/// Measures of the landscape's structure: the roughness of the canopy, crown cover, and the patches of a grid. Scripts
/// have one as "SpatialAnalysis" and get more from the factory; modules make their own.
class SpatialAnalysis : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double rumpleIndex READ rumpleIndex)
    Q_PROPERTY(QList<int> patchsizes READ patchsizes)

public:
    explicit SpatialAnalysis(QObject* parent = nullptr) : QObject(parent) {}

    double rumpleIndex() { return m_rumple.value(); }
    /// The cells of each patch that the last call of patches() found.
    const QList<int>& patchsizes() const { return m_patchSizes; }

    /// Fills a grid that is congruent with the light grid with the crown area over each m² of ground. Without a grid
    /// it uses the light grid itself, which the next light pass restores.
    static void calculateCrownCover(FloatGrid* grid = nullptr);
    /// The m² of the project area in `rect` that count as covered on such a grid.
    static double coveredArea(const FloatGrid& crownCover, const QRectF& rect);

    /// Finds the groups of at least `minSize` positive cells that touch at an edge or corner, and returns their cell
    /// counts by patch id. With a file name it also writes the grid of ids, which begin at 1.
    QList<int> extractPatches(const Grid<double>& source, int minSize, const QString& fileName = {});

public slots:
    // ESRI ASCII rasters, named relative to the home directory.
    void saveRumpleGrid(const QString& fileName);
    /// The covered share of each resource unit's stockable area.
    void saveCrownCoverGrid(const QString& fileName) const;
    /// The covered share of each cell of a script grid.
    void saveCrownCoverGrid(const QString& fileName, const QJSValue& grid) const;

    /// The patch ids of a script grid as a new one; undefined for any other argument.
    /// `min_size` is a whole number of cells, 0 or more.
    QJSValue patches(const QJSValue& grid, const QJSValue& min_size);

private:
    RumpleIndex m_rumple;
    Grid<int> m_patchGrid;
    QList<int> m_patchSizes;
};
