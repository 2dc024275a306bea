/*
 * Supplies the named shapes in which groups are planted: full squares, which need no mask, and
 * circles drawn as text masks. The list is built at the first call and shared from then on, so
 * pointers to its entries stay valid.
 */
#include "umo/activities/planting_pattern.h"

namespace UMO {

namespace {

// The two smaller circles are slightly lopsided. They stay so, because existing programmes plant with them.

constexpr std::string_view circle5 = "00110"
                                     "11110"
                                     "11111"
                                     "01111"
                                     "00110";

// Adjacent literals join into one string without separators, and covers finds a cell at row * size
// + column: column 2 of row 1 is character 12. A row that is not exactly 10 characters long would
// shift all rows after it.
constexpr std::string_view circle10 = "0000110000"
                                      "0011111100"
                                      "0111111110"
                                      "0111111110"
                                      "1111111111"
                                      "1111111111"
                                      "0111111110"
                                      "0011111110"
                                      "0011111100"
                                      "0000110000";

// This mask reads the same when mirrored left to right or top to bottom. Its 20 cells of 2 m make
// a group 40 m across.
constexpr std::string_view circle20 = "00000000111100000000"
                                      "00000011111111000000"
                                      "00001111111111110000"
                                      "00011111111111111000"
                                      "00011111111111111000"
                                      "00111111111111111100"
                                      "00111111111111111100"
                                      "01111111111111111110"
                                      "01111111111111111110"
                                      "11111111111111111111"
                                      "11111111111111111111"
                                      "01111111111111111110"
                                      "01111111111111111110"
                                      "00111111111111111100"
                                      "00111111111111111100"
                                      "00011111111111111000"
                                      "00011111111111111000"
                                      "00001111111111110000"
                                      "00000011111111000000"
                                      "00000000111100000000";

} // namespace

const std::vector<PlantingPattern>& plantingPatterns()
{
    // The size must be the side length of the mask, because covers does not check its index
    // against the mask's length.
    static const std::vector<PlantingPattern> patterns = {
        {"rect2", 2, {}},        {"rect5", 5, {}},           {"rect10", 10, {}},         {"rect20", 20, {}},
        {"circle5", 5, circle5}, {"circle10", 10, circle10}, {"circle20", 20, circle20},
    };
    return patterns;
}

} // namespace UMO
