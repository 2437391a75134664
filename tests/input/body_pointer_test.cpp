#include "engine/input/body_pointer.h"

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/view.h"
#include "engine/ui/control.h"
#include "engine/ui/gui_input.h"
#include "engine/ui/label.h"
#include "tests/physics/physics_fixture.h"

namespace engine::test {

namespace {
struct Tap : RigidBody {
  int presses = 0;
  void on_input_event(const Value&, const InputEvent& e, int) override {
    if (e.kind == InputKind::PointerButton && e.pressed) ++presses;
  }
};
// A tap: press and release at one place, then a frame to deliver them.
void tap(NodeTree& tree, Vec2 p) {
  tree.push_input(pointer_button_event(p, true));
  tree.push_input(pointer_button_event(p, false));
  tree.step(1);
}
}  // namespace

class BodyPointerTest : public PhysicsTest {};

TEST_F(BodyPointerTest, PressesReachBodiesOnlyWhenNoControlTookThem) {
  auto* body = ball<Tap>({100, 100}, 40);
  body->set_mode(BodyMode::Static);
  body->set_input_pickable(true);
  auto* blocker = new Control();
  blocker->set_position({0, 0});
  blocker->set_size({50, 1920});
  scene->add_child(blocker);
  GuiInput gui(tree);
  BodyPointerInput bodies(tree);
  steps(1);
  tap(tree, {100, 100});
  EXPECT_EQ(body->presses, 1);
  // A press on the control's rectangle stops there, even above a body's edge.
  body->set_position({40, 100});
  steps(1);
  tap(tree, {30, 100});
  EXPECT_EQ(body->presses, 1);
  tap(tree, {75, 100});
  EXPECT_EQ(body->presses, 2);
}

TEST_F(BodyPointerTest, ViewPositionsGoThroughTheCamera) {
  auto* body = ball<Tap>({2000, 3000}, 40);
  body->set_mode(BodyMode::Static);
  body->set_input_pickable(true);
  auto* cam = new Camera();
  cam->set_position({2000, 3000});
  scene->add_child(cam);
  cam->make_current();
  View view;
  BodyPointerInput bodies(tree, &view);
  steps(1);
  tap(tree, {540, 960});  // the view's centre is what the camera looks at
  EXPECT_EQ(body->presses, 1);
}

}  // namespace engine::test

namespace engine::test {

TEST_F(BodyPointerTest, PassingControlsLabelsAndOverlappingBodies) {
  std::vector<std::string> order;
  struct Named : RigidBody {
    std::vector<std::string>* order = nullptr;
    void on_input_event(const Value&, const InputEvent& e, int) override {
      if (e.kind == InputKind::PointerButton && e.pressed) order->push_back(name());
    }
  };
  auto* under = ball<Named>({300, 300}, 50);
  under->set_name("under");
  auto* over = ball<Named>({320, 300}, 50);
  over->set_name("over");
  for (Named* b : {under, over}) {
    b->order = &order;
    b->set_mode(BodyMode::Static);
    b->set_input_pickable(true);
  }
  // A passing control over both, and a label on the top body.
  auto* pass = new Control();
  pass->set_size({1080, 1920});
  pass->set_mouse_filter(MouseFilter::Pass);
  scene->add_child(pass);
  auto* label = new Label();
  label->set_size({200, 100});
  label->set_position({-100, -50});
  over->add_child(label);
  GuiInput gui(tree);
  BodyPointerInput bodies(tree);
  steps(1);
  tap(tree, {310, 300});
  EXPECT_EQ(order, (std::vector<std::string>{"over", "under"}));  // both, topmost first
}

}  // namespace engine::test
