#pragma once
// The scene root contract: what placed objects, counters and timers reach through the root
// node `MapEditor` of the game and of both editors. Each scene's root derives from this and
// fills in the nodes it has; what a scene lacks stays null and the callers skip that step.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/text/font.h"
#include "runtime/controller.h"
#include "runtime/update_record.h"

namespace game {

class SceneRoot : public engine::Node {
  ENGINE_CLASS(SceneRoot, engine::Node)
 public:
  SceneRoot();
  ~SceneRoot() override;
  static void bind(engine::ClassInfo& c);

  // Whether the map is in play: events run, and created objects join `spawned_on_test`, only
  // while it is (bound and stored as `test`).
  bool playing() const { return playing_; }
  void set_playing(bool p) { playing_ = p; }

  int64_t num_layers = 5;  // collision layer positions that layer tests walk
  std::string anim_type;   // the editors' animation-edit marker; empty in the game
  engine::Value categories = engine::Array{};        // [[id, name], items] records
  engine::Value current_sel_objs = engine::Array{};  // working selection (handles)
  engine::Value path_nodes = engine::Array{};        // root path objects (handles)
  double zoom_multi = -5;                            // editor zoom factor of the selection corners
  // Map settings read from and written to `map.cfg`.
  engine::Vec2 start_pos;        // start point of the marbles
  int64_t num_marbles = 0;       // marbles of the map settings
  int64_t obj_id_count = 0;      // next free object id (object names are decimal ids)
  int64_t counter_id_count = 0;  // next free counter id
  int64_t timer_id_count = 0;    // next free timer id
  int64_t ctgry_id_count = 0;    // next free category id
  int64_t objs_group_id = 0;     // last object-group id given
  engine::Value save_del_objs = engine::Array{};  // deleted objects kept for spawning (handles)
  engine::Random rng;

  // Nodes of the scene (null when the scene has none).
  engine::Node* objects = nullptr;   // race layer `Objects`
  engine::Node* hud = nullptr;       // screen layer `HUD`
  engine::Node* hud2 = nullptr;      // controller panels `HUD2`
  engine::Node* counters = nullptr;  // `Counters`
  engine::Node* timers = nullptr;    // `Timers`
  engine::Node* pin_anchor = nullptr;
  engine::Node* marbles = nullptr;                         // the editors' test marbles `Marbles`
  engine::Node* cam = nullptr;                             // the scene camera
  engine::Node* camfollow = nullptr;                       // the follow camera `CamFollow`
  engine::Node* asp_sfx[3] = {nullptr, nullptr, nullptr};  // effect players

  // The game controller; null in the editors (shared scripts tell the scenes apart by it).
  virtual ControllerSurface* functions() { return nullptr; }
  // The controller, or a stand-in with the defaults when the scene has none.
  ControllerSurface& controller();
  // Interface and label faces, primary first (only the game's root has them).
  std::vector<engine::FontFaceRef> fonts;
  bool has_fonts() const { return !fonts.empty(); }

  // Entry point of every fired event (owner, body or null).
  virtual void check_update_on_event(Event /*event*/, engine::Node* /*owner*/,
                                     engine::Node* /*body*/) {}
  // Re-attaches the joints of `current_sel_objs` at their new places, then clears the list.
  virtual void reconnect_pinjoints(bool /*in_play*/) {}
  // Rounded mean global position of the given objects.
  virtual engine::Vec2 get_midpoint(const std::vector<engine::Node*>& objs);

  // Plays a sound file of the built-in data folder on the first idle effect player.
  virtual void play_sfx(const std::string& /*path*/) {}
  // Whether a file exists under the per-user data folder (the player's boss and zombie looks).
  virtual bool user_file_exists(const std::string& /*relative*/) const { return false; }
  // A new selection-corner node (`sel_corners`) holding the sprites `Corner1` and `Corner2`;
  // the editors give theirs the corner pictures.
  virtual engine::Node* make_sel_corners();
  // The cross-scene flag: an editor scene is open (marble trails then serve test marbles).
  virtual bool editor_open() const { return false; }
  // The track editor hides its overlays while it takes a thumbnail.
  virtual bool taking_ss() const { return false; }
  // The visible part of the design space (the view, as the tree's input state knows it;
  // 1080 x 1920 without one) and whether the pointer, where it was last, lies inside it.
  virtual engine::Vec2 viewport_size() const;
  virtual bool pointer_in_viewport() const;

  // Animations of the map (path runs, rotation and scale tweens). With `start` false every
  // animation goes back to its start instead.
  void start_animations(bool start = true, engine::Node* path = nullptr);
  void start_all_tweens(const std::vector<engine::Node*>& nodes);
  void reset_all_tweens(const std::vector<engine::Node*>& nodes);

  // Items of the category at `slot` (null when there is no such slot).
  engine::Value::ArrayRef category_slot(int slot) const;

  // Object lookup by node name: `Objects` first, then `HUD`.
  engine::Node* find_object(const std::string& name) const;

  // Objects taken out of the tree by a kill stay alive here until the race is cleared.
  void hold_removed(engine::Node* n);
  // Frees the held objects that were not added back; returns how many went.
  size_t free_removed_objects();
  size_t held_removed_count() const { return removed_.size(); }

 private:
  bool playing_ = false;
  std::unique_ptr<ControllerSurface> standin_;
  std::vector<engine::ObjectId> removed_;
};

// The root above `n` (null when `n` is not under one).
SceneRoot* scene_root_of(const engine::Node* n);

}  // namespace game
