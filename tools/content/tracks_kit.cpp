#include "tools/content/tracks_kit.h"

#include <cmath>

#include "engine/physics/pin_joint.h"
#include "engine/physics/shapes.h"
#include "engine/render/sprite.h"
#include "runtime/obj/axle.h"
#include "runtime/obj/laser_beam.h"
#include "runtime/obj/magnetic_field.h"
#include "runtime/obj/obj_tween.h"
#include "runtime/obj/teleport.h"
#include "tools/content/catalogue.h"
#include "tools/content/paint.h"

namespace game::content {

using engine::Array;
using engine::Value;

namespace {

const char* kPegTex = "textures/objects/1.png";
const char* kBarTex = "textures/objects/rounded.png";
const char* kAreaTex = "textures/objects/0.png";

// A collision record that sets `names` to `values` on whatever enters the object.
void set_collider_record(PlacedObject* o, Value names, Value values) {
  Value objs = Value::array({Array{}, Array{Value("Collider")}, Array{}});
  Value atbs = Value::array({Array{}, Array{std::move(names)}, Array{}});
  Value vals = Value::array({Array{}, Array{std::move(values)}, Array{}});
  o->record.set_objs(objs);
  o->record.set_atbs(atbs);
  o->record.set_values(vals);
  o->record.set_rates(Value::array({0, 100, 0}));
}

// A body that only notices what enters it.
PlacedObject* area(PlacedObject* b) {
  b->body_mode = 3;
  return b;
}

}  // namespace

Track::Track(std::string name, std::string accent) : name_(std::move(name)) {
  (void)accent;
  // Side walls; the bottom stays open into the next leg.
  bar({kWall / 2, 0}, {kWall / 2, kH}, ui::kInk, kWall);
  bar({kW - kWall / 2, 0}, {kW - kWall / 2, kH}, ui::kInk, kWall);
  // Whatever changed a marble's gravity above is undone on the way out.
  gravity_band({kW / 2, kH - 60}, 1, 1.0, "");
  // Marbles come in fast (the mixer throws them, the leg above drops them); slowed as they
  // enter, none bounces back up over the walls.
  PlacedObject* calm = area(body(next(), {kW / 2, 50}, Shape::rect(kW - 2 * kWall, 100), {}));
  set_collider_record(calm, Value::array({"velocity", "vel_vector"}),
                      Value::array({true, Vec2{0, -2}}));
  s_.add(calm);
}

std::string Track::next() { return std::to_string(id_++); }

PlacedObject* Track::peg(Vec2 c, double r, const std::string& colour) {
  PlacedObject* b = body(next(), c, Shape::circle(r), {kPegTex, colour});
  b->obj_bounce = 0.4;
  s_.add(b);
  return b;
}

PlacedObject* Track::make_bar(Vec2 a, Vec2 b, const std::string& colour, double thick,
                              std::string id) {
  Vec2 d = b - a;
  double len = d.length() + thick;  // round ends reach the end points
  PlacedObject* o =
      body(id.empty() ? next() : id, (a + b) * 0.5, Shape::rect(len, thick), {kBarTex, colour});
  o->set_rotation(std::atan2(d.y, d.x));
  o->obj_bounce = 0.2;
  return o;
}

PlacedObject* Track::bar(Vec2 a, Vec2 b, const std::string& colour, double thick) {
  PlacedObject* o = make_bar(a, b, colour, thick);
  s_.add(o);
  return o;
}

PlacedObject* Track::block(std::vector<Vec2> outline, const std::string& colour) {
  // Placed at the outline's first point, the points relative to it.
  Vec2 at = outline.front();
  for (Vec2& p : outline) p = p - at;
  PlacedObject* b = body(next(), at, Shape::poly(std::move(outline)), {"", colour});
  b->obj_bounce = 0.2;
  s_.add(b);
  return b;
}

void Track::sign(Vec2 at, const std::string& text, int size, const std::string& colour) {
  PlacedObject* b = area(body(next(), at, Shape::rect(40, 40), {}));
  b->set_collision_layer(0);
  b->set_collision_mask(0);
  label(b, text, size, colour, {}, true);
  s_.add(b);
}

void Track::axle_for(PlacedObject* b, Vec2 c, bool motor, double speed) {
  b->body_mode = 2;
  b->axle = true;
  auto* ax = new Axle();
  ax->set_name(next());
  ax->set_position(c);
  ax->set("input_pickable", true);  // as a load leaves it
  auto* shape = new engine::CircleShape();
  shape->set_name("Shape");
  shape->set_radius(14);
  ax->add_child(shape);
  if (motor) {
    ax->motor = true;
    ax->motor_dir = speed < 0 ? -1 : 1;
    ax->motor_speed = std::fabs(speed);
    ax->motor_torque = 50000;
  }
  ax->pjoint_count = 1;
  ax->pjoint_ids = Value::array({b->name()});
  auto* j = new engine::PinJoint();
  j->set_name(b->name());
  ax->add_child(j);
  s_.add(b);
  s_.add(ax);
  // As a load leaves the link: the joint from the axle to the bar, the bar knowing its axle.
  j->set_node_a(j->path_to(ax));
  j->set_node_b(j->path_to(b));
}

void Track::spinner(Vec2 c, double len, double speed, const std::string& colour) {
  std::string bar_id = next();
  PlacedObject* b = make_bar(c - Vec2{len / 2, 0}, c + Vec2{len / 2, 0}, colour, 26, bar_id);
  b->grav_dir = 0;
  axle_for(b, c, true, speed);
}

void Track::pendulum(Vec2 c, double len, const std::string& colour) {
  std::string bar_id = next();
  PlacedObject* b = make_bar(c, c + Vec2{0, len}, colour, 30, bar_id);
  b->obj_bounce = 0.3;
  // Weightless, so marbles in the slow fall push it as easily as they are pushed by it, and
  // damped, so the knocks of a whole field cannot spin it up into a bat.
  b->grav_dir = 0;
  b->set_angular_damp(3);
  axle_for(b, c, false, 0);
}

void Track::mover(Vec2 from, Vec2 to, double len, double duration, const std::string& colour,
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
}

void Track::orbiter(std::vector<Vec2> points, double r, double duration,
                    const std::string& colour) {
  PlacedObject* rider = body(next(), {}, Shape::circle(r), {kPegTex, colour});
  rider->obj_bounce = 0.4;
  PathObject* p = slide_path(rider->name(), rider, points[0], points[1], duration);
  for (size_t i = 2; i < points.size(); ++i) p->curve()->add_point(points[i]);
  p->curve()->add_point(points[0]);  // round to where it started
  p->repeat = true;
  p->path_mode = 1;
  p->trans_type = 0;  // an even pace all the way round
  p->ease_type = 2;
  rider->anim_astart = true;
  s_.add(p);
}

void Track::turnstile(Vec2 c, double len, double from_deg, double to_deg, double duration,
                      const std::string& colour) {
  PlacedObject* b = make_bar(c - Vec2{len / 2, 0}, c + Vec2{len / 2, 0}, colour, 26);
  b->set_rotation(from_deg * M_PI / 180);
  auto* t = new TweenRot();
  t->ini_val = from_deg;
  t->fin_val = to_deg;
  t->duration = duration;
  t->mode = 1;
  t->has_delay = false;
  b->add_child(t);
  b->anim_rot = true;
  b->anim_astart = true;
  s_.add(b);
}

void Track::breathing_peg(Vec2 c, double r, double from, double to, double duration,
                          const std::string& colour) {
  PlacedObject* b = body(next(), c, Shape::circle(r), {kPegTex, colour});
  b->obj_bounce = 0.4;
  b->set_scale({from, from});
  auto* t = new TweenScale();
  t->ini_val = Vec2{from, from};
  t->fin_val = Vec2{to, to};
  t->duration = duration;
  t->mode = 2;
  t->has_delay = false;
  t->trans_type = 1;
  t->ease_type = 2;
  b->add_child(t);
  b->anim_scale = true;
  b->anim_astart = true;
  s_.add(b);
}

void Track::teleport(Vec2 at, std::vector<Vec2> to, const std::string& mode) {
  Array targets;
  for (Vec2 q : to) {
    PlacedObject* target =
        area(body(next(), q, Shape::circle(60), {"interface/palette/tp_target.png", "#ffffff"}));
    target->set_collision_mask(0);  // a target touches nothing
    auto* tt = new Teleport();
    tt->set_name("Teleport");
    tt->is_target = true;
    target->add_child(tt);
    s_.add(target);
    targets.push_back(Value(target->name()));
  }
  // The pad is solid: a body that only notices what enters it reports to its own events
  // alone, never to its teleport, so the marble must touch it.
  PlacedObject* tp =
      body(next(), at, Shape::circle(60), {"interface/palette/teleport.png", "#ffffff"});
  auto* t = new Teleport();
  t->set_name("Teleport");
  t->target_nodes = Value(std::move(targets));
  t->tp_mode = mode;
  tp->add_child(t);
  // A collision event with nothing to do keeps the pad reporting the bodies touching it,
  // which the teleport acts on.
  Value empty = Value::array({Array{}, Array{}, Array{}});
  tp->record.set_objs(empty);
  tp->record.set_atbs(empty);
  tp->record.set_values(empty);
  tp->record.set_rates(Value::array({0, 100, 0}));
  s_.add(tp);
}

void Track::gravity_band(Vec2 c, int64_t dir, double strength, const std::string& colour,
                         double h) {
  Look look;
  if (!colour.empty()) look = {kAreaTex, colour};
  PlacedObject* b = area(body(next(), c, Shape::rect(kW - 2 * kWall, h), look));
  set_collider_record(b, Value::array({"gravity", "grav_dir", "grav_strength"}),
                      Value::array({true, dir, strength}));
  s_.add(b);
}

void Track::velocity_pad(Vec2 c, Vec2 size, Vec2 velocity, const std::string& colour) {
  PlacedObject* b = area(body(next(), c, Shape::rect(size.x, size.y), {kAreaTex, colour}));
  set_collider_record(b, Value::array({"velocity", "vel_vector"}), Value::array({true, velocity}));
  s_.add(b);
}

void Track::size_band(Vec2 c, double scale, const std::string& colour, double h) {
  PlacedObject* b = area(body(next(), c, Shape::rect(kW - 2 * kWall, h), {kAreaTex, colour}));
  set_collider_record(b, Value::array({"scale", "scale_vector"}),
                      Value::array({true, Vec2{scale, scale}}));
  s_.add(b);
}

void Track::magnet(Vec2 c, double r) {
  // The field reaches as far from the centre as its picture is wide: the picture is half
  // the field's size.
  PlacedObject* b = area(body(next(), c, Shape::circle(r / 2), {kPegTex, "#ef476f30"}));
  b->set_collision_layer(0);
  b->set_collision_mask(0);
  b->grav_dir = 0;
  auto* sprite = dynamic_cast<engine::Sprite*>(b->sprite());
  auto* f = new MagneticField();
  auto* shape = new engine::CircleShape();
  shape->set_name("Shape");
  shape->set_radius(sprite && !sprite->texture().empty() ? sprite->texture().width() : r / 2);
  f->add_child(shape);
  // Pulls at 0.4 of gravity: a marble below the centre still falls through.
  f->set_gravity(400);
  if (sprite) sprite->add_child(f);
  s_.add(b);
}

void Track::laser(Vec2 at, double angle) {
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
}

void Track::gate(Vec2 a, Vec2 b, const std::string& colour) {
  PlacedObject* o = make_bar(a, b, colour, 26);
  Value objs = Value::array({Array{}, Array{Value("Self")}, Array{Value("Self")}});
  Array open = Value::array({"mode", "body_mode", "visibility", "visibility_mode"}).items();
  Array opened = Value::array({true, 3, true, 2}).items();
  Value atbs = Value::array({Array{}, Array{Value(open)}, Array{Value(open)}});
  Value vals = Value::array({Array{}, Array{Value(opened)}, Array{Value(opened)}});
  o->record.set_objs(objs);
  o->record.set_atbs(atbs);
  o->record.set_values(vals);
  o->record.set_rates(Value::array({0, 100, 100}));
  s_.add(o);
}

// ---- shared layouts -------------------------------------------------------------------------

void ramp(Track& t, double y, bool from_left, const std::string& colour, double drop) {
  if (from_left)
    t.bar({kWall, y}, {kW - kWall - kOpen, y + drop}, colour);
  else
    t.bar({kW - kWall, y}, {kWall + kOpen, y + drop}, colour);
}

void peg_column(Track& t, double y0, int n, double dy, const std::string& colour, double r) {
  for (int i = 0; i < n; ++i) t.peg({i % 2 ? 630.0 : 450.0, y0 + i * dy}, r, colour);
}

void slow_fall(Track& t, double strength, const std::string& tint) {
  t.gravity_band({kW / 2, 1200}, 1, strength, tint, 2000);
}

}  // namespace game::content
