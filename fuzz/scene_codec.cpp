// Saved scenes come from the player's folders: any bytes must load or be refused cleanly.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/log.h"
#include "engine/io/scene_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = [] {
    engine::set_log_sink([](const std::string&) {});
    return true;
  }();
  (void)quiet;
  std::string text(reinterpret_cast<const char*>(data), size);
  if (engine::Node* n = engine::SceneCodec::unpack_text(text)) n->free_now();
  return 0;
}
