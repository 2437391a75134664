#include "runtime/spawn_names.h"

namespace game {

bool safe_data_name(const std::string& name) {
  if (name.empty() || name.find("..") != std::string::npos) return false;
  for (unsigned char c : name)
    if (c == '/' || c == '\\' || c < 0x20 || c == ':') return false;
  return true;
}

}  // namespace game
