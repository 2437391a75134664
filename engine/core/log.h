#pragma once
#include <functional>
#include <string>

namespace engine {

// One plain line per event, to stderr (tests can capture the lines).
void log_line(const std::string& line);
// Redirects log lines (null restores stderr). Returns the previous sink.
using LogSink = std::function<void(const std::string&)>;
LogSink set_log_sink(LogSink sink);

}  // namespace engine
