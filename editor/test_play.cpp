/*
 * Switches the editor between editing, running and paused play, and moves the view between the
 * editor camera and one that rides on a test marble. A start writes the working copy, empties the
 * map and loads it again before the objects are put into play. Reset loads that same copy once
 * more, which is how changes made by play are dropped. No state variable is kept: the Test
 * button's picture and the tree's pause are the state, so both must be changed together.
 * `TestPlayState` carries the camera placement from start to Reset, and the index of the followed
 * marble.
 */
#include "editor/test_play.h"

#include "editor/autosave.h"
#include "engine/core/log.h"
#include "engine/core/node_tree.h"
#include "engine/physics/pin_joint.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/render/drawable.h"
#include "engine/ui/button.h"
#include "runtime/map_nodes.h"
#include "runtime/obj/path_object.h"
#include "runtime/obj/placed_base.h"
#include "runtime/scene_root.h"
#include "runtime/track_timer.h"

namespace game {

namespace {

const engine::Color kWhite{1, 1, 1, 1};
const engine::Color kLightGreen{0.56, 0.93, 0.56, 1};
const engine::Color kGold{1, 0.84, 0, 1};
const engine::Color kResetTint{1, 0x7f / 255.0, 0x7f / 255.0, 1};

void show(engine::Node* n, bool on) {
  if (auto* d = dynamic_cast<engine::Drawable*>(n)) d->set_visible(on);
}
void tint(engine::Node* n, engine::Color c) {
  if (auto* d = dynamic_cast<engine::Drawable*>(n)) d->set_modulate(c);
}
void picture(engine::ImageButton* b, const char* path) {
  if (b) b->set_normal_path(path);
}
// Without a tree this reads as not paused, so `test_state` can then only give Running or Editing.
bool paused(const SceneRoot& root) { return root.tree() && root.tree()->paused(); }
void set_paused(SceneRoot& root, bool p) {
  if (root.tree()) root.tree()->set_paused(p);
}
engine::Camera* camera(engine::Node* n) { return dynamic_cast<engine::Camera*>(n); }

// The follow camera back under the root; the editor camera current again.
void stop_following(SceneRoot& root) {
  engine::Node* fol = root.camfollow;
  // Moved only when it hangs elsewhere, so calling this while nothing is followed leaves the tree
  // alone.
  if (fol && fol->parent() != &root) {
    if (fol->parent()) fol->parent()->remove_child(fol);
    root.add_child(fol);
  }
  if (auto* c = camera(fol)) c->set_current(false);
  if (auto* c = camera(root.cam)) c->make_current();
}

void follow_marble(SceneRoot& root, int64_t idx) {
  engine::Node* fol = root.camfollow;
  // An index outside the marbles leaves the camera where it is; callers bring `camfol_idx` into
  // range first.
  if (!fol || !root.marbles || idx < 0 || idx >= int64_t(root.marbles->child_count())) return;
  // A node has one parent, so the camera is detached before it goes under the next marble.
  if (fol->parent()) fol->parent()->remove_child(fol);
  engine::Node* marble = root.marbles->child(static_cast<int>(idx));
  marble->add_child(fol);
  if (auto* c = camera(fol)) {
    // The position is local to the marble, so zero centres the view on it and drops any earlier
    // offset.
    c->set_position({0, 0});
    c->make_current();
  }
}

}  // namespace

TestState test_state(const SceneRoot& root, const TestPlayView& view) {
  // The picture is checked before the pause, so changing this button's picture anywhere changes
  // the state that the next press acts on.
  if (view.test && view.test->normal_path() == kTestPausePicture) return TestState::Running;
  return paused(root) ? TestState::Paused : TestState::Editing;
}

void test_button_up(SceneRoot& root, EditorMapState& map, const EditorMapHooks& hooks,
                    const TestPlayView& view, TestPlayState& tp, const TestPlayHooks& th) {
  if (tp.is_scrolling) *tp.is_scrolling = false;
  show(view.get_coins, false);
  show(view.reward, false);
  // Pausing and resuming return from inside the switch; only a press while editing goes on to save
  // and reload.
  switch (test_state(root, view)) {
    case TestState::Paused:
      picture(view.test, kTestPausePicture);
      tint(view.test, kWhite);
      set_paused(root, false);
      return;
    case TestState::Running:
      picture(view.test, kTestRightPicture);
      tint(view.test, kLightGreen);
      set_paused(root, true);
      return;
    case TestState::Editing:
      break;
  }
  // Written first: a start on a stale working copy would lose the shown state at Reset.
  if (!autosave(root, map, hooks)) {
    engine::log_line("editor: test play not started, the track could not be written");
    return;
  }
  picture(view.test, kTestPausePicture);
  tint(view.test, kWhite);
  show(view.reset, true);
  show(view.cam_follow, true);
  tint(view.reset, kResetTint);
  if (th.choose_cam_tool) th.choose_cam_tool();
  for (engine::Node* n : {view.palette, view.scene_options, view.object_options, view.grid_button,
                          view.undo_button, view.redo_button})
    show(n, false);
  show(view.test_marble, true);
  // Reset paints the toggle white without releasing it, so the tint is taken from its pressed
  // state again at each start.
  if (view.test_marble) tint(view.test_marble, view.test_marble->pressed() ? kGold : kWhite);
  if (th.hide_gizmo) th.hide_gizmo();
  empty_map(root, hooks);
  load_map(root, map, hooks, LoadMode::Reload, kWorkingCopy);
  if (root.timers)
    for (engine::Node* n : root.timers->children())
      if (auto* t = dynamic_cast<TrackTimer*>(n); t && t->astart) t->start_timer(t->waittime);
  if (root.objects && th.set_obj_for_test) {
    // Loops over a copy, because the hook may move an object out of `objects` and so change the
    // child list during the loop.
    std::vector<engine::Node*> objs(root.objects->children().begin(),
                                    root.objects->children().end());
    for (engine::Node* n : objs) th.set_obj_for_test(n);
  }
  // Pins between screen objects follow them to the screen layer: each joint is named after
  // its partner, which now stands under `HUD`.
  if (root.hud)
    for (engine::Node* n : root.hud->children()) {
      auto* b = dynamic_cast<PlacedBase*>(stand_in(n));
      if (!b || !b->is_pinned) continue;
      for (engine::PinJoint* j : b->pin_joints()) {
        if (j->name() == "StaticPin") continue;
        engine::Node* partner = stand_in(root.hud->find_child(j->name()));
        if (!partner) continue;
        // Both ends are emptied before either is set, so the joint never holds one new end
        // together with one old one.
        j->set_node_a("");
        j->set_node_b("");
        j->set_node_a(j->path_to(b));
        j->set_node_b(j->path_to(partner));
      }
    }
  if (hooks.unselect_all) hooks.unselect_all();
  // Emptied here as well, so play starts with no selection even when no `unselect_all` hook is
  // set.
  root.current_sel_objs = engine::Array{};
  root.start_animations(true);
  // Reached only by a start from editing, so pausing and resuming do not overwrite the placement
  // that Reset restores.
  if (auto* c = camera(root.cam)) {
    tp.prev_cam_pos = c->position();
    tp.prev_cam_zoom = c->zoom();
  }
  // Set last, so the reload, the hooks and the unselecting above run with the playing flag still
  // off.
  root.set_playing(true);
}

void reset_button_up(SceneRoot& root, EditorMapState& map, const EditorMapHooks& hooks,
                     const TestPlayView& view, TestPlayState& tp) {
  // The pause must end here: with the right-arrow picture and a paused tree, `test_state` would
  // read Paused and the next press would resume instead of starting anew.
  if (paused(root)) {
    picture(view.test, kTestRightPicture);
    set_paused(root, false);
  }
  tint(view.test, kLightGreen);
  for (engine::Node* n : {view.reset, view.cam_follow, view.cam_fol_left, view.cam_fol_right})
    show(n, false);
  for (engine::Node* n : {view.palette, view.scene_options, view.object_options, view.grid_button,
                          view.undo_button, view.redo_button})
    show(n, true);
  show(view.test_marble, false);
  // Comes before the map is emptied, so the follow camera is back under the root and no longer the
  // child of a marble.
  stop_following(root);
  if (auto* c = camera(root.cam)) {
    c->set_position(tp.prev_cam_pos);
    c->set_zoom(tp.prev_cam_zoom);
  }
  tint(view.test_marble, kWhite);
  picture(view.test, kTestRightPicture);
  tp.camfol_idx = 0;
  // Cleared before the reload, so the map is loaded with the playing flag off, as it was at the
  // start.
  root.set_playing(false);
  empty_map(root, hooks);
  load_map(root, map, hooks, LoadMode::Reload, kWorkingCopy);
}

void test_marble_button_up(const TestPlayView& view) {
  if (view.test_marble) tint(view.test_marble, view.test_marble->pressed() ? kGold : kWhite);
}

engine::Node* spawn_test_marble(SceneRoot& root, engine::Vec2 world) {
  // With 49 marbles one more is made; with 50 the result is null, as it is when the scene cannot
  // be instanced.
  if (!root.marbles || root.marbles->child_count() >= size_t(kMaxTestMarbles)) return nullptr;
  engine::Node* m = instance_data_scene(kTestMarbleScene);
  if (!m) return nullptr;
  if (auto* d = dynamic_cast<engine::Drawable*>(m)) d->set_position(world);
  // The sprite sits under the collision node, as on a placed body.
  engine::Color c{root.rng.randf(), root.rng.randf(), root.rng.randf(), 1};
  // Only the first drawable child of the marble's first child is coloured; a scene built otherwise
  // keeps its own colours.
  if (engine::Node* shape = m->child_count() ? m->child(0) : nullptr)
    for (engine::Node* k : shape->children())
      if (auto* d = dynamic_cast<engine::Drawable*>(k)) {
        d->set_modulate(c);
        break;
      }
  // The deferred call keeps the id and not the pointer: if the marble is freed before the call
  // runs, the lookup finds nothing and the call does nothing.
  const engine::ObjectId id = m->id();
  // Counted at once, so taps within one step still stop at 50; rigid after the step.
  root.marbles->add_child(m);
  if (auto* b = dynamic_cast<engine::RigidBody*>(m)) {
    if (root.tree())
      root.tree()->call_deferred([id] {
        if (auto* body = engine::Object::get<engine::RigidBody>(id))
          body->set_mode(engine::BodyMode::Rigid);
      });
    else
      b->set_mode(engine::BodyMode::Rigid);
  }
  return m;
}

void cam_follow_button_up(SceneRoot& root, const TestPlayView& view, TestPlayState& tp) {
  engine::Node* fol = root.camfollow;
  auto* fc = camera(fol);
  auto* ec = camera(root.cam);
  engine::Vec2 fallback = ec ? ec->position() : engine::Vec2{};
  // Read before `stop_following` puts the camera under another parent, which can change its global
  // position.
  if (fc && fc->is_inside_tree()) fallback = fc->global_position();
  const size_t n = root.marbles ? root.marbles->child_count() : 0;
  const bool following = fc && fc->current();
  // Starts following only if the follow camera is not current and a marble exists. An index out of
  // range becomes the last marble: 7 with three marbles gives 2.
  if (!following && n > 0) {
    // After a Reset with fewer marbles the index may point past them.
    if (tp.camfol_idx < 0 || tp.camfol_idx >= int64_t(n)) tp.camfol_idx = int64_t(n) - 1;
    show(view.cam_fol_left, true);
    show(view.cam_fol_right, true);
    follow_marble(root, tp.camfol_idx);
    return;
  }
  if (n == 0) tp.camfol_idx = 0;
  show(view.cam_fol_left, false);
  show(view.cam_fol_right, false);
  stop_following(root);
  // The editor camera takes over at the spot the follow camera showed, so the view does not jump
  // back when following ends.
  if (ec) ec->set_position(fallback);
}

void cam_fol_step(SceneRoot& root, const TestPlayView& view, TestPlayState& tp, int step) {
  const int64_t n = root.marbles ? int64_t(root.marbles->child_count()) : 0;
  // With no marbles the call below takes its stopping branch, which also keeps the remainder
  // further down from dividing by zero.
  if (n == 0) {
    cam_follow_button_up(root, view, tp);
    return;
  }
  // `%` keeps the sign in C++, so `n` is added before the second remainder. With three marbles, a
  // step of -1 from 0 gives (-1 + 3) % 3 = 2, and +1 from 2 gives 0.
  tp.camfol_idx = ((tp.camfol_idx + step) % n + n) % n;
  if (n > 1) {
    follow_marble(root, tp.camfol_idx);
    return;
  }
  // A single marble leaves nowhere to step to, so an arrow press ends the following and hides both
  // arrows.
  tp.camfol_idx = 0;
  show(view.cam_fol_left, false);
  show(view.cam_fol_right, false);
  stop_following(root);
}

void disable_editor_options(const TestPlayView& view, bool disabled) {
  // The cast gives the list one element type. Null entries and nodes that are not buttons are
  // skipped.
  for (engine::Node* n :
       {static_cast<engine::Node*>(view.test), view.undo_button, view.redo_button})
    if (auto* b = dynamic_cast<engine::BaseButton*>(n)) b->set_disabled(disabled);
}

}  // namespace game
