/*
 * Draws a two-layer drifting background whose pictures scroll at a fraction of the game camera's
 * movement. The constructor builds the whole node tree, and the small getters look its parts up by
 * name and give null for a missing one. Entering the tree picks a random start for each layer's
 * drift and turns processing on. From then on every visible frame first copies the game camera's
 * position and zoom into the scene's own camera, then works out both layers' texture offsets from
 * that copy, so the order of these two steps matters. The star tint is a separate loop: each
 * finished tween leg calls the method that starts the next, until `reset_tint` clears the tween.
 */
#include "menus/parallax.h"

#include "engine/anim/tween.h"
#include "engine/core/node_tree.h"
#include "engine/render/camera.h"
#include "engine/render/polygon.h"
#include "engine/render/renderer.h"
#include "runtime/scene_root.h"

namespace game {

ENGINE_REGISTER_CLASS(ParallaxLayer);
ENGINE_REGISTER_CLASS(ParallaxScrolling);

namespace {

const char* const kLayerNames[2] = {"ParallaxLayer", "ParallaxLayer2"};
const char* const kPatchNames[3] = {"LeftPatch", "CenterPatch", "RightPatch"};

// The free camera stays within x -1630..2710 and the zoom within 0.5..2, so the view's edges
// stay within x -2710..3790; the three patches span -4320..5400 side by side. Vertically they
// follow the camera: from kPatchLift above it to as far below, well past a zoom-2 view.
constexpr double kPatchLeft = -4320, kPatchWidth = 3240;
// Twice the lift, 13102 px, so a patch whose top is set kPatchLift above the camera has the camera
// at half its height.
constexpr double kPatchHeight = 2 * ParallaxScrolling::kPatchLift;
constexpr double kTintLeg = 3.0;  // seconds of one leg of the star tint cycle

// Without a renderer for the tree the size falls back to 1080 x 1920, so the offset sums still
// have a usable centre.
engine::Vec2 view_size(const engine::NodeTree* t) {
  if (const engine::Renderer* r = engine::Renderer::of(t)) return r->view().size();
  return {1080, 1920};
}

}  // namespace

void ParallaxLayer::bind(engine::ClassInfo& c) {
  c.prop("motion_offset", &ParallaxLayer::motion_offset);
  c.prop("motion_scale", &ParallaxLayer::motion_scale);
}

// The tree is built here and not on entering the scene, so the getters, `set_layer_texture` and
// `reset_tint` find their nodes as soon as the object exists.
ParallaxScrolling::ParallaxScrolling() {
  star_colors = engine::Array{engine::Value(engine::Color::from_rgba8(0xFF, 0xD7, 0x00)),
                              engine::Value(engine::Color::from_rgba8(0x00, 0xFF, 0xFF)),
                              engine::Value(engine::Color::from_rgba8(0xDC, 0x14, 0x3C))};
  set_name("ParallaxScrolling");
  build();
}

void ParallaxScrolling::bind(engine::ClassInfo& c) {
  using P = ParallaxScrolling;
  c.prop("motion", &P::motion);
  c.prop("motion_speed", &P::motion_speed);
  c.prop("motion_speed2", &P::motion_speed2);
  c.prop("star_colors", &P::star_colors);
  c.method<P>("_on_Tween_tween_completed", [](P& p, const engine::Args&) {
    p._on_Tween_tween_completed();
    return engine::Value();
  });
}

// Each name in kLayerNames is given to two nodes: the motion state under the camera's background
// node and the patch group directly under this one. They have different parents and types, so
// `layer` and `patch_group` must each look in their own place.
void ParallaxScrolling::build() {
  auto* cam = new engine::Camera();
  cam->set_name("Camera");
  add_child(cam);
  auto* bg = new engine::Node();
  bg->set_name("ParallaxBackground");
  cam->add_child(bg);
  for (const char* name : kLayerNames) {
    auto* l = new ParallaxLayer();
    l->set_name(name);
    bg->add_child(l);
    auto* group = new engine::Drawable();
    group->set_name(name);
    add_child(group);
    for (int k = 0; k < 3; ++k) {
      auto* p = new engine::Polygon();
      p->set_name(kPatchNames[k]);
      // Neighbouring patches share an edge: -4320 to -1080, -1080 to 2160, and 2160 to 5400.
      const double x0 = kPatchLeft + k * kPatchWidth, x1 = x0 + kPatchWidth;
      p->points = {{x0, 0}, {x1, 0}, {x1, kPatchHeight}, {x0, kPatchHeight}};
      // The texture has to repeat because the drift keeps adding to the offset and is not wrapped
      // back.
      p->texture_repeat = true;
      group->add_child(p);
    }
  }
  auto* tw = new engine::Tween();
  tw->set_name("Tween");
  add_child(tw);
}

engine::Camera* ParallaxScrolling::camera() const {
  return find_child_of<engine::Camera>("Camera");
}

// Gives null for an index other than 0 or 1 and for a missing node; `update_parallax_layer`
// accepts that null and does nothing.
ParallaxLayer* ParallaxScrolling::layer(int i) const {
  engine::Camera* c = camera();
  engine::Node* bg = c ? c->find_child("ParallaxBackground") : nullptr;
  return bg && i >= 0 && i < 2 ? bg->find_child_of<ParallaxLayer>(kLayerNames[i]) : nullptr;
}

engine::Drawable* ParallaxScrolling::patch_group(int i) const {
  return i >= 0 && i < 2 ? find_child_of<engine::Drawable>(kLayerNames[i]) : nullptr;
}

engine::Polygon* ParallaxScrolling::patch(int i, int which) const {
  engine::Drawable* g = patch_group(i);
  return g && which >= 0 && which < 3 ? g->find_child_of<engine::Polygon>(kPatchNames[which])
                                      : nullptr;
}

engine::Tween* ParallaxScrolling::tween() const { return find_child_of<engine::Tween>("Tween"); }

// The texture is loaded once and given to all three patches, so the pattern runs on across their
// shared edges.
void ParallaxScrolling::set_layer_texture(int i, const std::string& texture) {
  engine::Texture t = engine::Texture::load(texture);
  for (int k = 0; k < 3; ++k)
    if (engine::Polygon* p = patch(i, k)) p->texture = t;
}

// Both steps are needed: a leg still running would go on writing its own colour over the white.
void ParallaxScrolling::reset_tint() {
  if (engine::Tween* t = tween()) t->remove_all();
  if (engine::Drawable* g = patch_group(0)) g->set_modulate({1, 1, 1, 1});
}

void ParallaxScrolling::on_enter_tree() {
  engine::Drawable::on_enter_tree();
  // A fresh start of the drift each time the scene is entered. Under a scene root the seed
  // comes from the root's own fresh one without drawing from it, so every other random draw
  // of the scene (races replayed from a seed included) stays as it was.
  if (auto* r = dynamic_cast<SceneRoot*>(parent()))
    rng_.set_seed(r->rng.seed() ^ 0x9e3779b97f4a7c15ULL);
  else
    rng_.randomize();
  // The draws come in a fixed order, first layer x and y, then second layer x and y, so a given
  // seed gives the same starting picture.
  for (int i = 0; i < 2; ++i)
    if (ParallaxLayer* l = layer(i))
      l->motion_offset = {static_cast<double>(rng_.randi_range(0, 2048)),
                          static_cast<double>(rng_.randi_range(0, 2048))};
  // The node can enter a tree more than once; a second connection would run the completion handler
  // twice for one leg.
  if (engine::Tween* t = tween())
    if (!t->is_connected("tween_completed", id(), "_on_Tween_tween_completed"))
      t->connect("tween_completed", id(), "_on_Tween_tween_completed");
  set_processing(true);
}

// Copies the pose of the camera in use. The follow camera is the source unless the free camera is
// current or the follow camera is missing or outside the tree; then the free camera is made
// current and used. With neither, the own camera keeps its last pose.
void ParallaxScrolling::mirror_camera() {
  auto* r = dynamic_cast<SceneRoot*>(parent());
  engine::Camera* own = camera();
  if (!r || !own) return;
  auto* cam = dynamic_cast<engine::Camera*>(r->cam);
  auto* follow = dynamic_cast<engine::Camera*>(r->camfollow);
  engine::Camera* from = follow;
  if ((cam && cam->current()) || !follow || !follow->is_inside_tree()) {
    if (cam) cam->make_current();
    from = cam;
  }
  if (!from) return;
  own->set_global_position(from->global_position());
  own->set_zoom(from->zoom());
}

// While the background is hidden the drift stands still too, and goes on from the same offset once
// it is visible again.
void ParallaxScrolling::on_process(double dt) {
  if (!is_visible_in_tree()) return;
  mirror_camera();
  update_parallax_layer(layer(0), dt, motion, motion_speed);
  update_parallax_layer(layer(1), dt, motion, motion_speed2);
}

void ParallaxScrolling::update_parallax_layer(ParallaxLayer* l, double delta, bool move,
                                              engine::Vec2 speed) {
  engine::Camera* own = camera();
  if (!l || !own) return;
  // Any layer not named like the first one is treated as the second.
  int index = l->name() == kLayerNames[0] ? 0 : 1;
  if (move) l->motion_offset += speed * delta;
  const engine::Vec2 p = own->global_position(), z = own->zoom(), m = l->motion_scale,
                     o = l->motion_offset;
  // Where the map's origin lies on the screen under the current camera.
  const engine::Vec2 size = view_size(tree());
  // This sum stands when the tree has no current camera. At position 100, zoom 1 and a view 1080
  // wide, the origin lies at 540 - 100 = 440.
  engine::Vec2 s = size * 0.5 - p / z;
  if (const engine::Camera* cur = engine::Camera::current_in(tree()))
    s = cur->world_to_view(size).origin;
  const engine::Vec2 h = size * 0.5;
  const double y = p.y - kPatchLift;
  // With the sum above, the zoom cancels out of x, leaving -p.x * m.x - o.x: a camera at 100 with
  // scale 0.5 shifts the texture by -50 less the drift. In y the patch itself moves with the
  // camera, so p.y is added back before the scaled part is taken off.
  const engine::Vec2 offset{s.x * z.x * m.x - h.x * z.x * m.x - o.x,
                            p.y + s.y * z.y * m.y - kRowShift - h.y * z.y * m.y - o.y};
  for (int k = 0; k < 3; ++k)
    if (engine::Polygon* patch_k = patch(index, k)) {
      // Only y follows the camera, and it is written only when it changed; x keeps the place the
      // patch already has.
      engine::Vec2 at = patch_k->position();
      if (at.y != y) patch_k->set_position({at.x, y});
      patch_k->texture_offset = offset;
    }
}

// Legs alternate: from white to a picked colour, then from whatever is not exactly white back to
// white. The colour is drawn on each leg, also on those that go to white, so the random sequence
// moves on by one pick per leg.
void ParallaxScrolling::_on_Tween_tween_completed() {
  engine::Tween* t = tween();
  engine::Drawable* g = patch_group(0);
  if (!t || !g) return;
  // The finished leg is removed first, so the tween holds just the new one when it starts.
  t->remove_all();
  engine::Value pick = rng_.pick(star_colors.items());
  const engine::Color white{1, 1, 1, 1};
  const engine::Color to = g->modulate() == white ? pick.as_color(white) : white;
  t->interpolate_property(g, "modulate", engine::Value(g->modulate()), engine::Value(to), kTintLeg,
                          engine::Trans::Linear, engine::Ease::InOut);
  t->start();
}

}  // namespace game
