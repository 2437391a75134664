// The built-in tracks: each a list of obstacles in a 1080 x 2400 column, written as a map
// folder with an icon drawn from the same list. They stack as legs, so each one takes the
// marbles in across its whole width at the top and lets them out through a gap at the bottom.
#include <cmath>
#include <string>
#include <vector>

#include "runtime/menu_contract.h"
#include "runtime/obj/obj_tween.h"
#include "tools/content/build_kit.h"
#include "tools/content/catalogue.h"
#include "tools/content/maps.h"
#include "tools/content/paint.h"

namespace game::content {

namespace {

constexpr double kW = 1080, kH = 2400;
constexpr double kHalfPi = 1.5707963267948966;

struct Piece {
  enum Kind { Peg, Bar, Spinner } kind;
  Vec2 pos;
  double a = 0, b = 0;  // peg: radius; bar: length, thickness
  double rot = 0;       // radians
  std::string colour;
};

struct Track {
  std::string name;
  std::string colour;  // the track's accent
  std::vector<Piece> pieces;
};

Piece peg(double x, double y, double r, const std::string& c) { return {Piece::Peg, {x, y}, r, 0, 0, c}; }
Piece bar(double x, double y, double len, double rot, const std::string& c, double t = 26) {
  return {Piece::Bar, {x, y}, len, t, rot, c};
}
Piece spinner(double x, double y, double len, const std::string& c) { return {Piece::Spinner, {x, y}, len, 22, 0, c}; }

// The side walls every track has, and a funnel that ends in a gap in the middle.
void frame(Track& t) {
  t.pieces.push_back(bar(15, kH / 2, kH, kHalfPi, ui::kInk, 30));
  t.pieces.push_back(bar(kW - 15, kH / 2, kH, kHalfPi, ui::kInk, 30));
  t.pieces.push_back(bar(250, kH - 170, 520, 0.42, ui::kInk));
  t.pieces.push_back(bar(kW - 250, kH - 170, 520, -0.42, ui::kInk));
}

void peg_field(Track& t, double y0, int rows, double dy, const std::string& c, double r = 16) {
  for (int row = 0; row < rows; ++row) {
    double off = row % 2 ? 60 : 0;
    for (double x = 120 + off; x < kW - 100; x += 120) t.pieces.push_back(peg(x, y0 + row * dy, r, c));
  }
}

std::vector<Track> tracks() {
  std::vector<Track> out;
  {  // 0: a classic peg board
    Track t{"Peg Valley", ui::kBlue, {}};
    frame(t);
    peg_field(t, 200, 12, 150, ui::kBlue);
    t.pieces.push_back(bar(300, 2080, 380, 0.3, ui::kOrange));
    t.pieces.push_back(bar(780, 2080, 380, -0.3, ui::kOrange));
    out.push_back(t);
  }
  {  // 1: zig-zag ramps
    Track t{"Zig Zag", ui::kOrange, {}};
    frame(t);
    for (int i = 0; i < 7; ++i) {
      bool left = i % 2 == 0;
      t.pieces.push_back(bar(left ? 420 : 660, 250 + i * 270, 760, left ? 0.22 : -0.22, ui::kOrange));
    }
    peg_field(t, 2130, 1, 100, ui::kPink, 14);
    out.push_back(t);
  }
  {  // 2: spinners
    Track t{"Windmills", ui::kPurple, {}};
    frame(t);
    peg_field(t, 180, 3, 130, ui::kPurple);
    for (int i = 0; i < 4; ++i) {
      double y = 700 + i * 340;
      t.pieces.push_back(spinner(i % 2 ? 720 : 360, y, 300, ui::kPurple));
      t.pieces.push_back(peg(i % 2 ? 300 : 780, y, 40, ui::kTeal));
    }
    out.push_back(t);
  }
  {  // 3: funnels
    Track t{"Funnels", ui::kTeal, {}};
    frame(t);
    for (int i = 0; i < 3; ++i) {
      double y = 400 + i * 600;
      t.pieces.push_back(bar(260, y, 480, 0.5, ui::kTeal));
      t.pieces.push_back(bar(kW - 260, y, 480, -0.5, ui::kTeal));
      peg_field(t, y + 220, 2, 120, ui::kYellow, 14);
    }
    out.push_back(t);
  }
  {  // 4: a mixed course
    Track t{"Grand Prix", ui::kRed, {}};
    frame(t);
    peg_field(t, 180, 4, 130, ui::kRed);
    t.pieces.push_back(bar(400, 800, 720, 0.2, ui::kOrange));
    t.pieces.push_back(spinner(760, 1100, 320, ui::kPurple));
    t.pieces.push_back(bar(680, 1400, 720, -0.2, ui::kOrange));
    t.pieces.push_back(spinner(320, 1700, 320, ui::kPurple));
    peg_field(t, 1900, 2, 110, ui::kBlue, 14);
    out.push_back(t);
  }
  return out;
}

engine::Image track_icon(const Track& t) {
  Painter p(150, 255);
  p.fill(rounded_rect({0, 0}, {150, 255}, 18), [&](Vec2 q) {
    return hex("#7cc8ff").lerp(hex("#c9f3e4"), q.y / 255);
  });
  double k = 245 / kH;
  Vec2 o{(150 - kW * k) / 2, 5};
  for (const Piece& pc : t.pieces) {
    Vec2 c = o + pc.pos * k;
    engine::Color col = hex(pc.colour.c_str());
    if (pc.kind == Piece::Peg) {
      p.fill(circle(c, std::max(1.2, pc.a * k)), col);
    } else {
      Vec2 d{std::cos(pc.rot) * pc.a * k / 2, std::sin(pc.rot) * pc.a * k / 2};
      p.fill(capsule(c - d, c + d, std::max(0.8, pc.b * k / 2)), col);
    }
  }
  p.fill(rounded_rect({0, 215}, {150, 255}, 0), hex(t.colour.c_str()));
  p.clip(rounded_rect({0, 0}, {150, 255}, 18));
  return p.image();
}

}  // namespace

bool write_tracks(Output& out) {
  std::vector<Track> all = tracks();
  for (size_t i = 0; i < all.size() && static_cast<int>(i) < menu::kBuiltinTrackCount; ++i) {
    const Track& t = all[i];
    MapScene s;
    int n = 0;
    for (const Piece& pc : t.pieces) {
      std::string id = std::to_string(n++);
      PlacedObject* b = nullptr;
      switch (pc.kind) {
        case Piece::Peg:
          b = body(id, pc.pos, Shape::circle(pc.a), {"textures/objects/1.png", pc.colour});
          break;
        case Piece::Bar:
        case Piece::Spinner:
          b = body(id, pc.pos, Shape::rect(pc.a, pc.b), {"textures/objects/rounded.png", pc.colour});
          b->set_rotation(pc.rot);
          break;
      }
      b->obj_bounce = 0.3;
      if (pc.kind == Piece::Spinner) {
        auto* rot = new TweenRot();
        rot->set_name("TweenRot");
        rot->ini_val = 0.0;
        rot->fin_val = (n % 2 ? 360.0 : -360.0);
        rot->duration = 3;
        rot->ease_type = 0;
        b->add_child(rot);
        b->anim_rot = true;
        b->anim_astart = true;
      }
      s.add(b);
    }
    std::string folder = "tracks/" + std::to_string(i);
    if (!s.write(out.path(folder), std::to_string(i), t.name)) out.fail();
    out.png(folder + "/icon.png", track_icon(t));
  }
  return out.ok();
}

}  // namespace game::content
