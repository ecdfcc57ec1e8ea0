#pragma once
#include "display/DisplayObject.h"

#include <QByteArray>

// A text: its own bytes (type 0) or the value of a data item (type != 0).
struct Txt : DisplayObject
{
    ObjKind Kind() const override { return ObjKind::Txt; }
    bool isSelected() const override { return selected; }
    void setSelected(bool on) override { selected = on; }

    QByteArray text; // shown up to its first NUL byte; the wire takes 10 bytes
    int x = 0;       // anchor, device pixels; its meaning follows ori
    int y = 0;
    int ori = 0;     // 0 left, 1 top to bottom, 2 centred, 3 right-aligned
    int font = 0;    // font code of the unit
    int style = 0;   // the unit's style code, 2 for texts we make
    bool selected = false;
    bool Dragging = false;
    int warn = 0;
    int set = 0;
};
