/*
 * Sends log lines to a replaceable sink, or to stderr when none is set, and can mute stderr by
 * swapping its descriptor.
 */
#include "engine/core/log.h"

#include <fcntl.h>
#include <unistd.h>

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

QuietStderr::QuietStderr() {
  std::fflush(stderr);
  saved_ = dup(STDERR_FILENO);
  int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
  if (null >= 0) close(null);
}

QuietStderr::~QuietStderr() {
  if (saved_ < 0) return;
  // Flushed while still pointing at /dev/null, so leftover buffered text does not appear after the
  // restore.
  std::fflush(stderr);
  dup2(saved_, STDERR_FILENO);
  close(saved_);
}

}  // namespace engine
