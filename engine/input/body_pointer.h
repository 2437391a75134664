#pragma once
// Hands pointer events that no interface control took to the pickable physics bodies under
// the pointer. Add it to the tree after the interface's hook, so controls see presses first.
#include "engine/core/node_tree.h"

namespace engine {

class View;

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
