#pragma once
// The `Teleport` of a placed object: sends placed bodies that touch its object to one of its
// targets, and draws its link in the editor.
#include "engine/render/drawable.h"

namespace game {

class Teleport : public engine::Drawable {
  ENGINE_CLASS(Teleport, engine::Drawable)
 public:
  Teleport();
  static void bind(engine::ClassInfo& c);

  bool is_target = false;                        // only a target: sends nothing, does not collide
  engine::Value target_nodes = engine::Array{};  // target objects (handles once linked)
  std::string tp_mode = "alternate";             // or "random"
  int64_t tp_count = -1;                         // last target used in "alternate"
  engine::Color tp_line_color{0, 0, 1, 0.5};
  int64_t tp_line_width = 10;
  int64_t tp_point_radius = 12;

  // A body touched the teleport's object.
  void body_entered(engine::Node* body);
  void draw(engine::Canvas& canvas) override;
};

}  // namespace game
