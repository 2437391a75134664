// Any scenario text either parses or is refused at a line inside the text with a reason;
// nothing it names may leave the user or output folder.
#include "app/scenario_script.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/log.h"

namespace {
// An absolute name, or one with a `..` part.
bool escapes(const std::string& n) {
  std::string_view v(n);
  return (!v.empty() && v.front() == '/') || v == ".." || v.substr(0, 3) == "../" ||
         v.find("/../") != std::string_view::npos ||
         (v.size() >= 3 && v.substr(v.size() - 3) == "/..");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (engine::set_log_sink([](const std::string&) {}), true);
  (void)quiet;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  game::scenario::Script s;
  game::scenario::ParseError err;
  if (!game::scenario::parse_script(text, s, err)) {
    size_t lines = 1;
    for (char c : text) lines += c == '\n';
    if (err.line < 1 || static_cast<size_t>(err.line) > lines || err.reason.empty()) std::abort();
    return 0;
  }
  using game::scenario::Command;
  using game::scenario::Cond;
  for (const Command& c : s.commands) {
    // A set key and a typed text are not file names.
    const bool names_file = c.kind != Command::Kind::Set && c.kind != Command::Kind::Type;
    if ((names_file && escapes(c.name)) || escapes(c.fixture)) std::abort();
    if ((c.cond.kind == Cond::Kind::File || c.cond.kind == Cond::Kind::Exists ||
         c.cond.kind == Cond::Kind::Same) &&
        escapes(c.cond.arg))
      std::abort();
  }
  return 0;
}
