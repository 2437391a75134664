// Text fields and containers.
#include <SDL2/SDL_keycode.h>
#include <gtest/gtest.h>

#include "engine/io/scene_codec.h"
#include "engine/os/system.h"
#include "engine/ui/panel.h"
#include "engine/ui/scroll_bar.h"
#include "engine/ui/text_field.h"
#include "tests/ui/ui_helpers.h"

using namespace engine;
using ui_test::Recorder;
using ui_test::Ui;

namespace {

// Only the press is sent, without a release. The step after the push means a caller can check the
// field straight after the call.
void key(Ui& ui, int code) {
  InputEvent e;
  e.kind = InputKind::Key;
  e.key = code;
  e.pressed = true;
  ui.tree.push_input(e);
  ui.tree.step(1);
}
// The whole string travels as one event, which is why "Zoë" later gives one text_changed and not
// three.
void type(Ui& ui, const std::string& s) {
  InputEvent e;
  e.kind = InputKind::Text;
  e.text = s;
  ui.tree.push_input(e);
  ui.tree.step(1);
}

TEST(TextField, TypingWithinMaxLengthAndTheKeyboardFollowsFocus) {
  Ui ui;
  auto* f = ui.add(new TextField(), {0, 0}, {300, 60});
  // The limit counts characters, not bytes: "Zoëxy" is five characters but six bytes in UTF-8, and
  // it fits.
  f->set_max_length(5);
  Recorder rec;
  rec.watch(f, {"text_changed", "text_entered"});
  type(ui, "ab");  // not focused yet: ignored
  EXPECT_EQ(f->text(), "");
  ui.click({10, 10});
  EXPECT_TRUE(f->has_focus());
  EXPECT_TRUE(System::keyboard_shown());
  type(ui, "Zoë");
  type(ui, "xyz");  // only two fit
  EXPECT_EQ(f->text(), "Zoëxy");
  // The caret stands after "y". Left puts it between "x" and "y", so the backspace removes "x".
  key(ui, SDLK_LEFT);
  key(ui, SDLK_BACKSPACE);
  EXPECT_EQ(f->text(), "Zoëy");
  key(ui, SDLK_RETURN);
  EXPECT_FALSE(f->has_focus());
  EXPECT_FALSE(System::keyboard_shown());
  // The exact list also shows what stays silent: the text typed before the focus and the caret
  // move.
  std::vector<std::string> want = {"text_changed(Zoë)", "text_changed(Zoëxy)", "text_changed(Zoëy)",
                                   "text_entered(Zoëy)"};
  EXPECT_EQ(rec.events, want);
  f->set_text("new name that is long");  // from code: silent, still cut
  EXPECT_EQ(f->text(), "new n");
  EXPECT_EQ(rec.events.size(), 4u);
  f->set_text("a\nb\tc");
  EXPECT_EQ(f->text(), "abc");  // one line, no control characters
}

TEST(Containers, BoxSkipsHiddenChildrenAndScrollBoxDrags) {
  BoxContainer box(true);
  box.separation = 10;
  Control* rows[3];
  for (auto*& r : rows) {
    r = new Control();
    r->set_size({100, 50});
    box.add_child(r);
  }
  rows[1]->set_visible(false);
  box.arrange();
  // Row 0 ends at 50 and the separation adds 10. The hidden row adds neither height nor a gap;
  // otherwise row 2 would start at 120.
  EXPECT_EQ(rows[2]->position(), Vec2(0, 60));
  EXPECT_EQ(box.size().y, 110);

  Ui ui;
  auto* sb = ui.add(new ScrollBox(), {0, 0}, {300, 200});
  auto* content = new Control();
  content->set_size({280, 1000});
  content->set_mouse_filter(MouseFilter::Pass);
  sb->add_child(content);
  Recorder rec;
  rec.watch(sb, {"scroll_started", "scroll_ended"});
  ui.press({100, 150});
  ui.move({100, 145});  // under the threshold: still a tap
  EXPECT_TRUE(rec.events.empty());
  ui.move({100, 50});
  // The drag is measured from the press, so the first 5 pixels under the threshold are not lost:
  // 150 - 50 = 100.
  EXPECT_DOUBLE_EQ(sb->scroll(), 100);
  EXPECT_EQ(content->position(), Vec2(0, -100));
  ui.release({100, 50});
  EXPECT_EQ(rec.events, (std::vector<std::string>{"scroll_started", "scroll_ended"}));
  sb->set_scroll(5000);
  EXPECT_DOUBLE_EQ(sb->scroll(), 800);  // content minus the page
}

// A saved scroll box makes its own bar again; the saved content stays its content.
TEST(Containers, AScrollBoxReadsBackWithOneBar) {
  ScrollBox box;
  box.set_name("Scroll");
  auto* content = new Control();
  content->set_name("Rows");
  box.add_child(content);
  SceneCodec::own_subtree(box);
  Node* back = SceneCodec::unpack_text(SceneCodec::pack_text(box));
  auto* sb = dynamic_cast<ScrollBox*>(back);
  ASSERT_NE(sb, nullptr);
  // The bar the box makes for itself plus "Rows". A bar read back from the saved text as well
  // would make three.
  EXPECT_EQ(sb->child_count(), 2u);
  ASSERT_NE(sb->content(), nullptr);
  EXPECT_EQ(sb->content()->name(), "Rows");
  // The unpacked nodes were never added to a tree, so the test frees them itself.
  back->free_now();
}

}  // namespace
