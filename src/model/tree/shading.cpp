#include "model/tree/shading.h"

#include <cstring>

namespace {

/// Shades `lanes` cells of the area's first row, from `column` on, into `shaded`. The fixed count lets the compiler
/// turn the loop into single vector instructions.
template <int lanes>
[[gnu::always_inline]] inline void shadeCells(Crown crown, const ShadedArea& area, int column, float (&shaded)[lanes])
{
    const float* light = area.light + column;
    const float* stampValues = area.stampValues + column;
    const float* distances = area.distances + column;
    const float* dominantHeights = area.dominantHeights + column;
    for (int i = 0; i < lanes; ++i)
        shaded[i] = light[i] * shadingFactor(crown, stampValues[i], distances[i], dominantHeights[i]);
}

/// Stores the block in one vector move. A loop, std::copy or a plain memcpy would let GCC take it through the stack in
/// pieces, and the processor would wait for each piece.
template <int lanes>
[[gnu::always_inline]] inline void storeCells(const float (&shaded)[lanes], float* light)
{
    using Cells [[gnu::vector_size(sizeof shaded)]] = float;
    Cells cells;
    std::memcpy(&cells, shaded, sizeof cells);
    std::memcpy(light, &cells, sizeof cells);
}

/// Walks each row in blocks of `lanes` cells. The last block ends with the row, so it may overlap the one before; it is
/// computed first and stored last, which shades the common cells only once. Nothing spills over the end of a row, where
/// another thread may be at work.
template <int lanes>
[[gnu::always_inline]] inline void shadeRows(Crown crown, ShadedArea area)
{
    if constexpr (lanes > 1) {
        if (area.columns < lanes)
            return shadeRows<lanes / 2>(crown, area);
    }
    const int lastColumn = area.columns - lanes;
    while (true) {
        float lastBlock[lanes];
        shadeCells(crown, area, lastColumn, lastBlock);
        for (int column = 0; column < lastColumn; column += lanes) {
            float block[lanes];
            shadeCells(crown, area, column, block);
            storeCells(block, area.light + column);
        }
        storeCells(lastBlock, area.light + lastColumn);

        if (--area.rows == 0)
            return;
        area.stampValues += area.stampStride;
        area.distances += area.stampStride;
        area.dominantHeights += area.dominantStride;
        area.light += area.lightStride;
    }
}

#ifdef __x86_64__
[[gnu::target("avx2")]] void applyShadeAvx2(Crown crown, const ShadedArea& area)
{
    shadeRows<8>(crown, area);
}

[[gnu::target("avx512f")]] void applyShadeAvx512(Crown crown, const ShadedArea& area)
{
    shadeRows<16>(crown, area);
}
#endif

} // namespace

void applyShade(Crown crown, const ShadedArea& area)
{
#ifdef __x86_64__
    if (__builtin_cpu_supports("avx512f"))
        return applyShadeAvx512(crown, area);
#endif
    applyShadeUpToAvx2(crown, area);
}

void applyShadeUpToAvx2(Crown crown, const ShadedArea& area)
{
#ifdef __x86_64__
    if (__builtin_cpu_supports("avx2"))
        return applyShadeAvx2(crown, area);
#endif
    applyShadeBaseline(crown, area);
}

void applyShadeBaseline(Crown crown, const ShadedArea& area)
{
    shadeRows<4>(crown, area);
}
