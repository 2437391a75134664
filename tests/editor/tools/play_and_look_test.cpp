// The selection corners' size by kind of object, and what putting an object into play on
// the editor's root leaves in the physics world.
#include <gtest/gtest.h>

#include "engine/physics/area.h"
#include "tests/editor/tools/tools_fixture.h"

using game::PlacedObject;
using tooltest::ToolScene;
using tooltest::V;

namespace {

// A missing corner gives (-1, -1), which no expected size can equal, so the comparison fails
// without touching a null sprite.
engine::Vec2 corner_size(engine::Node* o) {
  auto* c = dynamic_cast<engine::Sprite*>(o->get_node("Select/Corner1"));
  return c ? c->region.size : engine::Vec2(-1, -1);
}

engine::Sprite* sprite_of(engine::Node* o) {
  return dynamic_cast<engine::Sprite*>(o->get_node("CollisionShape/Sprite"));
}

}  // namespace

// The expected sizes are texture size times the absolute scale that counts for each kind. Circle:
// 40 x 20 by (-2, 0.5) gives 80 x 10. Polygon: 40 x 20 by its shape's (2, -3) gives 80 x 60. Axle:
// 16 x 16 by (1.5, -1.5) gives 24 x 24.
TEST(SelectionLook, TheCornersFrameTheSpriteAtTheScaleThatShowsIt) {
  ToolScene s;
  // A circle or rectangle: the sprite's own scale, as absolute sizes.
  PlacedObject* circle = s.body("0", {0, 0}, 0);
  sprite_of(circle)->set_scale({-2, 0.5});
  // A polygon: its collision node's scale; the sprite's is not looked at.
  auto* poly = new PlacedObject();
  poly->set_name("1");
  poly->layer_idx = V(int64_t{1});
  auto* shape = new engine::PolygonShape();
  shape->set_name("CollisionShape");
  shape->set_points({{0, 0}, {10, 0}, {0, 10}});
  shape->set_scale({2, -3});
  auto* sp = new engine::Sprite();
  sp->set_name("Sprite");
  sp->set_texture(engine::Texture::from_image(engine::Image::create(40, 20)));
  // A decoy: if this scale were used for the polygon, the corners would measure 200 x 100.
  sp->set_scale({5, 5});
  shape->add_child(sp);
  poly->add_child(shape);
  s.r->objects->add_child(poly);
  // An axle: its one sprite's scale.
  game::Axle* ax = s.axle("2", {0, 0}, 2);
  auto* face = new engine::Sprite();
  face->set_name("Sprite");
  face->set_texture(engine::Texture::from_image(engine::Image::create(16, 16)));
  face->set_scale({1.5, -1.5});
  ax->add_child(face);
  // Selection comes after all scales are set and no tick follows, so the corners must be sized by
  // select_obj itself.
  for (engine::Node* n : std::vector<engine::Node*>{circle, poly, ax}) s.r->select_obj(n);
  EXPECT_EQ(corner_size(circle), engine::Vec2(80, 10));
  EXPECT_EQ(corner_size(poly), engine::Vec2(80, 60));
  EXPECT_EQ(corner_size(ax), engine::Vec2(24, 24));
  EXPECT_EQ(sp->effect(), engine::Effect::SelectionHighlight);
  EXPECT_EQ(face->effect(), engine::Effect::SelectionHighlight);
}

// What test play's spawner and start rely on: each kind of object in play on this root.
TEST(EditorPlay, SetObjForTestTableAgainstPhysics) {
  // One row is an object's settings before play, followed by what physics must show after it: the
  // applied mode, whether a StaticPin child exists and whether a trigger area was made.
  struct Case {
    const char* what;
    int64_t body_mode;
    bool pinned;
    bool rider;
    int64_t collision_rate;
    engine::BodyMode mode;  // as the physics world applies it
    bool static_pin;
    bool area;
  };
  using M = engine::BodyMode;
  // The applied mode is not always the one asked for. A pinned static body becomes Rigid and is
  // held by its pin, and a rigid rider becomes Static, or Kinematic once its collision event has a
  // rate above 0.
  const Case cases[] = {
      {"static", 1, false, false, 0, M::Kinematic, false, false},
      {"static and pinned", 1, true, false, 0, M::Rigid, true, false},
      {"rigid", 2, false, false, 0, M::Rigid, false, false},
      {"area", 3, false, false, 0, M::Kinematic, false, true},
      {"rigid rider", 2, false, true, 0, M::Static, false, false},
      {"rigid rider with a collision event", 2, false, true, 100, M::Kinematic, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ToolScene s;
    PlacedObject* o = nullptr;
    engine::Node* top = nullptr;
    if (c.rider) {
      game::PathObject* p = s.path("5", {{300, 300}, {600, 300}}, 0);
      o = dynamic_cast<PlacedObject*>(p->rider());
      // For a rider the path is what gets put into play, while the settings and the checks stay on
      // the rider; this shows that the path passes the call on.
      top = p;
    } else {
      o = s.body("0", {300, 300}, 0);
      top = o;
    }
    o->body_mode = c.body_mode;
    o->is_pinned = c.pinned;
    o->vel = {1, 2};
    o->angvel = 3;
    o->grav_strength = 0;
    o->set_collision_layer(1);
    o->set_collision_mask(1);
    o->record.set_rate(game::Event::Collision, c.collision_rate);
    s.tree.step(1);
    // Play mode is switched on before the object is handed over, and the tick after that lets the
    // physics world apply the result before it is read.
    s.r->set_playing(true);
    s.r->set_obj_for_test(top);
    s.tree.step(1);
    EXPECT_EQ(o->physics_mode(), c.mode);
    EXPECT_EQ(o->find_child("StaticPin") != nullptr, c.static_pin);
    EXPECT_EQ(o->trigger_area() != nullptr, c.area);
    if (c.area) {
      EXPECT_EQ(o->collision_mask(), 0u) << "the area takes over the collisions";
      EXPECT_EQ(o->trigger_area()->collision_mask(), 1u);
    }
    if (c.mode == M::Rigid && !c.static_pin) {  // a static pin holds it still
      // Stored velocity is in units of 100 with y pointing up, so {1, 2} becomes (100, -200). The
      // angular velocity passes through unchanged.
      EXPECT_NEAR(o->linear_velocity().x, 100, 1e-6);
      EXPECT_NEAR(o->linear_velocity().y, -200, 1e-6);
      EXPECT_NEAR(o->angular_velocity(), 3, 1e-6);
      EXPECT_EQ(o->grav_dir, 0) << "a factor of 0 stores no direction";
    }
  }
}

TEST(EditorPlay, PathPointsHideAndScreenObjectsGoToTheScreenLayer) {
  ToolScene s;
  game::PathObject* p = s.path("5", {{300, 300}, {600, 300}}, 0);
  PlacedObject* hud_obj = s.body("8", {50, 50}, 9);
  hud_obj->in_hud = true;
  s.tree.step(1);
  s.r->set_playing(true);
  // A copy of the child list is walked because putting the screen object into play moves it to
  // another parent, which changes the list during the loop.
  const std::vector<engine::Node*> all = s.r->objects->children();
  for (engine::Node* n : all) s.r->set_obj_for_test(n);
  auto* p0 = dynamic_cast<PlacedObject*>(s.r->objects->find_child("5p0"));
  ASSERT_NE(p0, nullptr);
  EXPECT_FALSE(p0->visible());
  // Only the point markers disappear in play; the rider on the same path has to stay in view.
  EXPECT_TRUE(p->rider()->visible());
  EXPECT_EQ(hud_obj->parent(), s.r->hud);
}
