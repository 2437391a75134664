#pragma once
// The small vocabulary the map descriptions are written in: bodies with a shape and a look,
// labels, click and collision records that call the controller, sliding panels, and a scene
// that writes itself through the runtime's map folder writer.
#include <string>
#include <vector>

#include "engine/core/node_tree.h"
#include "engine/core/value.h"
#include "runtime/obj/axle.h"
#include "runtime/obj/path_object.h"
#include "runtime/obj/placed_object.h"
#include "runtime/scene_root.h"
#include "runtime/track_counter.h"
#include "runtime/track_timer.h"

namespace game::content {

using engine::Vec2;

struct Shape {
  enum Kind { Circle, Rect, Poly } kind = Circle;
  double radius = 32;
  Vec2 half;                 // half width and height of a rectangle
  std::vector<Vec2> points;  // polygon
  static Shape circle(double r) { return {Circle, r, {}, {}}; }
  static Shape rect(double w, double h) { return {Rect, 0, {w / 2, h / 2}, {}}; }
  static Shape poly(std::vector<Vec2> pts) { return {Poly, 0, {}, std::move(pts)}; }
};

struct Look {
  std::string texture;  // data-folder picture stretched over the shape; "" none
  std::string colour = "#ffffff";
};

// A placed object named `name` at `pos` with one collision node and its sprite.
PlacedObject* body(const std::string& name, Vec2 pos, const Shape& shape, const Look& look);
// The same for an axle.
Axle* axle_body(const std::string& name, Vec2 pos, const Shape& shape, const Look& look);
// A label child of `obj` whose line is centred on `offset` (align 1; 0 starts it there).
void label(PlacedObject* obj, const std::string& text, int size, const std::string& colour,
           Vec2 offset = {}, bool outline = false, int align = 1);
// A small picture on top of the object (an icon on a button).
void icon(PlacedObject* obj, const std::string& texture, double size, const std::string& colour,
          Vec2 offset = {});
// Click (event 2) and collision (event 1) records that call the controller by name.
void on_click(PlacedObject* obj, const std::string& run_func);
void on_collision(PlacedObject* obj, const std::string& run_func);
// Record of one event: `targets` with their attribute names and values (record lists may
// share their arrays, so each list is replaced, not edited).
void set_event(engine::Value& objs, engine::Value& atbs, engine::Value& vals, size_t event,
               engine::Array targets, engine::Array names, engine::Array values);
// The same record shape for a counter or timer (event 0).
void on_event(engine::Node* owner, const std::string& run_func);
// Pins `obj` to the object named `partner` (a path stands for its rider).
void pin(PlacedObject* obj, const std::string& partner);
// Hides the picture, icon and text of `obj`, leaving the body in play.
void hide_look(PlacedObject* obj);
// The material of every marble: slippery enough that piles slide apart instead of wedging.
void marble_material(PlacedObject* obj);
// Marks an object for the screen layer.
void hud(PlacedBase* obj);

// A path object `name` carrying `rider` from `from` to `to` (slide in = forward run).
PathObject* slide_path(const std::string& name, PlacedBase* rider, Vec2 from, Vec2 to,
                       double duration);

// A map being described: a root with the nodes the writer reads.
class MapScene {
 public:
  MapScene();
  ~MapScene();
  SceneRoot& root() { return *root_; }
  // Adds a finished top object under `Objects` (owned, numbered in draw order).
  engine::Node* add(engine::Node* top);
  // Adds an object kept only for spawning (not in play, saved beside the others).
  engine::Node* keep_for_spawning(PlacedBase* obj);
  TrackCounter* counter(const std::string& name, const std::string& title, int64_t value);
  TrackTimer* timer(const std::string& name, const std::string& title, double wait);
  // Category records [[id, name], items], one per slot in order.
  void set_categories(engine::Value categories) { root_->categories = std::move(categories); }
  int next_id() const { return next_id_; }
  bool write(const std::string& folder, const std::string& folder_id, const std::string& name);

 private:
  engine::NodeTree tree_;
  SceneRoot* root_;
  int layer_ = 0;
  int next_id_ = 0;
};

}  // namespace game::content
