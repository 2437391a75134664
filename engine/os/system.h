#pragma once
// Services of the operating system the game asks for by name: platform, locale, web pages,
// the on-screen keyboard, clocks, window size and quitting.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class NodeTree;

class System {
 public:
  static std::string platform_name();  // "Linux" here
  // The user's locale from LC_ALL, then LC_MESSAGES, then LANG, as "pt_BR" or "de"; the
  // "C" and "POSIX" locales and an unset environment read as "en".
  static std::string locale();
  // Just the normalising step of `locale` (drops ".UTF-8" and "@euro"), for tests.
  static std::string normalize_locale(const std::string& raw);

  // Opens a web address in the user's browser. Only http and https addresses are passed on,
  // and never through a shell. False (and one log line) when refused or when it fails.
  static bool open_url(const std::string& url);
  static bool is_web_address(const std::string& url);
  // Headless runs and tests: an address that would be opened is recorded instead, and
  // nothing is opened.
  static void record_urls(bool on);
  static bool recording_urls() { return recording_urls_; }
  static const std::vector<std::string>& opened_urls() { return opened_urls_; }
  static void clear_opened_urls() { opened_urls_.clear(); }

  // The on-screen keyboard is SDL text input.
  static void show_keyboard(bool on);
  static void hide_keyboard() { show_keyboard(false); }
  static bool keyboard_shown() { return keyboard_shown_; }

  // Clocks of the running tree: virtual in tests and headless runs.
  static uint64_t ticks_msec();
  static double unix_time();

  // The window's size in pixels, kept up to date by the main loop (the design size headless).
  static Vec2 window_size() { return window_size_; }
  static void set_window_size(Vec2 s) { window_size_ = s; }

  // Ends the main loop after this frame.
  static void quit(int code = 0);

 private:
  static inline bool keyboard_shown_ = false;
  static inline bool recording_urls_ = false;
  static inline std::vector<std::string> opened_urls_;
  static inline Vec2 window_size_{540, 960};
};

}  // namespace engine
