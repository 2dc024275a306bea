/*
 * Compares a ranking of pixels by basal area with a plain model of it: an array of sums that is
 * checked after every sort. Basal area may be added at any time, but the order changes only when
 * sortByBasalArea() is called.
 */
#include "model/init/pixel_ranking.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <numeric>
#include <random>

TEST(PixelRanking, AgreesWithAFullSortAndStandsStillInBetween)
{
    constexpr int pixels = 1500;
    PixelRanking ranking(pixels, 7);
    std::vector<double> areas(pixels);
    std::mt19937 random(1);

    for (int round = 0; round < 300; ++round) {
        const std::vector<int> before = ranking.order();
        for (int tree = 0; tree < 100; ++tree) {
            // Even rounds add only to the lowest tenth of the ranks, odd rounds to all of them.
            const int rank = int(random() % (round % 2 ? pixels : pixels / 10));
            ASSERT_EQ(ranking.pixelAt(rank), before[rank]);
            const double basalArea = 1.0 + random() % 4;
            ranking.addBasalArea(before[rank], basalArea);
            areas[before[rank]] += basalArea;
        }
        ranking.sortByBasalArea();

        const std::vector<int> order = ranking.order();
        ASSERT_TRUE(std::is_sorted(order.begin(), order.end(), [&](int a, int b) { return areas[a] < areas[b]; }));
        // The sum of 0 to 1499 is 1124250; a lost or doubled pixel would nearly always change it.
        ASSERT_EQ(std::accumulate(order.begin(), order.end(), 0), pixels * (pixels - 1) / 2);
    }
}

TEST(PixelRanking, TiesHaveNoGradient)
{
    PixelRanking ranking(10000, 1);
    ranking.sortByBasalArea();
    const std::vector<int> order = ranking.order();
    // An unshuffled order would start with pixels 0 to 999, whose mean is 499.5.
    EXPECT_NEAR(std::accumulate(order.begin(), order.begin() + 1000, 0) / 1000.0, 5000.0, 300.0);
}
