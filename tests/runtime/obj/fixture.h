#pragma once
// A headless scene for the object tests: a tree with a virtual clock, a small scene root
// with the nodes objects reach, and a fake controller that records what it is asked.
#include <set>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/node_tree.h"
#include "engine/physics/shapes.h"
#include "engine/render/drawable.h"
#include "engine/render/sprite.h"
#include "runtime/controller.h"
#include "runtime/scene_root.h"
#include "runtime/scene_skeleton.h"
#include "tests/support/log_capture.h"

namespace objtest {

using testsupport::LogCapture;

class FakeController : public game::ControllerSurface {
 public:
  struct Fin {
    engine::ObjectId obj, body;
    bool eliminated;
  };
  std::vector<Fin> fin_calls;
  int end_btb = 0, end_btb_teams = 0;
  bool is_game_controller() const override { return true; }
  void update_fin_marble_label(engine::Node* obj, engine::Node* body, bool elim) override {
    fin_calls.push_back(
        {obj ? obj->id() : engine::ObjectId{}, body ? body->id() : engine::ObjectId{}, elim});
  }
  void end_beat_the_boss() override { ++end_btb; }
  void check_end_beat_the_boss_teams() override { ++end_btb_teams; }
};

class TestRoot : public game::SceneRoot {
 public:
  struct Event {
    int event;
    engine::ObjectId owner, body;
  };
  std::vector<Event> events;
  std::vector<std::string> sounds;
  int reconnects = 0;
  engine::Value reconnected;  // the selection the last re-attachment saw
  std::set<std::string> user_files;
  FakeController* ctrl = nullptr;  // null: an editor-like scene without the controller
  bool pointer_inside = true;
  // Runs inside an event, as an update record would.
  std::function<void(int, engine::Node*, engine::Node*)> on_event;

  game::ControllerSurface* functions() override { return ctrl; }
  void check_update_on_event(game::Event event, engine::Node* owner, engine::Node* body) override {
    const int e = static_cast<int>(event);
    if (!playing()) return;  // events are dropped while not playing
    events.push_back(
        {e, owner ? owner->id() : engine::ObjectId{}, body ? body->id() : engine::ObjectId{}});
    if (on_event) on_event(e, owner, body);
  }
  void play_sfx(const std::string& path) override { sounds.push_back(path); }
  void reconnect_pinjoints(bool in_play) override {
    ++reconnects;
    reconnected = current_sel_objs.deep_copy();
    if (in_play) current_sel_objs = engine::Array{};
  }
  bool user_file_exists(const std::string& rel) const override { return user_files.count(rel) > 0; }
  bool pointer_in_viewport() const override { return pointer_inside; }

  int count(int event) const {
    int n = 0;
    for (auto& e : events) n += e.event == event;
    return n;
  }
};

// The tree, the root and its layers. `with_controller` gives the game scene's controller.
struct Scene {
  engine::NodeTree tree;
  TestRoot* root;
  FakeController* ctrl = nullptr;

  explicit Scene(bool with_controller = false) {
    root = new TestRoot();
    root->rng.set_seed(1234);
    game::build_scene_skeleton(*root);
    if (with_controller) {
      ctrl = new FakeController();
      ctrl->set_name("Functions");
      root->add_child(ctrl);
      root->ctrl = ctrl;
    }
    tree.root()->add_child(root);
  }
  void play() { root->set_playing(true); }
  void frames(int n) { tree.step(n); }
};

// A physics body of kind T at `pos` with its collision node (a circle of `radius`, or a
// rectangle of half size `extents` when given) and a sprite under it, added under `parent`.
template <class T>
T* make_body(engine::Node* parent, const std::string& name, engine::Vec2 pos, double radius,
             engine::Vec2 extents = {}) {
  auto* o = new T();
  o->set_name(name);
  o->set_position(pos);
  engine::CollisionShape* shape;
  if (extents.x > 0) {
    auto* r = new engine::RectangleShape();
    r->set_extents(extents);
    shape = r;
  } else {
    auto* c = new engine::CircleShape();
    c->set_radius(radius);
    shape = c;
  }
  shape->set_name("Shape");
  auto* sprite = new engine::Sprite();
  sprite->set_name("Sprite");
  shape->add_child(sprite);
  o->add_child(shape);
  if (parent) parent->add_child(o);
  return o;
}

}  // namespace objtest
