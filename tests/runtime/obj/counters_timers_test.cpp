// Track counters and timers: when they fire, what their labels show, repeats and the
// guards against runaway events.
#include <gtest/gtest.h>

#include "fixture.h"
#include "runtime/event_depth.h"
#include "runtime/obj/obj_label.h"
#include "runtime/obj/placed_object.h"
#include "runtime/track_counter.h"
#include "runtime/track_timer.h"

using namespace game;
using objtest::Scene;

namespace {
// A placed object with a `Label` under `Objects`.
PlacedObject* labelled(Scene& s, const char* name) {
  // The label flag, the fixed text and the label child are in place before the object joins the
  // tree, because entering already writes the text: a test reads "Left" straight after this helper
  // returns.
  auto* o = new PlacedObject();
  o->set_name(name);
  o->label = true;
  auto* l = new ObjLabel();
  l->label_text = "Left";
  o->add_child(l);
  s.root->objects->add_child(o);
  return o;
}
std::string shown(PlacedObject* o) { return o->obj_label()->text(); }

// The single rate belongs to event 0, the one counted as count(0). At 100 it fires each time the
// tests expect it, so they can compare exact counts; at 0 it never does.
TrackCounter* counter(Scene& s, engine::Value on_value, int rate = 100) {
  auto* c = new TrackCounter();
  c->set_name("5");
  c->on_value = on_value;
  c->record.set_rates(engine::Array{rate});
  s.root->counters->add_child(c);
  return c;
}

TrackTimer* timer(Scene& s, int rate = 100) {
  auto* t = new TrackTimer();
  t->set_name("1");
  t->record.set_rates(engine::Array{rate});
  s.root->timers->add_child(t);
  return t;
}
}  // namespace

// A counter fires on equality, not on crossing: 4 then 6 gives no event for a target of 5. It
// keeps no memory of having fired, so writing 5 twice gives two events. play() has to come first,
// since the test root drops events out of play and the counts would stay 0.
TEST(Counter, FiresOnlyWhenSetToItsTarget) {
  Scene s;
  s.play();
  TrackCounter* c = counter(s, 5);
  c->value = 4;
  c->value_updated();
  c->value = 6;  // past 5 in one step
  c->value_updated();
  EXPECT_EQ(s.root->count(0), 0);
  c->value = 5;
  c->value_updated();
  c->value_updated();  // written again while it stays 5
  EXPECT_EQ(s.root->count(0), 2);
  c->value = 5.0;  // a real equal by value
  c->value_updated();
  EXPECT_EQ(s.root->count(0), 3);

  // A counter without a target holds a null value, which must not compare equal to 0; the count
  // stays at the 3 reached above.
  TrackCounter* unset = counter(s, engine::Value());
  unset->value = 0;
  unset->value_updated();
  EXPECT_EQ(s.root->count(0), 3);
}

TEST(Counter, LabelsShowValuesOfZeroOrMore) {
  Scene s;
  s.play();
  PlacedObject* a = labelled(s, "10");
  TrackCounter* c = counter(s, 5, /*rate=*/0);
  // The list holds the placed object, not its ObjLabel; the counter finds the label through the
  // object.
  c->update_labels = engine::Array{engine::Value(a)};
  c->value = 3;
  c->value_updated();
  EXPECT_EQ(shown(a), "Left 3");
  // A negative value leaves the label as it was, so the text of the last value, 3, stays on show.
  c->value = -1;
  c->value_updated();
  EXPECT_EQ(shown(a), "Left 3");
  c->value = 5;  // rate 0: no event, but the labels follow
  c->value_updated();
  EXPECT_EQ(shown(a), "Left 5");
  EXPECT_EQ(s.root->count(0), 0);
}

TEST(Counter, AnEventThatRewritesItsTargetStopsAtTheDepthCap) {
  Scene s;
  s.play();
  TrackCounter* c = counter(s, 5);
  c->value = 5;
  // The handler runs inside the event, so each value_updated() nests one level deeper in the same
  // call stack. The depth guard is what ends this recursion.
  s.root->on_event = [&](int, engine::Node* owner, engine::Node*) {
    if (owner == c) c->value_updated();  // the record sets the counter to 5 again
  };
  // Capturing starts only now, so the single expected line comes from the whole nested run and not
  // from the set-up.
  objtest::LogCapture log;
  c->value_updated();
  EXPECT_EQ(s.root->count(0), EventDepthGuard::kMaxDepth);
  EXPECT_EQ(log.lines.size(), 1u);
  // Each level gives its depth back while the calls unwind. If one did not, the second write below
  // would start part way up and add fewer than kMaxDepth events.
  EXPECT_EQ(EventDepthGuard::depth(), 0);
  c->value_updated();  // the next write fires again
  EXPECT_EQ(s.root->count(0), 2 * EventDepthGuard::kMaxDepth);
}

// One frame is 1/60 s, so the remaining times are 3, then 2.9833 and 2.9667, shown as 2.98 and
// 2.97. The 3 s run out after 180 frames, and the 203 stepped here are enough. The last text is
// 0.02 and not 0, because the last physics step still sees 1/60 s, about 0.0167, left.
TEST(Timer, LabelsCountDownInPlayAndKeepTheLastValue) {
  Scene s;
  s.play();
  PlacedObject* a = labelled(s, "10");
  TrackTimer* t = timer(s);
  t->update_labels = engine::Array{engine::Value(a)};
  t->start_timer(3);
  s.frames(1);
  EXPECT_EQ(shown(a), "Left 3");  // the physics step shows the time before the frame's countdown
  s.frames(1);
  EXPECT_EQ(shown(a), "Left 2.98");
  s.frames(1);
  EXPECT_EQ(shown(a), "Left 2.97");
  s.frames(200);
  EXPECT_TRUE(t->is_stopped());
  EXPECT_EQ(s.root->count(0), 1);
  EXPECT_EQ(shown(a), "Left 0.02");
}

TEST(Timer, TimeoutOutsidePlayShowsTheWaitAndFiresNothing) {
  Scene s;
  PlacedObject* a = labelled(s, "10");
  TrackTimer* t = timer(s);
  // waittime and the started wait differ on purpose: 40 frames run past the 0.5 s, and the label
  // then shows 2.5, so out of play the text comes from waittime.
  t->waittime = 2.5;
  t->update_labels = engine::Array{engine::Value(a)};
  t->start_timer(0.5);
  s.frames(40);
  EXPECT_EQ(s.root->count(0), 0);
  EXPECT_EQ(shown(a), "Left 2.5");
  t->timeout();  // the editor's refresh after linking a label
  EXPECT_EQ(shown(a), "Left 2.5");
}

TEST(Timer, RepeatsWithTheWaitOfItsLastStart) {
  Scene s;
  s.play();
  TrackTimer* t = timer(s);
  t->set_restart(true);
  t->start_timer(3);
  s.frames(90);  // 1.5 s left
  // The restart asks for 1.5 + 2 = 3.5 s, which is 210 frames. The second event arrives within
  // another 210 frames without a new start, and waittime still reads 3, so start_timer() does not
  // write its argument there.
  t->start_timer(t->time_left() + 2);
  s.frames(210);  // 3.5 s
  EXPECT_EQ(s.root->count(0), 1);
  s.frames(210);
  EXPECT_EQ(s.root->count(0), 2);
  EXPECT_FALSE(t->is_stopped());
  EXPECT_DOUBLE_EQ(t->waittime, 3);
}

TEST(Timer, AZeroWaitFiresOnceOnTheNextFrame) {
  struct Case {
    bool repeat;
    double wait;
  } cases[] = {{false, 0}, {true, 0}, {true, -2}, {false, std::nan("")}};
  for (const Case& c : cases) {
    Scene s;
    s.play();
    TrackTimer* t = timer(s);
    t->set_restart(c.repeat);
    // The start goes through the call by name, with the wait passed as a Value. Zero, negative and
    // NaN waits share one outcome: nothing during the call, one event on the next frame, then a
    // stop even with repeat on, which keeps such a timer from firing every frame.
    t->call("start", {c.wait});
    EXPECT_EQ(s.root->count(0), 0);
    s.frames(1);
    EXPECT_EQ(s.root->count(0), 1);
    s.frames(30);
    EXPECT_EQ(s.root->count(0), 1) << c.repeat << " " << c.wait;
    EXPECT_TRUE(t->is_stopped());
    t->start_timer(0.5);  // a later real wait repeats as configured
    // 0.5 s is 30 frames, so 61 frames hold two timeouts for a repeating timer, 1 + 2 = 3 in
    // total, and one for a single shot, 1 + 1 = 2.
    s.frames(61);
    EXPECT_EQ(s.root->count(0), c.repeat ? 3 : 2);
  }
}

TEST(Label, TextIsTheFixedTextASpaceAndTheValue) {
  Scene s;
  PlacedObject* a = labelled(s, "10");
  EXPECT_EQ(shown(a), "Left");  // entering shows the fixed text alone
  ObjLabel* l = a->obj_label();
  l->label_value = "3";
  l->update_text();
  EXPECT_EQ(shown(a), "Left 3");
  // An empty value still gets its space, unlike the state on entering, where no value has been
  // written yet.
  l->label_value = "";
  l->update_text();
  EXPECT_EQ(shown(a), "Left ");
}

TEST(Label, FontFromTheRootsFacesWithFallbacksAndOutline) {
  const char* path = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  auto face = engine::FontFace::load(path);
  if (!face) GTEST_SKIP() << "no font file at " << path;
  Scene s;
  // Of the 15 faces one becomes the font itself and the other 14 its fallbacks, hence the 14
  // expected below.
  for (int i = 0; i < 15; ++i) s.root->fonts.push_back(face);
  PlacedObject* a = labelled(s, "10");
  ObjLabel* l = a->obj_label();
  l->label_fsize = 80;
  l->outline = true;
  l->outline_color = {1, 0, 0, 1};
  l->update_font();
  EXPECT_EQ(l->font().size(), 80);
  EXPECT_EQ(l->font().fallbacks().size(), 14u);
  EXPECT_EQ(l->font().outline_size(), 3);

  Scene editor;  // a root without the font list: the font gets only its size
  PlacedObject* b = labelled(editor, "11");
  b->obj_label()->update_font();
  EXPECT_FALSE(b->obj_label()->font().valid());
  EXPECT_EQ(b->obj_label()->font().size(), 64);
}
