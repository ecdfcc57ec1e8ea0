#pragma once
#include "display/DisplayObject.h"

// An indicator light for a status bit (type), optionally labelled.
struct Light : DisplayObject
{
    ObjKind Kind() const override { return ObjKind::Light; }
    bool isSelected() const override { return selected; }
    void setSelected(bool on) override { selected = on; }

    int x = 0;      // centre, device pixels
    int y = 0;
    int radius = 0;
    int txt = 0;    // 0 no label, 1 the item's short label
    int val = 0;
    bool selected = false;
    bool Dragging = false;
    bool Resize = false;
};
