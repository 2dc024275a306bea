/*
 * Runs the yearly cycle of one species, from seed sources to a map of seed availability between 0
 * and 1. newYear() clears the seed map and lays down the external and sapling sources, trees then
 * add their leaf area, and execute() disperses everything. Dispersal works in shares first: leaf
 * area becomes a strength, the kernel spreads it, long-distance packets are added, and only then
 * does the fecundity turn the sums into availability. Background seeds come last because they are
 * already given as availability. Serotinous seeds have their own source map and kernel and are
 * handled only in years when a tree has released some.
 */
#include "processes/regeneration/seed_dispersal.h"

#include "core/debug_timer.h"
#include "core/exception.h"
#include "core/global_settings.h"
#include "core/grid/grid_io.h"
#include "core/random/random_generator.h"
#include "core/viewer_interface.h"
#include "model/model_settings.h"
#include "model/species/species.h"
#include "model/tree/tree.h"

#include <QDebug>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>

namespace {

/// Packets of long-distance seeds that have landed since the program started; only for the log.
std::atomic<long long> longDistanceCount = 0;

/// The strength (0..1) of a source pixel with this leaf area (m²).
float sourceStrength(float leafArea)
{
    // Strength grows in proportion to the leaf area and stops at 1: half of fullSourceLeafArea
    // gives 0.5, twice that area still gives 1.
    return std::min(leafArea / fullSourceLeafArea, 1.f);
}

/// Turns the leaf areas of `sources` into strengths and adds the seeds that fall within the kernel to `seeds`.
void distribute(FloatGrid& sources, const FloatGrid& kernel, FloatGrid& seeds)
{
    // Works in place, so after the call `sources` holds strengths instead of m². The seeds are
    // added to what `seeds` already contains; nothing is cleared here.
    std::transform(sources.begin(), sources.end(), sources.begin(), sourceStrength);
    if (ModelSettings::current().torus)
        spreadSeedsOnTorus(sources, kernel, seeds);
    else
        spreadSeeds(sources, kernel, seeds);
}

/// Turns the dispersed shares into seed availability (0..1), for a fecundity in seeds per m².
void applyFecundity(FloatGrid& seeds, double fecundity)
{
    // A pixel with a share of 0.2 at a fecundity of 200 receives 40 seeds per m² and gets 0.4;
    // from 100 seeds per m² on it stays at 1.
    constexpr double unlimitedSupply = 100.0; // seeds per m² from which on seeds no longer limit establishment
    for (float& pixel : seeds)
        if (pixel > 0.f)
            pixel = static_cast<float>(std::min(pixel * fecundity / unlimitedSupply, 1.0));
}

/// Below one expected packet, chance decides whether there is one.
int drawPacketCount(double expected)
{
    // An expectation of 0.3 gives one packet in about three of ten draws, so rare events keep
    // their mean. From 1 on the number is rounded without a draw: 2.6 always gives 3.
    if (expected < 1.0)
        return drandom() < expected ? 1 : 0;
    return static_cast<int>(std::lround(expected));
}

} // namespace

void SeedDispersal::newYear()
{
    m_seedMap.initialize(0.f);
    m_externalSeeds.fillSources(m_sourceMap);
    // The range is that of the sapling map, so nothing is added as long as no sapling of the
    // species has matured and the map has no cells.
    std::transform(m_saplingSeedMap.begin(), m_saplingSeedMap.end(), m_sourceMap.begin(), m_sourceMap.begin(),
                   std::plus<>());
}

void SeedDispersal::clearSaplingMap()
{
    m_saplingSeedMap.initialize(0.f);
}

void SeedDispersal::setSaplingTree(const QPoint& lightCell, float foliage)
{
    // Tasks of several resource units may get here at once. The first creates the map while the
    // others wait, so none adds to a map that is still without cells.
    std::call_once(m_saplingMapCreated, [this] {
        m_saplingSeedMap.setup(m_sourceMap);
        qDebug() << "SeedDispersal: created seed map for sapling trees for species" << m_species->id();
    });
    m_saplingSeedMap.valueAtIndex(seedPixel(lightCell)) += foliage;
}

void SeedDispersal::seedProductionSerotiny(const Tree* tree)
{
    // The map gets its cells in setupKernels(), and only for species with a serotiny fecundity
    // above 0.
    if (m_serotinyMap.isEmpty())
        throw IException(
            "Invalid use seedProductionSerotiny(): tried to set a seed source for a non-serotinous species!");
    if (!m_species->isTreeSerotinous(tree->age))
        return;

    constexpr float coneBearingHeight = 4.f; // m
    if (tree->age > m_species->seedParameters().maturityYears && tree->height > coneBearingHeight)
        m_serotinyMap.valueAtIndex(seedPixel(tree->positionIndex)) += tree->leafArea;
    m_serotinyPending = true;
}

void SeedDispersal::execute()
{
    dumpImage(m_seedMap, "%1/seed_before_%2_%3.png");
    if (m_dumpDirectory && ViewerInterface::isPresent())
        qDebug() << "saved seed map image to" << *m_dumpDirectory;
    else if (m_dumpDirectory)
        qDebug() << "saving of seedmaps only supported in the Zarvo GUI.";

    // Comes before the regular dispersal, so that both end up in the same seed map.
    if (m_serotinyPending)
        disperseSerotinySeeds();
    disperseSeeds();
    addBackgroundSeeds();

    dumpImage(m_seedMap, "%1/seed_after_%2_%3.png");
    saveRequestedRaster();
    if (GlobalSettings::logLevelDebug() && ViewerInterface::isPresent())
        qDebug() << "LDD-count:" << longDistanceCount.load();
}

void SeedDispersal::disperseSerotinySeeds()
{
    qDebug() << "calculating extra seed rain (serotiny)....";
    dumpImage(m_serotinyMap, "%1/seed_serotiny_before_%2_%3.png");

    distribute(m_serotinyMap, m_kernelSerotiny, m_seedMap);
    applyFecundity(m_seedMap, m_species->seedParameters().serotinyFecundity);
    // distribute() has already turned the released leaf areas into strengths, so both operands lie
    // between 0 and 1. A pixel where cones opened keeps at least its own strength, even if the
    // kernel carried most seeds away.
    std::transform(m_serotinyMap.begin(), m_serotinyMap.end(), m_seedMap.begin(), m_seedMap.begin(),
                   [](float released, float dispersed) { return std::max(released, dispersed); });

    dumpImage(m_serotinyMap, "%1/seed_serotiny_after_%2_%3.png");
    qDebug() << "serotiny event: extra seed input" << m_serotinyMap.sum()
             << "(total sum of seed probability over all pixels of the serotiny seed map) of species"
             << m_species->name();
    // Clearing the map and the flag makes sure that released seeds count for one dispersal only.
    m_serotinyMap.initialize(0.f);
    m_serotinyPending = false;
}

void SeedDispersal::disperseSeeds()
{
    const DebugTimer timer("seed dispersal", true);
    const SeedParameters& seeds = m_species->seedParameters();
    const double fecundity = seeds.fecundity_m2 * (m_species->isSeedYear() ? 1.0 : seeds.nonSeedYearFraction);

    distribute(m_sourceMap, m_kernel, m_seedMap);
    // Packets are divided by the fecundity, so a year without seeds must skip them.
    if (fecundity > 0.0)
        sendLongDistanceSeeds(fecundity);
    applyFecundity(m_seedMap, fecundity);
}

double SeedDispersal::expectedPackets(const LongDistanceRing& ring) const
{
    // With a ring probability of 0.02, a fecundity of 50 and packets of 0.5 seeds, a source pixel
    // sends 2 packets on average. The fecundity is that of a seed year, whatever the current year
    // is.
    return ring.probability * m_species->seedParameters().fecundity_m2 / m_packetSeeds;
}

void SeedDispersal::sendLongDistanceSeeds(double fecundity)
{
    // A packet is worth the same in every year: the division undoes the scaling by fecundity that follows.
    const auto packetShare = static_cast<float>(m_packetSeeds / fecundity);
    // Counted locally and added once at the end, so that the shared atomic is not touched for each
    // packet.
    long long landed = 0;
    for (int i = 0; i < m_sourceMap.count(); ++i) {
        // Any pixel with a source sends packets, and their expected number does not depend on its
        // strength.
        if (m_sourceMap.valueAtIndex(i) <= 0.f)
            continue;
        const QPoint source = m_sourceMap.indexOf(i);
        for (const LongDistanceRing& ring : m_rings)
            for (int packets = drawPacketCount(expectedPackets(ring)); packets > 0; --packets)
                landed += sendPacket(source, ring, packetShare);
    }
    longDistanceCount += landed;
}

/// Drops seeds at a random place of the ring; false when that lies beyond the map.
bool SeedDispersal::sendPacket(const QPoint& source, const LongDistanceRing& ring, float seeds)
{
    // Distances become pixels here: 110 m are 5.5 pixels, and due east the cast below cuts that to
    // an offset of (5, 0).
    const double distance = drandomRange(ring.inner, ring.outer) / seedPixelSize;
    const double direction = drandomMax(2.0 * pi);
    const QPoint offset(static_cast<int>(std::cos(direction) * distance),
                        static_cast<int>(std::sin(direction) * distance));
    const QPoint target = ModelSettings::current().torus ? torusTarget(m_seedMap, source, offset) : source + offset;
    // On the torus this matters too, since torusTarget() can point beyond the map near its edge.
    if (!m_seedMap.isIndexValid(target))
        return false;
    m_seedMap.valueAtIndex(target) += seeds;
    return true;
}

void SeedDispersal::addBackgroundSeeds()
{
    // Added after the scaling by fecundity, so it is the same in every year. A pixel at 0.95 with
    // a background of 0.1 is held at 1.
    const float background = m_externalSeeds.backgroundInput();
    if (background > 0.f)
        for (float& pixel : m_seedMap)
            pixel = limit(pixel + background, 0.f, 1.f);
}

void SeedDispersal::loadFromImage(const QString& fileName)
{
    constexpr float brightPixel = 0.8f;
    FloatGrid picture;
    ViewerInterface::current().loadImage(picture, fileName);
    for (int i = 0; i < m_seedMap.count(); ++i) {
        const QPoint pixel = m_seedMap.indexOf(i);
        // The picture may be smaller than the map; pixels it does not cover get no seeds.
        // Positions are matched by index, not by coordinates.
        m_seedMap.valueAtIndex(i) =
            picture.isIndexValid(pixel) && picture.valueAtIndex(pixel) > brightPixel ? 1.f : 0.f;
    }
}

/// `fileName` has places for the directory, the species and the year.
void SeedDispersal::dumpImage(const FloatGrid& map, const QString& fileName) const
{
    if (!m_dumpDirectory)
        return;
    const QString year = QString::number(GlobalSettings::instance().currentYear());
    // arg() with three strings replaces all places in one pass, so a percent sign in the directory
    // is not taken for another place.
    ViewerInterface::current().saveImage(map, 0.0, 1.0, fileName.arg(*m_dumpDirectory, m_species->id(), year));
}

void SeedDispersal::saveRequestedRaster()
{
    if (m_outputFileName.isEmpty())
        return;
    // The path has to be built before the name is cleared.
    const QString path = GlobalSettings::instance().path(m_outputFileName);
    m_outputFileName.clear(); // asked for once, whether or not it could be written
    saveEsriAscii(path, m_seedMap);
    qDebug() << "saved seed map for " << m_species->id() << "to" << path;
}
