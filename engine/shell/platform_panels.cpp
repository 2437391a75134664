// The overlays of the local stand-ins (ad, achievements, picture gallery): a screen layer
// above everything with a panel that keeps the pointer from the game beneath. They live in the
// shell because they are drawn with the interface; the stand-ins themselves (engine/os) are not.
#include <cmath>

#include "engine/core/node_tree.h"
#include "engine/io/image.h"
#include "engine/io/paths.h"
#include "engine/os/game_services.h"
#include "engine/os/image_picker.h"
#include "engine/os/rewarded_ads.h"
#include "engine/render/screen_layer.h"
#include "engine/ui/button.h"
#include "engine/ui/item_list.h"
#include "engine/ui/panel.h"

namespace engine {

namespace {

// The rectangles below are laid out in these units, which match the default design size.
constexpr Vec2 kScreen{1080, 1920};
constexpr int kOverlayLayer = 1000;

// Plain pointers into the host's children, for use right after make_overlay. What is kept longer
// is stored as an ObjectId, because the layer can be freed in the meantime.
struct Overlay {
  ScreenLayer* layer;
  Button* title;
  Button* close;
};

// A full-screen panel with a title line and a close button at the bottom.
Overlay make_overlay(Node* host, const std::string& title, std::function<void()> on_close) {
  auto* layer = new ScreenLayer();
  layer->set_layer(kOverlayLayer);
  layer->set_name("Overlay");
  auto* panel = new Panel();
  panel->set_size(kScreen);
  panel->style.fill = {0.05, 0.05, 0.08, 0.96};
  // The order of children is relied on later: the panel is child 0 of the layer and the title is
  // child 0 of the panel.
  layer->add_child(panel);
  auto* t = new Button();
  t->flat = true;
  t->set_text(title);
  // The title is a flat button used as a label, so it must not take the pointer.
  t->set_mouse_filter(MouseFilter::Ignore);
  t->set_rect(Rect2(40, 80, kScreen.x - 80, 120));
  panel->add_child(t);
  auto* close = new Button();
  close->set_name("Close");
  close->set_text("Close");
  close->set_rect(Rect2(kScreen.x / 2 - 200, kScreen.y - 260, 400, 140));
  close->connect(
      "button_up", [fn = std::move(on_close)](const Args&) { fn(); }, 0, host->id());
  panel->add_child(close);
  host->add_child(layer);
  return {layer, t, close};
}

// An id that no longer resolves is skipped and the id is cleared either way, so closing twice does
// no harm. The layer is queued rather than deleted because this can run inside its own Close
// button's handler.
void free_overlay(ObjectId& id) {
  if (auto* n = Object::get<Node>(id)) n->queue_free();
  id = {};
}

}  // namespace

void LocalRewardedAds::open_overlay() {
  // The handler keeps the id instead of `this` and looks the object up when pressed, so it does
  // nothing if the object is gone.
  ObjectId me = id();
  Overlay o = make_overlay(this, "Local ad", [me] {
    if (auto* a = Object::get<LocalRewardedAds>(me)) a->close_ad();
  });
  overlay_ = o.layer->id();
  // Replaces the "Local ad" title with the countdown at once.
  refresh_overlay();
}

void LocalRewardedAds::close_overlay() { free_overlay(overlay_); }

// Finds the title by position, layer to panel to first child, and does nothing when no overlay is
// open.
void LocalRewardedAds::refresh_overlay() {
  auto* layer = Object::get<Node>(overlay_);
  if (!layer) return;
  auto* title = dynamic_cast<Button*>(layer->child(0)->child(0));
  if (!title) return;
  // Rounded up, so 4.2 seconds left reads "5 s" and "0 s" does not show while time remains.
  title->set_text(
      earned_ ? "Reward earned: " + std::to_string(reward_amount) + " " + reward_currency
              : "Reward in " + std::to_string(static_cast<int>(std::ceil(seconds_left_))) + " s");
}

void LocalGameServices::show_achievements() {
  // A second call keeps the open panel as it is, without rebuilding its list.
  if (panel_shown()) return;
  ObjectId me = id();
  Overlay o = make_overlay(this, "Achievements", [me] {
    if (auto* g = Object::get<LocalGameServices>(me)) g->hide_panel();
  });
  auto* list = new ItemList();
  // Spans y 240 to 1600, between the title, which ends at 200, and the close button, which starts
  // at 1660.
  list->set_rect(Rect2(40, 240, kScreen.x - 80, kScreen.y - 560));
  for (const auto& [k, v] : unlocked_)
    if (v) list->add_item(k + "  (unlocked)", {}, false);
  // A name that is both unlocked and counted gets two lines, one from each map.
  for (const auto& [k, v] : steps_) list->add_item(k + "  (" + std::to_string(v) + ")", {}, false);
  if (list->item_count() == 0) list->add_item("No achievements yet", {}, false);
  o.layer->child(0)->add_child(list);
  panel_ = o.layer->id();
}

bool LocalGameServices::panel_shown() const { return Object::is_valid(panel_); }
void LocalGameServices::hide_panel() { free_overlay(panel_); }

void LocalImagePicker::open_panel(const std::vector<std::string>& names, bool readable) {
  // An open panel is replaced rather than kept, so the new names are the ones shown.
  close_panel();
  ObjectId me = id();
  Overlay o =
      make_overlay(this, readable ? "Pick a picture" : "Cannot read " + gallery_folder(), [me] {
        if (auto* p = Object::get<LocalImagePicker>(me)) p->close();
      });
  auto* list = new ItemList();
  list->set_rect(Rect2(40, 240, kScreen.x - 80, kScreen.y - 560));
  list->set_max_columns(3);
  list->set_fixed_icon_size({300, 300});
  list->icon_mode = ItemList::IconMode::Top;
  std::string dir = gallery_folder();
  for (const std::string& n : names) {
    // The gallery is the player's own folder outside our roots, so not a data name.
    Image img;
    // A name that cannot be joined to the folder, or a picture that does not load, is still listed
    // but without an icon.
    std::string file = join_checked(dir, {n});
    int i =
        list->add_item(n, !file.empty() && img.load(file) ? Texture::from_image(img) : Texture());
    // The joined path travels with the item, so the handler need not rebuild it from the label.
    list->set_item_metadata(i, join_checked(dir, {n}));
  }
  if (names.empty()) list->add_item("Drop a picture on the window", {}, false);
  list->connect(
      "item_selected",
      [me, list](const Args& a) {
        // The picker is looked up by id, while `list` can stay a plain pointer because it is the
        // sender of this signal.
        auto* p = Object::get<LocalImagePicker>(me);
        if (p && !a.empty())
          p->pick_file(list->item_metadata(static_cast<int>(a[0].as_int())).as_string());
      },
      0, me);
  o.layer->child(0)->add_child(list);
  panel_ = o.layer->id();
}

void LocalImagePicker::close_panel() { free_overlay(panel_); }

}  // namespace engine
