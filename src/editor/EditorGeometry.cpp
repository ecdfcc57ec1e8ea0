/*
 * Hit tests, moves and resizes display objects in device pixels, whatever their kind. Each
 * operation passes a generic lambda to visit, which hands it the object as its concrete type, and
 * compile-time branches pick the rule for that type. Gauges depend on the dragpoint stored in
 * them: hit testing finds the handle by it, and resizing measures the radius along it. An object
 * of kind None is left untouched.
 */
#include "editor/EditorGeometry.h"

#include "app/Spec.h"
#include "display/DisplayObjects.h"

#include <algorithm>
#include <cmath>

namespace EditorGeometry {
namespace {

// Calls f with the object as its own record type; nothing for an unknown kind.
template<typename Obj, typename F>
void visit(Obj &obj, F &&f)
{
    using Base = std::remove_reference_t<Obj>;
    // The callback is compiled for all five types, so a member that some type lacks must sit
    // behind if constexpr. Constness carries over, so a const object cannot be changed through
    // visit.
    constexpr bool isConst = std::is_const_v<Base>;
    auto as = [&obj](auto *tag) -> auto & {
        using T = std::remove_pointer_t<decltype(tag)>;
        using Target = std::conditional_t<isConst, const T, T>;
        // The tag is a null pointer used only for its type. The cast is unchecked and relies on
        // Kind() naming the real type.
        return static_cast<Target &>(obj);
    };
    switch (obj.Kind()) {
    case ObjKind::Gauge: f(as(static_cast<Gauge *>(nullptr))); break;
    case ObjKind::Txt: f(as(static_cast<Txt *>(nullptr))); break;
    case ObjKind::Bar: f(as(static_cast<Bar *>(nullptr))); break;
    case ObjKind::Light: f(as(static_cast<Light *>(nullptr))); break;
    case ObjKind::Graph: f(as(static_cast<Graph *>(nullptr))); break;
    case ObjKind::None: break;
    }
}

int clampByte(int v)
{
    // The upper bound first, then the lower, as the unit's byte fields need.
    if (v > kMaxByte)
        v = kMaxByte;
    if (v < 0)
        v = 0;
    return v;
}

int clampSize(int v)
{
    if (v > kMaxByte)
        v = kMaxByte;
    // The lower bound is 1, not 0, so resizing cannot shrink an object to nothing.
    if (v < 1)
        v = 1;
    return v;
}

// A round object's new radius from the pointer, or its old one when the growth
// would carry its handle off the top or left of the screen. angle in degrees.
int roundRadius(int x, int y, int radius, int angle, int X, int Y)
{
    const double a = angle * kDegree;
    // At these angles the sine is zero or nearly so, and the division must use the cosine. With
    // angle 270, y 100 and pointer Y 60, the sine branch gives -40 / -1 = 40. A pointer on the far
    // side of the centre gives a negative quotient, held at 1.
    const bool horizontal = angle == 0 || angle == 180 || angle == 360;
    const double quotient = horizontal ? (X - x) / std::cos(a) : (Y - y) / std::sin(a);
    const int r = clampSize(Spec::ToInt(quotient));
    // Shrinking is accepted without the screen edge test; only an equal or larger radius goes on
    // to it.
    if (r < radius)
        return r;
    // Judged with the radius before this step.
    if (x + radius * std::cos(a) > 1.0 && y + radius * std::sin(a) > 1.0)
        return r;
    return radius;
}

// A light's handle points straight up.
constexpr int kLightHandleAngle = 270;

} // namespace

int ToDevice(int screen)
{
    // floor rounds towards minus infinity, so points just left of or above the origin become -1
    // rather than sharing device pixel 0.
    return static_cast<int>(std::floor(screen / static_cast<double>(kPreviewScale)));
}

int HandleX(int x, int radius, int dragpoint)
{
    return Spec::ToInt(radius * std::cos(dragpoint * kDegree) + x);
}

int HandleY(int y, int radius, int dragpoint)
{
    return Spec::ToInt(radius * std::sin(dragpoint * kDegree) + y);
}

bool Hit(const DisplayObject &obj, int X, int Y)
{
    bool hit = false;
    visit(obj, [&](const auto &o) {
        using T = std::decay_t<decltype(o)>;
        if constexpr (std::is_same_v<T, Txt>) {
            if (Y < o.y || Y > o.y + 8)
                return;
            // The target is the same size for every font. For an anchor at x 50 it spans 50 to 58,
            // or 42 to 50 when right-aligned; an ori above 3 is never hit.
            if (o.ori <= 2)
                hit = X >= o.x && X <= o.x + 8;
            else if (o.ori == 3)
                hit = X >= o.x - 8 && X <= o.x;
        } else if constexpr (std::is_same_v<T, Gauge>) {
            // A gauge is hit only within one device pixel of its handle, so dragpoint must be up
            // to date; the body does not respond.
            const int hx = HandleX(o.x, o.radius, o.dragpoint);
            const int hy = HandleY(o.y, o.radius, o.dragpoint);
            hit = Y >= hy - 1 && Y <= hy + 1 && X >= hx - 1 && X <= hx + 1;
        } else if constexpr (std::is_same_v<T, Light>) {
            // A square around the centre: radius 15 reaches 10 pixels each way.
            const double d = o.radius / 1.5;
            hit = Y >= o.y - d && Y <= o.y + d && X >= o.x - d && X <= o.x + d;
        } else {
            hit = Y >= o.y && Y <= o.y + o.height && X >= o.x && X <= o.x + o.width;
        }
    });
    return hit;
}

void Move(DisplayObject &obj, int dx, int dy)
{
    visit(obj, [&](auto &o) {
        // Each axis is clamped by itself, so an object held at one edge still slides along it.
        o.x = clampByte(o.x + dx);
        o.y = clampByte(o.y + dy);
    });
}

void Resize(DisplayObject &obj, int X, int Y, int prevX, int prevY)
{
    visit(obj, [&](auto &o) {
        using T = std::decay_t<decltype(o)>;
        if constexpr (std::is_same_v<T, Gauge>) {
            o.radius = roundRadius(o.x, o.y, o.radius, o.dragpoint, X, Y);
        } else if constexpr (std::is_same_v<T, Light>) {
            o.radius = roundRadius(o.x, o.y, o.radius, kLightHandleAngle, X, Y);
        } else if constexpr (std::is_same_v<T, Bar> || std::is_same_v<T, Graph>) {
            // The previous point: the size trails the pointer by one step.
            o.width = clampSize(prevX - o.x);
            // A pointer left of or above the object's origin gives a negative size, which is held
            // at 1. Texts match no branch and keep their size.
            o.height = clampSize(prevY - o.y);
        }
    });
}

bool ResizeFlag(const DisplayObject &obj)
{
    bool on = false;
    visit(obj, [&](const auto &o) {
        // Txt has no Resize member, so a text reports false here and ignores SetResizeFlag.
        if constexpr (!std::is_same_v<std::decay_t<decltype(o)>, Txt>)
            on = o.Resize;
    });
    return on;
}

void SetResizeFlag(DisplayObject &obj, bool on)
{
    visit(obj, [&](auto &o) {
        if constexpr (!std::is_same_v<std::decay_t<decltype(o)>, Txt>)
            o.Resize = on;
    });
}

bool DraggingFlag(const DisplayObject &obj)
{
    bool on = false;
    visit(obj, [&](const auto &o) { on = o.Dragging; });
    return on;
}

void SetDraggingFlag(DisplayObject &obj, bool on)
{
    visit(obj, [&](auto &o) { o.Dragging = on; });
}

int X(const DisplayObject &obj)
{
    int v = 0;
    visit(obj, [&](const auto &o) { v = o.x; });
    return v;
}

int Y(const DisplayObject &obj)
{
    int v = 0;
    visit(obj, [&](const auto &o) { v = o.y; });
    return v;
}

void SetPosition(DisplayObject &obj, int x, int y)
{
    // Stored as given, without the clamping that Move applies.
    visit(obj, [&](auto &o) {
        o.x = x;
        o.y = y;
    });
}

} // namespace EditorGeometry
