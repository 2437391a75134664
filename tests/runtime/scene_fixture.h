#pragma once
// A headless game scene: the real root `MapEditor` over an empty map folder, a controller
// that records the functions map data calls, and helpers to build objects and records.
#include <string>
#include <vector>

#include "engine/anim/path.h"
#include "engine/anim/tween.h"
#include "engine/core/log.h"
#include "engine/core/node_tree.h"
#include "engine/physics/shapes.h"
#include "engine/render/sprite.h"
#include "runtime/game_root.h"
#include "runtime/obj/obj_label.h"
#include "runtime/obj/path_object.h"
#include "runtime/obj/placed_object.h"
#include "runtime/track_counter.h"
#include "runtime/track_timer.h"
#include "tests/support/log_capture.h"

namespace scenetest {

using testsupport::LogCapture;

class RecordingController : public game::ControllerSurface {
  ENGINE_CLASS(RecordingController, game::ControllerSurface)
 public:
  static void bind(engine::ClassInfo& c) {
    c.method<RecordingController>("select_track",
                                  [](RecordingController& r, const engine::Args& a) {
                                    r.calls.push_back(a);
                                    return engine::Value();
                                  });
    c.method<RecordingController>("set_outline_texture",
                                  [](RecordingController& r, const engine::Args& a) {
                                    if (!a.empty()) r.outlined.push_back(a[0].as_object());
                                    return engine::Value();
                                  });
    // The start-up calls, with the playing flag each one saw.
    for (const char* m : {"update_gui_pos", "load_settings", "add_richtextlabels"})
      c.method<RecordingController>(m, [m](RecordingController& r, const engine::Args&) {
        game::SceneRoot* root = game::scene_root_of(&r);
        r.startup.push_back(std::string(m) + (root && root->playing() ? " playing" : " loading"));
        return engine::Value();
      });
  }
  std::vector<engine::Args> calls;
  std::vector<std::string> startup;
  std::vector<engine::Object*> outlined;
  bool is_game_controller() const override { return true; }
};

struct GameScene {
  engine::NodeTree tree;
  game::MapEditor* root = nullptr;
  RecordingController* ctrl = nullptr;
  LogCapture log;

  // `map_folder` empty: the built-in menu map `map/` of the data folder.
  explicit GameScene(bool with_controller = true,
                     const std::string& map_folder = "/nonexistent/map") {
    if (with_controller)
      game::MapEditor::set_controller_factory([this] { return ctrl = new RecordingController(); });
    root = new game::MapEditor();
    game::MapEditor::set_controller_factory(nullptr);
    root->map_folder = map_folder;
    tree.root()->add_child(root);
    root->rng.set_seed(7);
  }

  // A placed object under `Objects` with a circle (or rectangle) collision node and a sprite.
  game::PlacedObject* object(const std::string& name, bool circle = true,
                             engine::Node* parent = nullptr) {
    auto* o = new game::PlacedObject();
    o->set_name(name);
    engine::CollisionShape* shape;
    if (circle)
      shape = new engine::CircleShape();
    else
      shape = new engine::RectangleShape();
    shape->set_name("CollisionShape");
    auto* sprite = new engine::Sprite();
    sprite->set_name("Sprite");
    shape->add_child(sprite);
    o->add_child(shape);
    (parent ? parent : root->objects)->add_child(o);
    return o;
  }
  // A path object under `Objects` whose follower carries its run's tween and a rider.
  game::PathObject* path(const std::string& name, const std::string& rider) {
    auto* p = new game::PathObject();
    p->set_name(name);
    auto* f = new engine::PathFollower();
    f->set_name("PathFollow");
    p->add_child(f);
    f->add_child(new engine::Tween());
    root->objects->add_child(p);
    object(rider, true, f);
    return p;
  }
  game::TrackCounter* counter(const std::string& name, engine::Value value,
                              engine::Value on_value) {
    auto* c = new game::TrackCounter();
    c->set_name(name);
    c->value = value;
    c->on_value = on_value;
    root->counters->add_child(c);
    return c;
  }
  game::TrackTimer* timer(const std::string& name) {
    auto* t = new game::TrackTimer();
    t->set_name(name);
    root->timers->add_child(t);
    return t;
  }
};

// Gives `owner` one event `e` with entries (target, names, values) at `rate`.
struct EntrySpec {
  std::string target;
  engine::Array names, values;
};
template <class Owner>
void set_event(Owner* owner, size_t e, const std::vector<EntrySpec>& entries, int rate = 100) {
  engine::Array objs, atbs, vals;
  for (const EntrySpec& s : entries) {
    objs.push_back(s.target);
    atbs.push_back(engine::Value(s.names));
    vals.push_back(engine::Value(s.values));
  }
  owner->record.set_event(static_cast<game::Event>(e), objs, atbs, vals, rate);
}

}  // namespace scenetest
