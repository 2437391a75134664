#include "tools/content/catalogue.h"

namespace game::content {

namespace {
constexpr int kFirstTemplate = 2000;
constexpr int kFirstButton = 2100;
}  // namespace

namespace {
// The flag's most telling colour: the disc, else the first stripe that is not white.
std::string flag_colour(const FlagDef& f) {
  if (f.kind == FlagDef::Disc) return f.colours.back();
  for (const std::string& c : f.colours)
    if (c != "#ffffff") return c;
  return f.colours.front();
}
}  // namespace

const std::vector<FlagDef>& flags() {
  static const std::vector<FlagDef> f = {
      {"France", FlagDef::Vertical, {"#0055a4", "#ffffff", "#ef4135"}, "FR"},
      {"Germany", FlagDef::Horizontal, {"#000000", "#dd0000", "#ffce00"}, "DE"},
      {"Italy", FlagDef::Vertical, {"#009246", "#ffffff", "#ce2b37"}, "IT"},
      {"Japan", FlagDef::Disc, {"#ffffff", "#bc002d"}, "JP"},
      {"Netherlands", FlagDef::Horizontal, {"#ae1c28", "#ffffff", "#21468b"}, "NL"},
      {"Ukraine", FlagDef::Horizontal, {"#0057b7", "#ffd700"}, "UA"},
      {"Sweden", FlagDef::Cross, {"#006aa7", "#fecc00"}, "SE"},
      {"Poland", FlagDef::Horizontal, {"#ffffff", "#dc143c"}, "PL"},
      {"Ireland", FlagDef::Vertical, {"#169b62", "#ffffff", "#ff883e"}, "IE"},
      {"Belgium", FlagDef::Vertical, {"#000000", "#fdda24", "#ef3340"}, "BE"},
      {"Denmark", FlagDef::Cross, {"#c8102e", "#ffffff"}, "DK"},
      {"Bangladesh", FlagDef::Disc, {"#006a4e", "#f42a41"}, "BD"},
  };
  return f;
}

const std::vector<std::string>& emoji_names() {
  static const std::vector<std::string> e = {"Smiley", "Grinny", "Winky",  "Cool",
                                             "Lovely", "Wow",    "Grumpy", "Sleepy",
                                             "Cheeky", "Jolly",  "Meh",    "Starry"};
  return e;
}

const std::vector<uint32_t>& emoji_codepoints() {
  static const std::vector<uint32_t> e = {0x1F600, 0x1F601, 0x1F609, 0x1F60E, 0x1F60D, 0x1F62E,
                                          0x1F620, 0x1F634, 0x1F61C, 0x1F602, 0x1F610, 0x1F929};
  return e;
}

const std::vector<MarbleDef>& marbles() {
  static const std::vector<MarbleDef> m = [] {
    struct C {
      const char* name;
      const char* hex;
    };
    static const C colours[] = {
        {"Red", "#ef233c"},    {"Orange", "#ff8c1a"}, {"Yellow", "#ffd60a"},  {"Lime", "#a3e635"},
        {"Green", "#22c55e"},  {"Mint", "#5eead4"},   {"Teal", "#14b8a6"},    {"Cyan", "#22d3ee"},
        {"Sky", "#38bdf8"},    {"Blue", "#2563eb"},   {"Navy", "#1e3a8a"},    {"Indigo", "#6366f1"},
        {"Violet", "#8b5cf6"}, {"Purple", "#a21caf"}, {"Magenta", "#e879f9"}, {"Pink", "#f472b6"},
        {"Rose", "#fb7185"},   {"Coral", "#ff7f50"},  {"Brown", "#92400e"},   {"Sand", "#e9c46a"},
        {"White", "#f8fafc"},  {"Silver", "#a8b3c4"}, {"Grey", "#64748b"},    {"Black", "#1f2430"},
    };
    std::vector<MarbleDef> out;
    int i = 0;
    for (const C& c : colours) {
      out.push_back({MarbleKind::Color, c.name, c.hex,
                     "textures/marbles/color_" + std::to_string(i) + ".png", kFirstTemplate + i,
                     kFirstButton + i, i < 12 ? 0 : 100});
      ++i;
    }
    int k = 0;
    for (const FlagDef& f : flags()) {
      out.push_back({MarbleKind::Country, f.name, flag_colour(f),
                     "textures/marbles/flag_" + std::to_string(k) + ".png", kFirstTemplate + i,
                     kFirstButton + i, k < 4 ? 0 : 150});
      ++i, ++k;
    }
    k = 0;
    for (const std::string& e : emoji_names()) {
      out.push_back({MarbleKind::Emoji, e, "#ffcc33",
                     "textures/marbles/emoji_" + std::to_string(k) + ".png", kFirstTemplate + i,
                     kFirstButton + i, k < 4 ? 0 : 200});
      ++i, ++k;
    }
    return out;
  }();
  return m;
}

}  // namespace game::content
