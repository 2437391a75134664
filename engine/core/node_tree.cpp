/*
 * Runs the frame loop and holds the queues that feed it: input, deferred calls, frees and waits.
 * `iteration` drains input, turns scaled time into fixed physics ticks, then runs one process
 * phase, draws, frees and switches scene last. Queued frees, waits and owned calls keep an
 * ObjectId and look it up before use, so a target may go in the meantime. The lists of nodes with
 * callbacks are rebuilt only between walks.
 */
#include "engine/core/node_tree.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {

namespace {
// Process-wide: the newest live tree, where deferred calls made without a tree go.
NodeTree* g_active = nullptr;
// Process-wide: calls deferred while no tree is alive; the next tree's flush runs them.
std::deque<std::function<void()>>& orphan_deferred() {
  static std::deque<std::function<void()>> q;
  return q;
}
// Bounds the catch-up after a stall so a slow frame cannot snowball.
constexpr int kMaxTicksPerFrame = 16;
}  // namespace

NodeTree::NodeTree(std::unique_ptr<Clock> clock)
    : clock_(clock ? std::move(clock) : std::make_unique<VirtualClock>()) {
  root_ = new Node();
  root_->set_name("root");
  root_->set_pause_mode(PauseMode::Stop);
  previous_active_ = g_active;
  g_active = this;
  root_->propagate_enter(this);
  root_->propagate_ready();
}

NodeTree::~NodeTree() {
  // Deleting the root reaches only nodes still attached to it, so queued nodes that were taken out
  // of the tree are freed here first.
  flush_frees();
  delete root_;
  root_ = nullptr;
  current_scene_ = nullptr;
  if (g_active == this) g_active = previous_active_;
}

NodeTree* NodeTree::active() { return g_active; }

void NodeTree::defer_global(std::function<void()> fn) {
  if (g_active)
    g_active->call_deferred(std::move(fn));
  else
    orphan_deferred().push_back(std::move(fn));
}

void NodeTree::set_current_scene(Node* scene) {
  if (current_scene_ && current_scene_ != scene) {
    Node* old = current_scene_;
    // Cleared before the free, so code run by the teardown sees no current scene instead of a
    // half-destroyed one.
    current_scene_ = nullptr;
    old->free_now();
  }
  current_scene_ = scene;
  if (scene && scene->parent() != root_) root_->add_child(scene);
}

void NodeTree::register_scene(const std::string& name, SceneFactory f) {
  scenes_[name] = std::move(f);
}

bool NodeTree::change_scene(const std::string& name) {
  if (!scenes_.count(name)) {
    log_line("change_scene: no scene named " + name);
    return false;
  }
  // Only noted here: a second call in the same frame replaces the first.
  pending_scene_ = name;
  return true;
}

void NodeTree::apply_scene_change() {
  if (pending_scene_.empty()) return;
  // The request is taken out before any scene code runs, so a `change_scene` made by the teardown
  // or the factory survives until the next frame's end.
  std::string name = std::move(pending_scene_);
  pending_scene_.clear();
  if (current_scene_) {
    Node* old = current_scene_;
    current_scene_ = nullptr;
    old->free_now();
  }
  flush_frees();
  // Waits of the old scene die with their owners; pending calls of it are dropped too.
  current_scene_name_ = name;
  // `change_scene` let only registered names through; for another name, `[]` would insert an empty
  // factory and calling it would throw.
  Node* scene = scenes_[name]();
  if (!scene) {
    log_line("change_scene: scene " + name + " could not be made");
    return;
  }
  current_scene_ = scene;
  root_->add_child(scene);
}

void NodeTree::call_deferred(std::function<void()> fn, ObjectId owner) {
  // The flag tells a call made without an owner, which runs regardless, from one whose owner has
  // since gone, which is dropped.
  deferred_.push_back({std::move(fn), owner, !owner.is_null()});
}

void NodeTree::call_deferred(ObjectId target, const std::string& method, Args args) {
  deferred_.push_back({[target, method, args] {
                         if (Object* o = Object::from_id(target)) o->call(method, args);
                       },
                       target, true});
}

void NodeTree::flush_deferred() {
  // Calls queued while flushing run in the same flush, in order.
  auto& orphans = orphan_deferred();
  while (!orphans.empty()) {
    // Taken off the queue before it runs, since the call may itself push to a queue.
    auto fn = std::move(orphans.front());
    orphans.pop_front();
    fn();
  }
  while (!deferred_.empty()) {
    Deferred d = std::move(deferred_.front());
    deferred_.pop_front();
    if (d.owned && !Object::is_valid(d.owner)) continue;
    d.fn();
  }
}

void NodeTree::queue_free(Node* n) {
  // Stored by id, so a node queued twice or freed earlier is skipped at the flush.
  if (n) free_queue_.push_back(n->id());
}

void NodeTree::flush_frees() {
  while (!free_queue_.empty()) {
    // Frees queued by these frees land in a fresh list, which the outer loop picks up.
    auto q = std::move(free_queue_);
    free_queue_.clear();
    for (ObjectId id : q)
      if (Node* n = Object::get<Node>(id)) {
        if (n == current_scene_) current_scene_ = nullptr;
        n->free_now();
      }
  }
}

void NodeTree::wait(ObjectId owner, double seconds, std::function<void()> fn) {
  waits_.push_back({owner, seconds, std::move(fn)});
}

void NodeTree::add_hook(FrameHook* h) {
  if (std::find(hooks_.begin(), hooks_.end(), h) == hooks_.end()) hooks_.push_back(h);
}
void NodeTree::add_hook_first(FrameHook* h) {
  // A hook already present keeps its place; it is not moved to the front.
  if (std::find(hooks_.begin(), hooks_.end(), h) == hooks_.end()) hooks_.insert(hooks_.begin(), h);
}
void NodeTree::remove_hook(FrameHook* h) {
  hooks_.erase(std::remove(hooks_.begin(), hooks_.end(), h), hooks_.end());
}

void NodeTree::dispatch_input(const InputEvent& e) {
  for (FrameHook* h : std::vector<FrameHook*>(hooks_))
    if (h->input(e)) return;
  // Nodes last in tree order see the event first (they are drawn on top).
  std::vector<Node*> all;
  root_->collect(all);
  // Ids, not pointers: a handler may free nodes that are still to be visited.
  std::vector<ObjectId> ids;
  for (Node* n : all)
    if (n->is_input_processing()) ids.push_back(n->id());
  for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
    Node* n = Object::get<Node>(*it);
    if (!n || !n->can_process()) continue;
    n->on_input(e);
    if (e.handled) return;
  }
}

// Over a snapshot, as hooks may come and go while they run; the snapshot's buffer is reused
// unless a hook makes the hooks run again from inside.
template <class F>
void NodeTree::each_hook(F f) {
  std::vector<FrameHook*> nested;
  std::vector<FrameHook*>& snapshot = running_hooks_ > 0 ? nested : hook_snapshot_;
  snapshot.assign(hooks_.begin(), hooks_.end());
  ++running_hooks_;
  for (FrameHook* h : snapshot) f(h);
  --running_hooks_;
}

void NodeTree::refresh_callees() {
  // While a walk is under way the dirty flag stays set, so the rebuild waits for the next phase.
  if (!callbacks_dirty_ || running_callees_ > 0) return;
  callbacks_dirty_ = false;
  collect_buffer_.clear();
  root_->collect(collect_buffer_);
  physics_callees_.clear();
  process_callees_.clear();
  for (Node* n : collect_buffer_) {
    if (n->is_physics_processing()) physics_callees_.push_back({n, n->id()});
    if (n->is_processing()) process_callees_.push_back({n, n->id()});
  }
  collect_buffer_.clear();
}

// The list as it was when the phase began: a callback that frees, moves or adds nodes only
// takes them out of this walk, or into the next one.
void NodeTree::run_callees(const std::vector<Callee>& list, bool physics, double dt) {
  ++running_callees_;
  for (size_t i = 0; i < list.size(); ++i) {
    const Callee c = list[i];
    if (Object::from_id(c.id) != c.node) continue;
    Node* n = c.node;
    // Pause and tree membership are checked per call, but the processing flag is not: a node
    // switched off during the walk is still called this once.
    if (!n->is_inside_tree() || !n->can_process()) continue;
    if (physics)
      n->on_physics_process(dt);
    else
      n->on_process(dt);
  }
  --running_callees_;
}

// A paused tree still ticks: nodes able to process run, and deferred calls and frees are flushed.
// Only the world step and `game_steps_` stand still.
void NodeTree::physics_tick() {
  ++physics_frames_;
  refresh_callees();
  run_callees(physics_callees_, true, physics_step_);
  if (!paused_) {
    ++game_steps_;
    each_hook([this](FrameHook* h) { h->physics_step(physics_step_); });
  }
  flush_deferred();
  each_hook([](FrameHook* h) { h->end_of_step(); });
  flush_frees();
}

void NodeTree::process_phase(double dt) {
  ++process_frames_;
  refresh_callees();
  run_callees(process_callees_, false, dt);
  // Waits: advance those whose owner runs; drop those whose owner is gone.
  std::vector<std::function<void()>> due;
  for (size_t i = 0; i < waits_.size();) {
    Wait& w = waits_[i];
    Object* o = Object::from_id(w.owner);
    if (!w.owner.is_null() && !o) {
      waits_.erase(waits_.begin() + static_cast<long>(i));
      continue;
    }
    Node* n = dynamic_cast<Node*>(o);
    // Without an owning node, the tree's own pause decides.
    bool runs = n ? n->can_process() : !paused_;
    if (runs) w.left -= dt;
    // Repeated subtraction leaves rounding residue; the tolerance keeps it from delaying the call
    // by a frame.
    if (w.left <= 1e-9) {
      due.push_back(std::move(w.fn));
      waits_.erase(waits_.begin() + static_cast<long>(i));
      continue;
    }
    ++i;
  }
  for (auto& fn : due) fn();
  each_hook([dt](FrameHook* h) { h->after_process(dt); });
  flush_deferred();
}

void NodeTree::iteration(double real_dt) {
  clock_->advance(real_dt);
  while (!input_queue_.empty()) {
    InputEvent e = input_queue_.front();
    input_queue_.pop_front();
    dispatch_input(e);
  }
  flush_deferred();
  // At scale 2, a frame of 1/60 s adds 2/60 s, hence two ticks; at scale 0 none run.
  accumulator_ += real_dt * time_scale_;
  int ticks = 0;
  // Scale 1 gives max(16, 4) = 16; scale 10 gives max(16, 22) = 22, enough for the 20 ticks of a
  // 1/30 s frame.
  int cap = std::max(kMaxTicksPerFrame, static_cast<int>(time_scale_ * 2) + 2);
  while (accumulator_ + 1e-9 >= physics_step_ && ticks < cap) {
    accumulator_ -= physics_step_;
    physics_tick();
    ++ticks;
  }
  // Time beyond the cap is dropped: after a 1 s stall at scale 1, 16 of 60 ticks run and the rest
  // are not carried over.
  if (ticks == cap) accumulator_ = 0;
  process_phase(real_dt * time_scale_);
  each_hook([](FrameHook* h) { h->draw(); });
  flush_frees();
  apply_scene_change();
}

void NodeTree::step(int frames) {
  // Quit is tested between frames, so the frame that asks for it still completes.
  for (int i = 0; i < frames && !quit_requested_; ++i) iteration(physics_step_);
}

std::vector<Node*> NodeTree::nodes_in_group(const std::string& group) const {
  std::vector<Node*> all, out;
  root_->collect(all);
  for (Node* n : all)
    if (n->is_in_group(group)) out.push_back(n);
  return out;
}

void NodeTree::call_group(const std::string& group, const std::string& method, const Args& args) {
  // Members are fixed before the first call: one freed by an earlier call is skipped, one that
  // merely left the group is still called.
  std::vector<ObjectId> ids;
  for (Node* n : nodes_in_group(group)) ids.push_back(n->id());
  for (ObjectId id : ids)
    if (Object* o = Object::from_id(id)) o->call(method, args);
}

}  // namespace engine
