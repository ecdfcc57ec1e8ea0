#pragma once
#include "display/DisplayObject.h"

// The fields bars and real-time graphs share. Each is a kind of its own (a
// graph is not a bar), so both derive from this rather than one from the other.
template<ObjKind kKind>
struct BarShaped : DisplayObject
{
    ObjKind Kind() const override { return kKind; }
    bool isSelected() const override { return selected; }
    void setSelected(bool on) override { selected = on; }

    int x = 0;      // left edge, device pixels
    int y = 0;      // top edge
    int width = 0;
    int height = 0;
    int min = 0;
    int max = 0;
    int warn = 0;
    int val = 0;
    int col = 0;
    int set = 0;
    bool selected = false;
    bool Dragging = false;
    bool Resize = false;
};
