// The built-in tracks: each a 1080 x 2400 column written as a map folder, with an icon drawn
// from the same pieces. They stack as legs, so each one takes the marbles in across its whole
// width at the top and lets them out across its whole open bottom. Marbles are 131 px across
// in a race, and two of them wedge across any opening narrower than two and a half marbles
// (or between a peg and a wall), so openings are wider than that, pegs stand one per row
// down the middle, spinners and movers keep clear of the walls, movers are tilted so nothing
// rides them, and what changes a marble's gravity is undone before it leaves.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/pin_joint.h"
#include "engine/physics/shapes.h"
#include "runtime/menu_contract.h"
#include "runtime/obj/axle.h"
#include "runtime/obj/laser_beam.h"
#include "runtime/obj/obj_tween.h"
#include "runtime/obj/teleport.h"
#include "tools/content/build_kit.h"
#include "tools/content/catalogue.h"
#include "tools/content/maps.h"
#include "tools/content/paint.h"

namespace game::content {

namespace {

constexpr double kW = 1080, kH = 2400;
constexpr double kWall = 30;
const char* kPegTex = "textures/objects/1.png";
const char* kBarTex = "textures/objects/rounded.png";

// ---- a track and its icon marks -------------------------------------------------------------

// What the icon draws: discs and thick lines in the track's coordinates.
struct Mark {
  Vec2 a, b;
  double r;
  std::string colour;
};

class Track {
 public:
  Track(std::string name, std::string accent) : name_(std::move(name)), accent_(std::move(accent)) {
    // Side walls; the bottom stays open into the next leg.
    bar({kWall / 2, 0}, {kWall / 2, kH}, ui::kInk, kWall);
    bar({kW - kWall / 2, 0}, {kW - kWall / 2, kH}, ui::kInk, kWall);
    // Whatever changed a marble's gravity above is undone on the way out.
    gravity_band({kW / 2, kH - 60}, 1, 1.0, "");
  }
  const std::string& name() const { return name_; }
  const std::string& accent() const { return accent_; }
  MapScene& scene() { return s_; }
  const std::vector<Mark>& marks() const { return marks_; }

  PlacedObject* peg(Vec2 c, double r, const std::string& colour) {
    PlacedObject* b = body(next(), c, Shape::circle(r), {kPegTex, colour});
    b->obj_bounce = 0.4;
    marks_.push_back({c, c, r, colour});
    s_.add(b);
    return b;
  }
  // A static bar from `a` to `b`.
  PlacedObject* bar(Vec2 a, Vec2 b, const std::string& colour, double thick = 28) {
    PlacedObject* o = make_bar(a, b, colour, thick);
    s_.add(o);
    return o;
  }
  // A row of pegs across the column, every other row shifted by half a step.
  void peg_rows(double y0, int rows, double dy, const std::string& colour, double step = 270,
                double r = 22) {
    for (int row = 0; row < rows; ++row) {
      double x0 = row % 2 ? kWall + step / 2 + 40 : kWall + step / 4 + 40;
      for (double x = x0; x < kW - kWall - 60; x += step) peg({x, y0 + row * dy}, r, colour);
    }
  }
  // A bar turned by a motor axle at `c`.
  void spinner(Vec2 c, double len, double speed, const std::string& colour) {
    std::string bar_id = next();
    PlacedObject* b = make_bar(c - Vec2{len / 2, 0}, c + Vec2{len / 2, 0}, colour, 26, bar_id);
    b->body_mode = 2;
    b->axle = true;
    b->grav_dir = 0;
    auto* ax = new Axle();
    ax->set_name(next());
    ax->set_position(c);
    ax->set("input_pickable", true);  // as a load leaves it
    auto* shape = new engine::CircleShape();
    shape->set_name("Shape");
    shape->set_radius(14);
    ax->add_child(shape);
    ax->motor = true;
    ax->motor_speed = speed;
    ax->motor_dir = speed < 0 ? -1 : 1;
    ax->motor_speed = std::fabs(speed);
    ax->motor_torque = 50000;
    ax->pjoint_count = 1;
    ax->pjoint_ids = engine::Value::array({bar_id});
    auto* j = new engine::PinJoint();
    j->set_name(bar_id);
    ax->add_child(j);
    s_.add(b);
    s_.add(ax);
    // As a load leaves the link: the joint from the axle to the bar, the bar knowing its axle.
    j->set_node_a(j->path_to(ax));
    j->set_node_b(j->path_to(b));
    marks_.push_back({c, c, 10, ui::kGrey});
  }
  // A bar carried back and forth between `from` and `to`.
  // Tilted by `tilt`, so nothing rests on it.
  void mover(Vec2 from, Vec2 to, double len, double duration, const std::string& colour,
             double tilt) {
    Vec2 half{std::cos(tilt) * len / 2, std::sin(tilt) * len / 2};
    PlacedObject* r = make_bar(half * -1.0, half, colour, 26);
    PathObject* p = slide_path(r->name(), r, from, to, duration);
    p->repeat = true;
    p->path_mode = 2;
    p->trans_type = 1;  // sine in-out: it slows at each end
    p->ease_type = 2;
    r->anim_astart = true;
    s_.add(p);
    Vec2 mid = (from + to) * 0.5;
    marks_.back() = {mid - half, mid + half, 13, colour};
  }
  // A teleport at `at` sending what touches it to a target at `to`.
  void teleport(Vec2 at, Vec2 to) {
    PlacedObject* target =
        body(next(), to, Shape::circle(60), {"interface/palette/tp_target.png", "#ffffff"});
    target->body_mode = 3;
    target->set_collision_mask(0);  // a target touches nothing
    auto* tt = new Teleport();
    tt->set_name("Teleport");
    tt->is_target = true;
    target->add_child(tt);
    PlacedObject* tp =
        body(next(), at, Shape::circle(60), {"interface/palette/teleport.png", "#ffffff"});
    tp->body_mode = 3;
    auto* t = new Teleport();
    t->set_name("Teleport");
    t->target_nodes = engine::Value::array({target->name()});
    tp->add_child(t);
    s_.add(target);
    s_.add(tp);
    marks_.push_back({at, at, 60, ui::kPurple});
    marks_.push_back({to, to, 60, ui::kTeal});
  }
  // A band across the column that sets the gravity of each marble entering it. Every track has
  // one of low gravity over most of its height, which slows the race to a watchable pace
  // without the gentle slopes that let piles of marbles stand still.
  void gravity_band(Vec2 c, int64_t dir, double strength, const std::string& colour,
                    double h = 60) {
    Look look;
    if (!colour.empty()) look = {"textures/objects/0.png", colour};
    PlacedObject* b = body(next(), c, Shape::rect(kW - 2 * kWall, h), look);
    b->body_mode = 3;
    set_gravity_record(b, dir, strength);
    s_.add(b);
    if (!colour.empty())
      marks_.push_back({c - Vec2{kW / 2 - kWall, 0}, c + Vec2{kW / 2 - kWall, 0}, h / 2, colour});
  }
  // A laser on the wall at `at`, its beam across the column at `angle`.
  void laser(Vec2 at, double angle) {
    PlacedObject* b = body(next(), at, Shape::rect(60, 40), {kBarTex, ui::kRed});
    b->set_rotation(angle);
    // Its emitter is no ledge for the marbles falling past it.
    b->set_collision_layer(0);
    b->set_collision_mask(0);
    auto* l = new LaserBeam();
    l->set_name("LaserBeam");
    l->beam_length = 1400;
    l->intermittent = true;
    l->on_time = 2;
    l->off_time = 1;
    b->add_child(l);
    s_.add(b);
    marks_.push_back({at, at + Vec2{std::cos(angle), std::sin(angle)} * 900.0, 3, ui::kRed});
  }

 private:
  std::string next() { return std::to_string(id_++); }
  PlacedObject* make_bar(Vec2 a, Vec2 b, const std::string& colour, double thick,
                         std::string id = "") {
    Vec2 d = b - a;
    double len = d.length() + thick;  // round ends reach the end points
    PlacedObject* o =
        body(id.empty() ? next() : id, (a + b) * 0.5, Shape::rect(len, thick), {kBarTex, colour});
    o->set_rotation(std::atan2(d.y, d.x));
    o->obj_bounce = 0.2;
    marks_.push_back({a, b, thick / 2, colour});
    return o;
  }
  static void set_gravity_record(PlacedObject* o, int64_t dir, double strength) {
    using engine::Array;
    using engine::Value;
    Value objs = Value::array({Array{}, Array{Value("Collider")}, Array{}});
    Value atbs = Value::array(
        {Array{}, Array{Value::array({"gravity", "grav_dir", "grav_strength"})}, Array{}});
    Value vals = Value::array({Array{}, Array{Value::array({true, dir, strength})}, Array{}});
    o->record.set_objs(objs);
    o->record.set_atbs(atbs);
    o->record.set_values(vals);
    o->record.set_rates(Value::array({0, 100, 0}));
  }

  std::string name_, accent_;
  MapScene s_;
  std::vector<Mark> marks_;
  int id_ = 0;
};

using Tracks = std::vector<std::unique_ptr<Track>>;

// ---- pieces ---------------------------------------------------------------------------------

// A ramp from one wall falling towards the other, leaving an opening of kOpen at its low end:
// over three marbles wide, as a bunch arriving together can wedge three across.
constexpr double kOpen = 420;
void ramp(Track& t, double y, bool from_left, const std::string& colour, double drop = 200) {
  if (from_left)
    t.bar({kWall, y}, {kW - kWall - kOpen, y + drop}, colour);
  else
    t.bar({kW - kWall, y}, {kWall + kOpen, y + drop}, colour);
}

// Pegs in a column down the middle, each row one peg, swinging from side to side: a marble
// never finds two supports at one height, the walls stay far enough away, and the rows are
// far enough apart that two marbles cannot bridge from one peg to the next.
constexpr double kPegStep = 320;
void peg_column(Track& t, double y0, int n, double dy, const std::string& colour, double r = 30) {
  for (int i = 0; i < n; ++i) t.peg({i % 2 ? 630.0 : 450.0, y0 + i * dy}, r, colour);
}

// ---- the tracks -----------------------------------------------------------------------------

// Ramps lie at least kRampStep apart, so under a ramp's low end there is room for more than
// three marbles: none can be wedged between it and the ramp below.
constexpr double kRampStep = 600;
constexpr double kDrop = 200;  // steeper than a heap of marbles stands: they flow down

void build(Tracks& out) {
  {  // 0: a column of pegs, two ramps and a spinner
    Track& t = *out.emplace_back(std::make_unique<Track>("Peg Valley", ui::kBlue));
    t.gravity_band({kW / 2, 1200}, 1, 0.22, "#3d8bfd20", 2000);
    peg_column(t, 150, 3, kPegStep, ui::kBlue);
    ramp(t, 1100, true, ui::kOrange, kDrop);
    ramp(t, 1100 + kRampStep, false, ui::kOrange, kDrop);
    // Turning towards the open side, away from the ramp above it.
    t.spinner({560, 2215}, 340, -1.6, ui::kBlue);
  }
  {  // 1: zig-zag ramps with a teleport that sends a lucky marble down the shortcut
    Track& t = *out.emplace_back(std::make_unique<Track>("Zig Zag", ui::kOrange));
    t.gravity_band({kW / 2, 1250}, 1, 0.4, "#ff9f1c20", 2100);
    for (int i = 0; i < 4; ++i) ramp(t, 250 + i * kRampStep, i % 2 == 0, ui::kOrange, kDrop);
    t.teleport({kW - kWall - 150, 700}, {540, 2280});
  }
  {  // 2: windmills on axles between ramps
    Track& t = *out.emplace_back(std::make_unique<Track>("Windmills", ui::kPurple));
    t.gravity_band({kW / 2, 1250}, 1, 0.28, "#8e6cf020", 2100);
    ramp(t, 250, false, ui::kPurple, kDrop);
    t.spinner({540, 800}, 340, 1.4, ui::kPink);
    ramp(t, 1150, true, ui::kPurple, kDrop);
    t.spinner({540, 1700}, 340, 1.4, ui::kPink);
    ramp(t, 2150, false, ui::kPurple, kDrop);
  }
  {  // 3: ramps and pegs in the lowest gravity of all
    Track& t = *out.emplace_back(std::make_unique<Track>("Floating", ui::kTeal));
    ramp(t, 250, true, ui::kTeal, kDrop);
    t.gravity_band({kW / 2, 1250}, 1, 0.25, "#1fc8c820", 2100);
    ramp(t, 850, false, ui::kTeal, kDrop);
    peg_column(t, 1250, 2, kPegStep, ui::kYellow);
    ramp(t, 1900, true, ui::kTeal, kDrop);
  }
  {  // 4: the grand prix: a little of everything, the laser over it
    Track& t = *out.emplace_back(std::make_unique<Track>("Grand Prix", ui::kRed));
    t.gravity_band({kW / 2, 1200}, 1, 0.2, "#ef476f20", 2000);
    peg_column(t, 150, 2, kPegStep, ui::kRed);
    ramp(t, 900, false, ui::kOrange, kDrop);
    t.laser({kWall + 30, 1300}, 0.1);
    t.spinner({540, 1600}, 340, 1.5, ui::kPurple);
    ramp(t, 1950, true, ui::kOrange, kDrop);
    t.mover({440, 2280}, {640, 2280}, 240, 2.2, ui::kTeal, -0.35);
  }
}

// ---- icons and folders ----------------------------------------------------------------------

engine::Image track_icon(const Track& t) {
  Painter p(150, 255);
  p.fill(rounded_rect({0, 0}, {150, 255}, 18),
         [&](Vec2 q) { return hex("#7cc8ff").lerp(hex("#c9f3e4"), q.y / 255); });
  double k = 245 / kH;
  Vec2 o{(150 - kW * k) / 2, 5};
  for (const Mark& m : t.marks()) {
    Vec2 a = o + m.a * k, b = o + m.b * k;
    Color col = hex(m.colour.c_str());
    if (m.a == m.b)
      p.fill(circle(a, std::max(1.2, m.r * k)), col);
    else
      p.fill(capsule(a, b, std::max(0.8, m.r * k)), col);
  }
  p.fill(rounded_rect({0, 215}, {150, 255}, 0), hex(t.accent().c_str()));
  p.clip(rounded_rect({0, 0}, {150, 255}, 18));
  return p.image();
}

}  // namespace

bool write_tracks(Output& out) {
  Tracks all;
  build(all);
  for (size_t i = 0; i < all.size() && static_cast<int>(i) < menu::kBuiltinTrackCount; ++i) {
    Track& t = *all[i];
    std::string folder = "tracks/" + std::to_string(i);
    if (!t.scene().write(out.path(folder), std::to_string(i), t.name())) out.fail();
    out.png(folder + "/icon.png", track_icon(t));
  }
  return out.ok();
}

}  // namespace game::content
