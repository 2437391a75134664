// The track editor's palette entries `assets/objects/<kind>/<id>/`, each a folder of object
// pairs with its `icon.png`: the 21 shapes (each on a 512 x 512 picture, which the resize
// handles take as the object's size), spinners on motor axles and a bar riding a three-point
// path, teleports with their targets, gravity, velocity and size areas acting on the marble
// that enters them, and lasers. Also the interface's button that saves a custom object.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/io/folders.h"
#include "engine/physics/pin_joint.h"
#include "engine/physics/shapes.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "runtime/editor_contract.h"
#include "runtime/map_nodes.h"
#include "runtime/obj/axle.h"
#include "runtime/obj/laser_beam.h"
#include "runtime/obj/path_object.h"
#include "runtime/obj/teleport.h"
#include "runtime/object_files.h"
#include "tools/content/build_kit.h"
#include "tools/content/catalogue.h"
#include "tools/content/maps.h"
#include "tools/content/paint.h"
#include "tools/content/tracks_kit.h"

namespace game::content {

using engine::Array;
using engine::Value;

namespace {

// Builds palette entries by one route: a function puts placed objects into a new MapScene, an icon
// is painted, and write_entry saves both into one folder. write_editor_palette first adds the save
// button to the interface tree it is given, then write_entries runs through the kinds, shapes
// first because spinners, areas and lasers load the pictures drawn for shapes 1 and 2.
// textured_body turns a Shape into a collision node with a tinted sprite. A failed write does not
// stop the run: results are gathered in ok and later entries are still tried.
constexpr int kTex = 512;  // every shape's picture
constexpr int kIconSide = 153;
// Polygon points stay in design units and the node is scaled instead, so a corner 250 from the
// centre ends up 62.5 px out.
constexpr double kPolyScale = 0.25;  // a polygon's collision node: 512 design px -> 128 px

// A shape entry: circles and rectangles by size, polygons in the 512 x 512 design centred on 0.
struct ShapeDef {
  const char* id;
  Shape shape;
};

// Starts at minus a quarter turn, which is straight up where y grows downwards: regular(3, 250)
// gives about (0, -250), (217, 125), (-217, 125). A turn of half a step, like the octagon's M_PI /
// 8, puts a flat side on top.
std::vector<Vec2> regular(int n, double r, double turn = 0) {
  std::vector<Vec2> p;
  for (int i = 0; i < n; ++i) {
    double a = turn + 2 * M_PI * i / n - M_PI / 2;
    p.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return p;
}

// Walks 2n points half a step apart and alternates the radii, even ones outside, so the first
// point is a tip facing up. For n = 5 that makes ten points, 36 degrees apart.
std::vector<Vec2> star(int n, double outer, double inner) {
  std::vector<Vec2> p;
  for (int i = 0; i < 2 * n; ++i) {
    double a = M_PI * i / n - M_PI / 2, r = i % 2 ? inner : outer;
    p.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return p;
}

// Goes along the outer edge and comes back along the inner one, which gives a single closed
// outline of 2 * (steps + 1) corners: 12 steps make 26. Running both edges the same way would make
// the outline cross itself. steps divides the angle, so it must be at least 1.
std::vector<Vec2> arc(double outer, double inner, double from, double to, int steps) {
  std::vector<Vec2> p;
  for (int i = 0; i <= steps; ++i) {
    double a = from + (to - from) * i / steps;
    p.push_back({outer * std::cos(a), outer * std::sin(a)});
  }
  for (int i = steps; i >= 0; --i) {
    double a = from + (to - from) * i / steps;
    p.push_back({inner * std::cos(a), inner * std::sin(a)});
  }
  return p;
}

// The ids name both the entry folders and the pictures, so they must be unique but need not be
// consecutive. Ids 1 and 2 have to remain plain rectangles, since bars, areas and lasers stretch
// those two pictures to their own size.
std::vector<ShapeDef> shape_defs() {
  return {
      {"0", Shape::circle(64)},
      {"1", Shape::rect(256, 32)},
      {"2", Shape::rect(128, 128)},
      {"3", Shape::circle(32)},
      {"4", Shape::poly(regular(3, 250))},
      {"6", Shape::poly(regular(6, 250))},
      {"7", Shape::poly(regular(5, 250))},
      {"12", Shape::poly({{-250, 250}, {250, 250}, {-250, -250}})},
      {"13", Shape::poly({{-250, 160}, {250, 160}, {130, -160}, {-130, -160}})},
      {"15", Shape::rect(512, 32)},
      {"16", Shape::poly({{0, -250}, {170, 0}, {0, 250}, {-170, 0}})},
      {"19", Shape::poly(star(5, 250, 105))},
      {"20",
       Shape::poly({{-250, -250}, {-130, -250}, {-130, 130}, {250, 130}, {250, 250}, {-250, 250}})},
      {"21", Shape::poly({{-250, -250},
                          {-150, -250},
                          {-150, 150},
                          {150, 150},
                          {150, -250},
                          {250, -250},
                          {250, 250},
                          {-250, 250}})},
      {"23", Shape::poly({{-250, -250}, {0, -40}, {250, -250}, {250, -40}, {0, 200}, {-250, -40}})},
      {"24", Shape::poly(arc(250, 0.001, M_PI, 2 * M_PI, 16))},
      {"25", Shape::poly(arc(250, 150, M_PI, 1.5 * M_PI, 12))},
      {"26", Shape::poly({{-250, -250},
                          {250, -250},
                          {250, -130},
                          {60, -130},
                          {60, 250},
                          {-60, 250},
                          {-60, -130},
                          {-250, -130}})},
      {"27", Shape::poly({{-60, -250},
                          {60, -250},
                          {60, -60},
                          {250, -60},
                          {250, 60},
                          {60, 60},
                          {60, 250},
                          {-60, 250},
                          {-60, 60},
                          {-250, 60},
                          {-250, -60},
                          {-60, -60}})},
      {"28", Shape::poly(regular(8, 250, M_PI / 8))},
      {"29", Shape::poly({{-250, -250},
                          {-150, -250},
                          {-40, 150},
                          {40, 150},
                          {150, -250},
                          {250, -250},
                          {80, 250},
                          {-80, 250}})},
  };
}

// The silhouette of a shape on its 512 x 512 picture, white so the editor's tint colours it.
engine::Image shape_picture(const Shape& s, int side) {
  Painter p = Painter::scaled(kTex, side);
  const Vec2 c{kTex / 2.0, kTex / 2.0};
  switch (s.kind) {
    case Shape::Circle:
      p.fill(circle(c, kTex / 2.0 - 2), hex("#ffffff"));
      break;
    case Shape::Rect:
      // A rectangle fills the whole square whatever its proportions, because textured_body
      // squeezes the sprite to the real size afterwards.
      p.fill(rounded_rect({0, 0}, {double(kTex), double(kTex)}, 0), hex("#ffffff"));
      break;
    case Shape::Poly: {
      // Shape points are centred on 0 while the picture starts at its top left corner, so 256 is
      // added: -250 becomes 6 and 250 becomes 506, leaving a 6 px margin.
      std::vector<Vec2> pts;
      for (Vec2 q : s.points) pts.push_back(q + c);
      p.fill(polygon(pts), hex("#ffffff"));
      break;
    }
  }
  return p.image();
}

// A placed body whose collision node holds `s` and whose sprite shows `texture` (512 x 512):
// a circle or rectangle scales the sprite, a polygon its collision node.
PlacedObject* textured_body(const std::string& name, Vec2 pos, const Shape& s,
                            const std::string& texture, const std::string& colour,
                            PlacedObject* into = nullptr) {
  // With into, an object the caller already has is filled in; otherwise a new one is made. It is
  // added to no scene here, which is left to the caller.
  PlacedObject* b = into ? into : new PlacedObject();
  b->set_name(name);
  b->set_position(pos);
  b->set("input_pickable", true);
  engine::CollisionShape* shape = nullptr;
  Vec2 size{kTex, kTex};
  if (s.kind == Shape::Circle) {
    auto* c = new engine::CircleShape();
    c->set_radius(s.radius);
    size = {s.radius * 2, s.radius * 2};
    shape = c;
  } else if (s.kind == Shape::Rect) {
    auto* r = new engine::RectangleShape();
    r->set_extents(s.half);
    size = s.half * 2.0;
    shape = r;
  } else {
    auto* p = new engine::PolygonShape();
    p->set_points(s.points);
    p->set_scale({kPolyScale, kPolyScale});
    shape = p;
  }
  shape->set_name("Shape");
  b->add_child(shape);
  auto* sp = new engine::Sprite();
  sp->set_name("Sprite");
  sp->set_texture(engine::Texture::load(texture));
  // The sprite hangs below the shape node and inherits its scale, so a polygon's sprite must not
  // be scaled a second time. For the others the 512 px picture is brought to the shape's size:
  // radius 64 gives 128 / 512 = 0.25, half extents of 128 by 16 give 0.5 by 0.0625.
  if (s.kind != Shape::Poly) sp->set_scale(size / double(kTex));
  sp->set_modulate(hex(colour.c_str()));
  shape->add_child(sp);
  return b;
}

// A collision record that sets `names` to `values` on whatever enters the object.
void collider_record(PlacedObject* o, Value names, Value values) {
  // The four lists run in parallel over three slots, and only the middle one carries anything,
  // with a rate of 100. Inside it names and values pair up by position, so both arrays need the
  // same length and order.
  o->record.set_objs(Value::array({Array{}, Array{Value("Collider")}, Array{}}));
  o->record.set_atbs(Value::array({Array{}, Array{std::move(names)}, Array{}}));
  o->record.set_values(Value::array({Array{}, Array{std::move(values)}, Array{}}));
  o->record.set_rates(Value::array({0, 100, 0}));
}

// Writes the objects of `scene` (in their order) as the entry folder with its icon.
bool write_entry(Output& out, const std::string& kind, const std::string& id, MapScene& scene,
                 const engine::Image& icon) {
  const std::string rel = "assets/objects/" + kind + "/" + id;
  const std::string folder = out.path(rel);
  bool ok = engine::make_folders(folder);
  std::vector<engine::Node*> objs = scene.root().objects->children();
  // The scene is skipped when the folder could not be made, but the icon is tried regardless,
  // since out.png stands to the left of ok. A failure is logged and marked on out here, so callers
  // only have to combine the result.
  ok = ok && save_obj_scene_file(scene.root(), folder, objs);
  ok = out.png(rel + "/icon.png", icon) && ok;
  if (!ok) {
    engine::log_line("content: the palette entry " + rel + " is incomplete");
    out.fail();
  }
  return ok;
}

// A small picture for the lists: `draw` paints in a 128 x 128 design.
engine::Image icon_of(const std::function<void(Painter&)>& draw) {
  // draw runs before the function returns, which is why callers may capture locals by reference.
  // Its coordinates come out about 1.2 times as large, 128 design units on 153 px.
  Painter p = Painter::scaled(128, kIconSide);
  draw(p);
  return p.image();
}

// Light, to read on the lists' dark background.
const Color kIconInk = hex("#e8eef7");

Color fade(Color c, double a) { return {c.r, c.g, c.b, c.a * a}; }

// A bar turning on a motor axle in the middle.
void spinner_entry(MapScene& s, double len, double speed) {
  // Names tie the pair together: the bar is 0, the axle is 1, and the joint below the axle bears
  // the bar's name, which pjoint_ids lists too. These must agree if one is changed.
  PlacedObject* bar =
      textured_body("0", {}, Shape::rect(len, 30), "textures/objects/shapes/1.png", "#ffffff");
  bar->body_mode = 2;
  bar->axle = true;
  bar->grav_dir = 0;
  auto* ax = axle_body("1", {}, Shape::circle(14), {"textures/objects/1.png", ui::kGrey});
  ax->motor = true;
  // The sign of speed goes into motor_dir and its size into motor_speed: -3 gives -1 and 3, while
  // 0 counts as direction 1.
  ax->motor_dir = speed < 0 ? -1 : 1;
  ax->motor_speed = std::fabs(speed);
  ax->motor_torque = 50000;
  ax->pjoint_count = 1;
  ax->pjoint_ids = Value::array({bar->name()});
  auto* j = new engine::PinJoint();
  j->set_name(bar->name());
  ax->add_child(j);
  s.add(bar);
  s.add(ax);
  // The paths are worked out last, when bar and axle hang in the same scene. Before that no common
  // tree would lead from the joint to the bar.
  j->set_node_a(j->path_to(ax));
  j->set_node_b(j->path_to(bar));
}

// A bar carried through three points and back.
void path_entry(MapScene& s) {
  // These points feed both the curve and the handles, so index i has to mean the same point in
  // both.
  const std::vector<Vec2> pts = {{-250, 0}, {0, -150}, {250, 0}};
  PlacedObject* rider =
      textured_body("0", {}, Shape::rect(200, 30), "textures/objects/shapes/1.png", "#ffffff");
  PathObject* path = slide_path("0", rider, pts[0], pts[1], 3);
  // slide_path was given only a start and an end, so the third point is appended to its curve.
  path->curve()->add_point(pts[2]);
  path->repeat = true;
  path->path_mode = 2;
  path->trans_type = 1;
  path->ease_type = 2;
  rider->anim_astart = true;
  s.add(path);
  Array handles;
  for (size_t i = 0; i < pts.size(); ++i) {
    engine::Node* n = instance_data_scene("assets/objects/path_point");
    auto* pt = dynamic_cast<PlacedObject*>(n);
    // The loaded scene may be absent or have another type of root. Such a root is freed here, as
    // nothing else holds it yet, and the loop goes on with the next point.
    if (!pt) {
      if (n) n->free_now();
      continue;
    }
    // Names start at 1 because the rider is 0, while path_point_idx counts from 0: the handle
    // named 3 belongs to pts[2].
    pt->set_name(std::to_string(i + 1));
    pt->set_position(pts[i]);
    pt->path_id = Value(path->name());
    pt->path_point_idx = Value(static_cast<int64_t>(i));
    // The tangent handles stay in the object but hidden. If one is not found, the cast yields null
    // and it is passed over.
    for (const char* tan : {"LeftTan", "RightTan"})
      if (auto* d = dynamic_cast<engine::Drawable*>(pt->find_child(tan))) d->set_visible(false);
    s.add(pt);
    handles.push_back(Value(static_cast<engine::Object*>(pt)));
  }
  path->points = Value(std::move(handles));
  path->points_size = static_cast<int64_t>(pts.size());
}

// Targets are made first, because the pad refers to them by name and needs the finished list. They
// are numbered from 1, as the pad itself is 0: two targets become 1 and 2, in the order given.
void teleport_entry(MapScene& s, const std::vector<Vec2>& targets, const std::string& mode) {
  Array names;
  int next = 1;
  for (Vec2 q : targets) {
    PlacedObject* t = textured_body(std::to_string(next++), q, Shape::circle(60),
                                    "textures/objects/1.png", ui::kTeal);
    t->body_mode = 3;
    t->set_collision_mask(0);  // a target touches nothing
    auto* tt = new Teleport();
    tt->set_name("Teleport");
    tt->is_target = true;
    t->add_child(tt);
    s.add(t);
    names.push_back(Value(t->name()));
  }
  PlacedObject* src =
      textured_body("0", {}, Shape::circle(60), "textures/objects/1.png", ui::kPurple);
  auto* tp = new Teleport();
  tp->set_name("Teleport");
  tp->target_nodes = Value(std::move(names));
  tp->tp_mode = mode;
  src->add_child(tp);
  // A collision event with nothing to do keeps the pad reporting what touches it.
  Value empty = Value::array({Array{}, Array{}, Array{}});
  src->record.set_objs(empty);
  src->record.set_atbs(empty);
  src->record.set_values(empty);
  src->record.set_rates(Value::array({0, 100, 0}));
  s.add(src);
}

// Returns the area already in the scene but still without an effect; the caller adds that with
// collider_record before write_entry saves the scene.
PlacedObject* area_entry(MapScene& s, Vec2 size, const std::string& colour) {
  PlacedObject* b =
      textured_body("0", {}, Shape::rect(size.x, size.y), "textures/objects/shapes/2.png", colour);
  b->body_mode = 3;
  s.add(b);
  return b;
}

void laser_entry(MapScene& s, bool intermittent) {
  PlacedObject* b =
      textured_body("0", {}, Shape::rect(60, 40), "textures/objects/shapes/2.png", ui::kRed);
  // Layer and mask 0 take the small body out of collisions, which leaves the beam to do the work.
  // Both times are set for either kind, and intermittent alone tells the two apart.
  b->set_collision_layer(0);
  b->set_collision_mask(0);
  auto* l = new LaserBeam();
  l->set_name("LaserBeam");
  l->beam_length = 1000;
  l->intermittent = intermittent;
  l->on_time = 2;
  l->off_time = 1;
  b->add_child(l);
  s.add(b);
}

bool write_entries(Output& out) {
  bool ok = true;
  // The folders are made fresh before the first file is written; doing it later would take away
  // what has just been put there.
  for (const char* kind :
       {"shapes", "spinners", "teleports", "gravity", "velocity", "size", "lasers"})
    ok = out.fresh_folder(std::string("assets/objects/") + kind) && ok;
  ok = out.fresh_folder("textures/objects/shapes") && ok;

  for (const ShapeDef& d : shape_defs()) {
    const std::string tex = std::string("textures/objects/shapes/") + d.id + ".png";
    // The picture has to be on disk before textured_body loads it by its path.
    ok = out.png(tex, shape_picture(d.shape, kTex)) && ok;
    MapScene s;
    PlacedObject* b = textured_body("0", {}, d.shape, tex, "#ffffff");
    b->obj_bounce = 0.25;
    s.add(b);
    engine::Image icon = icon_of([&](Painter& p) {
      engine::Image pic = shape_picture(d.shape, kTex);
      (void)pic;
      const double k = 128.0 / kTex;
      Shape small = d.shape;
      const Vec2 c{64, 64};
      // Circles and rectangles appear at their own size, cut down to fit: radius 64 is drawn as
      // 56, radius 32 stays 32. Rectangles are limited per side, so the long bars 1 and 15 get the
      // same icon.
      if (small.kind == Shape::Circle) {
        p.fill(circle(c, std::min(56.0, small.radius)), kIconInk);
      } else if (small.kind == Shape::Rect) {
        Vec2 h{std::min(60.0, small.half.x), std::min(60.0, small.half.y)};
        p.fill(rounded_rect(c - h, c + h, 0), kIconInk);
      } else {
        std::vector<Vec2> pts;
        // Brings the 512 design to 128 and then a tenth smaller for a margin: 250 * 0.25 * 0.9 =
        // 56.25, so polygons span about 8 to 120.
        for (Vec2 q : small.points) pts.push_back(q * k * 0.9 + c);
        p.fill(polygon(pts), kIconInk);
      }
    });
    ok = write_entry(out, "shapes", d.id, s, icon) && ok;
  }

  auto spinner_icon = [](bool path) {
    return icon_of([path](Painter& p) {
      // Later fills cover earlier ones, so the order matters: the rider's bar lies over its track,
      // and the hub lies over the spinning bar.
      if (path) {
        p.fill(capsule({16, 84}, {64, 44}, 3), hex(ui::kGrey));
        p.fill(capsule({64, 44}, {112, 84}, 3), hex(ui::kGrey));
        p.fill(capsule({40, 60}, {88, 60}, 9), kIconInk);
      } else {
        p.fill(capsule({16, 64}, {112, 64}, 10), kIconInk);
        p.fill(circle({64, 64}, 12), hex(ui::kGrey));
      }
    });
  };
  {
    MapScene s;
    spinner_entry(s, 400, 2);
    ok = write_entry(out, "spinners", "0", s, spinner_icon(false)) && ok;
  }
  {
    MapScene s;
    spinner_entry(s, 250, -3);
    ok = write_entry(out, "spinners", "1", s, spinner_icon(false)) && ok;
  }
  {
    MapScene s;
    path_entry(s);
    ok = write_entry(out, "spinners", "2", s, spinner_icon(true)) && ok;
  }

  // A single target sits level with the pad at y 64, two go to 36 and 92. The spacing serves two
  // at most, as a third would land at 148, outside the design.
  auto tp_icon = [](int targets) {
    return icon_of([targets](Painter& p) {
      p.fill(ring({40, 64}, 26, 8), hex(ui::kPurple));
      for (int i = 0; i < targets; ++i)
        p.fill(ring({96, targets == 1 ? 64.0 : 36.0 + 56.0 * i}, 16, 6), hex(ui::kTeal));
    });
  };
  {
    MapScene s;
    teleport_entry(s, {{0, 400}}, "alternate");
    ok = write_entry(out, "teleports", "0", s, tp_icon(1)) && ok;
  }
  {
    MapScene s;
    teleport_entry(s, {{-250, 400}, {250, 400}}, "random");
    ok = write_entry(out, "teleports", "1", s, tp_icon(2)) && ok;
  }

  // Areas: each sets what it is about on the marble that enters it.
  auto arrow_icon = [](Vec2 dir, const char* colour) {
    return icon_of([dir, colour](Painter& p) {
      p.fill(rounded_rect({8, 8}, {120, 120}, 18), fade(hex(colour), 0.5));
      // dir must have length 1, since the distances are multiplied by it; n is dir turned by a
      // quarter and gives the head its width. For (0, 1) the shaft runs from y 28 to 88 and ends
      // inside the head, which spans 78 to 106.
      Vec2 c{64, 64}, a = c - dir * 36, b = c + dir * 36, n{-dir.y, dir.x};
      p.fill(capsule(a, b - dir * 12, 7), kIconInk);
      p.fill(polygon({b + dir * 6, b - dir * 22 + n * 20, b - dir * 22 - n * 20}), kIconInk);
    });
  };
  struct Grav {
    int64_t dir;
    double strength;
    Vec2 arrow;
  };
  // Directions are codes, and the arrow beside a code shows where it points in the picture: -1 up,
  // 2 left, 3 right, 1 down. The position in the table becomes the entry's id, so reordering
  // changes the folders.
  const Grav gravs[] = {{-1, 1, {0, -1}}, {2, 1, {-1, 0}}, {3, 1, {1, 0}}, {1, 2, {0, 1}}};
  for (size_t i = 0; i < std::size(gravs); ++i) {
    MapScene s;
    PlacedObject* b = area_entry(s, {400, 200}, "#3d8bfd60");
    collider_record(b, Value::array({"gravity", "grav_dir", "grav_strength"}),
                    Value::array({true, gravs[i].dir, gravs[i].strength}));
    ok = write_entry(out, "gravity", std::to_string(i), s, arrow_icon(gravs[i].arrow, ui::kBlue)) &&
         ok;
  }
  const Vec2 pushes[] = {{0, 12}, {10, 0}, {-10, 0}};
  for (size_t i = 0; i < std::size(pushes); ++i) {
    MapScene s;
    PlacedObject* b = area_entry(s, {300, 120}, "#2ecc7160");
    collider_record(b, Value::array({"velocity", "vel_vector"}), Value::array({true, pushes[i]}));
    Vec2 d = pushes[i];
    double len = std::sqrt(d.x * d.x + d.y * d.y);
    // The icon needs a unit vector with y reversed, as pushes count y upwards and pictures
    // downwards: (0, 12) becomes (0, -1), an arrow facing up. The division means that no push may
    // have zero length.
    ok = write_entry(out, "velocity", std::to_string(i), s,
                     arrow_icon({d.x / len, -d.y / len}, ui::kPlay)) &&
         ok;
  }
  const double sizes[] = {1.6, 0.6, 1.0};
  for (size_t i = 0; i < std::size(sizes); ++i) {
    MapScene s;
    PlacedObject* b = area_entry(s, {400, 120}, "#ff9f1c60");
    // The record sets the scale and does not multiply the current one, so 1.0 is the way back to
    // kRaceScale after one of the other two areas.
    const double k = kRaceScale * sizes[i];
    collider_record(b, Value::array({"scale", "scale_vector"}), Value::array({true, Vec2{k, k}}));
    engine::Image icon = icon_of([&](Painter& p) {
      p.fill(rounded_rect({8, 8}, {120, 120}, 18), fade(hex(ui::kOrange), 0.5));
      // The disc's radius follows the factor, giving 48, 18 and 30 on a plate that reaches 56 from
      // the centre.
      p.fill(circle({64, 64}, 30 * sizes[i]), kIconInk);
    });
    ok = write_entry(out, "size", std::to_string(i), s, icon) && ok;
  }

  for (int i = 0; i < 2; ++i) {
    MapScene s;
    laser_entry(s, i == 1);
    engine::Image icon = icon_of([i](Painter& p) {
      p.fill(rounded_rect({12, 52}, {40, 76}, 4), hex(ui::kRed));
      // The dashes are 8 long and start 18 apart, 48 to 56, then 66 to 74, up to 110, close to
      // where the solid beam ends.
      if (i == 1)
        for (int k = 0; k < 4; ++k)
          p.fill(capsule({48.0 + k * 18, 64}, {56.0 + k * 18, 64}, 3), hex(ui::kRed));
      else
        p.fill(capsule({44, 64}, {116, 64}, 3), hex(ui::kRed));
    });
    ok = write_entry(out, "lasers", std::to_string(i), s, icon) && ok;
  }
  return ok;
}

}  // namespace

// Must run after interface/editor was made fresh and before the interface is checked and saved,
// because it writes a picture into that folder and hangs a node in the tree.
bool write_editor_palette(Output& out, engine::Node* interface) {
  Painter p(128, 128);
  p.fill(rounded_rect({4, 4}, {124, 124}, 26), hex("#1e3a5f"));
  std::vector<Vec2> pts;
  // The star reaches 44 above its centre but only about 36 below, so the centre is put at 66
  // instead of 64.
  for (Vec2 q : star(5, 44, 19)) pts.push_back(q + Vec2{64, 66});
  p.fill(polygon(pts), hex("#ffffff"));
  bool ok = out.png("interface/editor/save_custom.png", p.image());
  // The custom-object saver's button closes the scene options' row, narrower than the others
  // so the bar's end stays clear.
  if (engine::Node* bar = interface->get_node(game::editor::kSceneOptions)) {
    auto* b = new engine::ImageButton();
    b->set_name("TB_SaveCustom");
    // Slot 8, counted from 0, in the spacing of 119 that the bars use: it starts at 962 and ends
    // at 1032 of 1080. It is fixed here, so it has to follow if the number of buttons in that bar
    // changes.
    b->set_rect({{10 + 8 * 119.0, 20}, {70, 90}});
    b->set_texture_normal(engine::Texture::load("interface/editor/save_custom.png"));
    b->stretch = engine::ImageButton::Stretch::KeepAspectCentered;
    bar->add_child(b);
  }
  return write_entries(out) && ok;
}

}  // namespace game::content
