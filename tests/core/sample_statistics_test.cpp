/*
 * Checks the figures of a small sample and of an emptied one, then the ranks that percentile()
 * picks.
 */
#include "core/sample_statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST(SampleStatistics, DescribesASample)
{
    SampleStatistics sample({5, 1, 4, 2, 3});
    const auto figures = [&] {
        return std::vector{sample.sum(),          sample.mean(),   sample.min(),          sample.max(),
                           sample.percentile25(), sample.median(), sample.percentile75(), sample.standardDev()};
    };
    // The squared deviations from 3 add up to 10, and 10 / 5 is 2, so the variance divides by n,
    // not by n - 1.
    EXPECT_EQ(figures(), (std::vector<double>{15, 3, 1, 5, 2, 3, 4, std::sqrt(2.0)}));
    sample.setData({});
    EXPECT_EQ(figures(), std::vector<double>(8, 0.0));
}

TEST(SampleStatistics, PercentilesTakeTheirRankFromWholeNumberDivisions)
{
    std::vector<double> shuffledRanks;
    // 37 and 100 share no factor, so the values 0 to 99 occur once each and equal their index when
    // sorted.
    for (int i = 0; i < 100; ++i)
        shuffledRanks.push_back(i * 37 % 100);
    const SampleStatistics sample(shuffledRanks);
    const std::pair<int, double> cases[] = {{0, 1},   {5, 5},   {30, 33}, {34, 50},
                                            {50, 49}, {85, 83}, {90, 89}, {100, 98}};
    for (const auto& [percent, rank] : cases)
        EXPECT_EQ(sample.percentile(percent), rank) << percent;
}
