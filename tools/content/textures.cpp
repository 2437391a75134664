// The generated pictures: marble faces, flags and emoji faces, buttons and panels, icons,
// backgrounds and the small textures the race uses. A clean, bright, flat look: white shapes
// for whatever the map tints, strong colours where a picture is the content.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "engine/core/log.h"
#include "engine/io/folders.h"
#include "engine/text/font.h"
#include "tools/content/catalogue.h"
#include "tools/content/output.h"
#include "tools/content/paint.h"

namespace game::content {

namespace {

constexpr double kPi = 3.14159265358979323846;
const Color kWhite{1, 1, 1, 1};
const Color kBlack{0, 0, 0, 1};

double clamp01(double v) { return v < 0 ? 0 : v > 1 ? 1 : v; }
double len(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
// Scales the opacity the colour already has instead of setting it: 0.5 applied to a colour of
// opacity 0.7 gives 0.35.
Color alpha(Color c, double a) { return {c.r, c.g, c.b, c.a * a}; }

// Soft light from the upper left and a touch of shade below: flat, with just enough roundness
// to read as a ball.
std::function<Color(Vec2)> ball_shade(Color base, Vec2 c, double r) {
  // The closure copies base, centre and radius, so it stays valid after this call returns.
  return [=](Vec2 p) {
    // The light is 1 at a point up and left of the centre and falls to 0 at 1.5 r from it. At the
    // ball's centre the distance is 0.57 r, so light is 0.62 and the mix towards white is 0.30 *
    // 0.62 * 0.62, about 12 %.
    double light = clamp01(1 - len(p - (c + Vec2{-0.35 * r, -0.45 * r})) / (1.5 * r));
    // y grows downwards, so the shade is 0 over the whole upper half and reaches 1, a 16 % mix
    // towards black, at the lowest point.
    double dark = clamp01((p.y - c.y) / r);
    return base.lerp(kWhite, 0.30 * light * light).lerp(kBlack, 0.16 * dark * dark);
  };
}

// Goes on after the body and any features, since both fills are translucent and an opaque fill
// painted later would hide them. The rim band is centred on its radius: r - 1.5 with a width of 3
// ends exactly at r.
void gloss(Painter& p, Vec2 c, double r) {
  p.fill(circle(c + Vec2{-0.34 * r, -0.38 * r}, 0.22 * r), alpha(kWhite, 0.55));
  p.fill(ring(c, r - 1.5, 3), alpha(kBlack, 0.18));
}

// Marble faces are 128 px: a race marble is 131 px across and a button 110, and 419 faces
// stay in memory while the game runs. The boss, drawn larger, keeps 250.
constexpr int kMarbleSide = 128;
constexpr int kBossSide = 250;

engine::Image colour_marble(Color base) {
  // Drawing happens in units of a 128-wide square whatever the pixel size, so the radius 62 used
  // for the marbles leaves a margin of 2 units around the ball and stays right if kMarbleSide
  // changes.
  Painter p = Painter::scaled(128, kMarbleSide);
  Vec2 c = p.centre();
  double r = 62;
  p.fill(circle(c, r), ball_shade(base, c, r));
  gloss(p, c, r);
  return p.image();
}

// A polished ball that mirrors a bright sky over a dark ground: the chrome marble, whose
// brightness the race swings.
engine::Image chrome_marble() {
  Painter p = Painter::scaled(128, kMarbleSide);
  Vec2 c = p.centre();
  double r = 62;
  p.fill(circle(c, r), [=](Vec2 q) {
    double t = (q.y - c.y) / r;  // -1 top, 1 bottom
    // The sky runs from light at t = -1 to grey at t = 0 and holds that grey down to the horizon
    // at t = 0.05. The ground starts dark there and brightens towards the bottom; the hard jump
    // between the two is what reads as a reflection.
    Color sky = hex("#f4f7fb").lerp(hex("#9aa6b8"), clamp01(t + 1));
    Color ground = hex("#3a4150").lerp(hex("#c9d1dc"), clamp01(t));
    return t < 0.05 ? sky : ground;
  });
  gloss(p, c, r);
  return p.image();
}

// ---- flags and faces from the colour emoji font -------------------------------------------

// The system's colour emoji face; without it the flags and faces are drawn by code instead.
const engine::FontFaceRef& emoji_face() {
  // The lambda runs on the first call only. A missing font is remembered as well, so the log line
  // appears once per run and later calls return the same null face, which callers must test for.
  static const engine::FontFaceRef face = [] {
    const char* path = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
    engine::FontFaceRef f = engine::path_exists(path) ? engine::FontFace::load(path) : nullptr;
    if (!f)
      engine::log_line(std::string("content: no colour emoji font at ") + path +
                       "; flags and faces are drawn instead");
    return f;
  }();
  return face;
}

// The emoji `text` as one picture cropped to its ink; empty when it does not render.
engine::Image glyph_image(const std::string& text) {
  if (!emoji_face()) return {};
  engine::Font font(emoji_face(), 109);  // the size of the face's bitmaps
  engine::Texture t = font.render_line(text).fill;
  if (t.empty()) return {};
  engine::Image img = engine::Image::create(t.width(), t.height());
  // Four bytes per pixel. Widening to size_t before multiplying keeps the product out of int
  // arithmetic.
  std::copy(t.pixels(), t.pixels() + size_t(t.width()) * t.height() * 4, img.data());
  // The box starts inside out, with the minima past the far edge and the maxima at -1. If no pixel
  // has an alpha above 16, x1 stays below x0 and the picture is reported as empty; fainter pixels
  // do not widen the box.
  int x0 = img.width(), y0 = img.height(), x1 = -1, y1 = -1;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.pixels()[(size_t(y) * img.width() + x) * 4 + 3] > 16) {
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
      }
  if (x1 < x0) return {};
  // A sequence the font has no picture for comes out as several glyphs side by side.
  if (img.width() > img.height() * 3 / 2) return {};
  // Both bounds are inclusive, hence the + 1: ink from column 10 to column 117 is 108 columns
  // wide.
  return img.cropped(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
}

// Declared ahead because glyph_marble picks its ball colour with it.
Color telling_colour(const engine::Image& img);

// A marble face from an emoji. A flag fills the marble: scaled until its shorter side covers
// it `zoom` times, centred, cut round, with the marbles' soft light. A face fits whole (its
// longer side `zoom` times the marble) on a pale ball of its own colour, so a penguin keeps
// its head. Every one gets the marbles' rim.
engine::Image glyph_marble(const std::string& text, double zoom, bool flag) {
  engine::Image g = glyph_image(text);
  if (g.empty()) return {};
  int side = std::min(g.width(), g.height());
  if (!flag) side = std::max(g.width(), g.height());
  // A flag of 120 x 80 at zoom 1.15 uses its shorter side: k = 128 * 1.15 / 80 = 1.84, giving 221
  // x 147, which covers the square. A face of 120 x 110 at zoom 1 uses its longer side: k is about
  // 1.067, giving 128 x 117, which fits inside it. glyph_image never hands over a picture without
  // ink, so side is not 0 here.
  double k = kMarbleSide * zoom / side;
  // The lower limit of 1 keeps a very thin picture from being rounded to a size of 0.
  engine::Image big = g.resized(std::max(1, int(std::lround(g.width() * k))),
                                std::max(1, int(std::lround(g.height() * k))));
  // For a flag this canvas stays blank, so the flag is laid over transparency; only a face gets a
  // ball beneath it.
  Painter p(kMarbleSide, kMarbleSide);
  if (!flag) {
    // A little over half way to white, so the face stands out from a ball of its own hue.
    Color pale = telling_colour(g).lerp(kWhite, 0.55);
    p = Painter::scaled(128, kMarbleSide);
    p.fill(circle(p.centre(), 62), ball_shade(pale, p.centre(), 62));
  }
  engine::Image face = p.image();
  // The glyph laid over the ball ("over" compositing), centred.
  const int ox = (big.width() - kMarbleSide) / 2, oy = (big.height() - kMarbleSide) / 2;
  for (int y = 0; y < kMarbleSide; ++y)
    for (int x = 0; x < kMarbleSide; ++x) {
      // The offsets are positive where the glyph is larger than the marble and cut its edges off
      // evenly. They are negative where it is smaller: at a height of 117, oy is -5, so the top
      // five rows find no source pixel and keep the ball.
      int sx = x + ox, sy = y + oy;
      if (sx < 0 || sy < 0 || sx >= big.width() || sy >= big.height()) continue;
      const uint8_t* s = &big.pixels()[(size_t(sy) * big.width() + sx) * 4];
      uint8_t* d = face.data() + (size_t(y) * kMarbleSide + x) * 4;
      // Works on colours that are not multiplied by their alpha, which is why the sum is divided
      // by the resulting opacity oa. A half opaque glyph pixel over the solid ball gives oa = 1
      // and an even mix of both colours; where both are transparent oa is 0 and the division is
      // skipped.
      double a = s[3] / 255.0, da = d[3] / 255.0, oa = a + da * (1 - a);
      for (int c = 0; c < 3; ++c)
        d[c] = oa > 0 ? uint8_t(std::lround((s[c] * a + d[c] * da * (1 - a)) / oa)) : 0;
      d[3] = uint8_t(std::lround(oa * 255));
    }
  // Continues painting on the finished composite, again in 128 units. The pixels are moved out of
  // face, so it must not be read after this.
  p = Painter::over(std::move(face), 128);
  Vec2 c = p.centre();
  double r = 62;
  // Comes after the glyph is laid down, so the corners of a flag are cut away, and before the
  // shade and the rim.
  p.clip(circle(c, r));
  if (flag) {
    // The same lower shade as in ball_shade, but as translucent black: ball_shade returns opaque
    // colours and would paint over the flag. A face skips this, because its ball was shaded before
    // the glyph went on.
    p.fill(circle(c, r), [=](Vec2 q) {
      double dark = clamp01((q.y - c.y) / r);
      return alpha(kBlack, 0.16 * dark * dark);
    });
    gloss(p, c, r);
  } else {
    // A face gets the rim without the highlight spot of gloss, which would lie across its
    // features.
    p.fill(ring(c, r - 1.5, 3), alpha(kBlack, 0.18));
  }
  return p.image();
}

// The colour a picture reads as: the strongest hue among its bright, saturated pixels (the
// red of a red flag, the yellow of a face), else the average of all it shows.
Color telling_colour(const engine::Image& img) {
  // Twelve bins of 30 degrees of hue. weight decides which bin wins, sum and count give that bin's
  // mean colour, and all with all_n keeps the mean of the whole picture as the way out.
  constexpr int kBins = 12;
  double weight[kBins] = {}, sum[kBins][3] = {}, count[kBins] = {}, all[3] = {}, all_n = 0;
  const uint8_t* px = img.pixels().data();
  for (size_t i = 0, n = size_t(img.width()) * img.height(); i < n; ++i, px += 4) {
    // Pixels less than about half opaque are left out of both the bins and the overall mean, so
    // soft edges do not sway the result.
    if (px[3] < 128) continue;
    double rgb[3] = {px[0] / 255.0, px[1] / 255.0, px[2] / 255.0};
    for (int c = 0; c < 3; ++c) all[c] += rgb[c];
    all_n += 1;
    double hi = std::max({rgb[0], rgb[1], rgb[2]}), lo = std::min({rgb[0], rgb[1], rgb[2]});
    double sat = hi > 0 ? (hi - lo) / hi : 0;
    // Grey and very dark pixels count towards the overall mean only. The test also guards the
    // divisions below: a pixel that passes has hi of at least 0.25 and a saturation of at least
    // 0.35, so d cannot be 0.
    if (sat < 0.35 || hi < 0.25) continue;
    double d = hi - lo;
    // Hue on a scale of 0 to 6, with red at 0, green at 2 and blue at 4. The red branch yields -1
    // to 1, and negative values are wrapped by adding 6 below.
    double h = hi == rgb[0]   ? (rgb[1] - rgb[2]) / d
               : hi == rgb[1] ? 2 + (rgb[2] - rgb[0]) / d
                              : 4 + (rgb[0] - rgb[1]) / d;
    // The yellow (1, 0.8, 0) has h = 0.8, so 0.8 / 6 * 12 = 1.6 falls into bin 1; the red (1, 0,
    // 0.1) has h = -0.1, wraps to 5.9 and falls into bin 11. The remainder catches a hue that
    // rounds up to exactly 6, which would otherwise index past the last bin.
    int bin = static_cast<int>(std::floor((h < 0 ? h + 6 : h) / 6 * kBins)) % kBins;
    // Vivid, bright pixels weigh more, so a small strong area can beat a larger dull one.
    weight[bin] += sat * hi;
    count[bin] += 1;
    for (int c = 0; c < 3; ++c) sum[bin][c] += rgb[c];
  }
  // A picture with nothing solid in it reads as white; past this point all_n can be divided by.
  if (all_n == 0) return kWhite;
  // When no pixel was binned, this yields bin 0 with a count of 0. The 8 % test that follows then
  // returns the overall mean, which keeps the last line from dividing by 0. Of 10000 solid pixels,
  // the winning bin needs at least 800 to be used.
  int best = static_cast<int>(std::max_element(weight, weight + kBins) - weight);
  // A flag of white and black, a grey face: no hue stands out.
  if (count[best] < all_n * 0.08) return {all[0] / all_n, all[1] / all_n, all[2] / all_n, 1};
  return {sum[best][0] / count[best], sum[best][1] / count[best], sum[best][2] / count[best], 1};
}

// Writes six lower-case digits and drops the alpha. Clamping keeps n within 0 to 255 and so both
// digit indices within 0 to 15: 0.5 becomes 128, written as 80.
std::string hex_text(Color c) {
  static const char* digits = "0123456789abcdef";
  std::string out = "#";
  for (double v : {c.r, c.g, c.b}) {
    int n = static_cast<int>(std::lround(clamp01(v) * 255));
    out += digits[n / 16];
    out += digits[n % 16];
  }
  return out;
}

// Eyes, brows and mouths of the emoji faces, in a 128 px face of radius 62.
void emoji_features(Painter& p, int which) {
  // All positions below are fixed in 128 units, so the painter passed in must be scaled to them
  // whatever its pixel size; the boss at 250 px relies on that.
  Color ink = hex("#5b3a1a");
  Color tongue = hex("#ff6b81");
  Vec2 le{44, 52}, re{84, 52};
  auto dot_eyes = [&](double r) {
    p.fill(circle(le, r), ink);
    p.fill(circle(re, r), ink);
  };
  // Angles are in radians with y pointing down, so 0.2 to 0.8 pi bends below the centre like a
  // smile and 1.1 to 1.9 pi arches above it. The span must stay under pi for the wedge to hold.
  auto arc = [&](Vec2 c, double r, double from, double to, double width, Color col) {
    Sdf band = ring(c, r, width);
    Vec2 a{c.x + r * std::cos(from), c.y + r * std::sin(from)};
    Vec2 b{c.x + r * std::cos(to), c.y + r * std::sin(to)};
    // The extra corner at 2.5 r in the middle direction keeps the wedge clear of the band. For an
    // eye of radius 9 spanning 0.8 pi, a straight edge between the two outer corners would pass
    // 5.6 from the centre and cut the arc off; with the corner it stays about 16 away, beyond the
    // band's outer edge at 12.
    double mid = (from + to) / 2;
    // The wedge of the arc between its two ends, widened to hold the band.
    Sdf wedge = polygon({c, c + (a - c) * 2.0, c + Vec2{std::cos(mid), std::sin(mid)} * (r * 2.5),
                         c + (b - c) * 2.0});
    p.fill(intersect(band, wedge), col);
    // Round caps at both ends, where the wedge alone would leave straight cuts.
    p.fill(circle(a, width / 2), col);
    p.fill(circle(b, width / 2), col);
  };
  auto smile = [&](double r, double w) { arc({64, 66}, r, 0.2 * kPi, 0.8 * kPi, w, ink); };
  auto open_mouth = [&]() {
    // The lower part of a circle, flat along y = 72. The tongue is intersected with this same
    // shape, so it cannot spill over the lip.
    Sdf m = intersect(circle({64, 70}, 30), rounded_rect({30, 72}, {98, 110}, 0));
    p.fill(m, ink);
    p.fill(intersect(m, circle({64, 108}, 16)), tongue);
  };
  // Callers pass 0 to 11. The last face is the default, so any other number draws it too.
  switch (which) {
    case 0:  // smiley
      dot_eyes(7);
      smile(28, 7);
      break;
    case 1:  // grinny
      arc(le, 9, 1.1 * kPi, 1.9 * kPi, 6, ink);
      arc(re, 9, 1.1 * kPi, 1.9 * kPi, 6, ink);
      open_mouth();
      break;
    case 2:  // winky
      p.fill(circle(le, 7), ink);
      p.fill(capsule(re + Vec2{-9, 0}, re + Vec2{9, 0}, 3.5), ink);
      smile(28, 7);
      break;
    case 3:  // cool: sunglasses
      p.fill(rounded_rect({24, 42}, {60, 64}, 9), hex("#1b1f2a"));
      p.fill(rounded_rect({68, 42}, {104, 64}, 9), hex("#1b1f2a"));
      p.fill(capsule({56, 48}, {72, 48}, 3), hex("#1b1f2a"));
      p.fill(capsule({30, 47}, {40, 47}, 2.5), alpha(kWhite, 0.5));
      smile(26, 6);
      break;
    case 4: {  // lovely: heart eyes
      Color heart = hex("#ef233c");
      for (Vec2 e : {le, re}) {
        p.fill(unite(unite(circle(e + Vec2{-5, -3}, 6.5), circle(e + Vec2{5, -3}, 6.5)),
                     polygon({e + Vec2{-11.5, -1}, e + Vec2{11.5, -1}, e + Vec2{0, 12}})),
               heart);
      }
      smile(28, 7);
      break;
    }
    case 5:  // wow
      dot_eyes(8);
      p.fill(circle({64, 92}, 12), ink);
      break;
    case 6:  // grumpy
      dot_eyes(7);
      p.fill(capsule({32, 36}, {54, 44}, 3.5), ink);
      p.fill(capsule({96, 36}, {74, 44}, 3.5), ink);
      // The centre lies below the mouth and only the top of the circle is drawn, which turns the
      // curve into a frown.
      arc({64, 110}, 24, 1.25 * kPi, 1.75 * kPi, 7, ink);
      break;
    case 7:  // sleepy
      arc(le, 9, 0.1 * kPi, 0.9 * kPi, 5, ink);
      arc(re, 9, 0.1 * kPi, 0.9 * kPi, 5, ink);
      p.fill(circle({64, 94}, 7), ink);
      p.fill(circle({98, 28}, 9), alpha(hex("#7dd3fc"), 0.9));
      break;
    case 8:  // cheeky: tongue out
      dot_eyes(7);
      p.fill(capsule({44, 86}, {84, 86}, 4), ink);
      // Cut off at y = 86, the middle of the mouth line, and painted after it, so the tongue
      // appears to hang from the mouth.
      p.fill(intersect(circle({70, 92}, 12), rounded_rect({50, 86}, {90, 110}, 0)), tongue);
      break;
    case 9:  // jolly: closed laughing eyes
      arc(le, 9, 1.1 * kPi, 1.9 * kPi, 6, ink);
      arc(re, 9, 1.1 * kPi, 1.9 * kPi, 6, ink);
      open_mouth();
      p.fill(circle({24, 74}, 9), alpha(hex("#ff7a90"), 0.45));
      p.fill(circle({104, 74}, 9), alpha(hex("#ff7a90"), 0.45));
      break;
    case 10:  // meh
      dot_eyes(7);
      p.fill(capsule({46, 90}, {82, 90}, 4), ink);
      break;
    default: {  // starry
      Color gold = hex("#ff9f1c");
      for (Vec2 e : {le, re}) {
        std::vector<Vec2> star;
        for (int i = 0; i < 10; ++i) {
          // Ten corners 36 degrees apart, alternating between the outer radius 12 and the inner
          // radius 5. Starting at -pi / 2 points the first tip upwards.
          double a = -kPi / 2 + i * kPi / 5, r = i % 2 ? 5.0 : 12.0;
          star.push_back(e + Vec2{r * std::cos(a), r * std::sin(a)});
        }
        p.fill(polygon(star), gold);
      }
      open_mouth();
      break;
    }
  }
}

engine::Image emoji_marble(int which) {
  Painter p = Painter::scaled(128, kMarbleSide);
  Vec2 c = p.centre();
  double r = 62;
  // Only the grumpy face has a redder skin; the others share the yellow.
  Color face = which == 6 ? hex("#ff8a5b") : hex("#ffcc33");
  p.fill(circle(c, r), ball_shade(face, c, r));
  emoji_features(p, which);
  gloss(p, c, r);
  return p.image();
}

// ---- interface shapes --------------------------------------------------------------------

// A white rounded shape with a soft, darker lip below, tinted by the map per button.
engine::Image button(int w, int h, double radius) {
  Painter p(w, h);
  // At a height of 150 the lip is 12 px: the grey shape covers 12 to 150 and the white one,
  // painted over it, 0 to 138, so grey shows only along the bottom edge.
  double lip = std::round(h * 0.08);
  p.fill(rounded_rect({0, lip}, {double(w), double(h)}, radius), hex("#c9d2df"));
  p.fill(rounded_rect({0, 0}, {double(w), h - lip}, radius), kWhite);
  return p.image();
}

engine::Image flat_round(int w, int h, double radius, Color c = kWhite) {
  // A radius of 0 gives a plain rectangle, and half the height gives semicircular ends, as for the
  // bar and the pill.
  Painter p(w, h);
  p.fill(rounded_rect({0, 0}, {double(w), double(h)}, radius), c);
  return p.image();
}

engine::Image disc(int size, Color c = kWhite) {
  Painter p(size, size);
  p.fill(circle(p.centre(), size / 2.0), c);
  return p.image();
}

// ---- icons: white on transparent, 128 px ---------------------------------------------------

Sdf arrow_head(Vec2 tip, Vec2 dir, double size) {
  // dir should have a length of about 1, because it scales the whole head. The base lies size
  // behind the tip and is 1.4 * size wide: a tip at (18, 64) pointing left with size 36 has its
  // base at x = 54, from y = 38.8 to 89.2.
  Vec2 side{-dir.y, dir.x};
  return polygon(
      {tip, tip - dir * size + side * (size * 0.7), tip - dir * size - side * (size * 0.7)});
}

Sdf gear_shape(Vec2 c) {
  Sdf g = circle(c, 38);
  for (int i = 0; i < 8; ++i) {
    double a = i * kPi / 4;
    Vec2 d{std::cos(a), std::sin(a)};
    // The teeth start at 36, inside the disc of radius 38, so no gap opens between them. The hole
    // is cut after they are joined.
    g = unite(g, capsule(c + d * 36, c + d * 48, 9));
  }
  return subtract(g, circle(c, 16));
}

Sdf marble_pin(Vec2 c) { return subtract(circle(c, 26), circle(c, 14)); }

// A padlock, its shackle closed or swung open.
void padlock(Painter& p, bool locked) {
  p.fill(rounded_rect({26, 58}, {102, 116}, 12), kWhite);
  // Closed, the legs stand at 64 - 26 = 38 and 64 + 26 = 90 and run into the body, which begins at
  // y = 58. Open, the ring moves right and up, its left end stops at y = 54 above the body, and
  // only the right leg, now at 112, is lengthened.
  Vec2 shackle = locked ? Vec2{64, 54} : Vec2{86, 46};
  p.fill(intersect(ring(shackle, 26, 12), rounded_rect({0, 0}, {128, shackle.y + 8}, 0)), kWhite);
  if (locked) p.fill(capsule({38, 54}, {38, 62}, 6), kWhite);
  p.fill(capsule({90 + (locked ? 0.0 : 22.0), 48}, {90 + (locked ? 0.0 : 22.0), 62}, 6), kWhite);
  // A fill can only add paint, so a hole is made by clipping to the full canvas minus the hole's
  // shape. It has to come last, as it affects just what is already painted; the trash, names, home
  // and ad icons work the same way.
  p.clip(subtract(rounded_rect({0, 0}, {128, 128}, 0), circle({64, 86}, 9)));
}

// Two arrow heads, hollow at normal speed and solid when fast.
void fast_forward(Painter& p, bool on) {
  // The second head starts at x = 62, two units before the first one's tip, so the pair reads as
  // one sign.
  Sdf a = polygon({{14, 28}, {14, 100}, {64, 64}}), b = polygon({{62, 28}, {62, 100}, {112, 64}});
  if (on)
    p.fill(unite(a, b), kWhite);
  else
    p.fill(unite(subtract(a, polygon({{24, 46}, {24, 82}, {48, 64}})),
                 subtract(b, polygon({{72, 46}, {72, 82}, {96, 64}}))),
           kWhite);
}

// Each icon paints itself; a name not in the table comes out blank.
struct IconPainter {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture anything; whatever they
  // need comes through the painter.
  void (*paint)(Painter& p);
};
// The names are looked up by the lists in write_textures, so renaming an entry here means renaming
// it there. Coordinates assume the 128 px canvas that icon creates.
const IconPainter kIconPainters[] = {
    {"play",
     [](Painter& p) {
       p.fill(polygon({{40, 24}, {40, 104}, {106, 64}}), kWhite);
     }},
    {"back",
     [](Painter& p) {
       p.fill(capsule({40, 64}, {100, 64}, 9), kWhite);
       p.fill(arrow_head({18, 64}, {-1, 0}, 36), kWhite);
     }},
    {"next",
     [](Painter& p) {
       p.fill(capsule({28, 64}, {88, 64}, 9), kWhite);
       p.fill(arrow_head({110, 64}, {1, 0}, 36), kWhite);
     }},
    {"plus",
     [](Painter& p) {
       p.fill(unite(capsule({64, 22}, {64, 106}, 11), capsule({22, 64}, {106, 64}, 11)), kWhite);
     }},
    {"minus",
     [](Painter& p) {
       p.fill(capsule({22, 64}, {106, 64}, 11), kWhite);
     }},
    {"close",
     [](Painter& p) {
       p.fill(unite(capsule({30, 30}, {98, 98}, 11), capsule({98, 30}, {30, 98}, 11)), kWhite);
     }},
    {"check",
     [](Painter& p) {
       p.fill(unite(capsule({24, 66}, {52, 94}, 11), capsule({52, 94}, {104, 34}, 11)), kWhite);
     }},
    {"gear",
     [](Painter& p) {
       Vec2 c = p.centre();
       p.fill(gear_shape(c), kWhite);
     }},
    {"cart",
     [](Painter& p) {
       p.fill(polygon({{14, 24}, {32, 24}, {42, 80}, {102, 80}, {112, 38}, {36, 38}}), kWhite);
       p.fill(circle({50, 100}, 10), kWhite);
       p.fill(circle({94, 100}, 10), kWhite);
     }},
    {"trophy",
     [](Painter& p) {
       p.fill(polygon({{30, 18}, {98, 18}, {90, 60}, {64, 76}, {38, 60}}), kWhite);
       p.fill(ring({30, 38}, 16, 8), kWhite);
       p.fill(ring({98, 38}, 16, 8), kWhite);
       p.fill(rounded_rect({56, 70}, {72, 96}, 2), kWhite);
       p.fill(rounded_rect({36, 96}, {92, 112}, 5), kWhite);
     }},
    {"star",
     [](Painter& p) {
       Vec2 c = p.centre();
       std::vector<Vec2> s;
       for (int i = 0; i < 10; ++i) {
         double a = -kPi / 2 + i * kPi / 5, r = i % 2 ? 22.0 : 52.0;
         s.push_back(c + Vec2{r * std::cos(a), r * std::sin(a)});
       }
       p.fill(polygon(s), kWhite);
     }},
    {"info",
     [](Painter& p) {
       Vec2 c = p.centre();
       // The letter is cut out of the disc rather than painted on it, so the background shows
       // through.
       p.fill(subtract(circle(c, 54), unite(circle({64, 38}, 8), capsule({64, 58}, {64, 94}, 8))),
              kWhite);
     }},
    {"pencil",
     [](Painter& p) {
       p.fill(capsule({36, 92}, {96, 32}, 13), kWhite);
       p.fill(polygon({{18, 110}, {24, 82}, {46, 104}}), kWhite);
     }},
    {"repeat",
     [](Painter& p) {
       Vec2 c = p.centre();
       // Two wedges from the centre keep one arc each. The gaps lie at the upper right and the
       // lower left, where the wedges do not meet.
       p.fill(intersect(ring(c, 38, 14), polygon({{64, 64}, {140, 20}, {140, 140}, {-20, 140}})),
              kWhite);
       p.fill(arrow_head({40, 26}, {1, -0.2}, 26), kWhite);
       p.fill(intersect(ring(c, 38, 14), polygon({{64, 64}, {-20, 110}, {-20, -20}, {90, -20}})),
              kWhite);
       p.fill(arrow_head({88, 102}, {-1, 0.2}, 26), kWhite);
     }},
    {"trash",
     [](Painter& p) {
       p.fill(rounded_rect({30, 40}, {98, 112}, 10), kWhite);
       p.fill(rounded_rect({20, 24}, {108, 34}, 4), kWhite);
       p.fill(rounded_rect({50, 12}, {78, 24}, 4), kWhite);
       p.clip(subtract(rounded_rect({0, 0}, {128, 128}, 0),
                       unite(unite(capsule({48, 54}, {48, 98}, 4), capsule({64, 54}, {64, 98}, 4)),
                             capsule({80, 54}, {80, 98}, 4))));
     }},
    {"lock", [](Painter& p) { padlock(p, true); }},
    {"unlock", [](Painter& p) { padlock(p, false); }},
    {"coin",
     [](Painter& p) {
       // Painted in its own golds, unlike the white icons, so a tint would alter those colours.
       Vec2 c = p.centre();
       p.fill(circle(c, 56), hex("#ffc53d"));
       p.fill(ring(c, 44, 6), hex("#f59e0b"));
       p.fill(capsule({64, 42}, {64, 86}, 8), hex("#f59e0b"));
     }},
    {"camfol-marble",
     [](Painter& p) {
       Vec2 c = p.centre();
       p.fill(marble_pin(c), kWhite);
       p.fill(ring(c, 50, 7), kWhite);
     }},
    {"camfol-1st",
     [](Painter& p) {
       p.fill(marble_pin({64, 72}), kWhite);
       p.fill(arrow_head({64, 8}, {0, -1}, 30), kWhite);
     }},
    {"camfol-last",
     [](Painter& p) {
       p.fill(marble_pin({64, 56}), kWhite);
       p.fill(arrow_head({64, 120}, {0, 1}, 30), kWhite);
     }},
    {"move-cam",
     [](Painter& p) {
       Vec2 c = p.centre();
       p.fill(unite(capsule({64, 24}, {64, 104}, 7), capsule({24, 64}, {104, 64}, 7)), kWhite);
       // The tips end 60 from the centre, 4 short of the canvas edge, and the bases at 36 overlap
       // the ends of the cross.
       for (Vec2 d : {Vec2{1, 0}, Vec2{-1, 0}, Vec2{0, 1}, Vec2{0, -1}})
         p.fill(arrow_head(c + d * 60, d, 24), kWhite);
     }},
    {"fast-forward1", [](Painter& p) { fast_forward(p, false); }},
    {"fast-forward2", [](Painter& p) { fast_forward(p, true); }},
    {"drag",
     [](Painter& p) {
       p.fill(polygon({{40, 14}, {40, 96}, {58, 80}, {72, 112}, {86, 106}, {72, 74}, {96, 74}}),
              kWhite);
     }},
    {"names",
     [](Painter& p) {
       p.fill(rounded_rect({10, 34}, {118, 94}, 14), kWhite);
       p.clip(subtract(rounded_rect({0, 0}, {128, 128}, 0),
                       unite(capsule({30, 56}, {98, 56}, 5), capsule({30, 74}, {76, 74}, 5))));
     }},
    {"eye",
     [](Painter& p) {
       Vec2 c = p.centre();
       // The overlap of two large circles centred 54 above and below the middle: 76 - 54 = 22
       // leaves a lens 44 high and about 107 wide. The hole of radius 22 therefore just reaches
       // both lids, with the pupil painted inside it.
       Sdf lens = intersect(circle({64, 118}, 76), circle({64, 10}, 76));
       p.fill(subtract(lens, circle(c, 22)), kWhite);
       p.fill(circle(c, 12), kWhite);
     }},
    {"zoom",
     [](Painter& p) {
       p.fill(ring({54, 54}, 32, 12), kWhite);
       p.fill(capsule({80, 80}, {108, 108}, 10), kWhite);
     }},
    {"restart",
     [](Painter& p) {
       Vec2 c = p.centre();
       // The polygon covers everything except the quarter above and to the right of the centre,
       // leaving three quarters of the ring. Its outer corners lie beyond the canvas, so only the
       // two edges from the centre cut.
       p.fill(
           intersect(ring(c, 38, 14),
                     polygon({{64, 64}, {64, -40}, {-60, -40}, {-60, 200}, {200, 200}, {200, 64}})),
           kWhite);
       p.fill(arrow_head({64, 10}, {1, 0}, 26), kWhite);
     }},
    {"home",
     [](Painter& p) {
       p.fill(polygon({{64, 14}, {118, 62}, {10, 62}}), kWhite);
       p.fill(rounded_rect({26, 56}, {102, 112}, 6), kWhite);
       p.clip(subtract(rounded_rect({0, 0}, {128, 128}, 0), rounded_rect({54, 78}, {74, 114}, 4)));
     }},
    {"music",
     [](Painter& p) {
       p.fill(circle({42, 96}, 16), kWhite);
       p.fill(circle({98, 84}, 16), kWhite);
       p.fill(polygon({{50, 24},
                       {112, 12},
                       {112, 84},
                       {102, 84},
                       {102, 30},
                       {60, 38},
                       {60, 96},
                       {50, 96}}),
              kWhite);
     }},
    {"ad",
     [](Painter& p) {
       p.fill(rounded_rect({12, 28}, {116, 100}, 16), kWhite);
       p.clip(
           subtract(rounded_rect({0, 0}, {128, 128}, 0), polygon({{52, 44}, {52, 84}, {84, 64}})));
     }},
};

engine::Image icon(const std::string& name) {
  Painter p(128, 128);
  // A match does not end the loop, so two entries of the same name would be painted over each
  // other. An unknown name raises no error and yields a fully transparent picture.
  for (const IconPainter& i : kIconPainters)
    if (name == i.name) i.paint(p);
  return p.image();
}

// Icons of the palette kinds, drawn in their own colours on a rounded tile.
engine::Image palette_icon(const std::string& kind) {
  Painter p(128, 128);
  Vec2 c = p.centre();
  p.fill(rounded_rect({4, 4}, {124, 124}, 26), hex(ui::kPanel));
  Color ink = hex(ui::kInk);
  if (kind == "teleport" || kind == "tp_target") {
    // Both ends of a teleport share one drawing and differ in colour alone.
    Color col = hex(kind == "teleport" ? ui::kPurple : ui::kTeal);
    p.fill(ring(c, 40, 10), col);
    p.fill(ring(c, 22, 8), alpha(col, 0.7));
    p.fill(circle(c, 8), col);
  } else if (kind == "path_point") {
    p.fill(capsule({28, 96}, {64, 40}, 4), alpha(ink, 0.4));
    p.fill(capsule({64, 40}, {100, 88}, 4), alpha(ink, 0.4));
    p.fill(circle({64, 40}, 14), hex(ui::kOrange));
  } else if (kind == "path2d") {
    p.fill(intersect(ring({64, 100}, 54, 8), rounded_rect({0, 0}, {128, 96}, 0)), hex(ui::kBlue));
    p.fill(circle({18, 90}, 9), ink);
    p.fill(circle({110, 90}, 9), ink);
  } else if (kind == "magnetic_field") {
    Color red = hex(ui::kRed), grey = hex(ui::kGrey);
    // The half ring spans radii 23 to 45, so its ends lie at x = 19 to 41 and 87 to 109, exactly
    // where the two legs stand. Moving or resizing the ring means moving the legs and their grey
    // tips with it.
    p.fill(intersect(ring({64, 56}, 34, 22), rounded_rect({0, 0}, {128, 64}, 0)), red);
    p.fill(rounded_rect({19, 56}, {41, 96}, 2), red);
    p.fill(rounded_rect({87, 56}, {109, 96}, 2), red);
    p.fill(rounded_rect({19, 96}, {41, 112}, 2), grey);
    p.fill(rounded_rect({87, 96}, {109, 112}, 2), grey);
  } else if (kind == "label") {
    p.fill(
        polygon({{30, 28}, {98, 28}, {98, 44}, {72, 44}, {72, 104}, {56, 104}, {56, 44}, {30, 44}}),
        ink);
  } else if (kind == "trail") {
    // The discs grow from radius 6 to 18 towards the upper right while their opacity climbs from
    // 0.3 to 0.98, so the tail fades out at the lower left.
    for (int i = 0; i < 5; ++i)
      p.fill(circle({24.0 + i * 18, 92.0 - i * 12}, 6.0 + i * 3),
             alpha(hex(ui::kPink), 0.3 + i * 0.17));
  } else if (kind == "axle") {
    p.fill(capsule({24, 64}, {104, 64}, 12), hex(ui::kGrey));
    p.fill(circle(c, 16), ink);
    p.fill(circle(c, 6), kWhite);
  } else if (kind == "tween") {
    p.fill(intersect(ring(c, 36, 10), polygon({{64, 64}, {130, 0}, {130, 130}, {0, 130}})),
           hex(ui::kPlay));
    p.fill(arrow_head({26, 72}, {0, -1}, 22), hex(ui::kPlay));
  } else if (kind == "laser") {
    p.fill(capsule({14, 64}, {114, 64}, 5), hex(ui::kRed));
    p.fill(rounded_rect({8, 48}, {28, 80}, 4), ink);
  } else {
    // A kind without a drawing of its own still gets a tile, marked with a plain disc.
    p.fill(circle(c, 36), ink);
  }
  return p.image();
}

// ---- backgrounds ---------------------------------------------------------------------------

engine::Image vertical_gradient(int w, int h, Color top, Color bottom) {
  Painter p(w, h);
  p.fill(rounded_rect({0, 0}, {double(w), double(h)}, 0),
         [=](Vec2 q) { return top.lerp(bottom, q.y / h); });
  return p.image();
}

// Cheap fixed "random" numbers, so the scattered shapes are the same in every build.
double hash01(int i, int salt) {
  // Unsigned arithmetic wraps by definition, so the result is the same on each platform. The salt
  // gives one index several unrelated numbers.
  uint32_t x = static_cast<uint32_t>(i) * 2654435761u ^ static_cast<uint32_t>(salt) * 40503u;
  // Folds the high bits into the low ones, which matters because only the low 24 bits are used for
  // the result. Dividing them by 2 to the 24th gives a value from 0 up to but not including 1.
  x ^= x >> 15;
  x *= 2246822519u;
  x ^= x >> 13;
  return (x & 0xffffff) / double(0x1000000);
}

// ---- race textures -------------------------------------------------------------------------

// The green overlay of an infected marble: drips and spots, transparent between them.
engine::Image infected(int size) {
  Painter p(size, size);
  // All measures are multiplied by k, so the 64 px picture shows the same drips and spots as the
  // 128 px one at half the size.
  double k = size / 128.0;
  Vec2 c = p.centre();
  Color slime = hex("#4ade80");
  Sdf drip = unite(rounded_rect({10 * k, 8 * k}, {118 * k, 44 * k}, 18 * k),
                   unite(capsule({34 * k, 40 * k}, {34 * k, 70 * k}, 9 * k),
                         capsule({82 * k, 40 * k}, {82 * k, 86 * k}, 10 * k)));
  p.fill(intersect(drip, circle(c, 62 * k)), alpha(slime, 0.85));
  for (int i = 0; i < 5; ++i) {
    // Three salts place and size a spot: up to 35 k to either side, 10 k to 46 k below the centre,
    // with a radius of 4 k to 10 k.
    Vec2 at{c.x + (hash01(i, 91) - 0.5) * 70 * k, c.y + 10 * k + hash01(i, 97) * 36 * k};
    p.fill(circle(at, (4 + hash01(i, 101) * 6) * k), alpha(hex("#16a34a"), 0.85));
  }
  return p.image();
}

// The corners of a rounded square, the pick marker of a marble button.
engine::Image corner_outline() {
  Painter p(512, 512);
  Sdf frame =
      subtract(rounded_rect({12, 12}, {500, 500}, 90), rounded_rect({40, 40}, {472, 472}, 64));
  // Four squares of 200 keep only the corners of the 28 px thick frame and leave a gap from 200 to
  // 312 along each side.
  Sdf corners =
      unite(unite(rounded_rect({0, 0}, {200, 200}, 0), rounded_rect({312, 0}, {512, 200}, 0)),
            unite(rounded_rect({0, 312}, {200, 512}, 0), rounded_rect({312, 312}, {512, 512}, 0)));
  p.fill(intersect(frame, corners), kWhite);
  return p.image();
}

engine::Image lines_pattern() {
  Painter p(64, 64);
  // The diagonals begin and end 8 px outside the canvas, more than their radius of 5, so their
  // round ends stay out of view.
  for (int i = -2; i < 4; ++i)
    p.fill(capsule({i * 24.0 - 8, 72}, {i * 24.0 + 72, -8}, 5), alpha(kWhite, 0.8));
  return p.image();
}

}  // namespace

std::string marble_colour(const MarbleDef& m) {
  // A colour given in the definition wins and never enters the cache.
  if (!m.colour.empty()) return m.colour;
  static std::map<std::string, std::string> known;
  // The key is the glyph, so marbles with the same glyph share the first answer, including the
  // fallback made from the first one's name. The map has no lock, so calls must not overlap.
  auto it = known.find(m.glyph);
  if (it != known.end()) return it->second;
  engine::Image g = glyph_image(m.glyph);
  std::string c;
  if (!g.empty()) {
    c = hex_text(telling_colour(g));
  } else {
    // No picture to read: a colour of its own from its name, the same every build.
    uint32_t h = 2166136261u;
    // An FNV-1a hash. The cast to uint8_t matters for names beyond ASCII: plain char is signed on
    // some platforms and would give another colour there.
    for (char ch : m.name) h = (h ^ uint8_t(ch)) * 16777619u;
    // One byte of the hash per channel, mapped to 0.25 up to 0.25 + 255 / 400 = 0.89, so the
    // colour is neither near black nor pure white.
    c = hex_text(Color{0.25 + (h & 0xff) / 400.0, 0.25 + ((h >> 8) & 0xff) / 400.0,
                       0.25 + ((h >> 16) & 0xff) / 400.0, 1});
  }
  return known[m.glyph] = c;
}

// Results of single pictures are not checked here; the caller learns of a failure from the state
// of out returned at the end.
bool write_textures(Output& out) {
  for (const std::string f :
       {"textures", "interface/buttons", "interface/icons", "interface/palette"})
    out.fresh_folder(f);
  std::string undrawn;  // flags and faces the emoji font has no picture for
  for (const MarbleDef& m : marbles()) {
    // There is no default, so a new kind of marble gets no picture until a case is added for it.
    switch (m.kind) {
      case MarbleKind::Color:
        out.png(m.texture, colour_marble(hex(m.colour.c_str())));
        break;
      case MarbleKind::Rainbow:
        // White, so the tint's hue is the colour the race cycles.
        out.png(m.texture, colour_marble(kWhite));
        break;
      case MarbleKind::Chrome:
        out.png(m.texture, chrome_marble());
        break;
      case MarbleKind::Country:
      case MarbleKind::Emoji: {
        bool flag = m.kind == MarbleKind::Country;
        // The flag is scaled 15 % beyond the marble so that its edges fall outside the circle,
        // while a face at 1.0 just fits the square.
        engine::Image img = glyph_marble(m.glyph, flag ? 1.15 : 1.0, flag);
        if (img.empty()) {
          // Names are gathered only when the font is there; without it emoji_face has already
          // logged the reason, and listing all the marbles would add nothing.
          if (emoji_face()) undrawn += (undrawn.empty() ? "" : ", ") + m.name;
          // The remainder turns any non-negative key into one of the twelve drawn faces, the same
          // one on each run. A flag falls back to a plain marble in its own colour or the one
          // derived from its name.
          img = flag ? colour_marble(hex(marble_colour(m).c_str()))
                     : emoji_marble(static_cast<int>(m.key % 12));
        }
        out.png(m.texture, img);
        break;
      }
    }
  }
  if (!undrawn.empty())
    engine::log_line("content: the emoji font draws no " + undrawn + "; plain marbles instead");
  // The boss: a dark marble with a crown of spikes; the zombie reuses the infection overlay.
  {
    // Scaling 128 units onto 250 px lets the boss reuse the marble radius, the grumpy features and
    // the gloss unchanged.
    Painter p = Painter::scaled(128, kBossSide);
    Vec2 c = p.centre();
    p.fill(circle(c, 62), ball_shade(hex("#3b0a45"), c, 62));
    emoji_features(p, 6);
    gloss(p, c, 62);
    out.png("textures/marbles/boss.png", p.image());
  }

  out.png("interface/buttons/rounded.png", button(480, 150, 44));
  out.png("interface/buttons/wide.png", button(760, 170, 60));
  out.png("interface/buttons/square.png", button(170, 170, 40));
  out.png("interface/buttons/round.png", [] {
    Painter p(170, 170);
    // The same lip as in button, made from two discs 10 px apart: grey from y = 12 to 170 and
    // white over it from 2 to 160.
    p.fill(circle({85, 91}, 79), hex("#c9d2df"));
    p.fill(circle({85, 81}, 79), kWhite);
    return p.image();
  }());
  out.png("interface/buttons/panel.png", flat_round(920, 1100, 64));
  out.png("interface/buttons/bar.png", flat_round(1000, 140, 70));
  out.png("interface/buttons/pill.png", flat_round(300, 100, 50));

  // Each name must exist in kIconPainters, or a blank picture is written without complaint.
  for (const std::string n :
       {"play",   "back",  "next", "plus",   "minus",   "close", "check", "gear",   "cart",
        "trophy", "star",  "info", "pencil", "repeat",  "trash", "lock",  "unlock", "coin",
        "drag",   "names", "eye",  "zoom",   "restart", "home",  "music", "ad"})
    out.png("interface/icons/" + n + ".png", icon(n));
  for (const std::string n :
       {"camfol-marble", "camfol-1st", "camfol-last", "move-cam", "fast-forward1", "fast-forward2"})
    out.png("textures/" + n + ".png", icon(n));
  out.png("textures/unlocked.png", icon("unlock"));
  // write_templates loads this picture for the price tag, so the textures have to be written
  // before the templates.
  out.png("textures/locked.png", icon("lock"));
  out.png("textures/coin.png", icon("coin"));

  for (const std::string k : {"teleport", "tp_target", "path_point", "path2d", "magnetic_field",
                              "label", "trail", "axle", "tween", "laser"})
    out.png("interface/palette/" + k + ".png", palette_icon(k));

  out.png("textures/background/sky.png",
          vertical_gradient(108, 192, hex("#7cc8ff"), hex("#c9f3e4")));
  // The themes' tiles are the cosmetics' own (tools/content/cosmetics.cpp).

  out.png("textures/infected.png", infected(128));
  out.png("textures/infected_small.png", infected(64));
  // White, because the templates give this disc their own tints, such as orange for a path point
  // and grey for an axle. They refer to it and to rounded.png by path, so a rename has to be made
  // there too.
  out.png("textures/objects/1.png", disc(256));
  out.png("textures/objects/0.png", flat_round(64, 64, 0));
  out.png("textures/objects/rounded.png", flat_round(128, 128, 30));
  out.png("textures/rsquare-corners-outline.png", corner_outline());
  out.png("textures/lines_pattern.png", lines_pattern());
  return out.ok();
}

}  // namespace game::content
