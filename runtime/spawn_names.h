#pragma once
// Names from map data that become parts of paths (sound files, object file names, track ids).
#include <string>

namespace game {

// A single plain name: not empty, no separator, no "..", no control character.
bool safe_data_name(const std::string& name);

}  // namespace game
