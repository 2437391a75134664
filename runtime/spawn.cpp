// Spawning: copies objects of map folders into the running map (legs, finish lines,
// marbles, groups of a spawn update), and the root's position operations.
#include <algorithm>
#include <cmath>
#include <map>

#include "engine/anim/path.h"
#include "engine/core/log.h"
#include "engine/core/node_tree.h"
#include "engine/core/random.h"
#include "engine/io/config_file.h"
#include "engine/io/folders.h"
#include "engine/io/paths.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/shapes.h"
#include "engine/render/sprite.h"
#include "runtime/categories.h"
#include "runtime/game_root.h"
#include "runtime/map_keys.h"
#include "runtime/map_loader.h"
#include "runtime/map_nodes.h"
#include "runtime/obj/axle.h"
#include "runtime/obj/obj_label.h"
#include "runtime/obj/path_object.h"
#include "runtime/obj/placed_object.h"
#include "runtime/obj/trail.h"
#include "runtime/spawn_names.h"
#include "runtime/text_format.h"
#include "runtime/update_body.h"

namespace game {

// ---- folders and batches --------------------------------------------------------------------

namespace {

constexpr const char* kBossId = "1561";
// Same point as the cameras' start: half of the 1080 x 1920 design area. Tracks are placed by this
// point, not by one of their objects.
const engine::Vec2 kTrackCentre{540, 960};
const engine::Vec2 kBossLabelBox{1080, 85};

bool contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// The folder of a track id, or "" (logged) when the id names none.
std::string track_folder(const std::string& item) {
  // Gives the text after the first occurrence of the prefix, wherever it stands:
  // "default_track_12" gives "12". The id becomes part of a folder path, so it must pass
  // `safe_data_name` before use.
  auto id_after = [&](const char* prefix) -> std::string {
    size_t at = item.find(prefix);
    return at == std::string::npos ? std::string() : item.substr(at + std::string(prefix).size());
  };
  std::string folder;
  if (std::string id = id_after("default_track_"); !id.empty() && safe_data_name(id))
    folder = engine::Paths::data({"tracks", id});
  else if (std::string cid = id_after("custom_track_"); !cid.empty() && safe_data_name(cid))
    folder = engine::Paths::user({"tracks", "custom", cid});
  if (folder.empty() || !engine::path_exists(folder)) {
    engine::log_line("spawn: " + item + " names no track; nothing spawned for it");
    return {};
  }
  return folder;
}

// The object files of a track in ascending `layer_idx`; a file without one is left out.
std::vector<std::string> track_files(const std::string& folder) {
  std::vector<std::pair<double, std::string>> found;
  for (const std::string& e : MapLoader::get_dir_files(folder)) {
    if (!is_obj_scene_file(e)) continue;
    engine::ConfigFile cfg;
    // A file whose settings cannot be read is passed over, and the rest of the track still loads.
    if (!cfg.load(folder_file(folder, settings_file_for(e)),
                  engine::ConfigFile::kMaxSmallTextBytes))
      continue;
    engine::Value l = cfg.get_value("Settings", "layer_idx");
    if (l.is_number()) found.push_back({l.as_real(), e});
  }
  // Stable, so files with the same layer keep the order in which the folder listed them.
  std::stable_sort(found.begin(), found.end(), [](auto& a, auto& b) { return a.first < b.first; });
  std::vector<std::string> out;
  for (auto& f : found) out.push_back(f.second);
  return out;
}

// The files of a spawn group: names from the menu map folder, custom marbles as they are.
std::vector<std::string> group_files(const engine::Value& group) {
  // Entries can be live nodes or plain names. For a placed object the saved id comes before the
  // node name, because the id is what names its file and a spawned node may bear another name.
  std::vector<std::string> out;
  for (const engine::Value& e : group.items()) {
    std::string name;
    if (auto* b = dynamic_cast<PlacedBase*>(e.as_object()))
      name = b->saved_id.is_string() && !b->saved_id.as_string().empty() ? b->saved_id.as_string()
                                                                         : b->name();
    else if (auto* n = dynamic_cast<engine::Node*>(e.as_object()))
      name = n->name();
    else
      name = e.as_string();
    // Custom marble names go to the loader unchanged; other names are checked and turned into
    // object file names.
    if (contains(name, "custom_marble")) {
      out.push_back(name);
    } else if (safe_data_name(name)) {
      out.push_back(obj_scene_file(name));
    } else {
      engine::log_line("spawn: '" + name + "' is not an object name; skipped");
    }
  }
  return out;
}

// Shifts the absolute positions (`pos_op` set) written into the collision updates.
void shift_collision_positions(PlacedObject& o, engine::Vec2 by) {
  const engine::Value atbs = o.record.atbs().deep_copy();
  engine::Value all_values = o.record.values().deep_copy();
  o.record.set_atbs(atbs);
  o.record.set_values(all_values);
  // The record was checked on load; still, only a collision event that is a list is edited.
  const size_t collision = static_cast<size_t>(Event::Collision);
  if (!all_values[collision].is_array()) return;
  const engine::Array& names = atbs[collision].items();
  engine::Array& values = all_values.array_ref()[collision].array_ref();
  for (size_t k = 0; k < names.size() && k < values.size(); ++k) {
    if (!values[k].is_array()) continue;
    const engine::Array& n = names[k].items();
    engine::Array& v = values[k].array_ref();
    // The operation is looked up in a pass of its own, because it may be listed after the vectors
    // it applies to; without an entry it counts as set. Relative operations are left alone, as
    // they hold no place on the map. With `by` (0, 200), a position (540, 300) becomes (540, 500).
    int64_t op = kPosSet;
    for (size_t j = 0; j < n.size() && j < v.size(); ++j)
      if (n[j].as_string() == "pos_op") op = v[j].as_int(kPosSet);
    if (op != kPosSet) continue;
    for (size_t j = 0; j < n.size() && j < v.size(); ++j)
      if (contains(n[j].as_string(), "pos_vector") && v[j].is_vec2()) v[j] = v[j].as_vec2() + by;
  }
}

// Update targets that name another object of the same batch follow its new name.
void rename_batch_targets(const std::vector<engine::Node*>& batch) {
  // Maps saved ids to the names the nodes bear now. The id comes from the settings node but the
  // name from the batch node, which for a path are two different nodes. If two objects share a
  // saved id, the later one wins.
  std::map<std::string, std::string> renamed;
  for (engine::Node* n : batch) {
    std::string sid = saved_id_of(settings_node(n));
    if (!sid.empty()) renamed[sid] = n->name();
  }
  for (engine::Node* n : batch) {
    auto* o = dynamic_cast<PlacedObject*>(settings_node(n));
    if (!o) continue;
    // Edited as a deep copy and then set back. Ids that are not in the map point outside the batch
    // and stay as they are.
    engine::Value objs = o->record.objs().deep_copy();
    for (engine::Value& ev : objs.array_ref())
      for (engine::Value& id : ev.array_ref())
        if (auto it = renamed.find(id.as_string()); id.is_string() && it != renamed.end())
          id = it->second;
    o->record.set_objs(objs);
  }
}

void move_by(engine::Node* n, engine::Vec2 by) {
  if (dynamic_cast<PathObject*>(n)) {
    // The path keeps its place; its rider moves, and the curve follows its points later.
    if (auto* r = path_rider(n)) r->set_position(r->position() + by);
    return;
  }
  if (auto* d = dynamic_cast<engine::Drawable*>(n)) d->set_position(d->position() + by);
}

// Recolours every sprite below `n`, but not `n` itself, and keeps each sprite's own alpha.
void tint_rgb(engine::Node* n, engine::Color c) {
  for (engine::Node* k : n->children()) {
    if (auto* s = dynamic_cast<engine::Sprite*>(k)) {
      engine::Color m = s->modulate();
      s->set_modulate({c.r, c.g, c.b, m.a});
    }
    tint_rgb(k, c);
  }
}

}  // namespace

// ---- spawning -------------------------------------------------------------------------------

void SceneRoot::spawn_objs_on_event(engine::Value items, bool all_items, bool rand_order,
                                    bool fixed_pos, engine::Value positions, engine::Vec2 start,
                                    engine::Vec2 step, engine::Value category) {
  // Each chosen item is loaded as one batch, moved by one common offset, added to the scene,
  // reconnected and renamed, entered in the category, and then prepared. The order matters: the
  // later steps read global positions, final names and the scene tree's groups.
  if (!items.is_array() || items.size() == 0) return;
  // Spawning into the category being spawned from walks what it held at the call.
  engine::Array todo;
  if (all_items) {
    if (rand_order) engine::global_random().shuffle(items.array_ref());
    todo = items.items();
    // Without `fixed_pos` the listed points are overwritten by a row: start (540, 0) and step (0,
    // 300) give (540, 0), (540, 300), (540, 600). The list keeps its length.
    if (positions.is_array() && !fixed_pos) {
      engine::Vec2 p = start;
      for (engine::Value& v : positions.array_ref()) {
        v = p;
        p = p + step;
      }
    }
  } else {
    todo.push_back(engine::global_random().pick(items.items()));
  }
  const bool by_list = positions.is_array() && positions.size() > 0;
  // Runs beside the list. With two listed points and four items, the third item lands on start + 2
  // * step when every item before it loaded something.
  engine::Vec2 target = start;
  MapLoader loader(*this, MapPolicy{});
  for (size_t i = 0; i < todo.size(); ++i) {
    const engine::Value& item = todo[i];
    unselect_all();
    std::vector<engine::Node*> batch;
    bool is_track =
        spawn_policy.tracks_and_marbles && item.is_string() && contains(item.as_string(), "track");
    if (is_track) {
      std::string folder = track_folder(item.as_string());
      if (folder.empty()) continue;
      batch = loader.load_objs(folder, "custom", track_files(folder), false);
      // Read later by prepare_spawned, which gives the obstacle colour to track parts only.
      for (engine::Node* n : batch)
        if (auto* b = dynamic_cast<PlacedBase*>(settings_node(n))) b->part_of_track = true;
    } else if (item.is_array()) {
      // An empty list would mean every object of the folder to the loader.
      std::vector<std::string> files = group_files(item);
      if (!files.empty())
        batch = loader.load_objs(spawn_policy.groups_from_autosave
                                     ? engine::Paths::user({"tracks", "custom", "-1"})
                                     : engine::Paths::data({"map"}),
                                 "custom", files, false);
    }
    // Skipped before `target` advances, so an item that loads nothing leaves no gap in the row.
    if (batch.empty()) continue;
    // `bodies` runs parallel to `batch`: the batch nodes are moved and parented, while their
    // settings nodes carry the size, updates and categories.
    std::vector<engine::Node*> bodies;
    for (engine::Node* n : batch) bodies.push_back(settings_node(n));
    // A track is measured from the design centre, so its layout lands as drawn; a group is
    // measured from its biggest object, which then sits exactly on the destination.
    engine::Vec2 ref = is_track ? kTrackCentre : get_biggest_obj_pos(bodies);
    // A position list shorter than the items falls back to the start point and step.
    bool listed = by_list && i < positions.size() && positions[i].is_vec2();
    engine::Vec2 dest = listed ? positions[i].as_vec2() : target;
    // One offset for the whole batch keeps the distances inside it. A track sent to (540, 2880)
    // moves by (0, 1920).
    engine::Vec2 by = dest - ref;
    for (engine::Node* n : batch) move_by(n, by);
    // The row advances past listed items too, so items beyond a short list go on with it.
    if (!fixed_pos) target = target + step;
    if (!listed && spawn_policy.shift_collision_updates) {
      for (engine::Node* b : bodies)
        if (auto* o = dynamic_cast<PlacedObject*>(b); o && o->record.rate(Event::Collision) == 100)
          shift_collision_positions(*o, by);
    }
    // Parented before the steps below, as global positions depend on the parent and the group
    // lookup goes through the tree.
    for (engine::Node* n : batch) objects->add_child(n);
    loader.reconnect_objects();
    rename_batch_targets(batch);
    if (!category.is_nil()) {
      int pos = category_position(*this, category.as_int(-1));
      if (auto slot = category_slot(pos)) {
        engine::Value id = category_id_at(*this, pos);
        for (engine::Node* b : bodies) {
          auto* pb = dynamic_cast<PlacedBase*>(b);
          // Also keeps a group from being entered once per member. The first member gives the id
          // to the whole group, so the others are skipped here: a group of three becomes one slot
          // entry with three nodes.
          if (!pb || list_has(pb->categories, id)) continue;
          engine::Array item_nodes;
          if (pb->group_id == 0) {
            item_nodes.push_back(engine::Value(b));
          } else {
            for (engine::Node* g :
                 tree()->nodes_in_group("objs_group_" + std::to_string(pb->group_id)))
              item_nodes.push_back(engine::Value(g));
          }
          for (const engine::Value& v : item_nodes)
            if (auto* m = dynamic_cast<PlacedBase*>(v.as_object())) {
              // Members of the group may already have the id, so it is checked for each of them to
              // avoid a duplicate.
              if (!list_has(m->categories, id)) m->categories.array_ref().push_back(id);
              m->save_on_del = true;
            }
          slot->push_back(engine::Value(std::move(item_nodes)));
        }
      }
    }
    // Must come before prepare_spawned, which may put a rider on the curve's first point and so
    // needs the points in their new place.
    place_path_points(batch);
    for (engine::Node* n : batch) prepare_spawned(n);
    unselect_all();
  }
}

// Bends each path's curve to the point objects that came with it: the point's global position is
// turned into the path's own space and written at the index the point names.
void SceneRoot::place_path_points(const std::vector<engine::Node*>& batch) {
  // Only paths of the same batch: a point whose path stayed behind names no path here, and
  // must not bend a map path that happens to bear that name.
  std::vector<PathObject*> paths;
  for (engine::Node* n : batch)
    if (auto* p = dynamic_cast<PathObject*>(n)) paths.push_back(p);
  for (engine::Node* n : batch) {
    auto* o = dynamic_cast<PlacedObject*>(n);
    if (!o || !o->path_id.is_string()) continue;
    auto it = std::find_if(paths.begin(), paths.end(),
                           [&](PathObject* p) { return p->name() == o->path_id.as_string(); });
    if (it == paths.end() || !(*it)->curve()) continue;
    PathObject* p = *it;
    engine::Curve& c = *p->curve();
    int idx = static_cast<int>(o->path_point_idx.as_int(-1));
    engine::Vec2 at = p->to_local(o->global_position());
    c.set_point_position(idx, at);
    // Followers of every path sharing the curve follow the edit on their own.
    if (p->closed && idx == 0) c.set_point_position(c.point_count() - 1, at);
  }
}

// Works on two nodes: `top` is what stands in the scene, `n` is the node with the settings, which
// for a path is not the path itself. The rider is placed first, then looks and collision handling
// are set, and set_obj_for_test comes last to set the body going.
void SceneRoot::prepare_spawned(engine::Node* top) {
  engine::Node* n = settings_node(top);
  auto* o = dynamic_cast<PlacedObject*>(n);
  if (auto* p = dynamic_cast<PathObject*>(top))
    if (PlacedBase* r = p->rider(); r && p->follower()) {
      // The editor puts a rider where its curve starts; the game where its follower is.
      if (spawn_policy.rider_at_curve_start && p->curve() && p->curve()->point_count() > 0)
        r->set_global_position(p->global_transform().xform(p->curve()->point_position(0)));
      else
        r->set_global_position(p->follower()->global_position());
    }
  ControllerSurface& ctrl = controller();
  // Objects without a trail are drawn behind the others.
  if (o && !o->trail) {
    o->set_z_index(-1);
    if (spawn_policy.immortal_obstacles) o->immortal = true;
  }
  // Needs both the policy and the saved id. The flag also exempts the object from the block below,
  // which would otherwise cut the collision handler it needs even with a collision rate of 0.
  bool boss = spawn_policy.boss_template && o && saved_id_of(o) == kBossId;
  // With a rate of 0 no collision update can run, so the handler, the contact monitoring and the
  // input picking are switched off. An object with a `Teleport` child keeps its contact
  // monitoring.
  if (o && o->record.rate(Event::Collision) == 0 && !boss) {
    o->disconnect("body_entered", o->id(), "_on_Body_body_entered");
    if (auto* rb = dynamic_cast<engine::RigidBody*>(o); rb && !o->find_child("Teleport"))
      rb->set_contact_monitor(false);
    if (auto* b = dynamic_cast<engine::Body*>(o)) b->set_input_pickable(false);
  }
  if (boss) {
    // Checked first so that the handler is not connected a second time when loading has already
    // done it.
    if (!o->is_connected("body_entered", o->id(), "_on_Body_body_entered"))
      o->connect("body_entered", o->id(), "_on_Body_body_entered");
    o->terminator = true;
    if (auto* rb = dynamic_cast<engine::RigidBody*>(o)) rb->set_contacts_reported(5);
    engine::Color tint;
    color_from_hex(ctrl.infection ? "87ab88" : "770000", tint);
    if (ObjLabel* l = o->obj_label()) {
      // The name sits centred in a box as wide as the screen, in world space, so it stays
      // upright and level while the boss rolls.
      l->set_visible(ctrl.show_marbles_names);
      l->set_modulate(tint);
      l->box_size = kBossLabelBox;
      l->label_align = 1;
      l->outline = true;
      l->outline_color = {0, 0, 0, 1};
      l->outline_size = 3;
      l->update_font();
      l->set_top_level(true);
    }
    // The name of a folder among the user's custom marbles. An icon found there takes the place of
    // the built-in look chosen below.
    const char* design = ctrl.infection ? "zombie" : "boss";
    engine::Texture icon =
        game::user_load_icon(std::string("marbles/custom/") + design + "/icon.png");
    Trail* trail = o->trail_node();
    if (auto* s = dynamic_cast<engine::Sprite*>(o->sprite())) {
      // Three looks: the user's icon; under infection the infected texture with a tinted trail,
      // mirrored in about half of the spawns by a negative x scale; otherwise only a cyan trail.
      if (!icon.empty()) {
        s->set_texture(icon);
      } else if (ctrl.infection) {
        s->set_texture(engine::Texture::load(engine::Paths::data_file("textures/infected.png")));
        if (trail) trail->set_modulate(tint);
        if (engine::global_random().randf() < 0.5) s->set_scale({-s->scale().x, s->scale().y});
      } else if (trail) {
        trail->set_modulate({0, 1, 1, 1});
      }
    }
    // Name and trail colours are taken from the user's design only when its icon was found. Each
    // file is optional, and one that is absent or unreadable leaves the loaded value in place.
    if (!icon.empty()) {
      std::string dir = engine::Paths::user({"marbles", "custom", design});
      engine::ConfigFile cfg;
      std::string cfg_path = folder_file(dir, "map.cfg");
      if (engine::is_file(cfg_path) && cfg.load(cfg_path))
        if (engine::Value name = cfg.get_value("Settings", "map_name"); name.is_string())
          if (ObjLabel* l = o->obj_label()) {
            l->label_text = name.as_string();
            l->update_text();
          }
      engine::ConfigFile tcfg;
      std::string base_path = folder_file(dir, "obj_0.cfg");
      if (trail && engine::is_file(base_path) &&
          tcfg.load(base_path, engine::ConfigFile::kMaxSmallTextBytes) &&
          tcfg.has_section_key("TSettings", "colors") &&
          assign_key(*trail, KeySet::Trail, "obj_0.cfg", "colors",
                     tcfg.get_value("TSettings", "colors")))
        trail->set_up();  // the gradient is built from the colours
    }
    // The controller is asked first because it need not offer this method.
    if (ctrl.has_method("set_outline_texture"))
      ctrl.call("set_outline_texture", {engine::Value(o)});
    // As a child of the boss the follow camera moves along with it. It is taken from its old
    // parent first, since a node has one parent at a time, and its position is reset so that it
    // sits on the boss's origin.
    if (camfollow) {
      if (camfollow->parent()) camfollow->parent()->remove_child(camfollow);
      o->add_child(camfollow);
      if (auto* c = dynamic_cast<engine::Drawable*>(camfollow)) c->set_position({});
    }
  }
  if (auto* a = dynamic_cast<Axle*>(n);
      a && (spawn_policy.every_axle_transparent || contains(a->obj_name, "leg"))) {
    // Hidden through alpha, not through visibility, because set_obj_for_test below makes the node
    // visible again.
    engine::Color m = a->modulate();
    a->set_modulate({m.r, m.g, m.b, 0});
  }
  // A black obstacle colour means no recolouring. Otherwise the object's main sprite must be pure
  // black, and then all sprites below the object take the colour: black (0, 0, 0, 1) with (1, 0.5,
  // 0) becomes (1, 0.5, 0, 1). A main sprite with a colour of its own leaves the object as it is.
  engine::Color oc = ctrl.obstacles_color;
  auto* pb = dynamic_cast<PlacedBase*>(n);
  if (spawn_policy.obstacle_colour && o && pb && pb->part_of_track &&
      (oc.r != 0 || oc.g != 0 || oc.b != 0))
    if (engine::Drawable* s = o->sprite()) {
      engine::Color t = s->modulate();
      if (t.r == 0 && t.g == 0 && t.b == 0) tint_rgb(o, oc);
    }
  set_obj_for_test(top);
}

// Brings an object into its running state: animations while playing, then visibility and the HUD
// layer, then velocity and body mode. Each early return marks a kind of object that needs nothing
// further.
void SceneRoot::set_obj_for_test(engine::Node* o) {
  if (!o) return;
  auto* path = dynamic_cast<PathObject*>(o);
  if (playing()) {
    // Called with a path or with its rider, this starts the same path's animation.
    if (PathObject* p = path ? path : rider_path(o)) start_animations(true, p);
    auto* b = dynamic_cast<PlacedBase*>(stand_in(o));
    if (b && (b->anim_rot.as_bool() || b->anim_scale.as_bool())) start_all_tweens({b});
  }
  auto* d = dynamic_cast<engine::Drawable*>(o);
  if (d) d->set_visible(true);
  engine::Node* settings = o;
  if (path) {
    PlacedBase* r = path->rider();
    if (r) r->set_visible(true);
    if (r && r->in_hud && hud && o->parent() != hud) o->reparent(hud);
    // From here on only physics is left. A path without a rider has no body to set up, and a rider
    // in the HUD stays out of it.
    if (!r || r->in_hud) return;
    settings = r;
  } else if (auto* b = dynamic_cast<PlacedBase*>(o); b && b->in_hud && hud && o->parent() != hud) {
    o->reparent(hud);
  }
  // Undoes the visibility set above for objects that belong to a path as its points.
  if (auto* po = dynamic_cast<PlacedObject*>(o); po && !po->path_id.is_nil() && d)
    d->set_visible(false);

  auto* b = dynamic_cast<PlacedBase*>(settings);
  auto* body = dynamic_cast<engine::RigidBody*>(settings);
  if (!b || !body) return;
  b->apply_gravity(b->grav_dir, b->grav_strength);
  body->set_angular_velocity(b->angvel);
  // Converts stored speed to the body's units and flips the y direction: (2, 3) becomes (200,
  // -300).
  body->set_linear_velocity({b->vel.x * 100, b->vel.y * -100});
  // Returns early so that the leave_area_mode call at the end does not undo the mode just entered.
  if (b->placed_mode() == PlacedMode::Area) {
    enter_area_mode(settings);
    return;
  }
  if (b->placed_mode() == PlacedMode::Static) {
    // Unpinned, the body is kinematic, so gravity and hits do not move it. Pinned, it has to be
    // rigid, since only then can it still turn about its pin.
    if (!b->is_pinned) {
      body->set_mode(engine::BodyMode::Kinematic);
    } else {
      body->set_mode(engine::BodyMode::Rigid);
      add_static_pin(*this, settings);
    }
  } else if (rider_path(settings)) {
    auto* po = dynamic_cast<PlacedObject*>(settings);
    // A rider without collision updates keeps the mode it already has.
    if (po && po->record.rate(Event::Collision) > 0) body->set_mode(engine::BodyMode::Kinematic);
  } else {
    body->set_mode(engine::BodyMode::Rigid);
  }
  leave_area_mode(settings, false);
}

// ---- position operations --------------------------------------------------------------------

engine::Vec2 SceneRoot::get_biggest_obj_pos(const std::vector<engine::Node*>& objs) const {
  // Compares the scale products of the collision shapes, not real areas: (2, 2) counts 4 and beats
  // (3, 1) with 3. An object without a shape node counts as 1, and on a tie the earlier one stays.
  // With no drawable object the result is a default vector.
  engine::Vec2 best_pos;
  double best = -1;
  for (engine::Node* o : objs) {
    auto* d = dynamic_cast<engine::Drawable*>(o);
    if (!d) continue;
    auto* shape = dynamic_cast<engine::Drawable*>(collision_node(o));
    engine::Vec2 s = shape ? shape->scale() : engine::Vec2{1, 1};
    if (s.x * s.y > best) {
      best = s.x * s.y;
      best_pos = d->position();
    }
  }
  return best_pos;
}

engine::Vec2 SceneRoot::get_midpt_and_sort_layers(const std::vector<engine::Node*>& objs) {
  // Without a carrier or the object layer there is nothing to regroup, so only the midpoint is
  // worked out and no order changes.
  auto* carrier = dynamic_cast<engine::Drawable*>(selected);
  if (!carrier || !objects) return get_midpoint(objs);
  // Gathers the objects under the carrier, so that the midpoint is taken over all of its children,
  // including those that were there before.
  for (engine::Node* o : objs)
    if (o->parent() == objects) o->reparent(carrier);
  std::vector<engine::Node*> kids = carrier->children();
  engine::Vec2 mean = get_midpoint(kids);
  for (engine::Node* o : objs) {
    if (o->parent() != carrier) continue;
    o->reparent(objects);
    auto* b = dynamic_cast<PlacedBase*>(settings_node(o));
    // The layer serves as child index, held within the list: with 5 children, layer 12 goes to
    // index 4 and layer -1 to index 0. The object is already counted as a child here, hence the `-
    // 1`.
    size_t at = b ? static_cast<size_t>(std::max<int64_t>(0, b->layer_idx.as_int(0)))
                  : objects->child_count();
    objects->move_child(o, std::min(at, objects->child_count() - 1));
  }
  std::vector<engine::Node*> all = objects->children();
  std::stable_sort(all.begin(), all.end(), sort_layer_idx_bw);
  // Moving each node to the front reverses the order, which is why the sort is descending: layers
  // 2, 5, 1 are sorted to 5, 2, 1 and end as 1, 2, 5.
  for (engine::Node* n : all) objects->move_child(n, 0);
  return mean;
}

}  // namespace game
