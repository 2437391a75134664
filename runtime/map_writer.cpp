/*
 * Writes a whole map as a set of files, gathering one success flag over the steps.
 * `write_map_folder` wraps `write_map_files` so that the files go to a folder set aside, and the
 * result decides whether the replacement succeeds.
 */
#include "runtime/map_writer.h"

#include "engine/core/log.h"
#include "engine/io/folders.h"
#include "runtime/map_nodes.h"
#include "runtime/object_files.h"
#include "runtime/scene_root.h"

namespace game {

bool write_map_files(SceneRoot& root, const std::string& folder, const std::string& folder_id,
                     const MapSaveOptions& options) {
  bool ok = true;
  if (root.objects) {
    std::vector<engine::Node*> objs(root.objects->children().begin(),
                                    root.objects->children().end());
    // The call stands left of `&& ok` here and below, so a failed step doesn't stop the later ones
    // from running.
    ok = save_obj_scene_file(root, folder, objs) && ok;
  }
  ok = save_obj_scene_file(root, folder, nodes_in(root.save_del_objs)) && ok;
  // With no counters no counter file is written; timers follow the same rule.
  if (root.counters && root.counters->child_count() > 0)
    ok = save_counter_config_file(root, folder) && ok;
  if (root.timers && root.timers->child_count() > 0)
    ok = save_timer_config_file(root, folder) && ok;
  ok = save_map_config_file(root, folder, folder_id, options) && ok;
  return ok;
}

bool write_map_folder(SceneRoot& root, const std::string& folder, const std::string& folder_id,
                      const MapSaveOptions& options) {
  bool ok = engine::replace_folder(folder, [&](const std::string& aside) {
    return write_map_files(root, aside, folder_id, options);
  });
  if (!ok) engine::log_line("map: folder " + folder + " was not written; the old one is kept");
  return ok;
}

}  // namespace game
