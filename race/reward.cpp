// The end of a single race: the classic continue button shows the podium and the reward
// panel, pays the coins of the race into the settings file and counts them up on screen; the
// panel's menu button reloads the game scene into the home menu.
#include <algorithm>

#include "engine/audio/sound_player.h"
#include "engine/core/log.h"
#include "engine/core/node_tree.h"
#include "engine/core/timer.h"
#include "engine/io/folders.h"
#include "engine/io/paths.h"
#include "engine/text/translation.h"
#include "engine/ui/button.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "engine/ui/rich_text.h"
#include "race/functions.h"
#include "runtime/app_frame.h"
#include "runtime/editor_rewards.h"
#include "runtime/game_root.h"
#include "runtime/game_services.h"
#include "runtime/menu_contract.h"
#include "runtime/obj/obj_label.h"
#include "runtime/obj/placed_object.h"
#include "runtime/settings_store.h"

namespace game {

namespace m = game::menu;

namespace {

constexpr int64_t kFirstPlaceBonus = 5;

int64_t finish(int64_t reward, int64_t result) {
  if (result == 1) reward += kFirstPlaceBonus;
  return std::clamp<int64_t>(reward, 0, Functions::max_reward);
}

void set_text(engine::Control* c, const std::string& text) {
  if (auto* l = dynamic_cast<engine::Label*>(c)) l->set_text(text);
  if (auto* b = dynamic_cast<engine::Button*>(c)) b->set_text(text);
}

void show(engine::Control* c, bool on = true) {
  if (c) c->set_visible(on);
}

}  // namespace

int64_t single_race_reward(int64_t result, int64_t marble_count, int64_t track_count,
                           int64_t round_count, int64_t duration_ms, bool halved) {
  int64_t reward = std::clamp<int64_t>(marble_count, 2, 50) -
                   (std::clamp<int64_t>(result, 1, 50) - 1) + track_count + round_count;
  if (duration_ms < 15000)
    reward = std::min<int64_t>(reward, 10);
  else if (duration_ms < 30000)
    reward = std::min<int64_t>(reward, 20);
  else if (duration_ms < 60000)
    reward = std::min<int64_t>(reward, 30);
  else
    // A race of exactly one minute has run one whole minute.
    reward += 5 * (duration_ms / 60000);
  if (halved) reward /= 2;
  return finish(reward, result);
}

int64_t tournament_reward(int64_t result, int64_t track_count, int64_t round_count,
                          int64_t reached_stage, int64_t bracket) {
  return finish((track_count + round_count + reached_stage) * bracket, result);
}

void Functions::bind_reward(engine::ClassInfo& c) {
  c.method<Functions>("show_reward_panel", [](Functions& f, const engine::Args& a) {
    f.show_reward_panel(nullptr, nullptr, a.size() > 2 && a[2].as_bool());
    return engine::Value();
  });
  run_target(c, "_on_TB_Menu_button_up", &Functions::_on_TB_Menu_button_up);
  c.prop("reward", &Functions::reward);
  c.prop("reward_btn_closes", &Functions::reward_btn_closes);
  c.prop("you_finished_tr", &Functions::you_finished_tr);
  c.prop("menu_tr", &Functions::menu_tr);
  c.prop("close_tr", &Functions::close_tr);
  c.prop("ad_completed_tr", &Functions::ad_completed_tr);
}

void Functions::connect_reward_panel() {
  engine::Control* p = panel(m::kRewardPanel);
  if (!p) return;
  p->set_visible(false);
  show(control(m::kRewardPanel, "NoInternet"), false);
  if (auto* b = dynamic_cast<engine::BaseButton*>(control(m::kRewardPanel, "Confirmation/TB_Menu")))
    b->connect(
        "button_up", [this](const engine::Args&) { _on_TB_Menu_button_up(); }, 0, id());
  // Texts of the panel in the active language.
  engine::Translations& texts = engine::Translations::global();
  auto word = [&texts](const char* key, std::string& into) {
    if (std::string t = texts.tr(key); t != key) into = t;
  };
  word("KEY64", you_finished_tr);
  word("KEY50", menu_tr);
  word("KEY70", close_tr);
  if (std::string t = texts.tr("KEY63"); t != "KEY63")
    set_text(control(m::kRewardPanel, "L_RewardTitle"), t);
  word("KEY77", ad_completed_tr);
  set_reward_button_closes(false);
}

bool Functions::results_table_shown() const {
  engine::Node* results = hud_object(m::kResults);
  auto* table = results ? results->find_child_of<engine::RichText>("RichTextLabel") : nullptr;
  return table && table->visible();
}

int64_t Functions::reward_track_count() const {
  if (random_tracks) return num_rand_tracks;
  MapEditor* r = game_root();
  auto legs = r ? r->category_slot(m::kSlotLegs) : engine::Value::ArrayRef();
  if (!legs) return 0;
  // The finish line joins the legs to be spawned with them; it is no track of the race.
  return std::count_if(legs->begin(), legs->end(),
                       [](const engine::Value& v) { return v.is_string(); });
}

void Functions::show_reward_panel(engine::Node* /*obj*/, engine::Node* /*body*/, bool tour_ended) {
  if (engine::Control* bracket = panel("TournamentBracket"); bracket && bracket->visible()) return;
  // A tournament match ends on the bracket; only the last one goes on to the podium.
  if (tournament && !tour_ended) {
    hand_match_to_bracket();
    return;
  }
  // Once the reward is showing, a second press has nothing left to end.
  if (showing_reward) return;
  const bool table = results_table_shown();
  if (!table && !tournament) return;
  showing_reward = true;
  mixing = false;
  if (!table && !tour_ended) return;
  MapEditor* r = game_root();

  // The race is over: what its last round still meant to do (a finished marble leaving the
  // track's layers 3 s on) would pull a podium marble off the podium.
  drop_round_waits();
  podium_shown.clear();
  place_podium_marbles();
  if (engine::Control* p = panel(m::kRewardPanel))
    p->set_position(engine::Vec2{67.5, 960} + pixel_dif / 2);

  auto roster = r ? r->category_slot(m::kSlotRoster) : engine::Value::ArrayRef();
  const int64_t marble_count = roster ? static_cast<int64_t>(roster->size()) : 0;
  const int64_t track_count = reward_track_count();
  if (player_result == 1 && r)
    if (GameServices* gs = game_services_of(r)) gs->increment_achievement(gs->a_race_m, 1);
  set_reward_button_closes(false);
  if (tournament) {
    // The player's place on the tournament podium: their team, or their marble.
    int64_t place = 0;
    const std::string mine = player_marble_id();
    for (size_t i = 0; i < tour_podium_ids.size(); ++i) {
      const engine::Value& v = tour_podium_ids[i];
      if ((is_teams && v.as_int(-1) == 0) || (!is_teams && v.as_string() == mine)) {
        place = static_cast<int64_t>(i) + 1;
        break;
      }
    }
    get_reward(place, marble_count, track_count, current_leg, true);
  } else {
    get_reward(player_result, marble_count, track_count, current_leg);
  }
  return_to_menu(false, false);
  for (engine::ObjectId mid : podium_shown)
    if (auto* o = engine::Object::get<engine::Node>(mid)) o->add_to_group("spawned_on_test");
}

void Functions::get_reward(int64_t result, int64_t marble_count, int64_t track_count,
                           int64_t round_count, bool tour) {
  show(panel(m::kRewardPanel));
  // The race can no longer be continued.
  const std::string autosave = engine::Paths::user({"race-autosave.cfg"});
  if (!autosave.empty() && engine::path_exists(autosave) && !engine::remove_file(autosave))
    engine::log_line("reward: cannot delete " + autosave);
  show(control(m::kRewardPanel, "L_RewardTitle"));
  show(control(m::kRewardPanel, "Reward"));
  engine::Control* finished = control(m::kRewardPanel, "Reward/L_Finished");
  if (result > 0) {
    set_text(finished, you_finished_tr + " " + get_result_suffix(result) + "!");
    show(finished);
  } else {
    show(finished, false);
  }
  reward = tour ? tournament_reward(result, track_count, round_count, tour_player_reached_stage,
                                    tour_bracket)
                : single_race_reward(result, marble_count, track_count, round_count, race_duration,
                                     race_mode == 1 && dontbefirst);
  update_coins(0);
}

void Functions::update_coins(double from) {
  coins += reward;
  if (!SettingsStore::write_keys({{"coins", coins}}))
    engine::log_line("reward: the coins could not be written to " + SettingsStore().path());
  auto* label = dynamic_cast<engine::Label*>(control(m::kRewardPanel, "Reward/Coins/L_Reward"));
  auto* tween = dynamic_cast<engine::Tween*>(control(m::kRewardPanel, "Tween"));
  if (!tween)
    if (engine::Control* p = panel(m::kRewardPanel))
      tween = p->find_child_of<engine::Tween>("Tween");
  const int64_t paid = reward;
  reward_shown = from;
  count_up_reward(
      tween, this, "reward_shown", label, from, from + static_cast<double>(paid),
      [this](double v) { reward_shown = v; }, [this] { refresh_coins_label(); });
  if (MapEditor* r = game_root())
    if (auto* p = dynamic_cast<engine::SoundPlayer*>(r->asp_sfx[0])) {
      p->set_stream(engine::Paths::data_file("audio/sfx/reward.wav"));
      p->play();
    }
}

void Functions::set_reward_button_closes(bool closes) {
  reward_btn_closes = closes;
  set_text(control(m::kRewardPanel, "Confirmation/TB_Menu"), closes ? close_tr : menu_tr);
}

void Functions::get_ad_reward(bool /*double_reward: every caller pays the ad's amount once*/) {
  show(panel(m::kRewardPanel));
  show(control(m::kRewardPanel, "L_RewardTitle"));
  show(control(m::kRewardPanel, "Reward"));
  show(control(m::kRewardPanel, "NoInternet"), false);
  engine::Control* finished = control(m::kRewardPanel, "Reward/L_Finished");
  set_text(finished, ad_completed_tr);
  show(finished);
  update_coins(0);
  reward = 0;
}

// The shop's and the coins area's labels show one balance alike.
void Functions::refresh_coins_label() { update_coins_label(); }

void Functions::_on_TB_Menu_button_up() {
  if (reward_btn_closes) {
    // After an ad reward the button only closes the panel, and leaves it as it was first.
    showing_reward = false;
    show(panel(m::kRewardPanel), false);
    for (const char* part : {"L_RewardTitle", "Reward", "NoInternet"})
      show(control(m::kRewardPanel, part), false);
    if (MapEditor* r = game_root())
      if (auto* p = r->hud2 ? r->hud2->find_child_of<engine::Drawable>(m::kPodium) : nullptr)
        p->set_visible(false);
    enable_podium_collision(true);
    del_spawned_objs_and_reset_mixer();
    podium_shown.clear();
    if (engine::Control* p = panel(m::kRewardPanel))
      p->set_position(engine::Vec2{67.5, 600} + pixel_dif / 2);
    set_reward_button_closes(false);
    reward = 0;
    return;
  }
  // The whole game scene again: the home menu, with the settings file read afresh.
  engine::NodeTree* t = tree();
  if (AppFrame* frame = AppFrame::of(t)) {
    frame->scene_name = kGameScene;
    if (frame->load_scene(kBootScene)) return;
  }
  if (t && t->has_scene(kGameScene) && t->change_scene(kGameScene)) return;
  engine::log_line("reward: the game scene cannot be reloaded");
}

}  // namespace game
