/*
 * Checks frame order, deferred calls, pausing, scene changes, timers and seeded random numbers.
 * The tree tests build their own tree, advance it by a fixed number of steps and compare a trace
 * or a counter with the expected one. Sixty steps make one second on the tree's clock, so step
 * counts translate directly into timer waits: 30 steps cover a wait of 0.5 s.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/node_tree.h"
#include "engine/core/random.h"
#include "engine/core/timer.h"
#include "test_helpers.h"

using engine::NodeTree;

namespace {
// A physics-tick node that, on its first tick, defers a call and frees a victim.
struct Ticker : engine::Node {
  std::vector<std::string>* trace = nullptr;
  engine::Node* victim = nullptr;
  // Kept beside the pointer because the deferred call and the test ask about the victim when it
  // may already be freed; an id can be checked then, a pointer cannot.
  engine::ObjectId victim_id;
  int ticks = 0;
  Ticker() { set_physics_processing(true); }
  void on_physics_process(double) override {
    // Later ticks do nothing, so the victim is queued for freeing once and its pointer is not used
    // after it dies.
    if (ticks++ > 0) return;
    trace->push_back("tick");
    // Queued before the deferred call on purpose: the trace then shows that deferred calls still
    // run ahead of queued frees, whichever was requested first.
    victim->queue_free();
    tree()->call_deferred([this] {
      trace->push_back(engine::Object::is_valid(victim_id) ? "deferred:victim-alive"
                                                           : "deferred:victim-gone");
    });
  }
};
struct StepHook : engine::FrameHook {
  std::vector<std::string>* trace;
  void physics_step(double) override { trace->push_back("world"); }
  void end_of_step() override { trace->push_back("end-of-step"); }
};
}  // namespace

TEST(Tree, FrameOrderDeferredBeforeFrees) {
  NodeTree tree;
  std::vector<std::string> trace;
  StepHook hook;
  hook.trace = &trace;
  tree.add_hook(&hook);
  auto* victim = new engine::Node();
  auto* t = new Ticker();
  t->trace = &trace;
  t->victim = victim;
  t->victim_id = victim->id();
  tree.root()->add_child(victim);
  tree.root()->add_child(t);
  tree.step(1);
  EXPECT_EQ(trace,
            (std::vector<std::string>{"tick", "world", "deferred:victim-alive", "end-of-step"}));
  EXPECT_FALSE(engine::Object::is_valid(t->victim_id));  // freed at the end of that tick
  // The hook is a local declared after the tree, so it is destroyed first; removing it here leaves
  // the tree no pointer to a dead hook.
  tree.remove_hook(&hook);
}

// The nodes that get physics and process callbacks, in tree order, follow every change of
// flags, order and membership from the next tick on; a node taken out mid-tick is skipped.
TEST(Tree, CallbacksFollowTreeChangesFromTheNextTick) {
  struct Rec : engine::Node {
    std::vector<std::string>* trace = nullptr;
    std::function<void()> once;
    void on_physics_process(double) override {
      trace->push_back("p:" + name());
      // The callback is moved to a local and the member cleared before the call, so it runs on one
      // tick only and stays alive while it changes the tree.
      if (auto f = std::move(once)) {
        once = nullptr;
        f();
      }
    }
    void on_process(double) override { trace->push_back("f:" + name()); }
  };
  NodeTree tree;
  std::vector<std::string> trace;
  auto make = [&](const char* name, bool physics, bool process) {
    auto* r = new Rec();
    r->set_name(name);
    r->trace = &trace;
    r->set_physics_processing(physics);
    r->set_processing(process);
    return r;
  };
  Rec* a = make("a", true, false);
  Rec* b = make("b", true, true);
  Rec* c = make("c", false, false);
  Rec* gone = make("gone", true, false);
  Rec* out = make("out", true, false);
  for (Rec* r : {a, b, c, gone, out}) tree.root()->add_child(r);
  Rec* d = nullptr;
  // Runs inside a's physics callback, so every change lands while the tick is still going through
  // its nodes.
  a->once = [&] {
    c->set_physics_processing(true);
    tree.root()->move_child(b, 0);
    d = make("d", true, false);
    tree.root()->add_child(d);
    b->set_processing(false);
    gone->free_now();
    tree.root()->remove_child(out);
  };
  tree.step(1);
  // Only b follows a: c and d joined too late for this tick, while gone and out are skipped
  // although they were due. There is no "f:b" because b's processing was switched off.
  EXPECT_EQ(trace, (std::vector<std::string>{"p:a", "p:b"}));
  trace.clear();
  tree.step(1);
  // b leads after its move to index 0, and c and d now take part in tree order.
  EXPECT_EQ(trace, (std::vector<std::string>{"p:b", "p:a", "p:c", "p:d"}));
  // Taken out of the tree but not freed, so the test has to free it.
  out->free_now();
}

TEST(Tree, DeferredCallsRunInTheOrderTheyWereQueued) {
  NodeTree tree;
  std::vector<std::string> trace;
  auto* gone = new engine::Node();
  tree.root()->add_child(gone);
  tree.call_deferred([&] {
    trace.push_back("a");
    // Queued while flushing: runs in the same flush, after what was already queued.
    tree.call_deferred([&] { trace.push_back("d"); });
  });
  tree.call_deferred([&] { trace.push_back("b"); });
  // The id ties the call to that node. The node is freed before the flush, so the call is dropped
  // while its neighbours keep their order.
  tree.call_deferred([&] { trace.push_back("dropped"); }, gone->id());
  tree.call_deferred([&] { trace.push_back("c"); });
  gone->free_now();
  tree.flush_deferred();
  EXPECT_EQ(trace, (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST(Tree, WaitsDieWithTheirOwner) {
  NodeTree tree;
  auto* owner = new engine::Node();
  tree.root()->add_child(owner);
  int ran = 0, kept = 0;
  tree.wait(owner->id(), 0.5, [&] { ++ran; });
  auto* other = new engine::Node();
  tree.root()->add_child(other);
  tree.wait(other->id(), 0.5, [&] { ++kept; });
  tree.step(10);
  // Ten steps are about 0.17 s, so the owner goes while its 0.5 s wait is pending. The other wait
  // passes its time within the next 60 steps and fires once, not repeatedly.
  owner->queue_free();
  tree.step(60);
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(kept, 1);
}

TEST(Tree, PauseStopsPausableNodesOnly) {
  NodeTree tree;
  auto* stops = new engine::Timer();
  auto* runs = new engine::Timer();
  runs->set_pause_mode(engine::PauseMode::Process);
  int a = 0, b = 0;
  stops->connect("timeout", [&](const engine::Args&) { ++a; });
  runs->connect("timeout", [&](const engine::Args&) { ++b; });
  tree.root()->add_child(stops);
  tree.root()->add_child(runs);
  stops->start(0.5);
  runs->start(0.5);
  tree.set_paused(true);
  tree.step(60);
  EXPECT_EQ(a, 0);
  // 60 steps are one second, which holds two 0.5 s timeouts for the timer that ignores the pause.
  EXPECT_EQ(b, 2);
}

// Game time counts the steps the world took: a paused game adds none, a faster game takes
// more steps per real second but each is still one step of game time.
TEST(Tree, GameStepsSkipPauseAndFollowTheTimeScale) {
  NodeTree tree;
  tree.step(30);
  EXPECT_EQ(tree.game_steps(), 30u);
  tree.set_paused(true);
  tree.step(30);
  EXPECT_EQ(tree.game_steps(), 30u);
  EXPECT_EQ(tree.physics_frames(), 60u);
  tree.set_paused(false);
  tree.set_time_scale(2);
  for (int i = 0; i < 60; ++i) tree.iteration(1.0 / 60);
  // 30 steps from before the pause, plus 60 iterations of two steps each at time scale 2: 30 + 120
  // = 150.
  EXPECT_EQ(tree.game_steps(), 150u);
}

TEST(Tree, SceneChangeHappensAtEndOfFrame) {
  NodeTree tree;
  int made = 0;
  tree.register_scene("one", [&] {
    ++made;
    auto* n = new engine::Node();
    n->set_name("One");
    return n;
  });
  // An unknown name is refused at once; a known one is accepted, but current_scene stays null
  // until the step ends.
  EXPECT_FALSE(tree.change_scene("nope"));
  EXPECT_TRUE(tree.change_scene("one"));
  EXPECT_EQ(tree.current_scene(), nullptr);
  tree.step(1);
  ASSERT_NE(tree.current_scene(), nullptr);
  EXPECT_EQ(tree.current_scene()->name(), "One");
  engine::ObjectId first = tree.current_scene()->id();
  // Changing to the scene already shown still builds a new one and frees the old, hence two builds
  // and a stale first id.
  tree.change_scene("one");
  tree.step(1);
  EXPECT_FALSE(engine::Object::is_valid(first));
  EXPECT_EQ(made, 2);
}

TEST(Timer, OneShotRepeatingStartAndTimeScale) {
  struct Case {
    bool one_shot;
    double scale;
    double start_t;
    int frames;
    int expected;
  } cases[] = {
      {true, 1, 0.5, 120, 1},   // one-shot fires once
      {false, 1, 0.5, 120, 4},  // repeating every 0.5 s over 2 s
      {false, 2, 0.5, 120, 8},  // time scale 2 doubles the rate
      {false, 1, 1.0, 119, 1},  // start(t) makes t the wait
  };
  for (const auto& c : cases) {
    // A fresh tree for each case keeps the time scale and timer of one case out of the next.
    NodeTree tree;
    auto* t = new engine::Timer();
    t->one_shot = c.one_shot;
    int fired = 0;
    t->connect("timeout", [&](const engine::Args&) { ++fired; });
    tree.root()->add_child(t);
    tree.set_time_scale(c.scale);
    t->start(c.start_t);
    // With scale 2, 120 steps are 4 s of timer time, so 8 timeouts of 0.5 s. In the last case 119
    // steps stop just short of 2 s, so only the first 1 s timeout has fired.
    tree.step(c.frames);
    EXPECT_EQ(fired, c.expected) << c.one_shot << " " << c.scale << " " << c.start_t;
  }
}

TEST(Timer, PausedTimerHoldsItsTimeAndAutostartRuns) {
  NodeTree tree;
  auto* t = new engine::Timer();
  t->autostart = true;
  t->wait_time = 1;
  tree.root()->add_child(t);
  // Autostart acts on entering the tree, before any step, so the flag and wait_time are set before
  // add_child.
  EXPECT_FALSE(t->is_stopped());
  tree.step(30);
  // Pauses this timer alone, not the tree. Half of its one second is used up by then, and the next
  // 120 steps must take nothing more.
  t->set_paused(true);
  double left = t->time_left();
  tree.step(120);
  EXPECT_DOUBLE_EQ(t->time_left(), left);
  EXPECT_NEAR(left, 0.5, 1e-6);
}

TEST(Tree, VirtualClockFollowsFrames) {
  NodeTree tree;
  uint64_t t0 = tree.ticks_msec();
  tree.step(60);
  // Exactly 1000: adding a truncated 16 ms per step would give only 960.
  EXPECT_EQ(tree.ticks_msec() - t0, 1000u);
}

TEST(Random, SeededSequencesRepeatAndRangesAreInclusive) {
  engine::Random a(42), b(42);
  bool lo = false, hi = false;
  for (int i = 0; i < 2000; ++i) {
    int64_t x = a.randi_range(-2, 2);
    EXPECT_EQ(x, b.randi_range(-2, 2));
    EXPECT_GE(x, -2);
    EXPECT_LE(x, 2);
    lo |= x == -2;
    hi |= x == 2;
    double r = a.randf_range(1, 3);
    // The result is dropped, but the draw keeps b in step with a for the next randi_range
    // comparison.
    b.randf_range(1, 3);
    EXPECT_GE(r, 1);
    EXPECT_LE(r, 3);
  }
  EXPECT_TRUE(lo && hi);
  engine::Array items{1, 2, 3, 4, 5};
  engine::Random c(7);
  c.shuffle(items);
  // Sorting undoes the shuffle, so equality shows that no item was lost or duplicated; it does not
  // check that the order changed.
  std::sort(items.begin(), items.end(),
            [](const engine::Value& x, const engine::Value& y) { return x.as_int() < y.as_int(); });
  EXPECT_EQ(engine::Value(items), engine::Value::array({1, 2, 3, 4, 5}));
}
