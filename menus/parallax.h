#pragma once
// The themed background behind the menus and the race: two tiled texture layers that drift on
// their own and follow the camera by a fraction, so they read as far-away planes. Its own
// camera mirrors the game's; each layer's patches (left, centre, right) are textured shapes in
// the map's space whose texture offsets are worked out anew every visible frame.
//
// Node map (names are what the shop's theme switch and saved scenes rely on):
//   ParallaxScrolling
//     Camera/ParallaxBackground/{ParallaxLayer, ParallaxLayer2}   motion offset and scale
//     ParallaxLayer, ParallaxLayer2                                patch groups
//       LeftPatch, CenterPatch, RightPatch                         repeated-texture polygons
//     Tween                                                        the star tint cycle
#include "engine/core/random.h"
#include "engine/render/drawable.h"

namespace engine {
class Camera;
class Polygon;
class Tween;
}  // namespace engine

namespace game {

// One layer's motion state: its drift so far and how much of the camera it follows.
class ParallaxLayer : public engine::Node {
  ENGINE_CLASS(ParallaxLayer, engine::Node)
 public:
  static void bind(engine::ClassInfo& c);
  engine::Vec2 motion_offset;
  engine::Vec2 motion_scale{1, 1};
};

class ParallaxScrolling : public engine::Drawable {
  ENGINE_CLASS(ParallaxScrolling, engine::Drawable)
 public:
  ParallaxScrolling();
  static void bind(engine::ClassInfo& c);

  // Kept so the patches' top lies far enough above the view and the pattern's rows fall
  // where the pictures were laid out for.
  static constexpr double kPatchLift = 6551;
  static constexpr double kRowShift = 406;

  bool motion = true;
  engine::Vec2 motion_speed{30, 0};   // px/s, first layer
  engine::Vec2 motion_speed2{10, 0};  // px/s, second layer
  engine::Value star_colors;          // gold, cyan, crimson

  engine::Camera* camera() const;
  ParallaxLayer* layer(int i) const;               // 0 or 1
  engine::Drawable* patch_group(int i) const;      // 0 or 1
  engine::Polygon* patch(int i, int which) const;  // which: 0 left, 1 centre, 2 right
  engine::Tween* tween() const;

  // Sets the pictures of a layer's three patches.
  void set_layer_texture(int i, const std::string& texture);
  // The first group's tint back to white and the tint cycle stopped.
  void reset_tint();
  void update_parallax_layer(ParallaxLayer* l, double delta, bool move, engine::Vec2 speed);
  // One leg of the star tint cycle.
  void _on_Tween_tween_completed();

  void on_enter_tree() override;
  void on_process(double dt) override;

 private:
  void build();
  void mirror_camera();
  engine::Random rng_;
};

}  // namespace game
