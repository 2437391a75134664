#pragma once
// Turns a polyline into triangles: one width and colour per point, mitred joints (capped so
// sharp turns do not spike), optional round joints and caps. `u` runs along the line (0 to 1
// over the whole line, or 0 to 1 per tile when `tile_length` > 0, split at tile ends because
// back-ends clamp texture coordinates), `v` across it (0 left, 1 right).
#include <functional>
#include <vector>

#include "engine/render/backend.h"

namespace engine {

struct StrokeStyle {
  bool closed = false;
  bool round_joints = false;
  bool round_caps = false;
  double tile_length = 0;  // > 0: the texture repeats every this many units along the line
};

void stroke_polyline(const std::vector<Vec2>& points, const std::function<double(size_t)>& width_at,
                     const std::function<Color(double)>& color_at_offset, const StrokeStyle& style,
                     std::vector<Vertex>& out_vertices, std::vector<int>& out_indices);

// A filled circle as a fan; `segments` >= 3.
void fan_circle(Vec2 center, double radius, Color c, int segments, std::vector<Vertex>& v,
                std::vector<int>& idx);

}  // namespace engine
