#pragma once

#include "core/grid/grid.h"

#include <QPoint>
#include <QString>

class Species;
struct Tree;

class SeedDispersal
{
public:
    explicit SeedDispersal(const Species* species);
    ~SeedDispersal();

    // Set-up: setupExternalSeeds() once, setup() for each species, then finalizeExternalSeeds().
    static void setupExternalSeeds();
    void setup();
    static void finalizeExternalSeeds();

    // The year, in this order.
    void newYear();
    /// Adds the leaf area (m²) of a mature tree that stands on a cell of the light grid.
    void setMatureTree(const QPoint& lightCell, float leafArea);
    void execute();
    void clearSaplingMap();
    void setSaplingTree(const QPoint& lightCell, float foliage);

    void seedProductionSerotiny(const Tree* tree);

    const FloatGrid& seedMap() const { return m_seedMap; }
    void setOutputFileName(const QString& fileName) { m_outputFileName = fileName; }
    void loadFromImage(const QString& fileName);

private:
    FloatGrid m_seedMap;
    QString m_outputFileName;
};
