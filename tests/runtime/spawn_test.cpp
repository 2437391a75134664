// Spawning from fixture folders: legs stacked down the map, the finish-line group, positions,
// a leg's own links, categories of spawned groups.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/io/image.h"
#include "engine/render/sprite.h"
#include "map_folders.h"
#include "runtime/categories.h"
#include "runtime/obj/path_object.h"
#include "runtime/obj/trail.h"
#include "runtime/text_format.h"

using engine::Array;
using engine::Value;
using engine::Vec2;
using namespace scenetest;

namespace {

// Names and values pair up by index, so `visibility` goes with true and `visibility_mode` with 2.
// Keep both arrays the same length and in the same order.
const Array kHide{"visibility", "visibility_mode"};
const Array kHideVals{true, 2};
// An entry using these names has its vector at value index 1, the slot the position tests read
// with `value_of`. The last value picks the operation: in these tests 0 sets a position and 1 is
// an offset.
const Array kMove{"position", "pos_vector", "pos_op"};

// ---- fixture folders ------------------------------------------------------------------------

// The menu map: an object "5" that shares its number with a leg's gate, the finish-line
// group "20" + "21" ("21" the bigger one), single items, a grouped spawn template, the boss
// template, a path "50" with its first point "52", a marble "60", the counter 0 and the
// empty category 9.
void write_menu_map(DataFolders& d) {
  FolderWriter w;
  w.add(maptest::body("5", {900, 100}));
  w.add(maptest::body("20", {100, 100}));
  auto* big = w.add(maptest::body("21", {300, 500}));
  // The fourfold width makes "21" the biggest object of the finish-line group. The group is placed
  // by its biggest object, so without this the expected finish positions would no longer follow
  // from "21".
  dynamic_cast<engine::Drawable*>(big->shape_node())->set_scale({4, 1});
  for (const char* id : {"40", "41", "42"}) w.add(maptest::body(id, {1, 2}));
  // Both templates share group id 4 and stay out of the tree, so the group has no member in the
  // map until a spawn makes one. The category test counts on that.
  for (const char* id : {"30", "31"}) {
    auto* t = w.add(maptest::body(id, {50, 50}));
    t->group_id = 4;
    t->in_tree = false;
    t->save_on_del = true;
  }
  // The boss template: a marble kept for spawning, its collision event off.
  auto* boss = maptest::body("1561", {0, 0});
  // The template's own text and white trail are what the boss shows when no design folder is
  // found, so the "Boss" names and white trail heads in the design test come from here.
  maptest::attach<game::ObjLabel>(boss)->label_text = "Boss";
  maptest::attach<game::Trail>(boss)->colors = Value::array({"ffffff"});
  w.add(boss);
  boss->trail = boss->label = true;
  boss->body_mode = 2;
  boss->in_tree = false;
  boss->save_on_del = true;
  // A path with its first point as an object of its own, and a marble.
  w.add(maptest::path("50", maptest::body("51")));
  auto* first_point = maptest::body("52", {0, 0});
  // These two fields tie the object to point 0 of path "50". Spawned together with its path, it
  // moves that point of the copied curve.
  first_point->path_id = "50";
  first_point->path_point_idx = 0;
  maptest::attach<engine::Sprite>(first_point)->set_name("LeftTan");
  w.add(first_point);
  // Apart from id and position, the trail flag is the one thing set here that the track's gate "5"
  // does not have. The race test expects the two to be treated differently.
  w.add(maptest::body("60", {10, 10}))->trail = true;
  w.counter("0");
  w.root->categories = Value::array({category(9, "Spawned")});
  // A failed ASSERT leaves only this function, and the macro needs a function returning void. That
  // is why the writing is done in helpers and not in the `World` constructor itself.
  ASSERT_TRUE(w.write(d.menu_map()));
}

// Track 1, drawn in the order 5, 6, 3, 7, 11: a button "3" at the design centre that hides
// the gate "5" and counts on counter 0; "6" and "7" write positions into their collision
// updates at rates 100 and 99; "8" has no draw order; "11" is drawn in black; "9" and "10"
// are axles, "9" one of the leg's own. The track's own
// counter, timer and category must stay behind.
void write_track(DataFolders& d) {
  // The second argument of `add` is the draw order. Objects are added as 3, 5, 6, 7 but ordered 5,
  // 6, 3, 7, so a leg built in the order of adding would fail the stacking test.
  FolderWriter w;
  auto* button = w.add(maptest::body("3", {540, 960}), 2);
  w.add(maptest::body("5", {200, 1500}), 0);
  auto* every = w.add(maptest::body("6", {700, 1200}), 1);
  auto* almost = w.add(maptest::body("7", {800, 1300}), 3);
  w.add(maptest::body("8", {0, 0}), Value());
  // The two axles differ in name as well as place: the race test expects "leg axle" to end up with
  // alpha 0 and "spinner" to keep alpha 1.
  w.add(axle("9", {540, 400}), 6)->obj_name = "leg axle";
  w.add(axle("10", {540, 500}), 7)->obj_name = "spinner";
  auto* dark = maptest::body("11", {100, 100});
  // Black with half alpha lets the race test see that recolouring replaces red, green and blue but
  // leaves the alpha at 0.5.
  dark->sprite()->set_modulate({0, 0, 0, 0.5});
  w.add(dark, 5);
  // Event 2 is the one the tests fire as `Event::Click`. Its first entry targets "5", a number
  // that a menu object and the gate of every spawned leg share, so the target has to be resolved
  // within the button's own leg.
  set_event(button, 2,
            {{"5", kHide, kHideVals},
             {"counter_0", {"counter_val", "counter_val_mode", "counter_new_val"}, {true, 0, 1}}});
  // One entry sets a position and the other adds an offset, both at the default rate of 100, so a
  // single object shows which of the two is shifted with the leg.
  set_event(every, 1,
            {{"Self", kMove, {true, Vec2(10, 20), 0}}, {"5", kMove, {true, Vec2(1, 2), 1}}});
  // The same values as the first entry of "6", so the rate of 99 is the only difference in the
  // record.
  set_event(almost, 1, {{"Self", kMove, {true, Vec2(10, 20), 0}}}, 99);
  // The value 50 differs from the menu counter's 0. If the track's counter ever came along or
  // replaced the map's, the counter checks would show it.
  w.counter("0")->value = 50;
  w.timer("0")->astart = true;
  w.root->categories = Value::array({category(3, "Leg")});
  ASSERT_TRUE(w.write(d.track("1")));
}

// The menu map and a track written to folders, with a live scene loaded from them. `d` is declared
// before `s`, so the scene is destroyed first and the folders outlast it.
struct World {
  DataFolders d;
  std::unique_ptr<GameScene> s;
  World() {
    write_menu_map(d);
    write_track(d);
    // The scene is held by pointer so that it can be built after both folders are written. The
    // empty folder name makes it load the menu map just written.
    s = std::make_unique<GameScene>(true, "");
  }
  game::MapEditor& root() { return *s->root; }
  Vec2 pos(game::PlacedBase* b) { return b->position(); }
  // The value of name j of entry k of event e.
  static Value value_of(game::PlacedBase* b, size_t e, size_t k, size_t j) {
    // Indexes go event, entry, value. For entries built with `kMove`, j = 1 is the vector.
    return b->get("update_values")[e][k][j];
  }
};

// ---- legs and targets -----------------------------------------------------------------------

TEST(Spawn, ThreeLegsAndTheFinishLineStackDownTheMap) {
  World w;
  Value items = Value::array(
      {"default_track_1", "default_track_1", "default_track_1", Value::array({"20", "21"})});
  // The first flag spawns all items and the third would keep them at fixed places. With it off,
  // item k lands at start + k * step, so the legs take y offsets 0, 6000 and 12000 and the group
  // takes 18000.
  w.root().spawn_objs_on_event(items, true, false, false, Value(), {540, 960}, {0, 6000});

  std::vector<game::PlacedBase*> buttons = copies_of(w.root(), "3"),
                                 gates = copies_of(w.root(), "5");
  ASSERT_EQ(buttons.size(), 3u);
  ASSERT_EQ(gates.size(), 3u);
  for (size_t k = 0; k < 3; ++k) {
    // The button sits at the design centre (540, 960), which is also the start, so the first leg
    // is not shifted at all and leg k moves by exactly 6000 * k.
    EXPECT_EQ(buttons[k]->position(), Vec2(540, 960 + 6000.0 * k)) << "leg " << k;
    EXPECT_EQ(gates[k]->position(), Vec2(200, 1500 + 6000.0 * k)) << "leg " << k;
  }
  std::vector<game::PlacedBase*> big = copies_of(w.root(), "21"), small = copies_of(w.root(), "20");
  ASSERT_EQ(big.size(), 1u);
  ASSERT_EQ(small.size(), 1u);
  // The fourth target is 960 + 3 * 6000 = 18960. "20" keeps its saved offset from "21", (100, 100)
  // - (300, 500) = (-200, -400), and so lands at (340, 18560).
  EXPECT_EQ(big[0]->position(), Vec2(540, 18960))
      << "the group's biggest object lands on the target";
  EXPECT_EQ(small[0]->position(), Vec2(340, 18560));

  // A leg keeps its saved draw order; an object without one stays behind.
  EXPECT_TRUE(copies_of(w.root(), "8").empty());
  std::vector<std::string> first_leg;
  // Objects of the menu map must give an empty saved id here, otherwise they would fill the list
  // before the first leg does. Four entries are enough to check the order without reaching "11"
  // and the axles.
  for (engine::Node* n : w.root().objects->children())
    if (std::string id = game::saved_id_of(n);
        first_leg.size() < 4 && !id.empty() && id != "20" && id != "21")
      first_leg.push_back(id);
  EXPECT_EQ(first_leg, (std::vector<std::string>{"5", "6", "3", "7"}));

  // Only the leg's own objects bring nothing of the track's map settings.
  EXPECT_EQ(w.root().counters->child_count(), 1u);
  // Still the menu's counter at 0, not the track's at 50. The one category left is likewise the
  // menu's, as the track's "Leg" is not merged in.
  EXPECT_EQ(w.root().counters->child(0)->get("value"), Value(0));
  EXPECT_EQ(w.root().timers->child_count(), 0u);
  EXPECT_EQ(w.root().categories.size(), 1u);
}

TEST(Spawn, OnlyAbsolutePositionsOfFullRateCollisionUpdatesFollowTheLeg) {
  World w;
  // The start lies 1000 below the design centre of 960, so the whole leg shifts by (0, 1000). The
  // set position (10, 20) must then read (10, 1020), while the offset and the rate 99 entry keep
  // their numbers.
  w.root().spawn_objs_on_event(Value::array({"default_track_1"}), true, false, false, Value(),
                               {540, 1960}, {});
  // `at(0)` throws when no copy was made, which the test framework reports as a failure, where
  // `[0]` on an empty vector would be undefined.
  game::PlacedBase* every = copies_of(w.root(), "6").at(0);
  game::PlacedBase* almost = copies_of(w.root(), "7").at(0);
  EXPECT_EQ(World::value_of(every, 1, 0, 1), Value(Vec2(10, 1020))) << "rate 100, set";
  EXPECT_EQ(World::value_of(every, 1, 1, 1), Value(Vec2(1, 2))) << "rate 100, an offset";
  EXPECT_EQ(World::value_of(almost, 1, 0, 1), Value(Vec2(10, 20))) << "rate 99";
}

TEST(Spawn, ALegsButtonActsOnItsOwnGateAndOnTheMapsCounter) {
  World w;
  w.root().spawn_objs_on_event(Value::array({"default_track_1", "default_track_1"}), true, false,
                               false, Value(), {540, 960}, {0, 6000});
  auto* menu_gate = w.root().objects->find_child_of<game::PlacedObject>("5");
  ASSERT_TRUE(menu_gate);
  std::vector<game::PlacedBase*> buttons = copies_of(w.root(), "3"),
                                 gates = copies_of(w.root(), "5");
  ASSERT_EQ(gates.size(), 2u);
  // The second leg's button is clicked on purpose: a lookup that stopped at the first "5" it met
  // would hide the menu's gate or the first leg's and fail below.
  w.root().check_update_on_event(game::Event::Click, buttons[1], nullptr);
  EXPECT_FALSE(dynamic_cast<game::PlacedObject*>(gates[1])->sprite()->visible()) << "its own gate";
  EXPECT_TRUE(dynamic_cast<game::PlacedObject*>(gates[0])->sprite()->visible())
      << "not the other leg's";
  EXPECT_TRUE(menu_gate->sprite()->visible()) << "not the menu object of the same number";
  EXPECT_EQ(w.root().counters->find_child("0")->get("value"), Value(1)) << "counters are the map's";
}

TEST(Spawn, TargetPointsOfItems) {
  // `all` spawns every item, otherwise one is picked at random. `fixed` uses the list as given,
  // otherwise targets form a row. `landed` holds the expected positions in order of spawning.
  struct Case {
    const char* what;
    bool all, fixed;
    Value positions;
    std::vector<Vec2> landed;
  };
  // The row's second place is (554, 2804). With the short list (5, 5), a row ignores the entry and
  // gives (544, 2804) and (554, 2804), while a fixed list gives (5, 5) and then the plain start.
  const Vec2 start{544, 2804}, step{10, 0};
  std::vector<Case> cases = {
      {"fixed, no list: all at the start", true, true, Value(), {start, start}},
      {"a row from the start", true, false, Value(), {start, start + step}},
      {"a list rewritten as a row",
       true,
       false,
       Value::array({Vec2(5, 5), Vec2(6, 6)}),
       {start, start + step}},
      {"a fixed list as it is",
       true,
       true,
       Value::array({Vec2(5, 5), Vec2(6, 6)}),
       {{5, 5}, {6, 6}}},
      {"a short list goes on with the row",
       true,
       false,
       Value::array({Vec2(5, 5)}),
       {start, start + step}},
      {"a short fixed list: the rest at the start",
       true,
       true,
       Value::array({Vec2(5, 5)}),
       {{5, 5}, start}},
      {"one random item takes the first entry",
       false,
       true,
       Value::array({Vec2(5, 5), Vec2(6, 6)}),
       {{5, 5}}},
      {"one random item, empty list: the start", false, false, Value(Array{}), {start}},
  };
  World w;
  for (const Case& c : cases)
    for (int round = 0; round < (c.all ? 1 : 4); ++round) {
      // One world serves all cases and earlier copies stay in it, so the new ones are found as the
      // children added behind this count. Random cases run four rounds, since either item must
      // land on the same target.
      size_t before = w.root().objects->child_count();
      // The call may rewrite the list it is given, so it gets a deep copy and the table stays
      // intact for the next round. Anything that is not an array is passed as null.
      Value positions = c.positions.is_array() ? c.positions.deep_copy() : Value();
      w.root().spawn_objs_on_event(Value::array({Value::array({"40"}), Value::array({"41"})}),
                                   c.all, false, c.fixed, positions, start, step);
      std::vector<Vec2> landed;
      for (size_t i = before; i < w.root().objects->child_count(); ++i)
        landed.push_back(dynamic_cast<engine::Drawable*>(w.root().objects->child(i))->position());
      EXPECT_EQ(landed, c.landed) << c.what;
    }
}

// ---- groups, the boss and the race ----------------------------------------------------------

TEST(Spawn, AGroupSpawnedTwiceIntoACategory) {
  World w;
  // The inner array makes the two ids a single item, spawned together. Each call therefore adds
  // one entry to the category, and that entry lists several nodes.
  Value group = Value::array({Value::array({"30", "31"})});
  w.root().spawn_objs_on_event(group, true, false, true, Value(), {0, 0}, {}, 9);
  w.root().spawn_objs_on_event(group, true, false, true, Value(), {0, 0}, {}, 9);
  std::vector<game::PlacedBase*> a = copies_of(w.root(), "30"), b = copies_of(w.root(), "31");
  ASSERT_EQ(a.size(), 2u);
  ASSERT_EQ(b.size(), 2u);
  for (game::PlacedBase* o : {a[0], a[1], b[0], b[1]}) {
    EXPECT_EQ(o->group_id, 4) << "group ids are kept";
    EXPECT_EQ(o->categories, Value::array({9}));
    EXPECT_TRUE(o->save_on_del);
  }
  // The argument is the category's index, not its id 9. The reference stays on the live list, so
  // the size read at the end of the test includes entries added after this line.
  engine::Value::ArrayRef slot = w.root().category_slot(0);
  ASSERT_TRUE(slot);
  ASSERT_EQ(slot->size(), 2u);
  // Sorting the pointers makes the comparison independent of the order in which a category entry
  // lists its nodes.
  auto as_set = [](const Value& item) {
    std::vector<engine::Object*> v;
    for (const Value& x : item.items()) v.push_back(x.as_object());
    std::sort(v.begin(), v.end());
    return v;
  };
  auto expect = [&](std::vector<engine::Object*> v) {
    std::sort(v.begin(), v.end());
    return v;
  };
  EXPECT_EQ(as_set((*slot)[0]), expect({a[0], b[0]}));
  // Both spawns keep group id 4, so when the second entry is made the group already has four nodes
  // in the map, the first pair included.
  EXPECT_EQ(as_set((*slot)[1]), expect({a[0], b[0], a[1], b[1]}))
      << "every node of the group then in the map";

  // Spawning a category into itself walks the items it had at the call.
  // Spawning a category into itself walks the items it had at the call: one more copy for
  // the first item, two for the second.
  w.root().spawn_objs_on_event(Value(slot), true, false, true, Value(), {0, 0}, {}, 9);
  // Two copies of "30" exist, the first entry adds one and the second, which lists two, adds two
  // more: 2 + 1 + 2 = 5. The list being walked is also the one appended to, so it must end at 2 +
  // 2 = 4 entries and not feed on itself.
  EXPECT_EQ(copies_of(w.root(), "30").size(), 5u);
  EXPECT_EQ(slot->size(), 4u);
}

TEST(Spawn, TheBossWearsTheDesignOfItsSide) {
  struct Case {
    const char* what;
    bool infection, with_design;
    // The prefix "user:" or "data:" stands for a folder that exists only once the case's `World`
    // is built, so the full path is put together inside the loop.
    const char* texture;  // below the data or user folder; "" unchanged
    engine::Color label_tint, trail_tint, trail_head;
    const char* name;
  };
  // The head colour is the design's first one, ff8800: its green is 0x88 = 136, and 136 / 255 is
  // about 0.533333.
  const engine::Color white{1, 1, 1, 1}, red_head{1, 0.533333, 0, 1};
  engine::Color boss_red, zombie_green;
  game::color_from_hex("770000", boss_red);
  game::color_from_hex("87ab88", zombie_green);
  std::vector<Case> cases = {
      {"boss design", false, true, "user:marbles/custom/boss/icon.png", boss_red, white, red_head,
       "Big Bad "},
      {"no boss design: a cyan trail", false, false, "", boss_red, {0, 1, 1, 1}, white, "Boss"},
      {"zombie design", true, true, "user:marbles/custom/zombie/icon.png", zombie_green, white,
       red_head, "Big Bad "},
      {"no zombie design: infected", true, false, "data:textures/infected.png", zombie_green,
       zombie_green, white, "Boss"},
  };
  // Each case needs a world of its own, because a design folder, a controller flag or the moved
  // camera left from one case would change the next.
  for (const Case& c : cases) {
    World w;
    engine::make_folders(w.d.data / "textures");
    ASSERT_TRUE(engine::Image::create(4, 4, white).save_png(w.d.data / "textures/infected.png"));
    if (c.with_design) {
      // The infection flag alone picks the folder name, so the design written here is the one the
      // spawn below has to look for.
      std::string dir =
          w.d.user / (std::string("marbles/custom/") + (c.infection ? "zombie" : "boss"));
      maptest::write_text(dir + "/map.cfg", "[Settings]\nmap_name = \"Big Bad\"\n");
      maptest::write_text(dir + "/obj_0.cfg", "[TSettings]\ncolors = [\"ff8800\", \"0088ff\"]\n");
      ASSERT_TRUE(engine::Image::create(4, 4, white)
                      .save_png(dir + "/icon.png"));  // after the folder exists
    }
    // The flags are set before the spawn because the boss is dressed during that call.
    w.s->ctrl->infection = c.infection;
    w.s->ctrl->show_marbles_names = true;
    w.root().spawn_objs_on_event(Value::array({Value::array({"1561"})}), true, false, true, Value(),
                                 {544, 2804}, {});
    std::vector<game::PlacedBase*> made = copies_of(w.root(), "1561");
    ASSERT_EQ(made.size(), 1u) << c.what;
    auto* boss = dynamic_cast<game::PlacedObject*>(made[0]);
    ASSERT_TRUE(boss && boss->obj_label() && boss->trail_node() && boss->sprite()) << c.what;
    EXPECT_TRUE(boss->terminator) << c.what;
    EXPECT_TRUE(boss->is_connected("body_entered", boss->id(), "_on_Body_body_entered")) << c.what;
    EXPECT_EQ(boss->contacts_reported(), 5) << c.what;

    std::string texture = c.texture;
    // Both prefixes are five characters long, hence `substr(5)`. An empty texture skips the check.
    if (texture.rfind("user:", 0) == 0) texture = w.d.user / texture.substr(5);
    if (texture.rfind("data:", 0) == 0) texture = w.d.data / texture.substr(5);
    if (!texture.empty()) {
      EXPECT_EQ(boss->sprite()->get("texture"), Value(texture)) << c.what;
    }

    game::ObjLabel* label = boss->obj_label();
    EXPECT_TRUE(label->visible()) << c.what;
    EXPECT_TRUE(label->top_level()) << c.what;
    EXPECT_EQ(label->modulate(), c.label_tint) << c.what;
    EXPECT_EQ(label->text(), c.name) << c.what;
    EXPECT_EQ(label->box_size, Vec2(1080, 85)) << c.what;
    EXPECT_EQ(label->label_align, 1) << c.what;
    EXPECT_TRUE(label->outline && label->outline_size == 3 &&
                label->outline_color == engine::Color(0, 0, 0, 1))
        << c.what;

    game::Trail* trail = boss->trail_node();
    // With a design the tint is white, so the gradient shows in its own colours. Without one the
    // template's white gradient is tinted as a whole, cyan for the boss and green for the zombie.
    EXPECT_EQ(trail->modulate(), c.trail_tint) << c.what;
    engine::Color head = trail->gradient.sample(1);  // the end at the marble
    for (auto [got, want] :
         {std::pair{head.r, c.trail_head.r}, {head.g, c.trail_head.g}, {head.b, c.trail_head.b}})
      EXPECT_NEAR(got, want, 1e-3) << c.what << ": the gradient follows the trail's colours";

    // Comparing the whole list also proves that the outline was requested for the boss once and
    // for no other object.
    EXPECT_EQ(w.s->ctrl->outlined, std::vector<engine::Object*>{boss}) << c.what;
    EXPECT_EQ(w.root().camfollow->parent(), boss) << c.what;
  }
}

TEST(Spawn, ObjectsAreMadeReadyForTheRace) {
  World w;
  // The alpha of 1 here differs from the 0.5 of the dark part, so a colour copied over whole would
  // be caught.
  w.s->ctrl->obstacles_color = {0.5, 0.25, 1, 1};
  w.root().spawn_objs_on_event(Value::array({"default_track_1", Value::array({"60"})}), true, false,
                               false, Value(), {540, 960}, {0, 6000});
  auto* gate = dynamic_cast<game::PlacedObject*>(copies_of(w.root(), "5").at(0));
  auto* every = dynamic_cast<game::PlacedObject*>(copies_of(w.root(), "6").at(0));
  auto* dark = dynamic_cast<game::PlacedObject*>(copies_of(w.root(), "11").at(0));
  auto* marble = dynamic_cast<game::PlacedObject*>(copies_of(w.root(), "60").at(0));
  EXPECT_EQ(gate->z_index(), -1) << "obstacles are drawn behind";
  EXPECT_TRUE(gate->immortal);
  EXPECT_EQ(marble->z_index(), 0);
  EXPECT_FALSE(marble->immortal);
  EXPECT_FALSE(gate->input_pickable()) << "no collision event: no pointer input";
  EXPECT_FALSE(gate->contact_monitor());
  // "6" has a collision update, which the gate lacks, so it alone of the two needs contacts and
  // pointer input switched on.
  EXPECT_TRUE(every->input_pickable());
  EXPECT_TRUE(every->contact_monitor());
  EXPECT_EQ(dark->sprite()->modulate(), engine::Color(0.5, 0.25, 1, 0.5))
      << "black track parts take the colour";
  EXPECT_EQ(gate->sprite()->modulate(), engine::Color(0.2, 0.4, 0.6, 1))
      << "coloured ones keep theirs";
  EXPECT_EQ(marble->sprite()->modulate(), engine::Color(0.2, 0.4, 0.6, 1));
  EXPECT_DOUBLE_EQ(copies_of(w.root(), "9").at(0)->modulate().a, 0) << "a leg's axle is hidden";
  EXPECT_DOUBLE_EQ(copies_of(w.root(), "10").at(0)->modulate().a, 1);
}

// ---- paths, map entries and names -----------------------------------------------------------

TEST(Spawn, PathPointsCarryTheirCurveAndRiderAlong) {
  World w;
  auto* menu_path = w.root().objects->find_child_of<game::PathObject>("50");
  ASSERT_TRUE(menu_path);
  // The path and its first point go as one group, so the copied point can find the copied curve.
  // The next call spawns the point alone and must leave the menu path's curve as it was.
  w.root().spawn_objs_on_event(Value::array({Value::array({"50", "52"})}), true, false, true,
                               Value(), {1000, 1000}, {});
  w.root().spawn_objs_on_event(Value::array({Value::array({"52"})}), true, false, true, Value(),
                               {400, 400}, {});
  game::PlacedBase* rider = copies_of(w.root(), "51").at(0);
  auto* path = dynamic_cast<game::PathObject*>(game::rider_path(rider));
  // The path is reached through the rider, which shows that the copied rider sits on the copied
  // path and not on the menu's.
  ASSERT_TRUE(path && path != menu_path);
  EXPECT_EQ(path->curve()->point_position(0), Vec2(1000, 1000));
  EXPECT_EQ(path->curve()->point_position(1), Vec2(300, 0))
      << "points left behind keep their place";
  EXPECT_EQ(rider->global_position(), Vec2(1000, 1000))
      << "the rider starts at the moved first point";
  EXPECT_EQ(menu_path->curve()->point_position(0), Vec2(0, 0))
      << "a point without its path bends no map path";
}

TEST(Spawn, AMapEntrySpawnsAtObjectsAndDeletingTakesEverythingSpawned) {
  World w;
  // Taken before the owner is added, so it counts the objects of the menu map alone.
  const size_t menu_objects = w.root().objects->child_count();
  game::PlacedObject* owner = w.s->object("owner");
  // The values given to `set_event` below follow this order one by one, so a name added here needs
  // its value at the same place there.
  const Array spawn{"spawn_objs",       "objs_to_spawn",      "spawn_positions",
                    "spawn_all_items",  "spawn_fixed_pos",    "spawn_pos_start",
                    "spawn_pos_offset", "add_spawned_to_cat", "add_spawned_sel_cat"};
  // A target may be given as an object's name or as a point: "5" resolves to the menu object at
  // (900, 100), while the vector is used as it is.
  Value positions = Value::array({"5", Vec2(7, 7)});
  set_event(owner, 2,
            {{"Map",
              spawn,
              {true, Value::array({Value::array({"40"}), Value::array({"41"})}), positions, true,
               true, Vec2(0, 0), Vec2(0, 0), true, 9}}});
  w.root().check_update_on_event(game::Event::Click, owner, nullptr);
  EXPECT_EQ(copies_of(w.root(), "40").at(0)->position(), Vec2(900, 100)) << "at the object named";
  EXPECT_EQ(copies_of(w.root(), "41").at(0)->position(), Vec2(7, 7));
  EXPECT_EQ(positions, Value::array({"5", Vec2(7, 7)})) << "the record keeps its names";
  EXPECT_EQ(w.root().category_slot(0)->size(), 2u);

  // A leg, a path and the boss with the follow camera on it, then everything spawned goes.
  w.root().spawn_objs_on_event(
      Value::array({"default_track_1", Value::array({"50", "52"}), Value::array({"1561"})}), true,
      false, false, Value(), {540, 960}, {0, 6000});
  game::PlacedBase* boss = copies_of(w.root(), "1561").at(0);
  // The camera is now a child of an object about to be deleted. Deleting must hand it back to the
  // root first, or it would go together with the boss.
  ASSERT_EQ(w.root().camfollow->parent(), boss);
  // This replaces the owner's click event, so the next click deletes and does not spawn again.
  set_event(owner, 2, {{"Map", {"del_spawned_objs"}, {true}}});
  w.root().check_update_on_event(game::Event::Click, owner, nullptr);
  EXPECT_EQ(w.root().category_slot(0)->size(), 0u) << "no category lists them once they are going";
  // The categories are emptied during the click itself, but the nodes are counted only after one
  // step of the tree, when their deletion has been carried out.
  w.s->tree.step(1);
  EXPECT_EQ(w.root().objects->child_count(), menu_objects);
  for (const char* id : {"40", "41", "3", "5", "51", "52", "1561"})
    EXPECT_TRUE(copies_of(w.root(), id).empty()) << id;
  ASSERT_TRUE(engine::Object::is_valid(w.root().camfollow->id()))
      << "the camera does not go with what it followed";
  EXPECT_EQ(w.root().camfollow->parent(), &w.root());
  EXPECT_TRUE(w.root().objects->find_child("5") && w.root().objects->find_child("50"))
      << "the menu map stays";
}

// Refused names and an empty group spawn nothing, not the whole menu map.
TEST(Spawn, NamesThatWouldLeaveTheirFolderSpawnNothing) {
  World w;
  size_t before = w.root().objects->child_count();
  // Loading the world may already have logged something, so the new lines are counted from here.
  size_t lines = w.s->log.lines.size();
  // `default_track_9` is a well-formed name, but only track 1 was written, so a missing folder is
  // covered next to the names that would leave theirs.
  w.root().spawn_objs_on_event(
      Value::array({Value::array({"../map/5", "a/b"}), Value(Array{}), "default_track_..",
                    "custom_track_x/y", "default_track_9"}),
      true, false, true, Value(), {0, 0}, {});
  EXPECT_EQ(w.root().objects->child_count(), before);
  EXPECT_EQ(w.s->log.lines.size(), lines + 5) << "one line each";
}

}  // namespace
