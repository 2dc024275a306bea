#pragma once

#include "core/grid/grid.h"

#include <QString>

#include <map>
#include <optional>
#include <vector>

class Model;

/// Where kernels and pictures of the seed maps and the belt go; nothing unless the project asks for them.
std::optional<QString> seedMapDumpDirectory();

/// Whether a species table of the model has a species of this id.
bool isSpecies(const Model& model, const QString& id);

/// The forest just outside the project area as a source of seeds. The landscape is cut into sectors, and the project
/// file gives the share of each species in each. The belt exists only while the seed dispersals are set up.
class SeedBelt
{
public:
    /// Reads "model.settings.seedDispersal.seedBelt".
    explicit SeedBelt(const Model& model);

    /// Draws the belt pixels that the species holds and makes them full sources. Without cells for a species that no
    /// sector names.
    FloatGrid setupExternalSeedsForSpecies(const QString& speciesId) const;

private:
    void mapForestOutside(const Model& model);
    void dumpImage(const QString& fileName) const;
    void markBelt(int width);
    void markBeltAlong(const QPoint& start, const QPoint& step, int length, int width);
    void readSectors(const Model& model);
    void readSector(const Model& model, const QString& name, const QString& text);
    void drawSector(FloatGrid& sources, const QPoint& sector, double fraction) const;

    FloatGrid m_seedBeltMap;
    int m_sectorsX = 0;
    int m_sectorsY = 0;
    std::map<QString, std::vector<double>> m_fractions; ///< by species id; the sectors row by row
};
