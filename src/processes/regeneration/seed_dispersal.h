#pragma once

#include "core/grid/grid.h"
#include "processes/regeneration/external_seeds.h"
#include "processes/regeneration/seed_kernel.h"

#include <QPoint>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class SeedBelt;
class Species;
struct Tree;

/// Turns the seed sources of one species, which owns the object, into a yearly map of seed availability. All maps have
/// 20 m pixels and cover the world with its buffer. A pixel lies within one resource unit, so the tasks of different
/// units may add sources at the same time.
class SeedDispersal
{
public:
    explicit SeedDispersal(const Species* species) : m_species(species) {}

    // Set-up: setupExternalSeeds() once, setup() for each species, then finalizeExternalSeeds().
    static void setupExternalSeeds();
    void setup();
    static void finalizeExternalSeeds();

    /// Starts the year's sources with the external seeds and last year's mature saplings.
    void newYear();
    /// Adds the leaf area (m²) of a mature tree that stands on a cell of the light grid.
    void setMatureTree(const QPoint& lightCell, float leafArea)
    {
        m_sourceMap.valueAtIndex(seedPixel(lightCell)) += leafArea;
    }
    /// Disperses the year's seeds.
    void execute();

    /// Forgets the mature saplings, before they grow and are entered anew.
    void clearSaplingMap();
    /// Adds the foliage (kg) of a mature cohort to next year's sources.
    void setSaplingTree(const QPoint& lightCell, float foliage);

    /// Releases the seeds that a serotinous tree has kept, for the next dispersal.
    void seedProductionSerotiny(const Tree* tree);

    /// The availability of seeds after this year's dispersal, 0..1.
    const FloatGrid& seedMap() const { return m_seedMap; }
    static QPoint seedPixel(const QPoint& lightCell)
    {
        return {lightCell.x() / lightCellsPerSeedPixel, lightCell.y() / lightCellsPerSeedPixel};
    }

    /// Asks the next dispersal to save its seed map as a raster, under a name relative to the home directory.
    void setOutputFileName(const QString& fileName) { m_outputFileName = fileName; }
    /// Fills the seed map from a picture, pixel by pixel: the bright ones have seeds.
    void loadFromImage(const QString& fileName);

private:
    void setupKernels();
    double setupLDD(const DispersalCurve& curve, double areaThreshold, double kernelRadius);
    double expectedPackets(const LongDistanceRing& ring) const;
    FloatGrid speciesKernel(const DispersalCurve& curve, double radius, double total) const;
    void dumpKernels() const;

    void disperseSerotinySeeds();
    void disperseSeeds();
    void sendLongDistanceSeeds(double fecundity);
    bool sendPacket(const QPoint& source, const LongDistanceRing& ring, float seeds);
    void addBackgroundSeeds();

    void dumpImage(const FloatGrid& map, const QString& fileName) const;
    void saveRequestedRaster();

    static std::unique_ptr<SeedBelt> s_seedBelt; ///< only during the set-up

    const Species* m_species;

    FloatGrid m_seedMap;
    FloatGrid m_sourceMap;      ///< m² of leaves
    FloatGrid m_saplingSeedMap; ///< without cells until a sapling matures
    std::once_flag m_saplingMapCreated;
    ExternalSeeds m_externalSeeds;

    FloatGrid m_kernel;
    std::vector<LongDistanceRing> m_rings;
    float m_packetSeeds = 0.f; ///< what one packet of long-distance seeds is worth

    // Without cells unless the species is serotinous.
    FloatGrid m_serotinyMap; ///< m² of leaves
    FloatGrid m_kernelSerotiny;
    bool m_serotinyPending = false;

    std::optional<QString> m_dumpDirectory; ///< for pictures of the maps, if the project wants them
    QString m_outputFileName;
};
