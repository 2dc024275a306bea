/*
 * Describes the kinds of debug table and collects their rows in one multimap. add() starts a row
 * with id, kind and year and returns it for the caller to append the values in the order of the
 * kind's captions. Outside parallel tasks the row enters the map first and is filled there; within
 * one it is filled apart and moved into the map by a deferred job. The queries return pointers
 * into the map, which must not be used after clear().
 */
#include "core/debug_output.h"

#include "core/parallel_runner.h"

#include <memory>

namespace {

QStringList row(const QStringList& captions)
{
    // The order must match the three values with which DebugRows::add() starts a row.
    return QStringList{"id", "type", "year"} + captions;
}

// Tables of trees have 3 general columns, 12 for the tree and then their own: treeNPP adds 7 and
// so has 22.
QStringList treeRow(const QStringList& captions)
{
    return row(debugTreeCaptions() + captions);
}

template <class Iterator>
std::vector<const DebugRow*> rowsBetween(Iterator first, Iterator end)
{
    std::vector<const DebugRow*> rows;
    for (; first != end; ++first)
        rows.push_back(&first->second);
    return rows;
}

} // namespace

QStringList debugTreeCaptions()
{
    return {"Id", "Species", "Dbh", "Height", "x", "y", "ru_index", "LRI", "mWoody", "mRoot", "mFoliage", "LA"};
}

// Built at the first call and kept until the program ends, so references to entries stay valid.
const std::vector<DebugOutputKind>& debugOutputKinds()
{
    // clang-format off
    static const std::vector<DebugOutputKind> kinds{
        {DebugTreeNpp, "treeNPP", "tree_npp.csv",
         treeRow({"LRI_modRU", "lightResponse", "effective_area", "raw_gpp", "gpp", "npp", "aging"})},
        {DebugTreePartition, "treePartition", "tree_partition.csv",
         treeRow({"mFineroot", "mBranch", "npp_kg", "apct_foliage", "apct_wood", "apct_root", "delta_foliage",
                  "delta_woody", "delta_root", "biomass_loss", "mNPPReserve", "netStemInc", "stress_index"})},
        {DebugTreeGrowth, "treeGrowth", "tree_growth.csv",
         treeRow({"netNPPStem", "massStemOld", "hd_growth", "factor_diameter", "delta_d_estimate", "d_increment"})},
        {DebugStandGpp, "", "stand_gpp.csv",
         row({"species", "RU_index", "rid", "lai", "gpp_kg_m2", "gpp_kg", "avg_aging", "f_env_yr"})},
        {DebugWaterCycle, "waterCycle", "water_cycle.csv",
         row({"date", "ruindex", "rid", "temp", "vpd", "prec", "rad", "combined_response", "after_intercept",
              "after_snow", "et_canopy", "evapo_intercepted", "content", "psi_kpa", "excess_mm", "snow_height",
              "lai_effective", "pftop", "pfbottom", "pffreezeback", "delta_mm", "delta_soil", "thermalConductivity",
              "soilfrozen", "waterfrozen", "current_capacity", "moss_fLight", "moss_fDecid"})},
        {DebugDailyResponses, "dailyResponse", "daily_responses.csv",
         row({"species", "date", "RU_index", "rid", "waterResponse", "tempResponse", "VpdResponse",
              "Radiation of day", "util.Radiation"})},
        {DebugEstablishment, "establishment", "establishment.csv",
         row({"species", "RU_index", "rid", "avgProbDensity", "TACAminTemp", "TACAchill", "TACAfrostFree",
              "TACAgdd", "TACAFrostAfterBud", "waterLimitation", "GDD", "TACAAbioticEnv", "fEnvYr", "N_Established"})},
        {DebugSaplingGrowth, "", "saplinggrowth.csv",
         row({"species", "RU_index", "rid", "Living_cohorts", "averageHeight", "averageAge", "avgDeltaHPot",
              "avgDeltaHRealized", "added", "addedVegetative", "died", "recruited", "refRatio", "carbonLiving",
              "carbonGain"})},
        {DebugCarbonCycle, "carbonCycle", "carboncycle.csv",
         row({"RU_index", "rid", "SnagState_c", "TotalC_in", "TotalC_toAtm", "SWDtoDWD_c", "SWDtoDWD_n",
              "toLabile_c", "toLabile_n", "toRefr_c", "toRefr_n", "swd1_c", "swd1_n", "swd1_count", "swd1_tsd",
              "toSwd1_c", "toSwd1_n", "dbh1", "height1", "volume1", "swd2_c", "swd2_n", "swd2_count", "swd2_tsd",
              "toSwd2_c", "toSwd2_n", "dbh2", "height2", "volume2", "swd3_c", "swd3_n", "swd3_count", "swd3_tsd",
              "toSwd3_c", "toSwd3_n", "dbh3", "height3", "volume3", "otherWood1_c", "otherWood1_n", "otherWood2_c",
              "otherWood2_n", "otherWood3_c", "otherWood3_n", "otherWood4_c", "otherWood4_n", "otherWood5_c",
              "otherWood5_n", "iLabC", "iLabN", "iKyl", "iRefC", "iRefN", "iKyr", "re", "kyl", "kyr", "ylC", "ylN",
              "yrC", "yrN", "somC", "somN", "NAvailable", "NAVLab", "NAVRef", "NAVSom"})},
        {DebugPerformance, "performance", "performance.csv",
         row({"treeCount", "saplingCount", "newSaplings", "management", "applyPattern", "readPattern", "treeGrowth",
              "seedDistribution", "establishment", "saplingGrowth", "carbonCycle", "writeOutput", "totalYear"})},
    };
    // clang-format on
    return kinds;
}

DebugRow& DebugRows::add(int id, DebugOutputType kind, int year)
{
    constexpr int unitKinds = DebugEstablishment | DebugSaplingGrowth | DebugCarbonCycle;
    // Only the key is negated, the row itself keeps the id: with id 7, DebugCarbonCycle (256)
    // shares a bit with the mask 64 + 128 + 256 and is filed under -7, while DebugTreeNpp (1)
    // shares none and is filed under 7.
    const int key = (kind & unitKinds) != 0 ? -id : id;
    DebugRow newRow{id, static_cast<int>(kind), year};
    if (!ParallelRunner::inParallelTask())
        return file(key, std::move(newRow));

    // The deferred job's copy of the pointer keeps the row alive after add() returns. The job
    // moves the content out, so values appended after it has run do not reach the map.
    const auto pending = std::make_shared<DebugRow>(std::move(newRow));
    ParallelRunner::defer([this, key, pending] { file(key, std::move(*pending)); });
    return *pending;
}

DebugRow& DebugRows::file(int key, DebugRow row)
{
    // The hint puts the new row before those already under its key, where a plain emplace() would
    // put it last: A, then B under key 5 gives B, A. Inserting moves no other row, so earlier
    // references stay valid.
    return m_rows.emplace_hint(m_rows.lower_bound(key), key, std::move(row))->second;
}

std::vector<const DebugRow*> DebugRows::all() const
{
    return rowsBetween(m_rows.begin(), m_rows.end());
}

// For the kinds with negated keys the caller passes the negated id. Under an unknown key both
// bounds coincide and the result is empty.
std::vector<const DebugRow*> DebugRows::filedUnder(int key) const
{
    return rowsBetween(m_rows.lower_bound(key), m_rows.upper_bound(key));
}
