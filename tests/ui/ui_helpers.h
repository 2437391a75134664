#pragma once
// Pointer input for control tests: presses go through the tree and the interface input hook,
// the same way as in the window.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/node_tree.h"
#include "engine/ui/gui_input.h"
#include "tests/support/signal_recorder.h"

namespace ui_test {

struct Ui {
  engine::NodeTree tree;
  engine::GuiInput gui{tree};

  void pointer(engine::InputKind kind, engine::Vec2 at, bool pressed) {
    engine::InputEvent e;
    e.kind = kind;
    e.position = at;
    e.pressed = pressed;
    tree.push_input(e);
    tree.step(1);
  }
  void press(engine::Vec2 at) { pointer(engine::InputKind::PointerButton, at, true); }
  void release(engine::Vec2 at) { pointer(engine::InputKind::PointerButton, at, false); }
  void move(engine::Vec2 at) { pointer(engine::InputKind::PointerMotion, at, false); }
  void click(engine::Vec2 at) {
    press(at);
    release(at);
  }
  template <class T>
  T* add(T* c, engine::Vec2 pos, engine::Vec2 size) {
    tree.root()->add_child(c);
    c->set_position(pos);
    c->set_size(size);
    return c;
  }
};

using test_support::Recorder;

}  // namespace ui_test
