// The built-in tracks as folders: what each is made of (every kind of piece in two tracks at
// least, four kinds in every track) and its icon, the thumbnail the editor would take of it.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/node_tree.h"
#include "engine/io/image.h"
#include "engine/physics/shapes.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "runtime/map_loader.h"
#include "runtime/menu_contract.h"
#include "runtime/obj/axle.h"
#include "runtime/obj/laser_beam.h"
#include "runtime/obj/magnetic_field.h"
#include "runtime/obj/obj_label.h"
#include "runtime/obj/obj_tween.h"
#include "runtime/obj/path_object.h"
#include "runtime/obj/placed_object.h"
#include "runtime/obj/teleport.h"
#include "runtime/scene_skeleton.h"
#include "tests/runtime/map_fixture.h"

namespace {

using game::PlacedObject;

// Whether a polygon outline turns both ways somewhere (is concave).
bool concave(const std::vector<engine::Vec2>& p) {
  // Each corner's sign comes from the cross product of its two edges, with the indices wrapping
  // round to close the outline. For (0,0), (4,0), (4,4), (2,1) the products are 16, 8, -4 and 4,
  // so both flags are set. A straight corner gives 0 and sets neither, and the winding direction
  // does not matter.
  bool left = false, right = false;
  for (size_t i = 0; i < p.size(); ++i) {
    engine::Vec2 a = p[i], b = p[(i + 1) % p.size()], c = p[(i + 2) % p.size()];
    double cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
    if (cross > 0) left = true;
    if (cross < 0) right = true;
  }
  return left && right;
}

// The attribute groups a record sets in event `e`, and whether it sets them on its owner.
void record_groups(const PlacedObject& o, size_t e, std::set<std::string>& on_collider,
                   std::set<std::string>& on_self) {
  engine::Value objs = const_cast<PlacedObject&>(o).record.objs();
  engine::Value atbs = const_cast<PlacedObject&>(o).record.atbs();
  // A record with too few events leaves both sets as they were. Within an event the two lists run
  // in parallel: entry i of objs names the target of the attribute names in entry i of atbs, and
  // the shorter list bounds the loop.
  if (objs.size() <= e || atbs.size() <= e) return;
  for (size_t i = 0; i < objs[e].size() && i < atbs[e].size(); ++i) {
    // Any target other than "Self" is put down to the collider.
    std::set<std::string>& to = objs[e][i].to_string() == "Self" ? on_self : on_collider;
    for (const engine::Value& name : atbs[e][i].items()) to.insert(name.to_string());
  }
}

// The kinds of piece under `n`, by the names of the table below.
void kinds_below(engine::Node* n, std::set<std::string>& kinds) {
  for (engine::Node* k : n->children()) {
    if (auto* a = dynamic_cast<game::Axle*>(k); a && a->motor) kinds.insert("motor axle");
    if (auto* o = dynamic_cast<PlacedObject*>(k)) {
      engine::Node* shape = o->shape_node();
      // A body carried along a path does not count as fixed, even with mode 1.
      bool fixed = o->body_mode == 1 && !o->follow_path;
      if (fixed && dynamic_cast<engine::CircleShape*>(shape)) kinds.insert("static circle");
      if (fixed && dynamic_cast<engine::RectangleShape*>(shape)) kinds.insert("rectangle");
      if (auto* p = dynamic_cast<engine::PolygonShape*>(shape); p && concave(p->points()))
        kinds.insert("concave polygon");
      // A pin or an axle without a motor qualifies; a motor-driven body does not, as its axle is
      // counted as its own kind above.
      if (o->body_mode == 2) {
        game::Axle* by = o->driving_axle();
        if (o->is_pinned || (by && !by->motor)) kinds.insert("rigid body on a pin");
      }
      if (o->find_child("TweenRot")) kinds.insert("rotation tween");
      if (o->find_child("TweenScale")) kinds.insert("scale tween");
      // The mode completes the table name, so "random" gives "teleport random". A teleport marked
      // as a target adds nothing.
      if (auto* t = dynamic_cast<game::Teleport*>(o->find_child("Teleport")); t && !t->is_target)
        kinds.insert("teleport " + t->tp_mode);
      if (dynamic_cast<game::LaserBeam*>(o->find_child("LaserBeam"))) kinds.insert("laser");
      if (o->obj_label()) kinds.insert("label");
      std::set<std::string> collider, self;
      record_groups(*o, 1, collider, self);
      // The area kinds depend on what event 1 sets on the collider, and only for bodies in mode 3.
      if (o->body_mode == 3) {
        if (collider.count("gravity")) kinds.insert("gravity area");
        if (collider.count("velocity")) kinds.insert("velocity area");
        if (collider.count("scale")) kinds.insert("size area");
      }
      record_groups(*o, 2, collider, self);
      if (self.count("mode")) kinds.insert("event logic");
    }
    if (auto* p = dynamic_cast<game::PathObject*>(k); p && p->rider())
      kinds.insert("path rider mode " + std::to_string(p->path_mode));
    if (dynamic_cast<game::MagneticField*>(k)) kinds.insert("magnetic field");
    // Pieces nested inside other pieces count as well, whatever the type of the node between them.
    kinds_below(k, kinds);
  }
}

// Members are destroyed in reverse order, so the tree goes before the temporary user folder that
// the paths point to.
struct BuiltTracks : ::testing::Test {
  maptest::TempFolder user;
  engine::NodeTree tree;
  void SetUp() override { engine::Paths::set_roots(TEST_DATA, user.path); }
  // The skeleton is built before the root enters the tree, and the map is loaded after that. The
  // returned root is still attached to the fixture's tree, so a caller that loads several tracks
  // has to detach and free each one.
  game::SceneRoot* load(int i) {
    auto* r = new game::SceneRoot();
    game::build_scene_skeleton(*r);
    tree.root()->add_child(r);
    game::MapLoader loader(*r, {true});
    loader.load_map(std::string(TEST_DATA) + "/tracks/" + std::to_string(i));
    return r;
  }
};

TEST_F(BuiltTracks, EveryKindIsInTwoTracksAndEveryTrackHasFourKinds) {
  const std::vector<std::string> table = {
      "static circle",       "rectangle",       "concave polygon",
      "rigid body on a pin", "motor axle",      "path rider mode 1",
      "path rider mode 2",   "rotation tween",  "scale tween",
      "teleport alternate",  "teleport random", "gravity area",
      "velocity area",       "size area",       "laser",
      "magnetic field",      "label",           "event logic"};
  // Counts tracks, not pieces: kinds is a set, so ten static circles in one track add 1.
  std::map<std::string, int> tracks_with;
  for (int i = 0; i < game::menu::kBuiltinTrackCount; ++i) {
    game::SceneRoot* r = load(i);
    std::set<std::string> kinds;
    kinds_below(r->objects, kinds);
    std::string listed;
    for (const std::string& k : kinds) {
      ++tracks_with[k];
      listed += k + "; ";
    }
    // Only names in the table count towards the four. A kind outside it, such as a path rider of
    // some other mode, would still appear in the failure message.
    int known = 0;
    for (const std::string& k : table) known += kinds.count(k) ? 1 : 0;
    EXPECT_GE(known, 4) << "track " << i << " has " << listed;
    r->parent()->remove_child(r);
    r->free_now();
  }
  // A kind found in no track reads as 0 through operator[], so it fails here under its own name.
  for (const std::string& k : table) EXPECT_GE(tracks_with[k], 2) << k;
}

TEST_F(BuiltTracks, EachIconIsTheThumbnailOfItsTrack) {
  for (int i = 0; i < game::menu::kBuiltinTrackCount; ++i) {
    SCOPED_TRACE("track " + std::to_string(i));
    engine::Image icon;
    ASSERT_TRUE(icon.load(std::string(TEST_DATA) + "/tracks/" + std::to_string(i) + "/icon.png"));
    EXPECT_EQ(icon.width(), 150);
    EXPECT_EQ(icon.height(), 255);
    // The editor's picture of the folder: camera at (540, 960), zoom 1, the design screen
    // scaled down whole.
    engine::NodeTree t;
    // Each track gets a fresh tree, so nothing of the previous one can be in the picture. The
    // renderer is declared after the tree it draws and is therefore destroyed before it.
    auto* r = new game::SceneRoot();
    game::build_scene_skeleton(*r);
    t.root()->add_child(r);
    game::MapLoader loader(*r, {true});
    loader.load_map(std::string(TEST_DATA) + "/tracks/" + std::to_string(i));
    auto* cam = new engine::Camera();
    r->add_child(cam);
    cam->set_position({540, 960});
    cam->make_current();
    engine::Renderer renderer(t, engine::make_offscreen_backend(1080, 1920));
    renderer.set_clear_color({0.439, 0.82, 0.996, 1});
    engine::Image shot = renderer.capture_image(150, 255, cam);
    ASSERT_EQ(shot.width(), 150);
    // The comparison is exact, byte for byte. A change to a track's look, to the renderer or to
    // the clear colour above therefore needs new icon files too.
    EXPECT_TRUE(shot.pixels() == icon.pixels());
  }
}

}  // namespace
