/*
 * Supplies the seeds that reach a species from outside the simulated forest. Setup reads the
 * project settings and chooses one of two sources: the species' map from a seed belt, or a ring
 * along chosen borders plus an optional background input. Filling the sources then overwrites a
 * seed map with whichever was chosen. The settings are free text, split into words by one shared
 * function that the species check and the value lookup both use.
 */
#include "processes/regeneration/external_seeds.h"

#include "core/exception.h"
#include "core/global_settings.h"
#include "processes/regeneration/seed_belt.h"

#include <QDebug>
#include <QRegularExpression>

#include <optional>

QStringList settingWords(const QString& text)
{
    // The alternative with a signed exponent has to come first: the second one knows no sign and
    // would split "1e-5" into "1e" and "5". Separators such as commas, blanks and "=" match
    // neither and drop out.
    static const QRegularExpression word(R"([\d.]+[eE][+-]\d+|[\w.]+)");
    QStringList words;
    for (auto match = word.globalMatch(text); match.hasNext();)
        words << match.next().captured();
    return words;
}

namespace {

QStringList wordsOf(const QString& key)
{
    return settingWords(GlobalSettings::instance().settings().value(key));
}

/// The text that follows a species' id in a setting such as "piab 1e-5, fasy 0.01".
std::optional<QString> valueForSpecies(const QString& key, const QString& speciesId)
{
    // Returns the word after the first match. A species that the setting does not mention gives
    // nullopt, whereas one without a number after it is an error.
    const QStringList words = wordsOf(key);
    for (int i = 0; i < words.size(); ++i) {
        if (words[i] != speciesId)
            continue;
        // value() gives an empty string past the end of the list, so an id at the very end fails
        // the number test instead of reading out of range.
        const QString value = words.value(i + 1);
        bool isNumber = false;
        value.toDouble(&isNumber);
        if (!isNumber)
            throw IException(
                QString("Setup of external seeds: '%1' gives no value for species '%2'!").arg(key, speciesId));
        return value;
    }
    return std::nullopt;
}

} // namespace

void checkSpeciesIds(const Model& model, const QString& key, int step, const QString& what)
{
    // With a step of 2 the words 0, 2, 4 and so on are tested. A forgotten value shifts the rest:
    // in "piab fasy 0.01" the second word tested is "0.01", which is reported as an unknown
    // species. The step must be at least 1 for the loop to advance.
    const QStringList words = wordsOf(key);
    for (int i = 0; i < words.size(); i += step)
        if (!isSpecies(model, words[i]))
            throw IException(
                QString("Setup of %1: species '%2' (%3) is not a valid species!").arg(what, words[i], key));
}

void ExternalSeeds::checkSettings(const Model& model)
{
    const ProjectXml& settings = GlobalSettings::instance().settings();
    // These three settings are read for the border ring and the background input, which setup()
    // skips when it is given a seed belt.
    if (!settings.valueBool("model.settings.seedDispersal.externalSeedEnabled") ||
        settings.valueBool("model.settings.seedDispersal.seedBelt.enabled"))
        return;
    checkSpeciesIds(model, "model.settings.seedDispersal.externalSeedSpecies", 1, "external seeds");
    checkSpeciesIds(model, "model.settings.seedDispersal.externalSeedBuffer", 2, "external seeds");
    checkSpeciesIds(model, "model.settings.seedDispersal.externalSeedBackgroundInput", 2, "external seeds");
}

void ExternalSeeds::setup(const QString& speciesId, const GridGeometry& seedMap, const SeedBelt* seedBelt)
{
    *this = ExternalSeeds();
    // All members are back at their defaults here, so a repeated setup neither keeps an old map
    // nor adds to old side bits, and a disabled input leaves no sources.
    if (!GlobalSettings::instance().settings().valueBool("model.settings.seedDispersal.externalSeedEnabled"))
        return;
    // With a belt, neither the ring nor the background input is set up, even if the belt holds
    // nothing for this species.
    if (seedBelt) {
        m_externalSeedMap = seedBelt->setupExternalSeedsForSpecies(speciesId);
        return;
    }

    setupBorderRing(speciesId, seedMap);
    if (const auto input = valueForSpecies("model.settings.seedDispersal.externalSeedBackgroundInput", speciesId)) {
        m_backgroundInput = static_cast<float>(input->toDouble());
        qDebug() << "enabled background seed input (for full area) for species" << speciesId
                 << ": p=" << m_backgroundInput;
    }
    if (m_hasBorderRing)
        qDebug() << "External seed input enabled for" << speciesId;
}

void ExternalSeeds::setupBorderRing(const QString& speciesId, const GridGeometry& seedMap)
{
    const ProjectXml& settings = GlobalSettings::instance().settings();
    m_hasBorderRing = settings.value("model.settings.seedDispersal.externalSeedSpecies").contains(speciesId);

    // Each of the letters n, e, s and w that occurs in the setting adds its bit: "NW" gives 1 | 8
    // = 9. If none occurs, the ring runs along all four sides.
    const QString sides = settings.value("model.settings.seedDispersal.externalSeedSource").toLower();
    for (const auto& [letter, side] : {std::pair('n', North), {'e', East}, {'s', South}, {'w', West}})
        if (sides.contains(letter))
            m_ringSides |= side;
    if (m_ringSides == 0)
        m_ringSides = North | East | South | West;

    // The ring fills the buffer, less the gap that the species keeps from the world.
    m_ringWidth = seedMap.indexAt(QPointF(0.0, 0.0)).x();
    // With the world's origin at pixel 10 and a gap of 3 the ring is 7 pixels wide. The gap must
    // be written as a whole number, since toInt() yields 0 for text such as "2.5". A gap as wide
    // as the buffer leaves no ring.
    if (const auto value = valueForSpecies("model.settings.seedDispersal.externalSeedBuffer", speciesId)) {
        const int gap = value->toInt();
        m_ringWidth -= gap;
        qDebug() << "enabled special buffer for species" << speciesId << ": distance of" << gap
                 << "pixels = " << gap * seedPixelSize << "m";
    }
}

void ExternalSeeds::fillSources(FloatGrid& sourceMap) const
{
    if (!m_externalSeedMap.isEmpty()) {
        // Copies cell by cell without regard to position, so both grids must have the same
        // dimensions.
        std::copy(m_externalSeedMap.begin(), m_externalSeedMap.end(), sourceMap.begin());
        return;
    }
    sourceMap.initialize(0.f);
    if (m_hasBorderRing)
        fillBorderRing(sourceMap);
}

void ExternalSeeds::fillBorderRing(FloatGrid& sourceMap) const
{
    if (m_ringWidth <= 0) {
        qDebug() << "external seed input: Error: invalid buffer size???";
        return;
    }
    for (int y = 0; y < sourceMap.sizeY(); ++y) {
        for (int x = 0; x < sourceMap.sizeX(); ++x) {
            // Row 0 is the southern edge. With a width of 2 on a map of 10 columns, columns 0 and
            // 1 are west and 8 and 9 are east. A corner pixel carries two bits and is filled if
            // either of its sides is selected.
            const int sides = (x < m_ringWidth ? West : 0) | (x >= sourceMap.sizeX() - m_ringWidth ? East : 0) |
                              (y < m_ringWidth ? South : 0) | (y >= sourceMap.sizeY() - m_ringWidth ? North : 0);
            if (sides & m_ringSides)
                sourceMap.valueAtIndex(x, y) = fullSourceLeafArea;
        }
    }
}
