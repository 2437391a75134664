// Reading scenario files: words, numbers, points and colours, then conditions, commands and
// the header lines; each malformed line is reported with its number and the reason.
#include "app/scenario_script.h"

#include <cctype>
#include <cstdlib>

#include "engine/io/config_file.h"
#include "engine/io/paths.h"

namespace game::scenario {

// ---- words and numbers ----------------------------------------------------------------------

namespace {

// Strips blanks at both ends, including the '\r' that a CRLF line leaves behind. The casts to
// unsigned char are needed because isspace is undefined for negative char values, such as bytes of
// UTF-8 text. A string of blanks alone comes out empty.
std::string trim(std::string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return std::string(s.substr(a, b - a));
}

// The first word and the rest.
std::pair<std::string, std::string> split_word(const std::string& s) {
  size_t i = 0;
  while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  // When the whole string is one word, i equals s.size(); substr accepts that position and the
  // rest is empty. The text must not start with a blank, or the first word would be empty.
  return {s.substr(0, i), trim(std::string_view(s).substr(i))};
}

std::vector<std::string> words(const std::string& s) {
  std::vector<std::string> out;
  // Trimming first means rest starts with a non-blank whenever it is not empty, so split_word
  // takes at least one character each round and the loop ends.
  std::string rest = trim(s);
  while (!rest.empty()) {
    auto [w, r] = split_word(rest);
    out.push_back(w);
    rest = r;
  }
  return out;
}

// Takes the whole string as a decimal number and leaves `out` untouched on failure. The empty
// string is refused up front because strtoll would read it as 0 and still stop at the terminator.
bool parse_int(const std::string& s, int64_t& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(s.c_str(), &end, 10);
  // errno catches values outside the 64-bit range, which strtoll clamps instead of refusing. A
  // character left at `end` catches tails: "12x" stops at the x and fails.
  if (errno || !end || *end) return false;
  out = v;
  return true;
}

bool parse_real(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  // Only NaN differs from itself, so `v != v` refuses "nan". Infinity still passes, and a caller
  // that needs a finite number has to bound it.
  if (!end || *end || v != v) return false;
  out = v;
  return true;
}

// Splits at the first comma. "1,2,3" fails because the second half "2,3" leaves a comma unread.
// When only the second half is bad, out.x has already been written.
bool parse_point(const std::string& s, engine::Vec2& out) {
  size_t comma = s.find(',');
  if (comma == std::string::npos) return false;
  return parse_real(s.substr(0, comma), out.x) && parse_real(s.substr(comma + 1), out.y);
}

// Stricter than parse_int, which also takes a sign: "+5" is a number there but not a string of
// digits here.
bool all_digits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// A name of the user folder or of the output folder: relative, every part plain.
bool safe_relative(const std::string& s) {
  if (s.empty() || s.front() == '/') return false;
  size_t start = 0;
  // The bound includes s.size() so that a name ending in '/' hands its empty last part to
  // is_safe_name as well. "a/b" is checked as "a", then "b", and the loop leaves at the part with
  // no slash after it.
  while (start <= s.size()) {
    size_t slash = s.find('/', start);
    std::string part =
        s.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (!engine::is_safe_name(part)) return false;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return true;
}

bool parse_colour(const std::string& s, engine::Value& out) {
  if (s.size() != 7 || s[0] != '#') return false;
  for (size_t i = 1; i < 7; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
  // The colour is kept as its text, in the letter case it was written in, not as a number.
  out = engine::Value(s);
  return true;
}

// ---- conditions -----------------------------------------------------------------------------

bool parse_log_cond(const std::string& text, Cond& c, std::string& why);

// Reads `KEY [OP VALUE]`. The form of the key picks the kind and fills the fields that kind uses,
// then the operator and value are read the same way for all kinds but pixel. On failure `why`
// holds the reason and `c` may be half filled, so callers must drop it.
bool parse_cond(const std::string& text, Cond& c, std::string& why) {
  // This has to come before the split into words, which would cut `log:"a b"` at the blank inside
  // the quotes.
  if (text.rfind("log:", 0) == 0) return parse_log_cond(text, c, why);
  std::vector<std::string> w = words(text);
  if (w.empty()) {
    why = "a condition needs a key";
    return false;
  }
  c.key = w[0];
  const std::string& k = w[0];
  // Writes `rest` only on a match, so in a chain such as `prefixed(a) || prefixed(b)` it holds the
  // tail of the prefix that matched. A key shorter than the prefix compares unequal.
  auto prefixed = [&](const char* p, std::string& rest) {
    size_t n = std::char_traits<char>::length(p);
    if (k.compare(0, n, p) != 0) return false;
    rest = k.substr(n);
    return true;
  };
  std::string rest;
  if (k == "frame") {
    c.kind = Cond::Kind::Frame;
  } else if (prefixed("len:", rest)) {
    c.kind = Cond::Kind::Len;
    c.arg = rest;
  } else if (prefixed("visible:", rest) || prefixed("text:", rest)) {
    c.kind = k[0] == 'v' ? Cond::Kind::Visible : Cond::Kind::Text;
    // A bare X,Y parses as a target but is refused here, since these conditions ask about
    // something that has a name.
    if (!parse_target(rest, c.target) || c.target.kind == Target::Kind::Point) {
      why = "'" + k + "' needs an id, a path or #name";
      return false;
    }
  } else if (k == "scene") {
    c.kind = Cond::Kind::Scene;
  } else if (k == "opened-url") {
    c.kind = Cond::Kind::OpenedUrl;
  } else if (prefixed("muted:", rest)) {
    c.kind = Cond::Kind::Muted;
    c.arg = rest;
    if (rest.empty()) {
      why = "'" + k + "' needs a bus name";
      return false;
    }
  } else if (prefixed("root:", rest)) {
    c.kind = Cond::Kind::Root;
    c.arg = rest;
    if (rest.empty()) {
      why = "'" + k + "' needs a property name";
      return false;
    }
  } else if (prefixed("children:", rest) || prefixed("pos:", rest)) {
    c.kind = k[0] == 'c' ? Cond::Kind::Children : Cond::Kind::Pos;
    c.arg = rest;
    if (!safe_relative(rest)) {
      why = "'" + k + "' needs a node path";
      return false;
    }
  } else if (prefixed("on_screen:", rest)) {
    c.kind = Cond::Kind::OnScreen;
    if (!all_digits(rest)) {
      why = "'" + k + "' needs a menu-map id";
      return false;
    }
    c.arg = rest;
  } else if (prefixed("slot:", rest) || prefixed("names:", rest)) {
    c.kind = k[0] == 's' ? Cond::Kind::Slot : Cond::Kind::SlotNames;
    if (!parse_int(rest, c.slot) || c.slot < 0) {
      why = "'" + k + "' needs a slot number";
      return false;
    }
  } else if (prefixed("counter:", rest)) {
    c.kind = Cond::Kind::Counter;
    c.arg = rest;
  } else if (prefixed("file:", rest) || prefixed("same:", rest)) {
    c.kind = k[0] == 'f' ? Cond::Kind::File : Cond::Kind::Same;
    // `same:volume:prefs.cfg:audio/music` first gives up "volume" as the property; what is left
    // has the same shape as a `file:` key and goes through the code below. Further words are
    // refused because this kind takes no operator.
    if (c.kind == Cond::Kind::Same) {
      const size_t p = rest.find(':');
      c.property = rest.substr(0, p);
      rest = p == std::string::npos ? std::string() : rest.substr(p + 1);
      if (c.property.empty() || w.size() > 1) {
        why = "'" + k + "' needs same:PROPERTY:NAME:SECTION/KEY and no operator";
        return false;
      }
    }
    size_t colon = rest.find(':');
    // The last slash divides section from key, so a section may hold slashes itself: "a.cfg:x/y/z"
    // gives section "x/y" and key "z". A slash before the colon belongs to the file name, so
    // "dir/a.cfg:key" is refused for having none after it.
    size_t slash = colon == std::string::npos ? std::string::npos : rest.rfind('/');
    if (colon == std::string::npos || slash == std::string::npos || slash < colon) {
      why =
          "'" + k + "' needs " +
          (c.kind == Cond::Kind::File ? "file:NAME:SECTION/KEY" : "same:PROPERTY:NAME:SECTION/KEY");
      return false;
    }
    c.arg = rest.substr(0, colon);
    c.section = rest.substr(colon + 1, slash - colon - 1);
    c.file_key = rest.substr(slash + 1);
    // The section may be empty, as in "a.cfg:/key", but the key may not.
    if (!safe_relative(c.arg) || c.file_key.empty()) {
      why = "'" + k + "' names no file of the user folder";
      return false;
    }
  } else if (prefixed("exists:", rest)) {
    c.kind = Cond::Kind::Exists;
    c.arg = rest;
    if (!safe_relative(rest)) {
      why = "'" + k + "' names no file of the user folder";
      return false;
    }
  } else if (prefixed("pixel:", rest)) {
    c.kind = Cond::Kind::Pixel;
    if (!parse_point(rest, c.point)) {
      why = "'" + k + "' needs pixel:X,Y";
      return false;
    }
  } else {
    // Any other key is taken as a property name. A colon is not allowed in one, so a mistyped
    // prefix such as "lne:items" is reported here instead of being looked up as a property.
    for (char ch : k)
      if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '_')) {
        why = "unknown key '" + k + "'";
        return false;
      }
    c.kind = Cond::Kind::Property;
    c.arg = k;
  }
  if (c.kind == Cond::Kind::Len && c.arg.empty()) {
    why = "'len:' needs a property";
    return false;
  }
  if (c.kind == Cond::Kind::Counter && c.arg.empty()) {
    why = "'counter:' needs a counter id";
    return false;
  }
  // A bare key is a complete condition and leaves c.op as it came in. A pixel probe is the
  // exception, because it needs a colour to compare with.
  if (w.size() == 1) {
    if (c.kind == Cond::Kind::Pixel) {
      why = "a pixel probe needs == #RRGGBB";
      return false;
    }
    return true;
  }
  static const std::pair<const char*, Op> kOps[] = {{"==", Op::Eq}, {"!=", Op::Ne}, {"<", Op::Lt},
                                                    {"<=", Op::Le}, {">", Op::Gt},  {">=", Op::Ge}};
  // The operator must be a word of its own and is compared whole, so "<=" is never taken for "<".
  // `score ==3` fails, as its second word is "==3".
  bool found = false;
  for (const auto& [t, o] : kOps)
    if (w[1] == t) {
      c.op = o;
      found = true;
    }
  if (!found) {
    why = "unknown operator '" + w[1] + "'";
    return false;
  }
  // The value is the rest of the line after the operator.
  size_t at = text.find(w[1], text.find(w[0]) + w[0].size()) + w[1].size();
  // The value is cut from the raw text instead of being joined from the words, so runs of blanks
  // inside a quoted string survive. The search starts behind the key, so an operator sign within
  // the key is not mistaken for the operator.
  std::string value = trim(std::string_view(text).substr(at));
  if (value.empty()) {
    why = "'" + w[1] + "' needs a value";
    return false;
  }
  c.value_text = value;
  if (c.kind == Cond::Kind::Pixel) {
    if (c.op != Op::Eq && c.op != Op::Ne) {
      why = "a pixel probe compares with == or !=";
      return false;
    }
    // "#FF8000 +-4" gives the colour and a tolerance of 4. The plus-minus sign is two bytes in
    // UTF-8, as long as "+-", so both spellings drop two characters.
    std::vector<std::string> pv = words(value);
    std::string tol;
    if (pv.size() == 2 && pv[1].rfind("\xC2\xB1", 0) == 0)
      tol = pv[1].substr(2);
    else if (pv.size() == 2 && pv[1].rfind("+-", 0) == 0)
      tol = pv[1].substr(2);
    int64_t t = 0;
    // A second word without a sign leaves `tol` empty, which parse_int refuses, so "#FF8000 4" is
    // an error. With no second word t stays 0, an exact match.
    if (pv.empty() || !parse_colour(pv[0], c.value) || pv.size() > 2 ||
        (pv.size() == 2 && (!parse_int(tol, t) || t < 0 || t > 255))) {
      why = "a pixel probe needs #RRGGBB, optionally followed by \xC2\xB1T";
      return false;
    }
    c.tolerance = static_cast<int>(t);
    return true;
  }
  if (!parse_value(value, c.value)) {
    why = "'" + value + "' is no value";
    return false;
  }
  return true;
}

// `log:"TEXT" [OP N]`: the text between the quotes may hold spaces.
bool parse_log_cond(const std::string& text, Cond& c, std::string& why) {
  // The caller has already matched "log:", so the opening quote must be at index 4. The text ends
  // at the next quote and cannot contain one. `log:"a b" >= 2` closes at index 8 and gives the
  // text `a b` and the words ">=" and "2".
  const size_t open = 4, close = text.find('"', open + 1);
  if (text.size() < 6 || text[open] != '"' || close == std::string::npos || close == open + 1) {
    why = "'log:' needs a quoted text: log:\"TEXT\"";
    return false;
  }
  c.kind = Cond::Kind::Log;
  // The key keeps the prefix and quotes as written, while `arg` holds only the text between the
  // quotes.
  c.key = text.substr(0, close + 1);
  c.arg = text.substr(open + 1, close - open - 1);
  std::vector<std::string> w = words(text.substr(close + 1));
  if (w.empty()) return true;
  static const std::pair<const char*, Op> kOps[] = {{"==", Op::Eq}, {"!=", Op::Ne}, {"<", Op::Lt},
                                                    {"<=", Op::Le}, {">", Op::Gt},  {">=", Op::Ge}};
  bool found = false;
  for (const auto& [t, o] : kOps)
    if (w[0] == t) {
      c.op = o;
      found = true;
    }
  int64_t n = 0;
  // After an operator exactly one whole number must follow.
  if (!found || w.size() != 2 || !parse_int(w[1], n)) {
    why = "usage: log:\"TEXT\" [OP COUNT]";
    return false;
  }
  c.value_text = w[1];
  c.value = engine::Value(n);
  return true;
}

// The rewarded-ad and network commands; false with `why` for a malformed one, and `matched`
// false for any other verb.
bool parse_ads_command(const std::string& verb, const std::vector<std::string>& args, Command& cmd,
                       std::string& why, bool& matched) {
  using K = Command::Kind;
  // Set before any check, so that a known verb with bad arguments returns false with `matched`
  // still true. parse_command needs this to tell a usage error from an unknown command.
  matched = true;
  if (verb == "ads") {
    cmd.kind = K::Ads;
    if (args.size() == 1 && args[0] == "off") {
      cmd.name = "off";
      return true;
    }
    // The codes keep their order: `ads 3 0` stores the list [3, 0]. "off" counts only as the sole
    // argument; mixed with codes it fails as a number.
    engine::Array codes;
    for (const std::string& a : args) {
      int64_t code = 0;
      if (!parse_int(a, code) || code < 0 || code > 1000) {
        why = "usage: ads CODE... (0 fills, 3 no fill, other codes fail) or ads off";
        return false;
      }
      codes.push_back(engine::Value(code));
    }
    if (codes.empty()) {
      why = "usage: ads CODE... or ads off";
      return false;
    }
    cmd.value = engine::Value(codes);
    return true;
  }
  if (verb == "ad-close") {
    cmd.kind = K::AdClose;
    if (args.empty()) return true;
    why = "usage: ad-close";
    return false;
  }
  if (verb == "probe") {
    cmd.kind = K::Probe;
    int64_t status = 0;
    if (args.size() == 1 && args[0] == "error") {
      cmd.name = "error";
      return true;
    }
    if (args.size() == 1 && parse_int(args[0], status) && status >= 100 && status <= 599) {
      // The status travels in `frames`, which `probe` and `clock` reuse as a plain number; the
      // word form above goes into `name` instead.
      cmd.frames = status;
      return true;
    }
    why = "usage: probe STATUS|error (STATUS 100 to 599)";
    return false;
  }
  if (verb == "clock") {
    cmd.kind = K::Clock;
    int64_t seconds = 0;
    // Both bounds are exclusive, so values up to 1099511627775 pass in either direction.
    if (args.size() == 1 && parse_int(args[0], seconds) && seconds > -(int64_t{1} << 40) &&
        seconds < (int64_t{1} << 40)) {
      cmd.frames = seconds;
      return true;
    }
    why = "usage: clock SECONDS (whole seconds, may be negative)";
    return false;
  }
  matched = false;
  return false;
}

// ---- commands -------------------------------------------------------------------------------

// One command line (without its `@N`).
bool parse_command(const std::string& line, Command& cmd, std::string& why) {
  // `args` serves commands made of single words, while `rest` keeps the raw text for those where
  // blanks matter: expect, wait-until, set and type.
  auto [verb, rest] = split_word(line);
  std::vector<std::string> args = words(rest);
  // Demands an exact count and fills `why` itself. It has to run before args[0] is read, which the
  // && chains below ensure.
  auto need = [&](size_t n, const char* usage) {
    if (args.size() == n) return true;
    why = std::string("usage: ") + usage;
    return false;
  };
  auto target = [&](const std::string& w, Target& t) {
    if (parse_target(w, t)) return true;
    why = "'" + w + "' is no target (X,Y, an id, a path or #name)";
    return false;
  };
  using K = Command::Kind;
  if (verb == "tap" || verb == "press" || verb == "release") {
    cmd.kind = verb == "tap" ? K::Tap : verb == "press" ? K::Press : K::Release;
    // `tap T N`: N whole taps within one frame (a double tap faster than a frame).
    if (cmd.kind == K::Tap && args.size() == 2) {
      if (!parse_int(args[1], cmd.frames) || cmd.frames < 1 || cmd.frames > 10) {
        why = "usage: tap TARGET [TAPS] (TAPS within one frame, 1 to 10)";
        return false;
      }
      return target(args[0], cmd.a);
    }
    return need(1, "tap|press|release TARGET") && target(args[0], cmd.a);
  }
  if (verb == "drag") {
    cmd.kind = K::Drag;
    if (!need(3, "drag FROM TO FRAMES") || !target(args[0], cmd.a) || !target(args[1], cmd.b))
      return false;
    if (!parse_int(args[2], cmd.frames) || cmd.frames < 1) {
      why = "drag needs a number of frames of at least 1";
      return false;
    }
    return true;
  }
  if (verb == "key") {
    cmd.kind = K::Key;
    if (!need(1, "key back|escape|CODE")) return false;
    if (args[0] == "back")
      cmd.key = Command::KeyKind::Back;
    else if (args[0] == "escape")
      cmd.key = Command::KeyKind::Escape;
    else if (parse_int(args[0], cmd.key_code) && cmd.key_code >= 0)
      cmd.key = Command::KeyKind::Code;
    else {
      why = "'" + args[0] + "' is no key (back, escape or a key code)";
      return false;
    }
    return true;
  }
  if (verb == "wait") {
    cmd.kind = K::Wait;
    if (!need(1, "wait FRAMES")) return false;
    if (!parse_int(args[0], cmd.frames) || cmd.frames < 0) {
      why = "wait needs a number of frames";
      return false;
    }
    return true;
  }
  if (verb == "wait-until") {
    cmd.kind = K::WaitUntil;
    // A wait without its own limit gets 3600 frames.
    cmd.frames = 3600;
    std::string cond = rest;
    // A trailing `max N` bounds the wait.
    if (args.size() >= 3 && args[args.size() - 2] == "max") {
      if (!parse_int(args.back(), cmd.frames) || cmd.frames < 0) {
        why = "max needs a number of frames";
        return false;
      }
      // The last "max" is the limit word, because only a number follows it. An earlier one may be
      // part of the condition and must stay.
      cond = trim(std::string_view(rest).substr(0, rest.rfind("max")));
    }
    return parse_cond(cond, cmd.cond, why);
  }
  if (verb == "speed") {
    cmd.kind = K::Speed;
    if (!need(1, "speed S")) return false;
    // The upper bound also shuts out infinity, which parse_real accepts.
    if (!parse_real(args[0], cmd.speed) || cmd.speed <= 0 || cmd.speed > 100) {
      why = "speed needs a number above 0 and up to 100";
      return false;
    }
    return true;
  }
  if (verb == "expect") {
    cmd.kind = K::Expect;
    return parse_cond(rest, cmd.cond, why);
  }
  if (verb == "screenshot" || verb == "dump") {
    cmd.kind = verb == "dump" ? K::Dump : K::Screenshot;
    const char* ext = verb == "dump" ? ".cfg" : ".png";
    if (!need(1, verb == "dump" ? "dump F.cfg" : "screenshot F.png")) return false;
    const std::string& f = args[0];
    // The length test comes before compare so that `f.size() - 4` cannot wrap around, and it
    // refuses a name that is nothing but the extension.
    if (!engine::is_safe_name(f) || f.size() <= 4 || f.compare(f.size() - 4, 4, ext) != 0) {
      why = "'" + f + "' must be a plain file name ending in " + ext;
      return false;
    }
    cmd.name = f;
    return true;
  }
  if (verb == "user-file") {
    cmd.kind = K::UserFile;
    if (!need(2, "user-file NAME FIXTURE")) return false;
    if (!safe_relative(args[0]) || !safe_relative(args[1])) {
      why = "user-file needs two relative names without '..'";
      return false;
    }
    cmd.name = args[0];
    cmd.fixture = args[1];
    return true;
  }
  if (verb == "set") {
    cmd.kind = K::Set;
    if (args.size() < 2) {
      why = "usage: set KEY VALUE";
      return false;
    }
    cmd.name = args[0];
    // `rest` starts with the key, since split_word trimmed it, so cutting off the key's length
    // leaves the value with its inner blanks. At least two words were given, so the value is not
    // empty and front() below is valid.
    std::string value = trim(std::string_view(rest).substr(args[0].size()));
    if (cmd.name.rfind("slot:", 0) == 0) {
      int64_t n = 0;
      if (!parse_int(cmd.name.substr(5), n) || n < 0) {
        why = "'" + cmd.name + "' needs a slot number";
        return false;
      }
      // A list in config syntax, or plain names and ids.
      engine::Value v;
      // `set slot:2 [1, 2]` stores the parsed list, while `set slot:2 1 2` stores the strings "1"
      // and "2". A text that starts with '[' but does not parse as a list falls back to plain
      // words.
      if (value.front() == '[' && parse_value(value, v) && v.is_array()) {
        cmd.value = v;
      } else {
        engine::Array names;
        for (const std::string& w : words(value)) names.push_back(engine::Value(w));
        cmd.value = engine::Value(names);
      }
      return true;
    }
    if (!parse_value(value, cmd.value)) {
      why = "'" + value + "' is no value";
      return false;
    }
    return true;
  }
  if (verb == "type") {
    cmd.kind = K::Type;
    cmd.name = trim(rest);
    if (!cmd.name.empty()) return true;
    why = "usage: type TEXT";
    return false;
  }
  if (verb == "reload") {
    cmd.kind = K::Reload;
    return need(0, "reload");
  }
  if (verb == "kill") {
    cmd.kind = K::Kill;
    return need(0, "kill");
  }
  bool matched = false;
  // `matched` decides, not the result: a malformed ads command must return its own usage text and
  // not run on into the unknown command message.
  if (bool ok = parse_ads_command(verb, args, cmd, why, matched); matched) return ok;
  if (verb == "seed") {
    why = "seed must be the first command";
    return false;
  }
  why = "unknown command '" + verb + "'";
  return false;
}

// Expects a trimmed line that starts with '#'. An ordinary comment returns true with `was_header`
// false; only a misplaced or malformed header returns false. A header given twice overwrites the
// earlier value.
bool parse_header(const std::string& comment, Script& s, bool before_commands, std::string& why,
                  bool& was_header) {
  was_header = false;
  std::string body = trim(std::string_view(comment).substr(1));
  static const char* kHeads[] = {"run:", "user-folder:", "expect-signal:", "env:"};
  for (const char* h : kHeads) {
    size_t n = std::char_traits<char>::length(h);
    // Any comment that begins with one of these words and its colon counts as a header, so a
    // remark like "# run: see below" is an error.
    if (body.compare(0, n, h) != 0) continue;
    was_header = true;
    std::string v = trim(std::string_view(body).substr(n));
    if (!before_commands) {
      why = std::string("the header '# ") + h + "' must come before the first command";
      return false;
    }
    // The branches tell the headers apart by their first letters, "env:" from "expect-signal:" by
    // the second, and the last else takes what remains. A new entry in kHeads needs its own branch
    // before that else.
    if (h[0] == 'r') {
      if (v == "headless")
        s.run = RunMode::Headless;
      else if (v == "window")
        s.run = RunMode::Window;
      else if (v == "both")
        s.run = RunMode::Both;
      else {
        why = "'# run:' takes headless, window or both, got '" + v + "'";
        return false;
      }
    } else if (h[0] == 'e' && h[1] == 'n') {
      // The runner sets it before the game starts; the player only checks its form.
      const size_t eq = v.find('=');
      // The name must be non-empty and must not start with a digit; the loop below then allows
      // letters, digits and underscores. The value may be empty, as in "A=". Testing `eq > 0`
      // first keeps v[0] valid.
      bool ok = eq != std::string::npos && eq > 0 && v.find_first_of(" \t") == std::string::npos &&
                !std::isdigit(static_cast<unsigned char>(v[0]));
      for (size_t i = 0; ok && i < eq; ++i)
        ok = std::isalnum(static_cast<unsigned char>(v[i])) || v[i] == '_';
      if (!ok) {
        why = "'# env:' takes one NAME=VALUE without blanks, got '" + v + "'";
        return false;
      }
    } else if (h[0] == 'u') {
      if (!engine::is_safe_name(v)) {
        why = "'# user-folder:' needs a plain folder name, got '" + v + "'";
        return false;
      }
      s.user_folder = v;
    } else {
      static const char* kSignals[] = {"KILL", "TERM", "ABRT", "SEGV", "INT"};
      bool ok = false;
      for (const char* sig : kSignals) ok = ok || v == sig;
      if (!ok) {
        why = "'# expect-signal:' takes KILL, TERM, ABRT, SEGV or INT, got '" + v + "'";
        return false;
      }
      s.expect_signal = v;
    }
    return true;
  }
  return true;
}

}  // namespace

// ---- targets, values and whole scripts ------------------------------------------------------

bool parse_target(const std::string& w, Target& t) {
  // Clears what an earlier parse left in `t`. The spelling is stored before any check, so it is
  // there even for a word that is refused.
  t = {};
  t.spelled = w;
  if (w.empty()) return false;
  if (w[0] == '#') {
    t.kind = Target::Kind::Name;
    t.text = w.substr(1);
    return engine::is_safe_name(t.text);
  }
  // The order of these tests decides the kind. "world:1,2" holds a comma and would otherwise be
  // read as a plain point, and "42" would otherwise be a path.
  if (w.compare(0, 6, "world:") == 0) {
    t.kind = Target::Kind::World;
    return parse_point(w.substr(6), t.point);
  }
  if (w.size() >= 3 && w.back() == ']') {
    // "list[12]" has its bracket at 4 and gives the path "list" and the index 12. all_digits keeps
    // out signs, and parse_int then refuses an index too large for 64 bits.
    size_t open = w.rfind('[');
    if (open == std::string::npos || open == 0) return false;
    t.kind = Target::Kind::ListItem;
    t.text = w.substr(0, open);
    std::string idx = w.substr(open + 1, w.size() - open - 2);
    return all_digits(idx) && parse_int(idx, t.index) && safe_relative(t.text);
  }
  // A comma anywhere makes the word a point, so a path with a comma in it cannot be a target.
  if (w.find(',') != std::string::npos) {
    t.kind = Target::Kind::Point;
    return parse_point(w, t.point);
  }
  if (all_digits(w)) {
    t.kind = Target::Kind::MenuId;
    t.text = w;
    return true;
  }
  t.kind = Target::Kind::Path;
  t.text = w;
  return safe_relative(w);
}

// Borrows the config reader: the text becomes the only value of a small one-key file and is read
// back, so scenario values follow the same syntax as config files. `out` is untouched on failure.
bool parse_value(const std::string& text, engine::Value& out) {
  engine::ConfigFile f;
  // A line break inside would start another key; the reader refuses nothing else we need.
  if (text.empty() || text.find('\n') != std::string::npos) return false;
  if (!f.parse("[v]\nv = " + text + "\n") || !f.has_section_key("v", "v")) return false;
  out = f.get_value("v", "v");
  return true;
}

// Truthy, the condition without an operator, gives an empty string. The switch has no default, so
// a compiler that checks enum switches can point out a new operator left unhandled.
const char* op_text(Op op) {
  switch (op) {
    case Op::Eq:
      return "==";
    case Op::Ne:
      return "!=";
    case Op::Lt:
      return "<";
    case Op::Le:
      return "<=";
    case Op::Gt:
      return ">";
    case Op::Ge:
      return ">=";
    case Op::Truthy:
      break;
  }
  return "";
}

// Reads line by line and stops at the first error, with its line number and reason in `err`. The
// script is built in `s` and moved to `out` only at the end, so a failed parse leaves `out` as it
// was. `out.file` is an input and must be set before the call.
bool parse_script(std::string_view text, Script& out, ParseError& err) {
  Script s;
  s.file = out.file;
  int line_no = 0;
  size_t pos = 0;
  bool any_command = false;
  bool frames_started = false;  // a command that takes frames ran
  auto fail = [&](std::string why) {
    err = {line_no, std::move(why)};
    return false;
  };
  // The last line sets pos to text.size() + 1, which ends the loop. A text that ends in a line
  // break yields one more empty line, which is skipped; an empty text succeeds with no commands.
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    std::string_view raw =
        text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
    ++line_no;
    std::string line = trim(raw);
    if (line.empty()) continue;
    if (line[0] == '#') {
      std::string why;
      bool header = false;
      // `seed` and `user-file` count as commands too, so headers have to stand above them.
      if (!parse_header(line, s, !any_command, why, header)) return fail(why);
      continue;
    }
    Command cmd;
    cmd.line = line_no;
    if (line[0] == '@') {
      // "@120 tap 5" sets at_frame to 120 and goes on with "tap 5"; "@120" alone becomes a command
      // of its own. The checks below read a negative at_frame as no frame given, so negative
      // numbers are refused here.
      auto [at, rest] = split_word(line);
      if (!parse_int(at.substr(1), cmd.at_frame) || cmd.at_frame < 0)
        return fail("'" + at + "' needs a frame number");
      if (rest.empty()) {
        cmd.kind = Command::Kind::AtFrame;
        s.commands.push_back(cmd);
        any_command = frames_started = true;
        continue;
      }
      line = rest;
    }
    auto [verb, rest] = split_word(line);
    if (verb == "seed") {
      // A `user-file` or an earlier `seed` also counts, so this refuses a second seed as well.
      if (any_command) return fail("seed must be the first command");
      int64_t n = 0;
      std::vector<std::string> a = words(rest);
      if (a.size() != 1 || !parse_int(a[0], n) || n < 0)
        return fail("usage: seed N (a whole number)");
      if (cmd.at_frame >= 0) return fail("seed takes no frame");
      s.seed = static_cast<uint64_t>(n);
      // frames_started stays false, so `user-file` lines may still follow the seed.
      any_command = true;
      continue;
    }
    std::string why;
    if (!parse_command(line, cmd, why)) return fail(why);
    // Several `user-file` lines may stand in a row, because they do not set frames_started; the
    // first command of any other kind closes that opening part.
    if (cmd.kind == Command::Kind::UserFile) {
      if (frames_started || cmd.at_frame >= 0)
        return fail("user-file must come before frame 0 (before every other command)");
    } else {
      frames_started = true;
    }
    // Records on the script that some condition reads a pixel, so whoever runs it need not search
    // the commands for one.
    if (cmd.kind == Command::Kind::Expect || cmd.kind == Command::Kind::WaitUntil)
      if (cmd.cond.kind == Cond::Kind::Pixel) s.probes_pixels = true;
    any_command = true;
    s.commands.push_back(std::move(cmd));
  }
  out = std::move(s);
  return true;
}

}  // namespace game::scenario
