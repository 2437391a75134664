#pragma once
// Scene-tree nodes: names, ordered children, groups, owner, lifecycle callbacks, pause modes.
//
// Ownership: a parent owns its children. A node taken out of the tree (remove_child) stays
// alive, owned by whoever took it, until it is freed. `free_now` deletes at once; `queue_free`
// deletes at the end of the frame (the tree's free queue), so a freed node's id stops
// resolving and nothing dangles.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/input_event.h"
#include "engine/core/object.h"

namespace engine {

class NodeTree;

enum class PauseMode { Inherit, Stop, Process };

class Node : public Object {
  ENGINE_CLASS(Node, Object)
 public:
  Node();
  ~Node() override;
  static void bind(ClassInfo& c);

  // Names.
  const std::string& name() const { return name_; }
  void set_name(const std::string& n);  // a taken name among siblings gets a new unique one

  // Children.
  Node* parent() const { return parent_; }
  const std::vector<Node*>& children() const { return children_; }
  size_t child_count() const { return children_.size(); }
  Node* child(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  void add_child(Node* child);  // takes ownership
  void add_child_at(Node* child, size_t index);
  Node* remove_child(Node* child);  // gives ownership back to the caller
  void move_child(Node* child, size_t index);
  int index() const;  // position among siblings, -1 without a parent
  // Moves to a new parent; nodes with a transform keep their global transform.
  void reparent(Node* new_parent);
  bool is_ancestor_of(const Node* n) const;
  Node* find_child(const std::string& name) const;       // direct child by name
  Node* find_descendant(const std::string& name) const;  // depth first
  template <class T>
  T* find_child_of(const std::string& name) const {
    return dynamic_cast<T*>(find_child(name));
  }

  // Paths: "a/b", "../c", "/root/x", "." ; null when a part is missing.
  Node* get_node(const std::string& path) const;
  template <class T>
  T* node_as(const std::string& path) const {
    return dynamic_cast<T*>(get_node(path));
  }
  std::string path() const;  // absolute when in a tree ("/root/..."), else relative to the top
  std::string path_to(const Node* other) const;

  // Groups.
  void add_to_group(const std::string& g);
  void remove_from_group(const std::string& g);
  bool is_in_group(const std::string& g) const { return groups_.count(g) > 0; }
  const std::set<std::string>& groups() const { return groups_; }

  // The node whose saved scene includes this one (null for none).
  Node* owner() const;
  void set_owner(Node* o);

  // Duplicate with the subtree: same classes, stored properties, groups, persistent connections
  // inside the copy re-pointed at the copied nodes. Classes add what properties cannot carry
  // in `copy_state_from`.
  Node* duplicate() const;

  // Lifecycle.
  NodeTree* tree() const { return tree_; }
  bool is_inside_tree() const { return tree_ != nullptr; }
  bool is_ready() const { return ready_; }
  void free_now();
  void queue_free();
  bool is_queued_for_deletion() const { return queued_free_; }

  void set_physics_processing(bool on);
  bool is_physics_processing() const { return physics_processing_; }
  void set_processing(bool on);
  bool is_processing() const { return processing_; }
  void set_input_processing(bool on) { input_processing_ = on; }
  bool is_input_processing() const { return input_processing_; }
  void set_pause_mode(PauseMode m) { pause_mode_ = m; }
  PauseMode pause_mode() const { return pause_mode_; }
  bool can_process() const;  // false while the tree is paused and this node pauses

  // Callbacks for subclasses.
  virtual void on_enter_tree() {}
  virtual void on_exit_tree() {}
  virtual void on_ready() {}
  virtual void on_physics_process(double /*dt*/) {}
  virtual void on_process(double /*dt*/) {}
  virtual void on_input(const InputEvent& /*e*/) {}
  // Called once a child was added or removed (drawables rebuild caches, bodies their shapes).
  virtual void on_child_changed() {}
  // Extra state duplicate() must carry beyond stored properties.
  virtual void copy_state_from(const Node& /*src*/) {}
  // Transform hooks used by reparent (drawables override them).
  virtual bool has_transform() const { return false; }
  virtual Transform2D global_transform_2d() const { return {}; }
  virtual void set_global_transform_2d(const Transform2D&) {}

  // Tree-internal.
  void propagate_enter(NodeTree* t);
  void propagate_exit();
  void propagate_ready();
  void collect(std::vector<Node*>& out) const;  // this and all descendants, tree order

 private:
  struct NameIndex;
  std::string unique_child_name(const std::string& wanted, const Node* except) const;
  void name_taken(const std::string& n);     // a child now carries `n`
  void name_released(const std::string& n);  // a child no longer carries `n`
  void set_parent_internal(Node* p) { parent_ = p; }

  std::string name_;
  Node* parent_ = nullptr;
  std::vector<Node*> children_;
  // The children's names and the next suffix to try per base name, made once a node has
  // many children (a shop of marble buttons, a 100-marble spawn) so naming stays linear.
  mutable std::unique_ptr<NameIndex> names_;
  NodeTree* tree_ = nullptr;
  ObjectId owner_;
  std::set<std::string> groups_;
  PauseMode pause_mode_ = PauseMode::Inherit;
  bool ready_ = false;
  bool queued_free_ = false;
  bool physics_processing_ = false;
  bool processing_ = false;
  bool input_processing_ = false;
  bool deleting_ = false;
};

// Walks up while `T` is not found; handy for "the scene root above me".
template <class T>
T* find_ancestor(const Node* n) {
  for (Node* p = n ? n->parent() : nullptr; p; p = p->parent())
    if (auto* t = dynamic_cast<T*>(p)) return t;
  return nullptr;
}

}  // namespace engine
