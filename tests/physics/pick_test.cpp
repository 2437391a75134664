// The point query and pointer delivery to bodies.
#include "engine/input/body_pointer.h"
#include "engine/input/input.h"
#include "physics_fixture.h"

namespace engine::test {
namespace {

using PickTest = PhysicsTest;

// Static mode keeps the body where it was put, so the points queried later can be worked out from
// pos ± 50.
RigidBody* target(PhysicsTest& t, Vec2 pos, const char* name) {
  RigidBody* b = t.box(pos, {50, 50});
  b->set_name(name);
  b->set_mode(BodyMode::Static);
  b->set_input_pickable(true);
  return b;
}

TEST_F(PickTest, OverlappingBodiesAreFoundTopmostFirst) {
  RigidBody* below = target(*this, {100, 100}, "below");
  RigidBody* above = target(*this, {120, 100}, "above");  // later in tree order: on top
  steps(1);
  // The boxes span x 50 to 150 and 70 to 170, so 110 lies in both.
  auto hits = world()->pick({110, 100});
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].body, above);
  EXPECT_EQ(hits[1].body, below);
  below->set_z_index(1);  // a higher z draws above tree order
  // No step runs after the z change, so the order must come from the current z index at query
  // time.
  hits = world()->pick({110, 100});
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].body, below);
}

TEST_F(PickTest, DisabledShapesHiddenAndUnpickableBodiesAreNotFound) {
  RigidBody* a = target(*this, {100, 100}, "a");
  RigidBody* b = target(*this, {100, 100}, "b");
  RigidBody* c = target(*this, {100, 100}, "c");
  steps(1);
  // The three bodies share one place and each is switched off in a different way; if any one of
  // these failed, the list would not be empty.
  a->shapes()[0]->set_disabled(true);
  b->set_visible(false);
  c->set_input_pickable(false);
  steps(1);
  EXPECT_TRUE(world()->pick({100, 100}).empty());
  // Only this one is restored, hence a single hit below.
  a->shapes()[0]->set_disabled(false);
  steps(1);
  ASSERT_EQ(world()->pick({100, 100}).size(), 1u);
}

TEST_F(PickTest, ShapeIndexNamesTheShapeUnderThePoint) {
  RigidBody* b = target(*this, {100, 100}, "two shapes");
  auto* second = new CircleShape();
  second->set_radius(20);
  second->set_position({300, 0});
  b->add_child(second);
  steps(1);
  auto hits = world()->pick({400, 100});
  ASSERT_EQ(hits.size(), 1u);
  // Shapes count from 0 in the order they were added. The point is the circle's centre, 100 + 300,
  // far outside the box.
  EXPECT_EQ(hits[0].shape, 1);
}

struct Tapped : RigidBody {
  int taps = 0;
  void on_input_event(const Value&, const InputEvent& e, int) override {
    if (event_is_action_pressed(e, Action::Click)) ++taps;
  }
};

TEST_F(PickTest, DeliverPointerReachesEveryBodyUnderIt) {
  auto* a = box<Tapped>({100, 100}, {50, 50});
  auto* b = box<Tapped>({110, 100}, {50, 50});
  for (Tapped* t : {a, b}) {
    t->set_mode(BodyMode::Static);
    t->set_input_pickable(true);
  }
  steps(1);
  std::vector<int> shapes;
  bool pressed = false;
  a->connect("input_event", [&](const Args& args) {
    shapes.push_back(static_cast<int>(args[2].as_int()));
    // The signal carries the event as an object id, which is looked up while the handler runs; the
    // null check covers an id that no longer resolves.
    auto* ev = Object::get<InputEventRef>(args[1].as_object_id());
    pressed = ev && ev->call("is_action_pressed", {"ui_click"}).as_bool();
  });
  InputEvent e = pointer_button_event({0, 0}, true);
  // The bodies are found by the last argument. The event's own position, {0, 0}, lies over neither
  // box.
  EXPECT_EQ(deliver_pointer(*world(), e, {105, 100}), 2);
  EXPECT_EQ(a->taps, 1);
  EXPECT_EQ(b->taps, 1);
  EXPECT_EQ(shapes, std::vector<int>{0});
  EXPECT_TRUE(pressed);
  EXPECT_EQ(deliver_pointer(*world(), e, {900, 900}), 0);
}

}  // namespace
}  // namespace engine::test
