/*
 * One plain counter serves all guards; a refused guard leaves it alone at both ends, so entries
 * and exits balance.
 */
#include "runtime/event_depth.h"

#include "engine/core/log.h"

namespace game {

namespace {
int g_depth = 0;
}

EventDepthGuard::EventDepthGuard(const std::string& what) {
  ok_ = g_depth < kMaxDepth;
  if (ok_)
    ++g_depth;
  else
    engine::log_line("event chain too deep, dropped the event of " + what);
}

EventDepthGuard::~EventDepthGuard() {
  if (ok_) --g_depth;
}

int EventDepthGuard::depth() { return g_depth; }

}  // namespace game
