// The config text: writing typed values, the parser that reads them back (stopping at the
// first fault with its line), and the sections and keys in their first-write order.
#include "engine/io/config_file.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"
#include "engine/io/folders.h"

namespace engine {

// ---- values as text -------------------------------------------------------------------------

namespace {

// set_value and the parser share this set, so a name accepted for writing can also be read back.
// It leaves out blanks, '=' and ']', which end a name in the text.
bool is_key_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-' || c == '.' || c == '/';
}

bool is_key(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!is_key_char(c)) return false;
  return true;
}

// Narrower than the key set, since '-', '.' and '/' end a word in a value: "true/" reads as true
// followed by unexpected text.
bool is_word_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Objects cannot be written; cycles through shared arrays are caught by the depth limit.
bool storable(const Value& v, int depth, std::string& why) {
  if (v.is_object()) {
    why = "an object handle cannot be stored";
    return false;
  }
  if (!v.is_array()) return true;
  // Depth counts the enclosing arrays, starting at 0 for the outermost. ConfigParser::array
  // applies the same limit, so nesting that can be stored can also be parsed.
  if (depth >= ConfigFile::kMaxDepth) {
    why = "arrays nested too deeply";
    return false;
  }
  for (const Value& e : v.items())
    if (!storable(e, depth + 1, why)) return false;
  return true;
}

void append_hex4(std::string& out, unsigned u) {
  static const char* digits = "0123456789abcdef";
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += digits[(u >> shift) & 0xF];
}

void write_string(std::string& out, const std::string& s) {
  out += '"';
  for (char ch : s) {
    // Plain char may be signed, and UTF-8 bytes above 0x7F would then be negative and pass the
    // control character test below. As unsigned they are copied through unchanged.
    unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (c < 0x20 || c == 0x7F)
          append_hex4(out, c);
        else
          out += ch;
    }
  }
  out += '"';
}

// Recursion needs no depth check here, because both set_value and the parser bound the nesting
// before a value is kept.
void write_value(std::string& out, const Value& v) {
  switch (v.type()) {
    case Type::String:
      write_string(out, v.as_string());
      break;
    case Type::Array: {
      out += '[';
      bool first = true;
      for (const Value& e : v.items()) {
        if (!first) out += ", ";
        first = false;
        write_value(out, e);
      }
      out += ']';
      break;
    }
    case Type::Object:
      out += "null";
      break;  // refused by set_value; never reached
    default:
      // The printed forms are ones the parser accepts, and types survive the trip: an int 2 is
      // written "2", a real 2.0 is written "2.0".
      out += v.to_string();  // numbers, bool, null, Vector2, Color
  }
}

// Picks the length from the size of the code point, then puts six bits in each following byte. For
// example 0xE9 gives C3 A9 and 0x20AC gives E2 82 AC. The string reader passes no lone surrogates
// and nothing above 0x10FFFF.
void append_utf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

// ---- reading --------------------------------------------------------------------------------

// Reads the whole text into a fresh ConfigFile; the first fault stops it with a line number.
class ConfigParser {
 public:
  // The text is only viewed, so it must outlive the parser. After a fault the target keeps
  // whatever was read up to there, which is why parse() hands in a temporary.
  ConfigParser(std::string_view text, ConfigFile& into) : s_(text), out_(into) {}

  bool run() {
    // Skips a UTF-8 byte order mark, which would otherwise be taken for a bad key.
    if (s_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
    // Points into the file's vector of sections, which may move when a section is added. That is
    // fine as long as the pointer is replaced at each addition, as heading() does.
    ConfigFile::Section* section = nullptr;
    while (pos_ < s_.size()) {
      skip_blanks();
      if (at_line_end()) {
        next_line();
        continue;
      }
      char c = s_[pos_];
      // Comments are recognised only at the start of a line; after a value, as in "a = 1 ; note",
      // they are unexpected text. The skip stops before the newline so that next_line still counts
      // it.
      if (c == ';' || c == '#') {
        while (pos_ < s_.size() && s_[pos_] != '\n') ++pos_;
        continue;
      }
      if (c == '[') {
        if (!heading(section)) return false;
      } else {
        // Keys above the first heading go to the unnamed section, which is made only when such a
        // key exists.
        if (!section) section = &out_.section_for_write("");
        if (!key_line(*section)) return false;
      }
      skip_blanks();
      if (!at_line_end()) return fail("unexpected text after the value");
    }
    return true;
  }

  ConfigError error;

 private:
  // Returns false so that a caller can report and leave in one statement; each level passes that
  // false up to run().
  bool fail(std::string message) { return fail_at(line_, std::move(message)); }
  bool fail_at(int line, std::string message) {
    error = {line, std::move(message)};
    return false;
  }

  bool at_line_end() const { return pos_ >= s_.size() || s_[pos_] == '\n'; }
  // Every newline has to be passed through here, or the line numbers in errors drift.
  void next_line() {
    if (pos_ < s_.size()) {
      ++pos_;
      ++line_;
    }
  }
  // A carriage return counts as a blank, so files with CRLF line ends parse the same way.
  void skip_blanks() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\r')) ++pos_;
  }
  // Inside brackets and parentheses a value may go on over several lines.
  void skip_space() {
    for (;;) {
      skip_blanks();
      if (pos_ < s_.size() && s_[pos_] == '\n')
        next_line();
      else
        return;
    }
  }

  bool heading(ConfigFile::Section*& section) {
    ++pos_;  // '['
    skip_blanks();
    size_t start = pos_;
    while (pos_ < s_.size() && is_key_char(s_[pos_])) ++pos_;
    std::string_view name = s_.substr(start, pos_ - start);
    skip_blanks();
    if (name.empty() || pos_ >= s_.size() || s_[pos_] != ']')
      return fail("bad section heading (expected [name])");
    ++pos_;
    // A heading that appears again reopens its section, so later keys join or replace the earlier
    // ones.
    section = &out_.section_for_write(std::string(name));
    return true;
  }

  bool key_line(ConfigFile::Section& section) {
    size_t start = pos_;
    while (pos_ < s_.size() && is_key_char(s_[pos_])) ++pos_;
    if (pos_ == start) return fail("expected a key or a [section]");
    std::string key(s_.substr(start, pos_ - start));
    skip_blanks();
    if (pos_ >= s_.size() || s_[pos_] != '=') return fail("expected '=' after key " + key);
    ++pos_;
    skip_blanks();
    // The value has to begin on the key's own line; only inside brackets or parentheses may it
    // continue on the next.
    if (at_line_end()) return fail("missing value for key " + key);
    Value v;
    if (!value(v, 0)) return false;
    // A key given twice keeps its first place in the order but takes the last value.
    out_.put(section, std::move(key), std::move(v));
    return true;
  }

  // Chooses the reader from the first character, so blanks must already be skipped. The depth is
  // the number of arrays around this value; only array() raises it.
  bool value(Value& out, int depth) {
    if (pos_ >= s_.size()) return fail("missing value");
    char c = s_[pos_];
    if (c == '"') return string(out);
    if (c == '[') return array(out, depth);
    // Only "-inf" has a minus before a letter. The whole word is compared, so "-infinity" is
    // refused.
    if (c == '-' && pos_ + 1 < s_.size() && s_[pos_ + 1] == 'i') {
      ++pos_;
      if (!word_is("inf")) return fail("bad number");
      out = -INFINITY;
      return true;
    }
    if (c == '-' || c == '.' || (c >= '0' && c <= '9')) return number(out);
    if (is_word_char(c)) return word(out, depth);
    return fail(std::string("unexpected character '") + c + "'");
  }

  // Moves past the word even when it does not match, so a caller that gets false has to fail and
  // not try another reading.
  bool word_is(std::string_view w) {
    size_t start = pos_;
    while (pos_ < s_.size() && is_word_char(s_[pos_])) ++pos_;
    return s_.substr(start, pos_ - start) == w;
  }

  bool word(Value& out, int depth) {
    (void)depth;
    size_t start = pos_;
    while (pos_ < s_.size() && is_word_char(s_[pos_])) ++pos_;
    std::string_view w = s_.substr(start, pos_ - start);
    if (w == "true")
      out = true;
    else if (w == "false")
      out = false;
    else if (w == "null")
      out = Value();
    else if (w == "inf")
      out = INFINITY;
    else if (w == "nan")
      out = NAN;
    else if (w == "Vector2")
      return components(out, 2, 2, "Vector2");
    else if (w == "Color")
      return components(out, 3, 4, "Color");
    else
      return fail("unknown word '" + std::string(w) + "'");
    return true;
  }

  bool number(Value& out) {
    size_t start = pos_;
    bool real = false;
    // The scan takes digits, signs, dots and exponents in any order and leaves the checking to
    // from_chars, which has to use up all of it: "1-2" is scanned whole and refused because
    // conversion stops at the minus. A dot or an exponent makes a real, so 1e5 is real and 100000
    // an int.
    while (pos_ < s_.size()) {
      char c = s_[pos_];
      if (c == '.' || c == 'e' || c == 'E')
        real = true;
      else if (!((c >= '0' && c <= '9') || c == '-' || c == '+'))
        break;
      ++pos_;
    }
    const char* b = s_.data() + start;
    const char* e = s_.data() + pos_;
    if (real) {
      double d = 0;
      auto r = std::from_chars(b, e, d);
      // Out of range reals (1e999) are refused rather than silently clamped.
      if (r.ec != std::errc() || r.ptr != e) return fail("bad number " + std::string(b, e));
      out = d;
    } else {
      int64_t i = 0;
      auto r = std::from_chars(b, e, i);
      // 9223372036854775808, one past the largest int64, is an error and does not turn into a
      // real, which would lose digits.
      if (r.ec == std::errc::result_out_of_range)
        return fail("whole number out of range " + std::string(b, e));
      if (r.ec != std::errc() || r.ptr != e) return fail("bad number " + std::string(b, e));
      out = i;
    }
    return true;
  }

  bool components(Value& out, size_t min, size_t max, const char* what) {
    skip_blanks();
    if (pos_ >= s_.size() || s_[pos_] != '(')
      return fail(std::string("expected '(' after ") + what);
    ++pos_;
    // The fourth entry is the default alpha, so Color(1, 0, 0) ends with n at 3 and gets alpha 1.
    double c[4] = {0, 0, 0, 1};
    size_t n = 0;
    for (;;) {
      skip_space();
      Value v;
      // Testing n against max first keeps the array from overflowing: in Vector2(1, 2, 3) the
      // second comma comes back here with n at 2 and fails. The bounds test must precede
      // number_only, which reads the current character unchecked.
      if (n == max || !(pos_ < s_.size() && s_[pos_] != ')') || !number_only(v))
        return fail(std::string("bad ") + what + ": expected " + std::to_string(min) +
                    (min == max ? "" : " or " + std::to_string(max)) + " numbers");
      c[n++] = v.as_real();
      skip_space();
      if (pos_ < s_.size() && s_[pos_] == ',') {
        ++pos_;
        continue;
      }
      // Closing early is refused too: Vector2(1) reaches the parenthesis with n at 1, below the
      // minimum of 2.
      if (pos_ < s_.size() && s_[pos_] == ')' && n >= min) break;
      return fail(std::string("bad ") + what + ": expected " + std::to_string(min) +
                  (min == max ? "" : " or " + std::to_string(max)) + " numbers");
    }
    ++pos_;
    // The maximum tells the two types apart, so another type with two components would need its
    // own test.
    if (max == 2)
      out = Vec2(c[0], c[1]);
    else
      out = Color(c[0], c[1], c[2], c[3]);
    return true;
  }

  // A component: a number, inf or nan, but nothing else.
  bool number_only(Value& out) {
    size_t save_pos = pos_;
    int save_line = line_;
    char c = s_[pos_];
    // Letting 'i' and 'n' through admits inf and nan, but also null, which the is_number check
    // below turns away. Strings, arrays and nested constructors are stopped here, so the depth
    // passed on has no effect.
    if (!(c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 'i' || c == 'n')) return false;
    if (!value(out, ConfigFile::kMaxDepth) || !out.is_number()) {
      // Going back makes the caller's message carry the line where the component began.
      pos_ = save_pos;
      line_ = save_line;
      return false;
    }
    return true;
  }

  bool string(Value& out) {
    ++pos_;  // opening quote
    std::string text;
    for (;;) {
      // Plain text is copied in whole runs; only quotes, backslashes and newlines stop the scan.
      size_t run = pos_;
      while (run < s_.size() && s_[run] != '"' && s_[run] != '\\' && s_[run] != '\n') ++run;
      text.append(s_.data() + pos_, run - pos_);
      pos_ = run;
      // A raw newline cannot be part of a string; the writer stores it as \n, so each string stays
      // on one line.
      if (at_line_end()) return fail("unterminated string");
      char c = s_[pos_++];
      if (c == '"') break;
      if (c != '\\') {
        text += c;
        continue;
      }
      if (at_line_end()) return fail("unterminated string");
      char e = s_[pos_++];
      switch (e) {
        case '"':
          text += '"';
          break;
        case '\\':
          text += '\\';
          break;
        case '/':
          text += '/';
          break;
        case 'n':
          text += '\n';
          break;
        case 't':
          text += '\t';
          break;
        case 'r':
          text += '\r';
          break;
        case 'u': {
          uint32_t cp = 0;
          if (!hex4(cp)) return fail("bad \\u escape");
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            uint32_t low = 0;
            if (s_.substr(pos_, 2) != "\\u") return fail("bad \\u escape (lone surrogate)");
            pos_ += 2;
            if (!hex4(low) || low < 0xDC00 || low > 0xDFFF)
              return fail("bad \\u escape (lone surrogate)");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return fail("bad \\u escape (lone surrogate)");
          }
          append_utf8(text, cp);
          break;
        }
        default:
          return fail(std::string("unknown escape \\") + e);
      }
    }
    out = std::move(text);
    return true;
  }

  // Shifts each digit into the number, so the caller must pass in zero: "00e9" gives 0xE9. On a
  // bad digit the position has already moved, and the callers stop with an error.
  bool hex4(uint32_t& cp) {
    if (pos_ + 4 > s_.size()) return false;
    for (int i = 0; i < 4; ++i) {
      char h = s_[pos_++];
      cp <<= 4;
      if (h >= '0' && h <= '9')
        cp |= h - '0';
      else if (h >= 'a' && h <= 'f')
        cp |= h - 'a' + 10;
      else if (h >= 'A' && h <= 'F')
        cp |= h - 'A' + 10;
      else
        return false;
    }
    return true;
  }

  bool array(Value& out, int depth) {
    // value() and array() call each other, so this limit also bounds the stack that deeply nested
    // text can use.
    if (depth >= ConfigFile::kMaxDepth) return fail("arrays nested too deeply");
    ++pos_;  // '['
    int opened = line_;
    Array items;
    skip_space();
    // The empty array is handled before the loop, so a closing bracket is not accepted after a
    // comma: "[1, ]" fails as an unexpected character.
    if (pos_ < s_.size() && s_[pos_] == ']') {
      ++pos_;
      out = Value(std::move(items));
      return true;
    }
    for (;;) {
      skip_space();
      Value v;
      // An array left open runs to the end of the file; its first line is the useful one.
      if (pos_ >= s_.size()) return fail_at(opened, "unterminated array");
      if (!value(v, depth + 1)) return false;
      items.push_back(std::move(v));
      skip_space();
      if (pos_ >= s_.size()) return fail_at(opened, "unterminated array");
      if (s_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (s_[pos_] == ']') {
        ++pos_;
        break;
      }
      return fail("expected ',' or ']' in array");
    }
    out = Value(std::move(items));
    return true;
  }

  std::string_view s_;
  ConfigFile& out_;
  size_t pos_ = 0;
  int line_ = 1;
};

// ---- sections and keys ----------------------------------------------------------------------

const ConfigFile::Section* ConfigFile::find(const std::string& section) const {
  auto it = section_index_.find(section);
  return it == section_index_.end() ? nullptr : &sections_[it->second];
}

ConfigFile::Section& ConfigFile::section_for_write(const std::string& section) {
  // The current size is the index a new section will get, so lookup and insertion are one step.
  // The returned reference holds only until sections are next added or erased.
  auto [it, added] = section_index_.try_emplace(section, sections_.size());
  if (added) sections_.push_back(Section{section, {}, {}});
  return sections_[it->second];
}

void ConfigFile::put(Section& s, std::string key, Value value) {
  // The index entry copies the key, which leaves the original free to be moved into the list.
  // Replacing a value keeps the key's position, so rewriting does not reorder the saved text.
  auto [it, added] = s.index.try_emplace(key, s.keys.size());
  if (added)
    s.keys.emplace_back(std::move(key), std::move(value));
  else
    s.keys[it->second].second = std::move(value);
}

bool ConfigFile::has_section(const std::string& section) const { return find(section) != nullptr; }

bool ConfigFile::has_section_key(const std::string& section, const std::string& key) const {
  const Section* s = find(section);
  return s && s->index.count(key);
}

Value ConfigFile::get_value(const std::string& section, const std::string& key,
                            const Value& fallback) const {
  const Section* s = find(section);
  if (!s) return fallback;
  auto it = s->index.find(key);
  // Arrays are shared by reference, so a copy is returned to keep a caller's edits out of the
  // file. The fallback is returned as it is and still shares its array with the caller.
  return it == s->index.end() ? fallback : s->keys[it->second].second.deep_copy();
}

bool ConfigFile::set_value(const std::string& section, const std::string& key, const Value& value) {
  std::string why;
  // The empty name stands for the unnamed top section, so it is allowed for a section but not for
  // a key.
  if (!(section.empty() || is_key(section)) || !is_key(key))
    why = "bad section or key name";
  else
    storable(value, 0, why);
  // A non-empty reason marks the refusal. All checks come before the write, so a refused call adds
  // no section, and an array that contains itself is stopped before deep_copy would follow it.
  if (!why.empty()) {
    log_line("config: refused [" + section + "] " + key + ": " + why);
    return false;
  }
  put(section_for_write(section), key, value.deep_copy());
  return true;
}

void ConfigFile::erase_section_key(const std::string& section, const std::string& key) {
  auto sit = section_index_.find(section);
  if (sit == section_index_.end()) return;
  Section& s = sections_[sit->second];
  auto it = s.index.find(key);
  if (it == s.index.end()) return;
  s.keys.erase(s.keys.begin() + static_cast<std::ptrdiff_t>(it->second));
  // Erasing shifts the later keys down, so the index is rebuilt: with a, b, c at 0, 1, 2, removing
  // b leaves c at 1. The section stays, even when it has no keys left.
  s.index.clear();
  for (size_t i = 0; i < s.keys.size(); ++i) s.index[s.keys[i].first] = i;
}

void ConfigFile::erase_section(const std::string& section) {
  auto it = section_index_.find(section);
  if (it == section_index_.end()) return;
  sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(it->second));
  // Later sections have moved down by one, so their stored positions must be renewed before the
  // next lookup.
  section_index_.clear();
  for (size_t i = 0; i < sections_.size(); ++i) section_index_[sections_[i].name] = i;
}

void ConfigFile::clear() {
  sections_.clear();
  section_index_.clear();
}

std::vector<std::string> ConfigFile::sections() const {
  std::vector<std::string> out;
  out.reserve(sections_.size());
  for (const auto& s : sections_) out.push_back(s.name);
  return out;
}

std::vector<std::string> ConfigFile::section_keys(const std::string& section) const {
  std::vector<std::string> out;
  if (const Section* s = find(section)) {
    out.reserve(s->keys.size());
    for (const auto& kv : s->keys) out.push_back(kv.first);
  }
  return out;
}

// ---- texts and files ------------------------------------------------------------------------

bool ConfigFile::parse(std::string_view text) {
  if (text.size() > kMaxTextBytes) {
    error_ = {0, "text too large (" + std::to_string(text.size()) + " bytes)"};
    return false;
  }
  // Parsing fills a separate file and moves it in only on success, so a fault leaves the present
  // contents as they were.
  ConfigFile fresh;
  ConfigParser p(text, fresh);
  if (!p.run()) {
    error_ = p.error;
    return false;
  }
  sections_ = std::move(fresh.sections_);
  section_index_ = std::move(fresh.section_index_);
  error_ = {};
  return true;
}

std::string ConfigFile::to_text() const {
  std::string out;
  auto write_keys = [&out](const Section& s) {
    for (const auto& [key, value] : s.keys) {
      out += key;
      out += " = ";
      write_value(out, value);
      out += '\n';
    }
  };
  // The unnamed section has no heading, so it must come first wherever it was created; after "[a]"
  // its keys would be read back as part of a.
  if (const Section* top = find("")) write_keys(*top);
  for (const auto& s : sections_) {
    if (s.name.empty()) continue;
    // Puts a blank line between sections, but none at the top of the text.
    if (!out.empty()) out += '\n';
    out += '[' + s.name + "]\n";
    write_keys(s);
  }
  return out;
}

bool ConfigFile::load(const std::string& path, size_t max_bytes) {
  std::string text;
  // A caller can lower the size limit but not raise it above kMaxTextBytes.
  if (!read_file(path, text, std::min(max_bytes, kMaxTextBytes))) {  // read_file logged why
    error_ = {0, "cannot read " + path};
    return false;
  }
  if (parse(text)) return true;
  log_line("config: " + path + ":" + std::to_string(error_.line) + ": " + error_.message);
  return false;
}

// The text is built afresh from the sections, so comments and spacing in a loaded file are not
// carried over.
bool ConfigFile::save(const std::string& path) const { return write_file_atomic(path, to_text()); }

}  // namespace engine
