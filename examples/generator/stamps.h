#pragma once

#include <QByteArray>

/// The crowns of a species are spheroids whose radius (m) is radiusFactor * dbh^radiusExponent, with dbh in cm.
struct CrownShape
{
    double radiusFactor;
    double radiusExponent;
    double relativeLength; ///< crown length over tree height
};

/// The stamp file of a species. A stamp holds, for each 2 m cell around a tree, the share of the growing season's light
/// that an opaque crown takes from it, averaged from the ground up to the tree's top. Half of the light comes from the
/// sun on its path and half from an evenly bright sky.
QByteArray makeTreeStamps(const CrownShape& shape);

/// The file of reader stamps: for each crown radius, the share of the crown's disc that lies in each cell.
QByteArray makeReaderStamps();
