#pragma once
// Settings and map files: named sections of `key = value` lines with typed values.
//
//   [Settings]
//   version = 57
//   cam_pos = Vector2(540.0, 960.0)
//   sel_objs_ids = ["12", "14"]
//
// Sections and keys keep the order of their first write; writing a key again changes its
// value in place. Values read back with the type they were written with (`1` stays whole,
// `1.0` stays real). A file that does not parse is refused whole: a failed load or parse
// leaves the ConfigFile exactly as it was.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/value.h"

namespace engine {

struct ConfigError {
  int line = 0;         // 1-based line of the fault; 0 when no line applies (unreadable file)
  std::string message;  // empty after a success
};

class ConfigFile {
 public:
  // Deeper arrays are refused on read and on write, so no input can exhaust the stack.
  static constexpr int kMaxDepth = 64;
  // Larger texts are refused before parsing.
  static constexpr size_t kMaxTextBytes = size_t{64} << 20;
  // The cap for small files (settings, achievements, an object's settings): they hold a
  // few keys, and a huge one must not cost seconds on every read.
  static constexpr size_t kMaxSmallTextBytes = size_t{1} << 20;

  bool has_section(const std::string& section) const;
  bool has_section_key(const std::string& section, const std::string& key) const;
  // A copy of the stored value (editing it does not change the file), or `fallback`.
  Value get_value(const std::string& section, const std::string& key,
                  const Value& fallback = {}) const;
  // Stores a deep copy. Refused (false, one log line) for names outside the key alphabet
  // (letters, digits, `_ - . /`; sections may also be ""), for object handles and for
  // arrays nested deeper than kMaxDepth.
  bool set_value(const std::string& section, const std::string& key, const Value& value);
  void erase_section_key(const std::string& section, const std::string& key);
  void erase_section(const std::string& section);
  void clear();

  std::vector<std::string> sections() const;
  // The keys of a section in order; none for a missing section.
  std::vector<std::string> section_keys(const std::string& section) const;

  // Replaces the content with the parsed text; on failure keeps it and fills error().
  bool parse(std::string_view text);
  // Keys of the "" section (keys written before any heading) come first, without a heading.
  std::string to_text() const;

  // parse() of a file's text; a failure also logs one line with the path and line.
  // A file larger than `max_bytes` is refused unread.
  bool load(const std::string& path, size_t max_bytes = kMaxTextBytes);
  // Written atomically (temporary file, then rename).
  bool save(const std::string& path) const;

  const ConfigError& error() const { return error_; }

 private:
  struct Section {
    std::string name;
    std::vector<std::pair<std::string, Value>> keys;
    std::unordered_map<std::string, size_t> index;  // key -> position in `keys`
  };
  friend class ConfigParser;

  const Section* find(const std::string& section) const;
  Section& section_for_write(const std::string& section);
  void put(Section& s, std::string key, Value value);

  std::vector<Section> sections_;
  std::unordered_map<std::string, size_t> section_index_;
  ConfigError error_;
};

}  // namespace engine
