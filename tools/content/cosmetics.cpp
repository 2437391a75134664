// The shop's cosmetics: outline items with their pictures, background colour items, the trail
// and theme items' scenes, the title picture and the posts' background patches, and the
// seamless background textures the themes tile.
#include "tools/content/cosmetics.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/io/scene_codec.h"
#include "engine/render/polyline.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "runtime/map_nodes.h"
#include "runtime/menu_contract.h"
#include "runtime/obj/price_tag.h"
#include "tools/content/build_kit.h"
#include "tools/content/catalogue.h"
#include "tools/content/paint.h"

namespace game::content {

namespace m = game::menu;
using engine::Array;
using engine::Value;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kTile = 512;                // background tiles
constexpr int kOutlineSide = 512;         // outline pictures: a marble at 0.256 is 131 px across
constexpr double kButtonOutline = 0.215;  // the same ring around a 110 px marble button
const char* kCard = "interface/buttons/square.png";
constexpr Color kWhite{1, 1, 1, 1};

// ---- pictures ----------------------------------------------------------------------------

void blend(engine::Image& img, int x, int y, Color c, double coverage) {
  double a = std::clamp(c.a * coverage, 0.0, 1.0);
  if (a <= 0) return;
  Color d = img.get_pixel(x, y);
  double out_a = a + d.a * (1 - a);
  auto mix = [&](double s, double t) { return (s * a + t * d.a * (1 - a)) / out_a; };
  img.set_pixel(x, y, {mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), out_a});
}

// Paints a shape lying within `lo`..`hi` onto a tile, wrapping around its edges, so the tile
// repeats without a seam.
void fill_wrapped(engine::Image& img, const Sdf& shape, Vec2 lo, Vec2 hi, Color c) {
  const int n = img.width();
  for (int y = static_cast<int>(std::floor(lo.y)) - 1; y <= static_cast<int>(std::ceil(hi.y)); ++y)
    for (int x = static_cast<int>(std::floor(lo.x)) - 1; x <= static_cast<int>(std::ceil(hi.x));
         ++x) {
      double cov = std::clamp(0.5 - shape({x + 0.5, y + 0.5}), 0.0, 1.0);
      if (cov > 0) blend(img, ((x % n) + n) % n, ((y % n) + n) % n, c, cov);
    }
}

double hash01(int i, int salt) {
  uint32_t x = static_cast<uint32_t>(i) * 2654435761u ^ static_cast<uint32_t>(salt) * 40503u;
  x ^= x >> 15;
  x *= 2246822519u;
  x ^= x >> 13;
  return (x & 0xffffff) / double(0x1000000);
}

engine::Image clouds(int variant) {
  engine::Image img = engine::Image::create(kTile, kTile);
  const int n = variant == 0 ? 6 : 9;
  for (int i = 0; i < n; ++i) {
    double x = hash01(i, 11 + variant) * kTile, y = hash01(i, 23 + variant) * kTile;
    double s = (variant == 0 ? 34 : 20) * (0.7 + hash01(i, 37) * 0.6);
    Sdf cl = unite(unite(circle({x, y}, s), circle({x + s, y + s * 0.25}, s * 0.85)),
                   unite(circle({x - s, y + s * 0.3}, s * 0.75),
                         rounded_rect({x - 1.7 * s, y + 0.1 * s}, {x + 1.8 * s, y + s}, s * 0.45)));
    fill_wrapped(img, cl, {x - 2 * s, y - 1.2 * s}, {x + 2 * s, y + 1.2 * s},
                 {1, 1, 1, variant == 0 ? 0.85 : 0.55});
  }
  return img;
}

engine::Image stars(int variant) {
  engine::Image img = engine::Image::create(kTile, kTile);
  const int n = variant == 0 ? 26 : 40;
  for (int i = 0; i < n; ++i) {
    Vec2 at{hash01(i, 51 + variant) * kTile, hash01(i, 67 + variant) * kTile};
    double r = (variant == 0 ? 6 : 3.5) * (0.6 + hash01(i, 79) * 0.8);
    std::vector<Vec2> s;
    for (int k = 0; k < 8; ++k) {
      double a = k * kPi / 4, rr = k % 2 ? r * 0.35 : r;
      s.push_back(at + Vec2{rr * std::cos(a), rr * std::sin(a)});
    }
    fill_wrapped(img, polygon(s), at - Vec2(r, r), at + Vec2(r, r), {1, 1, 1, 1});
  }
  return img;
}

// The outline pictures, white (their items tint them): a ring at the marble's edge, in a
// style of its own each.
engine::Image outline_picture(int style) {
  Painter p(kOutlineSide, kOutlineSide);
  const Vec2 c = p.centre();
  const double r = kOutlineSide / 2.0;
  switch (style) {
    case 1:  // thin
      p.fill(ring(c, r - 12, 16), kWhite);
      break;
    case 2:  // thick
      p.fill(ring(c, r - 22, 40), kWhite);
      break;
    case 3:  // double
      p.fill(ring(c, r - 10, 16), kWhite);
      p.fill(ring(c, r - 40, 12), kWhite);
      break;
    case 4:  // dashes
      for (int k = 0; k < 16; ++k) {
        double a0 = k * 2 * kPi / 16, a1 = a0 + kPi / 16;
        p.fill(capsule(c + Vec2{std::cos(a0), std::sin(a0)} * (r - 18),
                       c + Vec2{std::cos(a1), std::sin(a1)} * (r - 18), 13),
               kWhite);
      }
      break;
    case 5:  // dots
      for (int k = 0; k < 20; ++k) {
        double a = k * 2 * kPi / 20;
        p.fill(circle(c + Vec2{std::cos(a), std::sin(a)} * (r - 20), 16), kWhite);
      }
      break;
    case 6:  // studs on a ring
      p.fill(ring(c, r - 16, 14), kWhite);
      for (int k = 0; k < 8; ++k) {
        double a = k * 2 * kPi / 8;
        p.fill(circle(c + Vec2{std::cos(a), std::sin(a)} * (r - 16), 22), kWhite);
      }
      break;
    case 7: {  // a star band
      std::vector<Vec2> pts;
      for (int k = 0; k < 48; ++k) {
        double a = k * 2 * kPi / 48, rr = k % 2 ? r - 34 : r - 4;
        pts.push_back(c + Vec2{std::cos(a), std::sin(a)} * rr);
      }
      p.fill(subtract(polygon(pts), circle(c, r - 46)), kWhite);
      break;
    }
    default:  // a soft glow
      p.fill(ring(c, r - 20, 40), [&](Vec2 q) {
        double d = std::abs(std::hypot(q.x - c.x, q.y - c.y) - (r - 20)) / 20;
        return Color{1, 1, 1, std::clamp(1 - d, 0.0, 1.0)};
      });
      break;
  }
  return p.image();
}

// A trail sample picture the textured trails tile along their line.
engine::Image trail_texture(int style) {
  Painter p(64, 64);
  if (style == 0) {  // stripes
    for (int k = 0; k < 2; ++k) p.fill(rounded_rect({k * 32.0, 0}, {k * 32.0 + 16, 64}, 4), kWhite);
  } else {  // dots
    p.fill(circle({16, 32}, 12), kWhite);
    p.fill(circle({48, 32}, 12), kWhite);
  }
  return p.image();
}

// The title's picture: a dark swoosh with three marbles on it, under the game's name.
engine::Image title_picture() {
  Painter p(800, 160);
  const Color ink = hex(ui::kInk);
  p.fill(capsule({40, 110}, {760, 110}, 14), ink);
  for (int k = 0; k < 3; ++k) p.fill(ring({300.0 + k * 100, 60}, 34, 12), ink);
  return p.image();
}

engine::Image theme_icon(int theme) {
  Painter p(150, 150);
  p.fill(rounded_rect({0, 0}, {150, 150}, 30), theme == 2 ? hex("#14213d") : hex("#70d1fe"));
  if (theme == 0) p.fill(capsule({35, 115}, {115, 35}, 8), hex("#ffffff"));
  if (theme == 1) {
    p.fill(unite(circle({60, 80}, 26), circle({95, 88}, 20)), kWhite);
    p.fill(rounded_rect({30, 85}, {120, 108}, 11), kWhite);
  }
  if (theme == 2)
    for (int k = 0; k < 7; ++k)
      p.fill(circle({20 + hash01(k, 3) * 110, 20 + hash01(k, 5) * 110}, 3 + hash01(k, 7) * 4),
             kWhite);
  return p.image();
}

// ---- items -------------------------------------------------------------------------------

PriceTag* price_tag(PlacedObject* item, int64_t price, const char* category,
                    const char* subcategory, bool for_sale) {
  auto* tag = new PriceTag();
  tag->set_name("S_Locked");
  engine::Texture t = engine::Texture::load("textures/locked.png");
  tag->set_texture(t);
  if (!t.empty()) tag->set_scale(engine::Vec2{56, 56} / t.size());
  tag->set_position({45, 45});
  tag->set_modulate(hex(ui::kInk));
  tag->price = price;
  tag->category = category;
  tag->subcategory = subcategory;
  tag->set_visible(for_sale);
  item->shape_node()->add_child(tag);
  return tag;
}

void click_runs(PlacedObject* item, const char* func) {
  item->record.set_event(Event::Click, Array{Value("Self"), Value("Map")},
                         Array{Value(Array{}), Value::array({"run_func", "run_sel_func"})},
                         Array{Value(Array{}), Value::array({true, func})}, 100);
}

// Shop items wait hidden on the shop's grid until their subcategory is chosen; nothing
// collides with them or pulls them.
PlacedObject* shop_item(PlacedObject* b, Vec2 at) {
  hud(b);
  b->set_collision_layer(0);
  b->set_collision_mask(0);
  b->grav_dir = 0;
  b->set_position(at);
  b->set_visible(false);
  return b;
}

// A built item of the shop: hidden until shown, touching nothing.
void still_item(PlacedObject* b) {
  b->set_collision_layer(0);
  b->set_collision_mask(0);
  b->grav_dir = 0;
  b->set_visible(false);
}

// The grid places of the shop's cosmetic pages: five a row on the shop panel.
Vec2 grid(int i) { return {180.0 + (i % 5) * 180, 600.0 + (i / 5) * 180}; }

struct Colour {
  const char* hex;
  int64_t price;
};
// White and pure black among them: the interface turns black on light colours, and the title
// is drawn inverted on black.
constexpr Colour kColours[] = {
    {"#ffffff", 100}, {"#000000", 200}, {"#ffb3c7", 100}, {"#b8f2d0", 100}, {"#cdb4ff", 100},
    {"#ffd6a5", 100}, {"#ffe66d", 150}, {"#1d3557", 150}, {"#2d6a4f", 150}, {"#9d0208", 200}};
constexpr int kFirstColourId = 4100;

struct Outline {
  int style;
  const char* tint;
  int64_t price;
};
// "outline 3" to "outline 5" are dark and drawn inverted on dark marbles; "outline 6" keeps
// its own tint there.
constexpr Outline kOutlines[] = {{1, "#ffffff", 100}, {2, "#ffd60a", 150}, {3, "#24324a", 150},
                                 {4, "#24324a", 200}, {5, "#24324a", 200}, {6, "#e63946", 250},
                                 {7, "#4cc9f0", 250}, {8, "#f72585", 300}};

// The price a trail's line carries in its name, and the look racing marbles take from it.
struct TrailDef {
  int64_t price;
  int texture;  // -1 none
  bool taper;   // a width curve from full to nothing
  const char* tint;
};
constexpr TrailDef kTrails[] = {{0, -1, false, "#ffffff"},  {200, -1, true, "#ffffff"},
                                {300, 0, false, "#ffffff"}, {300, 1, false, "#ffffff"},
                                {400, 0, true, "#ffffff"},  {500, 1, true, "#ffffff"}};

}  // namespace

bool write_cosmetic_textures(Output& out) {
  out.fresh_folder("textures/outlines");
  for (const Outline& o : kOutlines)
    out.png("textures/outlines/" + std::to_string(o.style) + ".png", outline_picture(o.style));
  out.png("textures/background/clouds.png", clouds(0));
  out.png("textures/background/clouds2.png", clouds(1));
  out.png("textures/background/stars.png", stars(0));
  out.png("textures/background/stars2.png", stars(1));
  out.png("textures/trails/0.png", trail_texture(0));
  out.png("textures/trails/1.png", trail_texture(1));
  for (int t = 0; t < 3; ++t)
    out.png("textures/themes/" + std::to_string(t) + ".png", theme_icon(t));
  out.png("textures/title.png", title_picture());
  return out.ok();
}

void add_shop_cosmetics(MapScene& s) {
  engine::Node* objects = s.root().objects;
  auto slot = [&](int n) -> Array& {
    return s.root().categories.array_ref()[n].array_ref()[1].array_ref();
  };
  auto item = [](engine::Node* n) {
    return Value::array({Value(static_cast<engine::Object*>(n))});
  };

  // Outlines: the default (no picture) first, then those for sale.
  int place = 0;
  if (auto* d = dynamic_cast<PlacedObject*>(objects->find_child(m::kDefaultOutline)))
    d->set_position(grid(place++));
  for (const Outline& o : kOutlines) {
    PlacedObject* b =
        body("outline " + std::to_string(o.style), {}, Shape::rect(150, 150), {kCard, "#ffffff"});
    icon(b, "textures/objects/1.png", 110, "#c9d2df");
    auto* pic = new engine::Sprite();
    pic->set_name("S_Item");
    pic->set_texture(
        engine::Texture::load("textures/outlines/" + std::to_string(o.style) + ".png"));
    pic->set_scale({kButtonOutline, kButtonOutline});
    pic->set_modulate(hex(o.tint));
    b->shape_node()->add_child(pic);
    price_tag(b, o.price, "Accessories", "Outline", true);
    click_runs(b, "shop_item_selected");
    s.add(shop_item(b, grid(place++)));
    slot(m::kSlotOutlinesLocked).push_back(item(b));
  }

  // Background colours: the default background and obstacle colours, then those for sale.
  place = 0;
  for (const char* id : {m::kDefaultBgColor, m::kDefaultObstacleColor})
    if (auto* d = dynamic_cast<PlacedObject*>(objects->find_child(id)))
      d->set_position(grid(place++));
  int id = kFirstColourId;
  for (const Colour& c : kColours) {
    PlacedObject* b = body(std::to_string(id++), {}, Shape::rect(150, 150), {kCard, c.hex});
    PriceTag* tag = price_tag(b, c.price, "Background", "Color", true);
    // The lock stays readable on the dark colours.
    const Color bc = hex(c.hex);
    if ((bc.r + bc.g + bc.b) / 3 < 0.35) tag->set_modulate(kWhite);
    click_runs(b, "shop_item_selected");
    s.add(shop_item(b, grid(place++)));
    slot(m::kSlotBgColorsLocked).push_back(item(b));
  }

  // The posts beside the drum show the background colour inside their frame.
  for (const char* post : {m::kDecorationA, m::kDecorationB})
    if (auto* o = dynamic_cast<PlacedObject*>(objects->find_child(post))) {
      auto* patch = new engine::Sprite();
      patch->set_name("S_Patch");
      engine::Texture t = engine::Texture::load("textures/objects/0.png");
      patch->set_texture(t);
      if (!t.empty()) patch->set_scale(engine::Vec2{20, 1170} / t.size());
      patch->set_modulate(hex("#70d1fe"));
      o->shape_node()->add_child(patch);
      engine::SceneCodec::own_subtree(*o);  // saved with the post
    }

  // The title's picture, under the game's name.
  if (auto* title = dynamic_cast<PlacedObject*>(objects->find_child(m::kTitle))) {
    auto* pic = new engine::Sprite();
    pic->set_name("S_Title");
    pic->set_texture(engine::Texture::load("textures/title.png"));
    pic->set_position({0, 60});
    pic->set_z_index(-1);
    title->add_child(pic);
    engine::SceneCodec::own_subtree(*title);
  }
}

bool write_shop_items(Output& out) {
  out.fresh_folder("assets/trails");
  out.fresh_folder("assets/themes");
  int i = 0;
  for (const TrailDef& t : kTrails) {
    PlacedObject* b =
        body("trail_" + std::to_string(i), grid(i), Shape::rect(150, 150), {kCard, "#ffffff"});
    auto* line = new engine::Polyline();
    // The price is the line's name; the game renames it for the marbles' trails to find.
    line->set_name(std::to_string(t.price));
    line->points = {{-55, 40}, {-20, -10}, {15, 25}, {55, -35}};
    line->width = 26;
    line->default_color = hex("#24324a");
    line->round_caps = true;
    if (t.taper) {
      line->width_curve.add_point(0, 0.15);
      line->width_curve.add_point(1, 1);
    }
    if (t.texture >= 0) {
      line->texture =
          engine::Texture::load("textures/trails/" + std::to_string(t.texture) + ".png");
      line->texture_mode = engine::LineTextureMode::Tile;
    }
    b->add_child(line);
    still_item(b);
    if (!out.scene("assets/trails/" + std::to_string(i) + "/0" + kSceneExt, b, "the trail item"))
      return false;
    ++i;
  }
  for (int n = 0; n < 3; ++n) {
    PlacedObject* b = body("theme_" + std::to_string(n), grid(n), Shape::rect(150, 150),
                           {"textures/themes/" + std::to_string(n) + ".png", "#ffffff"});
    still_item(b);
    if (!out.scene("assets/themes/" + std::to_string(n) + "/0" + kSceneExt, b, "the theme item"))
      return false;
  }
  return out.ok();
}

}  // namespace game::content
