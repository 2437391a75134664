#pragma once
// One race as a player runs it headless, from the tracks menu to the reward's MENU and the
// game scene it reloads: the roster and legs set, START, every next-round press once the
// button has come to rest on screen, the reward, then MENU. Shared by the test of repeated
// races and the soak benchmark.
#include <cstdio>
#include <functional>

#include "engine/core/node_tree.h"
#include "engine/ui/control.h"
#include "race/functions.h"
#include "runtime/app_frame.h"
#include "runtime/game_root.h"
#include "runtime/menu_contract.h"
#include "runtime/obj/path_object.h"

namespace racecycle {

namespace m = game::menu;

// A tree whose game scene a MENU reloads in place (no splash, as with no app frame).
inline game::MapEditor* open_game_scene(engine::NodeTree& tree) {
  tree.register_scene(game::kGameScene,
                      [] { return static_cast<engine::Node*>(new game::MapEditor()); });
  tree.change_scene(game::kGameScene);
  tree.step(2);
  return dynamic_cast<game::MapEditor*>(tree.current_scene());
}

struct RaceSetup {
  int64_t mode = 1;
  size_t marbles = 5;
  int64_t elim_per_round = 2, rounds = 2, seconds = 10;
};

inline bool settled_on_screen(const game::Functions& f, const char* id) {
  auto* p = dynamic_cast<game::PathObject*>(f.hud_object(id));
  return p && !p->is_running() && f.panel_shown_or_moving(id);
}

// Runs one race in the current game scene to its reward and MENU. `each_frame` runs after
// every frame. Returns the new game scene's root, or null when the race or the reload did
// not come within `max_frames`.
inline game::MapEditor* run_race(engine::NodeTree& tree, const RaceSetup& s,
                                 const std::function<void(int)>& each_frame = {},
                                 int max_frames = 60 * 600) {
  auto* root = dynamic_cast<game::MapEditor*>(tree.current_scene());
  auto* f = root ? dynamic_cast<game::Functions*>(root->functions()) : nullptr;
  if (!f) return nullptr;
  f->race_mode = s.mode;
  f->elim_per_round = s.elim_per_round;
  f->rounds = s.rounds;
  f->time_left = f->t_left_backup = static_cast<double>(s.seconds);
  f->rel_time_left = f->rel_t_left_backup = static_cast<double>(s.seconds);
  auto roster = root->category_slot(m::kSlotRoster);
  auto all = root->category_slot(m::kSlotMarbles);
  roster->clear();
  for (size_t i = 0; i < s.marbles && i < all->size(); ++i)
    roster->push_back(engine::Value(engine::Array((*all)[i].items())));
  f->sel_tracks_ids = engine::Value::array({"default_track_0"});
  *root->category_slot(m::kSlotLegs) = f->sel_tracks_ids.items();
  f->current_menu = 5;
  f->start_btn_clicked();
  // By id: the new root may take the freed one's address.
  const engine::ObjectId old_root = root->id();
  int reward_frames = -1;
  for (int frame = 0; frame < max_frames; ++frame) {
    tree.step(1);
    if (each_frame) each_frame(frame);
    if (!tree.current_scene() || tree.current_scene()->id() != old_root) {
      // The reload frees the old scene at the end of a frame; the new one starts up after.
      tree.step(2);
      return dynamic_cast<game::MapEditor*>(tree.current_scene());
    }
    if (f->showing_reward) {
      if (reward_frames < 0) reward_frames = 0;
      if (++reward_frames == 120) f->_on_TB_Menu_button_up();
      continue;
    }
    if (f->race_loading) continue;
    if (s.mode == 1) {
      if (f->results_table_shown() && settled_on_screen(*f, m::kClassicContinue))
        f->show_reward_panel();
    } else if (settled_on_screen(*f, m::kNextRound)) {
      f->load_legs();
    }
  }
  std::fprintf(stderr,
               "race_cycle: stuck mode %lld leg %lld loading %d mixing %d reward %d label %s\n",
               (long long)f->race_mode, (long long)f->current_leg, f->race_loading, f->mixing,
               f->showing_reward, f->next_round_label().c_str());
  return nullptr;
}

}  // namespace racecycle
