#include "engine/io/scene_codec.h"

#include <map>
#include <memory>

#include "engine/core/log.h"

namespace engine {

namespace {

std::string node_section(size_t i) { return "node." + std::to_string(i); }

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
  struct Deleter {
    void operator()(Node* n) const {
      if (n) n->free_now();
    }
  };
  std::map<std::string, std::unique_ptr<Node, Deleter>> cache_;
};

}  // namespace

namespace {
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
      if (def && def->get(p->name) == v && def->get(p->name).type() == v.type()) continue;
      cf.set_value(sec, p->name, v);
    }
  }
  size_t c = 0;
  for (size_t i = 0; i < nodes.size(); ++i)
    for (const Connection& con : nodes[i]->connections()) {
      if (con.callable || !(con.flags & kConnectPersistent)) continue;
      const Node* target = Object::get<Node>(con.target);
      auto it = index.find(target);
      if (it == index.end()) continue;  // links leaving the scene are the caller's to remake
      Array binds;
      for (const auto& b : con.binds)
        if (!b.is_object()) binds.push_back(b);
      cf.set_value("connections", "c." + std::to_string(c++),
                   Value::array({con.signal, static_cast<int64_t>(i),
                                 static_cast<int64_t>(it->second), con.method,
                                 static_cast<int64_t>(con.flags), Value(binds)}));
    }
  return cf;
}

Node* SceneCodec::unpack(const ConfigFile& cf) {
  int64_t count = cf.get_value("scene", "nodes", -1).as_int(-1);
  if (cf.get_value("scene", "format").as_int() != 1 || count < 1 || count > kMaxNodes) {
    log_line("scene: not a saved scene (missing or bad [scene] header)");
    return nullptr;
  }
  std::vector<Node*> nodes(static_cast<size_t>(count), nullptr);
  for (int64_t i = 0; i < count; ++i) {
    std::string sec = node_section(static_cast<size_t>(i));
    if (!cf.has_section(sec)) {
      log_line("scene: node " + std::to_string(i) + " is missing");
      continue;
    }
    std::string kind = cf.get_value(sec, "_kind").as_string();
    Object* o = ClassRegistry::create(kind);
    Node* n = dynamic_cast<Node*>(o);
    if (!n) {
      delete o;
      log_line("scene: unknown node kind '" + kind + "', node skipped");
      continue;
    }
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
      } else if (!n->set(key, v)) {
        log_line("scene: " + kind + " refused property '" + key + "', kept its default");
      }
    }
    nodes[static_cast<size_t>(i)] = n;
  }
  Node* top = nodes[0];
  if (!top) {
    for (Node* n : nodes)
      if (n) n->free_now();
    log_line("scene: the top node could not be made");
    return nullptr;
  }
  for (int64_t i = 1; i < count; ++i) {
    Node* n = nodes[static_cast<size_t>(i)];
    if (!n) continue;
    int64_t p = cf.get_value(node_section(static_cast<size_t>(i)), "_parent", -1).as_int(-1);
    // Parents come before their children, so a forward or self link is damage.
    if (p < 0 || p >= i || !nodes[static_cast<size_t>(p)]) {
      log_line("scene: node " + std::to_string(i) + " has no valid parent, skipped");
      n->free_now();
      nodes[static_cast<size_t>(i)] = nullptr;
      continue;
    }
    nodes[static_cast<size_t>(p)]->add_child(n);
    n->set_owner(top);
  }
  for (const std::string& key : cf.section_keys("connections")) {
    Value c = cf.get_value("connections", key);
    int64_t from = c[1].as_int(-1), to = c[2].as_int(-1);
    if (c.size() < 5 || !c[0].is_string() || !c[3].is_string() || from < 0 || to < 0 ||
        from >= count || to >= count || !nodes[static_cast<size_t>(from)] ||
        !nodes[static_cast<size_t>(to)]) {
      log_line("scene: connection " + key + " is damaged, skipped");
      continue;
    }
    Args binds;
    for (const Value& b : c[5].items()) binds.push_back(b);
    nodes[static_cast<size_t>(from)]->connect(c[0].as_string(), nodes[static_cast<size_t>(to)]->id(),
                                              c[3].as_string(),
                                              static_cast<uint32_t>(c[4].as_int()) | kConnectPersistent,
                                              binds);
  }
  return top;
}

Node* SceneCodec::unpack_text(const std::string& text) {
  ConfigFile cf;
  if (!cf.parse(text)) {
    log_line("scene: unreadable text at line " + std::to_string(cf.error().line) + ": " +
             cf.error().message);
    return nullptr;
  }
  return unpack(cf);
}

bool SceneCodec::save(const Node& top, const std::string& path) { return pack(top).save(path); }

Node* SceneCodec::load(const std::string& path) {
  ConfigFile cf;
  if (!cf.load(path)) return nullptr;
  return unpack(cf);
}

}  // namespace engine
