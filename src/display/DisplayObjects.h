#pragma once
// The five display-object records in one include.
#include "display/Bar.h"
#include "display/Gauge.h"
#include "display/Graph.h"
#include "display/Light.h"
#include "display/Txt.h"
