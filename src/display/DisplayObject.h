#pragma once
#include <memory>

// The kind of a display object: the kind byte of layout files, the order of the
// totals packet's counts and the page of the property panel (0: nothing selected).
enum class ObjKind { None = 0, Gauge = 1, Txt = 2, Bar = 3, Light = 4, Graph = 5 };

// Base of the five display-object records. The records are plain data in device
// pixels; code that holds an object without knowing its kind asks Kind().
// page, pos and type are common to every kind, so they live here.
struct DisplayObject
{
    virtual ~DisplayObject() = default;
    virtual ObjKind Kind() const = 0;

    // The selection flag is `Selected` on gauges and `selected` on the others;
    // these reach it whatever the kind.
    virtual bool isSelected() const = 0;
    virtual void setSelected(bool on) = 0;

    int page = 0; // stored page number: the page selector's row + 2 (2..6)
    int pos = 0;  // 1-based place in the page's drawing order
    int type = 0; // DataItem code shown (0: none)
};

using DisplayObjectPtr = std::shared_ptr<DisplayObject>;
