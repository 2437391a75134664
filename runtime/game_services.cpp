/*
 * Relays sign-in and achievement calls to a services object that becomes a child node when the
 * wrapper first enters a tree. On that entry the ids are read from `platform.cfg`, the object is
 * obtained, its signals are tied to log lines and a first sign-in is requested. Later calls look
 * the object up by its id and do nothing when there is none. The two platform lookups stand apart
 * from the node and can be used without it.
 */
#include "runtime/game_services.h"

#include "engine/core/log.h"
#include "engine/io/config_file.h"
#include "engine/io/folders.h"
#include "engine/io/paths.h"
#include "engine/os/game_services.h"

namespace game {

namespace {

GameServices::Provider& provider() {
  static GameServices::Provider p;
  return p;
}

engine::GameServices* local_services() { return new engine::LocalGameServices(); }

}  // namespace

engine::Value platform_value(const std::string& section, const std::string& key) {
  // The file is opened anew for each lookup, so nothing is cached and a changed setting shows at
  // the next call.
  const std::string path = engine::Paths::data({"platform.cfg"});
  if (path.empty() || !engine::path_exists(path)) return engine::Value();
  engine::ConfigFile f;
  if (!f.load(path, engine::ConfigFile::kMaxSmallTextBytes)) return engine::Value();
  return f.get_value(section, key);
}

std::string platform_text(const std::string& section, const std::string& key,
                          const std::string& fallback) {
  engine::Value v = platform_value(section, key);
  // Values are not converted: a key that holds the number 5 gives `fallback`, not "5".
  return v.is_string() ? v.as_string() : fallback;
}

GameServices::GameServices() { set_name("GameServices"); }

void GameServices::bind(engine::ClassInfo& c) {
  using G = GameServices;
  // `achievement_id` finds a constant through these properties, and `on_enter_tree` fills the same
  // members from keys of the same names. A new achievement has to be added to both lists.
  for (auto [name, member] : {std::pair{"a_kvn", &G::a_kvn},
                              {"a_classic_w", &G::a_classic_w},
                              {"a_elim_w", &G::a_elim_w},
                              {"a_pts_w", &G::a_pts_w},
                              {"a_didiwin", &G::a_didiwin},
                              {"a_beattc_c", &G::a_beattc_c},
                              {"a_beattb_c", &G::a_beattb_c},
                              {"a_race_m", &G::a_race_m},
                              {"a_shopping", &G::a_shopping},
                              {"a_shopping_m", &G::a_shopping_m},
                              {"a_architect", &G::a_architect},
                              {"a_trackeditor_m", &G::a_trackeditor_m},
                              {"a_painter", &G::a_painter},
                              {"a_marbleeditor_m", &G::a_marbleeditor_m}})
    c.prop(name, member);
  c.method<G>("sign_in", [](G& g, const engine::Args&) {
    g.sign_in();
    return engine::Value();
  });
  c.method<G>("show_achievements", [](G& g, const engine::Args&) {
    g.show_achievements();
    return engine::Value();
  });
  c.method<G>("unlock_achievement", [](G& g, const engine::Args& a) {
    if (!a.empty()) g.unlock_achievement(a[0].as_string());
    return engine::Value();
  });
  c.method<G>("increment_achievement", [](G& g, const engine::Args& a) {
    if (a.size() >= 2) g.increment_achievement(a[0].as_string(), static_cast<int>(a[1].as_int()));
    return engine::Value();
  });
}

void GameServices::set_provider(Provider p) { provider() = std::move(p); }
void GameServices::reset_provider() { provider() = nullptr; }

engine::GameServices* GameServices::services() const {
  // Resolved on each call, so no raw pointer to the child is kept in between.
  return engine::Object::get<engine::GameServices>(services_);
}

void GameServices::on_enter_tree() {
  // Entering a tree again must not add a second services child. The flag is set before the work
  // and stays set when the provider gives null, so a provider installed later is not asked by this
  // node.
  if (initialized_) return;
  initialized_ = true;
  // The ids are configuration of the services account.
  for (auto [key, member] : {std::pair{"a_kvn", &a_kvn},
                             {"a_classic_w", &a_classic_w},
                             {"a_elim_w", &a_elim_w},
                             {"a_pts_w", &a_pts_w},
                             {"a_didiwin", &a_didiwin},
                             {"a_beattc_c", &a_beattc_c},
                             {"a_beattb_c", &a_beattb_c},
                             {"a_race_m", &a_race_m},
                             {"a_shopping", &a_shopping},
                             {"a_shopping_m", &a_shopping_m},
                             {"a_architect", &a_architect},
                             {"a_trackeditor_m", &a_trackeditor_m},
                             {"a_painter", &a_painter},
                             {"a_marbleeditor_m", &a_marbleeditor_m}})
    *member = platform_text("Achievements", key, *member);
  engine::GameServices* s = provider() ? provider()() : local_services();
  if (!s) return;
  s->set_name("Services");
  add_child(s);
  services_ = s->id();
  s->initialize(true, false, false, "");
  // Connected before the first sign-in, so that its result is already logged.
  connect_services(s);
  sign_in();
}

// The handlers only write log lines; no state of the node depends on what the services report.
void GameServices::connect_services(engine::GameServices* s) {
  const engine::ObjectId me = id();
  s->connect(
      "sign_in_success", [](const engine::Args&) { engine::log_line("Successful sign in"); }, 0,
      me);
  s->connect(
      "sign_in_failed",
      [](const engine::Args& a) {
        engine::log_line("Failed to sign in with error code " +
                         (a.empty() ? std::string() : a[0].to_string()));
      },
      0, me);
  s->connect(
      "game_saved", [](const engine::Args&) { engine::log_line("Game saved successfully"); }, 0,
      me);
  s->connect(
      "game_save_failed", [](const engine::Args&) { engine::log_line("Failed to save game"); }, 0,
      me);
}

void GameServices::sign_in() {
  if (engine::GameServices* s = services()) s->sign_in();
}

void GameServices::show_achievements() {
  engine::GameServices* s = services();
  if (!s) return;
  if (s->is_signed_in()) {
    s->show_achievements();
    return;
  }
  // This only asks for the sign-in. Its success is logged but does not open the screen, so the
  // player has to ask for the achievements again.
  engine::log_line("Retrying to sign in");
  s->sign_in();
}

void GameServices::unlock_achievement(const std::string& id) {
  if (engine::GameServices* s = services()) s->unlock_achievement(id);
}

void GameServices::increment_achievement(const std::string& id, int step) {
  if (engine::GameServices* s = services()) s->increment_achievement(id, step);
}

// "a_kvn" gives the configured id, while a text without the prefix, such as "name", comes back
// unchanged instead of reading that property. An empty configured id also falls back to the
// constant's name.
std::string GameServices::achievement_id(const std::string& constant) const {
  // Only the achievement constants are looked up, never another property of the node.
  engine::Value v = constant.rfind("a_", 0) == 0 ? get(constant) : engine::Value();
  return v.is_string() && !v.as_string().empty() ? v.as_string() : constant;
}

GameServices* game_services_of(const engine::Node* root) {
  return root ? root->find_child_of<GameServices>("GameServices") : nullptr;
}

}  // namespace game
