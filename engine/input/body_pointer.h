#pragma once
// Hands pointer events that no interface control took to the pickable physics bodies under
// the pointer. Add it to the tree after the interface's hook, so controls see presses first.
#include "engine/core/node_tree.h"
#include "engine/core/value.h"

namespace engine {

class PhysicsWorld;
class View;

// Delivers a pointer event to every body `world.pick` finds under it (the event's position is
// the screen point), topmost first: each body's on_input_event, then its `input_event` signal
// (view, event, shape index). The event object handed to signals lives until the end of the
// frame. Returns how many bodies got it.
int deliver_pointer(PhysicsWorld& world, const InputEvent& e, Vec2 world_point,
                    const Value& view = {});

class BodyPointerInput : public FrameHook {
 public:
  // `view` maps view positions to the world through the current camera; without one, view
  // and world coordinates are taken as the same.
  explicit BodyPointerInput(NodeTree& tree, const View* view = nullptr);
  ~BodyPointerInput() override;
  BodyPointerInput(const BodyPointerInput&) = delete;
  BodyPointerInput& operator=(const BodyPointerInput&) = delete;

  // Never consumes: the scene's own input callbacks (drag tools, cameras) still see it.
  bool input(const InputEvent& e) override;
  int delivered() const { return delivered_; }  // bodies reached by the last event

 private:
  NodeTree& tree_;
  const View* view_;
  int delivered_ = 0;
};

}  // namespace engine
