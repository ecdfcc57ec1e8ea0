#pragma once
#include "display/PreviewTables.h"

// The integer circle walk shared by gauge outlines and lights: for each step
// (X, Y) from the top of the circle round to the diagonal, plot the point of every
// octant in the mask (bit 128 first) and, when the fill is on, draw the sector's
// fill spans. plot(x, y) sets one screen pixel; span(x1, row, x2) draws a row.
template<typename Plot, typename Span>
void circleWalk(int cx, int cy, int R, int octants, unsigned spans, bool fillOn, Plot &&plot,
                Span &&span)
{
    using namespace PreviewTables;
    int X = 0;
    int Y = R;
    int dx = 1;
    int dy = 1 - 2 * R;
    int err = 0;
    while (X <= Y) {
        if (octants & 128) plot(cx - X, cy - Y);
        if (octants & 64) plot(cx - Y, cy - X);
        if (octants & 32) plot(cx - Y, cy + X);
        if (octants & 16) plot(cx - X, cy + Y);
        if (octants & 8) plot(cx + X, cy - Y);
        if (octants & 4) plot(cx + Y, cy - X);
        if (octants & 2) plot(cx + Y, cy + X);
        if (octants & 1) plot(cx + X, cy + Y);
        if (fillOn) {
            if (spans & LowerBand) span(cx + Y, cy + X, cx - Y);
            if (spans & LowerCap) span(cx + X, cy + Y, cx - X);
            if (spans & UpperBand) span(cx - Y, cy - X, cx + Y);
            if (spans & UpperCap) span(cx - X, cy - Y, cx + X);
        }
        X += 1;
        err += dx;
        dx += 2;
        if (2 * err + dy > 0) {
            Y -= 1;
            err += dy;
            dy += 2;
        }
    }
}
