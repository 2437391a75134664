// The credits panel: its text, rebuilt at each opening from the translations and the list
// of what the game is made with, and the store link.
#include "menus/credits.h"

#include "engine/core/log.h"
#include "engine/io/config_file.h"
#include "engine/io/folders.h"
#include "engine/io/paths.h"
#include "engine/os/system.h"
#include "engine/text/translation.h"
#include "engine/ui/rich_text.h"
#include "race/functions.h"
#include "runtime/game_services.h"
#include "runtime/menu_contract.h"

namespace game {

// Builds the credits as one markup string and shows it in the panel's rich text. When the panel
// becomes visible, its handler has `credits_markup` read the translations, the fixed lists and the
// translator groups afresh, then scrolls to the top. A tap on the store link comes back as a
// target string, which leads to `open_link` and the address for the running platform. `on_ready`
// connects the signals by the method names that `bind` registers, so a handler renamed in one
// place must be renamed in the other.
ENGINE_REGISTER_CLASS(Credits);

namespace {

constexpr const char* kSilver = "#c0c0c0";
constexpr const char* kGrey = "#808080";
constexpr const char* kAqua = "#00ffff";
constexpr const char* kMaker = "The Kelvane team";

// Text shown as it stands: a brace would open a tag.
std::string plain(const std::string& text) {
  std::string out;
  for (char c : text) {
    out += c;
    // Doubling the brace makes "a{b" go out as "a{{b". Going byte by byte keeps UTF-8 text whole,
    // since '{' does not occur inside a multibyte character.
    if (c == '{') out += '{';
  }
  return out;
}

// The translation is escaped here, so its result must not go through `plain` again: "{{" would
// become "{{{{".
std::string t(const char* key) { return plain(engine::tr(key)); }

// `text` goes in unescaped. Whatever comes from a file or a caller has to pass through `plain`
// first, as the language names and the version do.
std::string coloured(const char* colour, const std::string& text) {
  return std::string("{color=") + colour + "}" + text + "{/color}";
}

// What the game is made with: the libraries it links, the faces it draws with, and the
// sounds its content builder synthesises.
constexpr const char* kLibraries[] = {"Box2D (MIT licence)",
                                      "SDL2, SDL2_image, SDL2_ttf (zlib licence)",
                                      "libcurl (curl licence)", "libogg, libvorbis (BSD licence)"};
constexpr const char* kFonts[] = {"Noto Sans and its script faces (SIL Open Font License 1.1)",
                                  "Noto Sans CJK (SIL Open Font License 1.1)"};
constexpr const char* kSoundLibrary = "made by the game's content builder";
constexpr const char* kSounds[] = {"Countdown beeps and the start signal",
                                   "Pop and click",
                                   "Unlock and reward chimes",
                                   "Slash and crunch",
                                   "Boom and bounce",
                                   "Timer tick and warning",
                                   "Casual arcade tracks 1 and 2",
                                   "Casual arcade track 3"};
constexpr const char* kEmojis =
    "Flags and faces drawn from Noto Color Emoji (SIL Open Font License 1.1)";

// One group per language the game ships a translation of, named as the language list names it.
std::string translator_groups() {
  std::string out;
  engine::ConfigFile langs;
  const std::string path = engine::Paths::data({"translations", "languages.cfg"});
  // Without a readable language list the result is empty, and the credits keep only the heading
  // above the groups.
  if (path.empty() || !engine::path_exists(path) || !langs.load(path)) return out;
  const engine::Value names = langs.get_value("Languages", "names");
  const engine::Value locales = langs.get_value("Languages", "locales");
  // The two lists belong together by index and the shorter one sets the end: three names with two
  // locales give at most two groups.
  for (size_t i = 0; i < names.size() && i < locales.size(); ++i) {
    const std::string locale = locales[i].as_string();
    // The name is checked before it becomes part of a path. A listed locale without its
    // translation file gets no group.
    if (!engine::Translations::is_locale_name(locale) ||
        !engine::path_exists(engine::Paths::data({"translations", locale + ".cfg"})))
      continue;
    out += coloured(kGrey, "(" + plain(names[i].as_string()) + ")") + "\n";
    out += coloured(kSilver, kMaker) + "\n";
  }
  return out;
}

}  // namespace

std::string credits_markup(const std::string& version_name) {
  std::string s = "{center}";
  s += t("KEY71") + "\n" + coloured(kSilver, kMaker) + "\n\n";
  // The target "open_link" must stay the string that `_on_RTL_Credits_link_clicked` compares with,
  // or a tap is only logged.
  s += std::string("{color=") + kAqua + "}{link=open_link}» " + t("KEY528") +
       " «{/link}{/color}\n\n";
  std::string libs;
  // The newline goes before each entry but the first, so the list ends without one and the "\n\n"
  // after it leaves exactly one empty line.
  for (const char* l : kLibraries) libs += std::string(libs.empty() ? "" : "\n") + l;
  s += t("KEY136") + "\n" + coloured(kSilver, libs) + "\n\n";
  std::string fonts;
  for (const char* f : kFonts) fonts += std::string(fonts.empty() ? "" : "\n") + f;
  s += t("KEY72") + "\n" + coloured(kSilver, fonts) + "\n\n";
  std::string sounds;
  for (const char* w : kSounds)
    sounds += std::string(sounds.empty() ? "" : "\n") + "- " + w + " by " + kMaker;
  s += t("KEY73") + " " + kSoundLibrary + "\n" + coloured(kSilver, sounds) + "\n\n";
  s += std::string("Emojis\n") + coloured(kSilver, kEmojis) + "\n\n";
  s += t("KEY123") + "\n" + translator_groups();
  // One newline is enough here: the text before it already ends with one, from the last group or,
  // with no groups, from the heading.
  s += "\n" + coloured(kGrey, "Kelvane v" + plain(version_name) + "\n© 2026 " + kMaker + "\n" +
                                  t("KEY74"));
  return s + "{/center}";
}

std::string store_address(const std::string& platform) {
  // The comparison is exact and minds the case; an empty or unknown platform name takes the
  // "other" address.
  const bool apple = platform == "iOS" || platform == "OSX";
  return platform_text("Store", apple ? "apple" : "other");
}

void Credits::bind(engine::ClassInfo& c) {
  c.method<Credits>("_on_Credits_visibility_changed", [](Credits& p, const engine::Args&) {
    p._on_Credits_visibility_changed();
    return engine::Value();
  });
  c.method<Credits>("_on_TB_CloseCredits_button_up", [](Credits& p, const engine::Args&) {
    p._on_TB_CloseCredits_button_up();
    return engine::Value();
  });
  c.method<Credits>("_on_RTL_Credits_link_clicked", [](Credits& p, const engine::Args& a) {
    // A signal without an argument becomes an empty target, which the handler logs and ignores.
    p._on_RTL_Credits_link_clicked(a.empty() ? std::string() : a[0].to_string());
    return engine::Value();
  });
  c.method<Credits>("open_link", [](Credits& p, const engine::Args&) {
    p.open_link();
    return engine::Value();
  });
}

void Credits::on_ready() {
  // Keeps a repeated `on_ready` from making the same connections a second time.
  if (connected_) return;
  connected_ = true;
  const engine::ObjectId me = id();
  connect("visibility_changed", me, "_on_Credits_visibility_changed");
  // Each child is looked up on its own, so a missing one costs only its own connection.
  if (engine::Node* b = get_node("CloseCredits/TB_CloseCredits"))
    b->connect("button_up", me, "_on_TB_CloseCredits_button_up");
  if (auto* text = dynamic_cast<engine::RichText*>(get_node("RTL_Credits"))) {
    text->connect("link_clicked", me, "_on_RTL_Credits_link_clicked");
    // The bar is only ever widened to the minimum; a wider one stays as it is, and the height is
    // kept.
    if (engine::TextScrollBar* bar = text->scroll_bar())
      if (bar->size().x < menu::kCreditsScrollBarWidth)
        bar->set_size({menu::kCreditsScrollBarWidth, bar->size().y});
  }
}

void Credits::_on_Credits_visibility_changed() {
  // The signal also covers hiding, when there is nothing to rebuild.
  if (!visible()) return;
  auto* text = dynamic_cast<engine::RichText*>(get_node("RTL_Credits"));
  if (!text) return;
  text->set_markup(credits_markup(Functions::version_name));
  text->scroll_to_top();
}

void Credits::_on_TB_CloseCredits_button_up() { set_visible(false); }

void Credits::_on_RTL_Credits_link_clicked(const std::string& target) {
  if (target == "open_link") {
    open_link();
    return;
  }
  // A link names an operation of this panel, and only one is offered.
  engine::log_line("credits: ignored the link target " + target);
}

void Credits::open_link() {
  const std::string url = store_address(engine::System::platform_name());
  // An empty address means the setting is absent, so the tap ends in a log line and nothing is
  // opened.
  if (url.empty()) {
    engine::log_line("credits: no store address in platform.cfg");
    return;
  }
  engine::System::open_url(url);
}

}  // namespace game
