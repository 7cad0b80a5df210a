// The output page's plot inside its response graph, in graph pixels: 897 x 185 at (40, 10),
// 299 pixels per decade. The band, handle and notice tests lay their curves over it.
#pragma once

#include "Geometry.h"

inline const CRect kPlot(40, 10, 937, 195);
