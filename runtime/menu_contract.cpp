/*
 * Compares a loaded menu map and its options and credits panels with the name tables of the
 * contract, and gathers what is absent as short text entries. The map check reads objects, labels,
 * counters, category slots and run-function names from one scene root, and carries on after a gap
 * so that a single pass reports them all. The logging function runs that check and turns its list
 * into one line and a yes or no. The panel checks need only the panel node and share one
 * path-testing helper.
 */
#include "runtime/menu_contract.h"

#include <set>

#include "engine/core/log.h"
#include "runtime/map_nodes.h"
#include "runtime/obj/path_object.h"
#include "runtime/obj/placed_base.h"
#include "runtime/scene_root.h"

namespace game {

namespace {

// Every run-function name that a record of `owner` calls.
void collect_run_funcs(const engine::Node& owner, std::set<std::string>& out) {
  if (!owner.has_property("update_atbs")) return;
  // The two arrays run in parallel: where an attribute at [e][k][j] is `run_sel_func`, the value
  // at the same three indices is the function's name.
  const engine::Value atbs = owner.get("update_atbs"), vals = owner.get("update_values");
  for (size_t e = 0; e < atbs.size(); ++e)
    for (size_t k = 0; k < atbs[e].size(); ++k)
      for (size_t j = 0; j < atbs[e][k].size(); ++j)
        if (atbs[e][k][j].as_string() == "run_sel_func") out.insert(vals[e][k][j].as_string());
}

// Accepts null, so the caller can pass layers that may be absent without testing them first.
void collect_tree(const engine::Node* n, std::set<std::string>& out) {
  if (!n) return;
  collect_run_funcs(*n, out);
  for (const engine::Node* k : n->children()) collect_tree(k, out);
}

const engine::Node* kept_object(const SceneRoot& root, const std::string& name) {
  for (const engine::Node* n : nodes_in(root.save_del_objs))
    if (n->name() == name) return n;
  return nullptr;
}

}  // namespace

std::vector<std::string> check_menu_contract(const SceneRoot& root) {
  std::vector<std::string> missing;
  // Generic because the two object tables are arrays of different lengths and therefore of
  // different types.
  auto check_objects = [&](const auto& list) {
    for (const menu::ContractObject& c : list) {
      const engine::Node* n = root.find_object(c.id);
      if (!n) n = kept_object(root, c.id);
      if (!n) {
        missing.push_back(std::string("object ") + c.id);
        continue;
      }
      const auto* path = dynamic_cast<const PathObject*>(n);
      // A failed panel gets this one entry and skips the child test, which would otherwise look on
      // the wrong node.
      if (c.sliding && (!path || !path->rider() || path->rider()->name() != c.id)) {
        missing.push_back(std::string("sliding panel ") + c.id);
        continue;
      }
      // For a path object with a rider the child is sought on the rider: `Label` of 402 must hang
      // on the rider, not on the path.
      const engine::Node* body =
          path && path->rider() ? static_cast<const engine::Node*>(path->rider()) : n;
      if (c.child && !body->find_child(c.child))
        missing.push_back(std::string("child ") + c.child + " of " + c.id);
    }
  };
  check_objects(menu::kHudObjects);
  check_objects(menu::kRaceObjects);
  for (const menu::KeyedLabel& k : menu::kKeyedLabels) {
    const engine::Node* n = stand_in(root.find_object(k.id));
    if (!n || !n->find_child("Label"))
      missing.push_back(std::string("label ") + k.id + " (" + k.key + ")");
  }
  if (!root.find_object(menu::kBossMarble) && !kept_object(root, menu::kBossMarble))
    missing.push_back(std::string("object ") + menu::kBossMarble);

  for (const char* c : menu::kCounters)
    if (!root.counters || !root.counters->find_child(c))
      missing.push_back(std::string("counter ") + c);
  for (const char* t : menu::kTimers)
    if (!root.timers || !root.timers->find_child(t)) missing.push_back(std::string("timer ") + t);
  // An absent counter was already reported by the loop above, so a link is reported only when its
  // counter exists. An absent panel does count as unlinked here, in addition to its own object
  // entry.
  for (const menu::CounterLink& l : menu::kCounterLinks) {
    const engine::Node* c = root.counters ? root.counters->find_child(l.counter) : nullptr;
    const engine::Node* shown = stand_in(root.find_object(l.id));
    bool linked = false;
    if (c && shown)
      for (const engine::Value& v : c->get("update_labels").items())
        linked = linked || v.as_object() == shown;
    if (c && !linked) missing.push_back(std::string("counter ") + l.counter + " on " + l.id);
  }

  const engine::Value& cats = root.categories;
  // With 20 categories this reads "slots 20 to 28", the range of absent positions.
  if (cats.size() < static_cast<size_t>(menu::kSlotCount))
    missing.push_back("slots " + std::to_string(cats.size()) + " to " +
                      std::to_string(menu::kSlotCount - 1));
  // Slots past the end of the list are skipped, as the range entry covers them and indexing there
  // would be out of bounds.
  for (const menu::FixedSlot& f : menu::kFixedSlots)
    if (static_cast<size_t>(f.slot) < cats.size() && cats[f.slot][0][0].as_int(-1) != f.id)
      missing.push_back("slot " + std::to_string(f.slot) + " (id " + std::to_string(f.id) + ")");

  // The shop: its first owned items carry their price tags (hidden), which say what they are.
  for (const char* id : menu::kShopDefaults)
    if (const engine::Node* n = root.find_object(id); n && !n->find_descendant(menu::kPriceTag))
      missing.push_back(std::string("price tag of ") + id);

  // One call anywhere in the four layers or the kept objects is enough, so names are pooled in a
  // set before the table is compared.
  std::set<std::string> funcs;
  collect_tree(root.objects, funcs);
  collect_tree(root.hud, funcs);
  collect_tree(root.counters, funcs);
  collect_tree(root.timers, funcs);
  for (const engine::Node* n : nodes_in(root.save_del_objs)) collect_tree(n, funcs);
  for (const char* f : menu::kRunFunctions)
    if (!funcs.count(f)) missing.push_back(std::string("run-function ") + f);
  return missing;
}

bool log_menu_contract(const SceneRoot& root) {
  std::vector<std::string> missing = check_menu_contract(root);
  if (missing.empty()) return true;
  std::string line = "menu map: missing " + std::to_string(missing.size()) + " of the contract:";
  for (const std::string& m : missing) line += " " + m + ";";
  // Drops the semicolon after the last entry.
  line.pop_back();
  engine::log_line(line);
  return false;
}

// ---- the options and credits panels ---------------------------------------------------------

namespace {

// `base` is put directly before each node path, so it must be empty or end in a slash. Entries
// carry the full path, such as "Options/ScrollContainer/Settings/SFXVol/L_SFXVol".
void check_nodes(const engine::Node* panel, const std::string& name, const std::string& base,
                 const char* const* begin, const char* const* end,
                 std::vector<std::string>& missing) {
  for (const char* const* n = begin; n != end; ++n)
    if (!panel->get_node(base + *n)) missing.push_back(name + "/" + base + *n);
}

}  // namespace

std::vector<std::string> check_options_panel(const engine::Node* panel) {
  const std::string name = menu::kOptionsPanel;
  if (!panel) return {name};
  std::vector<std::string> missing;
  check_nodes(panel, name, "", std::begin(menu::kOptionsNodes), std::end(menu::kOptionsNodes),
              missing);
  // When the rows container itself is absent, all its row nodes are listed too, after the
  // container's own entry.
  check_nodes(panel, name, std::string(menu::kOptionsRows) + "/",
              std::begin(menu::kOptionsRowNodes), std::end(menu::kOptionsRowNodes), missing);
  return missing;
}

std::vector<std::string> check_credits_panel(const engine::Node* panel) {
  const std::string name = menu::kCreditsPanel;
  if (!panel) return {name};
  std::vector<std::string> missing;
  check_nodes(panel, name, "", std::begin(menu::kCreditsNodes), std::end(menu::kCreditsNodes),
              missing);
  return missing;
}

}  // namespace game
