#pragma once
// Input events as the tree hands them to nodes. Positions are in window pixels; the view
// maps them into the design space before they reach the scene.
#include <string>

#include "engine/core/math.h"

namespace engine {

enum class InputKind { PointerButton, PointerMotion, Key, Text, Back, Wheel, FileDrop };

struct InputEvent {
  InputKind kind = InputKind::PointerButton;
  Vec2 position;       // pointer position (design space once the view mapped it)
  Vec2 relative;       // motion since the last event
  int button = 1;      // 1 left, 2 middle, 3 right
  int pointer = 0;     // touch index
  bool touch = false;  // from a finger rather than a mouse
  bool pressed = false;
  bool double_click = false;
  int key = 0;                   // key code for Key events
  std::string text;              // Text input, or the path of a dropped file
  double wheel = 0;              // wheel steps, positive away from the user
  mutable bool handled = false;  // set by whoever consumes it
};

}  // namespace engine
