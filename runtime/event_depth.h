#pragma once
// Events fired from inside other events (a counter whose event writes itself back to its
// target value, click events that click each other) nest on the stack. Past this depth the
// inner event is dropped with one log line, so a cyclic map cannot overflow the stack.
#include <string>

namespace game {

class EventDepthGuard {
 public:
  static constexpr int kMaxDepth = 32;
  // `what` names the owner in the log line when the cap is hit.
  explicit EventDepthGuard(const std::string& what);
  ~EventDepthGuard();
  EventDepthGuard(const EventDepthGuard&) = delete;
  EventDepthGuard& operator=(const EventDepthGuard&) = delete;
  bool ok() const { return ok_; }
  static int depth();

 private:
  bool ok_;
};

}  // namespace game
