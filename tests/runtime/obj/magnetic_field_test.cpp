// Magnetic fields pull the bodies inside their circle towards the centre.
#include "runtime/obj/magnetic_field.h"

#include <gtest/gtest.h>

#include "engine/physics/physics_world.h"
#include "fixture.h"
#include "runtime/obj/placed_object.h"

using namespace game;
using objtest::make_body;
using objtest::Scene;

TEST(MagneticField, PullsBodiesInsideItsSpriteWideCircleToItsCentre) {
  Scene s;
  s.play();
  // World gravity is switched off so that only the field can move the bodies.
  engine::PhysicsWorld::of(s.root)->set_gravity({0, 0});
  auto* magnet = make_body<PlacedObject>(s.root->objects, "1", {500, 500}, 10);
  auto* sprite = dynamic_cast<engine::Sprite*>(magnet->sprite());
  sprite->set_texture(engine::Texture::solid(200, 200, {1, 1, 1, 1}));
  auto* field = new MagneticField();
  auto* circle = new engine::CircleShape();
  circle->set_radius(30);  // saved with another radius: the sprite decides
  field->add_child(circle);
  field->set_gravity(600);
  // The texture and the circle must be in place before this line, as the radius is expected right
  // after it: 200, the sprite's width, not half of it.
  sprite->add_child(field);
  EXPECT_EQ(circle->radius(), 200);

  // One body starts 150 px from the centre, inside the 200 px circle, the other 260 px away,
  // outside it even with its own radius of 10.
  auto* near = make_body<PlacedObject>(s.root->objects, "2", {650, 500}, 10);
  auto* far = make_body<PlacedObject>(s.root->objects, "3", {500, 760}, 10);
  for (PlacedObject* b : {near, far}) {
    b->set_mode(engine::BodyMode::Rigid);
    b->set_sleeping(false);
  }
  // The bounds are loose: the pull has to show in x, while y may not drift.
  s.frames(20);
  EXPECT_LT(near->global_position().x, 645);
  EXPECT_NEAR(near->global_position().y, 500, 0.5);
  EXPECT_LT(near->linear_velocity().x, -50);
  EXPECT_EQ(far->global_position(), engine::Vec2(500, 760));
}
