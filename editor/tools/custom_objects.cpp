// Saving the selection as a custom object: its object pairs go into the next numbered folder
// of `objects/custom/` in the player's data, a 512 x 512 picture of it taken from the screen
// becomes the folder's `icon.png`, and the palette's Custom list gets an entry that places it.
#include <algorithm>
#include <cmath>

#include "editor/track_editor.h"
#include "engine/core/log.h"
#include "engine/core/node_tree.h"
#include "engine/io/folders.h"
#include "engine/io/image.h"
#include "engine/io/paths.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/ui/item_list.h"
#include "runtime/editor_contract.h"
#include "runtime/map_nodes.h"
#include "runtime/numbered_folders.h"
#include "runtime/obj/path_object.h"
#include "runtime/obj/placed_object.h"
#include "runtime/object_files.h"
#include "runtime/text_format.h"

namespace game {

namespace ec = game::editor;

namespace {

// The picture: a 512 x 512 square of the 1080 x 1920 view, grabbed whatever the window is.
constexpr int kViewW = 1080, kViewH = 1920;
constexpr int kIconSide = 512, kIconX = 47, kIconY = 285;
constexpr double kCaptureWait = 1.0;
const engine::Color kCaptureBack{0.263, 0.263, 0.263, 1};

void show(engine::Node* n, bool on) {
  if (auto* d = dynamic_cast<engine::Drawable*>(n)) d->set_visible(on);
}

// The size an object covers on screen, and the scale of its collision node.
struct Extent {
  engine::Vec2 size;
  engine::Vec2 shape_scale{1, 1};
};

Extent extent_of(engine::Node* n) {
  Extent e;
  auto* body = dynamic_cast<PlacedObject*>(settings_node(n));
  if (!body) return e;
  auto* shape = dynamic_cast<engine::Drawable*>(body->shape_node());
  if (shape) e.shape_scale = shape->scale();
  if (auto* s = dynamic_cast<engine::Sprite*>(body->sprite())) {
    engine::Vec2 t = s->texture().size();
    e.size = {std::fabs(t.x * s->scale().x * e.shape_scale.x),
              std::fabs(t.y * s->scale().y * e.shape_scale.y)};
  }
  return e;
}

engine::Vec2 position_of(engine::Node* n) {
  auto* d = dynamic_cast<engine::Drawable*>(n);
  return d ? d->global_position() : engine::Vec2();
}

}  // namespace

int64_t TrackEditor::next_custom_folder() {
  const std::string root = engine::Paths::user({"objects", "custom"});
  std::vector<int64_t> have = root.empty() ? std::vector<int64_t>{} : numbered_folders(root);
  return have.empty() ? 0 : have.back() + 1;
}

void TrackEditor::_on_TB_SaveCustom_button_up() {
  std::vector<engine::Node*> sel = selection();
  if (sel.empty() || !objects) return;
  // The capture borrows the camera and the scene for a second: not over test play, the
  // settings panel or another capture.
  if (playing() || panel_visible(ec::kSettings) || capturing_custom || taking_ss_) {
    engine::log_line(
        "editor: a custom object is saved outside test play and settings, one at a time");
    return;
  }
  std::stable_sort(sel.begin(), sel.end(), &SceneRoot::sort_selection);
  const int64_t number = next_custom_folder();
  const std::string num = std::to_string(number);
  const std::string folder = engine::Paths::user({"objects", "custom", num});
  if (folder.empty() || !engine::make_folders(folder)) {
    engine::log_line("editor: cannot make the custom object folder " + folder);
    return;
  }
  // Riders go as their paths with every point; tangent handles are the points' own.
  std::vector<engine::Node*> list;
  auto add = [&list](engine::Node* n) {
    if (n && std::find(list.begin(), list.end(), n) == list.end()) list.push_back(n);
  };
  for (engine::Node* s : sel) {
    if (PathObject* path = rider_path(s)) {
      add(path);
      for (engine::Node* pt : nodes_in(path->points)) add(pt);
    } else if (s->parent() == objects) {
      add(s);
    }
  }
  if (list.empty()) return;
  engine::Array remembered;
  for (engine::Node* n : list) remembered.push_back(engine::Value(n));
  last_sel_objs = engine::Value(std::move(remembered));
  if (!save_obj_scene_file(*this, folder, list)) {
    engine::log_line("editor: the custom object " + num + " could not be written");
    engine::remove_folder(folder);
    last_sel_objs = engine::Array{};
    return;
  }

  // Framing.
  engine::Camera* c = camera();
  if (c) {
    custom_cam_pos = c->position();
    custom_cam_zoom = c->zoom();
    if (list.size() == 1) {
      Extent e = extent_of(list.front());
      const double z = 0.8 * std::max(std::fabs(e.shape_scale.x), std::fabs(e.shape_scale.y));
      c->set_position(position_of(list.front()));
      if (z > 0) c->set_zoom({z, z});
    } else {
      engine::Vec2 lo{1e18, 1e18}, hi{-1e18, -1e18};
      for (engine::Node* n : list) {
        const engine::Vec2 p = position_of(n), h = extent_of(n).size * 0.5;
        lo = {std::min(lo.x, p.x - h.x), std::min(lo.y, p.y - h.y)};
        hi = {std::max(hi.x, p.x + h.x), std::max(hi.y, p.y + h.y)};
      }
      const engine::Vec2 view = viewport_size();
      const double margin = view.y * 0.01;
      lo = lo - engine::Vec2{margin, margin};
      hi = hi + engine::Vec2{margin, margin};
      const double z = std::max((hi.x - lo.x) / view.x, (hi.y - lo.y) / view.y);
      c->set_position((lo + hi) * 0.5);
      if (z > 0) c->set_zoom({z, z});
    }
  }
  // Only the saved objects, without highlight, grid or interface, on a plain grey.
  std::vector<engine::ObjectId> hidden;
  for (engine::Node* n : objects->children())
    if (std::find(list.begin(), list.end(), n) == list.end())
      if (auto* d = dynamic_cast<engine::Drawable*>(n); d && d->visible()) {
        d->set_visible(false);
        hidden.push_back(n->id());
      }
  unselect_all();
  engine::Renderer* r = engine::Renderer::of(tree());
  if (r) r->set_clear_color(kCaptureBack);
  // What was shown comes back as it was (the track list may be open over the palette).
  const bool buttons_were = panel_visible(ec::kButtons), palette_was = panel_visible(ec::kPalette);
  show(ui(ec::kButtons), false);
  show(ui(ec::kPalette), false);
  const bool grid_was = grid;
  grid = false;
  show(grid_node, false);
  capturing_custom = true;
  taking_ss_ = true;  // editing input and the tools wait, the overlay draws nothing

  std::vector<engine::ObjectId> saved;
  for (engine::Node* n : list) saved.push_back(n->id());
  auto finish = [this, number, folder, hidden, saved, grid_was, buttons_were, palette_was] {
    engine::Image shot;
    if (engine::Renderer* rr = engine::Renderer::of(tree())) {
      shot = rr->capture_image(kViewW, kViewH);
      if (engine::Color sky; color_from_hex(kClearColour, sky)) rr->set_clear_color(sky);
    }
    show(ui(ec::kButtons), buttons_were);
    show(ui(ec::kPalette), palette_was);
    grid = grid_was;
    show(grid_node, grid_was);
    if (engine::Camera* cc = camera()) {
      cc->set_position(custom_cam_pos);
      cc->set_zoom(custom_cam_zoom);
    }
    for (const engine::ObjectId& h : hidden)
      if (auto* d = engine::Object::get<engine::Drawable>(h)) d->set_visible(true);
    taking_ss_ = false;
    capturing_custom = false;
    engine::Image icon;
    if (!shot.empty()) icon = shot.cropped(kIconX, kIconY, kIconSide, kIconSide);
    if (icon.empty() || !icon.save_png(folder + "/icon.png"))
      engine::log_line("editor: the picture of custom object " + std::to_string(number) +
                       " could not be written");
    if (auto* list_node =
            dynamic_cast<engine::ItemList*>(ui(std::string(ec::kItemLists) + "/Custom"))) {
      const int j = list_node->add_item(
          "", icon.empty() ? engine::Texture() : engine::Texture::from_image(icon));
      list_node->set_item_metadata(j, engine::Value(std::to_string(number)));
    }
    for (const engine::ObjectId& s : saved)
      if (auto* n = engine::Object::get<engine::Node>(s); n && n->is_inside_tree()) select_obj(n);
    last_sel_objs = engine::Array{};
  };
  if (engine::NodeTree* t = tree())
    t->wait(id(), kCaptureWait, finish);
  else
    finish();
}

}  // namespace game
