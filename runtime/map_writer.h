#pragma once
// Writing a whole map folder from a scene root, in the order every save follows: the object
// pairs of every child of `Objects` in child order, those of the objects kept for spawning
// (`save_del_objs`), the counter files when there are counters, the timer files when there
// are timers, then `map.cfg`. The track editor's slot saves and autosave and the content
// builder all write through this. The thumbnail is the editor's own.
#include <string>

#include "runtime/map_config.h"

namespace game {

class SceneRoot;

// The folder is rebuilt aside and swapped in only when every file was written, so a failure
// or a kill half-way never leaves a half-written map; the old folder then stays whole.
bool write_map_folder(SceneRoot& root, const std::string& folder, const std::string& folder_id,
                      const MapSaveOptions& options);

// The same writes into an existing folder, as they are (for callers that build a folder
// aside themselves).
bool write_map_files(SceneRoot& root, const std::string& folder, const std::string& folder_id,
                     const MapSaveOptions& options);

}  // namespace game
