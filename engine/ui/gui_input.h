#pragma once
// Hands pointer, key and text events to controls (see Control for the rules). It runs as a
// frame hook before the nodes' own input callbacks; an event a control took goes no further.
#include "engine/core/node_tree.h"
#include "engine/core/object_id.h"

namespace engine {

class Control;
class View;

class GuiInput : public FrameHook {
 public:
  // `view` maps world controls through the current camera; without one, global transforms
  // are taken as view coordinates.
  explicit GuiInput(NodeTree& tree, const View* view = nullptr);
  ~GuiInput() override;
  GuiInput(const GuiInput&) = delete;
  GuiInput& operator=(const GuiInput&) = delete;

  bool input(const InputEvent& e) override;
  // The topmost control under a view position that takes the pointer (tests, tooltips).
  Control* control_at(Vec2 view_pos) const;

 private:
  Transform2D to_view(const Control& c) const;
  NodeTree& tree_;
  const View* view_;
  ObjectId pressed_;  // the control that took the current press
};

}  // namespace engine
