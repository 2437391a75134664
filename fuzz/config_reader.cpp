// Any text either parses or is refused whole; what parses writes back to text that parses
// to the same content.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/log.h"
#include "engine/io/config_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (engine::set_log_sink([](const std::string&) {}), true);
  (void)quiet;
  engine::ConfigFile cfg;
  cfg.set_value("Before", "kept", 1);
  std::string before = cfg.to_text();
  if (!cfg.parse(std::string_view(reinterpret_cast<const char*>(data), size))) {
    if (cfg.to_text() != before || cfg.error().message.empty()) std::abort();
    return 0;
  }
  std::string text = cfg.to_text();
  engine::ConfigFile back;
  if (!back.parse(text) || back.to_text() != text) std::abort();
  for (const auto& section : cfg.sections())
    for (const auto& key : cfg.section_keys(section))
      if (!back.has_section_key(section, key)) std::abort();
  return 0;
}
