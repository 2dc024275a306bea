/*
 * Checks three variants of the shading routine against a plain loop over random cells. Their
 * results must be equal to the last bit for widths from 1 to 38 cells, so that both full vectors
 * and left-over cells are covered.
 */
#include "model/tree/shading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

TEST(Shading, EqualsACellByCellLoopForEveryWidthAndLeavesOtherCellsAlone)
{
    constexpr int stride = 40;
    constexpr int rows = 3;
    const Crown crown{20.f, 0.9f};
    std::mt19937 generator(1);
    const auto randomCells = [&](float largest) {
        std::vector<float> cells(stride * (rows + 2));
        // Adding 1 keeps the numbers above 0, so the loop never divides by a dominant height of 0.
        std::generate(cells.begin(), cells.end(), [&] { return largest * float(generator() % 1000 + 1) / 1000.f; });
        return cells;
    };

    for (int columns = 1; columns < stride - 1; ++columns) {
        const std::vector<float> values = randomCells(1.5f);
        const std::vector<float> distances = randomCells(25.f);
        const std::vector<float> dominant = randomCells(30.f);
        const std::vector<float> before = randomCells(1.f);

        std::vector<float> expected = before;
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < columns; ++x) {
                const int i = x + y * stride;
                // Distances go up to 25 and the crown is 20 high, so some cells need the cut at 0.
                const float z = std::max(crown.height - distances[i], 0.f);
                const float ratio = z >= dominant[i] ? 1.f : z / dominant[i];
                // The light starts one row and one column further in, which leaves a border around
                // it. A value of 1.5 gives 1 - 1.5 * 0.9 = -0.35 at full ratio and is raised to
                // 0.02.
                expected[i + stride + 1] *= std::max(1.f - values[i] * crown.opacity * ratio, 0.02f);
            }
        }

        for (const auto shade : {applyShade, applyShadeUpToAvx2, applyShadeBaseline}) {
            std::vector<float> light = before;
            shade(crown, {columns, rows, values.data(), distances.data(), stride, dominant.data(), stride,
                          light.data() + stride + 1, stride});
            // Compares the whole grid, border and padding included, so a write beyond the given
            // columns fails as well.
            EXPECT_EQ(light, expected) << columns << " columns";
        }
    }
}

} // namespace
