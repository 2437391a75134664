// Update groups on objects: visibility with the label fade, label copies, teleport requests,
// animation commands, clicks, and the "Category" entry.
#include <gtest/gtest.h>

#include "engine/anim/path.h"
#include "runtime/obj/path_object.h"
#include "scene_fixture.h"
#include "tests/runtime/map_builders.h"

using engine::Array;
using engine::Value;
using engine::Vec2;
using namespace game;
using scenetest::GameScene;
using scenetest::set_event;

namespace {

// Values for these names are {true, mode}. In the tests below mode 1 shows, 2 hides and 3 switches
// to the other state.
const Array kToggle{"visibility", "visibility_mode"};

// `owner` clicks once with one entry for `target`.
void click(GameScene& s, PlacedObject* owner, const std::string& target, Array names, Array values,
           engine::Node* body = nullptr) {
  // The slot filled here must be the one the event reads: 1 for a collision, 2 for a click.
  // Passing a body therefore selects both the slot and the event, or the entry would never run.
  set_event(owner, body ? 1 : 2, {{target, std::move(names), std::move(values)}});
  s.root->check_update_on_event(body ? game::Event::Collision : game::Event::Click, owner, body);
}

// The object owns the label as its child. The `label` flag is set as well, because the child alone
// does not mark the object as labelled.
ObjLabel* labelled(PlacedObject* o, const std::string& text) {
  auto* l = new ObjLabel();
  l->label_text = text;
  o->add_child(l);
  o->label = true;
  return l;
}

TEST(ObjectGroups, VisibilityTogglesTheImageAndTheLabelFadesIn) {
  GameScene s;
  PlacedObject* owner = s.object("1");
  PlacedObject* o = s.object("2");
  // A mask with two bits set makes any change by the hiding visible in the check below.
  o->set_collision_mask(0b101);
  ObjLabel* l = labelled(o, "Go");
  auto* fade = new engine::Tween();
  fade->set_name("Tween");
  l->add_child(fade);
  click(s, owner, "2", kToggle, {true, 3});
  EXPECT_FALSE(o->sprite()->visible());
  EXPECT_FALSE(l->visible());
  EXPECT_EQ(o->collision_mask(), 0b101u) << "a hidden object still collides";
  click(s, owner, "2", kToggle, {true, 3});
  EXPECT_TRUE(o->sprite()->visible());
  EXPECT_TRUE(l->visible());
  // The label is at full strength at the moment of the click and only then starts to fade.
  EXPECT_DOUBLE_EQ(l->modulate().a, 1);
  s.tree.step(30);
  EXPECT_NEAR(l->modulate().a, 0.5, 0.05) << "a label that shows fades out over a second";
  // 70 steps in all, ten past the end of the one second fade.
  s.tree.step(40);
  EXPECT_DOUBLE_EQ(l->modulate().a, 0);
  // Mode 1 on an object that already shows changes nothing, so the alpha stays at 0 instead of
  // jumping back to 1.
  click(s, owner, "2", kToggle, {true, 1});
  EXPECT_DOUBLE_EQ(l->modulate().a, 0) << "already shown: no new fade";
}

TEST(ObjectGroups, LabelCopiesFromSelfOrCollider) {
  // `value` and `tint` are both checked in every case, so a text copy that disturbed the colour,
  // or the reverse, would fail too.
  struct Case {
    const char* what;
    Array names, values;
    bool with_body;
    std::string value;
    engine::Color tint;
  };
  // `plain` is the label's untouched colour, expected wherever no colour is copied.
  const engine::Color body_tint{1, 0, 0, 1}, owner_tint{0, 1, 0, 1}, plain{1, 1, 1, 1};
  const Array text{"label", "label_dispvalue", "label_value"},
      colour{"label", "label_updcolor", "label_color"};
  std::vector<Case> cases = {
      {"collider's text", text, {true, true, "collider"}, true, "Ball", plain},
      {"own text", text, {true, true, "self"}, true, "Owner", plain},
      {"no collider: text kept", text, {true, true, "collider"}, false, "old", plain},
      {"collider's colour", colour, {true, true, "collider"}, true, "old", body_tint},
      {"owner's colour", colour, {true, true, "self"}, true, "old", owner_tint},
      {"no collider: colour kept", colour, {true, true, "collider"}, false, "old", plain},
  };
  for (const Case& c : cases) {
    // A fresh scene per case keeps one case's copied text or colour from passing the next.
    GameScene s;
    PlacedObject* owner = s.object("1");
    labelled(owner, "Owner");
    owner->sprite()->set_modulate(owner_tint);
    PlacedObject* ball = s.object("2");
    labelled(ball, "Ball");
    ball->sprite()->set_modulate(body_tint);
    PlacedObject* target = s.object("3");
    ObjLabel* l = labelled(target, "Score");
    // The copy reads the source's label_text but writes the target's label_value, so "Score" is
    // never expected; "old" marks a value left alone.
    l->label_value = "old";
    owner->record.set_rates(Array{0, 100, 100});
    set_event(owner, 1, {{"3", c.names, c.values}});
    s.root->check_update_on_event(game::Event::Collision, owner, c.with_body ? ball : nullptr);
    EXPECT_EQ(l->label_value, c.value) << c.what;
    EXPECT_EQ(l->modulate(), c.tint) << c.what;
  }
}

// An update only files a request on the object. The move itself happens in the next step, which
// also clears teleport_state.
TEST(ObjectGroups, PositionRequestsATeleportToAPointOrBetweenObjects) {
  GameScene s;
  PlacedObject* owner = s.object("1");
  PlacedObject* o = s.object("2");
  o->set_position({100, 100});
  o->body_mode = 2;
  s.root->set_obj_for_test(o);
  PlacedObject* at_screen = s.object("7", true, s.root->hud);
  at_screen->set_position({40, 60});
  const Array names{"position", "pos_vector", "pos_op", "pos_pinmode"};
  click(s, owner, "2", names, {true, Vec2(5, 6), 1, true});
  EXPECT_TRUE(o->teleport_state);
  EXPECT_EQ(o->new_pos, Vec2(5, 6));
  EXPECT_EQ(o->pos_op, 1);
  EXPECT_EQ(o->tp_pinmode, Value(true));
  // The object is awake after the request, ready for the step that carries it out.
  EXPECT_FALSE(o->sleeping());
  s.tree.step(1);
  EXPECT_FALSE(o->teleport_state);
  // 100 + 5, since pos_op 1 adds to the current position. With 0 the point itself is the target.
  EXPECT_NEAR(o->position().x, 105, 1) << "added to where it was";

  // Both a vector and an object are given, and the object's position wins over (5, 6).
  click(s, owner, "2", {"position", "pos_vector", "pos_obj", "pos_op"}, {true, Vec2(5, 6), "7", 0});
  EXPECT_EQ(o->new_pos, Vec2(40, 60)) << "an object named under HUD";
  // The earlier request left true here, so nil shows that each request replaces the pin mode
  // instead of keeping an old one.
  EXPECT_TRUE(o->tp_pinmode.is_nil()) << "no pin mode given";
  // The result is random, so it is drawn twenty times. "7" at (40, 60) must replace the second
  // vector: a range up to 1000 would hardly land in the 40 by 60 box every time.
  for (int i = 0; i < 20; ++i) {
    click(s, owner, "2", {"position", "pos_vector", "randpos", "pos_vector2", "pos_obj2", "pos_op"},
          {true, Vec2(0, 0), true, Vec2(1000, 1000), "7", 0});
    EXPECT_TRUE(o->new_pos.x >= 0 && o->new_pos.x <= 40 && o->new_pos.y >= 0 && o->new_pos.y <= 60)
        << "between the point and the second object";
  }
}

TEST(ObjectGroups, AnimCommandsPauseResumeAndRunAPathBackwards) {
  GameScene s;
  PlacedObject* owner = s.object("1");
  auto* rider = maptest::body("11");
  rider->follow_path = true;
  PathObject* p = maptest::path("10", rider);
  // Without repeat the run stops at its end, which the last check needs in order to find the
  // offset resting at exactly 0.
  p->repeat = false;
  s.root->objects->add_child(p);
  p->start_tween();
  s.tree.step(30);
  engine::PathFollower* f = p->follower();
  // The offset is kept as the mark for both checks: pausing must hold it exactly, and resuming
  // must go on past it.
  double u = f->unit_offset();
  EXPECT_GT(u, 0);
  click(s, owner, "10", {"anim", "anim_tween"}, {true, "pause"});
  s.tree.step(30);
  EXPECT_DOUBLE_EQ(f->unit_offset(), u) << "paused where it was";
  click(s, owner, "10", {"anim", "anim_tween"}, {true, "resume"});
  s.tree.step(30);
  EXPECT_GT(f->unit_offset(), u) << "resumed from there";

  s.root->update_anim_tween(p->path_tween(), "reset", true);
  s.tree.step(1);
  double back = f->unit_offset();
  EXPECT_GT(back, 0.95) << "backwards from the end";
  s.tree.step(60);
  EXPECT_LT(f->unit_offset(), back);
  s.tree.step(240);
  EXPECT_DOUBLE_EQ(f->unit_offset(), 0) << "back at the start";
}

// The click passes from owner to button to lamp: the target runs its own click event, subject to
// its own delay.
TEST(ObjectGroups, RunOnClickClicksTheTargetWithItsGuards) {
  GameScene s;
  PlacedObject* owner = s.object("1");
  PlacedObject* button = s.object("2");
  PlacedObject* lamp = s.object("3");
  set_event(button, 2, {{"3", kToggle, {true, 3}}});
  button->click_delay = 1;
  click(s, owner, "2", {"runonclick"}, {true});
  EXPECT_FALSE(lamp->sprite()->visible());
  // No step runs between the two clicks, so the delay of 1 has not elapsed. If the click got
  // through, the switch would show the lamp again.
  click(s, owner, "2", {"runonclick"}, {true});
  EXPECT_FALSE(lamp->sprite()->visible()) << "the button's cooldown holds a second click";
}

TEST(CategoryEntry, FirstItemOrEveryItem) {
  GameScene s;
  PlacedObject* owner = s.object("1");
  PlacedObject *a = s.object("10"), *b = s.object("11"), *c = s.object("12"), *d = s.object("13");
  auto* rider = maptest::body("21");
  PathObject* p = maptest::path("20", rider);
  s.root->objects->add_child(p);
  // A category is an {id, kind} pair followed by its items, and each item is a list of objects.
  // Here id 5 holds the items {a, b, c} and {d, p}.
  s.root->categories = Array{Value(Array{Array{5, "group"}, Array{Array{a, b, c}, Array{d, p}}})};
  // The path is represented by its rider, whose sprite is what gets hidden.
  auto hidden = [&] {
    std::vector<bool> out;
    for (PlacedObject* o : {a, b, c, d, static_cast<PlacedObject*>(rider)})
      out.push_back(!o->sprite()->visible());
    return out;
  };
  // Mode 1 takes the first item only. The switching mode also proves that each object is reached
  // once, since a second pass would show it again.
  click(s, owner, "Category",
        {"upd_sel_category", "upd_from_cat_mode", "visibility", "visibility_mode"},
        {5, 1, true, 3});
  EXPECT_EQ(hidden(), (std::vector<bool>{true, true, true, false, false}))
      << "each of the first item once";
  // Mode 0 takes every item. This uses plain hiding, because switching would bring a, b and c
  // back.
  click(s, owner, "Category",
        {"upd_sel_category", "upd_from_cat_mode", "visibility", "visibility_mode"},
        {5, 0, true, 2});
  EXPECT_EQ(hidden(), (std::vector<bool>{true, true, true, true, true}))
      << "every item, a path by its rider";
  // The entry would show objects, so all of them staying hidden means that id 6 matched nothing.
  click(s, owner, "Category",
        {"upd_sel_category", "upd_from_cat_mode", "visibility", "visibility_mode"},
        {6, 0, true, 1});
  EXPECT_EQ(hidden(), (std::vector<bool>{true, true, true, true, true})) << "no such category";
}

}  // namespace
