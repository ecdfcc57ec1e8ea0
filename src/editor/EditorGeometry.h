#pragma once
#include "display/DisplayObject.h"

// Where the editor's pointer lands on the display objects and how a drag step
// changes them. Plain functions over the records: no canvas, no link.
namespace EditorGeometry {

// Screen pixels per device pixel on the canvas.
constexpr int kPreviewScale = 3;
// Degrees to radians as the renderer draws the gauge handle; the hit test and the
// resizing must use the very same factor or they miss the handle it drew.
constexpr double kDegree = 0.017453292522222223;
// Largest position, radius, width or height: each travels as one byte.
constexpr int kMaxByte = 255;

// A canvas-local screen coordinate as a device coordinate (rounded down, also
// left of or above the canvas).
int ToDevice(int screen);

// Whether the device point (X, Y) hits the object's hit box. Texts have a 9 x 9
// box beside their anchor, gauges only their 3 x 3 drag handle, lights a square
// of half-side radius / 1.5, bars and graphs their rectangle with both edges.
bool Hit(const DisplayObject &obj, int X, int Y);

// The gauge's drag handle in device pixels, where the renderer draws it.
int HandleX(int x, int radius, int dragpoint);
int HandleY(int y, int radius, int dragpoint);

// Moves the object by (dx, dy), each coordinate kept within 0..255.
void Move(DisplayObject &obj, int dx, int dy);

// The resize step of a drag. (X, Y) is this step's device point, (prevX, prevY)
// the previous step's. Gauges and lights take their radius from the pointer and
// grow only while their handle stays inside the screen; bars and graphs take
// their size from the previous point. Texts have no size: nothing happens.
void Resize(DisplayObject &obj, int X, int Y, int prevX, int prevY);

// The object's Resize flag (false for texts, which have none).
bool ResizeFlag(const DisplayObject &obj);
void SetResizeFlag(DisplayObject &obj, bool on);
bool DraggingFlag(const DisplayObject &obj);
void SetDraggingFlag(DisplayObject &obj, bool on);
// The object's position fields.
int X(const DisplayObject &obj);
int Y(const DisplayObject &obj);
void SetPosition(DisplayObject &obj, int x, int y);

} // namespace EditorGeometry
