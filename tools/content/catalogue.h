#pragma once
// What the built-in content offers, as small tables: the marble catalogue (every marble with
// its translation key, button, template, shop subcategory, name and price) and the look of
// the menus. The catalogue is the one source of the marbles' names: the menu map's buttons and
// templates and the marble-name keys of the English translations are all written from it.
#include <string>
#include <vector>

namespace game::content {

enum class MarbleKind {
  Color,    // one plain colour
  Rainbow,  // its tint's hue cycles (by its template's id)
  Chrome,   // its tint's brightness swings (by its template's id)
  Country,  // a flag
  Emoji,    // a face
};

// Where a marble stands when the game starts for the first time.
enum class Owned {
  ForSale,  // in the shop
  Listed,   // owned and in the race list
  Hidden,   // owned and waiting on the add-marbles screen
};

struct MarbleDef {
  int key;                  // KEY<key> holds its name in the translations
  int button_id;            // its marble button on the screen layer
  int template_id;          // its race template (category slot 1), also its marble id
  const char* subcategory;  // shop and add-screen list: "Colors", "Countries" or "Emojis"
  std::string name;         // English display name
  int price;                // coins in the shop (the tag is hidden while owned)
  MarbleKind kind;
  Owned owned;
  std::string colour;   // "#rrggbb" of a colour, rainbow or chrome; empty: from its picture
  std::string glyph;    // flags and faces: the emoji they show (UTF-8)
  std::string texture;  // picture file in the data folder
};

// The 419 marbles in key order: colours KEY23-KEY36 and KEY81-KEY122 (with the rainbow and
// chrome marbles), countries KEY137-KEY353, faces KEY359-KEY504.
const std::vector<MarbleDef>& marbles();
std::string key_name(const MarbleDef& m);  // "KEY23"

// Shop prices by kind.
inline constexpr int kColourPrice = 100, kFlagPrice = 150, kFacePrice = 200, kSpecialPrice = 1000;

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
