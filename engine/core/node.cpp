// Scene-tree nodes: names, children, lookup and paths, copies, freeing, and the walks that
// enter, ready and exit a subtree.
#include "engine/core/node.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/log.h"
#include "engine/core/node_tree.h"

namespace engine {

ENGINE_REGISTER_CLASS(Node);

void Node::bind(ClassInfo& c) {
  PropertyInfo name;
  name.name = "name";
  name.type = Type::String;
  name.get = [](const Object& o) { return Value(static_cast<const Node&>(o).name()); };
  name.set = [](Object& o, const Value& v) { static_cast<Node&>(o).set_name(v.as_string()); };
  name.stored = false;
  c.add_property(std::move(name));
  c.method<Node>("queue_free", [](Node& n, const Args&) {
    n.queue_free();
    return Value();
  });
  c.method<Node>("get_index", [](Node& n, const Args&) { return Value(n.index()); });
  c.add_signal("ready");
  c.add_signal("tree_entered");
  c.add_signal("tree_exiting");
}

namespace {
// The children waiting to be freed by the outermost node destructor running on this thread.
thread_local std::vector<Node*>* g_reaping = nullptr;
}  // namespace

Node::Node() = default;

Node::~Node() {
  deleting_ = true;
  if (tree_) propagate_exit();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    parent_->name_released(name_);
    parent_ = nullptr;
  }
  names_.reset();
  // Children go with their parent; detach each first so it does not touch our vector. Inside
  // an outer deletion they join its list, next in line, so freeing a deep tree takes no more
  // stack than a flat one and the order stays depth first.
  auto kids = std::move(children_);
  children_.clear();
  for (Node* k : kids) k->parent_ = nullptr;
  if (g_reaping) {
    g_reaping->insert(g_reaping->end(), kids.rbegin(), kids.rend());
    return;
  }
  std::vector<Node*> pending(kids.rbegin(), kids.rend());
  g_reaping = &pending;
  while (!pending.empty()) {
    Node* k = pending.back();
    pending.pop_back();
    delete k;
  }
  g_reaping = nullptr;
}

// A taken name gets "<name>_<n>", the lowest free n from 2: never a plain decimal, so it
// cannot take a numeric id.
struct Node::NameIndex {
  std::unordered_set<std::string> taken;
  // Per base name: every "<base>_<j>" with 2 <= j < next is taken.
  std::unordered_map<std::string, int> next;
};

namespace {
// Below this many children a linear scan is cheaper than keeping an index.
constexpr size_t kIndexedChildren = 16;

// "<base>_<j>" with j a canonical decimal >= 2: sets base and j.
bool split_suffix(const std::string& n, std::string& base, int& j) {
  size_t us = n.rfind('_');
  if (us == std::string::npos || us + 1 >= n.size() || n.size() - us - 1 > 9 || n[us + 1] == '0')
    return false;
  int v = 0;
  for (size_t i = us + 1; i < n.size(); ++i) {
    if (n[i] < '0' || n[i] > '9') return false;
    v = v * 10 + (n[i] - '0');
  }
  if (v < 2) return false;
  base = n.substr(0, us);
  j = v;
  return true;
}
}  // namespace

std::string Node::unique_child_name(const std::string& wanted, const Node* except) const {
  std::string base = wanted.empty() ? class_name() : wanted;
  if (!names_ && children_.size() >= kIndexedChildren) {
    names_ = std::make_unique<NameIndex>();
    for (const Node* c : children_) names_->taken.insert(c->name_);
  }
  if (!names_) {
    auto taken = [&](const std::string& n) {
      for (const Node* c : children_)
        if (c != except && c->name_ == n) return true;
      return false;
    };
    if (!taken(base)) return base;
    for (int i = 2;; ++i) {
      std::string cand = base + "_" + std::to_string(i);
      if (!taken(cand)) return cand;
    }
  }
  const std::string* own = except && except->parent_ == this ? &except->name_ : nullptr;
  auto taken = [&](const std::string& n) { return names_->taken.count(n) && !(own && *own == n); };
  if (!taken(base)) return base;
  int& next = names_->next.try_emplace(base, 2).first->second;
  // The renamed child's own suffix below `next` is the lowest free one: all below it are taken.
  std::string own_base;
  int own_j = 0;
  if (own && split_suffix(*own, own_base, own_j) && own_base == base && own_j < next) return *own;
  for (int i = next;; ++i) {
    std::string cand = base + "_" + std::to_string(i);
    if (!taken(cand)) {
      next = i;
      return cand;
    }
  }
}

void Node::name_taken(const std::string& n) {
  if (names_) names_->taken.insert(n);
}

void Node::name_released(const std::string& n) {
  if (!names_) return;
  names_->taken.erase(n);
  std::string base;
  int j = 0;
  if (!split_suffix(n, base, j)) return;
  auto it = names_->next.find(base);
  if (it != names_->next.end() && j < it->second) it->second = j;
}

void Node::set_name(const std::string& n) {
  std::string clean = n;
  // '/' and ':' would break node paths.
  std::replace(clean.begin(), clean.end(), '/', '_');
  std::replace(clean.begin(), clean.end(), ':', '_');
  std::string named = parent_ ? parent_->unique_child_name(clean, this) : clean;
  if (named.empty()) named = class_name();
  if (parent_ && named != name_) {
    parent_->name_released(name_);
    parent_->name_taken(named);
  }
  name_ = std::move(named);
}

void Node::set_physics_processing(bool on) {
  if (on == physics_processing_) return;
  physics_processing_ = on;
  if (tree_) tree_->callbacks_changed();
}

void Node::set_processing(bool on) {
  if (on == processing_) return;
  processing_ = on;
  if (tree_) tree_->callbacks_changed();
}

void Node::add_child(Node* child) { add_child_at(child, children_.size()); }

// ---- children -------------------------------------------------------------------------------

void Node::add_child_at(Node* child, size_t index) {
  // Only a node with children can be above us; a leaf skips the walk up, so building a deep
  // chain leaf by leaf stays linear.
  if (!child || child == this || (!child->children_.empty() && child->is_ancestor_of(this))) {
    log_line("add_child: refused to add a node under itself");
    return;
  }
  if (child->parent_) child->parent_->remove_child(child);
  child->name_ = unique_child_name(child->name_, child);
  child->parent_ = this;
  index = std::min(index, children_.size());
  children_.insert(children_.begin() + static_cast<long>(index), child);
  name_taken(child->name_);
  if (tree_) {
    child->propagate_enter(tree_);
    child->propagate_ready();
  }
  on_child_changed();
}

Node* Node::remove_child(Node* child) {
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return nullptr;
  if (child->tree_) child->propagate_exit();
  // The exit callbacks may have moved it already.
  it = std::find(children_.begin(), children_.end(), child);
  if (it != children_.end()) {
    children_.erase(it);
    name_released(child->name_);
  }
  child->parent_ = nullptr;
  if (!deleting_) on_child_changed();
  return child;
}

void Node::move_child(Node* child, size_t index) {
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return;
  children_.erase(it);
  index = std::min(index, children_.size());
  children_.insert(children_.begin() + static_cast<long>(index), child);
  if (tree_) tree_->callbacks_changed();  // tree order moved
  on_child_changed();
}

int Node::index() const {
  if (!parent_) return -1;
  const auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Node::reparent(Node* new_parent) {
  if (!new_parent || new_parent == parent_) return;
  bool keep = has_transform();
  Transform2D g = keep ? global_transform_2d() : Transform2D{};
  if (parent_) parent_->remove_child(this);
  new_parent->add_child(this);
  if (keep) set_global_transform_2d(g);
}

bool Node::is_ancestor_of(const Node* n) const {
  for (const Node* p = n ? n->parent_ : nullptr; p; p = p->parent_)
    if (p == this) return true;
  return false;
}

// ---- lookup, paths, groups and owner --------------------------------------------------------

Node* Node::find_child(const std::string& name) const {
  for (Node* c : children_)
    if (c->name_ == name) return c;
  return nullptr;
}

Node* Node::find_descendant(const std::string& name) const {
  for (Node* c : children_) {
    if (c->name_ == name) return c;
    if (Node* d = c->find_descendant(name)) return d;
  }
  return nullptr;
}

Node* Node::get_node(const std::string& path) const {
  const Node* cur = this;
  size_t i = 0;
  if (!path.empty() && path[0] == '/') {
    while (cur->parent_) cur = cur->parent_;
    i = 1;
    // "/root/..." names the top node itself first.
    size_t e = path.find('/', i);
    std::string first = path.substr(i, e == std::string::npos ? std::string::npos : e - i);
    if (first != cur->name_) return nullptr;
    if (e == std::string::npos) return const_cast<Node*>(cur);
    i = e + 1;
  }
  while (i <= path.size()) {
    size_t e = path.find('/', i);
    std::string part = path.substr(i, e == std::string::npos ? std::string::npos : e - i);
    if (part.empty() || part == ".") {
    } else if (part == "..") {
      cur = cur->parent_;
      if (!cur) return nullptr;
    } else {
      cur = cur->find_child(part);
      if (!cur) return nullptr;
    }
    if (e == std::string::npos) break;
    i = e + 1;
  }
  return const_cast<Node*>(cur);
}

std::string Node::path() const {
  std::string p = name_;
  for (const Node* n = parent_; n; n = n->parent_) p = n->name_ + "/" + p;
  return tree_ ? "/" + p : p;
}

std::string Node::path_to(const Node* other) const {
  if (!other) return "";
  if (other == this) return ".";
  std::vector<const Node*> mine, theirs;
  for (const Node* n = this; n; n = n->parent_) mine.push_back(n);
  for (const Node* n = other; n; n = n->parent_) theirs.push_back(n);
  const Node* common = nullptr;
  for (const Node* a : mine)
    if (std::find(theirs.begin(), theirs.end(), a) != theirs.end()) {
      common = a;
      break;
    }
  if (!common) return "";
  std::string up;
  for (const Node* n = this; n != common; n = n->parent_) up += up.empty() ? ".." : "/..";
  std::string down;
  for (const Node* n = other; n != common; n = n->parent_)
    down = down.empty() ? n->name_ : n->name_ + "/" + down;
  if (up.empty()) return down;
  return down.empty() ? up : up + "/" + down;
}

void Node::add_to_group(const std::string& g) { groups_.insert(g); }
void Node::remove_from_group(const std::string& g) { groups_.erase(g); }

Node* Node::owner() const { return Object::get<Node>(owner_); }
void Node::set_owner(Node* o) { owner_ = o ? o->id() : ObjectId{}; }

// ---- copies ---------------------------------------------------------------------------------

namespace {
// A copy of `src` alone, before its children.
Node* copy_one(const Node* src, std::map<const Node*, Node*>& map) {
  Object* o = ClassRegistry::create(src->class_name());
  Node* n = dynamic_cast<Node*>(o);
  if (!n) {
    delete o;
    log_line("duplicate: class " + src->class_name() + " cannot be created by name");
    return nullptr;
  }
  map[src] = n;
  n->set_name(src->name());
  for (const PropertyInfo* p : src->get_class().properties()) {
    if (!p->stored || !p->get || !p->set) continue;
    n->set(p->name, src->get(p->name).deep_copy());
  }
  for (const auto& g : src->groups()) n->add_to_group(g);
  n->set_pause_mode(src->pause_mode());
  n->copy_state_from(*src);
  return n;
}

// Copies the subtree depth first with its own stack (trees from files may be deep); a copy
// joins its parent once its own children are in, as a recursive copy would do it.
Node* copy_tree(const Node* top, std::map<const Node*, Node*>& map) {
  Node* first = copy_one(top, map);
  if (!first) return nullptr;
  struct Frame {
    const Node* src;
    Node* copy;
    size_t next;
  };
  std::vector<Frame> stack{{top, first, 0}};
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next < f.src->children().size()) {
      const Node* c = f.src->children()[f.next++];
      // Internal children made by the class itself (copy_state_from) are not copied twice.
      if (f.copy->find_child(c->name()) && c->has_meta("_internal")) continue;
      if (Node* cc = copy_one(c, map)) stack.push_back({c, cc, 0});
      continue;
    }
    Node* done = f.copy;
    stack.pop_back();
    if (!stack.empty()) stack.back().copy->add_child(done);
  }
  return first;
}
}  // namespace

Node* Node::duplicate() const {
  std::map<const Node*, Node*> map;
  Node* copy = copy_tree(this, map);
  if (!copy) return nullptr;
  std::map<ObjectId, ObjectId> ids;
  for (auto& [a, b] : map) ids[a->id()] = b->id();
  for (auto& [src, dst] : map) {
    if (Node* ow = src->owner(); ow && map.count(ow)) dst->set_owner(map[ow]);
    for (const Connection& c : src->connections()) {
      if (!(c.flags & kConnectPersistent) || c.callable) continue;
      auto it = ids.find(c.target);
      dst->connect(c.signal, it != ids.end() ? it->second : c.target, c.method, c.flags, c.binds);
    }
  }
  return copy;
}

// ---- freeing and processing -----------------------------------------------------------------

void Node::free_now() {
  if (deleting_) return;
  delete this;
}

void Node::queue_free() {
  if (queued_free_) return;
  queued_free_ = true;
  NodeTree* t = tree_ ? tree_ : NodeTree::active();
  if (t)
    t->queue_free(this);
  else
    delete this;
}

bool Node::can_process() const {
  if (!tree_) return false;
  if (!tree_->paused()) return true;
  for (const Node* n = this; n; n = n->parent_) {
    if (n->pause_mode_ == PauseMode::Process) return true;
    if (n->pause_mode_ == PauseMode::Stop) return false;
  }
  return false;
}

// ---- tree walks -----------------------------------------------------------------------------

// The walks below keep their own stacks: a tree from a file may be deeper than the thread's
// stack would allow. Each child is looked up by id when its turn comes, so a callback that
// frees or moves nodes only takes them out of the walk.

void Node::propagate_enter(NodeTree* t) {
  if (t) t->callbacks_changed();
  struct Item {
    ObjectId id;
    const Node* parent;
  };
  std::vector<Item> todo{{id(), nullptr}};
  while (!todo.empty()) {
    Item it = todo.back();
    todo.pop_back();
    Node* n = Object::get<Node>(it.id);
    if (!n || (it.parent && n->parent_ != it.parent)) continue;
    n->tree_ = t;
    n->on_enter_tree();
    if (!Object::is_valid(it.id)) continue;
    n->emit("tree_entered");
    if (!Object::is_valid(it.id)) continue;
    for (auto k = n->children_.rbegin(); k != n->children_.rend(); ++k)
      todo.push_back({(*k)->id(), n});
  }
}

namespace {

// Children first, then the node: `visit_kid` says whether a child is walked, `finish` runs
// on each node once its children are done.
template <class Kid, class Finish>
void walk_post_order(Node* top, Kid visit_kid, Finish finish) {
  struct Frame {
    ObjectId id;
    std::vector<ObjectId> kids;
    size_t next = 0;
  };
  auto frame = [](Node* n) {
    Frame f{n->id(), {}, 0};
    f.kids.reserve(n->children().size());
    for (Node* k : n->children()) f.kids.push_back(k->id());
    return f;
  };
  std::vector<Frame> stack{frame(top)};
  while (!stack.empty()) {
    Node* n = Object::get<Node>(stack.back().id);
    if (!n) {
      stack.pop_back();
      continue;
    }
    if (stack.back().next < stack.back().kids.size()) {
      Node* k = Object::get<Node>(stack.back().kids[stack.back().next++]);
      if (k && k->parent() == n && visit_kid(k)) stack.push_back(frame(k));
      continue;
    }
    stack.pop_back();
    finish(n);
  }
}

}  // namespace

void Node::propagate_ready() {
  walk_post_order(
      this, [](Node* k) { return k->tree_ != nullptr; },
      [](Node* n) {
        if (!n->ready_ && n->tree_) {
          n->ready_ = true;
          n->on_ready();
          n->emit("ready");
        }
      });
}

void Node::propagate_exit() {
  if (tree_) tree_->callbacks_changed();
  walk_post_order(
      this, [](Node* k) { return k->tree_ != nullptr; },
      [](Node* n) {
        n->emit("tree_exiting");
        n->on_exit_tree();
        n->tree_ = nullptr;
      });
}

void Node::collect(std::vector<Node*>& out) const {
  std::vector<const Node*> todo{this};
  while (!todo.empty()) {
    const Node* n = todo.back();
    todo.pop_back();
    out.push_back(const_cast<Node*>(n));
    for (auto k = n->children_.rbegin(); k != n->children_.rend(); ++k) todo.push_back(*k);
  }
}

}  // namespace engine
