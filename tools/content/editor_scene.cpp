// The track editor's interface as a saved scene of the data folder, laid out for 1080 x 1920:
// the four button bars, the palette, the panels the editor's parts fill, the selection corners
// `assets/Select` and the editor's icons in `interface/editor/`. Node names come from
// runtime/editor_contract.h, which the editor's root checks at start.
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/io/scene_codec.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/boxes.h"
#include "engine/ui/button.h"
#include "engine/ui/item_list.h"
#include "engine/ui/label.h"
#include "engine/ui/option_list.h"
#include "engine/ui/panel.h"
#include "engine/ui/scroll_bar.h"
#include "engine/ui/text_field.h"
#include "runtime/editor_contract.h"
#include "runtime/editor_rewards.h"
#include "runtime/map_nodes.h"
#include "tools/content/maps.h"
#include "tools/content/paint.h"

namespace game::content {

namespace ec = game::editor;
using engine::Rect2;
using engine::Vec2;

namespace {

// Builds the editor's interface as a tree of controls in memory and saves it, along with the icons
// and selection corners. write_editor_scene sets the order: icons go to disk first because the
// tree loads them, interface_scene lays out the controls, the palette step adds one more button,
// the tree is checked for required nodes, and save_scene writes and frees it. The small makers
// build on add, which places a node relative to its parent. Bars, panels and tool buttons take
// their names from ec, while inner names such as TB_Accept are spelled out here.
constexpr int kIcon = 128;
const Color kIconBack = hex("#1e3a5f");
const Color kGlyph = hex("#ffffff");
const engine::Color kBarBack{0.12, 0.2, 0.32, 0.92};
const engine::Color kPanelBack{0.14, 0.2, 0.29, 0.96};

// ---- icons -------------------------------------------------------------------------------

Sdf arrow(Vec2 from, Vec2 to, double w) {
  // The head is 26 long and 48 wide, and the shaft stops at its base. from and to must differ, as
  // their distance is a divisor. If they are closer than 26 the base falls behind from and only
  // the head shows: (40, 88) to (28, 100) is 17 long, with its base near (46, 82).
  Vec2 d = to - from;
  double len = std::sqrt(d.x * d.x + d.y * d.y);
  Vec2 u{d.x / len, d.y / len}, n{-u.y, u.x};
  Vec2 base = to - u * 26;
  return unite(capsule(from, base, w), polygon({to, base + n * 24, base - n * 24}));
}

// The glyph of each icon, in a 128 x 128 design.
Sdf glyph(const std::string& name) {
  // A glyph is one shape filled in one colour, so holes have to be cut out with subtract; nothing
  // can be painted over them.
  const Vec2 c{64, 64};
  if (name == "cam")
    return unite(rounded_rect({24, 44}, {88, 92}, 8),
                 polygon({{88, 60}, {108, 46}, {108, 90}, {88, 76}}));
  if (name == "zoom") return unite(ring({56, 56}, 24, 8), capsule({74, 74}, {100, 100}, 7));
  if (name == "select")
    return polygon({{40, 28}, {92, 72}, {66, 76}, {80, 102}, {70, 106}, {56, 80}, {40, 96}});
  if (name == "move")
    return unite(unite(arrow(c, {64, 22}, 5), arrow(c, {64, 106}, 5)),
                 unite(arrow(c, {22, 64}, 5), arrow(c, {106, 64}, 5)));
  // The first triangle cuts a wedge out of the ring at the upper right, and the second sits in
  // that gap as the arrow's head.
  if (name == "rotate")
    return unite(subtract(ring(c, 34, 8), polygon({{64, 64}, {110, 20}, {110, 64}})),
                 polygon({{86, 26}, {104, 54}, {76, 52}}));
  if (name == "resize")
    return unite(arrow({40, 88}, {28, 100}, 5),
                 unite(arrow({88, 40}, {100, 28}, 5), rounded_rect({40, 40}, {88, 88}, 4)));
  if (name == "grid") {
    // Two lines each way, at 44 and 84, starting from one of them because unite needs a shape to
    // add to.
    Sdf g = capsule({44, 24}, {44, 104}, 3);
    for (double v : {84.0}) g = unite(g, capsule({v, 24}, {v, 104}, 3));
    for (double v : {44.0, 84.0}) g = unite(g, capsule({24, v}, {104, v}, 3));
    return g;
  }
  if (name == "right") return polygon({{44, 28}, {100, 64}, {44, 100}});
  if (name == "left") return polygon({{84, 28}, {28, 64}, {84, 100}});
  if (name == "pause")
    return unite(rounded_rect({36, 30}, {56, 98}, 4), rounded_rect({72, 30}, {92, 98}, 4));
  if (name == "marble") return subtract(circle(c, 36), circle({52, 52}, 10));
  if (name == "reset")
    return unite(subtract(ring(c, 32, 8), polygon({{64, 64}, {20, 10}, {64, 10}})),
                 polygon({{26, 20}, {52, 40}, {22, 48}}));
  if (name == "undo")
    return unite(capsule({40, 56}, {88, 56}, 6),
                 unite(polygon({{20, 56}, {44, 34}, {44, 78}}), capsule({88, 56}, {88, 96}, 6)));
  if (name == "redo")
    return unite(capsule({40, 56}, {88, 56}, 6),
                 unite(polygon({{108, 56}, {84, 34}, {84, 78}}), capsule({40, 56}, {40, 96}, 6)));
  if (name == "coins") return unite(ring(c, 34, 7), rounded_rect({58, 40}, {70, 88}, 4));
  if (name == "all")
    return unite(ring({50, 50}, 18, 6), unite(ring({78, 50}, 18, 6), ring({64, 80}, 18, 6)));
  if (name == "flip")
    return unite(
        polygon({{58, 28}, {58, 100}, {22, 100}}),
        unite(polygon({{70, 28}, {106, 100}, {70, 100}}), capsule({64, 20}, {64, 108}, 2)));
  if (name == "copy")
    return unite(subtract(rounded_rect({28, 24}, {80, 84}, 6), rounded_rect({36, 32}, {72, 76}, 3)),
                 rounded_rect({48, 44}, {100, 104}, 6));
  if (name == "delete")
    return unite(capsule({36, 36}, {92, 92}, 8), capsule({92, 36}, {36, 92}, 8));
  if (name == "settings") {
    Sdf g = ring(c, 22, 10);
    // Eight teeth, 45 degrees apart, run from 30 to 40 from the centre, so their inner ends
    // overlap the ring and the gear stays in one piece.
    for (int i = 0; i < 8; ++i) {
      double a = i * 3.14159265 / 4;
      g = unite(g, capsule(c + Vec2{std::cos(a), std::sin(a)} * 30,
                           c + Vec2{std::cos(a), std::sin(a)} * 40, 7));
    }
    return g;
  }
  if (name == "home")
    return unite(
        polygon({{64, 22}, {108, 62}, {20, 62}}),
        subtract(rounded_rect({32, 58}, {96, 104}, 2), rounded_rect({54, 76}, {74, 104}, 2)));
  if (name == "folder")
    return unite(rounded_rect({20, 40}, {108, 98}, 6), rounded_rect({20, 30}, {58, 48}, 4));
  if (name == "new")
    return subtract(rounded_rect({34, 22}, {94, 106}, 6), polygon({{74, 22}, {94, 22}, {94, 42}}));
  if (name == "map")
    return polygon(
        {{20, 34}, {48, 24}, {80, 36}, {108, 26}, {108, 94}, {80, 104}, {48, 92}, {20, 102}});
  if (name == "plus")
    return unite(capsule({64, 28}, {64, 100}, 9), capsule({28, 64}, {100, 64}, 9));
  // A name without a branch above ends as a plain disc, so an entry added to kIcons gets a picture
  // even before it has a glyph.
  return circle(c, 20);
}

// Buttons load their icon by file name, so a name used by the layout here or by the button tables
// in ec needs its entry in this list.
const char* const kIcons[] = {"cam",    "zoom", "select", "move",   "rotate", "resize",   "grid",
                              "right",  "left", "pause",  "marble", "reset",  "undo",     "redo",
                              "coins",  "all",  "flip",   "copy",   "delete", "settings", "home",
                              "folder", "new",  "map",    "plus",   "save",   "thumbnail"};

bool write_icons(Output& out) {
  // Comes before the pictures, and before write_editor_palette puts its own picture into the same
  // folder.
  bool ok = out.fresh_folder("interface/editor");
  for (const char* name : kIcons) {
    Painter p(kIcon, kIcon);
    p.fill(rounded_rect({4, 4}, {124, 124}, 26), kIconBack);
    p.fill(glyph(name), kGlyph);
    ok = out.png(std::string("interface/editor/") + name + ".png", p.image()) && ok;
  }
  // The selection corners: an L near the top left, drawn again flipped in the bottom right. The
  // sprites show a region of the object's size, so whatever lies past the picture repeats its
  // edge pixels: the L keeps clear of the right and bottom edges, which stay transparent. Its
  // margin leaves room for the region's zoom-dependent origin.
  Painter corner(128, 128);
  // Both arms run from 24 to 88 and are 14 thick, so 40 px stay transparent at the right and at
  // the bottom.
  corner.fill(unite(rounded_rect({24, 24}, {88, 38}, 4), rounded_rect({24, 24}, {38, 88}, 4)),
              hex("#ffd400"));
  return out.png("interface/editor/corner.png", corner.image()) && ok;
}

// ---- controls ----------------------------------------------------------------------------

template <class T>
T* add(engine::Node* parent, const std::string& name, Rect2 rect) {
  // The rectangle is relative to the parent, and the parent holds the node from here on. The
  // pointer returned is for further setup only and goes invalid when save_scene frees the tree.
  auto* n = new T();
  n->set_name(name);
  n->set_rect(rect);
  parent->add_child(n);
  return n;
}

engine::Control* holder(engine::Node* parent, const std::string& name, Rect2 rect, bool visible) {
  auto* c = add<engine::Control>(parent, name, rect);
  // Pass keeps a mere layout box from stopping pointer input, which matters for those that cover
  // the whole screen; panel changes it to Stop.
  c->set_mouse_filter(engine::MouseFilter::Pass);
  c->set_visible(visible);
  return c;
}

engine::Control* panel(engine::Node* parent, const std::string& name, Rect2 rect,
                       bool visible = false) {
  engine::Control* p = holder(parent, name, rect, visible);
  // Replaces the Pass that holder has just set, so a touch on the panel does not reach what lies
  // behind it. The background is added as the first child, before the caller's controls, so that
  // they are drawn over it.
  p->set_mouse_filter(engine::MouseFilter::Stop);
  auto* bg = add<engine::ColorBox>(p, "Background", {{0, 0}, rect.size});
  bg->color = kPanelBack;
  return p;
}

// A hidden panel of the editor's reward classes (they draw their own box).
template <class T>
T* reward_panel(engine::Node* parent, const std::string& name, Rect2 rect) {
  // Unlike panel it adds no Background.
  auto* p = add<T>(parent, name, rect);
  p->set_mouse_filter(engine::MouseFilter::Stop);
  p->set_visible(false);
  return p;
}

engine::ImageButton* icon_button(engine::Node* parent, const std::string& name,
                                 const std::string& icon, Rect2 rect, bool toggle) {
  auto* b = add<engine::ImageButton>(parent, name, rect);
  // An empty icon name leaves the button without a picture instead of asking for a file called
  // .png.
  if (!icon.empty())
    b->set_texture_normal(engine::Texture::load("interface/editor/" + icon + ".png"));
  b->stretch = engine::ImageButton::Stretch::KeepAspectCentered;
  b->set_toggle_mode(toggle);
  return b;
}

engine::Label* label(engine::Node* parent, const std::string& name, const std::string& text,
                     Rect2 rect) {
  auto* l = add<engine::Label>(parent, name, rect);
  l->set_text(text);
  l->set_align(engine::TextAlign::Center);
  l->set_valign_center(true);
  return l;
}

engine::Button* text_button(engine::Node* parent, const std::string& name, const std::string& text,
                            Rect2 rect) {
  auto* b = add<engine::Button>(parent, name, rect);
  b->set_text(text);
  return b;
}

// A question with Accept and Cancel.
engine::Control* question(engine::Node* parent, const std::string& name,
                          const std::string& label_name, const std::string& text) {
  // The box is 900 wide at x 90 and so centred on 1080. Both buttons are called the same in each
  // question, so they have to be looked up below their own panel.
  engine::Control* p = panel(parent, name, {{90, 700}, {900, 460}});
  label(p, label_name, text, {{40, 40}, {820, 220}});
  text_button(p, "TB_Accept", "KEY901", {{60, 300}, {360, 120}});
  text_button(p, "TB_Cancel", "KEY902", {{480, 300}, {360, 120}});
  return p;
}

// ---- the interface -----------------------------------------------------------------------

void button_bars(engine::Node* ui) {
  engine::Control* bars = holder(ui, ec::kButtons, {{0, 0}, {1080, 1920}}, true);
  struct Bar {
    const char* path;
    Rect2 rect;
    bool visible;
  };
  const Bar list[] = {{ec::kEditorOptions, {{0, 0}, {1080, 130}}, true},
                      {ec::kObjectOptions, {{0, 130}, {1080, 130}}, true},
                      {ec::kSceneOptions, {{0, 1790}, {1080, 130}}, true},
                      {ec::kCameraOptions, {{0, 900}, {1080, 130}}, true}};
  for (const Bar& b : list) {
    // The constants are paths from the interface's root, but a node needs only its last part, so
    // the leading kButtons and the slash are cut off. That works as long as the bars are direct
    // children of kButtons.
    std::string name = std::string(b.path).substr(std::string(ec::kButtons).size() + 1);
    engine::Control* bar = holder(bars, name, b.rect, b.visible);
    // The camera bar crosses the middle of the screen with only two arrows at its ends, so it gets
    // no box that would cover the track between them.
    if (name != "CameraOptions") {
      auto* bg = add<engine::ColorBox>(bar, "Background", {{0, 0}, b.rect.size});
      bg->color = kBarBack;
    }
  }
  // Tool buttons first, then actions, each bar filled left to right.
  auto place = [&](const char* bar, const std::string& name, const std::string& icon, bool toggle) {
    engine::Node* b = ui->get_node(bar);
    int n = 0;
    // Only buttons are counted, which leaves out the bar's Background. The count gives the slot:
    // the first button goes to x 10, the second to 129, the ninth to 962, ending at 1072 of 1080.
    // In the camera bar the first goes to the left edge and any later one to 950.
    for (engine::Node* k : b->children()) n += dynamic_cast<engine::BaseButton*>(k) != nullptr;
    double x = std::string(bar) == ec::kCameraOptions ? (n == 0 ? 10 : 950) : 10 + n * 119;
    // Works only if TB_Undo was placed earlier in the same bar; otherwise the counted position
    // stays.
    if (name == "TB_CamFollow") {
      // Test play hides undo; the follow button takes its place then.
      if (engine::Node* undo = b->find_child("TB_Undo"))
        x = static_cast<engine::Control*>(undo)->position().x;
    }
    engine::ImageButton* btn = icon_button(b, name, icon, {{x, 10}, {110, 110}}, toggle);
    // Shown by test play only: the follow button, and the arrows while the camera follows.
    if (name == "TB_CamFollow" || std::string(bar) == ec::kCameraOptions) btn->set_visible(false);
    if (name == "TB_EditLayer") {
      // The edit layer shows as its text over a plain face.
      btn->set_texture_normal(engine::Texture::load("interface/editor/map.png"));
      label(btn, "Label", "1", {{0, 0}, {110, 110}});
    }
  };
  // The order of the two tables is the order on screen. A tool's mode doubles as the name of its
  // icon, and tool buttons are all toggles, while among the actions only the three named here are.
  for (const ec::ToolButton& t : ec::kToolButtons) place(t.bar, t.name, t.mode, true);
  for (const ec::ActionButton& a : ec::kActionButtons)
    place(a.bar, a.name, a.icon,
          std::string(a.name) == "TB_Grid" || std::string(a.name) == "TB_TestMarble" ||
              std::string(a.name) == "TB_GetCoins");
}

void palette(engine::Node* ui) {
  // The palette ends at 1290 + 500 = 1790, just where the bar with the scene options begins.
  engine::Control* p = panel(ui, ec::kPalette, {{0, 1290}, {1080, 500}}, true);
  engine::Control* cats = holder(p, "Categories", {{110, 10}, {860, 100}}, true);
  const char* titles[] = {"KEY904", "KEY905", "KEY906", "KEY907",
                          "KEY908", "KEY909", "KEY910", "KEY911"};
  // titles, kCategoryButtons and kPaletteLists share the index i, so a category must have the same
  // place in all three. The x repeats after three: category 4 stands at 290, where category 1
  // does, and the last page holds just 6 and 7. Three buttons fill the holder exactly, 2 * 290 +
  // 280 = 860.
  for (int i = 0; i < 8; ++i) {
    // Three categories show at a time; the arrows page through them.
    engine::Button* b =
        text_button(cats, ec::kCategoryButtons[i], titles[i], {{(i % 3) * 290.0, 0}, {280, 100}});
    b->set_toggle_mode(true);
    b->set_visible(i < 3);
    // Category 0 starts pressed to match the one list left visible below. The state is set without
    // a signal, as the scene is only being built.
    if (i == 0) b->set_pressed_no_signal(true);
  }
  icon_button(p, "TB_Left", "left", {{10, 10}, {90, 100}}, false);
  icon_button(p, "TB_Right", "right", {{980, 10}, {90, 100}}, false);
  engine::Control* lists = holder(p, "ItemLists", {{10, 120}, {1010, 370}}, true);
  for (int i = 0; i < 8; ++i) {
    // The eight lists lie on the same spot, so no more than one should be visible at a time.
    auto* l = add<engine::ItemList>(lists, ec::kPaletteLists[i], {{0, 0}, {1010, 370}});
    l->set_visible(i == 0);
  }
  add<engine::ScrollBar>(p, "Scroll", {{1030, 120}, {40, 370}});
}

void settings_panel(engine::Node* ui) {
  // Fills the space between the two upper bars, which end at 260, and the lower one at 1790.
  // Buttons is left empty here, and the three lists start hidden.
  engine::Control* s = panel(ui, ec::kSettings, {{0, 260}, {1080, 1530}});
  label(s, "L_Settings", "KEY912", {{0, 10}, {1080, 90}});
  holder(s, "Buttons", {{0, 100}, {1080, 110}}, true);
  engine::Control* pages = holder(s, "Containers", {{0, 220}, {1080, 1300}}, true);
  add<engine::ItemList>(pages, "IL_Textures", {{20, 0}, {1040, 700}})->set_visible(false);
  add<engine::OptionList>(pages, "OB_Fonts", {{20, 720}, {500, 100}})->set_visible(false);
  add<engine::OptionList>(pages, "OB_SoundEffects", {{560, 720}, {500, 100}})->set_visible(false);
}

void track_list(engine::Node* ui) {
  engine::Control* m = panel(ui, ec::kMaps, {{40, 260}, {1000, 1500}});
  label(m, "L_Title", "KEY535", {{0, 10}, {1000, 100}});
  add<engine::ItemList>(m, "IL_Maps", {{20, 120}, {960, 1000}});
  // SaveOptions and OtherOptions take the same place below the list and both start hidden; they
  // are meant to be shown one at a time.
  engine::Control* save = holder(m, "SaveOptions", {{0, 1140}, {1000, 340}}, false);
  add<engine::TextField>(save, "LE_MapName", {{20, 0}, {960, 110}});
  text_button(save, "TB_ConfirmSaveMap", "KEY61", {{20, 130}, {460, 120}});
  text_button(save, "TB_CancelSave", "KEY902", {{520, 130}, {460, 120}});
  engine::Control* other = holder(m, "OtherOptions", {{0, 1140}, {1000, 340}}, false);
  text_button(other, "TB_LoadMap", "KEY913", {{20, 130}, {300, 120}});
  text_button(other, "TB_DeleteMap", "KEY914", {{350, 130}, {300, 120}});
  text_button(other, "TB_CancelLoad", "KEY902", {{680, 130}, {300, 120}});
}

engine::Node* interface_scene() {
  auto* top = new engine::Control();
  top->set_name("EditorInterface");
  top->set_rect({{0, 0}, {1080, 1920}});
  top->set_mouse_filter(engine::MouseFilter::Pass);
  // The palette goes in before the bars, and the panels and questions after both, so that what
  // opens later lies over what is there from the start.
  palette(top);
  button_bars(top);
  settings_panel(top);
  panel(top, ec::kMapSettings, {{0, 260}, {1080, 1530}});
  engine::Control* anim = holder(top, ec::kAnimation, {{0, 260}, {1080, 1530}}, false);
  // Four pages on the same spot, hidden like the holder around them, so showing one means making
  // both visible.
  for (const char* n : {"General", "Path", "ObjectsPath", "ObjectsTween"})
    holder(anim, n, {{0, 0}, {1080, 1530}}, false);
  // Sits directly on top of the scene options: 1670 + 120 = 1790.
  engine::Control* conf = panel(top, ec::kConfirmation, {{0, 1670}, {1080, 120}});
  text_button(conf, "TB_Accept", "KEY901", {{40, 10}, {460, 100}});
  text_button(conf, "TB_Cancel", "KEY902", {{580, 10}, {460, 100}});
  engine::Control* pos = holder(top, ec::kSetPosInfo, {{0, 0}, {1080, 1920}}, false);
  auto* target = new engine::Sprite();
  target->set_name("PosTarget");
  pos->add_child(target);
  target->set_texture(engine::Texture::load("interface/editor/plus.png"));
  // The middle of 1080 x 1920. The label's starting text gives the same numbers and has to be
  // changed along with it.
  target->set_position({540, 960});
  label(pos, "L_PosVector", "(540, 960)", {{0, 270}, {1080, 90}});
  track_list(top);
  question(top, ec::kMapConfirmAction, "L_MapConfirmAction", "KEY542");
  question(top, ec::kNewMap, "L_NewMap", "KEY903");
  question(top, ec::kBackMainMenu, "L_BackMainMenu", "KEY900");
  // The reward panels fill themselves when they enter the editor; here they are placed.
  reward_panel<game::GetCoinsEditor>(top, ec::kGetCoins, {{90, 600}, {900, 700}});
  reward_panel<game::RewardEditor>(top, ec::kReward, {{90, 600}, {900, 700}});
  return top;
}

bool save_scene(Output& out, const std::string& relative, engine::Node* n) {
  // Ownership is set over the whole subtree before save, so that the nodes below the root belong
  // to the scene being written.
  engine::SceneCodec::own_subtree(*n);
  bool ok = engine::SceneCodec::save(*n, out.path(relative + kSceneExt));
  // The tree is freed whether or not the save worked, so the caller must not touch n afterwards.
  n->free_now();
  if (!ok) {
    engine::log_line("content: cannot write " + relative);
    out.fail();
  }
  return ok;
}

engine::Node* select_corners() {
  auto* sel = new engine::Drawable();
  sel->set_name("Select");
  // Needs corner.png on disk, so write_icons must have run. Both corners share this one texture.
  engine::Texture t = engine::Texture::load("interface/editor/corner.png");
  for (const char* n : {"Corner1", "Corner2"}) {
    auto* c = new engine::Sprite();
    c->set_name(n);
    c->set_texture(t);
    // Centred on the object, so the region of its size frames it.
    c->centered = true;
    // Flipping both axes moves the L from the top left to the bottom right, where it spans 40 to
    // 104 of the picture.
    if (std::string(n) == "Corner2") c->flip_h = c->flip_v = true;
    sel->add_child(c);
  }
  return sel;
}

}  // namespace

bool write_editor_scene(Output& out) {
  // Has to come first: interface_scene and select_corners load these pictures, and the palette
  // step writes into the folder made fresh here.
  bool ok = write_icons(out);
  ok = out.fresh_folder("editor") && ok;
  engine::Node* ui = interface_scene();
  ok = write_editor_palette(out, ui) && ok;
  // Checked after the palette step, when the tree is complete, and before save_scene frees it.
  // Only the first missing name is logged. The scene is still written, but the result is false and
  // out is marked as failed.
  std::vector<std::string> missing = ec::missing_editor_nodes(ui);
  if (!missing.empty()) {
    engine::log_line("content: the editor interface lacks " + missing.front());
    ok = false;
  }
  ok = save_scene(out, ec::kInterfaceScene, ui) && ok;
  ok = save_scene(out, "assets/Select", select_corners()) && ok;
  if (!ok) out.fail();
  return ok;
}

}  // namespace game::content
