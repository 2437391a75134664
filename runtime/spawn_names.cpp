/*
 * Checks one name before it becomes part of a path.
 */
#include "runtime/spawn_names.h"

#include "engine/io/paths.h"

namespace game {

bool safe_data_name(const std::string& name) {
  if (!engine::is_safe_name(name) || name.find("..") != std::string::npos) return false;
  // Unsigned, so bytes from 0x80 up are not negative and pass.
  for (unsigned char c : name)
    if (c == '\\' || c < 0x20) return false;
  return true;
}

}  // namespace game
