#pragma once
#include "display/DisplayObject.h"

// A real-time graph; the same fields as Bar, deliberately not derived from it.
struct Graph : DisplayObject
{
    ObjKind Kind() const override { return ObjKind::Graph; }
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
