#pragma once
#include <QRgb>

// Fixed tables of the layout preview: sector shapes, increment-mark factors,
// character cells and colours. The preview draws device pixel (x, y) at screen
// point (3x, 3y).
namespace PreviewTables {

constexpr int kScale = 3;

// Device units to screen pixels. Values far outside any layout (a panel accepts
// what is typed) are held to +-2^28 so sums of them cannot overflow.
constexpr int toScreen(int device)
{
    const long long v = static_cast<long long>(device) * kScale;
    constexpr long long kLimit = 1LL << 28;
    return static_cast<int>(v > kLimit ? kLimit : v < -kLimit ? -kLimit : v);
}

// The circle walk takes about 0.7 R steps; a radius beyond a million screen
// pixels is held there so a typing slip cannot stall the preview.
constexpr int kMaxWalkRadius = 1 << 20;

// Marks beyond this many cannot be told apart on the canvas; the bound keeps a
// nonsense segment count from stalling the preview (the unit holds at most 255).
constexpr long long kMaxMarks = 4096;

// Degrees to radians as the unit's software computes it (3.141592654 / 180),
// deliberately not pi / 180: mark and handle positions depend on it.
constexpr double kDegree = 0.017453292522222223;

// Fill spans of a sector, drawn in this order when on.
enum FillSpan : unsigned {
    LowerBand = 1,
    LowerCap = 2,
    UpperBand = 4,
    UpperCap = 8,
};

struct GaugeStyleInfo
{
    int octants = 0;    // bit 128 .. 1, see the circle walk
    int startAngle = 0; // degrees, clockwise from the right
    int endAngle = 0;   // may exceed 360
    unsigned spans = 0; // FillSpan bits
};

// Unlisted codes (17 to 19, negative, 28 and more) give an empty sector.
GaugeStyleInfo gaugeStyle(int code);

// Distances from the centre, in screen pixels, of a mark's two ends and of its
// scale number, for increment style istyle on a gauge of `radius` device pixels.
struct IncrementFactors
{
    bool valid = false; // false for styles other than 0, 1 and 2 ("None" is 255)
    double k1 = 0;
    double k2 = 0;
    double kL = 0;
};
IncrementFactors incrementFactors(int istyle, int radius);

// The unit's character cell of a font code, in device pixels (0 x 0 unknown).
struct FontCell
{
    int W = 0;
    int H = 0;
};
FontCell fontCell(int font);

constexpr QRgb kBlack = 0xFF000000u;
constexpr QRgb kGreen = 0xFF00C800u; // the selection colour
constexpr QRgb kWhite = 0xFFFFFFFFu;

// Colour code 1 is black, 2 the selection green, anything else white.
constexpr QRgb previewColour(int code)
{
    return code == 1 ? kBlack : code == 2 ? kGreen : kWhite;
}

} // namespace PreviewTables
