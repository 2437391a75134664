// Teleports: which bodies they send, to which target, and that the move waits for the body.
#include "runtime/obj/teleport.h"

#include <gtest/gtest.h>

#include "fixture.h"
#include "runtime/obj/placed_object.h"

using namespace game;
using objtest::Scene;

namespace {
PlacedObject* obj(Scene& s, const char* name, engine::Vec2 pos, uint32_t mask, uint32_t layer) {
  auto* o = new PlacedObject();
  o->set_name(name);
  o->set_position(pos);
  o->set_collision_mask(mask);
  o->set_collision_layer(layer);
  s.root->objects->add_child(o);
  return o;
}

// The gate carries mask 00001, which decides the layer match in the cases below. The three targets
// stand at x = 100, 200 and 300, so the x of a pending move tells which one was chosen.
struct Rig {
  Scene s;
  PlacedObject* gate;
  Teleport* tp;
  std::vector<PlacedObject*> targets;
  Rig() {
    s.play();
    gate = obj(s, "1", {0, 0}, 0b1, 0);
    tp = new Teleport();
    gate->add_child(tp);
    for (int i = 0; i < 3; ++i) {
      targets.push_back(obj(s, std::to_string(10 + i).c_str(), {100.0 * (i + 1), 50}, 0, 0));
      tp->target_nodes.array_ref().push_back(engine::Value(targets.back()));
    }
  }
};
}  // namespace

TEST(Teleport, AlternateCyclesTheTargetsAndLeavesAPendingMove) {
  Rig rig;
  PlacedObject* m = obj(rig.s, "m", {500, 500}, 0b1, 0b10);  // layer 1 only: positions 2-4 match
  std::vector<double> xs;
  for (int i = 0; i < 4; ++i) {
    // No frame runs in this loop, so nothing carries out the pending move or clears its flag. The
    // test clears it by hand; otherwise the assertion after the call could pass on the flag of the
    // round before.
    m->teleport_state = false;
    rig.tp->body_entered(m);
    ASSERT_TRUE(m->teleport_state);
    EXPECT_EQ(m->pos_op, 0);
    EXPECT_EQ(m->tp_pinmode, engine::Value(false));
    xs.push_back(m->new_pos.x);
  }
  EXPECT_EQ(xs, (std::vector<double>{100, 200, 300, 100}));
  EXPECT_EQ(m->position(), engine::Vec2(500, 500));  // moved by the body, not here
}

TEST(Teleport, SendsNothingWhenItShouldNot) {
  struct Case {
    const char* what;
    bool is_target;
    uint32_t body_layer;
    // A case fails to send for one reason only: layer 00010 matches mask 00001 at positions 2 to
    // 4, so in the first and last rows the layers are not what stops it.
    bool freed_targets;
  } cases[] = {
      {"a target teleport", true, 0b10, false},
      {"no layer match", false, 0b11110, false},  // mask 00001 vs layer 11110
      {"targets freed", false, 0b10, true},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.tp->is_target = c.is_target;
    if (c.freed_targets)
      for (PlacedObject* t : rig.targets) t->free_now();
    PlacedObject* m = obj(rig.s, "m", {500, 500}, 0, c.body_layer);
    rig.tp->body_entered(m);
    EXPECT_FALSE(m->teleport_state) << c.what;
  }
  Rig rig;
  auto* plain = new engine::Drawable();  // not a placed object
  rig.s.root->objects->add_child(plain);
  // A body of another type is turned away before a target is chosen: the count is still -1, so the
  // alternation has not moved on.
  rig.tp->body_entered(plain);
  EXPECT_EQ(rig.tp->tp_count, -1);
}
