#pragma once
// The scene tree and its frame loop.
//
// One frame: input -> physics ticks at a fixed step (node physics callbacks, then each hook's
// world step with its contact reports, then deferred calls in FIFO order, then end-of-step
// changes and queued frees) -> process callbacks (timers and tweens are nodes that process
// here) and waits -> drawing. Deferred calls are also flushed after input and after process.
// The time scale changes how many fixed steps run per real second, never the step.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/node.h"

namespace engine {

// Subsystems (physics worlds, the interface, the renderer) plug into the frame through this.
class FrameHook {
 public:
  virtual ~FrameHook() = default;
  virtual bool input(const InputEvent&) { return false; }  // true consumes the event
  virtual void physics_step(double /*dt*/) {}              // world step and reports
  virtual void end_of_step() {}                            // deferred body/shape changes
  virtual void after_process(double /*dt*/) {}
  virtual void draw() {}
};

class NodeTree {
 public:
  explicit NodeTree(std::unique_ptr<Clock> clock = nullptr);
  ~NodeTree();
  NodeTree(const NodeTree&) = delete;
  NodeTree& operator=(const NodeTree&) = delete;

  // The tree that deferred calls go to when made without one (the newest live tree).
  static NodeTree* active();
  static void defer_global(std::function<void()> fn);

  Node* root() const { return root_; }
  Node* current_scene() const { return current_scene_; }
  void set_current_scene(Node* scene);  // adds it under the root, frees the old one

  using SceneFactory = std::function<Node*()>;
  void register_scene(const std::string& name, SceneFactory f);
  bool has_scene(const std::string& name) const { return scenes_.count(name) > 0; }
  // Switches at the end of the frame. False for an unknown name.
  bool change_scene(const std::string& name);
  const std::string& current_scene_name() const { return current_scene_name_; }

  // Frame.
  void iteration(double real_dt);
  void step(int frames);  // `frames` frames of one fixed step each (tests, headless runs)
  double physics_step() const { return physics_step_; }
  uint64_t physics_frames() const { return physics_frames_; }
  // Physics ticks that stepped the world (not paused): the game's own time, which a time
  // scale speeds up in real time but never shortens.
  uint64_t game_steps() const { return game_steps_; }
  uint64_t process_frames() const { return process_frames_; }
  void set_time_scale(double s) { time_scale_ = s < 0 ? 0 : s; }
  double time_scale() const { return time_scale_; }
  void set_paused(bool p) { paused_ = p; }
  bool paused() const { return paused_; }

  Clock& clock() { return *clock_; }
  void set_clock(std::unique_ptr<Clock> c) { clock_ = std::move(c); }
  uint64_t ticks_msec() const { return clock_->ticks_msec(); }
  double unix_time() const { return clock_->unix_time(); }

  // Deferred calls and frees.
  void call_deferred(std::function<void()> fn, ObjectId owner = {});
  void call_deferred(ObjectId target, const std::string& method, Args args = {});
  void flush_deferred();
  void queue_free(Node* n);
  void flush_frees();

  // Waits: after `seconds` of (scaled, pausable) time run `fn`, unless the owner is gone.
  void wait(ObjectId owner, double seconds, std::function<void()> fn);
  size_t pending_waits() const { return waits_.size(); }

  // Input.
  void push_input(const InputEvent& e) { input_queue_.push_back(e); }
  void dispatch_input(const InputEvent& e);

  // Hooks (not owned; they remove themselves when they go).
  void add_hook(FrameHook* h);
  void add_hook_first(FrameHook* h);  // sees input before every other hook
  void remove_hook(FrameHook* h);
  const std::vector<FrameHook*>& hooks() const { return hooks_; }  // in running order

  // A node's physics or process flag changed, or the tree's order did: the lists of nodes
  // with those callbacks are rebuilt before their next use.
  void callbacks_changed() { callbacks_dirty_ = true; }

  std::vector<Node*> nodes_in_group(const std::string& group) const;
  void call_group(const std::string& group, const std::string& method, const Args& args = {});

  void quit(int code = 0) {
    quit_requested_ = true;
    exit_code_ = code;
  }
  bool quit_requested() const { return quit_requested_; }
  int exit_code() const { return exit_code_; }

 private:
  void physics_tick();
  void process_phase(double dt);
  void apply_scene_change();
  // Nodes with physics or process callbacks in tree order, as of the last change.
  struct Callee {
    Node* node;  // valid while `id` resolves
    ObjectId id;
  };
  void refresh_callees();
  template <class F>
  void each_hook(F f);
  void run_callees(const std::vector<Callee>& list, bool physics, double dt);

  Node* root_;
  Node* current_scene_ = nullptr;
  std::string current_scene_name_;
  std::string pending_scene_;
  std::map<std::string, SceneFactory> scenes_;
  std::unique_ptr<Clock> clock_;
  double physics_step_ = 1.0 / 60.0;
  double accumulator_ = 0;
  double time_scale_ = 1;
  bool paused_ = false;
  uint64_t physics_frames_ = 0, process_frames_ = 0, game_steps_ = 0;
  struct Deferred {
    std::function<void()> fn;
    ObjectId owner;
    bool owned;
  };
  std::deque<Deferred> deferred_;
  std::vector<ObjectId> free_queue_;
  struct Wait {
    ObjectId owner;
    double left;
    std::function<void()> fn;
  };
  std::vector<Wait> waits_;
  std::deque<InputEvent> input_queue_;
  std::vector<FrameHook*> hooks_;
  std::vector<Callee> physics_callees_, process_callees_;
  std::vector<Node*> collect_buffer_;
  bool callbacks_dirty_ = true;
  int running_callees_ = 0;  // the lists are not rebuilt while they are walked
  std::vector<FrameHook*> hook_snapshot_;
  int running_hooks_ = 0;
  bool quit_requested_ = false;
  int exit_code_ = 0;
  NodeTree* previous_active_ = nullptr;
};

}  // namespace engine
