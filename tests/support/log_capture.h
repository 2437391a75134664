#pragma once
// Collects the log lines written while it lives, for tests that check what was reported.
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace testsupport {

struct LogCapture {
  std::vector<std::string> lines;
  engine::LogSink old;
  LogCapture() : old(engine::set_log_sink([this](const std::string& l) { lines.push_back(l); })) {}
  ~LogCapture() { engine::set_log_sink(old); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  bool has(const std::string& part) const {
    for (const auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
};

}  // namespace testsupport
