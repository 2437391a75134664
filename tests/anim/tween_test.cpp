// Tweens in a tree: delays, stopping and resuming, pause and time scale, freed targets,
// handlers that start the next run or free the tween, reset, repeat, and the by-name calls.
#include "engine/anim/tween.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/node_tree.h"
#include "engine/render/drawable.h"
#include "tests/support/log_capture.h"

using namespace engine;

namespace {

// ---- probes and recorders -------------------------------------------------------------------

// A target with one property of each kind and a method that records what it is called with.
class Probe : public Node {
  ENGINE_CLASS(Probe, Node)
 public:
  // The tween finds its targets by these names. The four members differ in type (real, whole
  // number, vector, untyped), so each conversion on writing can be checked.
  static void bind(ClassInfo& c) {
    c.prop("level", &Probe::level);
    c.prop("count", &Probe::count);
    c.prop("place", &Probe::place);
    c.prop("anything", &Probe::anything);
    // Records a nil when called without an argument, so `calls` grows by one per call whatever was
    // passed.
    c.method<Probe>("set_level", [](Probe& p, const Args& a) {
      p.calls.push_back(a.empty() ? Value() : a[0]);
      return Value();
    });
  }
  // -1 lies outside the runs in these tests, so reading it back proves that nothing was written
  // yet.
  double level = -1;
  int64_t count = 0;
  Vec2 place;
  Value anything;
  std::vector<Value> calls;
};

// One received signal, flattened so tests can compare it later. `frame` is the tree's process
// frame count when the signal arrived.
struct Event {
  std::string signal;
  ObjectId object;
  std::string key;
  double elapsed = 0;
  Value value;
  uint64_t frame = 0;
};

// Records every signal of a tween with the frame it came in.
struct Recorder {
  std::vector<Event> events;
  NodeTree* tree;
  // The handlers capture `this`, so a recorder must stay where it was built and outlive the last
  // signal. Connect it before stepping, or early signals are missed.
  Recorder(NodeTree& t, Tween* tw) : tree(&t) {
    for (const char* s : {"tween_started", "tween_step", "tween_completed", "tween_all_completed"})
      tw->connect(s, [this, s](const Args& a) {
        Event e{s, {}, {}, 0, {}, tree->process_frames()};
        // Signals carry different numbers of arguments; a field without one keeps its default.
        if (a.size() > 0) e.object = a[0].as_object_id();
        if (a.size() > 1) e.key = a[1].as_string();
        if (a.size() > 2) e.elapsed = a[2].as_real();
        if (a.size() > 3) e.value = a[3];
        events.push_back(e);
      });
  }
  // Returns copies, so a list taken earlier does not grow; call it again after more steps.
  std::vector<Event> of(const std::string& s) const {
    std::vector<Event> out;
    for (const auto& e : events)
      if (e.signal == s) out.push_back(e);
    return out;
  }
};

using testsupport::LogCapture;

// A fresh tree, probe and tween for each test, so frame counts start anew. The expected numbers
// take a frame as 1/60 s: `tree.step(30)` is half a second.
struct TweenTest : testing::Test {
  NodeTree tree;
  Probe* probe = new Probe();
  Tween* tween = new Tween();
  TweenTest() {
    tree.root()->add_child(probe);
    tree.root()->add_child(tween);
  }
};

}  // namespace

// ---- running, pausing and freed targets -----------------------------------------------------

TEST_F(TweenTest, RunStartsAfterItsDelayStepsWithTheDelayCountedAndCompletesOnce) {
  Recorder rec(tree, tween);
  // Half a second of delay plus one second of run: movement starts at frame 30 and ends at frame
  // 90.
  ASSERT_TRUE(
      tween->interpolate_property(probe, "level", 0, 10, 1.0, Trans::Linear, Ease::In, 0.5));
  tween->start();
  EXPECT_TRUE(tween->is_active());

  tree.step(29);
  EXPECT_TRUE(rec.events.empty());
  EXPECT_EQ(probe->level, -1);  // untouched while waiting

  tree.step(1);  // 0.5 s: the run starts moving
  ASSERT_EQ(rec.of("tween_started").size(), 1u);
  EXPECT_EQ(rec.of("tween_started")[0].object, probe->id());
  EXPECT_EQ(rec.of("tween_started")[0].key, "level");
  EXPECT_NEAR(probe->level, 0, 1e-9);

  // 45 frames have passed, and frames 30 to 45 each gave a step, which makes 16. `elapsed`
  // includes the delay (0.75), but the value does not: 0.25 of the way from 0 to 10 is 2.5.
  tree.step(15);  // 0.75 s since the start, a quarter of the run
  auto steps = rec.of("tween_step");
  ASSERT_EQ(steps.size(), 16u);
  EXPECT_NEAR(steps.back().elapsed, 0.75, 1e-9);
  EXPECT_NEAR(steps.back().value.as_real(), 2.5, 1e-9);
  EXPECT_NEAR(probe->level, 2.5, 1e-9);

  tree.step(45);  // 1.5 s: the end
  steps = rec.of("tween_step");
  EXPECT_NEAR(steps.back().elapsed, 1.5, 1e-9);
  EXPECT_EQ(probe->level, 10);  // exactly the final value
  ASSERT_EQ(rec.of("tween_completed").size(), 1u);
  EXPECT_EQ(rec.of("tween_completed")[0].frame, 90u);
  EXPECT_EQ(rec.of("tween_completed")[0].key, "level");
  ASSERT_EQ(rec.of("tween_all_completed").size(), 1u);
  EXPECT_FALSE(tween->is_active());
  EXPECT_EQ(tween->entry_count(), 0u);

  // A completed entry leaves the tween, so another second must bring no further signal.
  size_t seen = rec.events.size();
  tree.step(60);
  EXPECT_EQ(rec.events.size(), seen);
}

TEST_F(TweenTest, StopHaltsWhereItIsAndResumeGoesOn) {
  Recorder rec(tree, tween);
  tween->interpolate_property(probe, "level", 0.0, 1.0, 1.0);
  tween->start();
  tree.step(30);
  tween->stop_all();
  EXPECT_FALSE(tween->is_active());
  double held = probe->level;
  // The stopped second must not count towards the run. 30 of 60 frames were done before it, so the
  // run needs exactly 30 more; had the time counted, the first resumed frame would complete it.
  tree.step(60);
  EXPECT_EQ(probe->level, held);
  tween->resume_all();
  EXPECT_TRUE(tween->is_active());
  tree.step(29);
  EXPECT_TRUE(rec.of("tween_completed").empty());
  tree.step(1);
  EXPECT_EQ(rec.of("tween_completed").size(), 1u);
  EXPECT_EQ(probe->level, 1.0);
}

TEST_F(TweenTest, FollowsTreePauseAndTimeScale) {
  tween->interpolate_property(probe, "level", 0.0, 1.0, 1.0);
  tween->start();
  tree.step(30);
  double half = probe->level;
  tree.set_paused(true);
  tree.step(60);
  EXPECT_EQ(probe->level, half);

  // A tween marked to run while paused goes on.
  auto* keeps = new Tween();
  keeps->set_pause_mode(PauseMode::Process);
  tree.root()->add_child(keeps);
  // 60 units in one second is one per frame, so 30 paused frames must give 30, while `level` stays
  // at its held value.
  keeps->interpolate_property(probe, "count", 0, 60, 1.0);
  keeps->start();
  tree.step(30);
  EXPECT_EQ(probe->count, 30);
  EXPECT_EQ(probe->level, half);

  tree.set_paused(false);
  // Both tweens are emptied first, so the half-finished run cannot add to the timing measured
  // below.
  keeps->remove_all();
  tween->remove_all();
  tween->interpolate_property(probe, "level", 0.0, 1.0, 1.0);
  tween->start();
  tree.set_time_scale(2);
  // At double speed a frame is worth 2/60 s: 29 frames make about 0.967 s, just short of the end.
  tree.step(29);
  EXPECT_LT(probe->level, 1.0);
  tree.step(1);  // 30 frames at double speed are one second of tween time
  EXPECT_EQ(probe->level, 1.0);
  EXPECT_FALSE(tween->is_active());
}

TEST_F(TweenTest, EntryOfAFreedTargetIsDroppedSilently) {
  Recorder rec(tree, tween);
  auto* doomed = new Probe();
  tree.root()->add_child(doomed);
  tween->interpolate_property(doomed, "level", 0.0, 1.0, 1.0);
  tween->interpolate_property(probe, "level", 0.0, 1.0, 2.0);
  tween->start();
  tree.step(10);
  // The id is taken before the free, because the pointer may not be used after it.
  ObjectId gone = doomed->id();
  doomed->free_now();
  // 120 frames in all, the end of the two-second run. The freed target's run would have completed
  // at frame 60, so a leftover signal would have shown by now.
  tree.step(110);
  for (const auto& e : rec.events) {
    // Signals up to frame 10 may rightly name the target, as it was still alive.
    if (e.frame > 10) {
      EXPECT_NE(e.object, gone) << e.signal << " at frame " << e.frame;
    }
  }
  auto completed = rec.of("tween_completed");
  ASSERT_EQ(completed.size(), 1u);
  EXPECT_EQ(completed[0].object, probe->id());
  EXPECT_EQ(rec.of("tween_all_completed").size(), 1u);

  // A tween whose only target went says nothing at all and is no longer active.
  auto* lone = new Probe();
  tree.root()->add_child(lone);
  rec.events.clear();
  tween->interpolate_property(lone, "level", 0.0, 1.0, 1.0);
  tween->start();
  tree.step(5);
  // Drops the start and step signals of the five frames just run, so whatever is found at the end
  // came after the free.
  rec.events.clear();
  lone->free_now();
  // Asked before any further step: a dead target must stop counting as activity at once, not at
  // the next frame.
  EXPECT_FALSE(tween->is_active());
  tree.step(120);
  EXPECT_TRUE(rec.events.empty());
}

TEST_F(TweenTest, ColourAlphaGoesBelowZero) {
  auto* sprite = new Drawable();
  tree.root()->add_child(sprite);
  ASSERT_TRUE(tween->interpolate_property(sprite, "modulate", Color(1, 1, 1, 1),
                                          Color(1, 1, 1, -0.5), 7.0, Trans::Quart, Ease::Out));
  tween->start();
  tree.step(210);  // half the time: a quartic easing out is 15/16 of the way
  // The alpha spans 1 to -0.5, so it is about -0.406 here; clamping it at 0 would fail this check.
  EXPECT_NEAR(sprite->modulate().a, 1 - 1.5 * 0.9375, 1e-9);
  EXPECT_EQ(sprite->modulate().r, 1);
  tree.step(210);
  EXPECT_EQ(sprite->modulate(), Color(1, 1, 1, -0.5));
}

TEST_F(TweenTest, PropertiesMethodsAndPlainMembersInOneTween) {
  Recorder rec(tree, tween);
  double member = 0;
  ASSERT_TRUE(tween->interpolate_property(probe, "count", 0, 10, 1.0));
  ASSERT_TRUE(tween->interpolate_property(probe, "place", Vec2(0, 0), Vec2(100, -50), 1.0));
  ASSERT_TRUE(tween->interpolate_property(probe, "anything", 1.5, 3.5, 1.0));
  ASSERT_TRUE(tween->interpolate_method(probe, "set_level", 0, 4, 1.0));
  // `probe` has no property called "member"; the name is only the entry's key and comes back in
  // its signals, while the values go to the lambda. The lambda writes to a local by reference, so
  // the tween must not step after this test's body ends.
  ASSERT_TRUE(tween->interpolate_callback(probe, "member", 10.0, 20.0, 1.0,
                                          [&](const Value& v) { member = v.as_real(); }));
  EXPECT_EQ(tween->entry_count(), 5u);
  tween->start();
  tree.step(10);
  EXPECT_EQ(probe->count, 2);  // 1.67 rounds to the nearest whole number
  tree.step(5);
  // 15 of 60 frames is a quarter of the way for all five entries. `anything` has no fixed type and
  // keeps the kind of its ends, so it stays real: 1.5 + 0.25 * 2 = 2.
  EXPECT_TRUE(probe->place.is_equal_approx({25, -12.5}));
  EXPECT_TRUE(probe->anything.is_real());
  EXPECT_NEAR(probe->anything.as_real(), 2.0, 1e-9);
  ASSERT_EQ(probe->calls.size(), 15u);
  EXPECT_TRUE(probe->calls.back().is_int());  // two whole ends give whole steps
  EXPECT_EQ(probe->calls.back().as_int(), 1);
  EXPECT_NEAR(member, 12.5, 1e-9);

  tree.step(45);
  EXPECT_EQ(probe->count, 10);
  EXPECT_EQ(probe->place, Vec2(100, -50));
  EXPECT_EQ(probe->calls.back(), Value(4));
  EXPECT_EQ(member, 20.0);
  std::vector<std::string> keys;
  for (const auto& e : rec.of("tween_completed")) {
    EXPECT_EQ(e.object, probe->id());
    keys.push_back(e.key);
  }
  // All five end in the same frame, and their completions come in the order the entries were
  // added.
  EXPECT_EQ(keys, (std::vector<std::string>{"count", "place", "anything", "set_level", "member"}));
  EXPECT_EQ(rec.of("tween_all_completed").size(), 1u);
}

// ---- handlers -------------------------------------------------------------------------------

// The pattern of a back-and-forth animation: the completion handler drops the finished run and
// starts the way back on the same tween.
TEST_F(TweenTest, CompletionHandlerCanStartTheNextRun) {
  Recorder rec(tree, tween);
  int runs = 0;
  tween->connect("tween_completed", [&](const Args&) {
    ++runs;
    // The final value is written before the signal, so `from` is exactly 1 after the first run and
    // the next one heads for 0. The handler then empties and refills the tween while it is still
    // sending signals, which the tween has to survive.
    double from = probe->level;
    tween->remove_all();
    tween->interpolate_property(probe, "level", from, 1.0 - from, 0.5);
    tween->start();
  });
  tween->interpolate_property(probe, "level", 0.0, 1.0, 0.5);
  tween->start();
  tree.step(30);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(probe->level, 1.0);
  tree.step(1);  // the new run moves from the next step on, from where the last one ended
  EXPECT_NEAR(probe->level, 1.0 - 1.0 / 30, 1e-9);
  tree.step(29);
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(probe->level, 0.0);
  // The handler has added a new entry by the time the tween looks for remaining ones, so it never
  // counts as wholly completed.
  EXPECT_TRUE(rec.of("tween_all_completed").empty());
  EXPECT_TRUE(tween->is_active());
  EXPECT_EQ(tween->entry_count(), 1u);
}

TEST_F(TweenTest, HandlersMayFreeTheTween) {
  auto* other = new Probe();
  tree.root()->add_child(other);
  tween->interpolate_property(probe, "level", 0.0, 1.0, 0.5);
  // The second entry matters: the tween is freed during the first one's step signal, with this one
  // still to be handled. A single call shows that the walk ends there.
  tween->interpolate_property(other, "level", 0.0, 1.0, 0.5);
  ObjectId id = tween->id();
  int calls = 0;
  tween->connect("tween_step", [&](const Args&) {
    ++calls;
    // Looked up by id, since a captured pointer would dangle once the tween is gone; the lookup
    // then gives null.
    if (auto* t = Object::get<Tween>(id)) t->free_now();
  });
  tween->start();
  tree.step(3);
  EXPECT_FALSE(Object::is_valid(id));
  EXPECT_EQ(calls, 1);
}

// ---- reset, repeat and entries --------------------------------------------------------------

TEST_F(TweenTest, ResetPutsEveryEntryBackAtItsStart) {
  Recorder rec(tree, tween);
  tween->interpolate_property(probe, "level", 2.0, 4.0, 1.0, Trans::Linear, Ease::In, 0.25);
  tween->start();
  // 15 frames of delay and 30 of movement: halfway from 2 to 4.
  tree.step(45);
  EXPECT_NEAR(probe->level, 3.0, 1e-9);
  tween->reset_all();
  EXPECT_EQ(probe->level, 2.0);  // at once, before any step
  tree.step(14);
  EXPECT_EQ(probe->level, 2.0);  // the delay runs again
  EXPECT_EQ(rec.of("tween_started").size(), 1u);
  tree.step(1);
  EXPECT_EQ(rec.of("tween_started").size(), 2u);

  // Rewinding to a start pose: run, reset, drop; the target stays at the start value.
  tween->remove_all();
  tween->interpolate_property(probe, "place", Vec2(5, 5), Vec2(9, 9), 1.0);
  tween->start();
  // No step has run, so the reset alone writes (5, 5). Reset must come before `remove_all`, which
  // drops the entries that hold the start values.
  tween->reset_all();
  tween->remove_all();
  EXPECT_EQ(probe->place, Vec2(5, 5));
  EXPECT_FALSE(tween->is_active());
  tree.step(60);
  EXPECT_EQ(probe->place, Vec2(5, 5));
}

TEST_F(TweenTest, RepeatStartsEachEntryOverAndNeverCompletesTheTween) {
  Recorder rec(tree, tween);
  tween->repeat = true;
  tween->interpolate_property(probe, "level", 0.0, 1.0, 0.5, Trans::Linear, Ease::In, 0.25);
  tween->start();
  // One round is 0.25 s of delay plus 0.5 s of run, 45 frames. The count of three also shows that
  // the delay repeats: without it, later rounds would take 30 frames and a fourth would complete
  // at frame 135.
  tree.step(45 * 3);
  EXPECT_EQ(rec.of("tween_completed").size(), 3u);
  EXPECT_EQ(rec.of("tween_started").size(), 3u);
  EXPECT_TRUE(rec.of("tween_all_completed").empty());
  EXPECT_TRUE(tween->is_active());
}

TEST_F(TweenTest, NewEntryReplacesTheOneOfTheSameKeyAndRemoveTakesOneObject) {
  auto* other = new Probe();
  tree.root()->add_child(other);
  tween->interpolate_property(probe, "level", 0.0, 1.0, 1.0);
  // An entry is known by its object and key together: this one replaces the line above, while
  // `level` of `other` stays separate. Four calls therefore leave three entries.
  tween->interpolate_property(probe, "level", 5.0, 6.0, 1.0);
  tween->interpolate_property(probe, "count", 0, 6, 1.0);
  tween->interpolate_property(other, "level", 0.0, 1.0, 1.0);
  EXPECT_EQ(tween->entry_count(), 3u);
  // The result tells whether something was removed, so the same call again gives false.
  EXPECT_TRUE(tween->remove(probe, "count"));
  EXPECT_FALSE(tween->remove(probe, "count"));
  EXPECT_EQ(tween->entry_count(), 2u);
  tween->start();
  tree.step(60);
  EXPECT_EQ(probe->level, 6.0);
  EXPECT_EQ(probe->count, 0);
  EXPECT_FALSE(tween->remove(other));  // its entry completed and left
}

TEST_F(TweenTest, ByNameCallsAndRefusals) {
  // Update records reach the tween through registered methods with file codes.
  EXPECT_EQ(tween->call("interpolate_property", {Value(probe), "level", 0, 8, 1.0, 4, 0, 0.0}),
            Value(true));
  tween->call("start");
  EXPECT_EQ(tween->call("is_active"), Value(true));
  tree.step(30);
  EXPECT_NEAR(probe->level, 2.0, 1e-9);  // quad easing in, halfway: a quarter
  tween->call("stop_all");
  EXPECT_EQ(tween->call("is_active"), Value(false));
  tween->call("resume_all");
  tween->call("reset_all");
  EXPECT_NEAR(probe->level, 0.0, 1e-9);
  tween->call("remove_all");
  EXPECT_EQ(tween->entry_count(), 0u);

  struct Bad {
    Args args;
    const char* why;
  };
  // Each row spoils one part of an otherwise valid call. Transition, ease and delay may be left
  // out, but the duration may not, as the last row shows.
  const Bad bad[] = {
      {{Value(probe), "level", 0, 1, 1.0, 11}, "transition code out of range"},
      {{Value(probe), "level", 0, 1, 1.0, 0, 4}, "ease code out of range"},
      {{Value(probe), "missing", 0, 1, 1.0}, "unknown property"},
      {{Value(probe), "place", 0, 1, 1.0}, "number into a vector"},
      {{Value(probe), "level", Vec2(), Vec2(1, 1), 1.0}, "vector into a number"},
      {{Value(probe), "level", 0, Color(), 1.0}, "ends of two kinds"},
      {{Value(probe), "level", "a", "b", 1.0}, "text is not interpolable"},
      {{Value(probe), "level", 0, 1, -1.0}, "negative duration"},
      {{Value(probe), "level", 0, 1, 1.0, 0, 0, -2.0}, "negative delay"},
      {{Value(), "level", 0, 1, 1.0}, "no object"},
      {{Value(probe), "level", 0}, "too few arguments"},
  };
  for (const Bad& b : bad) {
    // A new capture for every row, so each refusal must log exactly one line of its own.
    LogCapture log;
    EXPECT_EQ(tween->call("interpolate_property", b.args), Value(false)) << b.why;
    EXPECT_EQ(log.lines.size(), 1u) << b.why;
  }
  LogCapture log;
  EXPECT_EQ(tween->call("interpolate_method", {Value(probe), "no_such", 0, 1, 1.0}), Value(false));
  EXPECT_EQ(log.lines.size(), 1u);
  // The tween was emptied before the table, so 0 proves that no refused call left an entry behind.
  EXPECT_EQ(tween->entry_count(), 0u);
}
