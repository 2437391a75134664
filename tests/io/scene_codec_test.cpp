/*
 * Packs small node trees to text, unpacks them again and compares the result, then feeds the codec
 * hand-written text that is damaged, too deep or restricted by the caller's rules. In that text a
 * [scene] section states the node count, each [node.N] names its kind and, below the root, its
 * parent's number, and [connections] lists the links. A tree that unpack returns belongs to the
 * test, which ends it with free_now. Captured log lines show whether dropped parts were reported.
 */
#include "engine/io/scene_codec.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/drawable.h"
#include "tests/support/log_capture.h"

namespace {

// The node kind these tests build and name in _kind. The fields reach the codec through the names
// given in bind, and hits counts calls of "hit", so a test can see that a restored link really
// fires.
class Gadget : public engine::Drawable {
  ENGINE_CLASS(Gadget, engine::Drawable)
 public:
  static void bind(engine::ClassInfo& c) {
    c.prop("mass", &Gadget::mass);
    c.prop("tag", &Gadget::tag);
    c.prop("points", &Gadget::points);
    c.prop("hits", &Gadget::hits);
    c.method<Gadget>("hit", [](Gadget& g, const engine::Args&) {
      ++g.hits;
      return engine::Value();
    });
    c.add_signal("poked");
  }
  // These starting values decide what is packed: a field still equal to its default is left out,
  // so hits at 0 leaves no trace in the text.
  double mass = 1;
  std::string tag;
  engine::Value points;
  int64_t hits = 0;
};
ENGINE_REGISTER_CLASS(Gadget);

using Quiet = testsupport::LogCapture;

}  // namespace

TEST(SceneCodec, RoundTripKeepsTreePropertiesGroupsAndLinks) {
  auto* top = new Gadget();
  top->set_name("12");
  top->set_position({540, 300});
  top->set_rotation(0.5);
  top->mass = 2.5;
  // Mixes a vector, a number, a string and a nested array holding null, so one property covers
  // several value types and nesting.
  top->points = engine::Value::array({engine::Vec2(1, 2), 3, "x", engine::Value::array({nullptr})});
  top->add_to_group("objs_group_4");
  top->set_meta("_template", "assets/objects/teleport");
  auto* child = new Gadget();
  child->set_name("Teleport");
  child->tag = "a \"quoted\" tag";
  child->set_modulate({1, 0, 0, -0.5});
  top->add_child(child);
  auto* internal = new Gadget();  // not owned: an internal child, not packed
  internal->set_name("Internal");
  top->add_child(internal);
  internal->set_meta("_internal", true);
  // Runs after _internal is set, so that child gets no owner and the unpacked root has one child,
  // not two.
  engine::SceneCodec::own_subtree(*top);
  top->connect("poked", child->id(), "hit", engine::kConnectPersistent);
  top->connect("poked", [](const engine::Args&) {});  // not persistent: not stored

  std::string text = engine::SceneCodec::pack_text(*top);
  engine::Node* back = engine::SceneCodec::unpack_text(text);
  ASSERT_NE(back, nullptr);
  auto* g = dynamic_cast<Gadget*>(back);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->name(), "12");
  EXPECT_EQ(g->position(), engine::Vec2(540, 300));
  EXPECT_DOUBLE_EQ(g->rotation(), 0.5);
  EXPECT_EQ(g->mass, 2.5);
  EXPECT_EQ(g->points, top->points);
  EXPECT_TRUE(g->is_in_group("objs_group_4"));
  EXPECT_EQ(g->get_meta("_template").as_string(), "assets/objects/teleport");
  ASSERT_EQ(g->child_count(), 1u);
  auto* c = dynamic_cast<Gadget*>(g->find_child("Teleport"));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->tag, "a \"quoted\" tag");
  EXPECT_EQ(c->modulate(), engine::Color(1, 0, 0, -0.5));
  EXPECT_EQ(c->owner(), g);
  // A second round trip is identical text: nothing drifts.
  EXPECT_EQ(engine::SceneCodec::pack_text(*g), text);
  // Emitting on the copy must raise hits on the copy's own child, so the link was bound to the new
  // nodes. It comes after the second pack because hits = 1 is no longer a default and would change
  // the text.
  g->emit("poked");
  EXPECT_EQ(c->hits, 1);
  // Defaults are not written.
  EXPECT_EQ(text.find("hits"), std::string::npos);
  back->free_now();
  top->free_now();
}

TEST(SceneCodec, DamagedScenesLoadWhatTheyCanOrNothing) {
  Quiet q;
  struct Case {
    const char* text;
    bool loads;
    size_t children;
  } cases[] = {
      {"", false, 0},
      {"[scene]\nformat = 1\nnodes = 1\n[node.0]\n_kind = \"NoSuchKind\"\n", false, 0},
      // An unknown child kind and a refused property are skipped; the rest loads.
      {"[scene]\nformat = 1\nnodes = 3\n[node.0]\n_kind = \"Gadget\"\nmass = \"heavy\"\n"
       "[node.1]\n_kind = \"Nope\"\n_parent = 0\n[node.2]\n_kind = \"Gadget\"\n_parent = 0\n",
       true, 1},
      // A child pointing forward or at itself is dropped.
      {"[scene]\nformat = 1\nnodes = 2\n[node.0]\n_kind = \"Gadget\"\n[node.1]\n_kind = "
       "\"Gadget\"\n_parent = 1\n",
       true, 0},
      {"[scene]\nformat = 1\nnodes = 1\n[node.0]\n_kind = \"Gadget\"\n[connections]\nc.0 = "
       "[\"poked\", "
       "0, 9, \"hit\", 4, []]\n",
       true, 0},
  };
  // The root decides whether anything loads: no text or an unknown root kind gives null. Damage
  // below it costs only that part. In the third case node 1 is skipped and node 2 stays, so one
  // child is left; in the last, a link to node 9 of a one-node scene does not stop the load.
  for (const auto& c : cases) {
    engine::Node* n = engine::SceneCodec::unpack_text(c.text);
    EXPECT_EQ(n != nullptr, c.loads) << c.text;
    if (n) {
      EXPECT_EQ(n->child_count(), c.children) << c.text;
      n->free_now();
    }
  }
  EXPECT_FALSE(q.lines.empty());
}

namespace {

// Writes one node section. Node 0 is the root and gets no _parent line, so its parent argument is
// ignored, even the -1 that the chain below passes.
std::string section(int i, const std::string& kind, int parent) {
  std::string s = "[node." + std::to_string(i) + "]\n_kind = \"" + kind + "\"\n";
  return i > 0 ? s + "_parent = " + std::to_string(parent) + "\n" : s;
}

// Counts levels under n: 0 for a leaf, otherwise one more than the deepest child.
int depth_below(const engine::Node* n) {
  int d = 0;
  for (const engine::Node* k : n->children()) d = std::max(d, 1 + depth_below(k));
  return d;
}

}  // namespace

TEST(SceneCodec, CallerRulesDropRefusedKindsWithTheirSubtreeAndUnlistedLinksInOneLine) {
  engine::SceneRules rules;
  rules.kinds = {"Gadget"};
  rules.methods = {"hit"};
  rules.max_depth = 3;
  // 0 Gadget; 1 a refused kind with a Gadget under it; 3 a Gadget with a chain of five below.
  std::string text = "[scene]\nformat = 1\nnodes = 9\n" + section(0, "Gadget", 0) +
                     section(1, "Drawable", 0) + section(2, "Gadget", 1) + section(3, "Gadget", 0);
  // Nodes 4 to 8 each hang under the one before. With max_depth 3, nodes 3, 4 and 5 sit at depths
  // 1, 2 and 3 and stay; 6 to 8 are cut.
  for (int i = 4; i < 9; ++i) text += section(i, "Gadget", i - 1);
  text +=
      "[connections]\nc.0 = [\"poked\", 0, 3, \"hit\", 0, []]\n"
      "c.1 = [\"poked\", 0, 3, \"free_now\", 0, []]\nc.2 = [\"no_such_signal\", 0, 3, \"hit\", 0, "
      "[]]\n";
  engine::ConfigFile cf;
  ASSERT_TRUE(cf.parse(text));
  // Capture starts after the parse, so the single line counted below comes from unpack alone and
  // covers all the drops together.
  testsupport::LogCapture log;
  engine::Node* top = engine::SceneCodec::unpack(cf, &rules, "shared.scn");
  ASSERT_TRUE(top);
  ASSERT_EQ(top->child_count(), 1u);
  EXPECT_EQ(depth_below(top), 3);
  // Only c.0 survives: free_now is not among the allowed methods, and Gadget has no signal called
  // no_such_signal.
  ASSERT_EQ(top->connections().size(), 1u);
  EXPECT_EQ(top->connections()[0].method, "hit");
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("shared.scn"), std::string::npos);
  top->free_now();
}

TEST(SceneCodec, DeepChainsAndEmptyClaimsAreCutWithOneLine) {
  std::string chain = "[scene]\nformat = 1\nnodes = 10000\n";
  for (int i = 0; i < 10000; ++i) chain += section(i, "Gadget", i - 1);
  // Claims 100000 nodes but holds only node 0; the absent ones must not cost a log line each.
  std::string claim = "[scene]\nformat = 1\nnodes = 100000\n" + section(0, "Gadget", 0);
  for (const std::string* text : {&chain, &claim}) {
    testsupport::LogCapture log;
    engine::Node* top = engine::SceneCodec::unpack_text(*text);
    ASSERT_TRUE(top);
    // An upper bound rather than an exact depth, since the same check serves the second text,
    // whose tree is a lone root of depth 0.
    EXPECT_LE(depth_below(top), engine::SceneCodec::kMaxDepth);
    EXPECT_EQ(log.lines.size(), 1u);
    top->free_now();
  }
}
