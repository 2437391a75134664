// The game scene's root at work: the node map, the menu map put into play, selection, files
// and sounds, and the pointer for the drag tool and the free camera.
#include "runtime/game_root.h"

#include <algorithm>

#include "engine/anim/tween.h"
#include "engine/audio/sound_player.h"
#include "engine/core/log.h"
#include "engine/core/node_tree.h"
#include "engine/io/folders.h"
#include "engine/io/paths.h"
#include "engine/physics/pin_joint.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/shapes.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "runtime/app_frame.h"
#include "runtime/game_services.h"
#include "runtime/map_config.h"
#include "runtime/map_loader.h"
#include "runtime/map_nodes.h"
#include "runtime/menu_contract.h"
#include "runtime/obj/path_object.h"
#include "runtime/obj/placed_object.h"
#include "runtime/scene_skeleton.h"
#include "runtime/spawn_names.h"
#include "runtime/track_timer.h"
#include "runtime/update_body.h"

namespace game {

ENGINE_REGISTER_CLASS(MapEditor);

namespace {

// The interface fonts, primary face first; the others draw the scripts it lacks.
const char* const kFontFiles[] = {
    "Montserrat-ExtraBold.ttf",   "NotoSansArabic-Medium.ttf",     "NotoSansArmenian-Medium.ttf",
    "NotoSansBengali-Medium.ttf", "NotoSansDevanagari-Medium.ttf", "NotoSansGeorgian-Medium.ttf",
    "NotoSansHebrew-Medium.ttf",  "NotoSansJP-Medium.otf",         "NotoSansKhmer-Medium.ttf",
    "NotoSansKR-Medium.otf",      "NotoSansLao-Medium.ttf",        "NotoSansMyanmar-Medium.ttf",
    "NotoSansSC-Medium.otf",      "NotoSansTC-Medium.otf",         "NotoSansThai-Medium.ttf"};

MapEditor::ControllerFactory& controller_factory() {
  static MapEditor::ControllerFactory f;
  return f;
}

}  // namespace

void MapEditor::bind(engine::ClassInfo& c) {
  using M = MapEditor;
  c.prop("map_path", &M::map_path);
  c.prop("map_name", &M::map_name);
  c.prop("cam_min_x", &M::cam_min_x);
  c.prop("cam_max_x", &M::cam_max_x);
  c.prop("cam_min_y", &M::cam_min_y);
  c.prop("cam_max_y", &M::cam_max_y);
  c.method<M>("update_anim_tween", [](M& m, const engine::Args& a) {
    if (a.size() >= 2)
      m.update_anim_tween(dynamic_cast<engine::Tween*>(a[0].as_object()), a[1].as_string(),
                          a.size() > 2 && a[2].as_bool());
    return engine::Value();
  });
  c.method<M>("check_update_on_event", [](M& m, const engine::Args& a) {
    // Called by name with the event's stored number; other numbers name no event.
    const int64_t e = a.empty() ? -1 : a[0].as_int(-1);
    // The number is checked before it is cast: an empty call stands as -1 and is dropped, and the
    // last number accepted is that of `Event::Click`. An event added after `Click` needs this
    // bound moved. `body` may be null.
    if (a.size() >= 2 && e >= 0 && e <= static_cast<int64_t>(Event::Click))
      m.check_update_on_event(
          static_cast<Event>(e), dynamic_cast<engine::Node*>(a[1].as_object()),
          a.size() > 2 ? dynamic_cast<engine::Node*>(a[2].as_object()) : nullptr);
    return engine::Value();
  });
}

void MapEditor::set_controller_factory(ControllerFactory f) { controller_factory() = std::move(f); }

MapEditor::MapEditor() : interpreter(*this, UpdatePolicy::game_scene()) {
  spawn_policy = SpawnPolicy::game_scene();
  // The interpreter hands its spawn requests back to this root. The lambda keeps a raw `this`,
  // which holds because the interpreter is a member of the same root.
  interpreter.spawner = [this](SpawnRequest& r) {
    spawn_objs_on_event(r.items, r.all_items, r.rand_order, r.fixed_pos, r.positions, r.start,
                        r.step, r.category);
  };
  build_scene_skeleton(*this);
  // The selection carrier keeps its place between the timers and the cameras.
  selected = new engine::Drawable();
  selected->set_name("Selected");
  // Taking the index of `cam` puts the carrier directly before it: with `cam` at 7, `selected`
  // gets 7 and `cam` moves to 8. So the skeleton has to be built first.
  add_child_at(selected, static_cast<size_t>(cam->index()));

  // The drag body pushes marbles of the first layer only while the player drags.
  auto* drag = add_node<engine::RigidBody>(this, "DragMarble");
  drag->set_mode(engine::BodyMode::Kinematic);
  drag->set_collision_layer(1);
  // An empty mask and a hidden body are the resting state; `on_input` sets both on a press and
  // undoes both on the release.
  drag->set_collision_mask(0);
  drag->set_visible(false);
  add_node<engine::CircleShape>(drag, "CollisionShape")->set_radius(48);
  dragmarble = drag;
  pin_anchor = add_node<engine::StaticBody>(this, "PinAnchor");
  static_cast<engine::Body*>(pin_anchor)->set_collision_layer(0);
  static_cast<engine::Body*>(pin_anchor)->set_collision_mask(0);

  const char* sfx[] = {"ASP_SFX1", "ASP_SFX2", "ASP_SFX3"};
  for (int i = 0; i < 3; ++i) {
    auto* p = add_node<engine::SoundPlayer>(this, sfx[i]);
    p->set_bus("SFX");
    asp_sfx[i] = p;
  }
  auto* loop = add_node<engine::SoundPlayer>(this, "ASP_SFXLoop");
  loop->set_bus("SFX");
  loop->set_loop(true);
  asp_sfxloop = loop;
  auto* m1 = add_node<engine::SoundPlayer>(this, "ASP_Music1");
  m1->set_bus("Music");
  asp_music1 = m1;
  auto* m2 = add_node<engine::SoundPlayer>(this, "ASP_Music2");
  m2->set_bus("Music");
  asp_music2 = m2;
  tweenmusic = add_node<engine::Tween>(this, "TweenMusic");
  tweenexplode = add_node<engine::Tween>(this, "TweenExplode");
  add_child(new GameServices());

  if (auto& make = controller_factory())
    if (ControllerSurface* ctrl = make()) {
      ctrl->set_name("Functions");
      add_child(ctrl);
      functions_ = ctrl;
    }
  set_input_processing(true);
}

ControllerSurface* MapEditor::functions() {
  // The controller's own node, while it is still a child.
  if (functions_ && functions_->parent() != this) functions_ = nullptr;
  // Once found under another parent the controller is forgotten for good, because only the
  // constructor sets the pointer.
  return functions_;
}

// `play_map` works on the nodes `load_map` made, so their order is fixed. It also runs when the
// map folder is not there, on an empty map.
void MapEditor::on_ready() {
  rng.randomize();
  // The sky shows where nothing is drawn until the shop's background colour replaces it.
  if (engine::Renderer* r = engine::Renderer::of(tree()))
    r->set_clear_color({0.439, 0.82, 0.996, 1});
  load_fonts();
  load_map();
  play_map();
}

std::vector<engine::FontFaceRef> load_interface_faces() {
  std::vector<engine::FontFaceRef> faces;
  for (const char* f : kFontFiles) {
    // A face that cannot be opened logs its own line; without the primary labels stay blank.
    engine::FontFaceRef face =
        engine::FontFace::load(engine::Paths::data({"interface", "fonts", f}));
    // Only a failed primary can meet an empty list, so it ends the loop with no faces at all. A
    // later face that fails is skipped, and element 0 of a filled list is therefore the primary.
    if (!face && faces.empty()) return faces;
    if (face) faces.push_back(std::move(face));
  }
  return faces;
}

void MapEditor::load_fonts() { fonts = load_interface_faces(); }

void MapEditor::load_map() {
  std::string folder = map_folder.empty() ? engine::Paths::data({"map"}) : map_folder;
  // Set before the folder is checked, so `map_path` names the requested folder even when nothing
  // could be loaded from it.
  map_path = folder;
  if (folder.empty() || !engine::path_exists(folder)) {
    engine::log_line("map: no map folder at " + (folder.empty() ? std::string("map/") : folder) +
                     "; playing an empty map");
    return;
  }
  // map.cfg, counters, timers, objects, links, then the layer renumbering.
  MapConfigRead read = MapLoader(*this, MapPolicy{}).load_map(folder);
  // `read_map_config` passes the name on unchecked, so its type is tested here; without a text the
  // old `map_name` stays.
  if (read.map_name.is_string()) map_name = read.map_name.as_string();
  unselect_all();
  // The built-in menu map is what the controller drives: say once what it lacks.
  if (map_folder.empty()) log_menu_contract(*this);
}

void MapEditor::reconnect_pinjoints(bool in_play) {
  MapLoader(*this, MapPolicy{}).reconnect_pinjoints(in_play);
}

bool MapEditor::editor_open() const {
  const AppFrame* bg = AppFrame::of(tree());
  return bg && bg->editor;
}

void MapEditor::play_map() {
  if (timers)
    for (engine::Node* n : timers->children())
      if (auto* t = dynamic_cast<TrackTimer*>(n); t && t->astart) t->start_timer(t->waittime);
  if (objects) {
    // The list is copied because `set_obj_for_test` can move a screen object from `objects` to
    // `hud`, which would change the live list under the loop.
    const std::vector<engine::Node*> objs = objects->children();
    for (engine::Node* o : objs) set_obj_for_test(o);
  }
  // Pins between screen objects follow them to the screen layer: each joint is named after
  // its partner, which now stands under `HUD`.
  if (hud)
    for (engine::Node* n : hud->children()) {
      auto* b = dynamic_cast<PlacedBase*>(stand_in(n));
      if (!b || !b->is_pinned) continue;
      for (engine::PinJoint* j : b->pin_joints()) {
        // This joint carries a fixed name, not that of a partner, so there is nothing to look up
        // for it.
        if (j->name() == "StaticPin") continue;
        engine::Node* partner = stand_in(hud->find_child(j->name()));
        if (!partner) continue;
        // Both ends are emptied before either is set, so the joint never pairs a new body with an
        // old path. The paths run from the joint itself and have to be worked out again after the
        // move.
        j->set_node_a("");
        j->set_node_b("");
        j->set_node_a(j->path_to(b));
        j->set_node_b(j->path_to(partner));
      }
    }
  unselect_all();
  start_animations();
  set_playing(true);
  // A controller may lack some of these methods; those it has run in this order, once play has
  // begun.
  if (ControllerSurface* ctrl = functions())
    for (const char* m : {"update_gui_pos", "load_settings", "add_richtextlabels"})
      if (ctrl->has_method(m)) ctrl->call(m);
}

// Orders records by their first element, [2, x] before [5, y]. The strict comparison makes equal
// numbers equivalent, which the standard sorts require.
bool MapEditor::sort_layer_idx_track(const engine::Value& a, const engine::Value& b) {
  return a[0].as_real() < b[0].as_real();
}

// ---- files and sounds --------------------------------------------------------------------

engine::Texture user_load_icon(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  // Splits at each slash and drops empty parts: "pics//a.png" yields "pics", then nothing, then
  // "a.png", and ends when `start` reaches 12, past the length of 11. A leading slash is dropped
  // the same way, so the path stays relative to the user folder. One refused part refuses the
  // whole path.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(start, end - start);
    if (!part.empty()) {
      if (!safe_data_name(part)) return {};
      parts.push_back(part);
    }
    start = end + 1;
  }
  if (parts.empty() || engine::Paths::user_root().empty()) return {};
  std::string full = engine::join_checked(engine::Paths::user_root(), parts);
  if (full.empty() || !engine::path_exists(full)) return {};
  return engine::Texture::load(full);
}

engine::Texture MapEditor::user_load_icon(const std::string& path) const {
  return game::user_load_icon(path);
}

bool MapEditor::user_file_exists(const std::string& relative) const {
  // The answer comes from loading the picture, not from a look at the path, so it costs a full
  // load and tells whether a texture can be had.
  return !game::user_load_icon(relative).empty();
}

void MapEditor::play_sfx(const std::string& path) {
  std::string full = engine::Paths::data_file(path);
  if (full.empty()) return;
  // The first idle player takes the sound. With all three busy the new sound is dropped; it
  // neither waits nor cuts off another.
  for (engine::Node* n : asp_sfx)
    if (auto* p = dynamic_cast<engine::SoundPlayer*>(n); p && !p->playing()) {
      p->set_stream(full);
      p->play();
      return;
    }
}

// ---- pointer -----------------------------------------------------------------------------

engine::Vec2 MapEditor::pointer_world(engine::Vec2 view_pos) const {
  if (engine::Renderer* r = engine::Renderer::of(tree()))
    return r->view().view_to_world(tree(), view_pos);
  // Without a renderer the current camera converts for a view of 1080 by 1920; without a camera
  // too, view and world positions count as the same.
  auto* c = engine::Camera::current_in(tree());
  return c ? c->world_to_view({1080, 1920}).xform_inv(view_pos) : view_pos;
}

void MapEditor::on_input(const engine::InputEvent& e) {
  if (e.kind != engine::InputKind::PointerButton && e.kind != engine::InputKind::PointerMotion)
    return;
  if (e.kind == engine::InputKind::PointerButton && e.button != 1) return;
  ControllerSurface& ctrl = controller();
  auto* drag = dynamic_cast<engine::RigidBody*>(dragmarble);
  // While the drag tool is on it takes the pointer whole: the branch ends in a return, so the
  // camera code below is not reached.
  if (ctrl.drag_marbles && drag) {
    if (e.kind == engine::InputKind::PointerButton) {
      drag->set_visible(e.pressed);
      drag->set_collision_mask(e.pressed ? 1 : 0);
      if (e.pressed) drag->set_global_position(pointer_world(e.position));
    } else if (e.pressed) {
      // A held motion can find the body still hidden, for instance when the tool was switched on
      // in the middle of a press; it is then brought in as a press would do it.
      if (!drag->visible()) {
        drag->set_visible(true);
        drag->set_collision_mask(1);
      }
      drag->set_global_position(pointer_world(e.position));
    }
    return;
  }
  auto* c = dynamic_cast<engine::Camera*>(cam);
  auto* layer = dynamic_cast<engine::Drawable*>(objects);
  if (ctrl.cam_mode != 4 || !c || !layer || !layer->visible()) return;
  if (e.kind != engine::InputKind::PointerMotion || !e.pressed) return;
  // The camera moves against the pointer, scaled by the zoom: at zoom 2 a motion of (10, -5)
  // shifts it by (-20, 10). If x would go from 2700 to 2720, past the default bound of 2710, y
  // stays put as well.
  engine::Vec2 p = c->position() - e.relative * c->zoom().x;
  // Outside the bounds the motion is refused whole, not clamped.
  if (p.x > cam_min_x && p.x < cam_max_x && p.y > cam_min_y && p.y < cam_max_y) c->set_position(p);
}

}  // namespace game
