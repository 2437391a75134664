// Copy and Delete on one track: a teleport with two targets, a lone teleport pair, a bar on a
// motor axle, a path shared by two more, a grouped shape and a shape a spawn group keeps.
#include <gtest/gtest.h>

#include "editor/track_slots.h"
#include "engine/core/object.h"
#include "engine/io/config_file.h"
#include "runtime/obj/axle.h"
#include "runtime/obj/path_object.h"
#include "runtime/obj/placed_object.h"
#include "runtime/obj/teleport.h"
#include "tests/editor/tools/palette_fixture.h"

using engine::Vec2;
using game::Axle;
using game::PathObject;
using game::PlacedObject;
using game::Teleport;

namespace {

struct Fixture : edtest::PaletteScene {
  std::vector<engine::Node*> tp2, tp1, spinner, path, sharing1, sharing2;
  engine::Node *grouped = nullptr, *kept = nullptr;

  // The objects one placement added, in draw order.
  std::vector<engine::Node*> add(const std::string& list_name, int i, Vec2 at) {
    const size_t before = placed();
    place(list_name, i, at);
    std::vector<engine::Node*> out;
    for (size_t k = before; k < placed(); ++k) out.push_back(root->objects->child(k));
    return out;
  }

  explicit Fixture(bool now = true) {
    if (now) build();
  }
  void build() {
    tp2 = add("Teleports", entry("Teleports", "1"), {300, 300});
    tp1 = add("Teleports", entry("Teleports", "0"), {800, 300});
    spinner = add("Spinners", entry("Spinners", "0"), {300, 1200});
    path = add("Spinners", entry("Spinners", "2"), {600, 1600});
    sharing1 = add("Spinners", entry("Spinners", "2"), {600, 2000});
    sharing2 = add("Spinners", entry("Spinners", "2"), {600, 2300});
    grouped = add("Shapes", 0, {100, 100}).front();
    kept = add("Shapes", 2, {900, 900}).front();
    // The two later paths share the first one's curve, as a loaded track links them.
    PathObject* owner = dynamic_cast<PathObject*>(path.front());
    for (auto* list : {&sharing1, &sharing2}) {
      auto* p = dynamic_cast<PathObject*>(list->front());
      for (size_t k = 1; k < list->size(); ++k) {
        root->unselect_obj((*list)[k]);
        root->objects->remove_child((*list)[k]);
        (*list)[k]->free_now();
      }
      list->resize(1);
      p->points = engine::Array{};
      p->path_parent = owner->id();
      p->path_parent_id = engine::Value(owner->name());
      p->set_curve(owner->curve());
      owner->path_children.array_ref().push_back(engine::Value(static_cast<engine::Object*>(p)));
      engine::Array rest;
      for (const engine::Value& v : root->path_nodes.items())
        if (v.as_object() != p) rest.push_back(v);
      root->path_nodes = engine::Value(std::move(rest));
    }
    auto* g = dynamic_cast<game::PlacedBase*>(grouped);
    g->group_id = 5;
    g->add_to_group("objs_group_5");
    dynamic_cast<game::PlacedBase*>(kept)->save_on_del = true;
    root->unselect_all();
    root->autosave(true);
    tree.step(61);  // the palette is back: copy and delete act
  }

  Teleport* tp(engine::Node* n) { return dynamic_cast<Teleport*>(n->find_child("Teleport")); }
  Vec2 pos(engine::Node* n) { return dynamic_cast<engine::Drawable*>(n)->global_position(); }
  void copy(std::vector<engine::Node*> sel) {
    root->unselect_all();
    for (engine::Node* n : sel) root->select_obj(n);
    root->_on_TB_Copy_button_up();
  }
  void del(std::vector<engine::Node*> sel) {
    root->unselect_all();
    for (engine::Node* n : sel) root->select_obj(n);
    root->_on_TB_Delete_button_up();
  }
  engine::Node* source_of(const std::vector<engine::Node*>& pair) {
    for (engine::Node* n : pair)
      if (tp(n) && !tp(n)->is_target) return n;
    return nullptr;
  }
};

}  // namespace

TEST(EditorCopyDelete, CopiesBringTheirPartnersAndLinkOnlyToEachOther) {
  Fixture f;
  const size_t before = f.placed();
  engine::Node* src = f.source_of(f.tp2);
  f.copy({src});
  ASSERT_EQ(f.placed(), before + 3) << "the source and both targets";
  std::vector<engine::Node*> copies = f.root->selection();
  ASSERT_EQ(copies.size(), 3u);
  engine::Node* csrc = f.source_of(copies);
  ASSERT_NE(csrc, nullptr);
  EXPECT_EQ(f.pos(csrc), f.pos(src) + Vec2(128, 128));
  std::vector<engine::Node*> linked = game::nodes_in(f.tp(csrc)->target_nodes);
  ASSERT_EQ(linked.size(), 2u);
  for (engine::Node* t : linked) {
    EXPECT_NE(std::find(copies.begin(), copies.end(), t), copies.end()) << t->name();
    EXPECT_EQ(std::find(f.tp2.begin(), f.tp2.end(), t), f.tp2.end());
  }
  EXPECT_EQ(f.root->autosave_idx, -1);

  // A body on an axle brings the axle, and turns on the copy.
  engine::Node* bar = f.spinner.front();
  f.copy({bar});
  copies = f.root->selection();
  ASSERT_EQ(copies.size(), 2u);
  auto* cbar = dynamic_cast<PlacedObject*>(copies[0]);
  auto* caxle = dynamic_cast<Axle*>(copies[1]);
  if (!cbar)
    std::swap(copies[0], copies[1]), cbar = dynamic_cast<PlacedObject*>(copies[0]),
                                     caxle = dynamic_cast<Axle*>(copies[1]);
  ASSERT_TRUE(cbar && caxle);
  ASSERT_EQ(cbar->axle_nodes.size(), 1u);
  EXPECT_EQ(cbar->axle_nodes[0].as_object(), caxle);
  EXPECT_EQ(caxle->pjoint_ids[0].as_string(), cbar->name());

  // A rider brings its path and every point, 128 right and down.
  auto* p = dynamic_cast<PathObject*>(f.path.front());
  f.copy({game::settings_node(p)});
  copies = f.root->selection();
  ASSERT_EQ(copies.size(), 4u);
  auto* cp = game::rider_path(copies[0]) ? game::rider_path(copies[0]) : nullptr;
  for (engine::Node* c : copies)
    if (game::rider_path(c)) cp = game::rider_path(c);
  ASSERT_NE(cp, nullptr);
  EXPECT_EQ(game::settings_node(cp)->name(), cp->name()) << "the rider takes its path's name";
  ASSERT_EQ(game::nodes_in(cp->points).size(), 3u);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(cp->curve()->point_position(i), p->curve()->point_position(i) + Vec2(128, 128));

  // A lone point's copy is no point of its source's path: moving it reshapes nothing.
  engine::Node* first = game::nodes_in(p->points).front();
  f.copy({first});
  ASSERT_EQ(f.root->selection().size(), 1u);
  engine::Node* lone = f.root->selection()[0];
  EXPECT_NE(lone, first);
  std::vector<engine::Node*> pts = game::nodes_in(p->points);
  EXPECT_EQ(std::find(pts.begin(), pts.end(), lone), pts.end());
  EXPECT_EQ(f.pos(lone), f.pos(first) + Vec2(128, 128));

  // A grouped shape's copy stays in the group.
  f.copy({f.grouped});
  ASSERT_EQ(f.root->selection().size(), 1u);
  EXPECT_EQ(f.root->selection()[0]->get("group_id").as_int(), 5);

  // Shown undone, a copy reads the state on screen.
  f.press_button("Buttons/EditorOptions/TB_Undo");
  ASSERT_EQ(f.root->autosave_idx, -2);
  const size_t undone = f.placed();
  engine::Node* g = nullptr;
  for (engine::Node* n : f.root->objects->children())
    if (n->get("group_id").as_int() == 5) g = n;
  ASSERT_NE(g, nullptr);
  f.copy({g});
  EXPECT_EQ(f.placed(), undone + 1);
  EXPECT_FALSE(f.log.has("cannot"));
}

TEST(EditorCopyDelete, DeleteRepairsWhatPointedAtTheDeletedObjects) {
  Fixture f;
  // The lone target: its source becomes a plain object.
  engine::Node* src1 = f.source_of(f.tp1);
  engine::Node* target1 = f.tp1[0] == src1 ? f.tp1[1] : f.tp1[0];
  const engine::ObjectId target1_id = target1->id();
  f.del({target1});
  EXPECT_EQ(src1->find_child("Teleport"), nullptr);
  // Deleted without `save_on_del`, it is freed after the autosave: look it up by id.
  engine::Node* gone = engine::Object::get<engine::Node>(target1_id);
  EXPECT_TRUE(gone == nullptr || !gone->is_inside_tree());

  // The bar leaves its axle: no joint or entry names it any more.
  auto* axle = dynamic_cast<Axle*>(f.spinner[1]);
  ASSERT_NE(axle, nullptr);
  const std::string bar_name = f.spinner[0]->name();
  f.del({f.spinner[0]});
  EXPECT_EQ(axle->find_child(bar_name), nullptr);
  EXPECT_EQ(axle->pjoint_ids.size(), 0u);

  // The root path goes; the first sharing path takes its curve and its points.
  auto* owner = dynamic_cast<PathObject*>(f.path.front());
  std::vector<engine::Node*> points = game::nodes_in(owner->points);
  auto* heir = dynamic_cast<PathObject*>(f.sharing1.front());
  auto* other = dynamic_cast<PathObject*>(f.sharing2.front());
  f.del({game::settings_node(owner)});
  EXPECT_EQ(engine::Object::get<PathObject>(heir->path_parent), nullptr);
  EXPECT_TRUE(heir->path_parent_id.is_nil());
  EXPECT_EQ(engine::Object::get<PathObject>(other->path_parent), heir);
  EXPECT_EQ(other->path_parent_id.as_string(), heir->name());
  EXPECT_EQ(game::nodes_in(heir->points), points);
  for (engine::Node* pt : points) {
    EXPECT_TRUE(pt->is_inside_tree());
    EXPECT_EQ(pt->get("path_id").as_string(), heir->name());
  }
  std::vector<engine::Node*> owners = game::nodes_in(f.root->path_nodes);
  EXPECT_NE(std::find(owners.begin(), owners.end(), heir), owners.end());

  // What a spawn group keeps leaves the scene and is still written, out of the tree.
  const std::string kept = f.kept->name();
  f.del({f.kept});
  EXPECT_FALSE(f.kept->is_inside_tree());
  engine::ConfigFile cfg;
  ASSERT_TRUE(cfg.load(f.user.path + "/tracks/custom/-1/obj_" + kept + ".cfg"));
  EXPECT_EQ(cfg.get_value("Settings", "in_tree"), engine::Value(false));
  EXPECT_EQ(f.root->selection().size(), 0u);
}

TEST(EditorCopyDelete, ManyCopiesDeletedAgainLeaveTheObjectTableAsItWas) {
  Fixture f(false);
  game::EditorMapHooks hooks;
  engine::Input::of(f.tree);  // the input state is made on the first press
  f.tree.step(1);
  const size_t empty = engine::Object::live_count();
  f.build();
  const size_t live = engine::Object::live_count();
  const size_t placed = f.placed();
  for (int i = 0; i < 100; ++i) {
    f.copy({f.source_of(f.tp2), f.grouped});
    f.del(f.root->selection());
  }
  f.tree.step(1);
  EXPECT_EQ(f.placed(), placed);
  EXPECT_EQ(engine::Object::live_count(), live);
  game::empty_map(*f.root, hooks);
  f.tree.step(61);
  EXPECT_EQ(f.placed(), 0u);
  EXPECT_EQ(engine::Object::live_count(), empty);
}
