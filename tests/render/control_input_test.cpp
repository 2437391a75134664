/*
 * Checks how GuiInput hands presses and keys to the controls of a tree. Most tests place probes on
 * a screen layer, send events through gui.input, and compare the names in the shared log or the
 * positions a probe recorded with what they expect. The return value tells whether a control took
 * the press. The last test needs no tree and looks at the size and font of bare controls.
 */
#include <gtest/gtest.h>

#include "engine/core/node_tree.h"
#include "engine/render/screen_layer.h"
#include "engine/ui/control.h"
#include "engine/ui/gui_input.h"

using namespace engine;

namespace {
// A probe only records and cannot alter the event, so whether a press counts as consumed is
// decided by the mouse filters, not by the probe.
struct Probe : Control {
  std::vector<std::string>* log = nullptr;
  std::vector<Vec2> seen;
  void gui_input(const InputEvent& e) override {
    if (log) log->push_back(name());
    seen.push_back(e.position);
  }
};

InputEvent press(Vec2 p, bool down = true) {
  InputEvent e;
  e.kind = InputKind::PointerButton;
  e.position = p;
  e.pressed = down;
  return e;
}

struct Fixture : ::testing::Test {
  NodeTree tree;
  GuiInput gui{tree};
  std::vector<std::string> log;
  ScreenLayer* layer = new ScreenLayer();
  Probe* add(const char* name, Rect2 r, MouseFilter f, Node* parent = nullptr) {
    auto* p = new Probe();
    p->set_name(name);
    p->set_rect(r);
    p->set_mouse_filter(f);
    p->log = &log;
    (parent ? parent : layer)->add_child(p);
    return p;
  }
  void SetUp() override { tree.root()->add_child(layer); }
};
}  // namespace

using ControlInput = Fixture;

TEST_F(ControlInput, FiltersDecideWhoSeesAPress) {
  struct Case {
    MouseFilter top;
    std::vector<std::string> expect;
    bool consumed;
  } cases[] = {
      {MouseFilter::Stop, {"top"}, true},
      {MouseFilter::Pass, {"top", "bottom"}, true},
      {MouseFilter::Ignore, {"bottom"}, true},
  };
  for (const Case& c : cases) {
    log.clear();
    // Loops over a copy of the child list, because free_now takes each node out of the original.
    for (Node* n : std::vector<Node*>(layer->children())) n->free_now();
    add("bottom", Rect2(0, 0, 100, 100), MouseFilter::Stop);
    add("top", Rect2(50, 50, 100, 100), c.top);
    InputEvent e = press({60, 60});
    EXPECT_EQ(gui.input(e), c.consumed);
    EXPECT_EQ(log, c.expect);
    // Ends the press before the next case frees these controls. It comes after the log check,
    // since a release is delivered to the holder as well.
    gui.input(press({60, 60}, false));
  }
}

TEST_F(ControlInput, LocalPositionsFollowScaleAndTheHeldPressFollowsTheControl) {
  Probe* p = add("p", Rect2(100, 200, 50, 50), MouseFilter::Stop);
  p->set_scale({2, 2});
  gui.input(press({110, 220}));
  ASSERT_EQ(p->seen.size(), 1u);
  // The local position is the offset divided by the scale: (110 - 100) / 2 = 5 and (220 - 200) / 2
  // = 10.
  EXPECT_TRUE(p->seen[0].is_equal_approx({5, 10}));
  // The release far outside still reaches the control that took the press.
  EXPECT_TRUE(gui.input(press({900, 900}, false)));
  EXPECT_EQ(p->seen.size(), 2u);
  // And a later press outside reaches nobody.
  EXPECT_FALSE(gui.input(press({900, 900})));
}

TEST_F(ControlInput, HiddenControlsAndHiddenParentsAreSkipped) {
  Probe* parent = add("parent", Rect2(0, 0, 10, 10), MouseFilter::Ignore);
  add("child", Rect2(0, 0, 100, 100), MouseFilter::Stop, parent);
  // The child stays visible itself and lies under the press, so only its hidden parent can keep
  // the event away.
  parent->set_visible(false);
  EXPECT_FALSE(gui.input(press({5, 5})));
  EXPECT_TRUE(log.empty());
}

TEST_F(ControlInput, FocusIsOnePerTreeAndKeysGoToIt) {
  Probe* a = add("a", Rect2(0, 0, 10, 10), MouseFilter::Stop);
  Probe* b = add("b", Rect2(0, 0, 10, 10), MouseFilter::Stop);
  a->grab_focus();
  b->grab_focus();
  EXPECT_FALSE(a->has_focus());
  EXPECT_TRUE(b->has_focus());
  InputEvent key;
  key.kind = InputKind::Key;
  key.handled = false;
  gui.input(key);
  EXPECT_EQ(log, std::vector<std::string>{"b"});
  b->free_now();
  // Freeing the focused control must clear the focus, or the tree would keep a dangling pointer.
  EXPECT_EQ(Control::focused_in(&tree), nullptr);
}

TEST(Control, SizeNeverBelowMinimumAndFontIsInherited) {
  Control parent;
  auto* child = new Control();
  parent.add_child(child);
  child->set_min_size({20, 30});
  child->set_size({5, 50});
  // Each axis is limited separately: the width 5 is raised to 20, while the height 50 already
  // exceeds 30 and stays.
  EXPECT_EQ(child->size(), Vec2(20, 50));
  auto f = std::make_shared<Font>();
  parent.set_font(f);
  EXPECT_EQ(child->font(), f);
}
