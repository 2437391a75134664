// Choosing a language on the built menu map: the apply of a fixture locale (every English
// text changed, every font size of the English row changed), then of English again, each
// against setting the same bound texts and marble names alone (what the apply must at least
// do). The apply runs on a tap and at start-up, so each should stay within 100 ms.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/bench_run.h"
#include "bench/bench_util.h"
#include "engine/core/log.h"
#include "engine/core/node_tree.h"
#include "engine/core/random.h"
#include "engine/io/config_file.h"
#include "engine/io/paths.h"
#include "engine/text/translation.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "menus/language.h"
#include "race/functions.h"
#include "runtime/game_root.h"
#include "runtime/obj/obj_label.h"
#include "runtime/obj/path_object.h"
#include "runtime/obj/placed_object.h"

namespace fs = std::filesystem;

namespace {

double ms(double seconds) { return seconds * 1000; }

// The bound texts and marble names set directly, with no sizes and no member words.
void texts_alone(game::Functions& f, const game::LanguageTables& t) {
  for (const auto& [n, target] : t.bindings) {
    const std::string text = engine::tr("KEY" + std::to_string(n));
    if (target.rfind("hud/", 0) == 0) {
      if (engine::Node* h = game::stand_in(f.hud_object(target.substr(4))))
        if (auto* l = h->find_child_of<game::ObjLabel>("Label")) l->set_text(text);
      continue;
    }
    const size_t slash = target.find('/');
    if (slash == std::string::npos) continue;
    engine::Node* node = f.control(target.substr(0, slash).c_str(), target.substr(slash + 1));
    if (auto* l = dynamic_cast<engine::Label*>(node)) l->set_text(text);
    if (auto* b = dynamic_cast<engine::Button*>(node)) b->set_text(text);
  }
  for (const auto& [n, id] : t.marble_buttons)
    if (auto* b = dynamic_cast<game::PlacedObject*>(f.hud_object(id)))
      b->obj_name = engine::tr("KEY" + std::to_string(n)) + " btn";
}

}  // namespace

int main() {
  const benchutil::Run bench_run("bench_language_apply");
  engine::Random::seed_randomize(3);

  engine::NodeTree tree;
  game::Functions* f = benchutil::open_game_scene(tree);
  if (!f) return 1;
  tree.step(120);  // the home menu slid in

  // The fixture locale: every English text changed, every English size a little smaller.
  game::LanguageTables t = game::language_tables();
  engine::ConfigFile en;
  if (!en.load((bench_run.data / "translations" / "en.cfg").string())) {
    std::printf("no en.cfg in the built data\n");
    return 1;
  }
  size_t texts = 0;
  for (const std::string& k : en.section_keys("Texts")) {
    engine::Translations::global().add("xx", k, "Ä " + en.get_value("Texts", k).to_string());
    ++texts;
  }
  t.names.push_back("Fixture");
  t.locales.push_back("xx");
  for (const auto& [n, size] : t.fonts["en"]) t.fonts["xx"][n] = size > 20 ? size - 5 : size;
  const int64_t fixture = static_cast<int64_t>(t.locales.size()) - 1;
  int64_t english = -1;
  for (size_t i = 0; i < t.locales.size(); ++i)
    if (t.locales[i] == "en") english = static_cast<int64_t>(i);
  if (english < 0) {
    std::printf("no English in the language list\n");
    return 1;
  }

  std::printf("language apply: %zu texts, %zu bound nodes, %zu sizes, %zu marble names\n", texts,
              t.bindings.size(), t.fonts["en"].size(), t.marble_buttons.size());
  // Each run starts from the other locale (untimed), so every run really changes every text
  // and size; the best of ten.
  auto run = [&](int64_t from, int64_t to) {
    double best = 1e9;
    for (int i = 0; i < 10; ++i) {
      game::apply_language(*f, t, from);
      best = std::min(best,
                      benchutil::seconds_per_run([&] { game::apply_language(*f, t, to); }, 1, 1));
    }
    return best;
  };
  auto alone = [&](const char* locale) {
    engine::Translations::global().set_locale(locale);
    return benchutil::seconds_per_run([&] { texts_alone(*f, t); }, 3, 5);
  };
  const double to_fixture = run(english, fixture);
  const double to_english = run(fixture, english);
  const double alone_fixture = alone("xx");
  const double alone_english = alone("en");
  std::printf("  %-28s %8.3f ms   setting the texts alone %7.3f ms   target 100 ms  %s\n",
              "apply the fixture locale", ms(to_fixture), ms(alone_fixture),
              ms(to_fixture) <= 100 ? "ok" : "OVER");
  std::printf("  %-28s %8.3f ms   setting the texts alone %7.3f ms   target 100 ms  %s\n",
              "apply English", ms(to_english), ms(alone_english),
              ms(to_english) <= 100 ? "ok" : "OVER");
  engine::Translations::global().set_locale("en");
  return 0;
}
