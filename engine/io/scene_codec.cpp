/*
 * Turns a node tree into a ConfigFile of numbered sections and builds a tree back from one.
 * Packing lists the top node and what it owns, parents first, so a node's place in that list names
 * its section and stands for it in parent links and connections. Unpacking walks the same numbers
 * upward, hanging each node on a parent already built, and makes connections once the nodes are
 * done. Both directions consult fresh instances of a kind: packing to omit unchanged properties,
 * unpacking to guard list members. Only nodes owned by the top are saved, an ownership own_subtree
 * can give.
 */
#include "engine/io/scene_codec.h"

#include <algorithm>
#include <map>
#include <memory>

#include "engine/core/log.h"

namespace engine {

namespace {

std::string node_section(size_t i) { return "node." + std::to_string(i); }

// Pre-order walk, so a parent always lands in the list before its children. A child with another
// owner is skipped with its whole branch, even if something deeper is owned by `top`.
void collect_owned(const Node& top, const Node& n, std::vector<const Node*>& out) {
  for (const Node* c : n.children()) {
    if (c->owner() != &top) continue;
    out.push_back(c);
    collect_owned(top, *c, out);
  }
}

// Fresh instances per kind, for the default-omission rule.
class Defaults {
 public:
  // A kind that yields no Node is cached as null, so it is tried once and callers must check the
  // result.
  const Node* of(const std::string& kind) {
    auto it = cache_.find(kind);
    if (it != cache_.end()) return it->second.get();
    Node* n = dynamic_cast<Node*>(ClassRegistry::create(kind));
    cache_[kind].reset(n);
    return n;
  }
  ~Defaults() {
    for (auto& [k, v] : cache_) v.reset();
  }

 private:
  // Instances are released through free_now, not a plain delete.
  struct Deleter {
    void operator()(Node* n) const {
      if (n) n->free_now();
    }
  };
  std::map<std::string, std::unique_ptr<Node, Deleter>> cache_;
};

}  // namespace

namespace {
// An internal child keeps the owner it had, and nothing below it is visited.
void own_rec(Node& top, Node& n) {
  for (Node* c : n.children()) {
    if (c->has_meta("_internal")) continue;  // made by its parent's class, not by the author
    c->set_owner(&top);
    own_rec(top, *c);
  }
}
}  // namespace

void SceneCodec::own_subtree(Node& top) { own_rec(top, top); }

ConfigFile SceneCodec::pack(const Node& top) {
  std::vector<const Node*> nodes{&top};
  collect_owned(top, top, nodes);
  // A top with children A and B, where A has child C, gives top 0, A 1, C 2, B 3; C is then
  // written with `_parent` 1.
  std::map<const Node*, size_t> index;
  for (size_t i = 0; i < nodes.size(); ++i) index[nodes[i]] = i;

  ConfigFile cf;
  cf.set_value("scene", "format", 1);
  cf.set_value("scene", "nodes", static_cast<int64_t>(nodes.size()));
  Defaults defaults;
  for (size_t i = 0; i < nodes.size(); ++i) {
    const Node* n = nodes[i];
    std::string sec = node_section(i);
    cf.set_value(sec, "_name", n->name());
    cf.set_value(sec, "_kind", n->class_name());
    // The parent is always in the index, because the walk reached this node through it. The top's
    // own parent, if it has one, is not recorded.
    if (i > 0) cf.set_value(sec, "_parent", static_cast<int64_t>(index[n->parent()]));
    if (n->has_meta("_template")) cf.set_value(sec, "_template", n->get_meta("_template"));
    if (!n->groups().empty()) {
      Array g;
      for (const auto& name : n->groups()) g.push_back(name);
      cf.set_value(sec, "_groups", Value(g));
    }
    const Node* def = defaults.of(n->class_name());
    for (const PropertyInfo* p : n->get_class().properties()) {
      if (!p->stored || !p->get || !p->set) continue;
      Value v = n->get(p->name);
      if (v.is_object()) continue;  // handles do not survive a file; classes store names
      // A value that compares equal but has another type is still written, so its type is kept.
      // Without a default instance every stored non-object property is written.
      if (def && def->get(p->name) == v && def->get(p->name).type() == v.type()) continue;
      cf.set_value(sec, p->name, v);
    }
  }
  size_t c = 0;
  for (size_t i = 0; i < nodes.size(); ++i)
    for (const Connection& con : nodes[i]->connections()) {
      // Only persistent links made by method name are written.
      if (con.callable || !(con.flags & kConnectPersistent)) continue;
      const Node* target = Object::get<Node>(con.target);
      auto it = index.find(target);
      if (it == index.end()) continue;  // links leaving the scene are the caller's to remake
      Array binds;
      for (const auto& b : con.binds)
        if (!b.is_object()) binds.push_back(b);
      // unpack reads these by position: signal, source index, target index, method, flags, binds.
      // The counter runs on across nodes, so keys stay unique.
      cf.set_value(
          "connections", "c." + std::to_string(c++),
          Value::array({con.signal, static_cast<int64_t>(i), static_cast<int64_t>(it->second),
                        con.method, static_cast<int64_t>(con.flags), Value(binds)}));
    }
  return cf;
}

namespace {

// Problems of one file, gathered into one log line with how often each happened, so a hostile
// file cannot flood the log.
class Faults {
 public:
  explicit Faults(std::string source) : source_(std::move(source)) {}
  // Faults are grouped by the exact text of `what`, so details that vary per node belong in
  // `first`.
  void add(const std::string& what, const std::string& first) {
    auto& [count, example] = seen_[what];
    if (count++ == 0) example = first;
  }
  // Logging on destruction covers every way out of unpack. Missing nodes 4, 7 and 9 read as "nodes
  // missing (node 4 and 2 more)".
  ~Faults() {
    if (seen_.empty()) return;
    std::string line = "scene " + source_ + ": ";
    bool first = true;
    for (const auto& [what, e] : seen_) {
      if (!first) line += "; ";
      first = false;
      line += what + " (" + e.second +
              (e.first > 1 ? " and " + std::to_string(e.first - 1) + " more" : std::string()) + ")";
    }
    log_line(line);
  }

 private:
  std::string source_;
  std::map<std::string, std::pair<size_t, std::string>> seen_;
};

// Null rules allow every kind.
bool kind_allowed(const SceneRules* rules, const std::string& kind) {
  return !rules || rules->kinds.count(kind) > 0;
}

}  // namespace

Node* SceneCodec::unpack(const ConfigFile& cf, const SceneRules* rules, const std::string& source) {
  // A missing count becomes -1 and fails the check below; the upper limit bounds the loop and both
  // vectors.
  int64_t count = cf.get_value("scene", "nodes", -1).as_int(-1);
  if (cf.get_value("scene", "format").as_int() != 1 || count < 1 || count > kMaxNodes) {
    log_line("scene " + source + ": not a saved scene (missing or bad [scene] header)");
    return nullptr;
  }
  // Rules can lower the depth limit but not raise it.
  const int max_depth = rules ? std::min(rules->max_depth, kMaxDepth) : kMaxDepth;
  Faults faults(source);
  Defaults defaults;
  std::vector<Node*> nodes;
  std::vector<int> depth;
  Node* top = nullptr;
  for (int64_t i = 0; i < count; ++i) {
    // The slot is filled before any `continue`, so positions keep matching section numbers; a null
    // left here marks a dropped node.
    nodes.push_back(nullptr);
    depth.push_back(0);
    std::string sec = node_section(static_cast<size_t>(i));
    if (!cf.has_section(sec)) {
      faults.add("nodes missing", "node " + std::to_string(i));
      continue;
    }
    Node* parent = nullptr;
    if (i > 0) {
      int64_t p = cf.get_value(sec, "_parent", -1).as_int(-1);
      // Parents come before their children, so a forward or self link is damage. A node below
      // a dropped one goes with it, silently: its drop was logged.
      if (p < 0 || p >= i) {
        faults.add("nodes without a valid parent skipped", "node " + std::to_string(i));
        continue;
      }
      parent = nodes[static_cast<size_t>(p)];
      if (!parent) continue;
      // The top has depth 0, so with a limit of 2 a node three levels below it is dropped.
      depth[static_cast<size_t>(i)] = depth[static_cast<size_t>(p)] + 1;
      if (depth[static_cast<size_t>(i)] > max_depth) {
        faults.add("nodes nested deeper than " + std::to_string(max_depth) +
                       " levels dropped with what is below them",
                   "node " + std::to_string(i));
        continue;
      }
    }
    std::string kind = cf.get_value(sec, "_kind").as_string();
    if (!kind_allowed(rules, kind)) {
      faults.add("kinds not allowed here dropped with what is below them", "'" + kind + "'");
      // Without a top no other node could be attached, so the loop ends.
      if (i == 0) break;
      continue;
    }
    Object* o = ClassRegistry::create(kind);
    Node* n = dynamic_cast<Node*>(o);
    if (!n) {
      delete o;
      faults.add("unknown node kinds skipped", "'" + kind + "'");
      if (i == 0) break;
      continue;
    }
    // Properties are set before the node joins its parent.
    for (const std::string& key : cf.section_keys(sec)) {
      Value v = cf.get_value(sec, key);
      if (key == "_name") {
        n->set_name(v.as_string());
      } else if (key == "_template") {
        n->set_meta("_template", v);
      } else if (key == "_groups") {
        for (const Value& g : v.items())
          if (g.is_string()) n->add_to_group(g.as_string());
      } else if (key == "_kind" || key == "_parent") {
      } else if (const Node* def = defaults.of(kind);
                 !v.is_array() && def && def->get(key).is_array()) {
        // A member that holds a list takes only a list: its users index and append to it.
        faults.add("refused properties kept their defaults", kind + "." + key);
      } else if (!n->set(key, v)) {
        faults.add("refused properties kept their defaults", kind + "." + key);
      }
    }
    nodes[static_cast<size_t>(i)] = n;
    if (parent) {
      parent->add_child(n);
      // This ownership lets a later pack find the node again.
      n->set_owner(top);
    } else {
      // Only node 0 gets here, since any other node without a parent was skipped above.
      top = n;
    }
  }
  if (!top) {
    faults.add("nothing loaded", "the top node could not be made");
    // Nothing is left to free: any node built would need a chain of parents reaching node 0.
    return nullptr;
  }
  for (const std::string& key : cf.section_keys("connections")) {
    Value c = cf.get_value("connections", key);
    int64_t from = c[1].as_int(-1), to = c[2].as_int(-1);
    if (c.size() < 5 || !c[0].is_string() || !c[3].is_string() || !c[4].is_int() || from < 0 ||
        to < 0 || from >= count || to >= count) {
      faults.add("damaged connections skipped", key);
      continue;
    }
    Node* src = nodes[static_cast<size_t>(from)];
    Node* dst = nodes[static_cast<size_t>(to)];
    if (!src || !dst) continue;  // an end was dropped, and logged
    const std::string& signal = c[0].as_string();
    const std::string& method = c[3].as_string();
    // Under rules the source's class must have the signal and the method must be listed; without
    // rules neither is checked.
    if (rules && (!src->get_class().has_signal(signal) || !rules->methods.count(method))) {
      faults.add("connections not allowed here skipped", signal + " -> " + method);
      continue;
    }
    Args binds;
    for (const Value& b : c[5].items()) binds.push_back(b);
    // The persistent flag is forced on, so the link is kept when the scene is packed again.
    src->connect(signal, dst->id(), method,
                 static_cast<uint32_t>(c[4].as_int()) | kConnectPersistent, binds);
  }
  return top;
}

Node* SceneCodec::unpack_text(const std::string& text, const SceneRules* rules) {
  ConfigFile cf;
  if (!cf.parse(text)) {
    log_line("scene: unreadable text at line " + std::to_string(cf.error().line) + ": " +
             cf.error().message);
    return nullptr;
  }
  return unpack(cf, rules);
}

bool SceneCodec::save(const Node& top, const std::string& path) { return pack(top).save(path); }

Node* SceneCodec::load(const std::string& path, const SceneRules* rules) {
  ConfigFile cf;
  if (!cf.load(path)) return nullptr;
  return unpack(cf, rules, path);
}

}  // namespace engine
