/*
 * Checks the order and number of signals that buttons send, which image an ImageButton shows, and
 * how its size and image survive saving and loading. Pointer tests put the button into the Ui
 * helper and click at screen points, while state tests drive a bare button through its setters.
 * The image test also writes a small PNG and a scene to the temporary folder and removes them
 * again.
 */
#include "engine/ui/button.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/io/paths.h"
#include "engine/io/scene_codec.h"
#include "tests/ui/ui_helpers.h"

using namespace engine;
using ui_test::Recorder;
using ui_test::Ui;

namespace {

TEST(ImageButton, ToggleFlipsPressedBeforeButtonUpRuns) {
  Ui ui;
  auto* b = ui.add(new ImageButton(), {100, 100}, {80, 80});
  b->set_toggle_mode(true);
  // Each handler notes the pressed state at the moment it runs, so the list shows both the order
  // of the signals and when the state flips.
  std::vector<std::string> seen;
  b->connect("button_down", [&](const Args&) {
    seen.push_back(std::string("down:") + (b->pressed() ? "1" : "0"));
  });
  b->connect("toggled", [&](const Args& a) { seen.push_back("toggled:" + a[0].to_string()); });
  b->connect("button_up",
             [&](const Args&) { seen.push_back(std::string("up:") + (b->pressed() ? "1" : "0")); });
  ui.click({120, 120});
  ui.click({120, 120});
  std::vector<std::string> want = {"down:0", "toggled:true",  "up:1",
                                   "down:1", "toggled:false", "up:0"};
  EXPECT_EQ(seen, want);
}

TEST(ImageButton, DisabledEmitsNothingAndReleasingOutsideCancels) {
  Ui ui;
  auto* b = ui.add(new ImageButton(), {0, 0}, {50, 50});
  Recorder rec;
  rec.watch(b, {"button_down", "button_up", "pressed", "toggled"});
  b->set_disabled(true);
  ui.click({10, 10});
  // A click from code must be as silent on a disabled button as one from the pointer.
  b->click();
  EXPECT_TRUE(rec.events.empty());
  b->set_disabled(false);
  ui.press({10, 10});
  ui.release({300, 300});  // dragged off: no click
  EXPECT_EQ(rec.events, std::vector<std::string>{"button_down"});
  ui.click({10, 10});
  // A normal click after the cancelled one shows that the button did not stay stuck in the
  // abandoned press.
  EXPECT_EQ(rec.events.back(), "button_up");
}

TEST(ImageButton, ImagesReadBackByPathAndFollowTheState) {
  Texture off = Texture::solid(4, 4, {1, 0, 0, 1}), on = Texture::solid(4, 4, {0, 1, 0, 1});
  Texture dis = Texture::solid(4, 4, {0.5, 0.5, 0.5, 1});
  ImageButton b;
  b.set_texture_normal(off);
  b.set_texture_pressed(on);
  b.set_texture_disabled(dis);
  EXPECT_EQ(b.size(), Vec2(4, 4));  // not expanded: the image's size
  b.set_toggle_mode(true);
  EXPECT_EQ(b.shown_texture(), off);
  b.set_pressed(true);
  EXPECT_EQ(b.shown_texture(), on);
  // The button is still pressed here, so the disabled image takes precedence over the pressed one.
  b.set_disabled(true);
  EXPECT_EQ(b.shown_texture(), dis);
  // The path of a loaded image is what the game compares; images load from inside a root.
  engine::Paths::set_roots(std::filesystem::temp_directory_path().string(), "");
  std::string file = (std::filesystem::temp_directory_path() / "switch_off_test.png").string();
  // The 6 by 3 size differs from the 4 by 4 solid textures, so a matching button size can only
  // come from this file.
  SDL_Surface* px = SDL_CreateRGBSurfaceWithFormat(0, 6, 3, 32, SDL_PIXELFORMAT_RGBA32);
  IMG_SavePNG(px, file.c_str());
  SDL_FreeSurface(px);
  ImageButton loaded;
  EXPECT_TRUE(loaded.set("texture_normal", file));
  EXPECT_EQ(loaded.get("texture_normal").as_string(), file);
  EXPECT_EQ(loaded.size(), Vec2(6, 3));
  // A saved expanded button reads back at its own size, not its image's.
  {
    auto* big = new ImageButton();
    // Without expand the button would take its image's 6 by 3 size, and the 110 by 110 set below
    // would not be its own.
    big->set_expand(true);
    big->set("texture_normal", file);
    big->set_size({110, 110});
    std::string scene = file + ".scn";
    ASSERT_TRUE(SceneCodec::save(*big, scene));
    big->free_now();
    auto* back = dynamic_cast<ImageButton*>(SceneCodec::load(scene));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->size(), Vec2(110, 110));
    back->free_now();
    std::filesystem::remove(scene);
  }
  std::filesystem::remove(file);
  b.set_expand(true);
  b.set_size({100, 50});
  b.stretch = ImageButton::Stretch::KeepAspectCentered;
  // The 4 by 4 image grows by the smaller of 100/4 and 50/4, which is 12.5, to 50 by 50. The 50
  // pixels left over in width are split, 25 on each side.
  EXPECT_EQ(b.image_rect(off), Rect2(25, 0, 50, 50));
  b.stretch = ImageButton::Stretch::Scale;
  EXPECT_EQ(b.image_rect(off), Rect2(0, 0, 100, 50));
}

TEST(Button, SetPressedSignalsOnlyRealChanges) {
  Button b;
  b.set_toggle_mode(true);
  Recorder rec;
  // Of the four changes below, the repeated true and the no-signal call stay silent. The first
  // true and the one set by property name are the two real, announced changes, and none of them
  // sends button_up.
  rec.watch(&b, {"toggled", "button_up"});
  b.set_pressed(true);
  b.set_pressed(true);
  b.set_pressed_no_signal(false);
  EXPECT_FALSE(b.pressed());
  EXPECT_TRUE(b.set("pressed", true));
  EXPECT_EQ(rec.events, (std::vector<std::string>{"toggled(true)", "toggled(true)"}));
  b.set_text("Save");
  EXPECT_EQ(b.get("text").as_string(), "Save");
}

}  // namespace
