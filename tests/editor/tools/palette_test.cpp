// The palette: what its lists hold, the category bar and its arrows, a pick carried under the
// finger and dropped (snapped to the grid, taken back outside the drop band), and a pick of
// an empty entry.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/button.h"
#include "runtime/obj/axle.h"
#include "runtime/obj/path_object.h"
#include "runtime/obj/placed_object.h"
#include "tests/editor/tools/palette_fixture.h"

using engine::Vec2;
using game::TrackEditor;

namespace {

// Gives an empty string when the settings node is not a PlacedBase. A find() on that returns npos,
// so a wrong node shows up as a failed expectation and not as a null dereference.
std::string made_from(engine::Node* n) {
  auto* p = dynamic_cast<game::PlacedBase*>(game::settings_node(n));
  return p ? p->made_from : "";
}

}  // namespace

// Follows one pick through its whole life: the press, the object hanging under the carrier, the
// move, the lift, the autosave and the palette's return. The steps build on each other, so their
// order matters.
TEST(EditorPalette, ListsHoldTheEntryFoldersAndAPickCarriesThemUnderTheFinger) {
  edtest::PaletteScene s;
  TrackEditor* r = s.root;
  engine::ItemList* shapes = s.list("Shapes");
  ASSERT_NE(shapes, nullptr);
  ASSERT_EQ(shapes->item_count(), 21);
  EXPECT_EQ(shapes->item_metadata(3).as_string(), "20") << "fixed order, not the listing's";
  for (int i = 0; i < shapes->item_count(); ++i) EXPECT_FALSE(shapes->item_icon(i).empty()) << i;
  EXPECT_EQ(s.list("Spinners")->item_count(), 3);
  EXPECT_EQ(s.list("Teleports")->item_count(), 2);
  EXPECT_EQ(s.list("Lasers")->item_count(), 2);
  EXPECT_EQ(s.list("Custom")->item_count(), 0);

  // Choosing the move tool first gives the pick a mode to remember: prev_mode has to read "move"
  // while the object is carried, and the lift has to put edit_mode back to it.
  r->_on_TB_Move_button_up();
  // The finger has to be down before the entry is picked, since the carrier follows only while it
  // is.
  s.press_at({300, 500});
  r->_on_IL_Shapes_item_selected(3);
  EXPECT_EQ(r->edit_mode, "move_new_obj");
  EXPECT_EQ(r->prev_mode, "move");
  EXPECT_FALSE(r->panel_visible("Objects"));
  ASSERT_EQ(s.carrier()->child_count(), 1u);
  engine::Node* shape = s.carrier()->child(0);
  EXPECT_NE(made_from(shape).find("shapes/20/"), std::string::npos) << made_from(shape);
  auto* body = dynamic_cast<game::PlacedObject*>(shape);
  ASSERT_TRUE(body && body->sprite());
  EXPECT_EQ(body->sprite()->modulate(), engine::Color(0, 0, 0, 1)) << "shapes come out black";
  EXPECT_TRUE(body->saved_id.is_nil());
  // The finger moves; the carrier follows while it is down.
  s.cam()->set_position({400, 700});
  // No pointer event is sent here. The finger stays at the middle of the view and the camera moves
  // under it, so one tick has to work out the new world point, (400, 700), from the camera alone.
  s.tree.step(1);
  EXPECT_EQ(s.carrier()->position(), Vec2(400, 700));
  s.release();
  EXPECT_EQ(r->edit_mode, "move");
  EXPECT_EQ(s.carrier()->child_count(), 0u);
  ASSERT_EQ(s.placed(), 1u);
  EXPECT_EQ(dynamic_cast<engine::Drawable*>(r->objects->child(0))->global_position(),
            Vec2(400, 700));
  // The first drop leaves the index at -1, and the object's file is looked up in the autosave
  // folder of the same number, under the name the object got in the scene.
  EXPECT_EQ(r->autosave_idx, -1);
  EXPECT_TRUE(s.user_exists("tracks/custom/-1/obj_" + r->objects->child(0)->name() + ".scn"));
  // The palette comes back a second later.
  EXPECT_FALSE(r->panel_visible("Objects"));
  // 61 ticks run just past that second; the check before them proves the palette was still hidden
  // right after the drop.
  s.tree.step(61);
  EXPECT_TRUE(r->panel_visible("Objects"));
}

// The drop has to use the finger's position at the lift, not the carrier's position from the tick
// before.
TEST(EditorPalette, AMoveThatComesWithTheLiftStillPlacesWhereTheFingerLifts) {
  // A slow frame can hand the last move and the lift to one tick.
  edtest::PaletteScene s;
  s.press_at({300, 500});
  s.root->_on_IL_Shapes_item_selected(3);
  s.tree.step(1);
  // No tick runs between this camera move and the lift, so release() delivers both in its single
  // step. A drop at the carrier's last place would land on (300, 500) instead of (420, 760).
  s.cam()->set_position({420, 760});
  s.release();
  ASSERT_EQ(s.placed(), 1u);
  EXPECT_EQ(dynamic_cast<engine::Drawable*>(s.root->objects->child(0))->global_position(),
            Vec2(420, 760));
}

// Checks an entry of more than one object: the group is centred as a whole, goes on top of what is
// already there and keeps its inner link.
TEST(EditorPalette, ATwoObjectEntryLandsCentredOnTheFingerInFrontOfTheRest) {
  edtest::PaletteScene s;
  TrackEditor* r = s.root;
  // This shape takes child index 0, so the pair must come in at 1 and 2, which is where the loops
  // below start.
  s.place("Shapes", 0, {100, 100});
  // Teleport 0: a pad and its target 400 below.
  s.place("Teleports", s.entry("Teleports", "0"), {500, 800});
  ASSERT_EQ(s.placed(), 3u);
  Vec2 sum;
  for (size_t i = 1; i < 3; ++i) {
    auto* d = dynamic_cast<engine::Drawable*>(r->objects->child(i));
    // Averaging the two positions needs no knowledge of which is the pad. With 400 between them
    // they stand 200 above and 200 below the finger's y of 800.
    sum = sum + d->global_position();
    EXPECT_NE(made_from(d).find("teleports/0/"), std::string::npos) << "drawn on top";
    EXPECT_EQ(d->get("layer_idx").as_int(), static_cast<int64_t>(i));
  }
  EXPECT_EQ(sum * 0.5, Vec2(500, 800));
  // The two stay linked to each other after the drop.
  engine::Node* src = nullptr;
  // Finds the sending end by its is_target flag, as the order of the pair is not taken for
  // granted. If neither object qualifies, src stays null and the assertion stops the test before
  // the lookup below.
  for (size_t i = 1; i < 3; ++i)
    if (engine::Node* tp = r->objects->child(i)->find_child("Teleport"))
      if (!tp->get("is_target").as_bool()) src = r->objects->child(i);
  ASSERT_NE(src, nullptr);
  EXPECT_EQ(src->find_child("Teleport")->get("target_nodes").size(), 1u);
}

// Snapping goes to the nearest multiple of the cell, with halves rounded up. For a cell of 67.5,
// 100 is 1.48 cells and gives 67.5; 33.75 is exactly half and gives 67.5, while -33.75 gives 0;
// -97 is -1.44 cells and gives -67.5.
TEST(EditorPalette, WithTheGridOnTheCarrierFollowsTheFingerFromCellToCell) {
  edtest::PaletteScene s;
  s.root->grid = true;
  s.press_at({100, 100});
  s.root->_on_IL_Shapes_item_selected(0);
  struct Case {
    Vec2 finger, want;
  } cases[] = {{{100, 100}, {67.5, 67.5}}, {{33.75, -33.75}, {67.5, 0}}, {{-97, 31}, {-67.5, 0}}};
  for (const Case& c : cases) {
    s.cam()->set_position(c.finger);
    s.tree.step(1);
    EXPECT_EQ(s.root->cell_size, 67.5) << "the cell at zoom 1";
    EXPECT_EQ(s.carrier()->position(), c.want) << c.finger.x << ", " << c.finger.y;
  }
  // The lift comes with the finger still at (-97, 31), so the object must land on the snapped
  // point of the last case and not under the finger itself.
  s.release();
  EXPECT_EQ(dynamic_cast<engine::Drawable*>(s.root->objects->child(0))->global_position(),
            Vec2(-67.5, 0));
}

// The band runs from y = -630 to y = 2550 with both ends included: a drop exactly on an end stays,
// and one half a unit beyond is taken back.
TEST(EditorPalette, ADropOutsideTheBandIsTakenBackAndRedoBringsItBack) {
  struct Case {
    double y;
    bool stays;
  } cases[] = {{-630, true}, {2550, true}, {-630.5, false}, {2550.5, false}};
  for (const Case& c : cases) {
    // Each case gets a fresh scene, so object counts and autosave steps do not carry over from the
    // case before.
    edtest::PaletteScene s;
    // This drop is well inside the band and stays in every case, so the count tells 2 (kept) from
    // 1 (taken back).
    s.place("Shapes", 0, {500, 0});
    s.place("Shapes", 1, {540, c.y});
    EXPECT_EQ(s.placed(), c.stays ? 2u : 1u) << c.y;
    EXPECT_EQ(s.root->edit_mode, "cam") << "the drop ends the tool either way";
    if (!c.stays) {
      // One kept drop alone leaves the index at -1, as the first test shows. Here it stands at -2,
      // and the redo below has a step to bring back.
      EXPECT_EQ(s.root->autosave_idx, -2) << c.y;
      s.press_button("Buttons/EditorOptions/TB_Redo");
      EXPECT_EQ(s.placed(), 2u) << c.y;
    }
  }
}

TEST(EditorPalette, AnEmptyEntryPlacesNothingAndRecordsNoStep) {
  edtest::PaletteScene s;
  TrackEditor* r = s.root;
  s.place("Shapes", 0, {500, 500});
  // The palette hides after a drop. Waiting for its return here lets the later visibility check
  // show that the failed picks did not hide it.
  s.tree.step(61);
  EXPECT_FALSE(r->spawn_from_itemlist("99", "shapes"));
  // This id climbs from the custom list into the shapes folder, and it must be turned down like
  // the unknown number above.
  EXPECT_FALSE(r->spawn_from_itemlist("../shapes", "custom"));
  EXPECT_TRUE(s.log.has("holds no object"));
  EXPECT_EQ(r->edit_mode, "cam");
  EXPECT_TRUE(r->panel_visible("Objects"));
  // Undo still takes back the real last step.
  s.press_button("Buttons/EditorOptions/TB_Undo");
  // Had a failed pick recorded a step, this undo would have used it up and the shape would still
  // be there.
  EXPECT_EQ(s.placed(), 0u);
}

// The steps run on one scene, each from the state the last one left. Disabled Teleports is passed
// over when stepping but appears in every expected row, which is why a row can hold four names.
// Stepping left from Shapes wraps round to Lasers, and stepping right from there wraps back.
TEST(EditorPalette, ArrowsStepThroughEnabledCategoriesThreeAtATime) {
  edtest::PaletteScene s;
  TrackEditor* r = s.root;
  engine::Node* bar = r->ui("Objects/Categories");
  ASSERT_EQ(bar->child_count(), 8u);
  auto button = [&](const std::string& n) {
    return dynamic_cast<engine::BaseButton*>(bar->find_child("TB_" + n));
  };
  button("Teleports")->set_disabled(true);
  struct Step {
    int dir;
    const char* pressed;
    std::vector<const char*> shown;
  } steps[] = {
      {1, "Spinners", {"Shapes", "Spinners", "Teleports"}},
      // No button two before the first: the window only grows.
      {1, "Gravity", {"Shapes", "Spinners", "Teleports", "Gravity"}},
      {-1, "Spinners", {"Shapes", "Spinners", "Teleports", "Gravity"}},
      {-1, "Shapes", {"Shapes", "Spinners", "Teleports", "Gravity"}},
      {-1, "Lasers", {"Teleports", "Size", "Custom", "Lasers"}},
      {1, "Shapes", {"Shapes", "Spinners", "Teleports", "Gravity"}},
  };
  for (const Step& st : steps) {
    if (st.dir > 0)
      r->_on_TB_ILRight_button_up();
    else
      r->_on_TB_ILLeft_button_up();
    std::vector<std::string> shown, pressed;
    for (engine::Node* k : bar->children()) {
      auto* b = static_cast<engine::BaseButton*>(k);
      // Cuts the three characters of "TB_" so the names compare with the table and with the item
      // lists, which carry the bare category name.
      if (b->visible()) shown.push_back(k->name().substr(3));
      if (b->pressed()) pressed.push_back(k->name().substr(3));
    }
    std::vector<std::string> want(st.shown.begin(), st.shown.end());
    EXPECT_EQ(shown, want) << st.pressed;
    // The shown ones stand left to right in that order.
    double last_x = -1;
    for (const std::string& n : shown) {
      const double x = button(n)->position().x;
      EXPECT_GT(x, last_x) << n;
      last_x = x;
    }
    EXPECT_EQ(pressed, std::vector<std::string>{st.pressed});
    // Exactly the list named like the pressed button may be visible; all the others have to be
    // hidden.
    for (engine::Node* l : r->ui("Objects/ItemLists")->children())
      EXPECT_EQ(static_cast<engine::Drawable*>(l)->visible(), l->name() == st.pressed);
  }
  // The category buttons themselves, the two that break the naming pattern among them.
  button("Size")->emit("button_up");
  EXPECT_TRUE(r->panel_visible("Objects/ItemLists/Size"));
  button("Lasers")->emit("button_up");
  EXPECT_TRUE(r->panel_visible("Objects/ItemLists/Lasers"));
  s.press_at({500, 500});
  s.list("Lasers")->emit("item_selected", {1});
  EXPECT_EQ(r->edit_mode, "move_new_obj");
  ASSERT_EQ(s.carrier()->child_count(), 1u);
  EXPECT_NE(made_from(s.carrier()->child(0)).find("lasers/1/"), std::string::npos);
}

// Every entry of the built palette places whole, linked objects.
TEST(EditorPalette, EveryEntryPlacesItsObjects) {
  // One scene serves the whole test and the objects pile up in it, so every count is taken against
  // the number placed just before.
  edtest::PaletteScene s;
  TrackEditor* r = s.root;
  struct Want {
    const char* list;
    size_t objects;  // per entry (the first entries of lists whose entries differ)
  } lists[] = {{"Shapes", 1}, {"Gravity", 1}, {"Velocity", 1}, {"Size", 1}, {"Lasers", 1}};
  for (const Want& w : lists) {
    engine::ItemList* l = s.list(w.list);
    ASSERT_GT(l->item_count(), 0) << w.list;
    for (int i = 0; i < l->item_count(); ++i) {
      const size_t before = s.placed();
      s.place(w.list, i, {540, 1000});
      EXPECT_EQ(s.placed(), before + w.objects) << w.list << " " << i;
    }
  }
  // Spinners: a bar on its motor axle, twice, then a bar riding three points.
  size_t before = s.placed();
  s.place("Spinners", s.entry("Spinners", "0"), {300, 300});
  // The bar comes first and its axle second; the index lookups below depend on that order.
  ASSERT_EQ(s.placed(), before + 2);
  auto* bar = dynamic_cast<game::PlacedObject*>(r->objects->child(before));
  auto* axle = dynamic_cast<game::Axle*>(r->objects->child(before + 1));
  ASSERT_TRUE(bar && axle);
  EXPECT_TRUE(axle->motor);
  ASSERT_EQ(bar->axle_nodes.size(), 1u);
  EXPECT_EQ(bar->axle_nodes[0].as_object(), axle);
  before = s.placed();
  s.place("Spinners", s.entry("Spinners", "2"), {300, 300});
  // Four objects: the path itself, then its three points. The curve also has three points, so the
  // path is open; a closed one carries an extra closing point.
  ASSERT_EQ(s.placed(), before + 4);
  auto* path = dynamic_cast<game::PathObject*>(r->objects->child(before));
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(game::nodes_in(path->points).size(), 3u);
  EXPECT_EQ(path->curve()->point_count(), 3);
  // Teleports: the second entry's pad sends to both of its targets.
  before = s.placed();
  s.place("Teleports", s.entry("Teleports", "1"), {300, 300});
  ASSERT_EQ(s.placed(), before + 3);
  // The log covers every placement made above, so one complaint from any entry fails here.
  EXPECT_FALSE(s.log.has("cannot"));
  EXPECT_FALSE(s.log.has("skipped"));
}
