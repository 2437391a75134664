// Loading a map folder: choosing its object files, making the objects, and re-making their
// links from the saved ids; the editor's rebuild from the same files.
#include "runtime/map_loader.h"

#include <algorithm>
#include <memory>
#include <set>

#include "engine/anim/path.h"
#include "engine/core/log.h"
#include "engine/io/folders.h"
#include "engine/io/paths.h"
#include "engine/io/scene_codec.h"
#include "engine/physics/body.h"
#include "engine/physics/pin_joint.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/drawable.h"
#include "runtime/map_keys.h"
#include "runtime/map_nodes.h"
#include "runtime/map_rules.h"
#include "runtime/numbered_folders.h"
#include "runtime/obj/axle.h"
#include "runtime/obj/obj_label.h"
#include "runtime/obj/path_object.h"
#include "runtime/obj/placed_object.h"
#include "runtime/obj/teleport.h"
#include "runtime/scene_root.h"
#include "runtime/update_record.h"

namespace game {

using engine::Array;
using engine::Node;
using engine::Value;
using engine::Vec2;

namespace {

const char* kMarbleTemplate = "assets/testmarble";
// The menu map's category of every marble.
constexpr int kMarblesCategory = 2;
const Vec2 kCopyOffset{128, 128};
constexpr int64_t kMaxPathPoints = 100000;

// Appends to a list member. Members filled from files may hold anything; one that is not a
// list is made an empty list first.
void append_item(Value& list, Value item) {
  if (!list.is_array()) list = Array{};
  list.as_array()->push_back(std::move(item));
}

bool contains(const std::string& s, const std::string& part) {
  return s.find(part) != std::string::npos;
}

// The names of a folder path's components, last first (a trailing slash ignored).
std::vector<std::string> last_components(const std::string& folder, size_t n) {
  // "a/tracks/custom/3/" with n = 3 gives "3", "custom", "tracks". A short path gives a shorter
  // list, so callers must check the size before indexing.
  std::vector<std::string> out;
  size_t end = folder.size();
  while (end > 0 && folder[end - 1] == '/') --end;
  while (out.size() < n && end > 0) {
    size_t start = folder.rfind('/', end - 1);
    size_t from = start == std::string::npos ? 0 : start + 1;
    out.push_back(folder.substr(from, end - from));
    if (start == std::string::npos) break;
    end = start;
    while (end > 0 && folder[end - 1] == '/') --end;
  }
  return out;
}

// The track a file came from: the folder name after "tracks/" of the built-in data folder,
// "" for a file from anywhere else.
std::string track_of(const std::string& folder) {
  // What follows the first "tracks/" behind the data root, up to the next slash, is the answer:
  // "tracks/3/x" gives "3", the 7 being the length of "tracks/". Folders elsewhere share the
  // answer "", so link_path treats them as one track.
  const std::string& data = engine::Paths::data_root();
  if (data.empty() || folder.rfind(data, 0) != 0) return {};
  std::string rest = folder.substr(data.size());
  size_t at = rest.find("tracks/");
  if (at == std::string::npos) return {};
  rest = rest.substr(at + 7);
  return rest.substr(0, rest.find('/'));
}

// Fifteen digits stay well inside int64_t, so std::stoll in name_object cannot overflow on a text
// that passes. Signs and blanks are refused.
bool is_decimal(const std::string& s) {
  if (s.empty() || s.size() > 15) return false;
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

engine::Path* as_path(Node* n) { return dynamic_cast<engine::Path*>(n); }

void set_layer_idx(Node* top, int64_t layer) {
  if (auto* b = dynamic_cast<PlacedBase*>(settings_node(top))) b->layer_idx = layer;
}

double layer_of(const Node* n) {
  auto* b = dynamic_cast<const PlacedBase*>(n);
  return b ? b->layer_idx.as_real() : 0;
}

// A null a leaves the joint's first end as it is, while a null b clears the second. Both ends are
// stored as paths counted from the joint, so the joint must already hang in its place.
void point_joint(Node& joint, Node* a, Node* b) {
  auto* j = dynamic_cast<engine::PinJoint*>(&joint);
  if (!j) return;
  if (a) j->set_node_a(j->path_to(a));
  j->set_node_b(b ? j->path_to(b) : std::string());
}

}  // namespace

bool is_track_folder(const std::string& folder) {
  // Judged by the folder's own place, never by where the data or user folder lies: a build
  // under ".../tracks-work/" must not make the menu map a track.
  const std::vector<std::string> c = last_components(folder, 3);
  if (c.size() < 2 || !folder_number(c[0])) return false;
  if (c[1] == "tracks") return true;
  return c.size() >= 3 && c[1] == "custom" && c[2] == "tracks";
}

std::vector<std::string> MapLoader::get_dir_files(const std::string& folder, bool extensions_only) {
  std::vector<std::string> out = engine::list_entries(folder);
  if (extensions_only)
    for (std::string& e : out) {
      size_t dot = e.rfind('.');
      e = dot == std::string::npos ? std::string() : e.substr(dot + 1);
    }
  return out;
}

Value& MapLoader::curve_owners() { return curve_owners_ ? *curve_owners_ : root_.path_nodes; }

// ---- selection ---------------------------------------------------------------------------

void MapLoader::select(Node* n) {
  // The selection holds settings nodes, so a path enters it as its rider, and the scan keeps a
  // node from entering twice. Linking runs over the selection and appends to lists, so a double
  // entry would link an object twice.
  if (!n) return;
  Node* s = settings_node(n);
  for (const Value& v : root_.current_sel_objs.items())
    if (v.as_object() == s) return;
  root_.current_sel_objs.array_ref().push_back(Value(s));
}

std::vector<Node*> MapLoader::selection() const { return nodes_in(root_.current_sel_objs); }

// Saved ids are matched within the selection, not the whole tree: what is to be linked must be
// selected first. The first match wins. finish_obj_connections wipes the ids of the objects in the
// tree, after which this finds them no more.
Node* MapLoader::selected_by_saved_id(const std::string& id) const {
  if (id.empty()) return nullptr;
  for (Node* n : selection())
    if (saved_id_of(n) == id) return n;
  return nullptr;
}

void MapLoader::select_names(const Value& names) {
  if (!root_.objects) return;
  for (const Value& v : names.items()) {
    if (!v.is_string()) continue;
    Node* n = root_.find_object(v.as_string());
    // A path is selected by its rider's name.
    if (!n)
      for (Node* top : root_.objects->children())
        if (settings_node(top) != top && settings_node(top)->name() == v.as_string()) n = top;
    select(n);
  }
}

// ---- loading -----------------------------------------------------------------------------

MapConfigRead MapLoader::load_map(const std::string& folder) {
  // The settings come first because they set obj_id_count, which name_object then raises as
  // objects load; read later, they would overwrite it. Counters and timers come before the
  // objects, since link_label_source looks a label's source up among them.
  MapConfigRead read = read_map_config(root_, folder);
  load_counters(root_, folder);
  load_timers(root_, folder);
  load_objs(folder, "custom");
  // Needs the objects' saved ids and wipes them at its end, so it runs after the batch is loaded.
  // It also leaves the selection empty, which is why the objects are selected again for the layer
  // sort below.
  finish_obj_connections();
  if (root_.objects)
    for (Node* n : root_.objects->children()) select(n);
  move_objs_layers(true);
  root_.current_sel_objs = Array{};
  return read;
}

std::vector<Node*> MapLoader::load_objs(const std::string& folder, const std::string& palette_kind,
                                        const std::vector<std::string>& files, bool add_to_tree) {
  std::vector<std::string> listing = get_dir_files(folder);
  std::vector<std::string> todo;
  if (files.empty()) {
    std::set<std::string> settings;
    for (const std::string& e : listing)
      if (is_obj_scene_file(e)) {
        todo.push_back(e);
        settings.insert(settings_file_for(e));
      }
    // A settings file is read with its scene; one without says the folder lost a file.
    for (const std::string& e : listing)
      if (e.rfind("obj_", 0) == 0 && e.size() > 4 &&
          e.compare(e.size() - 4, 4, kSettingsExt) == 0 && !settings.count(e))
        engine::log_line("map: " + folder_file(folder, e) + " has no scene beside it, ignored");
  } else {
    todo = files;
  }
  std::vector<Node*> made;
  for (const std::string& e : todo)
    if (Node* n = load_one(folder, e, listing, palette_kind, !files.empty(), add_to_tree))
      made.push_back(n);
  // Links wait until the batch is complete, because an object may name one that stands later in
  // the list.
  if (add_to_tree) reconnect_objects();
  return made;
}

// Order matters: the scene is made, its settings laid over it, the update records checked, then
// the object is named, put in the tree and selected. Linking is left to reconnect_objects, which
// works from that selection. Null means the entry was skipped.
Node* MapLoader::load_one(const std::string& folder, const std::string& entry,
                          const std::vector<std::string>& listing, const std::string& kind,
                          bool listed, bool add_to_tree) {
  Node* top = nullptr;
  // Outside the editor such an entry stands for a marble in the user folder and is built from a
  // template; no scene or settings file of this map folder is read for it.
  if (!policy_.editor && contains(entry, "custom_marble")) {
    top = custom_marble(entry);
    if (!top) return nullptr;
  } else {
    if (!engine::is_safe_name(entry)) {
      engine::log_line("map: '" + entry + "' cannot name a file of the folder, skipped");
      return nullptr;
    }
    top = engine::SceneCodec::load(folder_file(folder, entry), &map_scene_rules());
    if (!top) return nullptr;  // the reader or the codec logged why, naming the file
    // Paths, and path points, known by their LeftTan child, stay as loaded. For the rest the copy
    // replaces and frees the loaded node, so it has to be made before settings are applied or
    // pointers into the object are taken.
    if (policy_.editor && !as_path(top) && !top->find_child("LeftTan"))
      top = get_rigidbody_copy(top);
    std::string cfg_name = settings_file_for(entry);
    std::string from = folder_file(folder, entry);
    if (std::find(listing.begin(), listing.end(), cfg_name) != listing.end()) {
      engine::ConfigFile cfg;
      if (cfg.load(folder_file(folder, cfg_name), engine::ConfigFile::kMaxSmallTextBytes)) {
        set_obj_settings(root_, *top, cfg, policy_, cfg_name);
        from += " with " + cfg_name;
      } else {
        engine::log_line("map: " + cfg_name + " is unreadable, the object keeps its scene values");
      }
    }
    // Runs with or without a settings file, as the scene itself can carry a record, and after the
    // settings, whose four record keys were let in without a check of how they fit together.
    check_update_records(*top, from);
  }
  top->set_meta(kLoadedFromMeta, folder);
  Node* body = settings_node(top);
  auto* placed = dynamic_cast<PlacedBase*>(body);
  if (placed) placed->made_from = folder_file(folder, entry);

  if (policy_.editor && (kind == "shapes" || kind == "spinners"))
    if (Node* shape = body->child(0))
      for (Node* k : shape->children())
        if (k->name() != "S_Item" && k->name() != "S_Locked") {
          if (auto* d = dynamic_cast<engine::Drawable*>(k))
            d->set_modulate(engine::Color(0, 0, 0, 1));
          break;
        }

  // Named before it joins the tree, so the search for a taken name cannot find the object itself.
  name_object(*top, folder);

  if (add_to_tree && root_.objects) {
    root_.objects->add_child(top);
    if (placed && placed->layer_idx.is_nil()) set_layer_idx(top, top->index());
    if (policy_.editor) {
      auto* d = dynamic_cast<engine::Drawable*>(top);
      if (body != top)
        if (auto* r = dynamic_cast<engine::Drawable*>(body)) r->set_position({});
      if (listed && d) {
        if (body != top) {
          if (auto* r = dynamic_cast<engine::Drawable*>(body))
            r->set_position(r->position() + kCopyOffset);
          engine::Curve& c = *as_path(top)->curve();
          for (int i = 0; i < c.point_count(); ++i)
            c.set_point_position(i, c.point_position(i) + kCopyOffset);
        } else {
          d->set_position(d->position() + kCopyOffset);
        }
      }
    }
  }

  // Gives the path a curve of its own, so later edits do not reach another holder of the same one.
  // Sharing with a parent is set up afterwards, in link_path.
  if (engine::Path* p = as_path(top)) p->set_curve(std::make_shared<engine::Curve>(*p->curve()));
  select(top);

  if (!policy_.editor && is_track_folder(folder)) {
    if (placed) placed->part_of_track = true;
    if (auto* b = dynamic_cast<engine::Body*>(body)) {
      if (root_.objects)
        if (auto* mixer = dynamic_cast<engine::Body*>(root_.objects->find_child("47")))
          b->add_collision_exception(mixer);
      if (auto* drag = dynamic_cast<engine::Body*>(root_.find_child("DragMarble")))
        b->add_collision_exception(drag);
    }
  }
  if (body->get("exe_rate")[1].is_number() && body->get("exe_rate")[1].as_int() == 0)
    collision_event_off(*body);
  return top;
}

// Unhooks the body's own handler. In the editor a body with a teleport keeps its contact monitor
// and sends the signal to the teleport instead; otherwise a rigid body's monitor is switched off.
// link_teleport tests for an existing connection, so the one made here is not doubled.
void MapLoader::collision_event_off(Node& body) {
  body.disconnect(kCollisionSignal, body.id(), kBodyHandler);
  Node* tp = body.find_child("Teleport");
  if (policy_.editor && tp) {
    if (!body.is_connected(kCollisionSignal, tp->id(), kTeleportHandler))
      body.connect(kCollisionSignal, tp->id(), kTeleportHandler, engine::kConnectPersistent);
    return;
  }
  if (auto* rb = dynamic_cast<engine::RigidBody*>(&body)) rb->set_contact_monitor(false);
}

// An object keeps its saved id as its name unless the id is empty, unusable as a name or already
// taken. Outside the editor, objects from track folders get new numbers regardless, since several
// tracks can carry the same ids. saved_id itself is not touched, so links by saved id still work
// after a rename.
void MapLoader::name_object(Node& top, const std::string& folder) {
  std::string id = saved_id_of(&top);
  bool taken = !id.empty() && root_.find_object(id);
  bool fresh = id.empty() || !engine::is_safe_name(id) || taken ||
               (!policy_.editor && is_track_folder(folder));
  if (fresh) {
    // Skip ids that objects loaded under their saved names already hold.
    while (root_.find_object(std::to_string(root_.obj_id_count))) ++root_.obj_id_count;
    top.set_name(std::to_string(root_.obj_id_count++));
    return;
  }
  top.set_name(id);
  // Keeps the counter above the number just taken: with obj_id_count at 12 a loaded "41" raises it
  // to 42, while a loaded "5" leaves it alone.
  if (is_decimal(id) && std::stoll(id) >= root_.obj_id_count)
    root_.obj_id_count = std::stoll(id) + 1;
}

Node* MapLoader::custom_marble(const std::string& entry) {
  // "custom_marble_7" and "custom_marble7" both give the id "7", which names the folder under
  // marbles/custom. The find cannot fail, because load_one calls this only for entries that
  // contain the word.
  std::string id = entry.substr(entry.find("custom_marble") + std::string("custom_marble").size());
  if (!id.empty() && id[0] == '_') id = id.substr(1);
  std::string folder = engine::Paths::user({"marbles", "custom", id});
  if (folder.empty()) {
    engine::log_line("map: custom marble '" + entry + "' names no usable folder, skipped");
    return nullptr;
  }
  Node* m = instance_data_scene(kMarbleTemplate);
  if (!m) return nullptr;
  if (Value* saved = saved_id_field(m)) *saved = entry;
  Node* body = settings_node(m);
  std::string icon = folder_file(folder, "icon.png");
  if (Node* shape = body->child(0))
    for (Node* k : shape->children())
      if (k->has_property("texture")) {
        k->set("texture", engine::is_file(icon) ? icon : std::string());
        break;
      }
  engine::ConfigFile map;
  std::string name = "New Marble";
  if (engine::is_file(folder_file(folder, "map.cfg")) && map.load(folder_file(folder, "map.cfg")))
    name = map.get_value("Settings", "map_name", name).as_string();
  if (name.empty()) name = "New Marble";
  if (auto* marble = dynamic_cast<PlacedObject*>(body)) {
    marble->obj_name = name;
    marble->trail = true;
    marble->self_col = true;
    marble->categories = Value::array({kMarblesCategory});
    marble->body_mode = 2;
    marble->label = true;
  }
  if (auto* label = dynamic_cast<ObjLabel*>(body->find_child("Label"))) label->label_text = name;
  engine::ConfigFile base;
  std::string base_path = folder_file(folder, "obj_0.cfg");
  if (engine::is_file(base_path) && base.load(base_path, engine::ConfigFile::kMaxSmallTextBytes)) {
    // An absent or empty list leaves the template trail's colours. The key gate also refuses a
    // list that holds something other than texts.
    Value colors = base.get_value("TSettings", "colors");
    if (Node* trail = body->find_child("Trail"))
      if (colors.is_array() && colors.size() > 0)
        assign_key(*trail, KeySet::Trail, "obj_0.cfg", "colors", colors);
  }
  return m;
}

// ---- linking -----------------------------------------------------------------------------

void MapLoader::reconnect_objects() {
  // Two passes over the same snapshot: link_path must have made the slots of the paths before a
  // path point can take its slot, whatever their order in the folder.
  std::vector<Node*> sel = selection();
  for (Node* obj : sel) {
    if (auto* label = dynamic_cast<ObjLabel*>(obj->find_child("Label"))) link_label_source(*label);
    if (Node* tp = obj->find_child("Teleport")) link_teleport(*obj, *tp);
    if (auto* axle = dynamic_cast<Axle*>(obj)) link_axle_joints(*axle);
    if (auto* pinned = dynamic_cast<PlacedBase*>(obj); pinned && pinned->is_pinned)
      link_pinned(*pinned);
    if (PathObject* path = rider_path(obj)) link_path(*path);
  }
  // Path points, once every path has its slots.
  for (Node* n : sel)
    if (auto* pt = dynamic_cast<PlacedObject*>(n); pt && pt->find_child("LeftTan"))
      link_path_point(*pt, sel);
}

// The counter or timer whose value the label shows.
void MapLoader::link_label_source(ObjLabel& label) {
  // "counter_3" gives the id "3" and looks among the counters, "timer_3" among the timers. A
  // source that is not found leaves label_objval unchanged.
  std::string src = label.label_objval_id.as_string();
  Node* from = nullptr;
  std::optional<std::string> id;
  if ((id = name_after(src, "counter_")) && root_.counters)
    from = root_.counters->find_child(*id);
  else if ((id = name_after(src, "timer_")) && root_.timers)
    from = root_.timers->find_child(*id);
  // Counters and timers are named by their saved ids; check it all the same.
  if (from && saved_id_of(from) != *id) from = nullptr;
  if (from) label.label_objval = from->id();
}

// The teleport's targets, and its object's collisions sent to it unless it is only a target.
void MapLoader::link_teleport(Node& obj, Node& tp_node) {
  auto* tp = dynamic_cast<Teleport*>(&tp_node);
  if (tp)
    link_stored_names(*tp, tp->target_nodes,
                      [this](const std::string& id) { return selected_by_saved_id(id); });
  // The connection test keeps a repeated run, or a connection already made by collision_event_off,
  // from delivering one hit twice.
  if (!(tp && tp->is_target) && !obj.is_connected(kCollisionSignal, tp_node.id(), kTeleportHandler))
    obj.connect(kCollisionSignal, tp_node.id(), kTeleportHandler, engine::kConnectPersistent);
}

// One pin joint per body the axle lists, pointed at that body, which learns its axle.
void MapLoader::link_axle_joints(Axle& axle) {
  std::vector<std::string> wanted;
  for (const Value& v : axle.pjoint_ids.items()) wanted.push_back(v.as_string());
  for (Node* j : axle.pin_joints())
    if (std::find(wanted.begin(), wanted.end(), j->name()) == wanted.end()) {
      axle.remove_child(j);
      j->free_now();
    }
  // Becomes the new pjoint_ids: saved ids go in, live names come out. An id whose joint cannot be
  // made or whose partner is not found keeps its place, so the list keeps its length.
  Array now;
  for (const std::string& id : wanted) {
    Node* joint = axle.find_child(id);
    if (!joint) {
      engine::Object* o = engine::ClassRegistry::create("PinJoint");
      joint = dynamic_cast<Node*>(o);
      if (!joint) {
        delete o;
        now.push_back(id);
        continue;
      }
      joint->set_name(id);
      axle.add_child(joint);
      joint->set_owner(&axle);
    }
    Node* partner = selected_by_saved_id(id);
    if (partner) {
      // The partner may have been renamed on load: saved as "3", it can live as "15". The joint
      // takes the live name because reconnect_pinjoints later finds both joint and partner by it.
      joint->set_name(partner->name());
      point_joint(*joint, &axle, partner);
      if (auto* hung = dynamic_cast<PlacedObject*>(partner))
        append_item(hung->axle_nodes, Value(&axle));
      else if (auto* driven = dynamic_cast<Axle*>(partner))
        driven->axle_id = axle.name();
    }
    now.push_back(joint->name());
  }
  axle.pjoint_ids = Value(now);
}

// The joints of a pinned object, renamed after and pointed at their partners.
void MapLoader::link_pinned(PlacedBase& obj) {
  for (Node* j : obj.pin_joints())
    if (Node* partner = selected_by_saved_id(j->name())) {
      j->set_name(partner->name());
      point_joint(*j, &obj, partner);
    }
}

// The path's point slots, and the curve it shares with its parent path (or owns).
void MapLoader::link_path(PathObject& path) {
  // One slot per point; the count comes from the file, so it is bounded like the settings.
  int64_t n = std::min<int64_t>(path.points_size, kMaxPathPoints);
  // Null slots for now, filled by link_path_point. A point that fails to load leaves its slot
  // null, so the indexes of the others hold.
  for (int64_t i = 0; i < n; ++i) append_item(path.points, Value());
  std::string parent_id = path.path_parent_id.as_string();
  if (parent_id.empty()) {
    curve_owners().array_ref().push_back(Value(&path));
    return;
  }
  if (!root_.objects) return;
  PathObject* parent = nullptr;
  std::string track = track_of(path.get_meta(kLoadedFromMeta).as_string());
  // Searches the tree, not just the batch, so a child can find a parent loaded earlier. Outside
  // the editor the tracks must match too, because saved ids can repeat from track to track. The
  // last match wins.
  for (Node* k : root_.objects->children()) {
    auto* p = dynamic_cast<PathObject*>(k);
    if (!p || p == &path || saved_id_of(p) != parent_id) continue;
    if (!policy_.editor && track_of(k->get_meta(kLoadedFromMeta).as_string()) != track) continue;
    parent = p;
  }
  if (parent) {
    append_item(parent->path_children, Value(&path));
    path.path_parent = parent->id();
    // Parent and child now hold the same curve object, so a change through one shows in the other.
    // When no parent is found, the path keeps the copy made in load_one.
    path.set_curve(parent->curve());
  }
}

// A path point takes its slot on the path of the batch it names.
void MapLoader::link_path_point(PlacedObject& pt, const std::vector<Node*>& sel) {
  std::string pid = pt.path_id.as_string();
  PathObject* path = nullptr;
  for (Node* r : sel)
    if (PathObject* p = rider_path(r))
      if (saved_id_of(p) == pid) path = p;
  if (!path) return;
  pt.path_id = path->name();
  Value& points = path->points;
  // A missing index becomes -1 and fails the test below. With points_size 3 the slots are 0 to 2,
  // and a point with index 3 gets none.
  int64_t idx = pt.path_point_idx.as_int(-1);
  if (points.is_array() && idx >= 0 && static_cast<size_t>(idx) < points.size())
    (*points.as_array())[static_cast<size_t>(idx)] = Value(&pt);
}

// Turns the remaining saved ids into live links and then discards them. The order is fixed: names
// in the categories are linked while everything is selected, objects kept out of the tree leave
// after that, and the ids go last. Once wiped, they cannot be mistaken for equal ids of a later
// load.
void MapLoader::finish_obj_connections() {
  if (!root_.objects) return;
  root_.current_sel_objs = Array{};
  for (Node* n : root_.objects->children()) select(n);

  // Only lists are walked: an entry of another shape stays as it was read.
  for (const Value& rec : root_.categories.items())
    if (rec.is_array() && rec.size() >= 2 && rec[1].is_array())
      for (Value& item : *rec[1].as_array())
        if (item.is_array())
          for (Value& v : *item.as_array())
            if (v.is_string())
              if (Node* n = selected_by_saved_id(v.as_string())) v = Value(n);

  std::vector<Node*> kept;
  for (Node* n : root_.objects->children())
    if (auto* b = dynamic_cast<PlacedBase*>(settings_node(n)); b && !b->in_tree) kept.push_back(n);
  for (Node* n : kept) {
    Node* s = settings_node(n);
    Array& sel = root_.current_sel_objs.array_ref();
    // Taken out of the selection as well, so a counter or timer below cannot link its labels to an
    // object that is not in the tree.
    sel.erase(
        std::remove_if(sel.begin(), sel.end(), [s](const Value& v) { return v.as_object() == s; }),
        sel.end());
    root_.objects->remove_child(n);
    if (policy_.editor) {
      Array& owners = curve_owners().array_ref();
      owners.erase(std::remove_if(owners.begin(), owners.end(),
                                  [n](const Value& v) { return v.as_object() == n; }),
                   owners.end());
    }
    bool held = false;
    for (const Value& v : root_.save_del_objs.items()) held = held || v.as_object() == n;
    // Not a spawn template: nothing saves it again, the root frees it with the race.
    if (!held) root_.hold_removed(n);
  }

  // Must precede the wiping of the ids, since the label names are matched against them.
  for (Node* parent : {root_.counters, root_.timers}) {
    if (!parent) continue;
    for (Node* owner : parent->children()) {
      link_stored_names(*owner, owner->get("update_labels"),
                        [this](const std::string& id) { return selected_by_saved_id(id); });
    }
  }

  // A path's rider carries the saved id of its settings too.
  for (Node* n : root_.objects->children())
    for (Node* k : {n, settings_node(n)})
      if (Value* saved = saved_id_field(k)) *saved = Value();
  root_.current_sel_objs = Array{};
}

void MapLoader::move_objs_layers(bool front) {
  if (!root_.objects) return;
  std::vector<Node*> sel = selection();
  // Bringing to the front sorts upwards and moves each object to the end: layers 5, 2, 8 go as 2,
  // 5, 8 and stay in that order. Sending back sorts downwards and moves each to index 0: 8, 5, 2
  // also end as 2, 5, 8.
  std::stable_sort(sel.begin(), sel.end(), [front](Node* a, Node* b) {
    double la = layer_of(a), lb = layer_of(b);
    return front ? la < lb : la > lb;
  });
  for (Node* s : sel) {
    Node* top = top_object(s);
    if (top->parent() != root_.objects) continue;
    root_.objects->move_child(top, front ? root_.objects->child_count() - 1 : 0);
  }
  for (Node* n : root_.objects->children()) set_layer_idx(n, n->index());
  reconnect_pinjoints(false);
}

// Points the joints again by live node names, where the link functions go by saved ids, so it
// still works after these are wiped.
void MapLoader::reconnect_pinjoints(bool on_test) {
  std::vector<Node*> sel = selection();
  for (Node* obj : sel) {
    if (auto* axle = dynamic_cast<Axle*>(obj); axle && root_.objects)
      for (const Value& id : axle->pjoint_ids.items())
        if (Node* j = obj->find_child(id.as_string()))
          point_joint(*j, obj, settings_node(root_.objects->find_child(id.as_string())));
    if (auto* hung = dynamic_cast<PlacedObject*>(obj);
        hung && hung->axle && hung->axle_nodes.size() > 0)
      if (auto* axle = dynamic_cast<Node*>(hung->axle_nodes[0].as_object()))
        if (Node* j = axle->find_child(obj->name())) point_joint(*j, axle, obj);
  }
  for (Node* obj : sel) {
    auto* pinned = dynamic_cast<PlacedBase*>(obj);
    if (!pinned || !pinned->is_pinned) continue;
    for (Node* j : pinned->pin_joints()) {
      Node* partner = root_.find_object(j->name());
      // A partner that is gone clears the joint's second end rather than leaving the old path in
      // it.
      point_joint(*j, obj, partner ? settings_node(partner) : nullptr);
    }
  }
  if (on_test) root_.current_sel_objs = Array{};
}

// ---- editor rebuild ----------------------------------------------------------------------

Node* MapLoader::get_rigidbody_copy(Node* body) {
  // Takes over body: on success the original is freed and the caller must go on with the returned
  // node. When duplication fails the original comes back as it was, so a non-null body gives a
  // non-null result.
  if (!body) return nullptr;
  Node* copy = body->duplicate();
  if (!copy) return body;
  if (Node* sel = copy->find_child("Select")) {
    copy->remove_child(sel);
    sel->free_now();
  }
  copy->set_name(body->name());
  engine::SceneCodec::own_subtree(*copy);
  // The copy's class gives it its pointer and collision handlers afresh.
  if (auto* b = dynamic_cast<engine::Body*>(copy)) b->set_input_pickable(true);
  body->free_now();
  return copy;
}

// Makes a bare shape of the same class with the name and those listed properties that the source
// has; children and metadata are not copied. The caller owns the result, and null means the class
// could not be made as a node.
Node* get_colpoly_copy(const Node& shape) {
  engine::Object* o = engine::ClassRegistry::create(shape.class_name());
  Node* copy = dynamic_cast<Node*>(o);
  if (!copy) {
    delete o;
    return nullptr;
  }
  copy->set_name(shape.name());
  for (const char* k : {"position", "rotation", "scale", "disabled", "radius", "extents", "points"})
    if (shape.has_property(k)) copy->set(k, shape.get(k));
  return copy;
}

}  // namespace game
