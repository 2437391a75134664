#pragma once
// What the editing tools tell apart among placed objects: path points, their tangent handles
// (`LeftTan`, `RightTan`, bodies under their point) and path riders.
#include <vector>

#include "engine/core/math.h"
#include "engine/core/node.h"

namespace game {

class PlacedObject;
class TrackEditor;

// Whether the pointer is held down.
bool tool_pointer_held(const TrackEditor& r);
// Whether it was let go since the last tick. A slow frame can bring a press, or a drag's last
// move, to the same tick as the release: the tools then act on that pointer once more.
bool tool_pointer_lifted(const TrackEditor& r);

// The point a tangent handle belongs to; null for anything but a handle.
PlacedObject* handle_point(engine::Node* n);
// A point's handles that exist, `LeftTan` first.
std::vector<PlacedObject*> handles_of(const PlacedObject& point);
// A path point (it names its path), handles excluded.
bool is_path_point(engine::Node* n);

}  // namespace game
