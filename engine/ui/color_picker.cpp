/*
 * Keeps one colour and lets the player edit it through a saturation/value area, bars, swatches and
 * a text field. A press picks the zone to drag, each later motion turns the pointer position into
 * a new colour, and user_set stores it and emits the signal. Typed hex and swatch clicks end in
 * user_set too, while set_color is the silent way in. The hue lives beside the colour because grey
 * and black carry none. The rectangles are computed from the width on demand, each starting from
 * the one above it.
 */
#include "engine/ui/color_picker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/render/canvas.h"
#include "engine/ui/text_field.h"
#include "engine/ui/theme.h"

namespace engine {

ENGINE_REGISTER_CLASS(ColorPicker);

namespace {
constexpr double kBar = 44, kGap = 12, kField = 64, kSwatch = 56;
}

void ColorPicker::bind(ClassInfo& c) {
  c.prop("color", &ColorPicker::color, &ColorPicker::set_color);
  c.prop("edit_alpha", &ColorPicker::edit_alpha, &ColorPicker::set_edit_alpha);
  c.method<ColorPicker>("add_preset", [](ColorPicker& p, const Args& a) {
    if (!a.empty()) p.add_preset(a[0].as_color());
    return Value();
  });
  c.method<ColorPicker>("erase_preset", [](ColorPicker& p, const Args& a) {
    if (!a.empty()) p.erase_preset(a[0].as_color());
    return Value();
  });
  c.method<ColorPicker>("get_presets", [](ColorPicker& p, const Args&) {
    Array out;
    for (Color preset : p.presets()) out.emplace_back(preset);
    return Value(std::move(out));
  });
  c.add_signal("color_changed");
}

ColorPicker::ColorPicker() {
  set_size({600, 600});
  // The field must stay the first child, since hex_field() looks it up as child 0.
  auto* field = new TextField();
  field->set_name("HexField");
  // Nine characters hold '#' and eight hex digits.
  field->set_max_length(9);
  add_child(field);
  field->connect(
      "text_entered",
      [this](const Args& a) {
        Color c;
        if (parse_hex(a.empty() ? "" : a[0].as_string(), c)) {
          // With alpha editing off, the current alpha survives even when eight digits were typed.
          if (!edit_alpha_) c.a = color_.a;
          user_set(c);
        } else {
          sync_hex();  // a typo puts the current colour back
        }
      },
      0, id());
  sync_hex();
}

TextField* ColorPicker::hex_field() const { return dynamic_cast<TextField*>(child(0)); }

// Grey has no saturation and black no value, so the hue computed from them means nothing. The old
// hue_ is then kept, and the area and the hue marker do not jump while the player drags through
// grey.
void ColorPicker::set_color(Color c) {
  color_ = c;
  double h, s, v;
  c.to_hsv(h, s, v);
  if (s > 0 && v > 0) hue_ = h;
  sync_hex();
}

// Every edit by the player passes through here. An equal colour returns early, so a drag that does
// not change the colour emits nothing.
void ColorPicker::user_set(Color c) {
  if (c == color_) return;
  set_color(c);
  emit("color_changed", {color_});
}

void ColorPicker::add_preset(Color c) {
  if (std::find(presets_.begin(), presets_.end(), c) == presets_.end()) presets_.push_back(c);
}

void ColorPicker::erase_preset(Color c) {
  presets_.erase(std::remove(presets_.begin(), presets_.end(), c), presets_.end());
}

std::string ColorPicker::hex() const {
  // Channels are clamped before rounding so that each gives exactly two digits: 0.5 becomes 127.5,
  // rounds to 128 and prints as 80, and 1.7 prints as ff.
  auto b = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
  char buf[16];
  if (edit_alpha_)
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", b(color_.r), b(color_.g), b(color_.b),
                  b(color_.a));
  else
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", b(color_.r), b(color_.g), b(color_.b));
  return buf;
}

// Takes six or eight digits in either case and writes `out` only on success. "#ff8000" gives 255,
// 128, 0 and the preset alpha of 255, so six digits mean opaque.
bool ColorPicker::parse_hex(const std::string& in, Color& out) {
  std::string s = !in.empty() && in[0] == '#' ? in.substr(1) : in;
  if (s.size() != 6 && s.size() != 8) return false;
  int v[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < s.size(); i += 2) {
    int byte = 0;
    for (size_t j = i; j < i + 2; ++j) {
      char ch = s[j];
      int d = ch >= '0' && ch <= '9'   ? ch - '0'
              : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
              : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                       : -1;
      if (d < 0) return false;
      byte = byte * 16 + d;
    }
    v[i / 2] = byte;
  }
  out = Color::from_rgba8(static_cast<uint8_t>(v[0]), static_cast<uint8_t>(v[1]),
                          static_cast<uint8_t>(v[2]), static_cast<uint8_t>(v[3]));
  return true;
}

// Places the field as well as filling it, because its top depends on whether the alpha bar takes
// up room.
void ColorPicker::sync_hex() {
  if (TextField* f = hex_field()) {
    f->set_text(hex());
    f->set_position({0, alpha_rect().end().y + kGap});
    f->set_size({size().x, kField});
  }
}

Rect2 ColorPicker::sv_rect() const { return {0, 0, size().x, size().x * 0.5}; }
Rect2 ColorPicker::hue_rect() const { return {0, sv_rect().end().y + kGap, size().x, kBar}; }
Rect2 ColorPicker::alpha_rect() const {
  Rect2 h = hue_rect();
  // Without alpha editing the bar collapses to zero height at the foot of the hue bar, so what
  // lies below moves up. At width 600 the field starts at 424 with the bar and at 368 without.
  return edit_alpha_ ? Rect2(0, h.end().y + kGap, size().x, kBar)
                     : Rect2(0, h.end().y, size().x, 0);
}
Rect2 ColorPicker::preset_rect(size_t i) const {
  double top = alpha_rect().end().y + kGap + kField + kGap;
  // The last swatch in a row needs no gap after it, hence the added kGap: at width 600, 612 / 68
  // gives 9. Swatch 10 then falls in row 1, column 1, at x 68. At least one per row keeps the
  // division below valid.
  int per_row = std::max(1, static_cast<int>((size().x + kGap) / (kSwatch + kGap)));
  auto row = static_cast<double>(i / static_cast<size_t>(per_row)),
       col = static_cast<double>(i % static_cast<size_t>(per_row));
  return {col * (kSwatch + kGap), top + row * (kSwatch + kGap), kSwatch, kSwatch};
}

// Positions are clamped, so a drag that leaves the zone holds at its edge. In a 600 by 300 area
// the point (150, 75) gives saturation 0.25 and value 0.75, as value falls downwards.
void ColorPicker::drag_to(Vec2 p) {
  double h, s, v;
  color_.to_hsv(h, s, v);
  if (drag_ == Drag::SV) {
    Rect2 r = sv_rect();
    s = std::clamp((p.x - r.position.x) / r.size.x, 0.0, 1.0);
    v = 1 - std::clamp((p.y - r.position.y) / r.size.y, 0.0, 1.0);
    // Uses hue_ and not the h computed above, which is lost once the colour is grey.
    user_set(Color::from_hsv(hue_, s, v, color_.a));
  } else if (drag_ == Drag::Hue) {
    Rect2 r = hue_rect();
    // hue_ is written directly because on a grey colour user_set sees no change and returns, yet
    // the marker must still move. The upper limit stays just under 1, where the hue circle closes
    // on red again.
    hue_ = std::clamp((p.x - r.position.x) / r.size.x, 0.0, 1.0 - 1e-9);
    user_set(Color::from_hsv(hue_, s, v, color_.a));
  } else if (drag_ == Drag::Alpha) {
    Rect2 r = alpha_rect();
    Color c = color_;
    c.a = std::clamp((p.x - r.position.x) / r.size.x, 0.0, 1.0);
    user_set(c);
  }
}

void ColorPicker::gui_input(const InputEvent& e) {
  if (e.kind == InputKind::PointerMotion) {
    if (drag_ != Drag::None) drag_to(e.position);
    return;
  }
  if (e.kind != InputKind::PointerButton || e.button != 1) return;
  if (!e.pressed) {
    drag_ = Drag::None;
    return;
  }
  Vec2 p = e.position;
  if (sv_rect().has_point(p))
    drag_ = Drag::SV;
  else if (hue_rect().has_point(p))
    drag_ = Drag::Hue;
  else if (edit_alpha_ && alpha_rect().has_point(p))
    drag_ = Drag::Alpha;
  else {
    // A swatch applies its colour on the press and starts no drag. A press in a gap does nothing.
    for (size_t i = 0; i < presets_.size(); ++i)
      if (preset_rect(i).has_point(p)) {
        user_set(presets_[i]);
        return;
      }
    return;
  }
  // The press itself already picks a colour, without waiting for motion.
  drag_to(p);
}

void ColorPicker::draw(Canvas& c) {
  sync_hex();
  const Theme& th = theme();
  Rect2 sv = sv_rect();
  // The square: white to the hue across, black downwards, as four corner colours.
  Color pure = Color::from_hsv(hue_, 1, 1);
  Vec2 a = sv.position, b = a + Vec2{sv.size.x, 0}, d = a + Vec2{0, sv.size.y}, e = sv.end();
  c.draw_polygon({a, b, e, d}, {Color(1, 1, 1, 1), pure, Color(0, 0, 0, 1), Color(0, 0, 0, 1)});
  Rect2 hr = hue_rect();
  // Twelve pieces put a corner on every pure and every two-channel hue, so blending between
  // neighbouring corners follows the hue circle.
  const int n = 12;
  for (int i = 0; i < n; ++i) {
    double x0 = hr.position.x + hr.size.x * i / n, x1 = hr.position.x + hr.size.x * (i + 1) / n;
    Color c0 = Color::from_hsv(static_cast<double>(i) / n, 1, 1),
          c1 = Color::from_hsv(static_cast<double>(i + 1) / n - 1e-9, 1, 1);
    c.draw_polygon({{x0, hr.position.y}, {x1, hr.position.y}, {x1, hr.end().y}, {x0, hr.end().y}},
                   {c0, c1, c1, c0});
  }
  double h, s, v;
  color_.to_hsv(h, s, v);
  c.draw_circle({sv.position.x + s * sv.size.x, sv.position.y + (1 - v) * sv.size.y}, 10,
                th.grabber);
  // The marker follows hue_, not the colour's own hue, so it stays in place on grey.
  c.draw_rect(Rect2(hr.position.x + hue_ * hr.size.x - 3, hr.position.y, 6, hr.size.y), th.grabber);
  if (edit_alpha_) {
    Rect2 ar = alpha_rect();
    Color clear = color_, full = color_;
    clear.a = 0;
    full.a = 1;
    c.draw_rect(ar, th.track);
    c.draw_polygon(
        {ar.position, {ar.end().x, ar.position.y}, ar.end(), {ar.position.x, ar.end().y}},
        {clear, full, full, clear});
    c.draw_rect(Rect2(ar.position.x + color_.a * ar.size.x - 3, ar.position.y, 6, ar.size.y),
                th.grabber);
  }
  for (size_t i = 0; i < presets_.size(); ++i) {
    Rect2 r = preset_rect(i);
    c.draw_rect(r, presets_[i]);
    c.draw_rect(r, presets_[i] == color_ ? th.accent : th.track, false, 3);
  }
}

}  // namespace engine
