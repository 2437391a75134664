#pragma once
// What every fuzz target shares: a silent log, no network (a request goes to canned answers
// that all fail), and data and user roots of their own, so nothing a fuzzed file does
// reaches the player's folders or another machine.
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/io/paths.h"
#include "engine/os/http_get.h"

namespace fuzzsupport {

// A fresh folder under the system's temporary folder, removed when the run ends normally.
inline std::string scratch_folder(const char* what) {
  std::string tmpl =
      (std::filesystem::temp_directory_path() / (std::string("fuzz-") + what + "-XXXXXX")).string();
  if (!mkdtemp(tmpl.data())) abort();
  static std::string* made[4];
  static int count = 0;
  if (count < 4) {
    made[count++] = new std::string(tmpl);
    if (count == 1)
      atexit([] {
        std::error_code ec;
        for (int i = 0; i < count; ++i) std::filesystem::remove_all(*made[i], ec);
      });
  }
  return tmpl;
}

// Call once per process; `data` is the data root the target reads (its own scratch folder
// when empty).
inline void init(const std::string& data = "") {
  engine::set_log_sink([](const std::string&) {});
  engine::HttpGet::set_default_transport(std::make_shared<engine::ScriptedTransport>());
  engine::Paths::set_roots(data.empty() ? scratch_folder("data") : data, scratch_folder("user"));
}

}  // namespace fuzzsupport
