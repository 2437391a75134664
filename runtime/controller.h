#pragma once
// The part of the game controller `Functions` that placed objects, trails, counters and
// timers read and call. The real controller derives from this class; a scene without one
// (the editors, tests) answers through a plain instance of it, so every default below is
// what the objects see there.
#include <string>

#include "engine/core/node.h"
#include "engine/render/texture.h"

namespace game {

// Category slots of the menu map that the objects address by position.
namespace slots {
constexpr int kRacing = 7;    // racing marbles
constexpr int kFinished = 8;  // finished marbles
}  // namespace slots

class ControllerSurface : public engine::Node {
  ENGINE_CLASS(ControllerSurface, engine::Node)
 public:
  static void bind(engine::ClassInfo& c);

  // Trails (the player's options and the mixer's sampling rate).
  int64_t trail_width = 100;
  int64_t trail_length = 50;
  double upd_trail_lapse = 0.043;  // seconds between two trail samples
  engine::ObjectId
      sel_trail;  // selected shop trail item; its own line lends width curve and texture
  engine::ObjectId sel_outline;  // selected outline shop item (its `S_Item` gives the tint)
  bool mixing = false;           // the mixer spins before the start
  bool show_marbles_names = false;
  bool showing_reward = false;

  // Beat the boss.
  bool infection = false;
  bool btb_was_elim = false;
  engine::Value btb_elim_marbles_ids = engine::Array{};
  engine::Value btb_round_elim_m = engine::Array{};
  engine::Value rem_marbles_ids = engine::Array{};
  engine::Texture inf_tex, inf_small_tex;  // infected marble faces (large, 256 px high)

  // Race and options.
  bool dis_marbles_col = false;
  bool is_teams = false;
  int64_t cam_mode = 1;
  bool drag_marbles = false;
  engine::Color obstacles_color{0, 0, 0, 1};

  // True only for the game's own controller; the stand-in of other scenes says false.
  virtual bool is_game_controller() const { return false; }

  // Whether `body` was made from the boss template (the menu map's object file `obj_1561`).
  virtual bool is_boss_marble(const engine::Node* body) const;

  // Taps on menu-map objects are dropped while this says so (fired clicks still run).
  virtual bool taps_ignored() const { return false; }

  virtual void update_fin_marble_label(engine::Node* /*obj*/, engine::Node* /*body*/,
                                       bool /*eliminated*/) {}
  virtual void end_beat_the_boss() {}
  virtual void check_end_beat_the_boss_teams() {}
  // The race is decided: terminators touch without killing.
  virtual bool kills_stopped() const { return false; }
};

}  // namespace game
