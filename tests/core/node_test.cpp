/*
 * Builds small node trees by hand and checks what callers rely on: unique sibling names, path
 * lookup, global transforms, copying and the order of lifecycle calls. The naming test carries its
 * own slow model of the rule and compares the nodes with it after each addition or rename. The
 * lifecycle tests use local node types that write their callbacks into a shared list, which must
 * outlive the nodes. Two tests go for scale or exactness: a chain of 200001 nodes, and whole
 * degrees that must read back without rounding.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <functional>

#include "engine/core/node_tree.h"
#include "engine/render/drawable.h"
#include "test_helpers.h"

using engine::Node;

namespace {
// An empty string is not a number here. The cast matters because isdigit is undefined for negative
// char values.
bool is_decimal(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}
}  // namespace

TEST(Node, TakenNamesGetUniqueNonNumericNames) {
  Node parent;
  std::vector<Node*> kids;
  for (const char* n : {"7", "7", "7", "", ""}) {
    auto* k = new Node();
    k->set_name(n);
    parent.add_child(k);
    kids.push_back(k);
  }
  EXPECT_EQ(kids[0]->name(), "7");
  std::set<std::string> names;
  for (auto* k : kids) {
    names.insert(k->name());
    // The first node asked for "7" while it was free and keeps it. The later ones need a name that
    // is not all digits, which a suffix such as "7_2" satisfies through its underscore.
    if (k != kids[0]) {
      EXPECT_FALSE(is_decimal(k->name())) << k->name();
    }
  }
  EXPECT_EQ(names.size(), kids.size());
  kids[1]->set_name("7");  // renaming onto a sibling's name is refused the same way
  EXPECT_NE(kids[1]->name(), "7");
}

// Among many siblings (where names are indexed) the rule stays the plain one: the wanted
// name if free, else "<name>_<n>" with the lowest free n from 2, whatever was removed or
// renamed before.
TEST(Node, ManySiblingsTakeTheLowestFreeSuffix) {
  Node parent;
  // A plain linear model of the rule, independent of any index in the node class. A node being
  // renamed is passed as self so that its current name does not count as taken; a new node passes
  // null.
  auto expected = [&](std::string wanted, const Node* self) {
    if (wanted.empty()) wanted = "Node";
    auto taken = [&](const std::string& n) {
      for (Node* c : parent.children())
        if (c != self && c->name() == n) return true;
      return false;
    };
    if (!taken(wanted)) return wanted;
    for (int i = 2;; ++i)
      if (!taken(wanted + "_" + std::to_string(i))) return wanted + "_" + std::to_string(i);
  };
  auto add = [&](const std::string& wanted) {
    // Worked out before the child is added, since afterwards its own name would count as taken.
    std::string want = expected(wanted, nullptr);
    auto* k = new Node();
    k->set_name(wanted);
    parent.add_child(k);
    EXPECT_EQ(k->name(), want);
    return k;
  };
  auto rename = [&](const std::string& from, const std::string& to) {
    Node* k = parent.find_child(from);
    ASSERT_TRUE(k) << from;
    std::string want = expected(to, k);
    k->set_name(to);
    EXPECT_EQ(k->name(), want) << from << " -> " << to;
  };
  // Every fourth node is a "b", which leaves b, b_2 to b_10 and a, a_2 to a_30.
  for (int i = 0; i < 40; ++i) add(i % 4 == 0 ? "b" : "a");
  for (const char* n : {"a_5", "a_3", "a_12"}) parent.find_child(n)->free_now();
  // Unlike free_now above, remove_child hands the node back alive, so it is deleted here. Both
  // ways must release the name.
  delete parent.remove_child(parent.find_child("a_20"));
  // The fifth addition finds no gap left and becomes a_31.
  for (int i = 0; i < 5; ++i) add("a");  // a_3, a_5, a_12, a_20, then the next new one
  rename("a_7", "a");                    // its own suffix is the lowest free one: it keeps it
  rename("a_9", "c");
  rename("a_14", "a");     // takes the a_9 just given up
  rename("b_3", "a_2");    // a_2 is taken: a_2_2
  rename("a_2", "a_2_2");  // taken by the one just renamed: a_2_2_2
  // The rename just above vacated a_2, so this node gets the plain name.
  add("a_2");
  // Takes a_14, given up when that node became a_9.
  add("a");
  // These become Node, Node_2 and Node_3.
  for (int i = 0; i < 3; ++i) add("");  // nameless: the class name
}

TEST(Node, PathsOrderAndMoves) {
  engine::NodeTree tree;
  auto* a = new Node();
  a->set_name("a");
  auto* b = new Node();
  b->set_name("b");
  auto* c = new Node();
  c->set_name("c");
  tree.root()->add_child(a);
  a->add_child(b);
  a->add_child(c);
  EXPECT_EQ(c->path(), "/root/a/c");
  EXPECT_EQ(b->get_node("../c"), c);
  EXPECT_EQ(b->get_node("/root/a/c"), c);
  EXPECT_EQ(b->path_to(c), "../c");
  EXPECT_EQ(a->get_node("b/nothing"), nullptr);
  a->move_child(c, 0);
  EXPECT_EQ(c->index(), 0);
  EXPECT_EQ(b->index(), 1);
  // Taken out of the tree it stays alive until freed.
  a->remove_child(b);
  EXPECT_FALSE(b->is_inside_tree());
  EXPECT_TRUE(engine::Object::is_valid(b->id()));
  // Once detached, the node is no longer freed along with its old parent, so the test has to do
  // it.
  b->free_now();
}

TEST(Node, ReparentKeepsGlobalTransform) {
  engine::NodeTree tree;
  auto* p1 = new engine::Drawable();
  auto* p2 = new engine::Drawable();
  auto* d = new engine::Drawable();
  p1->set_position({100, 0});
  p2->set_position({0, 50});
  p2->set_rotation(engine::kPi / 2);
  tree.root()->add_child(p1);
  tree.root()->add_child(p2);
  p1->add_child(d);
  d->set_position({10, 0});
  // The global place is 100 + 10 = 110 along x. Under p2, which sits at (0, 50) with a quarter
  // turn, the local position has to become (-50, -110) for the node to stay there.
  d->reparent(p2);
  EXPECT_TRUE(d->global_position().is_equal_approx({110, 0}));
  EXPECT_EQ(d->parent(), p2);
}

// Global transforms are cached: each change above a drawable must still reach it.
TEST(Node, GlobalTransformFollowsEveryChangeAbove) {
  engine::NodeTree tree;
  auto* top = new engine::Drawable();
  auto* mid = new engine::Drawable();
  auto* other = new engine::Drawable();
  auto* d = new engine::Drawable();
  tree.root()->add_child(top);
  tree.root()->add_child(other);
  top->add_child(mid);
  mid->add_child(d);
  top->set_position({100, 0});
  mid->set_position({0, 10});
  d->set_position({1, 0});
  other->set_position({0, 500});
  struct Case {
    const char* what;
    std::function<void()> change;
    engine::Vec2 want;
  };
  // The changes add up: each case starts from the state the one before it left, so their order is
  // part of the expected values. As built, the offsets simply sum to (101, 10). After the top
  // turns, (1, 10) inside it becomes (-10, 1), and adding (200, 0) gives (190, 1).
  const Case cases[] = {
      {"as built", [] {}, {101, 10}},
      {"the top moves",
       [&] {
         top->set_position({200, 0});
       },
       {201, 10}},
      {"the top turns", [&] { top->set_rotation(engine::kPi / 2); }, {190, 1}},
      {"the middle is scaled",
       [&] {
         // The node's offset grows to (3, 0), which is (3, 10) inside the top; the quarter turn
         // makes that (-10, 3), hence (190, 3).
         mid->set_scale({3, 3});
       },
       {190, 3}},
      {"the middle moves under another parent",
       [&] {
         // Removing and adding keeps the local position, unlike reparent, so the middle now counts
         // from (0, 500).
         top->remove_child(mid);
         other->add_child(mid);
       },
       {3, 510}},
      {"the parent is marked a coordinate root",
       [&] { other->set_meta("_coordinate_root", true); },
       {3, 10}},
      {"the mark is taken away", [&] { other->remove_meta("_coordinate_root"); }, {3, 510}},
      {"the middle stands on its own", [&] { mid->set_top_level(true); }, {3, 510}},
      {"and moves",
       [&] {
         // Now that the middle is top level its position is global, so the 500 of its parent no
         // longer adds in.
         mid->set_position({0, 0});
       },
       {3, 0}},
  };
  for (const Case& c : cases) {
    c.change();
    // Reading the position here also fills the cache, so the next change has to invalidate it to
    // pass.
    EXPECT_TRUE(d->global_position().is_equal_approx(c.want))
        << c.what << ": " << d->global_position().x << ", " << d->global_position().y;
  }
}

TEST(Node, DuplicateCopiesPropertiesChildrenAndInnerConnections) {
  auto* top = new Probe();
  top->set_name("top");
  top->speed = 2.5;
  top->add_to_group("racers");
  auto* inner = new Probe();
  inner->set_name("inner");
  inner->label = "x";
  top->add_child(inner);
  // Not a descendant of top, so it stands for a target the copy must share rather than duplicate.
  Probe outside;
  top->connect("poked", inner->id(), "hit", engine::kConnectPersistent);
  top->connect("poked", outside.id(), "hit", engine::kConnectPersistent);

  Node* copy_node = top->duplicate();
  auto* copy = dynamic_cast<Probe*>(copy_node);
  ASSERT_NE(copy, nullptr);
  auto* copy_inner = dynamic_cast<Probe*>(copy->find_child("inner"));
  ASSERT_NE(copy_inner, nullptr);
  EXPECT_NE(copy_inner, inner);
  EXPECT_EQ(copy->speed, 2.5);
  EXPECT_EQ(copy_inner->label, "x");
  EXPECT_TRUE(copy->is_in_group("racers"));
  copy->emit("poked");
  EXPECT_EQ(copy_inner->calls.size(), 1u);  // re-pointed at the copy's child
  EXPECT_EQ(inner->calls.size(), 0u);
  EXPECT_EQ(outside.calls.size(), 1u);  // targets outside the copy stay
  // The copy has no parent and shares no nodes with the original, so each is deleted separately.
  delete copy;
  delete top;
}

TEST(Node, LifecycleOrder) {
  engine::NodeTree tree;
  std::vector<std::string> order;
  struct Rec : Node {
    std::vector<std::string>* o;
    void on_enter_tree() override { o->push_back("enter:" + name()); }
    void on_ready() override { o->push_back("ready:" + name()); }
    void on_exit_tree() override { o->push_back("exit:" + name()); }
  };
  auto* parent = new Rec();
  parent->o = &order;
  parent->set_name("p");
  auto* child = new Rec();
  child->o = &order;
  child->set_name("c");
  // Neither node is in a tree yet, so no callback runs until the parent is added to the root.
  // Entering then goes from parent to child, while ready goes from child to parent.
  parent->add_child(child);
  tree.root()->add_child(parent);
  EXPECT_EQ(order, (std::vector<std::string>{"enter:p", "enter:c", "ready:c", "ready:p"}));
  order.clear();
  tree.root()->remove_child(parent);
  tree.root()->add_child(parent);  // ready runs once only
  EXPECT_EQ(order, (std::vector<std::string>{"exit:c", "exit:p", "enter:p", "enter:c"}));
  parent->free_now();
}

TEST(Node, BranchedTreesWalkDepthFirstAndDeepChainsFitTheStack) {
  std::vector<std::string> order;
  struct Rec : Node {
    std::vector<std::string>* o = nullptr;
    // This body runs before the Node base part is destroyed, which is why a parent is noted ahead
    // of its children in the expected order. The pointer may still be null if a node was never
    // given a list.
    ~Rec() override {
      if (o) o->push_back("free:" + name());
    }
    void on_enter_tree() override { o->push_back("enter:" + name()); }
    void on_ready() override { o->push_back("ready:" + name()); }
    void on_exit_tree() override { o->push_back("exit:" + name()); }
  };
  auto make = [&](const char* name, Node* parent) {
    auto* r = new Rec();
    r->o = &order;
    r->set_name(name);
    if (parent) parent->add_child(r);
    return r;
  };
  {
    engine::NodeTree tree;
    Rec* p = make("p", nullptr);
    // The inner call runs first, so "a" is already under p when "a1" is added to it.
    make("a1", make("a", p));
    make("b", p);
    tree.root()->add_child(p);
    tree.root()->remove_child(p);
    p->free_now();
    EXPECT_EQ(order, (std::vector<std::string>{"enter:p", "enter:a", "enter:a1", "enter:b",
                                               "ready:a1", "ready:a", "ready:b", "ready:p",
                                               "exit:a1", "exit:a", "exit:b", "exit:p", "free:p",
                                               "free:a", "free:a1", "free:b"}));
  }
  // A chain far deeper than a recursive walk could take enters, is listed and copied, leaves
  // and is freed.
  engine::NodeTree tree;
  auto* top = new Node();
  Node* end = top;
  // With top included the chain holds 200001 nodes. It is built outside the tree, so entering has
  // to walk the whole depth in one go.
  for (int i = 0; i < 200000; ++i) {
    auto* n = new Node();
    end->add_child(n);
    end = n;
  }
  tree.root()->add_child(top);
  EXPECT_TRUE(end->is_inside_tree());
  std::vector<Node*> all;
  top->collect(all);
  EXPECT_EQ(all.size(), 200001u);
  // Parents are listed before their children, which puts the deepest node last.
  EXPECT_EQ(all.back(), end);
  Node* copy = top->duplicate();
  ASSERT_TRUE(copy);
  all.clear();
  copy->collect(all);
  EXPECT_EQ(all.size(), 200001u);
  copy->free_now();
  top->free_now();
}

TEST(Drawable, DegreesReadBackAsSet) {
  engine::Drawable d;
  for (int deg = -720; deg <= 720; ++deg) {
    d.set_rotation_degrees(deg);
    // The comparison is exact, so a value rounded on its way through radians would fail, and so
    // would one wrapped into a single turn: -720 must not come back as 0.
    ASSERT_EQ(d.rotation_degrees(), deg);
    ASSERT_EQ(d.get("rotation_degrees").as_real(), deg);
  }
  // Pi has no exact floating-point value, so this reading is compared with a tolerance.
  d.set_rotation(engine::kPi);  // a change in radians reads back converted
  EXPECT_NEAR(d.rotation_degrees(), 180, 1e-9);
}
