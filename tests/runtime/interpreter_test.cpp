// The event interpreter on the real game root: dispatch, node groups, map entries.
#include <gtest/gtest.h>

#include <functional>

#include "engine/anim/path.h"
#include "engine/render/camera.h"
#include "runtime/categories.h"
#include "runtime/obj/path_object.h"
#include "scene_fixture.h"

using namespace game;
using scenetest::EntrySpec;
using scenetest::GameScene;
using scenetest::set_event;

namespace {
const engine::Array kHide{"visibility", "visibility_mode"};
const engine::Array kHideVals{true, 2};
bool image_visible(PlacedObject* o) { return o->sprite()->visible(); }
}  // namespace

TEST(Dispatch, TargetsResolveInOrderAndMissingOnesAreSkipped) {
  GameScene s;
  PlacedObject* owner = s.object("1");
  PlacedObject* in_objects = s.object("20");
  PlacedObject* in_hud = s.object("20", true, s.root->hud);
  PlacedObject* hud_only = s.object("21", true, s.root->hud);
  PathObject* path = s.path("30", "31");
  auto* rider = dynamic_cast<PlacedObject*>(path->rider());
  TrackCounter* c7 = s.counter("7", 0, engine::Value());
  engine::Array add{"counter_val", "counter_val_mode", "counter_new_val"};
  engine::Array add_vals{true, 0, 1};
  set_event(owner, 2,
            {{"Collider", kHide, kHideVals},  // a click has no body: skipped
             {"counter_7", add, add_vals},
             {"counter_8", add, add_vals},  // no such counter: skipped
             {"7counter_", add, add_vals},  // holds the prefix without starting with it: skipped
             {"20", kHide, kHideVals},
             {"21", kHide, kHideVals},
             {"30", kHide, kHideVals}});
  s.root->check_update_on_event(game::Event::Click, owner, nullptr);
  EXPECT_TRUE(image_visible(owner));
  EXPECT_EQ(c7->value, engine::Value(1));
  EXPECT_FALSE(image_visible(in_objects));
  EXPECT_TRUE(image_visible(in_hud)) << "a name under Objects wins over HUD";
  EXPECT_FALSE(image_visible(hud_only));
  EXPECT_FALSE(image_visible(rider)) << "a path id acts on its rider";
}

// A record runs compiled; whichever way it changes after a firing, the next firing runs the
// change.
TEST(Dispatch, ARecordChangedAfterAFiringRunsTheChange) {
  const engine::Array add{"counter_val", "counter_val_mode", "counter_new_val"};
  struct Case {
    const char* name;
    std::function<void(PlacedObject*)> change;  // adds 10 instead of 1
  };
  const Case cases[] = {
      {"set anew",
       [&](PlacedObject* o) {
         set_event(o, 2, {{"counter_7", add, {true, 0, 10}}});
       }},
      {"set by name",
       [](PlacedObject* o) {
         o->set(
             "update_values",
             engine::Value::array({engine::Array{}, engine::Array{},
                                   engine::Value::array({engine::Value::array({true, 0, 10})})}));
       }},
      {"edited in place after a read by name",
       [](PlacedObject* o) {
         engine::Value v = o->get("update_values");
         (*v.as_array())[2].array_ref()[0].array_ref()[2] = 10;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameScene s;
    PlacedObject* owner = s.object("1");
    TrackCounter* c7 = s.counter("7", 0, engine::Value());
    set_event(owner, 2, {{"counter_7", add, {true, 0, 1}}});
    s.root->check_update_on_event(game::Event::Click, owner, nullptr);
    c.change(owner);
    s.root->check_update_on_event(game::Event::Click, owner, nullptr);
    EXPECT_EQ(c7->value, engine::Value(11));
  }
}

// A target is found again at every firing: a node that took the name over is the target, a
// node that gave its name up is not.
TEST(Dispatch, TargetsFollowTheirNames) {
  GameScene s;
  PlacedObject* owner = s.object("1");
  TrackCounter* first = s.counter("7", 0, engine::Value());
  set_event(owner, 2,
            {{"counter_7", {"counter_val", "counter_val_mode", "counter_new_val"}, {true, 0, 1}}});
  s.root->check_update_on_event(game::Event::Click, owner, nullptr);
  EXPECT_EQ(first->value, engine::Value(1));
  first->set_name("8");
  TrackCounter* second = s.counter("7", 0, engine::Value());
  s.root->check_update_on_event(game::Event::Click, owner, nullptr);
  EXPECT_EQ(first->value, engine::Value(1));
  EXPECT_EQ(second->value, engine::Value(1));
  second->free_now();
  TrackCounter* third = s.counter("7", 0, engine::Value());
  s.root->check_update_on_event(game::Event::Click, owner, nullptr);
  EXPECT_EQ(third->value, engine::Value(1));
}

TEST(Dispatch, AnOwnerFreedByAnEntryEndsItsEvent) {
  GameScene s;
  PlacedObject* owner = s.object("1");
  PlacedObject* first = s.object("2");
  PlacedObject* later = s.object("3");
  // Something that watches the first target takes the owner down as the entry runs.
  first->sprite()->connect("visibility_changed",
                           [owner](const engine::Args&) { owner->free_now(); });
  set_event(owner, 2, {{"2", kHide, kHideVals}, {"3", kHide, kHideVals}});
  s.root->check_update_on_event(game::Event::Click, owner, nullptr);
  EXPECT_FALSE(image_visible(first));
  EXPECT_TRUE(image_visible(later)) << "entries after the owner is gone do not run";
}

TEST(Dispatch, RatesAndThePlayingFlag) {
  GameScene s;
  PlacedObject* owner = s.object("1");
  TrackCounter* c = s.counter("5", 0, engine::Value());
  set_event(owner, 0,
            {{"counter_5", {"counter_val", "counter_val_mode", "counter_new_val"}, {true, 0, 1}}},
            0);
  for (int i = 0; i < 500; ++i) s.root->check_update_on_event(game::Event::Tick, owner, nullptr);
  EXPECT_EQ(c->value, engine::Value(0)) << "rate 0 never runs";

  owner->record.set_rate(game::Event::Tick, 100);
  engine::Random before = s.root->rng;
  s.root->check_update_on_event(game::Event::Tick, owner, nullptr);
  EXPECT_EQ(c->value, engine::Value(1));
  EXPECT_EQ(before.next_u32(), s.root->rng.next_u32()) << "rate 100 draws nothing";

  s.root->set_playing(false);
  s.root->check_update_on_event(game::Event::Tick, owner, nullptr);
  EXPECT_EQ(c->value, engine::Value(1)) << "events are dropped while not playing";
}

TEST(NodeGroups, CounterAddFromOneBelowFiresOnce) {
  GameScene s;
  PlacedObject* button = s.object("1");
  PlacedObject* lamp = s.object("2");
  TrackCounter* c = s.counter("7", 4, 5);
  set_event(c, 0, {{"2", {"visibility", "visibility_mode"}, {true, 3}}});
  set_event(button, 2,
            {{"counter_7", {"counter_val", "counter_val_mode", "counter_new_val"}, {true, 0, 1}}});
  s.root->check_update_on_event(game::Event::Click, button, nullptr);
  s.root->check_update_on_event(game::Event::Click, button, nullptr);
  EXPECT_EQ(c->value, engine::Value(6));
  EXPECT_FALSE(image_visible(lamp)) << "toggled exactly once";
}

TEST(NodeGroups, TimerValueAddsToTheTimeLeft) {
  GameScene s;
  PlacedObject* owner = s.object("1");
  TrackTimer* t = s.timer("3");
  t->start_timer(3.0);
  s.tree.step(90);
  ASSERT_NEAR(t->time_left(), 1.5, 1e-6);
  set_event(owner, 2,
            {{"timer_3", {"timer_val", "timer_val_mode", "timer_new_val"}, {true, 0, 2.0}}});
  s.root->check_update_on_event(game::Event::Click, owner, nullptr);
  EXPECT_NEAR(t->time_left(), 3.5, 1e-6);
  EXPECT_DOUBLE_EQ(t->waittime, 3.0);
}

TEST(NodeGroups, ScaleOfCircleAndRectangle) {
  GameScene s;
  PlacedObject* owner = s.object("1");
  PlacedObject* ball = s.object("2", true);
  PlacedObject* box = s.object("3", false);
  engine::Array names{"scale", "scale_vector", "randscale", "scale_vector2", "scale_op"};
  engine::Array vals{true, engine::Vec2{0.5, 2}, false, engine::Vec2{1, 1}, 0};
  set_event(owner, 2, {{"2", names, vals}, {"3", names, vals}});
  s.root->check_update_on_event(game::Event::Click, owner, nullptr);
  auto* circle = dynamic_cast<engine::CircleShape*>(ball->child(0));
  EXPECT_DOUBLE_EQ(circle->radius(), 128);
  EXPECT_EQ(ball->sprite()->scale(), (engine::Vec2{0.5, 0.5}));
  auto* rect = dynamic_cast<engine::RectangleShape*>(box->child(0));
  EXPECT_EQ(rect->extents(), (engine::Vec2{128, 512}));
}

TEST(MapEntry, CameraFollowsTheNextItemAndWraps) {
  GameScene s;
  PlacedObject* owner = s.object("1");
  PlacedObject* a = s.object("10");
  PlacedObject* b = s.object("11");
  PlacedObject* c = s.object("12");
  s.root->categories = engine::Array{engine::Value(
      engine::Array{engine::Array{4, "racing"},
                    engine::Array{engine::Array{a}, engine::Array{b}, engine::Array{c}}})};
  engine::Array names{"camera", "cam_fol_obj", "cam_fol_obj_from_cat", "cam_fol_obj_sel_cat",
                      "cam_fol_order_fw"};
  c->add_child(s.root->camfollow->parent()->remove_child(s.root->camfollow));
  set_event(owner, 2, {{"Map", names, {true, true, true, 4, true}}});
  s.root->check_update_on_event(game::Event::Click, owner, nullptr);
  EXPECT_EQ(s.root->camfollow->parent(), a) << "forward from the last item wraps to the first";
  EXPECT_TRUE(dynamic_cast<engine::Camera*>(s.root->camfollow)->current());
  set_event(owner, 2, {{"Map", names, {true, true, true, 4, false}}});
  s.root->check_update_on_event(game::Event::Click, owner, nullptr);
  EXPECT_EQ(s.root->camfollow->parent(), c) << "backward from the first wraps to the last";
}

TEST(MapEntry, ClearAndAddLeavesOnlyTheSelection) {
  GameScene s;
  PlacedObject* owner = s.object("1");
  PlacedObject* m = s.object("10");
  PlacedObject* old = s.object("11");
  s.root->categories = engine::Array{
      engine::Array{engine::Array{2, "roster"}, engine::Array{engine::Value(engine::Array{m})}},
      engine::Array{engine::Array{3, "player"}, engine::Array{engine::Value(engine::Array{old})}}};
  old->categories = engine::Array{3};
  m->categories = engine::Array{2};
  set_event(owner, 2,
            {{"Map",
              {"edit_categories", "edit_sel_cat", "edit_cat_objs", "edit_cat_action",
               "edit_sel_cat2", "edit_cat_remove_added", "edit_cat_clear"},
              {true, 2, "10", "add", 3, false, true}}});
  s.root->check_update_on_event(game::Event::Click, owner, nullptr);
  EXPECT_EQ(engine::Value(s.root->category_slot(1)),
            engine::Value(engine::Array{engine::Value(engine::Array{m})}));
  EXPECT_EQ(m->categories, (engine::Value(engine::Array{2, 3})));
  EXPECT_EQ(old->categories, engine::Value(engine::Array{}));
}

TEST(MapEntry, RunFunctionRunsAfterTheCallbackAndOnlyRegisteredNames) {
  GameScene s;
  PlacedObject* owner = s.object("1");
  set_event(owner, 2, {{"Map", {"run_func", "run_sel_func"}, {true, "select_track"}}});
  s.root->check_update_on_event(game::Event::Click, owner, nullptr);
  EXPECT_TRUE(s.ctrl->calls.empty()) << "queued, not run inside the interpreter";
  s.tree.flush_deferred();
  ASSERT_EQ(s.ctrl->calls.size(), 1u);
  EXPECT_EQ(s.ctrl->calls[0][0].as_object(), owner);

  set_event(owner, 2, {{"Map", {"run_func", "run_sel_func"}, {true, "queue_free"}}});
  size_t lines = s.log.lines.size();
  s.root->check_update_on_event(game::Event::Click, owner, nullptr);
  s.root->check_update_on_event(game::Event::Click, owner, nullptr);
  s.tree.flush_deferred();
  s.tree.step(1);
  EXPECT_TRUE(engine::Object::is_valid(s.ctrl->id())) << "methods every node has are not reachable";
  EXPECT_EQ(s.log.lines.size(), lines + 1) << "an unknown name is logged once";
}

TEST(MapEntry, MapStatePausesAndResumes) {
  GameScene s;
  PlacedObject* owner = s.object("1");
  set_event(owner, 2, {{"Map", {"map_state", "map_state_mode"}, {true, "pause"}}});
  s.root->check_update_on_event(game::Event::Click, owner, nullptr);
  EXPECT_TRUE(s.tree.paused());
  set_event(owner, 2, {{"Map", {"map_state", "map_state_mode"}, {true, "resume"}}});
  s.root->check_update_on_event(game::Event::Click, owner, nullptr);
  EXPECT_FALSE(s.tree.paused());
}

TEST(MapEntry, SoundNamesThatLeaveTheFolderAreRefused) {
  GameScene s;
  PlacedObject* owner = s.object("1");
  set_event(owner, 2,
            {{"Map", {"audio", "audio_sfx", "audio_sel_sound"}, {true, true, "../../secret.wav"}}});
  size_t lines = s.log.lines.size();
  s.root->check_update_on_event(game::Event::Click, owner, nullptr);
  EXPECT_EQ(s.log.lines.size(), lines + 1);
}
