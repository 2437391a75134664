#pragma once
// The race's result lists hold records [colour, name, time, id] of marbles as the race shows
// them: the name on the marble's label, the first colour of its trail or else its tint. Every
// mode builds and finds them the same way.
#include <string>

#include "engine/core/math.h"
#include "engine/core/value.h"

namespace game {

class PlacedObject;

namespace records {

// The marble an entry of a category slot stands for ([node] or the node itself).
PlacedObject* marble_of(const engine::Value& entry);
// The name the race shows: the label's text, else the object's display name.
std::string marble_name(const PlacedObject& b);
// The first trail colour when the trail has colours, else the picture's tint.
engine::Color marble_colour(const PlacedObject& b);
engine::Value record(engine::Color colour, const std::string& name, engine::Value time,
                     engine::Value id);
// The record of `id` in `list`, or null.
engine::Value* record_of(engine::Array& list, const engine::Value& id);

}  // namespace records
}  // namespace game
