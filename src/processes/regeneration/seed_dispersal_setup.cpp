/*
 * Prepares the maps, kernels and long-distance rings that the yearly dispersal uses. The seed belt
 * is shared by all species and lives in a static pointer between setupExternalSeeds() and
 * finalizeExternalSeeds(); each setup() in between may draw its external sources from it. For a
 * species, two density thresholds cut its dispersal curve: the kernel covers the area out to the
 * first, and the rings reach from there to the second. Kernel and rings together account for all
 * seeds, so the share of the rings has to be known before the kernel is scaled.
 */
#include "processes/regeneration/seed_dispersal.h"

#include "core/exception.h"
#include "core/global_settings.h"
#include "core/grid/grid_io.h"
#include "core/helper.h"
#include "model/model.h"
#include "model/species/species.h"
#include "processes/regeneration/seed_belt.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

namespace {

constexpr double defaultThreshold = 0.0001; // seeds per m²

double longDistanceSetting(const QString& name, double defaultValue)
{
    return GlobalSettings::instance().settings().valueDouble(
        "model.settings.seedDispersal.longDistanceDispersal." + name, defaultValue);
}

} // namespace

std::unique_ptr<SeedBelt> SeedDispersal::s_seedBelt;

void SeedDispersal::setupExternalSeeds()
{
    GlobalSettings& hub = GlobalSettings::instance();
    // Drops a belt left from an earlier set-up, so that a project without a belt does not inherit
    // it.
    s_seedBelt.reset();
    if (hub.settings().valueBool("model.settings.seedDispersal.seedBelt.enabled"))
        s_seedBelt = std::make_unique<SeedBelt>(*hub.model());
    ExternalSeeds::checkSettings(*hub.model());
}

void SeedDispersal::finalizeExternalSeeds()
{
    s_seedBelt.reset();
}

void SeedDispersal::setup()
{
    const Model* model = GlobalSettings::instance().model();
    // Without a model or a height grid there is no extent to build on; the object then keeps maps
    // without cells.
    if (!model || model->heightGrid().isEmpty() || !m_species)
        return;

    // The height grid gives the extent, and m_sourceMap copies the layout. Both must match pixel
    // for pixel, because sources and seeds are addressed with the same indices.
    m_seedMap.setup(model->heightGrid().metricRect(), seedPixelSize);
    m_sourceMap.setup(m_seedMap);
    if (GlobalSettings::logLevelInfo())
        qDebug() << "Seed map setup. Species:" << m_species->id() << "kernel-size: " << m_seedMap.sizeX() << "x"
                 << m_seedMap.sizeY() << "pixels.";
    // The left edge lies at minus the buffer, and the project's origin must fall on a pixel
    // border. An edge at -60 m passes; -50 m leaves a remainder of -10 and is refused.
    if (std::fmod(m_seedMap.metricRect().left(), seedPixelSize) != 0.0)
        throw IException(
            "SeedDispersal:setup(): The buffer (model.world.buffer) must be a integer multiple of the seed "
            "pixel size (currently 20m, e.g. 20,40,60,...)).");

    setupKernels();
    // Has to be set before dumpKernels(), which uses the directory without checking it, and after
    // the kernels exist.
    m_dumpDirectory = seedMapDumpDirectory();
    if (m_dumpDirectory)
        dumpKernels();
    // The pointer is null when the project has no belt. The belt is destroyed after the set-up.
    m_externalSeeds.setup(m_species->id(), m_seedMap, s_seedBelt.get());
}

void SeedDispersal::setupKernels()
{
    const SeedParameters& seeds = m_species->seedParameters();
    const DispersalCurve curve{seeds.seedKernel_as1, seeds.seedKernel_as2, seeds.seedKernel_ks0};
    const double areaThreshold = longDistanceSetting("thresholdArea", defaultThreshold);
    // The threshold is in seeds per m², the curve in shares per m², hence the division: 0.0001
    // seeds at a fecundity of 50 become a density of 0.000002. A more fertile species thus gets a
    // wider kernel.
    const double radius = curve.distanceForDensity(areaThreshold / seeds.fecundity_m2);

    // setupLDD() also fills m_rings and m_packetSeeds. If the rings take 0.03 of the seeds, the
    // kernel is scaled to a sum of 0.97.
    m_kernel = speciesKernel(curve, radius, 1.0 - setupLDD(curve, areaThreshold, radius));

    // Seeds from cones travel within the kernel only, so this one sums to 1. Giving the map cells
    // is also what allows seedProductionSerotiny() to be called for the species.
    if (seeds.serotinyFecundity > 0.0) {
        m_serotinyMap.setup(m_seedMap);
        m_kernelSerotiny = speciesKernel(curve, radius, 1.0);
        qDebug() << "created extra seed map and serotiny seed kernel for species" << m_species->name()
                 << "with fecundity factor" << seeds.serotinyFecundity;
    }
}

/// Lays the long-distance rings around the kernel and returns the share of the seeds that lands in them.
double SeedDispersal::setupLDD(const DispersalCurve& curve, double areaThreshold, double kernelRadius)
{
    constexpr int defaultRings = 4;
    const double threshold = longDistanceSetting("thresholdLDD", defaultThreshold);
    const int ringCount = static_cast<int>(longDistanceSetting("rings", defaultRings));
    // A packet is never worth less than the density at the kernel's edge. The value must be set
    // before expectedPackets() is called below, which divides by it.
    m_packetSeeds = static_cast<float>(std::max(longDistanceSetting("LDDSeedlings", defaultThreshold), areaThreshold));
    // The rings need a lower threshold than the kernel, or they would end where it ends. Both
    // default to 0.0001, so long-distance dispersal stays off until the project sets them apart.
    if (threshold >= areaThreshold)
        return 0.0;

    const double reach = curve.distanceForDensity(threshold / m_species->seedParameters().fecundity_m2);
    m_rings = longDistanceRings(curve, kernelRadius, reach, ringCount);

    double covered = 0.0;
    // Starts with the inner edge of the first ring, so the log shows one distance more than packet
    // numbers.
    QVector<double> distances{kernelRadius};
    QVector<double> packets;
    for (const LongDistanceRing& ring : m_rings) {
        covered += ring.probability;
        distances << ring.outer;
        packets << expectedPackets(ring);
    }
    if (GlobalSettings::logLevelInfo())
        qDebug() << "Setup LDD for" << m_species->name() << ", using probability: " << m_packetSeeds
                 << ": Distances:" << distances << ", seed pixels:" << packets << "covered prob:" << covered;
    return covered;
}

FloatGrid SeedDispersal::speciesKernel(const DispersalCurve& curve, double radius, double total) const
{
    FloatGrid kernel = createKernel(curve, radius, total);
    if (GlobalSettings::logLevelInfo())
        qDebug() << "kernel setup. Species:" << m_species->id() << "kernel-size: " << kernel.sizeX() << "x"
                 << kernel.sizeY() << "pixels, sum (after scaling): " << kernel.sum();
    return kernel;
}

void SeedDispersal::dumpKernels() const
{
    const auto dump = [this](const QString& fileName, const FloatGrid& kernel) {
        Helper::writeTextFile(fileName.arg(*m_dumpDirectory, m_species->id()), gridToString(kernel));
    };
    // Seed years and other years differ in fecundity only.
    dump("%1/seedkernelYes_%2.csv", m_kernel);
    dump("%1/seedkernelNo_%2.csv", m_kernel);
    // Only species with a serotiny fecundity have this kernel.
    if (!m_kernelSerotiny.isEmpty())
        dump("%1/seedkernelSerotiny_%2.csv", m_kernelSerotiny);
}
