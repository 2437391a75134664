#pragma once
// `GameServices`: the node under every scene root (the game and both editors) through which
// the game signs in to the online game services and grants its achievements. It wraps the
// platform's services object; where the platform has none, every operation does nothing.
// The achievement ids and the store addresses are settings of the data folder's
// `platform.cfg`.
#include <functional>
#include <string>

#include "engine/core/node.h"
#include "engine/core/value.h"

namespace engine {
class GameServices;
}

namespace game {

// A key of the data folder's `platform.cfg` (section, key); nil when the file, the section or
// the key is missing.
// The internet probe's page when `platform.cfg` names none.
inline constexpr const char* kDefaultProbeAddress = "https://kelvane.example/";
engine::Value platform_value(const std::string& section, const std::string& key);
// The same as a text; `fallback` when it is missing or holds no text.
std::string platform_text(const std::string& section, const std::string& key,
                          const std::string& fallback = "");

class GameServices : public engine::Node {
  ENGINE_CLASS(GameServices, engine::Node)
 public:
  GameServices();
  static void bind(engine::ClassInfo& c);

  // The platform's services object for a new scene, or null where there is none. By default
  // the desktop's local stand-in; tests set a provider that gives none.
  using Provider = std::function<engine::GameServices*()>;
  static void set_provider(Provider p);
  static void reset_provider();

  // The achievement ids, read from `platform.cfg` section `Achievements` (each defaults to
  // its own name).
  std::string a_kvn = "a_kvn", a_classic_w = "a_classic_w", a_elim_w = "a_elim_w";
  std::string a_pts_w = "a_pts_w", a_didiwin = "a_didiwin", a_beattc_c = "a_beattc_c";
  std::string a_beattb_c = "a_beattb_c", a_race_m = "a_race_m", a_shopping = "a_shopping";
  std::string a_shopping_m = "a_shopping_m", a_architect = "a_architect";
  std::string a_trackeditor_m = "a_trackeditor_m", a_painter = "a_painter";
  std::string a_marbleeditor_m = "a_marbleeditor_m";

  // The configured id of the constant named `constant` ("a_kvn"); the name itself when no
  // constant has it.
  std::string achievement_id(const std::string& constant) const;

  // Null when the platform has no game services.
  engine::GameServices* services() const;

  void sign_in();
  // Opens the achievements screen when signed in, else asks for a sign-in.
  void show_achievements();
  void unlock_achievement(const std::string& id);
  void increment_achievement(const std::string& id, int step);

  void on_enter_tree() override;

 private:
  void connect_services(engine::GameServices* s);
  engine::ObjectId services_;
  bool initialized_ = false;
};

// The `GameServices` child of a scene root; null when it has none.
GameServices* game_services_of(const engine::Node* root);

}  // namespace game
