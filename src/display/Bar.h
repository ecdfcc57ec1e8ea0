#pragma once
#include "display/BarShaped.h"

// A bar graph.
struct Bar : BarShaped<ObjKind::Bar>
{
};
