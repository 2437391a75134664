#pragma once
// Small tools for the lists of the menus (the marble list, the hidden lists, the teams, the
// track list): an item is a one-element list holding a node, or the node itself, and a
// button's repetitions live in the text of its repeat label.
#include <cstdint>
#include <string>

#include "engine/core/node.h"
#include "engine/core/value.h"

namespace game::lists {

// The node an item stands for (null for a freed one or any other value).
engine::Node* node_of(const engine::Value& item);
// The item form of the category slots: [node].
engine::Value item_of(engine::Node* n);
// Index of the first item standing for `n`, -1 when none does.
int64_t index_of(const engine::Array& list, const engine::Node* n);
bool contains(const engine::Array& list, const engine::Node* n);
// Takes out every item standing for `n`; true when there was one.
bool remove_all(engine::Array& list, const engine::Node* n);

// The text a label shows, and setting it (a placed object's label or a plain one).
std::string label_string(const engine::Node* label);
void set_label_string(engine::Node* label, const std::string& text);
// The whole number a label shows; `fallback` when it shows none.
int64_t label_number(const engine::Node* label, int64_t fallback);

// The repetitions of a marble button: its repeat label's number, 1 without a label.
int64_t marble_repetitions(const engine::Node* button);

// At most `n` characters (whole UTF-8 sequences) of `text`.
std::string first_chars(const std::string& text, size_t n);

// Shows or hides a drawable node, and sets its opacity; other nodes are left alone.
void set_shown(engine::Node* n, bool show);
void set_alpha(engine::Node* n, double a);

}  // namespace game::lists
