#pragma once
#include "display/DisplayObject.h"

// A round gauge. style and nstyle carry a +128 variant (no perimeter / reversed
// scale); dragpoint is the handle angle the last drawing wrote.
struct Gauge : DisplayObject
{
    ObjKind Kind() const override { return ObjKind::Gauge; }
    bool isSelected() const override { return Selected; }
    void setSelected(bool on) override { Selected = on; }

    int x = 0;        // centre, device pixels
    int y = 0;
    int style = 0;    // sector shape; 128 added: no perimeter on the unit
    int nstyle = 0;   // needle; 128 added: scale numbers reversed
    int istyle = 0;   // increment marks: 0 inside, 1 through, 2 outside, other none
    int segments = 0; // marks between the first and the last
    int segstart = 0; // scale number at the first mark
    int segend = 0;   // scale number at the last mark; 0 or less: no numbers
    int min = 0;
    int max = 0;
    int val = 0;
    int fill = 0;     // above 0: face filled
    int col = 0;      // colour on the unit, 1 = dark
    int warn = 0;
    int set = 0;      // warning bits: type in bits 0-1, trigger in bit 2
    int radius = 0;   // device pixels
    bool Selected = false;
    int dragpoint = 0; // degrees; valid once the gauge has been drawn
    bool Dragging = false;
    bool Resize = false;
};
