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

// How a scene's spawner treats what it copies in: the game's and the track editor's differ in
// these points only.
struct SpawnPolicy {
  bool tracks_and_marbles = true;       // items may name tracks and custom marbles
  bool groups_from_autosave = false;    // spawn groups come from the editor's working copy
  bool shift_collision_updates = true;  // collision-update positions move with the group
  bool rider_at_curve_start = false;    // else at its follower's global position
  bool immortal_obstacles = true;       // non-marbles go behind and become immortal
  bool boss_template = true;            // the boss's template is set up as the boss
  bool every_axle_transparent = false;  // else only axles named like a leg
  bool obstacle_colour = true;          // the shop's obstacle colour tints track objects

  static SpawnPolicy game_scene() { return {}; }
  static SpawnPolicy track_editor() {
    SpawnPolicy p;
    p.tracks_and_marbles = false;
    p.groups_from_autosave = true;
    p.shift_collision_updates = false;
    p.rider_at_curve_start = true;
    p.immortal_obstacles = false;
    p.boss_template = false;
    p.every_axle_transparent = true;
    p.obstacle_colour = false;
    return p;
  }
};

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

  // What the shared object scripts read from every root: the tool, the grid cell, the pointer
  // in world units, the tap candidates and the end of a drag.
  std::string edit_mode = "cam";
  double cell_size = 64;  // the grid's cell; 64 until the grid first draws
  engine::Vec2 mouse_pos;
  bool placed_obj_sel = false;
  engine::Value placed_obj_sel_top = engine::Array{};  // `layer_idx` of each tap candidate
  engine::Value obj_sel_top_node = engine::Array{};    // the candidates (handles)
  bool action_exit = false;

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
  engine::Node* selected = nullptr;                        // carrier `Selected` of group operations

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
  // The editors' side of a press on a placed object outside play (a body, a path rider, a
  // tangent handle or an axle reports it); the game takes none.
  virtual void report_tap(engine::Node* /*obj*/, const engine::InputEvent& /*e*/) {}
  // The pointer handler of an object an editor tool drags (on only while it is dragged).
  virtual void drag_input(engine::Node* /*obj*/, const engine::InputEvent& /*e*/) {}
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

  // ---- the selection, one copy for every scene ----
  // Whether selected objects show their corners and highlight outside play (the editors).
  virtual bool shows_selection() const { return false; }
  // Appends `o` (a path object as its rider) once; with `auto_sel` the candidates are emptied
  // and a tap waits for the tool.
  void select_obj(engine::Node* o, bool auto_sel = false);
  void unselect_obj(engine::Node* o);
  // Empties the selection and the candidates (`placed_obj_sel` stays).
  void unselect_all();
  void select_all();  // every child of `Objects`, in child order
  std::vector<engine::Node*> selection() const;
  // Draw-order comparators (a path object by its rider's `layer_idx`).
  static bool sort_selection(engine::Node* a, engine::Node* b);  // child index
  static bool sort_layer_idx(engine::Node* a, engine::Node* b);
  static bool sort_layer_idx_bw(engine::Node* a, engine::Node* b);

  // ---- putting objects into play and spawning ----
  // Puts one object (or path object) into play.
  void set_obj_for_test(engine::Node* o);
  SpawnPolicy spawn_policy;
  void spawn_objs_on_event(engine::Value items, bool all_items, bool rand_order, bool fixed_pos,
                           engine::Value positions, engine::Vec2 start, engine::Vec2 step,
                           engine::Value category = {});
  engine::Vec2 get_biggest_obj_pos(const std::vector<engine::Node*>& objs) const;
  engine::Vec2 get_midpt_and_sort_layers(const std::vector<engine::Node*>& objs);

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

 protected:
  // Path points of a spawned batch carry their curve points along (only of paths in the same
  // batch); then each object is made ready for play and put into play.
  void place_path_points(const std::vector<engine::Node*>& batch);
  void prepare_spawned(engine::Node* o);

 private:
  bool playing_ = false;
  std::unique_ptr<ControllerSurface> standin_;
  std::vector<engine::ObjectId> removed_;
};

// The root above `n` (null when `n` is not under one).
SceneRoot* scene_root_of(const engine::Node* n);

}  // namespace game
