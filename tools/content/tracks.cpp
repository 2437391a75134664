// The built-in tracks written as map folders tracks/0 .. tracks/20, each with the thumbnail
// the track editor would take of it: the built folder loaded, framed from its top-left
// corner as the design screen shows it, scaled down to 150 x 255.
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/node_tree.h"
#include "engine/io/image.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "runtime/map_loader.h"
#include "runtime/menu_contract.h"
#include "runtime/scene_root.h"
#include "runtime/scene_skeleton.h"
#include "tools/content/maps.h"
#include "tools/content/tracks_kit.h"

namespace game::content {

namespace {

// The editor's thumbnail of the folder: camera at (540, 960), zoom 1, the whole 1080 x 1920
// screen scaled to 150 x 255.
engine::Image thumbnail(const std::string& folder) {
  engine::NodeTree tree;
  auto* root = new SceneRoot();
  build_scene_skeleton(*root);
  tree.root()->add_child(root);
  MapLoader loader(*root, {true});
  loader.load_map(folder);
  auto* cam = new engine::Camera();
  root->add_child(cam);
  cam->set_position({540, 960});
  cam->make_current();
  engine::Renderer r(tree, engine::make_offscreen_backend(1080, 1920));
  r.set_clear_color({0.439, 0.82, 0.996, 1});  // the game's sky
  return r.capture_image(150, 255, cam);
}

}  // namespace

bool write_tracks(Output& out) {
  std::vector<TrackDesign> designs;
  classic_tracks(designs);
  more_tracks(designs);
  if (static_cast<int>(designs.size()) != menu::kBuiltinTrackCount) {
    engine::log_line("content: " + std::to_string(designs.size()) + " track designs for " +
                     std::to_string(menu::kBuiltinTrackCount) + " built-in tracks");
    out.fail();
  }
  for (size_t i = 0; i < designs.size() && static_cast<int>(i) < menu::kBuiltinTrackCount; ++i) {
    Track t(designs[i].name, designs[i].accent);
    designs[i].build(t);
    std::string folder = "tracks/" + std::to_string(i);
    if (!t.scene().write(out.path(folder), std::to_string(i), t.name())) {
      out.fail();
      continue;
    }
    engine::Image icon = thumbnail(out.path(folder));
    if (icon.empty()) {
      engine::log_line("content: no thumbnail for " + folder);
      out.fail();
      continue;
    }
    out.png(folder + "/icon.png", icon);
  }
  return out.ok();
}

}  // namespace game::content
