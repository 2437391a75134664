/*
 * Stateless helpers that answer questions about map objects and their files. The file half builds
 * and recognises pair names by plain string work, without touching the disk. The node half moves
 * between a path object and its rider in both directions, so a caller holding either one can reach
 * the other. `instance_data_scene` alone reads a file, and it hands back a new node or null.
 */
#include "runtime/map_nodes.h"

#include "engine/anim/path.h"
#include "engine/core/log.h"
#include "engine/io/paths.h"
#include "engine/io/scene_codec.h"
#include "runtime/obj/path_object.h"
#include "runtime/obj/placed_base.h"
#include "runtime/track_counter.h"
#include "runtime/track_timer.h"

namespace game {

std::string obj_scene_file(const std::string& name) { return "obj_" + name + kSceneExt; }
std::string obj_settings_file(const std::string& name) { return "obj_" + name + kSettingsExt; }

namespace {
bool ends_with(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}
}  // namespace

std::string folder_file(const std::string& folder, const std::string& name) {
  if (!folder.empty() && folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

bool is_obj_scene_file(const std::string& entry) {
  // The length test demands at least one character of name: "obj_.scn" has 8 and is refused,
  // "obj_1.scn" has 9 and passes.
  return entry.rfind("obj_", 0) == 0 && ends_with(entry, kSceneExt) &&
         entry.size() > 4 + std::string(kSceneExt).size();
}

std::string settings_file_for(const std::string& scene_entry) {
  std::string base = scene_entry;
  // An entry without the scene ending is kept whole and just gets the settings ending added.
  if (ends_with(base, kSceneExt)) base.resize(base.size() - std::string(kSceneExt).size());
  return base + kSettingsExt;
}

PlacedBase* path_rider(const engine::Node* n) {
  auto* p = dynamic_cast<const PathObject*>(n);
  return p ? p->rider() : nullptr;
}

// Climbs two levels, from rider to follower to path, and then asks the path whether this node
// really is its rider, so another node under the follower gives null.
PathObject* rider_path(const engine::Node* rider) {
  engine::Node* f = rider ? rider->parent() : nullptr;
  if (!dynamic_cast<engine::PathFollower*>(f)) return nullptr;
  auto* p = dynamic_cast<PathObject*>(f->parent());
  return p && p->rider() == rider ? p : nullptr;
}

engine::Node* settings_node(engine::Node* n) {
  if (PlacedBase* r = path_rider(n)) return r;
  return n;
}

engine::Node* top_object(engine::Node* n) {
  if (engine::Node* p = rider_path(n)) return p;
  return n;
}

// The pointer leads into the node itself, so writing through it changes the node, and it must not
// outlive that node.
engine::Value* saved_id_field(engine::Node* n) {
  if (auto* b = dynamic_cast<PlacedBase*>(n)) return &b->saved_id;
  if (auto* p = dynamic_cast<PathObject*>(n)) return &p->saved_id;
  if (auto* c = dynamic_cast<TrackCounter*>(n)) return &c->saved_id;
  if (auto* t = dynamic_cast<TrackTimer*>(n)) return &t->saved_id;
  return nullptr;
}

std::string saved_id_of(const engine::Node* n) {
  // The cast only lets the lookup be shared; the value is read and never written here.
  const engine::Value* v = saved_id_field(const_cast<engine::Node*>(n));
  return v && v->is_string() ? v->as_string() : std::string();
}

engine::Value name_of(const engine::Value& v) {
  if (!v.is_object()) return v;
  auto* n = dynamic_cast<engine::Node*>(v.as_object());
  // A handle that no longer gives a node becomes an empty value, not an empty string.
  return n ? engine::Value(n->name()) : engine::Value();
}

engine::Value names_in(const engine::Value& v) {
  if (!v.is_array()) return name_of(v);
  engine::Array out;
  for (const engine::Value& e : v.items()) out.push_back(names_in(e));
  return out;
}

engine::Node* instance_data_scene(const std::string& relative) {
  std::vector<std::string> parts;
  size_t start = 0;
  // With `<=`, even empty text yields one part, so `parts.back()` below always exists.
  // "assets/Counter" becomes "assets" and "Counter", then "Counter.scn".
  while (start <= relative.size()) {
    size_t slash = relative.find('/', start);
    if (slash == std::string::npos) slash = relative.size();
    parts.push_back(relative.substr(start, slash - start));
    start = slash + 1;
  }
  parts.back() += kSceneExt;
  std::string path = engine::join_checked(engine::Paths::data_root(), parts);
  if (path.empty()) return nullptr;
  engine::Node* n = engine::SceneCodec::load(path);
  if (!n) engine::log_line("map: template " + relative + " cannot be read");
  return n;
}

std::vector<engine::Node*> nodes_in(const engine::Value& list) {
  std::vector<engine::Node*> out;
  for (const engine::Value& v : list.items())
    if (auto* n = dynamic_cast<engine::Node*>(v.as_object())) out.push_back(n);
  return out;
}

}  // namespace game
