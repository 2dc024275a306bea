/*
 * Checks the random generator against reference sequences, its behaviour under threads, and the
 * distributions built on it. std::mt19937 serves as the independent reference for the default
 * generator. Draws in parallel tasks must depend on the seed, the phase and the task, not on the
 * thread, and must leave the caller's own sequence alone. The statistical tests seed with a fixed
 * number, so their tolerances give the same verdict on each run.
 */
#include "core/parallel_runner.h"
#include "core/random/random_custom_pdf.h"
#include "core/random/random_generator.h"
#include "core/random/random_weighted.h"
#include "core/sample_statistics.h"
#include "support/raised_message.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>
#include <random>
#include <vector>

using testing::HasSubstr;

namespace {

using Values = std::vector<std::uint32_t>;

Values twisterOutputs(std::uint32_t seed, int count)
{
    Values values(count);
    std::generate(values.begin(), values.end(), std::mt19937(seed));
    return values;
}

Values drawInParallel(int tasks, int drawsPerTask)
{
    ParallelRunner::setMultithreading(true);
    Values values(tasks * drawsPerTask);
    // Each task fills its own stretch of the vector, so no lock is needed, and the result is
    // ordered by task whichever thread ran it.
    ParallelRunner::forEach(tasks, [&](std::size_t task) {
        std::generate_n(values.begin() + task * drawsPerTask, drawsPerTask, RandomGenerator::next);
    });
    return values;
}

template <class Draw>
SampleStatistics sampleOf(const Draw& draw)
{
    RandomGenerator::seed(11);
    std::vector<double> sample(40000);
    std::generate(sample.begin(), sample.end(), draw);
    return SampleStatistics(sample);
}

} // namespace

TEST(RandomGenerator, FollowsTheMersenneTwisterAcrossARefill)
{
    // The generator skips output 0 and hands out 1 to 500000. The last output computed here,
    // number 500004, then serves as the seed of the next block.
    const Values first = twisterOutputs(4000000000u, 500005);
    const Values second = twisterOutputs(first.back(), 3);
    RandomGenerator::seed(4000000000u);
    for (int i = 1; i <= 500000; ++i)
        ASSERT_EQ(RandomGenerator::next(), first[i]) << i;
    // The divisor is 2^32 - 1, so the result can reach exactly 1.
    EXPECT_EQ(drandom(), second[0] / 4294967295.0);
    // A range of zero gives 0 without using up a value, as the next line still gets second[1].
    EXPECT_EQ(irandom(0), 0);
    EXPECT_EQ(irandom(1000), int(second[1] % 1000));
    EXPECT_EQ(RandomGenerator::next(), second[2]);
}

TEST(RandomGenerator, TheOtherGeneratorsFollowTheirRecurrences)
{
    using Type = RandomGenerator::Type;
    const struct
    {
        Type type;
        std::uint32_t first, last, afterRefill;
    } cases[] = {
        {Type::Well512, 74193222u, 4255424570u, 1555419000u},
        {Type::Xorshift96, 185954712u, 3108008315u, 1950277231u},
        {Type::LinearCongruential, 26255348u, 1079977189u, 4224559896u},
    };
    for (const auto& [type, first, last, afterRefill] : cases) {
        RandomGenerator::seed(42, type);
        Values drawn(500001);
        std::generate(drawn.begin(), drawn.end(), RandomGenerator::next);
        // Compares the first value, the last one before the refill and the first one after it.
        EXPECT_EQ((Values{drawn[0], drawn[499999], drawn[500000]}), (Values{first, last, afterRefill})) << int(type);
    }
}

TEST(RandomGenerator, SeedZeroDiffersEachTime)
{
    RandomGenerator::seed(0);
    const double first = drandom();
    RandomGenerator::seed(0);
    EXPECT_NE(drandom(), first);
}

TEST(RandomGenerator, ThreadsRepeatNeitherEachOtherNorTheSequence)
{
    RandomGenerator::seed(2);
    // 64 tasks with 9000 draws make 576,000 values; the 24,000 from the calling thread bring them
    // to 600,000.
    Values drawn = drawInParallel(64, 9000);
    std::generate_n(std::back_inserter(drawn), 24000, RandomGenerator::next);
    // std::unique finds repeats among neighbours only, so the values have to be sorted first.
    std::sort(drawn.begin(), drawn.end());
    // By chance, 600,000 values of 32 bits hold 600,000² / 2^33 = 42 repeats.
    EXPECT_LT(drawn.end() - std::unique(drawn.begin(), drawn.end()), 100);
}

TEST(RandomGenerator, ThreadsFollowTheLatestSeed)
{
    ParallelRunner::setThreadCount(1);
    const auto drawAfterSeeding = [](std::uint32_t seed) {
        RandomGenerator::seed(seed);
        return drawInParallel(4, 100); // leaves the thread's block half used
    };
    const Values first = drawAfterSeeding(1);
    // A thread that went on with the rest of its block after the new seed would return numbers of
    // the old one.
    EXPECT_NE(drawAfterSeeding(2), first);
    EXPECT_EQ(drawAfterSeeding(1), first);
    ParallelRunner::setThreadCount(-1);
}

TEST(RandomGenerator, ATaskDrawsTheSameOnAnyNumberOfThreads)
{
    const auto twoPhases = [](int threads, bool withPhaseThatDrawsNothing) {
        ParallelRunner::setThreadCount(threads);
        RandomGenerator::seed(3);
        Values drawn = drawInParallel(64, 50);
        // A phase without draws must not shift the numbers of the phase after it; the run with
        // three threads includes one.
        if (withPhaseThatDrawsNothing)
            ParallelRunner::forEach(8, [](std::size_t) {});
        const Values second = drawInParallel(64, 50);
        drawn.insert(drawn.end(), second.begin(), second.end());
        drawn.push_back(RandomGenerator::next()); // the sequence of the calling thread goes on untouched
        return drawn;
    };
    const Values onOne = twoPhases(1, false);
    // Each phase draws 64 * 50 = 3200 values, and the second must not repeat the first. The last
    // element is left out because the caller drew it.
    EXPECT_NE(Values(onOne.begin(), onOne.begin() + 3200), Values(onOne.begin() + 3200, onOne.end() - 1));
    RandomGenerator::seed(3);
    // The caller's value is the first one after the seed, so the parallel phases took nothing from
    // its sequence.
    EXPECT_EQ(onOne.back(), RandomGenerator::next());
    for (const int threads : {2, 3, 8})
        EXPECT_EQ(twoPhases(threads, threads == 3), onOne) << threads << " threads";
    ParallelRunner::setThreadCount(-1);
}

TEST(RandomGenerator, NormalValuesHaveTheirMeanAndDeviation)
{
    const SampleStatistics sample = sampleOf([] { return normalRandom(10, 2); });
    // The mean of 40,000 values has a standard error of 2 / 200 = 0.01, so the tolerance is four
    // times that.
    EXPECT_NEAR(sample.mean(), 10, 0.04);
    EXPECT_NEAR(sample.standardDev(), 2, 0.04);
    EXPECT_NEAR(sample.percentile75(), 10 + 2 * 0.6745, 0.06);
}

TEST(RandomWeighted, DrawsTheClassWhoseShareHoldsTheValue)
{
    RandomWeighted choice;
    choice.setup(4);
    // While all weights are zero, class 0 is returned.
    EXPECT_EQ(choice.get(), 0);
    choice.setWeight(1, 1);
    choice.setWeight(3, 2);
    const Values values = twisterOutputs(5, 50);
    RandomGenerator::seed(5);
    // The weights add up to 3: remainder 0 falls to class 1, remainders 1 and 2 to class 3. The
    // count starts at 1 because the generator skips the first output of the twister.
    for (int i = 1; i < 50; ++i)
        EXPECT_EQ(choice.get(), values[i] % 3 == 0 ? 1 : 3);

    // The sum now exceeds the range of int, which is noticed at the next draw and not while
    // setting the weight.
    choice.setWeight(0, INT_MAX);
    EXPECT_EQ(raisedMessage([&] { choice.get(); }), "Error: RandomWeighted::updateValues: integer overflow.");
}

TEST(TRandomCustomPDF, FollowsItsFormula)
{
    struct Case
    {
        const char* formula;
        double max;
        // If true, the formula is the cumulative distribution: x^2 then has the density 2x and the
        // mean 2/3.
        bool sumFunction;
        // Worked out by integration, for 1-x^2 as (1/4) / (2/3) = 3/8.
        double mean;
    };
    // The last one's weights are far too large for an int.
    for (const Case& c : {Case{"1-x^2", 1, false, 3.0 / 8}, Case{"x^2", 1, true, 2.0 / 3},
                          Case{"100*(1-x)^4", 100, false, 1 + 99 * 5.0 / 6}}) {
        TRandomCustomPDF density;
        density.setup(c.formula, 0, c.max, c.sumFunction, 100);
        const SampleStatistics sample = sampleOf([&] { return density.get(); });
        EXPECT_NEAR(sample.mean(), c.mean, 0.005 * c.max) << c.formula;
        EXPECT_GE(sample.min(), 0);
        EXPECT_LE(sample.max(), c.max);
    }
}

TEST(TRandomCustomPDF, RefusesToDrawWithoutADensity)
{
    TRandomCustomPDF density;
    EXPECT_EQ(raisedMessage([&] { density.get(); }), "TRandomCustomPDF: get() without setup()!");
    // These formulas are negative below 1, infinite at 0 and not a number below 2. setup() accepts
    // them, and the error is raised at the first draw.
    for (const char* formula : {"x-1", "1/x", "sqrt(x-2)"}) {
        density.setup(formula);
        EXPECT_THAT(raisedMessage([&] { density.get(); }), HasSubstr("integer overflow")) << formula;
    }
}
