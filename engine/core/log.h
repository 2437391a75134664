#pragma once
#include <functional>
#include <string>

namespace engine {

// One plain line per event, to stderr (tests can capture the lines).
void log_line(const std::string& line);
// Redirects log lines (null restores stderr). Returns the previous sink.
using LogSink = std::function<void(const std::string&)>;
LogSink set_log_sink(LogSink sink);

// Sends stderr to /dev/null for its lifetime (the descriptor, so C libraries below us are
// quiet too): for device probes that print pages when a device is missing. Say what
// matters in one line of ours after it ends.
class QuietStderr {
 public:
  QuietStderr();
  ~QuietStderr();
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace engine
