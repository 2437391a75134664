#pragma once
// What the built-in content offers, as small tables: the marbles (colours, flags, emoji
// faces) with their picture files and ids, and the look of the menus.
#include <cstdint>
#include <string>
#include <vector>

namespace game::content {

enum class MarbleKind { Color, Country, Emoji };

struct MarbleDef {
  MarbleKind kind;
  std::string name;     // display name, also the English text of its key
  std::string colour;   // "#rrggbb": the trail and results colour
  std::string texture;  // picture file in the data folder
  int template_id;      // race-layer template (category slot 1)
  int button_id;        // its marble button on the screen layer
  int price;            // shop price while locked; 0 owned from the start
};

const std::vector<MarbleDef>& marbles();

// Flags drawn as stripes, crosses and discs.
struct FlagDef {
  std::string name;
  enum Kind { Vertical, Horizontal, Disc, Cross } kind;
  std::vector<std::string> colours;  // stripes; disc: field, disc; cross: field, cross
  const char* code = "";             // its two letters: the regional indicators of its emoji
};
const std::vector<FlagDef>& flags();

// Emoji faces by their expression, and the emoji each shows.
const std::vector<std::string>& emoji_names();
const std::vector<uint32_t>& emoji_codepoints();

// The palette of the interface: one bright accent per menu and the neutrals.
namespace ui {
inline constexpr const char* kInk = "#24324a";
inline constexpr const char* kPanel = "#ffffff";
inline constexpr const char* kPlay = "#2ecc71";
inline constexpr const char* kBlue = "#3d8bfd";
inline constexpr const char* kOrange = "#ff9f1c";
inline constexpr const char* kPink = "#ff5d8f";
inline constexpr const char* kPurple = "#8e6cf0";
inline constexpr const char* kTeal = "#1fc8c8";
inline constexpr const char* kRed = "#ef476f";
inline constexpr const char* kYellow = "#ffd23f";
inline constexpr const char* kGrey = "#8a97ab";
}  // namespace ui

}  // namespace game::content
