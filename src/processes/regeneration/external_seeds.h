#pragma once

#include "core/grid/grid.h"
#include "processes/regeneration/seed_kernel.h"

#include <QString>
#include <QStringList>

class Model;
class SeedBelt;

/// The leaf area (m²) with which a seed pixel is a full source: a leaf area index of 3.
constexpr float fullSourceLeafArea = 3.0 * seedPixelSize * seedPixelSize;

/// The ids and numbers of a setting such as "piab 1e-5, fasy=0.01", in their order; a number may have an exponent.
QStringList settingWords(const QString& text);

/// Raises IException when a setting such as "piab 1e-5, fasy 0.01" names a species that the model does not have, which
/// would silently get nothing. `step` is 1 for a list of ids and 2 for one of ids and values; `what` names the set-up
/// in the message.
void checkSpeciesIds(const Model& model, const QString& key, int step, const QString& what);

/// The seeds of one species that do not come from the simulated forest: sources in a seed belt around the project area
/// or in a ring along the border of the map, and a background rain on every pixel. Part of a SeedDispersal.
class ExternalSeeds
{
public:
    /// Raises IException when the border ring's settings name a species that the model does not have.
    static void checkSettings(const Model& model);
    /// `seedBelt` is null unless the project has one.
    void setup(const QString& speciesId, const GridGeometry& seedMap, const SeedBelt* seedBelt);

    /// Overwrites `sourceMap` with the external sources, m² of leaves.
    void fillSources(FloatGrid& sourceMap) const;
    /// The seed availability that every pixel gets.
    float backgroundInput() const { return m_backgroundInput; }

private:
    enum Side { North = 1, East = 2, South = 4, West = 8 };

    void setupBorderRing(const QString& speciesId, const GridGeometry& seedMap);
    void fillBorderRing(FloatGrid& sourceMap) const;

    FloatGrid m_externalSeedMap; ///< the species' sources in the seed belt; without cells if it has none
    bool m_hasBorderRing = false;
    int m_ringWidth = 0; ///< pixels
    int m_ringSides = 0; ///< Side bits
    float m_backgroundInput = 0.f;
};
