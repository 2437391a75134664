#pragma once
// The overlay `Draw` of the track editor: the playfield frame and the bands above and below
// it that marbles must not reach, then the tangent lines and curves of the paths on the
// current edit layer. Rebuilt on every physics tick as a list of marks, drawn from that list.
#include <vector>

#include "engine/render/drawable.h"

namespace game {

class TrackEditor;

struct OverlayMark {
  enum class Kind { Outline, Filled, Line, Polyline };
  Kind kind = Kind::Line;
  engine::Rect2 rect;                // Outline and Filled, in the world
  std::vector<engine::Vec2> points;  // Line (two) and Polyline, in the world
  engine::Color colour;
  double width = 1;
  bool antialiased = false;
};

class EditorOverlay : public engine::Drawable {
  ENGINE_CLASS(EditorOverlay, engine::Drawable)
 public:
  static void bind(engine::ClassInfo&) {}
  EditorOverlay();

  void on_physics_process(double dt) override;
  // The work of one tick (also run by hand by benchmarks and tests).
  void refresh();
  // This tick's marks, in drawing order.
  std::vector<OverlayMark> marks() const {
    return {marks_.begin(), marks_.begin() + static_cast<std::ptrdiff_t>(used_)};
  }
  size_t mark_count() const { return used_; }
  void draw(engine::Canvas& c) override;

 private:
  void add_paths(TrackEditor& r);
  std::vector<OverlayMark> marks_;
  size_t used_ = 0;  // marks_ keeps its buffers between ticks; the first used_ are this tick's
  OverlayMark& next();
};

}  // namespace game
