/*
 * Builds a coarse map in which each pixel is project area, open land, forest outside or belt, and
 * later turns belt pixels into seed sources for single species. The constructor does the work that
 * species share: it classifies the pixels, marks the belt from all four sides and reads the
 * species shares of each sector. The order matters, because the belt is carved out of the forest
 * pixels and the sector counts must be known before a species element can be checked. After that
 * the object is only read: setupExternalSeedsForSpecies() looks up the shares of one species and
 * draws its pixels at random, sector by sector.
 */
#include "processes/regeneration/seed_belt.h"

#include "core/debug_timer.h"
#include "core/exception.h"
#include "core/global_settings.h"
#include "core/random/random_generator.h"
#include "core/viewer_interface.h"
#include "model/model.h"
#include "model/species/species_set.h"
#include "processes/regeneration/external_seeds.h"

#include <QDebug>

#include <algorithm>

namespace {

// What a pixel of the belt map holds.
constexpr float projectArea = -1.f;
// These values also span the colour range of the dumped pictures, from projectArea as the lowest
// to belt as the highest, so a new kind of pixel has to fit that range.
constexpr float openLand = 0.f;
constexpr float forestOutside = 1.f;
constexpr float belt = 2.f;

constexpr int heightCellsPerSeedPixel = 2; // along one side

} // namespace

bool isSpecies(const Model& model, const QString& id)
{
    // The id may belong to any of the model's species sets; one set that knows it is enough.
    return std::any_of(model.speciesSets().begin(), model.speciesSets().end(),
                       [&id](const auto& set) { return set->species(id) != nullptr; });
}

std::optional<QString> seedMapDumpDirectory()
{
    GlobalSettings& hub = GlobalSettings::instance();
    if (!hub.settings().valueBool("model.settings.seedDispersal.dumpSeedMapsEnabled"))
        return std::nullopt;
    return hub.path(hub.settings().value("model.settings.seedDispersal.dumpSeedMapsPath"));
}

SeedBelt::SeedBelt(const Model& model)
{
    constexpr int defaultWidth = 10; // pixels
    const DebugTimer timer("setup of external seed maps.");

    // The picture taken before markBelt() still shows the whole forest outside, the one after it
    // shows which part became belt.
    mapForestOutside(model);
    dumpImage("/seedbeltmap_before.png");
    const int width =
        GlobalSettings::instance().settings().valueInt("model.settings.seedDispersal.seedBelt.width", defaultWidth);
    markBelt(width);
    dumpImage("/seedbeltmap_after.png");
    // Without a belt pixel drawSector() has nothing to draw from. That only earns a warning, and
    // the set-up goes on. A width of 0 also ends here, since markBeltAlong() then never looks
    // ahead.
    if (std::find(m_seedBeltMap.begin(), m_seedBeltMap.end(), belt) == m_seedBeltMap.end())
        qWarning().noquote() << QString("Seed belt: no forest outside the project area (cells of -2 in the stand "
                                        "grid) reaches out to the belt's width of %1 pixels of 20 m, so the belt "
                                        "has no source and brings no seeds.")
                                    .arg(width);
    readSectors(model);
    qDebug() << "setting up of external seed maps finished";
}

void SeedBelt::mapForestOutside(const Model& model)
{
    const HeightGrid& heights = model.heightGrid();
    m_seedBeltMap.setup(heights.metricRect(), seedPixelSize);
    // Each seed pixel must cover exactly 2 x 2 height cells. If the sizes did not divide evenly,
    // the index arithmetic below would pair pixels with the wrong height cells, so the counts are
    // compared first.
    if (m_seedBeltMap.count() * square(heightCellsPerSeedPixel) != heights.count())
        throw IException("error in setting up external seeds: the width and height of the project area need to be a "
                         "multiple of 20m when external seeds are enabled.");

    for (int i = 0; i < m_seedBeltMap.count(); ++i) {
        // One height cell stands for the whole pixel, the one with the lowest indices of its
        // block: pixel (3, 5) reads height cell (6, 10).
        const HeightGridCell& cell = heights.valueAtIndex(m_seedBeltMap.indexOf(i) * heightCellsPerSeedPixel);
        const float outside = cell.isForestOutside() ? forestOutside : openLand;
        // The project area takes precedence over the forest flag, so a cell with both counts as
        // project area.
        m_seedBeltMap.valueAtIndex(i) = cell.isInProjectArea() ? projectArea : outside;
    }
}

void SeedBelt::dumpImage(const QString& fileName) const
{
    if (const auto directory = seedMapDumpDirectory())
        ViewerInterface::current().saveImage(m_seedBeltMap, projectArea, belt, *directory + fileName);
}

/// Looks for the project area from the west, the east, the south and the north.
void SeedBelt::markBelt(int width)
{
    const int sizeX = m_seedBeltMap.sizeX();
    const int sizeY = m_seedBeltMap.sizeY();
    // Rows are searched from both ends, then columns. A pixel marked in one pass is no longer
    // forestOutside, so later passes neither start from it nor change it.
    for (int y = 0; y < sizeY; ++y) {
        markBeltAlong({0, y}, {1, 0}, sizeX, width);
        markBeltAlong({sizeX - 1, y}, {-1, 0}, sizeX, width);
    }
    for (int x = 0; x < sizeX; ++x) {
        markBeltAlong({x, 0}, {0, 1}, sizeY, width);
        markBeltAlong({x, sizeY - 1}, {0, -1}, sizeY, width);
    }
}

/// Walks a line of pixels. Where the project area lies `width` pixels ahead, the forest in between becomes belt.
void SeedBelt::markBeltAlong(const QPoint& start, const QPoint& step, int length, int width)
{
    // Returns a reference into the map, so the assignment in the inner loop changes the belt map
    // itself.
    const auto pixel = [&](int i) -> float& { return m_seedBeltMap.valueAtIndex(start + step * i); };
    for (int i = 0; i < length; ++i) {
        // The look-ahead is cut at the last pixel of the line, so it never reads beyond the map.
        // On the last pixel itself `ahead` equals `i`, which the next test rejects.
        const int ahead = i + std::min(width, length - 1 - i);
        if (pixel(i) != forestOutside || ahead <= i || pixel(ahead) != projectArea)
            continue;
        for (; i < ahead; ++i)
            if (pixel(i) == forestOutside)
                pixel(i) = belt;
    }
}

void SeedBelt::readSectors(const Model& model)
{
    const ProjectXml& settings = GlobalSettings::instance().settings();
    m_sectorsX = settings.valueInt("model.settings.seedDispersal.seedBelt.sizeX");
    m_sectorsY = settings.valueInt("model.settings.seedDispersal.seedBelt.sizeY");
    // Both counts later serve as divisors in drawSector() and as the size of the share tables, so
    // anything below 1 must stop here. The message points to the x setting first if both are
    // wrong.
    if (m_sectorsX < 1 || m_sectorsY < 1)
        throw IException(QString("%1: setup of external seed dispersal: invalid number of sectors x=%2 y=%3")
                             .arg(settings.place(m_sectorsX < 1 ? "model.settings.seedDispersal.seedBelt.sizeX"
                                                                : "model.settings.seedDispersal.seedBelt.sizeY"))
                             .arg(m_sectorsX)
                             .arg(m_sectorsY));

    // The sector elements share their parent with settings such as width and sizeX, hence the
    // filter on the tag's beginning.
    QDomElement element = settings.node("model.settings.seedDispersal.seedBelt").firstChildElement();
    for (; !element.isNull(); element = element.nextSiblingElement())
        if (element.tagName().startsWith("species"))
            readSector(model, element.tagName(), element.text());
}

/// An element such as <species_0_1>piab 0.6 fasy 0.3</species_0_1>.
void SeedBelt::readSector(const Model& model, const QString& name, const QString& text)
{
    const QStringList nameParts = name.split('_');
    if (nameParts.size() != 3)
        throw IException("external seed species definition is not valid: " + name);
    const int x = nameParts[1].toInt();
    const int y = nameParts[2].toInt();
    // Sectors count from 0: with sizeX 3 the valid x are 0, 1 and 2. The check also keeps the
    // index into the share table within bounds.
    if (x < 0 || x >= m_sectorsX || y < 0 || y >= m_sectorsY)
        throw IException(QString("invalid sector for specifiing external seed input (x y): %1 %2 ").arg(x).arg(y));
    qDebug() << "processing element " << name << "x,y:" << x << y << text;

    // simplified() turns line breaks and runs of blanks into single spaces, so the text splits
    // cleanly into pairs of id and share.
    const QStringList words = text.simplified().split(' ', Qt::SkipEmptyParts);
    for (int i = 0; i < words.size(); i += 2) {
        const QString& id = words[i];
        if (!isSpecies(model, id))
            throw IException(QString("Setup of external seeds: species '%1' is not a valid species!").arg(id));
        bool isNumber = false;
        // value() yields an empty string when the last id has no number behind it; the conversion
        // then fails and the error below is raised.
        const double fraction = words.value(i + 1).toDouble(&isNumber);
        if (!isNumber)
            throw IException(
                QString("Setup of external seeds: the given fraction '%1' is not a valid number (for species '%2')!")
                    .arg(words.value(i + 1), id));
        std::vector<double>& fractions = m_fractions[id];
        // The first mention of a species creates a table with share 0 for every sector; later
        // calls leave the size as it is. With 3 x 2 sectors, sector (1, 1) is entry 1 * 3 + 1 = 4.
        // Naming a species twice for a sector keeps the last share.
        fractions.resize(static_cast<std::size_t>(m_sectorsX) * m_sectorsY);
        fractions[y * m_sectorsX + x] = fraction;
    }
}

FloatGrid SeedBelt::setupExternalSeedsForSpecies(const QString& speciesId) const
{
    FloatGrid sources;
    const auto fractions = m_fractions.find(speciesId);
    if (fractions == m_fractions.end())
        return sources;

    qDebug() << "setting up external seed map for" << speciesId;
    sources.setup(m_seedBeltMap);
    for (int x = 0; x < m_sectorsX; ++x)
        for (int y = 0; y < m_sectorsY; ++y)
            drawSector(sources, {x, y}, fractions->second[y * m_sectorsX + x]);
    return sources;
}

void SeedBelt::drawSector(FloatGrid& sources, const QPoint& sector, double fraction) const
{
    // Sector size in whole pixels: 100 pixels in 5 sectors give a width of 20, so sector 1 covers
    // columns 20 to 39. The share is a chance per pixel, so 0.6 makes about six in ten belt pixels
    // a source. Species are drawn independently of each other, and one pixel may serve several of
    // them. Random numbers are used up for belt pixels only.
    const int width = m_seedBeltMap.sizeX() / m_sectorsX;
    const int height = m_seedBeltMap.sizeY() / m_sectorsY;
    for (int y = sector.y() * height; y < (sector.y() + 1) * height; ++y)
        for (int x = sector.x() * width; x < (sector.x() + 1) * width; ++x)
            if (m_seedBeltMap.valueAtIndex(x, y) == belt && drandom() < fraction)
                sources.valueAtIndex(x, y) = fullSourceLeafArea;
}
