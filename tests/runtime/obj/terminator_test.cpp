// The terminator's collision step in the game scene: the boss kill, the infection, and the
// reports to the controller that decide the round.
#include <gtest/gtest.h>

#include "engine/physics/shapes.h"
#include "engine/render/sprite.h"
#include "fixture.h"
#include "runtime/obj/obj_label.h"
#include "runtime/obj/placed_object.h"
#include "runtime/obj/trail.h"
#include "runtime/text_format.h"

using namespace game;
using engine::Color;
using objtest::Scene;

namespace {
// A body with its collision node and sprite, optionally with a label and a trail.
PlacedObject* make_obj(engine::Node* parent, const std::string& name, Color tint = {1, 1, 1, 1}) {
  // The node called Shape is a plain Drawable, not a collision shape, so these bodies make no
  // contacts of their own. The tests call body_entered() directly and stay independent of the
  // physics.
  auto* o = new PlacedObject();
  o->set_name(name);
  o->saved_id = "id" + name;
  auto* shape = new engine::Drawable();
  shape->set_name("Shape");
  auto* sprite = new engine::Sprite();
  sprite->set_name("Sprite");
  sprite->set_modulate(tint);
  shape->add_child(sprite);
  o->add_child(shape);
  if (parent) parent->add_child(o);
  return o;
}

PlacedObject* make_marble(Scene& s, const std::string& name,
                          engine::Value colors = engine::Array{}) {
  PlacedObject* m = make_obj(s.root->objects, name, {0, 0.5, 1, 1});
  m->trail = m->label = true;
  auto* l = new ObjLabel();
  // The label text is how an eliminated marble is recorded, so marble "100" turns up as "Marble
  // 100" in the round's list.
  l->label_text = "Marble " + name;
  m->add_child(l);
  auto* t = new Trail();
  t->colors = colors;
  m->add_child(t);
  return m;
}

// A race with one boss and n marbles. Each marble is entered in two lists besides the tree: the
// racing slot, as an array holding the object, and the controller's remaining ids, as its saved
// id. A kill has to shorten both, or the end checks would count a marble that is gone.
struct Race {
  Scene s{true};
  PlacedObject* boss;
  std::vector<PlacedObject*> marbles;

  explicit Race(int n) {
    s.play();
    boss = make_obj(s.root->objects, "boss", {1, 1, 1, 1});
    // The boss is immortal as well as a terminator, the same pair of flags that an infected marble
    // receives.
    boss->terminator = boss->immortal = true;
    auto* bt = new Trail();
    boss->add_child(bt);
    engine::Array cats;
    // Nine slots, each a heading and an empty entry list, must exist before the loop, which writes
    // through racing() into one of those lists.
    for (int i = 0; i < 9; ++i)
      cats.push_back(engine::Array{engine::Array{i, "c"}, engine::Array{}});
    s.root->categories = cats;
    for (int i = 0; i < n; ++i) {
      marbles.push_back(make_marble(s, std::to_string(100 + i), engine::Array{"ff0000", "00ff00"}));
      racing()->push_back(engine::Array{engine::Value(marbles.back())});
      s.ctrl->rem_marbles_ids.array_ref().push_back(marbles.back()->saved_id);
    }
  }
  // Both accessors reach into the root's own lists, so a push through them is seen by the game
  // code and a removal there shows in size().
  engine::Value::ArrayRef racing() { return s.root->category_slot(slots::kRacing); }
  engine::Value::ArrayRef finished() { return s.root->category_slot(slots::kFinished); }
};
}  // namespace

// ---- the boss kill --------------------------------------------------------------------------

TEST(BossKill, ReportsTheEliminationAndTakesTheMarbleOut) {
  Race race(3);
  PlacedObject* m = race.marbles[0];
  // With three marbles two remain after the kill, so the end of the round does not mix into this
  // test.
  race.boss->body_entered(m);

  objtest::FakeController& f = *race.s.ctrl;
  ASSERT_EQ(f.fin_calls.size(), 1u);
  // The dead marble is passed as the body and the object argument is null.
  EXPECT_TRUE(f.fin_calls[0].obj.is_null());
  EXPECT_EQ(f.fin_calls[0].body, m->id());
  EXPECT_TRUE(f.fin_calls[0].eliminated);
  EXPECT_TRUE(f.btb_was_elim);
  EXPECT_EQ(f.btb_elim_marbles_ids, engine::Value(engine::Array{"id100"}));
  // One entry per eliminated marble: its label text and the first of its trail colours.
  EXPECT_EQ(f.btb_round_elim_m,
            engine::Value(engine::Array{engine::Value(engine::Array{"Marble 100", "ff0000"})}));
  EXPECT_EQ(race.racing()->size(), 2u);
  EXPECT_EQ(f.rem_marbles_ids.size(), 2u);
  EXPECT_EQ(f.end_btb, 0);  // two still race

  EXPECT_EQ(race.s.root->sounds, (std::vector<std::string>{"audio/sfx/slash.wav"}));
  // The marble has left the tree but is not freed, so its pointer and id can still be used;
  // another test adds such a marble back.
  EXPECT_EQ(m->parent(), nullptr);
  EXPECT_TRUE(engine::Object::is_valid(m->id()));
  EXPECT_EQ(race.boss->sprite()->modulate(), Color(1, 0, 0, 1));
}

TEST(BossKill, TintsComeBackAfterOneSecond) {
  for (bool boss_design : {false, true}) {
    Race race(3);
    if (boss_design) race.s.root->user_files.insert("marbles/custom/boss/icon.png");
    race.boss->body_entered(race.marbles[0]);
    // One second is 60 frames: at 59 the red tint must still be there, at 61 it must be gone.
    race.s.frames(59);
    EXPECT_EQ(race.boss->sprite()->modulate(), Color(1, 0, 0, 1));
    race.s.frames(2);
    EXPECT_EQ(race.boss->sprite()->modulate(), Color(1, 1, 1, 1));
    // The sprite returns to white in both cases, but the trail's tint depends on whether the boss
    // has an icon among the user files.
    EXPECT_EQ(race.boss->trail_node()->modulate(),
              boss_design ? Color(1, 1, 1, 1) : Color(0, 1, 1, 1));
  }
}

// The wait for restoring the tints is still pending when the boss is freed. It has to be dropped
// with its owner, and the tree must hold no wait afterwards.
TEST(BossKill, TheRestoreWaitDiesWithTheBoss) {
  Race race(3);
  race.boss->body_entered(race.marbles[0]);
  race.boss->free_now();
  race.s.frames(70);  // the wait must not touch the freed boss
  EXPECT_EQ(race.s.tree.pending_waits(), 0u);
}

// The check counts after the kill and adds both lists. Racing 2 and finished 0 leaves 1 + 0 = 1,
// which ends the round; racing 1 and finished 2 leaves 0 + 2 = 2, which does not. In team mode
// only the team check is called, whatever the count.
TEST(BossKill, EndChecksOutsideAndInTeamMode) {
  struct Case {
    int racing, finished;
    bool teams;
    int end, end_teams;
  } cases[] = {
      {2, 0, false, 1, 0},                       // one left racing, none finished
      {3, 0, false, 0, 0}, {1, 1, false, 1, 0},  // none racing, one finished
      {1, 2, false, 0, 0}, {3, 0, true, 0, 1},
  };
  for (const Case& c : cases) {
    Race race(c.racing);
    race.s.ctrl->is_teams = c.teams;
    for (int i = 0; i < c.finished; ++i) race.finished()->push_back(engine::Array{i});
    race.boss->body_entered(race.marbles[0]);
    EXPECT_EQ(race.s.ctrl->end_btb, c.end) << c.racing << "/" << c.finished;
    EXPECT_EQ(race.s.ctrl->end_btb_teams, c.end_teams);
    if (c.teams) {
      ASSERT_EQ(race.s.ctrl->btb_round_elim_m.size(), 1u);
      // Team mode adds a third item to the record, here "100", which equals the marble's node name
      // and not its saved id "id100".
      EXPECT_EQ(race.s.ctrl->btb_round_elim_m[0][2], engine::Value("100"));
    }
  }
}

TEST(BossKill, ExemptionsDoNothingAtAll) {
  {
    Race race(3);
    // Event 1 gets rate 100 so that it would fire if the step got that far. Empty events therefore
    // show that an exempt contact returns before the update records too.
    race.boss->record.set_rates(engine::Array{0, 100, 0});
    race.marbles[0]->made_from = "map/obj_1561";  // the boss template itself
    race.boss->body_entered(race.marbles[0]);
    EXPECT_TRUE(race.s.ctrl->fin_calls.empty());
    EXPECT_TRUE(race.s.root->events.empty());
    EXPECT_NE(race.marbles[0]->parent(), nullptr);
  }
  {
    Race race(3);
    race.boss->record.set_rates(engine::Array{0, 100, 0});
    auto* bracket = new engine::Drawable();
    bracket->set_name("TournamentBracket");
    race.s.root->hud2->add_child(bracket);
    race.boss->body_entered(race.marbles[0]);
    EXPECT_TRUE(race.s.ctrl->fin_calls.empty());
    EXPECT_TRUE(race.s.root->events.empty());
    // Hiding the bracket is enough to lift the exemption: the same marble is killed by the next
    // contact, so visibility counts and not mere presence.
    bracket->set_visible(false);
    race.boss->body_entered(race.marbles[0]);
    EXPECT_EQ(race.s.ctrl->fin_calls.size(), 1u);
  }
  {
    Race race(3);
    race.marbles[0]->immortal = true;
    race.boss->body_entered(race.marbles[0]);
    EXPECT_TRUE(race.s.ctrl->fin_calls.empty());
  }
}

TEST(BossKill, TwoTerminatorsInOneStepKillOnce) {
  Race race(3);
  PlacedObject* second = make_obj(race.s.root->objects, "saw");
  second->terminator = true;
  second->record.set_rates(engine::Array{0, 100, 0});
  // Both bodies may report the same marble in one physics step, after the first has already taken
  // it out. The second call must see that the marble has left the tree and do nothing: no report,
  // no sound and no event, although its rate is 100.
  race.boss->body_entered(race.marbles[0]);
  second->body_entered(race.marbles[0]);
  EXPECT_EQ(race.s.ctrl->fin_calls.size(), 1u);
  EXPECT_EQ(race.s.ctrl->btb_elim_marbles_ids.size(), 1u);
  EXPECT_EQ(race.s.root->sounds.size(), 1u);
  EXPECT_TRUE(race.s.root->events.empty());
}

TEST(BossKill, KilledMarblesCanComeBackAndAreFreedAtTheCleanUp) {
  // The count is taken before the race exists and compared after its scope has closed, so a marble
  // that neither the clean-up nor the scene frees shows up as a difference.
  size_t before = engine::Object::live_count();
  {
    Race race(100);
    // Ids are kept because 99 of the marbles are freed below, and a pointer to a freed object may
    // not be read, while an id can still be tested.
    std::vector<engine::ObjectId> ids;
    for (PlacedObject* m : race.marbles) {
      ids.push_back(m->id());
      race.boss->body_entered(m);
    }
    EXPECT_EQ(race.s.root->held_removed_count(), 100u);
    // One is added back (a restart puts eliminated marbles back in the race).
    auto* back = engine::Object::get<PlacedObject>(ids[5]);
    race.s.root->objects->add_child(back);
    // The clean-up skips a held marble that has a parent again. Freeing it would pull a racing
    // marble out of the tree, so 100 - 1 = 99 are freed.
    EXPECT_EQ(race.s.root->free_removed_objects(), 99u);
    size_t alive = 0;
    for (auto id : ids) alive += engine::Object::is_valid(id);
    EXPECT_EQ(alive, 1u);
  }
  EXPECT_EQ(engine::Object::live_count(), before);
}

// ---- the infection --------------------------------------------------------------------------

TEST(Infection, TheMarbleTurnsIntoAZombie) {
  Race race(3);
  race.s.ctrl->infection = true;
  PlacedObject* m = race.marbles[1];
  race.boss->body_entered(m);
  EXPECT_EQ(race.s.root->sounds, (std::vector<std::string>{"audio/sfx/crunch.wav"}));
  EXPECT_TRUE(m->immortal);
  EXPECT_TRUE(m->terminator);
  EXPECT_NE(m->parent(), nullptr);  // infected, not removed
  EXPECT_EQ(m->sprite()->modulate(), race.boss->sprite()->modulate());
  Color zombie;
  color_from_hex("87ab88", zombie);
  EXPECT_EQ(m->obj_label()->modulate(), zombie);
  // The red and green trail is replaced by a single colour that fades out at the tail.
  auto g = m->trail_node()->gradient.points();
  ASSERT_EQ(g.size(), 2u);
  EXPECT_EQ(g[0].color.a, 0);
  EXPECT_EQ(g[1].color, zombie);
  EXPECT_EQ(race.s.ctrl->fin_calls.size(), 1u);

  // The zombie infects the next marble it touches; one already infected is immortal.
  m->body_entered(race.marbles[2]);
  EXPECT_TRUE(race.marbles[2]->terminator);
  m->body_entered(race.marbles[2]);
  // Two reports for three infection contacts: the repeated touch adds none, because the first one
  // made the marble immortal.
  EXPECT_EQ(race.s.ctrl->fin_calls.size(), 2u);
}

TEST(Infection, FacesAndReach) {
  struct Case {
    bool zombie_design;
    int face_height;
    const char* expect;  // "boss", "small" or "large"
  } cases[] = {{true, 256, "boss"}, {false, 256, "small"}, {false, 250, "large"}};
  // A custom zombie icon takes priority: the marble then copies the boss's face and trail.
  // Otherwise the height of its present face picks the texture, 256 the small one and 250 the
  // large one.
  for (const Case& c : cases) {
    Race race(3);
    auto& f = *race.s.ctrl;
    f.infection = true;
    f.dis_marbles_col = true;
    f.inf_tex = engine::Texture::solid(250, 250, {0, 1, 0, 1});
    f.inf_small_tex = engine::Texture::solid(256, 256, {0, 1, 0, 1});
    if (c.zombie_design) race.s.root->user_files.insert("marbles/custom/zombie/icon.png");
    auto* boss_face = dynamic_cast<engine::Sprite*>(race.boss->sprite());
    boss_face->set_texture(engine::Texture::solid(64, 64, {1, 0, 0, 1}));
    race.boss->trail_node()->gradient = engine::Gradient({1, 0, 0, 0}, {1, 0, 0, 1});
    PlacedObject* m = race.marbles[0];
    auto* face = dynamic_cast<engine::Sprite*>(m->sprite());
    face->set_texture(engine::Texture::solid(c.face_height, c.face_height, {1, 1, 1, 1}));
    // The marble starts unable to notice or touch its neighbour. Infection has to undo this by
    // connecting its signal, turning the monitor on and removing the exception on both sides, or
    // the zombie could pass nothing on.
    m->add_collision_exception(race.marbles[1]);
    m->set_contact_monitor(false);
    race.boss->body_entered(m);

    const engine::Texture& want = std::string(c.expect) == "boss"    ? boss_face->texture()
                                  : std::string(c.expect) == "small" ? f.inf_small_tex
                                                                     : f.inf_tex;
    EXPECT_EQ(face->texture(), want) << c.expect;
    if (c.zombie_design) {
      EXPECT_EQ(face->scale(), engine::Vec2(0.256, 0.256));
      EXPECT_EQ(m->trail_node()->gradient.points().size(), 2u);
      EXPECT_EQ(m->trail_node()->gradient.points()[1].color, Color(1, 0, 0, 1));
    }
    // It must now see and reach the marbles it touches.
    EXPECT_TRUE(m->is_connected("body_entered", m->id(), "_on_Body_body_entered")) << c.expect;
    EXPECT_TRUE(m->contact_monitor());
    EXPECT_EQ(m->contacts_reported(), 5);
    EXPECT_FALSE(m->has_collision_exception(race.marbles[1]));
    EXPECT_FALSE(race.marbles[1]->has_collision_exception(m));
  }
}

TEST(Infection, HalfTheFallbackFacesAreMirrored) {
  Race race(40);
  race.s.ctrl->infection = true;
  int mirrored = 0;
  for (PlacedObject* m : race.marbles) {
    race.boss->body_entered(m);
    mirrored += dynamic_cast<engine::Sprite*>(m->sprite())->flip_h;
  }
  // Of 40 marbles about 20 should be mirrored, with a standard deviation of about 3.2, so the
  // accepted 9 to 31 leaves some 3.5 deviations on either side.
  EXPECT_GT(mirrored, 8);
  EXPECT_LT(mirrored, 32);
}

// ---- without the controller, and real contacts ----------------------------------------------

TEST(Terminator, SkippedWithoutTheControllerButTheEventStillFires) {
  // This scene has no controller, so functions() returns null and the terminator step is left out
  // as a whole. The update records do not depend on it: event 1 still fires with the touched body.
  Scene s;  // an editor scene
  s.play();
  PlacedObject* t = make_obj(s.root->objects, "t");
  t->terminator = true;
  t->record.set_rates(engine::Array{0, 100, 0});
  PlacedObject* m = make_obj(s.root->objects, "m");
  t->body_entered(m);
  EXPECT_NE(m->parent(), nullptr);
  ASSERT_EQ(s.root->events.size(), 1u);
  EXPECT_EQ(s.root->events[0].event, 1);
  EXPECT_EQ(s.root->events[0].body, m->id());
}

TEST(BossKill, ARealContactKillsDuringTheStep) {
  Race race(2);
  // The wall's upper face is at y = 1020 - 20 = 1000 and it spans x from 40 to 1040, so marbles
  // starting at (300, 900) and (500, 900) fall onto it.
  auto* floor =
      objtest::make_body<PlacedObject>(race.s.root->objects, "wall", {540, 1020}, 0, {500, 20});
  floor->terminator = floor->immortal = true;
  // Here the kill must come from the physics, so the wall's own contact signal is connected to its
  // handler; without it no contact would reach the terminator step.
  floor->connect("body_entered", floor->id(), "_on_Body_body_entered");
  for (size_t i = 0; i < race.marbles.size(); ++i) {
    PlacedObject* m = race.marbles[i];
    // The marble's own Shape node cannot collide, so it needs a real circle for this test.
    m->add_child(new engine::CircleShape());
    m->set_position({300.0 + 200 * i, 900});
    m->set_mode(engine::BodyMode::Rigid);
    m->set_sleeping(false);
  }
  race.s.frames(60);
  // The handler takes bodies out of the tree while the step is still going through contacts, so
  // the step has to cope with a body that leaves in the middle.
  for (PlacedObject* m : race.marbles) EXPECT_EQ(m->parent(), nullptr);
  EXPECT_EQ(race.s.ctrl->fin_calls.size(), 2u);
  race.s.frames(60);  // the removed marbles stay out and nothing is reported twice
  EXPECT_EQ(race.s.ctrl->fin_calls.size(), 2u);
}
