// The shop's cosmetics on the game scene: background colours and what follows them, outlines
// on every marble button, trail items built from their folders, the parallax background, and
// the start-up restore of the stored choices.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine/anim/tween.h"
#include "engine/io/scene_codec.h"
#include "engine/render/camera.h"
#include "engine/render/polygon.h"
#include "engine/render/polyline.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "menus/item_pages.h"
#include "menus/parallax.h"
#include "menus/settings_file.h"
#include "runtime/map_nodes.h"
#include "runtime/obj/price_tag.h"
#include "runtime/obj/trail.h"
#include "tests/menus/menu_scene.h"

namespace {

using engine::Array;
using engine::Color;
using engine::Node;
using engine::Value;
using engine::Vec2;
namespace m = game::menu;
using game::ParallaxScrolling;
using game::PlacedObject;
namespace fs = std::filesystem;

// The fixture for the cosmetics tests. It adds a renderer to the menu scene and offers lookups
// that return null when a node is absent, so a test can assert on the result before using it.
struct Cosmetics : menutest::MenuScene {
  // Clear colour and captures need a renderer; the null one draws nothing.
  engine::Renderer renderer{tree, engine::make_null_backend(1080, 1920)};

  Node* hud(const std::string& id) const { return f->hud_object(id); }
  // A null node is accepted and gives null, so lookups can be nested, as in pic(hud(name),
  // "S_Title"). A descendant that is no Drawable gives null too.
  static engine::Drawable* pic(Node* n, const char* name) {
    return n ? dynamic_cast<engine::Drawable*>(n->find_descendant(name)) : nullptr;
  }
  // An item without a sprite gives the default Color, so two such items would compare equal; the
  // tests use it on colour items, which have one.
  static Color colour_of(Node* item) {
    auto* o = dynamic_cast<PlacedObject*>(item);
    return o && o->sprite() ? o->sprite()->modulate() : Color{};
  }
  engine::Drawable* marker(const char* name) const {
    return dynamic_cast<engine::Drawable*>(root->hud2->find_child(name));
  }
  // The trail and theme items, built as the start-up builds them when it has not yet.
  void ensure_items() {
    // Both lists have to be empty before items are built, because a trail sits in one or the other
    // depending on whether it is owned. Testing only one list could build a second set.
    if (f->unlocked_trails.items().empty() && f->locked_trails.items().empty())
      f->add_trail_items(Value(Array{Value("trail_0")}), Value("trail_0"));
    if (f->unlocked_bg_themes.items().empty() && f->locked_bg_themes.items().empty())
      f->add_bg_themes_items(Value(Array{Value("theme_0"), Value("theme_1")}), Value("theme_1"));
  }
  // Entries that no longer lead to a node are passed over, and null is returned when no name
  // matches.
  Node* named(const Value& list, const std::string& name) const {
    for (const Value& v : list.items())
      if (Node* n = node(v); n && n->name() == name) return n;
    return nullptr;
  }
  // A theme moves between the two lists when it is bought, so the owned list is tried first and
  // the locked one after it. The items are built beforehand if the start-up has not done so.
  Node* theme(int n) {
    ensure_items();
    const std::string id = "theme_" + std::to_string(n);
    Node* t = named(f->unlocked_bg_themes, id);
    return t ? t : named(f->locked_bg_themes, id);
  }
  // Every marble button an outline dresses.
  std::vector<Node*> dressed_buttons() {
    // The four slots do not cover the custom marbles, which live in a list of their own and are
    // added last.
    std::vector<Node*> out;
    for (int s :
         {m::kSlotMarbleList, m::kSlotHiddenColors, m::kSlotHiddenCountries, m::kSlotHiddenEmojis})
      for (Node* n : nodes(s)) out.push_back(n);
    for (Node* n : nodes(f->hidden_custom_marbles.items())) out.push_back(n);
    return out;
  }
};

// Only red, green and blue are compared; a difference in alpha passes unnoticed.
void expect_colour(Color got, Color want, const std::string& what) {
  EXPECT_NEAR(got.r, want.r, 1e-6) << what;
  EXPECT_NEAR(got.g, want.g, 1e-6) << what;
  EXPECT_NEAR(got.b, want.b, 1e-6) << what;
}

// ---- background colours ---------------------------------------------------------------------

TEST_F(Cosmetics, ABackgroundColourSetsTheSkyThePatchesAndAReadableInterface) {
  // One item is recoloured for each case and applied again. The background decides the interface
  // colour: 0.9 grey gets black, while 0xdb, which is 219 / 255 = 0.859, still gets white, so the
  // switch lies between the two. The title picture is inverted for the black background only.
  Node* item = at(m::kSlotBgColorsLocked, 0);
  auto* face = dynamic_cast<PlacedObject*>(item)->sprite();
  const Color black{0, 0, 0, 1}, white{1, 1, 1, 1};
  struct Case {
    Color colour, ui;
    bool inverted;
  } cases[] = {
      {white, black, false},
      {Color::from_rgba8(0xdb, 0xdb, 0xdb), white, false},  // mean 0.859: still white
      {black, white, true},
      {Color(0.9, 0.9, 0.9), black, false},
  };
  for (const Case& c : cases) {
    const std::string what = "colour " + Value(c.colour).to_string();
    // update_bg_color takes the colour from the item's sprite, so the sprite has to be changed
    // before the call.
    face->set_modulate(c.colour);
    f->update_bg_color(item);
    EXPECT_EQ(node(f->sel_bg_color), item) << what;
    expect_colour(renderer.clear_color(), c.colour, what);
    for (const char* post : {m::kDecorationA, m::kDecorationB})
      expect_colour(pic(root->find_object(post), "S_Patch")->modulate(), c.colour, what);
    expect_colour(f->hud_color, c.ui, what);
    expect_colour(marker(m::kSelItem)->modulate(), c.ui, what);
    expect_colour(marker(m::kSelItem2)->modulate(), c.ui, what);
    // Screens and buttons are counted separately because a missing button is skipped by the loop
    // below without failing.
    int buttons = 0, screens = 0;
    for (int s = 0; s < game::kPagedScreenCount; ++s) {
      screens += f->page_node(static_cast<game::PagedScreen>(s)) != nullptr;
      for (const char* which : {m::kPageLeft, m::kPageRight})
        if (auto* b = dynamic_cast<engine::Drawable*>(
                f->page_buttons(static_cast<game::PagedScreen>(s), which))) {
          expect_colour(b->modulate(), c.ui, what);
          ++buttons;
        }
    }
    // Every screen that exists must have given a left and a right button; without this count the
    // colour checks could pass on no buttons at all.
    EXPECT_EQ(buttons, 2 * screens);
    EXPECT_EQ(pic(hud(m::kTitle), "S_Title")->effect(),
              c.inverted ? engine::Effect::Invert : engine::Effect::None)
        << what;
  }
}

// The background and the obstacles must never share one item. Choosing an unrelated colour leaves
// the obstacles alone; choosing the obstacles' own colour makes the two trade places, so the
// obstacles take the colour that was the background until then.
TEST_F(Cosmetics, TheObstaclesColourChangesOnlyThroughTheSwap) {
  Node* bg = node(f->sel_bg_color);
  Node* objs = node(f->sel_bg_objs_color);
  ASSERT_EQ(bg->name(), m::kDefaultBgColor);
  // The steps below rely on starting from the two defaults, so these are asserted first and a
  // different start ends the test here.
  ASSERT_EQ(objs->name(), m::kDefaultObstacleColor);
  auto mixer_tint = [&] {
    return dynamic_cast<PlacedObject*>(root->find_object(m::kMixer))->sprite()->modulate();
  };
  // Another colour: the obstacles keep theirs.
  Node* other = at(m::kSlotBgColorsLocked, 2);
  // After this call "other" is the background and "objs" still colours the obstacles, which is the
  // state the swap starts from.
  f->update_shop_settings(other);
  EXPECT_EQ(node(f->sel_bg_objs_color), objs);
  expect_colour(f->obstacles_color, colour_of(objs), "kept");
  // The obstacles' own colour as background: they take the old background, the second marker
  // moves to it.
  f->update_shop_settings(objs);
  // The pair goes from (other, objs) to (objs, other). The obstacles get "other", the latest
  // background, and not the default one from the beginning of the test.
  EXPECT_EQ(node(f->sel_bg_color), objs);
  EXPECT_EQ(node(f->sel_bg_objs_color), other);
  expect_colour(f->obstacles_color, colour_of(other), "swapped");
  // The mixer is read from its sprite, which shows that the new colour reached a real obstacle and
  // not only the stored value.
  expect_colour(mixer_tint(), colour_of(other), "the mixer");
  EXPECT_TRUE(marker(m::kSelItem2)
                  ->global_position()
                  .is_equal_approx(dynamic_cast<engine::Drawable*>(other)->global_position()));
  EXPECT_TRUE(marker(m::kSelItem)
                  ->global_position()
                  .is_equal_approx(dynamic_cast<engine::Drawable*>(objs)->global_position()));
}

// The same purchase is applied twice. The item must leave the locked slot and enter the owned one
// a single time, so the size grows by one and not by two.
TEST_F(Cosmetics, ABoughtColourMovesToTheOwnedSlotOnce) {
  Node* item = at(m::kSlotBgColorsLocked, 1);
  // The size is taken before the purchase, so the check does not depend on how many colours are
  // owned at the start.
  const size_t owned = slot(m::kSlotBgColorsOwned)->size();
  f->update_shop_settings(item, true);
  f->update_shop_settings(item, true);
  EXPECT_EQ(slot(m::kSlotBgColorsOwned)->size(), owned + 1);
  for (Node* n : nodes(m::kSlotBgColorsLocked)) EXPECT_NE(n, item);
}

TEST_F(Cosmetics, TheHomeMenuShowsNoSelectionMarkerAfterTheRestore) {
  // The restore selects items, and selecting moves the markers; the frames let that finish before
  // visibility is read.
  settle(30);
  EXPECT_FALSE(marker(m::kSelItem)->visible());
  EXPECT_FALSE(marker(m::kSelItem2)->visible());
}

// ---- outlines -------------------------------------------------------------------------------

TEST_F(Cosmetics, AnOutlineDressesEveryButtonOfTheFourListsAndTheDefaultUndressesThem) {
  own_all_countries();  // the hidden countries list has buttons too
  Node* four = hud("outline 4");
  ASSERT_NE(four, nullptr);
  // The second argument marks a purchase: the outline is moved from the locked to the owned slot
  // as well as selected. Later, the default outline is chosen without it and is only selected.
  f->update_shop_settings(four, true);
  EXPECT_TRUE(game::settings::holds(slot(m::kSlotOutlinesOwned), four));
  EXPECT_FALSE(game::settings::holds(slot(m::kSlotOutlinesLocked), four));
  EXPECT_EQ(f->sel_outline, four->id());
  auto* sprite = dynamic_cast<engine::Drawable*>(f->sel_outline_sprite.as_object());
  ASSERT_NE(sprite, nullptr);
  // The stored outline sprite must be at full size, whatever size the picture has on its shop
  // item.
  EXPECT_EQ(sprite->scale(), Vec2(1, 1));
  const auto* src = dynamic_cast<engine::Sprite*>(pic(four, "S_Item"));
  // The buttons are collected once and used for both halves, so the buttons that were dressed are
  // the very ones checked for being undressed.
  std::vector<Node*> buttons = dressed_buttons();
  // The loop below proves nothing on an empty or tiny list, hence the lower bound.
  ASSERT_GT(buttons.size(), 30u);
  for (Node* b : buttons) {
    auto* own = dynamic_cast<engine::Sprite*>(
        dynamic_cast<PlacedObject*>(b)->shape_node()->find_child("S_Item"));
    ASSERT_NE(own, nullptr) << b->name();
    // Comparing the data pointers shows that each button draws from the same pixels as the shop
    // item, and not from a copy that merely looks alike.
    EXPECT_EQ(own->texture().data(), src->texture().data()) << b->name();
  }
  f->update_shop_settings(hud(m::kDefaultOutline));
  // The default outline is stored as nil and not as an empty sprite, and the buttons then have no
  // S_Item child left.
  EXPECT_TRUE(f->sel_outline_sprite.is_nil());
  for (Node* b : buttons)
    EXPECT_EQ(dynamic_cast<PlacedObject*>(b)->shape_node()->find_child("S_Item"), nullptr)
        << b->name();
}

// ---- trails ---------------------------------------------------------------------------------

struct Trails : Cosmetics {
  // A data folder of the test's own, in which it decides which trail folders exist and what state
  // they are in.
  testsupport::TempFolder data{"trail-data"};

  // A built trail scene saved into the fixture as folder `folder`, its line renamed.
  void fixture_item(int built, const std::string& folder, const std::string& line_name) {
    // The source scene is found through the data root, so this has to run while the root is still
    // the normal one, before a test points it at the temporary folder.
    Node* scene = engine::SceneCodec::load(
        engine::Paths::data({"assets", "trails", std::to_string(built), "0.scn"}));
    ASSERT_NE(scene, nullptr);
    // Child 1 is the trail's line, and its name carries the price: a line called "300" makes an
    // item that costs 300.
    scene->child(1)->set_name(line_name);
    fs::create_directories(data / ("assets/trails/" + folder));
    ASSERT_TRUE(engine::SceneCodec::save(*scene, data / ("assets/trails/" + folder + "/0.scn")));
    // The loaded scene was never added to a tree, so nothing else would free it.
    scene->free_now();
  }
  void drop_items() {
    // The items are freed first and the lists emptied after, since the lists are what leads to the
    // nodes. What a test then finds was built by its own add_trail_items call.
    for (engine::Value* list : {&f->unlocked_trails, &f->locked_trails}) {
      for (Node* n : nodes(list->items())) n->free_now();
      list->array_ref().clear();
    }
  }
};

// Six folders are offered and three become items. 0 and 3 are owned, and 1 is for sale. 2 is
// refused because "x" is no price, "tmp" because it is no number, and 4 because it has no scene;
// each refusal is logged once and does not stop the others.
TEST_F(Trails, OnlyWholeNumberedReadableFoldersWithAPriceBecomeItems) {
  fixture_item(0, "0", "0");
  fixture_item(4, "1", "300");  // textured and tapered
  fixture_item(0, "2", "x");
  fixture_item(1, "3", "200");
  fixture_item(0, "tmp", "0");
  fs::create_directories(data / "assets/trails/4");  // a folder without its scene
  // The trail scenes use textures from the shared folders, so these must be reachable below the
  // temporary root too; links avoid copying them.
  for (const char* shared : {"textures", "interface"})
    fs::create_directory_symlink(engine::Paths::data({shared}), data / shared);
  drop_items();
  // Only the data root changes; the user folder stays the one of the scene.
  engine::Paths::set_roots(data.path, user.path);
  testsupport::LogCapture log;
  f->add_trail_items(Value(Array{Value("trail_0"), Value("trail_3")}), Value("trail_3"));
  // The normal data root is put back right after the call and before the first assertion, so a
  // failure further down can't leave it pointing at the temporary folder.
  engine::Paths::set_roots(TEST_DATA, user.path);

  std::vector<std::string> owned, sale;
  for (Node* n : nodes(f->unlocked_trails.items())) owned.push_back(n->name());
  for (Node* n : nodes(f->locked_trails.items())) sale.push_back(n->name());
  // The order follows the folder numbers, which is why index 1 of the owned list is trail_3
  // further down.
  EXPECT_EQ(owned, (std::vector<std::string>{"trail_0", "trail_3"}));
  EXPECT_EQ(sale, (std::vector<std::string>{"trail_1"}));
  Node* one = node(f->locked_trails[0]);
  auto* tag = dynamic_cast<game::PriceTag*>(one->find_descendant("S_Locked"));
  ASSERT_NE(tag, nullptr);
  // Folder 1 was saved with its line named "300", and that number arrives here as the price.
  EXPECT_EQ(tag->price, 300);
  EXPECT_TRUE(tag->visible());
  EXPECT_EQ(tag->category, "Accessories");
  EXPECT_EQ(tag->subcategory, "Trail");
  // Once the price has been read the line is renamed "Trail", the name under which other code
  // finds it; no child with the old name may remain.
  EXPECT_NE(one->find_child("Trail"), nullptr);
  EXPECT_EQ(one->find_child("300"), nullptr);
  // Owned items keep their price tag but hide it.
  EXPECT_FALSE(pic(node(f->unlocked_trails[1]), "S_Locked")->visible());
  EXPECT_EQ(f->sel_trail, node(f->unlocked_trails[1])->id());
  // The two wordings differ: a bad price is reported as "trail item", a folder without a scene as
  // "trails item". Counting shows one line for each folder, neither silence nor a repeat.
  int about_2 = 0, about_tmp = 0, about_4 = 0;
  for (const std::string& l : log.lines) {
    about_2 += l.find("trail item 2") != std::string::npos;
    about_4 += l.find("trails item 4") != std::string::npos;
    about_tmp += l.find("\"tmp\"") != std::string::npos;
  }
  EXPECT_EQ(about_2, 1);
  EXPECT_EQ(about_4, 1);
  EXPECT_EQ(about_tmp, 1);
}

// A racing marble has a Trail of its own, which takes over the look of the chosen item's line. The
// item is only a sample and must neither run trail code nor move while a race is on.
TEST_F(Trails, ARacingMarbleTakesTheChosenLineAndTheItemStaysPut) {
  drop_items();
  // Only trail_0 is owned here, so trail_4 is sure to be looked up in the locked list.
  f->add_trail_items(Value(Array{Value("trail_0")}), Value("trail_0"));
  Node* tapered = named(f->locked_trails, "trail_4");
  ASSERT_NE(tapered, nullptr);
  auto* line = dynamic_cast<engine::Polyline*>(tapered->find_child("Trail"));
  ASSERT_NE(line, nullptr);
  // A plain line: nothing of a marble's own trail runs on the item.
  EXPECT_EQ(dynamic_cast<game::Trail*>(line), nullptr);
  // The chosen line must really have a width curve and a texture; with both empty, the comparisons
  // below would hold even if nothing had been copied.
  ASSERT_FALSE(line->width_curve.empty());
  ASSERT_FALSE(line->texture.empty());
  // Without the purchase argument the trail is selected but stays locked, which is enough for the
  // marble to wear it.
  f->update_shop_settings(tapered);
  EXPECT_EQ(f->sel_trail, tapered->id());
  const Vec2 place = dynamic_cast<engine::Drawable*>(tapered)->global_position();
  std::vector<PlacedObject*> racing = spawn_racing(1);
  ASSERT_EQ(racing.size(), 1u);
  game::Trail* t = racing[0]->trail_node();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->width_curve.points(), line->width_curve.points());
  EXPECT_EQ(t->texture.data(), line->texture.data());
  EXPECT_EQ(t->texture_mode, line->texture_mode);
  // Many frames are run because an item that wrongly behaved as a moving trail would drift a
  // little at a time.
  tree.step(600);
  EXPECT_TRUE(dynamic_cast<engine::Drawable*>(tapered)->global_position().is_equal_approx(place));
}

// ---- the parallax background ----------------------------------------------------------------

struct Parallax : Cosmetics {
  // Both pointers are set in SetUp, which asserts that they are not null, so the tests use them
  // unchecked.
  ParallaxScrolling* p = nullptr;
  engine::Camera* cam = nullptr;
  void SetUp() override {
    Cosmetics::SetUp();
    // Theme 1 is applied before the parallax is fetched, so each test begins with a visible,
    // drifting background. The base SetUp must come first, as it builds the scene.
    f->update_bg_theme(theme(1));
    p = f->parallax();
    cam = dynamic_cast<engine::Camera*>(root->cam);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(cam, nullptr);
    // The background follows whichever camera is current, so the main one has to be made current
    // before look can steer the view.
    cam->make_current();
  }
  void look(Vec2 at, double zoom) {
    cam->set_position(at);
    cam->set_zoom({zoom, zoom});
    // A step of zero seconds recomputes the offsets for the new camera without adding any drift,
    // which keeps the expected numbers exact.
    p->on_process(0);
  }
};

TEST_F(Parallax, ItStandsBehindTheRaceAndTheMenus) {
  EXPECT_EQ(p->parent(), root);
  // As child 0 it comes before all of the root's other children, the race and the menus among
  // them.
  EXPECT_EQ(p->index(), 0);
  EXPECT_TRUE(p->visible());
}

// First case: camera (540, 960), scale 0.4 and no drift give x = -0.4 * 540 = -216 and y = 0.6 *
// 960 = 576 less kRowShift. Second case: x = 0.9 * 1200 - 100 = 980. The zooms vary although the
// formula has no zoom in it, which shows that they do not matter.
TEST_F(Parallax, TextureOffsetsFollowTheCameraByTheLayersFraction) {
  struct Case {
    Vec2 cam;
    double scale;
    Vec2 drift;
    double zoom;
  } cases[] = {
      {{540, 960}, 0.4, {0, 0}, 1},
      {{-1200, 5000}, 0.9, {100, 2048}, 0.5},
      {{2500, 28000}, 0.95, {7, 3}, 2},
      {{0, 1920}, 0.5, {1024, 512}, 1.35},
  };
  for (const Case& c : cases) {
    game::ParallaxLayer* l = p->layer(0);
    l->motion_scale = {c.scale, c.scale};
    l->motion_offset = c.drift;
    look(c.cam, c.zoom);
    // The patches ride along with the camera in y, as the last check in the loop shows, so the
    // camera's full height is added back there: y - scale * y. In x there is no such term, and the
    // sign stays negative.
    const Vec2 want{-c.scale * c.cam.x - c.drift.x,
                    (1 - c.scale) * c.cam.y - ParallaxScrolling::kRowShift - c.drift.y};
    // The three patches of a layer share one offset, since otherwise the picture would jump at the
    // seams between them.
    for (int k = 0; k < 3; ++k) {
      engine::Polygon* patch = p->patch(0, k);
      EXPECT_NEAR(patch->texture_offset.x, want.x, 1e-6) << k;
      EXPECT_NEAR(patch->texture_offset.y, want.y, 1e-6) << k;
      EXPECT_NEAR(patch->position().y, c.cam.y - ParallaxScrolling::kPatchLift, 1e-9);
    }
  }
}

// The follow camera is current first, and its place and zoom are copied. When it leaves the tree
// the main camera becomes current by itself, and the next frame has to copy that one instead.
TEST_F(Parallax, TheBackgroundCameraMirrorsTheCurrentOne) {
  auto* follow = dynamic_cast<engine::Camera*>(root->camfollow);
  follow->set_position({300, 9000});
  follow->set_zoom({1.5, 1.5});
  follow->make_current();
  p->on_process(0);
  EXPECT_EQ(p->camera()->global_position(), Vec2(300, 9000));
  EXPECT_EQ(p->camera()->zoom(), Vec2(1.5, 1.5));
  // Without the follow camera in the tree the main camera takes over.
  root->remove_child(follow);
  cam->set_position({700, 2000});
  p->on_process(0);
  EXPECT_TRUE(cam->current());
  EXPECT_EQ(p->camera()->global_position(), Vec2(700, 2000));
  // Removing the camera only detached it; it goes back so that the tree holds it again at
  // teardown.
  root->add_child(follow);
}

// Two zooms and the four corners of the allowed camera range give eight views, each checked
// against both layers. Along x the three patches must join without a gap, and together they must
// reach past the view on all four sides.
TEST_F(Parallax, ThePatchesCoverTheViewAtTheFreeCamerasCornersAndZooms) {
  const double xs[] = {root->cam_min_x, root->cam_max_x}, ys[] = {root->cam_min_y, root->cam_max_y};
  for (double zoom : {0.5, 2.0})
    for (double x : xs)
      for (double y : ys) {
        look({x, y}, zoom);
        const engine::Rect2 view = cam->visible_rect({1080, 1920});
        for (int i = 0; i < 2; ++i) {
          // The limits start at impossible values so that the first point replaces them. "reach"
          // is the right edge of the patch before, and is meaningful from the second patch on.
          double left = 1e18, right = -1e18, top = 1e18, bottom = -1e18, reach = -1e18;
          for (int k = 0; k < 3; ++k) {
            engine::Polygon* patch = p->patch(i, k);
            const Vec2 at = patch->global_position();
            double x0 = 1e18, x1 = -1e18;
            // Corners are taken as the patch's position plus its point, which is right only as
            // long as patches are neither scaled nor turned.
            for (Vec2 q : patch->points) {
              x0 = std::min(x0, at.x + q.x), x1 = std::max(x1, at.x + q.x);
              top = std::min(top, at.y + q.y), bottom = std::max(bottom, at.y + q.y);
            }
            // The patches are expected from left to right in index order. A patch may overlap its
            // neighbour or just touch it: with an edge at 2048 the next one may begin at 2048 or
            // earlier.
            if (k > 0) {
              EXPECT_LE(x0, reach) << "a gap before patch " << k;
            }
            reach = x1;
            left = std::min(left, x0), right = std::max(right, x1);
          }
          const std::string where = "zoom " + std::to_string(zoom) + " at " + std::to_string(x) +
                                    ", " + std::to_string(y);
          EXPECT_LE(left, view.position.x) << where;
          EXPECT_GE(right, view.end().x) << where;
          EXPECT_LE(top, view.position.y) << where;
          EXPECT_GE(bottom, view.end().y) << where;
        }
      }
}

// Theme 2 runs an endless tint animation. Leaving it must stop the animation as well as reset the
// colour, or a later step would tint the next theme.
TEST_F(Parallax, LeavingTheStarsTurnsTheTintWhiteAtOnceForGood) {
  f->update_bg_theme(theme(2));
  engine::Drawable* first = p->patch_group(0);
  // 1.5 s is the middle of the first 3 s leg, where the tint is already away from white.
  wait(1.5);
  EXPECT_NE(first->modulate(), Color(1, 1, 1, 1));
  EXPECT_EQ(p->layer(0)->motion_scale, Vec2(0.9, 0.9));
  f->update_bg_theme(theme(1));
  // Read with no frame in between, so the reset is done by the call itself and does not fade in.
  EXPECT_EQ(first->modulate(), Color(1, 1, 1, 1));
  EXPECT_EQ(p->tween()->entry_count(), 0u);
  // Seven seconds is longer than two whole legs, so an animation that had survived would show
  // itself here.
  wait(7);
  EXPECT_EQ(first->modulate(), Color(1, 1, 1, 1));
  EXPECT_EQ(p->layer(0)->motion_scale, Vec2(0.4, 0.4));
  EXPECT_EQ(p->motion_speed, Vec2(30, 0));
}

TEST_F(Parallax, TheStarsAlternateBetweenWhiteAndAStarColour) {
  f->update_bg_theme(theme(2));
  engine::Drawable* first = p->patch_group(0);
  // Where each 3 s leg ends.
  std::vector<Color> ends;
  // The colour is recorded the moment a leg completes; at other times it is a blend that equals
  // neither end.
  p->tween()->connect("tween_completed",
                      [&](const engine::Args&) { ends.push_back(first->modulate()); });
  // Legs end at 3, 6, 9 and 12 s. The extra half second makes sure that the fourth has ended, and
  // the fifth is still far off.
  wait(12.5);
  ASSERT_EQ(ends.size(), 4u);
  for (size_t leg = 0; leg < ends.size(); ++leg) {
    const Color c = ends[leg];
    // Legs 0 and 2 go to a star colour and legs 1 and 3 return to white.
    if (leg % 2 == 1) {
      EXPECT_EQ(c, Color(1, 1, 1, 1)) << leg;
      continue;
    }
    bool star = false;
    for (const Value& s : p->star_colors.items()) star = star || s.as_color() == c;
    EXPECT_TRUE(star) << leg << ": " << Value(c).to_string();
  }
}

// The drift and the offsets must freeze under theme 0 and continue from the same values under
// theme 1, without starting over.
TEST_F(Parallax, ThemeZeroStopsThePerFrameWorkAndThemeOneResumesTheDrift) {
  wait(1);
  const Vec2 drift = p->layer(0)->motion_offset;
  const Vec2 offset = p->patch(0, 1)->texture_offset;
  f->update_bg_theme(theme(0));
  EXPECT_FALSE(p->visible());
  // look calls on_process directly with the camera moved, so an unchanged offset below means that
  // the method itself does nothing, not merely that no frame reached it.
  look({900, 4000}, 1);
  wait(2);
  EXPECT_EQ(p->layer(0)->motion_offset, drift);
  EXPECT_EQ(p->patch(0, 1)->texture_offset, offset);
  f->update_bg_theme(theme(1));
  EXPECT_TRUE(p->visible());
  EXPECT_EQ(p->layer(0)->motion_offset, drift);
  wait(1);
  // Theme 1 drifts at 30 per second in x, so one second adds about 30; the limit of 25 leaves room
  // for a few frames.
  EXPECT_GT(p->layer(0)->motion_offset.x, drift.x + 25);
}

TEST(ParallaxEntry, EachEntryDrawsFreshWholeOffsetsWithinTheTile) {
  // A fixed seed makes the three runs repeatable, so the final comparison can't fail by an unlucky
  // draw on one run of the tests.
  engine::Random::seed_randomize(3);
  engine::NodeTree tree;
  // Two layers are stored for each run, so indices 0 and 2 are the first layer of the first and of
  // the second run.
  std::vector<Vec2> seen;
  for (int run = 0; run < 3; ++run) {
    auto* p = new ParallaxScrolling();
    tree.root()->add_child(p);
    for (int i = 0; i < 2; ++i) {
      const Vec2 o = p->layer(i)->motion_offset;
      EXPECT_EQ(o.x, std::floor(o.x));
      EXPECT_EQ(o.y, std::floor(o.y));
      EXPECT_GE(std::min(o.x, o.y), 0);
      EXPECT_LE(std::max(o.x, o.y), 2048);
      seen.push_back(o);
    }
    // Each instance is freed before the next one enters the tree, so the offsets belong to
    // separate entries.
    p->free_now();
  }
  EXPECT_NE(seen[0], seen[2]);
}

// ---- the start-up restore -------------------------------------------------------------------

struct Restore : Cosmetics {
  void SetUp() override {
    // The file must be in place before the base SetUp, because the stored choices are read while
    // the scene starts.
    write_user_file("settings.cfg",
                    "[Settings]\nversion = 57\n"
                    "unlocked_trails = [\"trail_0\", \"trail_2\"]\nsel_trail = \"trail_2\"\n"
                    "unlocked_bg_themes = [\"theme_0\", \"theme_1\", \"theme_2\"]\n"
                    "sel_bg_theme = \"theme_2\"\n"
                    "unlocked_outlines = [\"1039\", \"outline 4\"]\nsel_outline = \"outline 4\"\n");
    Cosmetics::SetUp();
  }
};

// Each stored choice is checked twice: the item is the selected one, and its effect is there.
// trail_1 is missing from the stored list, so it must still show its price.
TEST_F(Restore, StoredTrailThemeAndOutlineComeBack) {
  Node* two = named(f->unlocked_trails, "trail_2");
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(f->sel_trail, two->id());
  EXPECT_FALSE(pic(two, "S_Locked")->visible());
  EXPECT_TRUE(pic(named(f->locked_trails, "trail_1"), "S_Locked")->visible());
  Node* stars = named(f->unlocked_bg_themes, "theme_2");
  ASSERT_NE(stars, nullptr);
  EXPECT_EQ(node(f->sel_bg_theme), stars);
  EXPECT_FALSE(pic(stars, "S_Locked")->visible());
  ParallaxScrolling* p = f->parallax();
  EXPECT_TRUE(p->visible());
  // 0.9 is the scale of theme 2, where theme 1 has 0.4, so the theme was applied and not only
  // remembered.
  EXPECT_EQ(p->layer(0)->motion_scale, Vec2(0.9, 0.9));
  Node* four = hud("outline 4");
  EXPECT_EQ(f->sel_outline, four->id());
  EXPECT_FALSE(pic(four, "S_Locked")->visible());
  // The outline has to be on the marble buttons straight after the start, without a visit to the
  // shop.
  for (Node* b : nodes(m::kSlotMarbleList))
    EXPECT_NE(dynamic_cast<PlacedObject*>(b)->shape_node()->find_child("S_Item"), nullptr)
        << b->name();
}

}  // namespace
