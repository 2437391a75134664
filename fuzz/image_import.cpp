// Pictures from the player's folders: any bytes load or are refused, without a crash or an
// oversized allocation.
#include <cstdint>

#include "engine/core/log.h"
#include "engine/io/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (engine::set_log_sink([](const std::string&) {}), true);
  (void)quiet;
  engine::Image img;
  // A lower pixel limit keeps each run fast; the header check is the same.
  if (img.load_from_memory(data, size, int64_t{1024} * 1024)) {
    engine::Image small = img.resized(7, 5).cropped(-2, 1, 4, 4);
    small.copy_alpha_from(img);
  }
  return 0;
}
