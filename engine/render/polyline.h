#pragma once
// A line through points, drawn as triangles: a width (times an optional width curve along the
// line), one colour or a gradient from the first point (offset 0) to the last (offset 1), an
// optional texture stretched over the whole line or tiled along it, and round joints/caps.
#include <vector>

#include "engine/render/drawable.h"
#include "engine/render/gradient.h"

namespace engine {

enum class LineTextureMode { None = 0, Tile = 1, Stretch = 2 };

class Polyline : public Drawable {
  ENGINE_CLASS(Polyline, Drawable)
 public:
  static void bind(ClassInfo& c);

  std::vector<Vec2> points;
  double width = 10;
  Color default_color{1, 1, 1, 1};
  Gradient gradient;       // used instead of the colour when it has points
  WidthCurve width_curve;  // multiplies the width along the line
  Texture texture;
  LineTextureMode texture_mode = LineTextureMode::None;
  bool round_joints = false;
  bool round_caps = false;
  bool closed = false;

  void add_point(Vec2 p) { points.push_back(p); }
  void clear_points() { points.clear(); }

  void draw(Canvas& c) override;
  // The triangles as drawn (local coordinates), for tests and benchmarks.
  void build(std::vector<Vertex>& v, std::vector<int>& idx) const;
};

}  // namespace engine
