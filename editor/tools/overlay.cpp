// The overlay's marks: the playfield frame and bands, and the paths of the edit layer.
#include "editor/tools/overlay.h"

#include "editor/track_editor.h"
#include "runtime/obj/path_object.h"

namespace game {

ENGINE_REGISTER_CLASS(EditorOverlay);

EditorOverlay::EditorOverlay() { set_physics_processing(true); }

void EditorOverlay::on_physics_process(double) { refresh(); }

OverlayMark& EditorOverlay::next() {
  if (used_ == marks_.size()) marks_.emplace_back();
  return marks_[used_++];
}

namespace {

// The playfield, the warning frames just outside it and the bands beyond; the danger bands
// start exactly where the palette's drop band ends (y -630 and 2550).
struct Band {
  engine::Rect2 rect;
  engine::Color colour;
  bool filled;
};
const Band kBands[] = {
    {{15, 15, 1050, 1890}, {0, 1, 0, 0.5}, false},   // playfield frame
    {{15, -299, 1050, 284}, {1, 1, 0, 0.5}, false},  // upper warning frame
    {{15, 1935, 1050, 284}, {1, 1, 0, 0.5}, false},  // lower warning frame
    {{0, 2234, 1080, 316}, {1, 0.4, 0, 0.5}, true},  // lower caution band
    {{0, -630, 1080, 316}, {1, 0.4, 0, 0.5}, true},  // upper caution band
    {{0, -2550, 1080, 1920}, {1, 0, 0, 0.5}, true},  // upper danger band
    {{0, 2550, 1080, 1920}, {1, 0, 0, 0.5}, true},   // lower danger band
};
constexpr double kFrameWidth = 30;
constexpr double kPathWidth = 10;
const engine::Color kTangentColour{1, 0, 0, 0.5};
const engine::Color kCurveColour{0, 0, 0, 0.5};

}  // namespace

void EditorOverlay::refresh() {
  used_ = 0;
  auto* r = dynamic_cast<TrackEditor*>(parent());
  // Nothing in play, nor on a thumbnail.
  if (!r || r->playing() || r->taking_ss()) return;
  for (const Band& b : kBands) {
    OverlayMark& m = next();
    m.kind = b.filled ? OverlayMark::Kind::Filled : OverlayMark::Kind::Outline;
    m.rect = b.rect;
    m.points.clear();
    m.colour = b.colour;
    m.width = b.filled ? 1 : kFrameWidth;
    m.antialiased = false;
  }
  add_paths(*r);
}

void EditorOverlay::add_paths(TrackEditor& r) {
  for (const engine::Value& v : r.path_nodes.items()) {
    auto* path = dynamic_cast<PathObject*>(v.as_object());
    if (!path || path->edit_layer != r.edit_layer) continue;
    for (const engine::Value& p : path->points.items()) {
      auto* point = dynamic_cast<engine::Node*>(p.as_object());
      if (!point) continue;  // an empty or freed entry
      auto* left = dynamic_cast<engine::Drawable*>(point->find_child("LeftTan"));
      auto* right = dynamic_cast<engine::Drawable*>(point->find_child("RightTan"));
      if (!left || !right || !left->visible()) continue;
      OverlayMark& m = next();
      m.kind = OverlayMark::Kind::Line;
      m.points.assign({left->global_position(), right->global_position()});
      m.colour = kTangentColour;
      m.width = kPathWidth;
      m.antialiased = true;
    }
    const std::vector<engine::Vec2>& baked = path->curve()->baked_points();
    OverlayMark& m = next();
    m.kind = OverlayMark::Kind::Polyline;
    const engine::Transform2D to_world = path->global_transform();
    m.points.resize(baked.size());
    for (size_t i = 0; i < baked.size(); ++i) m.points[i] = to_world.xform(baked[i]);
    m.colour = kCurveColour;
    m.width = kPathWidth;
    m.antialiased = true;
  }
}

void EditorOverlay::draw(engine::Canvas& c) {
  for (size_t i = 0; i < used_; ++i) {
    const OverlayMark& m = marks_[i];
    switch (m.kind) {
      case OverlayMark::Kind::Outline:
        c.draw_rect(m.rect, m.colour, false, m.width);
        break;
      case OverlayMark::Kind::Filled:
        c.draw_rect(m.rect, m.colour, true);
        break;
      case OverlayMark::Kind::Line:
        c.draw_line(m.points[0], m.points[1], m.colour, m.width);
        break;
      case OverlayMark::Kind::Polyline:
        if (m.points.size() >= 2) c.draw_polyline(m.points, m.colour, m.width);
        break;
    }
  }
}

}  // namespace game
