/*
 * Puts images, scenes and raw bytes on disk under one root folder, creating parent folders on the
 * way. Callers pass relative paths, which path() joins to the root. Any failed step clears the
 * shared ok_ flag, and no code here sets it again, so one failure marks the whole run while later
 * writes still go ahead.
 */
#include "tools/content/output.h"

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/io/folders.h"
#include "engine/io/scene_codec.h"

namespace game::content {

bool Output::parent_folder(const std::string& relative) {
  size_t slash = relative.rfind('/');
  // A name without a slash lies directly in the root, so no folder is made for it.
  if (slash == std::string::npos) return true;
  if (engine::make_folders(path(relative.substr(0, slash)))) return true;
  engine::log_line("content: cannot make the folder for " + path(relative));
  ok_ = false;
  return false;
}

bool Output::png(const std::string& relative, const engine::Image& img) {
  if (!parent_folder(relative)) return false;
  if (!img.save_png(path(relative))) {
    ok_ = false;
    return false;
  }
  ++files_;
  return true;
}

bool Output::scene(const std::string& relative, engine::Node* top, const std::string& what) {
  engine::SceneCodec::own_subtree(*top);
  const bool saved = parent_folder(relative) && engine::SceneCodec::save(*top, path(relative));
  // Freed whether or not the save worked, so callers must not touch `top` afterwards.
  top->free_now();
  if (!saved) {
    engine::log_line("content: cannot write " + (what.empty() ? "" : what + " ") + relative);
    ok_ = false;
  }
  return saved;
}

bool Output::bytes(const std::string& relative, std::string_view data) {
  if (!parent_folder(relative)) return false;
  if (!engine::write_file_atomic(path(relative), data)) {
    engine::log_line("content: cannot write " + path(relative));
    ok_ = false;
    return false;
  }
  ++files_;
  return true;
}

bool Output::fresh_folder(const std::string& relative) {
  std::string p = path(relative);
  if ((engine::path_exists(p) && !engine::remove_folder(p)) || !engine::make_folders(p)) {
    engine::log_line("content: cannot rebuild the folder " + p);
    ok_ = false;
    return false;
  }
  return true;
}

}  // namespace game::content
