#include "display/PreviewTables.h"

namespace PreviewTables {

GaugeStyleInfo gaugeStyle(int code)
{
    constexpr unsigned kAll = LowerBand | LowerCap | UpperBand | UpperCap;
    switch (code) {
    case 0: return {255, 135, 405, kAll};                              // full circle
    case 1: return {238, 135, 405, LowerBand | UpperBand | UpperCap};  // bottom cut
    case 2: return {119, 315, 585, LowerBand | LowerCap | UpperBand};  // top cut
    case 3: return {159, 225, 495, 0};                                 // left cut
    case 4: return {249, 45, 315, 0};                                  // right cut
    case 5: return {204, 180, 360, UpperBand | UpperCap};              // top half
    case 6: return {51, 0, 180, LowerBand | LowerCap};                 // bottom half
    case 7: return {240, 90, 270, 0};                                  // left half
    case 8: return {15, 270, 450, 0};                                  // right half
    case 9: return {192, 180, 270, 0};                                 // quarters
    case 10: return {48, 90, 180, 0};
    case 11: return {12, 270, 360, 0};
    case 12: return {3, 0, 90, 0};
    case 13: return {96, 135, 225, 0};
    case 14: return {6, 315, 405, 0};
    case 15: return {136, 225, 315, 0};
    case 16: return {17, 45, 135, 0};
    case 20: return {128, 225, 270, 0};                                // eighth slices
    case 21: return {8, 270, 315, 0};
    case 22: return {4, 315, 360, 0};
    case 23: return {2, 0, 45, 0};
    case 24: return {1, 45, 90, 0};
    case 25: return {16, 90, 135, 0};
    case 26: return {32, 135, 180, 0};
    case 27: return {64, 180, 225, 0};
    default: return {};
    }
}

IncrementFactors incrementFactors(int istyle, int radius)
{
    const double R = double(kScale) * radius;
    const bool large = radius >= 81;
    switch (istyle) {
    case 0: // inside the perimeter; the outer end is the whole pixel inside the rim
        // (in reals: a panel accepts any radius, and 3 x radius may not fit an int)
        return {true, R - 1.0, (large ? 0.9 : 0.85) * R, (large ? 0.85 : 0.75) * R};
    case 1: // through the perimeter
        return {true, (large ? 1.05 : 1.1) * R, (large ? 0.95 : 0.9) * R, (large ? 0.9 : 0.8) * R};
    case 2: // outside the perimeter
        return {true, (large ? 1.12 : 1.15) * R, 1.02 * R, (large ? 1.2 : 1.22) * R};
    default:
        return {};
    }
}

FontCell fontCell(int font)
{
    switch (font) {
    case 0:
    case 1: return {8, 8};
    case 10: return {20, 23};
    case 11: return {23, 32};
    case 12: return {17, 20};
    case 13: return {20, 29};
    case 14: return {15, 17};
    case 15: return {23, 23};
    case 16: return {16, 22};
    case 17: return {24, 32};
    case 18: return {24, 25};
    case 19: return {32, 35};
    case 20: return {5, 7};
    default: return {};
    }
}

} // namespace PreviewTables
