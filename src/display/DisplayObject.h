#pragma once
#include <memory>

// Placeholder: the display-object records. Replaced by the display model.
enum class ObjKind { None = 0, Gauge = 1, Txt = 2, Bar = 3, Light = 4, Graph = 5 };

struct DisplayObject
{
    virtual ~DisplayObject() = default;
    virtual ObjKind Kind() const = 0;
    int page = 0;
    int pos = 0;
    int type = 0;
};

using DisplayObjectPtr = std::shared_ptr<DisplayObject>;
