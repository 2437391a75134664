/*
 * Shows the splash, opens the scene named in BackgroundLoad after a short wait, and offers a panel
 * that picks an editor. start_application registers the scene factories, puts BackgroundLoad under
 * the root and starts the splash. Scenes do not call each other: EditorPanel::select_scene writes
 * the target and the carried values into BackgroundLoad and then loads the splash, whose open_next
 * reads the target back. The target therefore has to be written before the splash's wait ends.
 */
#include "app/frame_scenes.h"

#include "app/background_load.h"
#include "editor/track_editor.h"
#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "engine/render/screen_layer.h"
#include "engine/text/translation.h"
#include "engine/ui/boxes.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "runtime/game_root.h"
#include "runtime/menu_contract.h"

namespace game {

ENGINE_REGISTER_CLASS(BootScreen);
ENGINE_REGISTER_CLASS(EditorPanel);

namespace {
constexpr engine::Color kSplashColour{0.08, 0.09, 0.16, 1};
constexpr engine::Color kPanelColour{0.14, 0.2, 0.29, 0.96};

engine::Vec2 view_size() {
  // Without an active renderer the design size is used, which is also the size the constructors
  // lay out for.
  if (engine::Renderer* r = engine::Renderer::active()) return r->view().size();
  return {1080, 1920};
}
}  // namespace

BootScreen::BootScreen() {
  set_name("BootScreen");
  auto* layer = new engine::ScreenLayer();
  layer->set_name("Layer");
  add_child(layer);
  auto* bg = new engine::ColorBox();
  bg->set_name("Background");
  bg->color = kSplashColour;
  bg->set_rect({{0, 0}, {1080, 1920}});
  layer->add_child(bg);
  auto* logo = new engine::Label();
  logo->set_name("Logo");
  logo->set_text("Marbles");
  logo->set_align(engine::TextAlign::Center);
  logo->set_valign_center(true);
  logo->set_rect({{0, 0}, {1080, 1920}});
  layer->add_child(logo);
}

void BootScreen::on_ready() {
  if (auto* logo = node_as<engine::Label>("Layer/Logo"); logo && !logo->own_font())
    logo->set_font(interface_font(kLogoSize));
  // The constructor laid both nodes out for 1080 x 1920; a view of another size, say 1080 x 2400,
  // gets them stretched to it so the colour leaves no bare strip and the logo stays centred.
  engine::Vec2 v = view_size();
  if (v.x != 1080 || v.y != 1920)
    for (const char* n : {"Layer/Background", "Layer/Logo"})
      if (auto* c = node_as<engine::Control>(n)) c->set_rect({{0, 0}, v});
  if (engine::NodeTree* t = tree()) t->wait(id(), kWait, [this] { open_next(); });
}

void BootScreen::open_next() {
  BackgroundLoad* bl = BackgroundLoad::of(tree());
  // Without a BackgroundLoad in the tree there is no target to read, so the game scene is opened.
  std::string next = bl ? bl->scene_name : std::string(kGameScene);
  if (!tree()->has_scene(next)) {
    // The editors are not built into this game yet: say so and stay in the game.
    engine::log_line("scenes: " + next + " is not available; opening the game");
    if (bl) {
      // Cleared along with the name, so the game scene does not start with the editor flag and
      // target of a scene that was not opened.
      bl->editor = false;
      bl->scene_name = kGameScene;
    }
    next = kGameScene;
  }
  tree()->change_scene(next);
}

void EditorPanel::bind(engine::ClassInfo& c) {
  c.method<EditorPanel>("select_scene", [](EditorPanel& p, const engine::Args& a) {
    // A call without an argument is ignored.
    if (!a.empty()) p.select_scene(a[0].as_string());
    return engine::Value();
  });
}

EditorPanel::EditorPanel() {
  namespace m = menu;
  set_name(m::kEditorPanel);
  // Centred in the 1080 x 1920 layout: 140 + 800 + 140 across and 570 + 780 + 570 down.
  set_rect({{140, 570}, {800, 780}});
  set_visible(false);
  // Texts in the active language (the language switch sets them again when it changes).
  auto text = [](const char* key, const char* english) {
    // tr hands the key itself back when it has no translation, so KEY46 without an entry shows
    // TRACKS.
    const std::string t = engine::tr(key);
    return t == key ? std::string(english) : t;
  };
  // An opaque card, as the other panels have, so the home menu does not show through.
  auto* card = new engine::ColorBox();
  card->set_name("Background");
  card->color = kPanelColour;
  card->set_rect({{0, 0}, {800, 780}});
  add_child(card);
  auto* title = new engine::Label();
  title->set_name(m::kEditorTitle);
  title->set_text(text("KEY354", "CHOOSE AN EDITOR"));
  title->set_align(engine::TextAlign::Center);
  title->set_valign_center(true);
  title->set_rect({{20, 30}, {760, 120}});
  add_child(title);
  struct B {
    const char* name;
    const char* key;
    const char* text;
    double y;
    void (EditorPanel::*fn)();
  };
  const B buttons[] = {
      {m::kEditorTracks, "KEY46", "TRACKS", 180, &EditorPanel::_on_TB_Tracks_button_up},
      {m::kEditorMarbles, "KEY22", "MARBLES", 360, &EditorPanel::_on_TB_Marbles_button_up},
      {m::kEditorCancel, "KEY50", "MENU", 540, &EditorPanel::_on_TB_CancelEditor_button_up}};
  for (const B& b : buttons) {
    auto* btn = new engine::Button();
    btn->set_name(b.name);
    btn->set_text(text(b.key, b.text));
    btn->set_rect({{100, b.y}, {600, 140}});
    // Copied out because `buttons` is gone once the constructor returns, while the connected
    // lambda lives on with its own copy of the method pointer.
    auto fn = b.fn;
    btn->connect(
        "button_up", [this, fn](const engine::Args&) { (this->*fn)(); }, 0, id());
    add_child(btn);
  }
}

void EditorPanel::on_ready() {
  if (!own_font()) set_font(interface_font(kTextSize));
  if (auto* title = node_as<engine::Label>(menu::kEditorTitle); title && !title->own_font())
    title->set_font(interface_font(kTitleSize, 4));
}

void EditorPanel::select_scene(const std::string& scene) {
  BackgroundLoad* bl = BackgroundLoad::of(tree());
  if (!bl) return;
  // The panel sits somewhere under the game's root, so the controller is found by climbing.
  // Without one the hand-over still happens, with version 57 and 0 coins.
  auto* root = find_ancestor<MapEditor>(this);
  ControllerSurface* ctrl = root ? root->functions() : nullptr;
  bl->editor = true;
  engine::Value version = ctrl ? ctrl->get("version") : engine::Value();
  bl->current_version = version.is_int() ? version.as_int() : 57;
  bl->coins = ctrl ? ctrl->get("coins").as_int(0) : 0;
  bl->scene_name = scene;
  bl->load_scene(kBootScene);
}

void start_application(engine::NodeTree& tree) {
  tree.register_scene(kBootScene, [] { return new BootScreen(); });
  tree.register_scene(kGameScene, [] {
    auto* root = new MapEditor();
    // Each build of the game scene gets a fresh chooser; a root without `hud2` goes without one.
    if (root->hud2) root->hud2->add_child(new EditorPanel());
    return static_cast<engine::Node*>(root);
  });
  tree.register_scene(kTrackEditorScene,
                      [] { return static_cast<engine::Node*>(new TrackEditor()); });
  // Added before the first scene change so the splash finds it, and only once however often this
  // is called.
  if (!BackgroundLoad::of(&tree)) tree.root()->add_child(new BackgroundLoad());
  tree.change_scene(kBootScene);
}

}  // namespace game
