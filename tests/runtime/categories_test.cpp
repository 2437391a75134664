// Category operations and their edge cases.
#include "runtime/categories.h"

#include <gtest/gtest.h>

#include "scene_fixture.h"

using namespace game;
using scenetest::GameScene;

namespace {
engine::Value item(std::initializer_list<engine::Node*> nodes) {
  engine::Array a;
  for (engine::Node* n : nodes) a.push_back(engine::Value(n));
  return engine::Value(a);
}
struct Cats {
  GameScene s;
  PlacedObject *a, *b, *c;
  Cats() {
    a = s.object("1");
    b = s.object("2");
    c = s.object("3");
    s.root->categories = engine::Array{engine::Array{engine::Array{10, "X"}, engine::Array{}},
                                       engine::Array{engine::Array{20, "Y"}, engine::Array{}}};
  }
  engine::Value items(int pos) { return engine::Value(s.root->category_slot(pos)); }
};
}  // namespace

TEST(Categories, AddTwiceWithAndWithoutToggle) {
  Cats k;
  update_category_add_objs(*k.s.root, item({k.a}), 0, false, true);
  update_category_add_objs(*k.s.root, item({k.a}), 0, false, true);
  EXPECT_EQ(k.items(0).size(), 0u);
  EXPECT_EQ(k.a->categories.size(), 0u);
  update_category_add_objs(*k.s.root, item({k.a}), 0);
  update_category_add_objs(*k.s.root, item({k.a}), 0);
  EXPECT_EQ(k.items(0), engine::Value(engine::Array{item({k.a})}));
  EXPECT_EQ(k.a->categories, engine::Value(engine::Array{10}));
}

TEST(Categories, AllModeRemovalEmptiesAndMoveKeepsIdsInStep) {
  Cats k;
  update_category_add_objs(*k.s.root, item({k.a}), 0);
  update_category_add_objs(*k.s.root, item({k.b}), 1);
  update_category_add_objs(*k.s.root, item({k.c}), 1);
  // X's items removed from Y in all mode empty Y, also of items not in X.
  update_category_remove_objs(*k.s.root, k.items(0), 1, true);
  EXPECT_EQ(k.items(1).size(), 0u);
  EXPECT_EQ(k.b->categories, engine::Value(engine::Array{20}))
      << "objects of other items keep the id";

  // Move all of X to Y: remove from X (all mode, X's own list), then add to Y.
  engine::Value moving = engine::Value(engine::Array(k.items(0).items()));
  update_category_remove_objs(*k.s.root, k.items(0), 0, true);
  update_category_add_objs(*k.s.root, moving, 1, true);
  EXPECT_EQ(k.items(0).size(), 0u);
  EXPECT_EQ(k.items(1), engine::Value(engine::Array{item({k.a})}));
  EXPECT_EQ(k.a->categories, engine::Value(engine::Array{20}));
}

TEST(Categories, GroupRemovalAndItemOrder) {
  Cats k;
  for (PlacedObject* o : {k.a, k.b, k.c}) {
    o->group_id = 4;
    o->add_to_group("objs_group_4");
  }
  update_category_add_objs(*k.s.root, item({k.a, k.b, k.c}), 0);
  update_category_add_objs(*k.s.root, item({k.a, k.b, k.c}), 1);
  remove_objs_from_cat(*k.s.root, k.b);
  EXPECT_EQ(k.items(0).size(), 0u);
  EXPECT_EQ(k.items(1).size(), 0u);
  for (PlacedObject* o : {k.a, k.b, k.c}) EXPECT_EQ(o->categories.size(), 0u);

  update_category_add_objs(*k.s.root, item({k.a, k.b}), 0);
  update_category_add_objs(*k.s.root, item({k.b, k.a}), 0);
  EXPECT_EQ(k.items(0).size(), 2u) << "[A, B] and [B, A] are different items";
}

TEST(Categories, GroupSpawnedTwiceLeavesNothingOnceAllAreDeleted) {
  Cats k;
  std::vector<PlacedObject*> six = {
      k.a, k.b, k.c, k.s.object("4"), k.s.object("5"), k.s.object("6")};
  for (PlacedObject* o : six) {
    o->group_id = 4;
    o->add_to_group("objs_group_4");
  }
  // Two copies of one group, each its own item.
  update_category_add_objs(*k.s.root, item({six[0], six[1], six[2]}), 0);
  update_category_add_objs(*k.s.root, item({six[3], six[4], six[5]}), 0);
  for (PlacedObject* o : six) {
    remove_objs_from_cat(*k.s.root, o);
    o->free_now();
  }
  EXPECT_EQ(k.items(0), engine::Value(engine::Array{}));
}
