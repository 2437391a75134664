#pragma once
// Track counters: a value that fires its event when it is set to its target value, and the
// labels that show it.
#include <string>

#include "engine/core/node.h"
#include "runtime/update_record.h"

namespace game {

class SceneRoot;

class TrackCounter : public engine::Node, public UpdateOwner {
  ENGINE_CLASS(TrackCounter, engine::Node)
 public:
  static void bind(engine::ClassInfo& c);

  std::string counter_name = "New Counter";
  engine::Value value = 0;                        // number
  engine::Value on_value;                         // number, unset = never fires
  engine::Value saved_id;                         // text, unset
  UpdateRecord record{1};                         // its one event (`Event::Tick`)
  engine::Value update_labels = engine::Array{};  // placed objects with a `Label` (handles)
  engine::Value update_backup = engine::Array{};
  engine::Value self_backup = engine::Array{};

  UpdateRecord& update_record() override { return record; }

  // Call right after writing `value`: fires at the target value and refreshes the labels.
  void value_updated();
};

// Puts `text` into the `Label` of every linked object of `labels` and refreshes it.
void show_on_labels(const engine::Value& labels, const std::string& text);

}  // namespace game
