#pragma once
// Texts the objects show or store: plain decimal numbers and six-digit hex colours.
#include <string>

#include "engine/core/math.h"
#include "engine/core/value.h"

namespace game {

// Decimal text without trailing zeros: 2 -> "2", 2.30 -> "2.3", 2.355 stays "2.355".
std::string number_text(double d);
// A number value as decimal text (ints as ints); other values as their plain text.
std::string number_text(const engine::Value& v);
// Rounded to hundredths first (timer labels): 2.349 -> "2.35", 2.3 -> "2.3", 2.0 -> "2".
std::string hundredths_text(double seconds);

// "rrggbb" in lower case, alpha dropped.
std::string color_hex(engine::Color c);
// Parses "rrggbb", "rrggbbaa" or either with a leading '#'; false for anything else.
bool color_from_hex(const std::string& text, engine::Color& out);

}  // namespace game
