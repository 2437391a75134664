// The settings file of a placed object: writing it beside the saved scene, and reading it
// back onto the object the scene made.
#include "runtime/object_files.h"

#include <set>

#include "engine/anim/tween.h"
#include "engine/core/log.h"
#include "engine/io/paths.h"
#include "engine/io/scene_codec.h"
#include "engine/physics/body.h"
#include "engine/physics/shapes.h"
#include "engine/render/drawable.h"
#include "runtime/map_config.h"
#include "runtime/map_keys.h"
#include "runtime/map_nodes.h"
#include "runtime/obj/axle.h"
#include "runtime/obj/obj_label.h"
#include "runtime/obj/path_object.h"
#include "runtime/obj/placed_base.h"
#include "runtime/obj/placed_object.h"
#include "runtime/obj/teleport.h"
#include "runtime/scene_root.h"

namespace game {

using engine::Array;
using engine::ConfigFile;
using engine::Node;
using engine::Value;
using engine::Vec2;

// ---- writing --------------------------------------------------------------------------------

namespace {

// Sections of an object's settings file, one per part of the object.
const char* kPath = "PSettings";       // the path object of a rider
const char* kBody = "Settings";        // the body itself
const char* kTrail = "TSettings";      // its `Trail`
const char* kLabel = "LSettings";      // its `Label`
const char* kTeleport = "TPSettings";  // its `Teleport`
const char* kItem = "ISettings";       // the price tag of a shop item

// A property name with the default that the omission rule gets for it. `{}` stands for an unset
// value, as `path_id` has before it is given one.
struct KeyDefault {
  const char* key;
  Value def;
};

// Writes each key the object has, in order, under the omission rule.
void write_keys(ConfigFile& f, const char* section, const Node& n,
                std::initializer_list<KeyDefault> keys) {
  // The property check lets one key list serve different body classes: a key the class did not
  // register is passed over.
  for (const KeyDefault& k : keys)
    if (n.has_property(k.key)) set_val_section_key(f, section, k.key, n.get(k.key), k.def);
}

// The collision node is taken by position, not by name. It has to stay the body's first child,
// because the sprite, the price tag and the size keys are all reached through it.
Node* shape_of(const Node& body) { return body.child(0); }

// Gives the first drawable under the collision node that is neither the outline `S_Item` nor the
// lock picture `S_Locked`, or null. Without the two names, a shop item could have its lock tinted
// and scaled in place of its sprite.
engine::Drawable* sprite_of(const Node& body) {
  Node* shape = shape_of(body);
  if (!shape) return nullptr;
  for (Node* k : shape->children())
    if (k->name() != "S_Item" && k->name() != "S_Locked")
      if (auto* d = dynamic_cast<engine::Drawable*>(k)) return d;
  return nullptr;
}

Node* price_tag_of(const Node& body) {
  Node* shape = shape_of(body);
  return shape ? shape->find_child("S_Locked") : nullptr;
}

// A null shape answers false to both tests, so callers need not check it first.
bool is_circle(const Node* shape) { return shape && shape->is_class("CircleShape"); }
bool is_rect(const Node* shape) { return shape && shape->is_class("RectangleShape"); }

// Tween children that carry a settings section of their own.
std::vector<Node*> tween_children(const Node& body) {
  // A tween without an `ease_type` property is left out. Writer and reader both use this list and
  // take the node's name as the section name, so a renamed tween no longer finds its old section.
  std::vector<Node*> out;
  for (Node* k : body.children())
    if (dynamic_cast<engine::Tween*>(k) && k->has_property("ease_type")) out.push_back(k);
  return out;
}

void write_path(ConfigFile& f, const PathObject& path) {
  // The node's current name is stored as the id, not the `saved_id` the object may hold, so a
  // rename reaches the file at the next save.
  set_val_section_key(f, kPath, "saved_id", path.name());
  set_val_section_key(f, kPath, "points_size", static_cast<int64_t>(path.points.size()));
  write_keys(f, kPath, path,
             {{"trans_type", 0},
              {"ease_type", 2},
              {"duration", 3.0},
              {"delay", 0.0},
              {"delay_once", true},
              {"prev_dur", 3.0},
              {"is_uoffset", false},
              {"uoffset", 0.0},
              {"repeat", true},
              {"path_mode", 1},
              {"path_start", 0.0},
              {"path_end", 1.0},
              {"rotate", true},
              {"closed", false}});
  // The shared curve's owner by its current name, or the link as it was read.
  Value parent = name_of(Value(path.path_parent));
  // Without a name from the live link, the text that was read is written again, so a link that was
  // not resolved survives loading and saving.
  if (!parent.is_string()) parent = path.path_parent_id;
  set_val_section_key(f, kPath, "path_parent_id", parent);
}

// Stores the look and size of a rider's child nodes in the same section as the body's own keys;
// `apply_rider_node_key` is the reading side. A circle gets `radius`, a rectangle `extents`, and
// another shape gets neither, nor a `sprite_scale`.
void write_rider_nodes(ConfigFile& f, const Node& rider) {
  Node* shape = shape_of(rider);
  engine::Drawable* sprite = sprite_of(rider);
  if (sprite) set_val_section_key(f, kBody, "modulate", sprite->modulate());
  if (auto* d = dynamic_cast<const engine::Drawable*>(shape))
    set_val_section_key(f, kBody, "scale", d->scale());
  if (auto* c = dynamic_cast<const engine::CircleShape*>(shape))
    set_val_section_key(f, kBody, "radius", c->radius());
  if (auto* r = dynamic_cast<const engine::RectangleShape*>(shape))
    set_val_section_key(f, kBody, "extents", r->extents());
  if ((is_circle(shape) || is_rect(shape)) && sprite)
    set_val_section_key(f, kBody, "sprite_scale", sprite->scale());
}

// Writes the body's keys, then one section for each part it has. A part that is absent writes
// nothing, and the reader relies on this: in the editor a teleport section alone is enough to have
// a teleport made.
void write_body(ConfigFile& f, const Node& b) {
  set_val_section_key(f, kBody, "saved_id", b.name());
  write_keys(f, kBody, b, {{"group_id", 0},        {"obj_name", ""},       {"edit_layer", {}},
                           {"obj_bounce", 0.25},   {"pjoint_id", 0},       {"reflective", false},
                           {"terminator", false},  {"immortal", false},    {"trail", false},
                           {"click_delay", 0.0},   {"layer_idx", {}},      {"save_on_del", false},
                           {"in_tree", true},      {"axle", false},        {"self_col", false},
                           {"vel", Vec2()},        {"angvel", 0.0},        {"grav_dir", 1},
                           {"grav_strength", 1.0}, {"in_hud", false},      {"categories", Array{}},
                           {"anim_astart", false}, {"follow_path", false}, {"anim_rot", {}},
                           {"anim_scale", {}},     {"is_pinned", false}});
  if (b.has_property("update_atbs")) write_update_record(f, kBody, b, Value::array({0, 0, 0}));
  write_keys(f, kBody, b, {{"body_mode", 1}, {"timetolive", 61.0}});
  if (auto* axle = dynamic_cast<const Axle*>(&b)) {
    // Same fallback as for the path parent: the axle's current name if it has one, else the id as
    // it was read.
    Value axle_id = name_of(Value(axle->axle_node));
    if (!axle_id.is_string()) axle_id = axle->axle_id;
    set_val_section_key(f, kBody, "axle_id", axle_id, "");
    write_keys(f, kBody, b,
               {{"motor", false},
                {"motor_dir", 1},
                {"motor_speed", 0.0},
                {"motor_torque", 0.0},
                {"pjoint_count", 0}});
    set_val_section_key(f, kBody, "pjoint_ids", names_in(axle->pjoint_ids), Array{});
  }

  if (Node* trail = b.find_child("Trail")) {
    set_val_section_key(f, kTrail, "length", trail->get("length"));
    set_val_section_key(f, kTrail, "colors", trail->get("colors"), Array{});
  }
  if (Node* label = b.find_child("Label")) {
    set_val_section_key(f, kBody, "label", b.get("label"));
    write_keys(f, kLabel, *label,
               {{"label_text", "Text"},
                {"label_font", "Montserrat-ExtraBold"},
                {"label_fsize", 64},
                {"label_align", 0}});
    // The text colour is the label node's own `modulate`, stored under another name, so the reader
    // has to treat this key apart from the other label keys.
    set_val_section_key(f, kLabel, "label_color", label->get("modulate"));
    if (auto* shown = dynamic_cast<const ObjLabel*>(label); shown && shown->label_dispval) {
      set_val_section_key(f, kLabel, "label_dispval", true);
      // The stored source id is the starting value and stays when the shown counter or timer no
      // longer exists.
      Value src = shown->label_objval_id;
      if (auto* s = engine::Object::get<Node>(shown->label_objval)) {
        SceneRoot* r = scene_root_of(s);
        // Under a scene root the parent decides between counter and timer; outside one only the
        // class can tell. A node named `laps` among the counters is stored as `counter_laps`,
        // otherwise as `timer_laps`.
        bool counter = r ? s->parent() == r->counters : s->is_class("TrackCounter");
        src = std::string(counter ? "counter_" : "timer_") + s->name();
      }
      set_val_section_key(f, kLabel, "label_objval_id", src);
      set_val_section_key(f, kLabel, "label_value", shown->label_value);
    }
    set_val_section_key(f, kLabel, "label_rotate", label->get("label_rotate"), false);
    // The outline is the editor's too; keep it with the object rather than lose it.
    write_keys(
        f, kLabel, *label,
        {{"outline", false}, {"outline_color", engine::Color(0, 0, 0, 1)}, {"outline_size", 3}});
  }
  if (Node* tp = b.find_child("Teleport")) {
    set_val_section_key(f, kTeleport, "is_target", tp->get("is_target"), false);
    set_val_section_key(f, kTeleport, "target_nodes", stored_names(*tp, tp->get("target_nodes")),
                        Array{});
    set_val_section_key(f, kTeleport, "tp_mode", tp->get("tp_mode"), "alternate");
    set_val_section_key(f, kTeleport, "tp_count", tp->get("tp_count"), -1);
  }
  write_keys(f, kBody, b, {{"path_id", {}}, {"path_point_idx", {}}});
  if (Node* tag = price_tag_of(b))
    for (const char* k : {"price", "category", "subcategory"})
      set_val_section_key(f, kItem, k, tag->get(k));
  for (Node* t : tween_children(b))
    write_keys(f, t->name().c_str(), *t,
               {{"repeat_anim", true},
                {"mode", 1},
                {"delay", 0.0},
                {"delay_once", true},
                {"ini_val", {}},
                {"fin_val", {}},
                {"duration", 3.0},
                {"trans_type", 0},
                {"ease_type", 3}});
}

// Links that the loader re-makes from the files; they are left out of the saved scene.
struct RemovedLink {
  // Ids are kept instead of pointers, so an end that is gone by the time of restoring is looked up
  // and found missing, not followed.
  engine::ObjectId from, to;
  std::string signal, method;
};

void unlink_teleport(Node& body, std::vector<RemovedLink>& removed) {
  Node* tp = body.find_child("Teleport");
  // Only a connection that exists is cut and recorded. Restoring therefore never adds a link the
  // body did not have before the save.
  if (!tp || !body.is_connected(kCollisionSignal, tp->id(), kTeleportHandler)) return;
  body.disconnect(kCollisionSignal, tp->id(), kTeleportHandler);
  removed.push_back({body.id(), tp->id(), kCollisionSignal, kTeleportHandler});
}

// Node groups the loader derives from the settings file (or that only play makes); they stay
// out of the saved scene, so each is stored once.
bool derived_group(const std::string& g) {
  return g.rfind("objs_group_", 0) == 0 || g.rfind("edit_layer_", 0) == 0 || g == "spawned_on_test";
}

// Takes the derived groups off a whole subtree for as long as it lives and puts them back in its
// destructor. It has to outlive the scene save, and it restores the groups on every way out of the
// scope.
struct StrippedGroups {
  std::vector<std::pair<engine::ObjectId, std::string>> groups;
  explicit StrippedGroups(Node& top) {
    std::vector<Node*> all;
    top.collect(all);
    for (Node* n : all) {
      // Works on a copy of the names, because `remove_from_group` changes the node's group set
      // during the loop.
      std::vector<std::string> gs(n->groups().begin(), n->groups().end());
      for (const std::string& g : gs)
        if (derived_group(g)) {
          n->remove_from_group(g);
          groups.emplace_back(n->id(), g);
        }
    }
  }
  ~StrippedGroups() {
    for (auto& [id, g] : groups)
      if (auto* n = engine::Object::get<Node>(id)) n->add_to_group(g);
  }
};

// Hands the rider's `TweenRot` and `TweenScale`, with all nodes below them, to the path object,
// because a rider is saved in a scene whose top node is the path. The new owner stays in place
// after the save.
void own_tweens_by(Node& rider, Node& path) {
  for (const char* name : {"TweenRot", "TweenScale"})
    if (Node* t = rider.find_child(name)) {
      std::vector<Node*> sub;
      t->collect(sub);
      for (Node* n : sub) n->set_owner(&path);
    }
}

}  // namespace

// Builds the settings without changing the object. For a path object with a rider, the path
// section comes first and everything after it describes the rider; for another object, the object
// is itself the body.
ConfigFile get_obj_config_file(const Node& obj) {
  ConfigFile f;
  const Node* body = &obj;
  if (PlacedBase* rider = path_rider(&obj)) {
    write_path(f, static_cast<const PathObject&>(obj));  // path_rider found a path object
    body = rider;
    write_rider_nodes(f, *body);
  }
  write_body(f, *body);
  return f;
}

// Saves each object as a scene and a settings file. Whatever must not reach the scene is taken
// away first and put back afterwards: the selection marks around the whole batch, links and groups
// around each object. A failure makes the result false but does not stop the remaining objects.
bool save_obj_scene_file(SceneRoot& root, const std::string& folder,
                         const std::vector<Node*>& objs) {
  std::vector<Node*> selection = nodes_in(root.current_sel_objs);
  // Selected nodes that are not placed objects have no mark to hide, yet they stay in `selection`
  // and return to the list at the end.
  for (Node* n : selection)
    if (auto* p = dynamic_cast<PlacedObject*>(n)) p->selection_visible(false);
  root.current_sel_objs = Array{};

  bool ok = true;
  for (Node* obj : objs) {
    if (!obj) continue;
    // The name becomes part of two file names. The test comes before any link or group is removed,
    // so skipping the object here leaves nothing to restore.
    if (!engine::is_safe_name(obj->name())) {
      engine::log_line("map: object name '" + obj->name() + "' cannot name a file, not saved");
      ok = false;
      continue;
    }
    std::vector<RemovedLink> removed;
    // For a path object the settings belong to its rider, so the teleport link is looked for
    // there, while the scene is still saved from `obj`.
    Node* body = settings_node(obj);
    if (body != obj) own_tweens_by(*body, *obj);
    unlink_teleport(*body, removed);
    StrippedGroups stripped(*obj);

    // The save stands left of `&&` on purpose: with `ok` already false, the other order would skip
    // writing this file and every later one.
    ok = engine::SceneCodec::save(*obj, folder_file(folder, obj_scene_file(obj->name()))) && ok;
    ok = get_obj_config_file(*obj).save(folder_file(folder, obj_settings_file(obj->name()))) && ok;

    // Links come back once both files are written; the groups follow when `stripped` leaves scope
    // at the end of this pass.
    for (const RemovedLink& l : removed)
      if (engine::Object* from = engine::Object::from_id(l.from))
        from->connect(l.signal, l.to, l.method, engine::kConnectPersistent);
  }

  Array sel;
  for (Node* n : selection) {
    sel.push_back(Value(n));
    if (auto* p = dynamic_cast<PlacedObject*>(n)) p->selection_visible(true);
  }
  root.current_sel_objs = Value(sel);
  return ok;
}

// ---- reading --------------------------------------------------------------------------------

namespace {

// The five node keys of a rider's `Settings`; false for every other key.
bool apply_rider_node_key(Node& rider, const std::string& key, const Value& v,
                          const std::string& where) {
  // Shape and sprite are looked up once; either may be null, which `put` accepts.
  Node* shape = shape_of(rider);
  engine::Drawable* sprite = sprite_of(rider);
  // True means the key was recognised, even if its value was refused. The caller then moves on
  // instead of also offering the key to `assign_key`.
  auto put = [&](Node* n, const char* prop, bool ok) {
    if (!ok || !all_finite(v)) {
      engine::log_line(where + ": key '" + key + "' is not usable, ignored");
      return true;
    }
    // A key whose node is absent is dropped without a log line; only a value the node itself
    // refuses is reported here.
    if (n && !n->set(prop, v))
      engine::log_line(where + ": key '" + key + "' does not fit, ignored");
    return true;
  };
  if (key == "modulate") return put(sprite, "modulate", v.is_color());
  if (key == "scale") return put(shape, "scale", v.is_vec2());
  if (key == "sprite_scale") return put(sprite, "scale", v.is_vec2());
  // A radius of 0 is logged and ignored, since a size has to be above 0. A radius of 20 for a
  // rectangle gets a null node and changes nothing.
  if (key == "radius")
    return put(is_circle(shape) ? shape : nullptr, "radius", v.is_number() && v.as_real() > 0);
  if (key == "extents")
    return put(is_rect(shape) ? shape : nullptr, "extents",
               v.is_vec2() && v.as_vec2().x > 0 && v.as_vec2().y > 0);
  return false;
}

// Offers every key of one section to `assign_key` with the key set of that part. Keys are taken
// one at a time, so a refused key does not keep the following ones from being applied.
void apply_section(Node& target, KeySet set, const ConfigFile& cfg, const char* section,
                   const std::string& where) {
  for (const std::string& key : cfg.section_keys(section))
    assign_key(target, set, where, key, cfg.get_value(section, key));
}

// The editor's reader makes the teleport the file speaks of when the object has none.
Node* make_teleport(Node& body, Node& owner) {
  Node* tp = instance_data_scene(kTeleportTemplate);
  if (!tp) {
    // Without the template a bare `Teleport` is created by class name. The object is still owned
    // here until `add_child`, so one that is not a node has to be deleted.
    engine::Object* o = engine::ClassRegistry::create("Teleport");
    tp = dynamic_cast<Node*>(o);
    if (!tp) {
      delete o;
      return nullptr;
    }
  }
  // The name matters: saver and loader both find the part through `find_child("Teleport")`.
  tp->set_name("Teleport");
  body.add_child(tp);
  std::vector<Node*> sub;
  tp->collect(sub);
  // The owner is the top object, which for a rider is the path and not the body the teleport hangs
  // on.
  for (Node* n : sub) n->set_owner(&owner);
  body.connect(kCollisionSignal, tp->id(), kTeleportHandler, engine::kConnectPersistent);
  return tp;
}

}  // namespace

// Applies a settings file in a fixed order: the path's keys, the body's keys, then each part.
// Later steps read what earlier ones set, such as the deletion flags and `is_target`. Keys that do
// not fit are logged or skipped, and loading goes on with the rest.
void set_obj_settings(SceneRoot& root, Node& obj, const ConfigFile& cfg, const MapPolicy& policy,
                      const std::string& where) {
  Node* body = &obj;
  // Collects the section names that have a reader; the tween names join below, before the last
  // loop reports the others.
  std::set<std::string> known = {kPath, kBody, kTrail, kLabel, kTeleport, kItem};
  if (PlacedBase* rider = path_rider(&obj)) {
    apply_section(obj, KeySet::Path, cfg, kPath, where);
    body = rider;
  }
  bool is_rider = body != &obj;
  auto* placed = dynamic_cast<PlacedBase*>(body);

  for (const std::string& key : cfg.section_keys(kBody)) {
    Value v = cfg.get_value(kBody, key);
    if (is_rider && apply_rider_node_key(*body, key, v, where)) continue;
    // Groups are derived from accepted values only. A `group_id` of 4 puts the body in
    // `objs_group_4`, while 0 means no group.
    if (!assign_key(*body, KeySet::Object, where, key, v)) continue;
    if (key == "group_id" && v.as_int() > 0)
      body->add_to_group("objs_group_" + std::to_string(v.as_int()));
    if (key == "edit_layer" && policy.editor) {
      // The path object carries its rider's layer too, copied after the rider has accepted the
      // value.
      if (is_rider) static_cast<PathObject&>(obj).edit_layer = placed->edit_layer;
      body->add_to_group("edit_layer_" + std::to_string(v.as_int()));
    }
  }

  // Has to follow the body's keys, which set both flags. The list gets the top object, so a rider
  // is entered together with its path.
  if (placed && placed->save_on_del && !placed->in_tree)
    root.save_del_objs.array_ref().push_back(Value(&obj));

  Node* tp = body->find_child("Teleport");
  // Only the editor creates a missing teleport; in play the section has no effect without the
  // node.
  if (!tp && policy.editor && cfg.has_section(kTeleport)) tp = make_teleport(*body, obj);
  if (tp) {
    for (const std::string& key : cfg.section_keys(kTeleport)) {
      Value v = cfg.get_value(kTeleport, key);
      if (key == "target_nodes") {
        // Names stay aside until the batch is linked; the list only ever holds objects.
        if (key_allowed(KeySet::Teleport, key, v, nullptr)) {
          keep_stored_names(*tp, v);
          if (auto* t = dynamic_cast<Teleport*>(tp)) t->target_nodes = Array{};
        } else {
          engine::log_line(where + ": key 'target_nodes' is not a list of texts, ignored");
        }
        continue;
      }
      assign_key(*tp, KeySet::Teleport, where, key, v);
    }
    // Runs after the teleport keys, which may just have set `is_target`, and after the body's
    // keys, so that a mask set there does not replace the 0.
    if (auto* t = dynamic_cast<Teleport*>(tp); policy.editor && t && t->is_target)
      if (auto* b = dynamic_cast<engine::Body*>(body)) b->set_collision_mask(0);
  }

  if (Node* label = body->find_child("Label"))
    for (const std::string& key : cfg.section_keys(kLabel)) {
      Value v = cfg.get_value(kLabel, key);
      if (key == "label_color") {
        if (!v.is_color() || !all_finite(v) || !label->set("modulate", v))
          engine::log_line(where + ": key 'label_color' is not a colour, ignored");
        continue;
      }
      assign_key(*label, KeySet::Label, where, key, v);
    }
  if (Node* trail = body->find_child("Trail"))
    apply_section(*trail, KeySet::Trail, cfg, kTrail, where);
  if (Node* tag = price_tag_of(*body)) {
    // The price is compared after it was applied: a difference shows that the file's value was
    // refused. With -5 in the file the tag still holds its default of 100, so it is set to -1.
    apply_section(*tag, KeySet::PriceTag, cfg, kItem, where);
    // A price the shop cannot charge (another type, below 0) leaves the item unpriced: the
    // shop then leaves it out rather than sell it for the default.
    if (cfg.has_section_key(kItem, "price") && tag->get("price") != cfg.get_value(kItem, "price"))
      tag->set("price", Value(int64_t{-1}));
  }
  for (Node* t : tween_children(*body)) {
    known.insert(t->name());
    apply_section(*t, KeySet::Tween, cfg, t->name().c_str(), where);
  }
  // A section starting with `Tween` is passed over silently even when the body has no such child;
  // other unknown names are logged.
  for (const std::string& s : cfg.sections())
    if (!known.count(s) && s.rfind("Tween", 0) != 0)
      engine::log_line(where + ": unknown section '" + s + "', skipped");
}

}  // namespace game
