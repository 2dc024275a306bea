#pragma once

#include "core/grid/grid.h"

#include <QString>

class GisGrid;

/// The digital elevation model: the height of the terrain (m) on the 10 m cells of the current model's height grid,
/// and the slope, aspect and hill shading that follow from it. Owned by the model.
class DEM : public FloatGrid
{
public:
    /// The height of cells outside the project area or without data.
    static constexpr float noHeight = -1.f;

    explicit DEM(const QString& fileName) { loadFromFile(fileName); }

    /// Samples an ESRI ASCII raster, or interpolates it if it is coarser than 10 m. Raises IException on failure.
    bool loadFromFile(const QString& fileName);

    /// Computes the three grids below, unless they exist.
    void createSlopeGrid() const;
    const FloatGrid& slopeGrid() const;  ///< rise over run
    const FloatGrid& aspectGrid() const; ///< the direction the slope faces, degrees clockwise from north
    const FloatGrid& viewGrid() const;   ///< hill shading, 0..1

    /// The height at a point, and the slope and aspect there. The two are 0 next to a height of 0 or less; all three
    /// are 0 on the grid's outermost cells and beyond.
    float orientation(const QPointF& point, float& slope, float& aspect) const;

private:
    void sample(const GisGrid& source, const QRectF& projectArea);
    void refine(const GisGrid& source, const QRectF& projectArea);
    void interpolateBlock(int x, int y, int blockSize);

    mutable FloatGrid m_aspect;
    mutable FloatGrid m_slope;
    mutable FloatGrid m_view;
};
