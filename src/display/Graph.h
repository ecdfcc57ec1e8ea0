#pragma once
#include "display/BarShaped.h"

// A real-time graph: laid out as a bar, drawn as a trace.
struct Graph : BarShaped<ObjKind::Graph>
{
};
