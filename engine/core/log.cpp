#include "engine/core/log.h"

#include <cstdio>

namespace engine {

namespace {
LogSink& sink() {
  static LogSink s;
  return s;
}
}  // namespace

void log_line(const std::string& line) {
  if (sink()) {
    sink()(line);
    return;
  }
  std::fprintf(stderr, "%s\n", line.c_str());
}

LogSink set_log_sink(LogSink s) {
  LogSink old = sink();
  sink() = std::move(s);
  return old;
}

}  // namespace engine
