/*
 * Turns numbers and colours into text, and hex text back into colours. hundredths_text rounds
 * before it prints; number_text keeps full precision.
 */
#include "runtime/text_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/ui/rich_text.h"

namespace game {

std::string number_text(double d) {
  if (!std::isfinite(d)) return "0";
  // Whole values go through int64_t because to_chars picks the shortest form, which makes 100000
  // "1e+05"; -0.0 becomes "0" here.
  if (d == std::floor(d) && std::fabs(d) < 9e15) return std::to_string(static_cast<int64_t>(d));
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, d);
  return std::string(buf, res.ptr);
}

std::string number_text(const engine::Value& v) {
  if (v.is_int()) return std::to_string(v.as_int());
  if (v.is_real()) return number_text(v.as_real());
  return v.to_string();
}

std::string hundredths_text(double seconds) {
  double r = std::round(seconds * 100.0) / 100.0;
  if (r == 0) r = 0;  // no "-0"
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", r);
  std::string s(buf);
  while (!s.empty() && s.back() == '0') s.pop_back();
  // Zeros stop at the point, so 10 goes "10.00", "10.", "10".
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

namespace {
int to_byte(double v) {
  // Clamping keeps each channel to two hex digits: 0.5 gives 127.5, rounded to 128, "80".
  long b = std::lround(engine::clamp(v, 0, 1) * 255.0);
  return static_cast<int>(b);
}
}  // namespace

std::string color_hex(engine::Color c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02x%02x%02x", to_byte(c.r), to_byte(c.g), to_byte(c.b));
  return buf;
}

bool color_from_hex(const std::string& text, engine::Color& out) {
  return engine::parse_hex_color(text, out);
}

}  // namespace game
