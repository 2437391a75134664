/*
 * Answers the game's questions to the platform through static functions backed by the environment,
 * SDL and the active node tree. Addresses are checked before they are recorded or opened, and the
 * clocks follow the tree when there is one, falling back to a real clock otherwise.
 */
#include "engine/os/system.h"

#include <SDL2/SDL.h>

#include <cctype>
#include <cstdlib>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/node_tree.h"

namespace engine {

std::string System::platform_name() { return "Linux"; }

std::string System::normalize_locale(const std::string& raw) {
  // Cuts at the first dot or at sign: "pt_BR.UTF-8" becomes "pt_BR". With neither, the whole
  // string is kept.
  std::string s = raw.substr(0, raw.find_first_of(".@"));
  if (s.empty() || s == "C" || s == "POSIX") return "en";
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return "en";
  return s;
}

std::string System::locale() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    // The first non-empty variable decides, so LC_ALL=C gives "en" even when LANG names another
    // language.
    if (v && *v) return normalize_locale(v);
  }
  return "en";
}

bool System::is_web_address(const std::string& url) {
  auto starts = [&](const char* p) {
    size_t n = std::char_traits<char>::length(p);
    if (url.size() <= n) return false;
    for (size_t i = 0; i < n; ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
    return true;
  };
  if (!starts("http://") && !starts("https://")) return false;
  for (unsigned char c : url)
    if (c <= ' ' || c == 0x7f) return false;  // no spaces or control characters
  return true;
}

bool System::open_url(const std::string& url) {
  if (!is_web_address(url)) {
    log_line("open_url: refused, not a web address: " + url);
    return false;
  }
  // Recording comes after the check, so refused addresses never enter the list.
  if (recording_urls_) {
    opened_urls_.push_back(url);
    return true;
  }
  // SDL hands the address to the desktop's opener as one argument, without a shell.
  if (SDL_OpenURL(url.c_str()) != 0) {
    log_line(std::string("open_url: could not open ") + url + ": " + SDL_GetError());
    return false;
  }
  return true;
}

void System::record_urls(bool on) {
  recording_urls_ = on;
  if (!on) opened_urls_.clear();
}

void System::show_keyboard(bool on) {
  keyboard_shown_ = on;
  if (on)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
}

uint64_t System::ticks_msec() {
  if (NodeTree* t = NodeTree::active()) return t->ticks_msec();
  static RealClock clock;
  return clock.ticks_msec();
}

double System::unix_time() {
  if (NodeTree* t = NodeTree::active()) return t->unix_time();
  static RealClock clock;
  return clock.unix_time();
}

void System::quit(int code) {
  // Without an active tree there is no loop to end, and the call does nothing.
  if (NodeTree* t = NodeTree::active()) t->quit(code);
}

}  // namespace engine
