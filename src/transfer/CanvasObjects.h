#pragma once
#include "display/DisplayObject.h"

#include <QList>

class LCD;

// Creating and dropping display objects on the canvas's kind lists. The editor
// and the layout import both go through here, so an object has the same
// defaults and limits however it arrives.
namespace CanvasObjects {

constexpr int kMaxGauges = 20;
constexpr int kMaxTxts = 40;
constexpr int kMaxBars = 42;
constexpr int kMaxLights = 25;
constexpr int kMaxGraphs = 5;

int Limit(ObjKind kind);
int Count(const LCD &lcd, ObjKind kind);

// A new object of the kind with its default properties at (x, y) on the page on
// screen, appended to its kind list and to the drawing order (pos set). Null when
// the kind is at its limit, or for a graph when the page already has one (after
// telling the user).
DisplayObjectPtr AddDefault(LCD &lcd, QList<DisplayObjectPtr> &order, ObjKind kind, int x = 0, int y = 0);

// Takes the object out of its kind list; the drawing order is the caller's.
void RemoveFromKindList(LCD &lcd, const DisplayObject *obj);

} // namespace CanvasObjects
