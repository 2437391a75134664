#pragma once
// Online game services as the game sees them: sign in, achievements (unlock, increment), the
// achievements screen. Signals: sign_in_success(account_id), sign_in_failed(code),
// game_saved, game_save_failed.
#include <map>
#include <string>

#include "engine/core/node.h"

namespace engine {

class ConfigFile;

class GameServices : public Node {
  ENGINE_CLASS(GameServices, Node)
 public:
  static void bind(ClassInfo& c);

  virtual void initialize(bool show_popups, bool request_email, bool request_profile,
                          const std::string& token_request) = 0;
  virtual void sign_in() = 0;
  virtual bool is_signed_in() const = 0;
  virtual void show_achievements() = 0;
  virtual void unlock_achievement(const std::string& id) = 0;
  virtual void increment_achievement(const std::string& id, int step) = 0;
};

// The desktop stand-in: the player is always signed in as "local"; achievements are kept in
// `achievements.cfg` of the user folder (section Unlocked: id = true, section Steps: id =
// count) and shown in a panel.
class LocalGameServices : public GameServices {
  ENGINE_CLASS(LocalGameServices, GameServices)
 public:
  LocalGameServices();
  static void bind(ClassInfo& c);

  void initialize(bool show_popups, bool request_email, bool request_profile,
                  const std::string& token_request) override;
  void sign_in() override;
  bool is_signed_in() const override { return signed_in_; }
  void show_achievements() override;
  void unlock_achievement(const std::string& id) override;
  void increment_achievement(const std::string& id, int step) override;

  bool is_unlocked(const std::string& id) const;
  int steps(const std::string& id) const;
  bool panel_shown() const;
  void hide_panel();

  // The file; empty path uses `achievements.cfg` of the user root.
  std::string file_path() const;
  std::string path_override;

 private:
  void load();
  bool save();
  static bool read_file_checked(const std::string& path, ConfigFile& f);

  bool initialized_ = false, signed_in_ = false;
  std::map<std::string, bool> unlocked_;
  std::map<std::string, int64_t> steps_;
  ObjectId panel_;
};

}  // namespace engine
