#pragma once

#include "core/grid/grid.h"
#include "core/sample_statistics.h"

#include <QJSValue>
#include <QObject>
#include <QStringList>

#include <cstdint>
#include <vector>

class ResourceUnit;

/// The development stages of a landscape.
struct StageMap
{
    static constexpr std::int8_t noStage = -1;

    Grid<std::int8_t> stages;
    Grid<std::uint16_t> areas; ///< stockable, m²
    QStringList names;         ///< by stage; empty for a number that is no stage
    QStringList colors;
};

/// The sizes of the trees of one cell.
struct TreeSizes
{
    std::vector<double> diameters; ///< cm
    std::vector<double> heights;   ///< m
};

/// What the script that classifies development stages gets to see: one cell after the other. It also lets the viewer
/// paint the stages. Owned by the output.
class DevStageCell : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int x READ x)
    Q_PROPERTY(int y READ y)
    Q_PROPERTY(double DBHMax READ dbhMax)
    Q_PROPERTY(double DBHMin READ dbhMin)
    Q_PROPERTY(double DBHMean READ dbhMean)
    Q_PROPERTY(double DBHMedian READ dbhMedian)
    Q_PROPERTY(double HMax READ heightMax)
    Q_PROPERTY(double HMean READ heightMean)
    Q_PROPERTY(double HMedian READ heightMedian)
    Q_PROPERTY(double NQD READ normalizedQuartileDistance)
    Q_PROPERTY(double deadwoodShare READ deadwoodShare)
    Q_PROPERTY(double CPA READ crownProjectionShare)
    Q_PROPERTY(double N_ha READ stemsPerHectare)
    Q_PROPERTY(double Pct_PMugo READ dwarfPinePercent)

public:
    explicit DevStageCell(const StageMap& map) : m_map(map) {}

    void moveTo(const QPoint& index, TreeSizes trees);
    void forgetCrownCover() { m_isCrownCoverStale = true; }

    int x() const { return m_index.x(); }
    int y() const { return m_index.y(); }
    double dbhMax() const { return m_diameters.max(); }
    double dbhMin() const { return m_diameters.min(); }
    double dbhMean() const { return m_diameters.mean(); }
    double dbhMedian() const { return m_diameters.median(); }
    double heightMax() const { return m_heights.max(); }
    double heightMean() const { return m_heights.mean(); }
    double heightMedian() const { return m_heights.median(); }
    /// The distance between the quartiles of the diameters in percent of their median.
    double normalizedQuartileDistance() const;
    double stemsPerHectare() const;
    /// Dead over living carbon above the ground, of the whole resource unit.
    double deadwoodShare() const;
    /// The share of the stockable area that lies under crowns.
    double crownProjectionShare();
    /// The percentage of the sapling cells that hold Pinus mugo.
    double dwarfPinePercent() const;

public slots:
    /// The stages as a new script grid.
    QJSValue grid() const;
    /// For the viewer: the stages with their names and colours.
    Grid<double>* paintGrid(const QString& what, QStringList& names, QStringList& colors);

private:
    QRectF rect() const { return m_map.stages.cellRect(m_index); }
    /// Null outside the units, and once the model is gone.
    const ResourceUnit* unit() const;

    const StageMap& m_map;
    QPoint m_index;
    SampleStatistics m_diameters;
    SampleStatistics m_heights;
    FloatGrid m_crownCover; ///< as large as the light grid, and so only made when a script asks
    bool m_isCrownCoverStale = true;
    Grid<double> m_paintGrid;
};
