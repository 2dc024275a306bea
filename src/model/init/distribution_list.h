#pragma once

#include "model/init/init_species.h"

#include <QString>

#include <cstddef>
#include <map>
#include <vector>

class Model;

/// The trees of one species and diameter class.
struct InitFileItem
{
    InitSpecies species;
    double count = 0.0;   ///< trees on a unit, trees per hectare on a stand
    double dbhFrom = 0.0; ///< cm
    double dbhTo = 0.0;   ///< cm
    double hd = 0.0;      ///< height over diameter
    int age = 0;          ///< below 1: to be estimated from the height
    /// From -1 (clustered) over 0 (random) to 1 (regular). On a stand, a value above 1 is the percentage of the area
    /// that the species claims as its patch.
    double density = 0.0;

    double heightAt(double dbh) const { return dbh / 100.0 * hd; } ///< m, for a diameter in cm
    bool claimsPatch() const { return density > 1.0; }
};

/// An init table of diameter classes (the file types "zarvo" and "distribution").
struct DistributionList
{
    std::vector<InitFileItem> unitItems;                 ///< the rows of a table without the column "stand_id"
    std::map<int, std::vector<InitFileItem>> standItems; ///< else the rows by stand
    int totalCount = 0;                                  ///< the sum of the counts, truncated after every row

    std::size_t rowCount() const { return unitItems.size() + standRowCount(); }
    std::size_t standRowCount() const
    {
        std::size_t rows = 0;
        for (const auto& stand : standItems)
            rows += stand.second.size();
        return rows;
    }

    /// Raises IException for a missing column, an invalid value, or a species that no set of the model knows.
    static DistributionList parseInitFile(const QString& text, const QString& fileName, const Model& model);
};
