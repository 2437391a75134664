#pragma once
// Splitting polygon outlines into the small convex pieces Box2D accepts.
#include <vector>

#include "engine/core/math.h"

namespace engine::phys {

// Removes repeated and collinear points and orders the outline counter-clockwise (in the
// x-right, y-up sense of the cross product). Returns false with fewer than 3 points left.
bool clean_outline(std::vector<Vec2>& pts);

// Splits a simple polygon (any winding, convex or not) into convex pieces of at most
// `max_vertices` points each: ear clipping, then merging neighbours while they stay convex.
// Returns false when the outline has no area or crosses itself so that no ear can be cut;
// `out` is then empty.
bool split_convex(std::vector<Vec2> outline, std::vector<std::vector<Vec2>>& out,
                  int max_vertices = 8);

// The convex hull, counter-clockwise, without collinear points.
std::vector<Vec2> convex_hull(std::vector<Vec2> pts);

}  // namespace engine::phys
