// The placed object at work: entering a scene, its collision, tick and click events, and the
// physics step it runs each tick.
#include "runtime/obj/placed_object.h"

#include <algorithm>
#include <cmath>

#include "engine/core/node_tree.h"
#include "engine/core/timer.h"
#include "engine/input/input.h"
#include "engine/physics/area.h"
#include "engine/physics/shapes.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "runtime/controller.h"
#include "runtime/event_depth.h"
#include "runtime/obj/axle.h"
#include "runtime/obj/laser_beam.h"
#include "runtime/obj/layers.h"
#include "runtime/obj/obj_label.h"
#include "runtime/obj/path_object.h"
#include "runtime/obj/pending_move.h"
#include "runtime/obj/props.h"
#include "runtime/obj/trail.h"
#include "runtime/scene_root.h"
#include "runtime/text_format.h"

namespace game {

ENGINE_REGISTER_CLASS(PlacedObject);

namespace {
const engine::Color kKillTint{1, 0, 0, 1};
const char* kKillTrailHex = "770000";
const char* kZombieHex = "87ab88";
const char* kBossIcon = "marbles/custom/boss/icon.png";
const char* kZombieIcon = "marbles/custom/zombie/icon.png";

engine::Color hex(const char* h) {
  engine::Color c;
  color_from_hex(h, c);
  return c;
}

// Whether `b` is an item of the racing marbles.
bool racing_marble(SceneRoot& r, engine::Node& b) {
  auto items = r.category_slot(slots::kRacing);
  if (!items) return false;
  // Category items are one-element arrays that hold the node, so the probe is wrapped the same
  // way; a bare handle would match none of them.
  const engine::Value item(engine::Array{engine::Value(&b)});
  return std::find(items->begin(), items->end(), item) != items->end();
}

// Removes the first element equal to `v`.
void erase_first(engine::Array& a, const engine::Value& v) {
  for (auto it = a.begin(); it != a.end(); ++it)
    if (*it == v) {
      // The erase invalidates the iterator, so the function must return here and leave later
      // duplicates in place.
      a.erase(it);
      return;
    }
}
}  // namespace

void PlacedObject::bind(engine::ClassInfo& c) {
  using P = PlacedObject;
  using engine::PropKind;
  using engine::Type;
  c.prop("obj_name", &P::obj_name);
  c.prop("obj_bounce", &P::obj_bounce);
  c.prop("self_col", &P::self_col);
  c.prop("immortal", &P::immortal);
  c.prop("terminator", &P::terminator);
  c.prop("reflective", &P::reflective);
  c.prop("trail", &P::trail);
  c.prop("label", &P::label);
  c.prop("path_id", &P::path_id, PropKind::Nullable, Type::String);
  c.prop("path_point_idx", &P::path_point_idx, PropKind::Nullable, Type::Int);
  c.prop("axle", &P::axle);
  c.prop("axle_nodes", &P::axle_nodes);
  c.prop("pjoint_id", &P::pjoint_id);
  c.prop("axle_saved_ids", &P::axle_saved_ids);
  c.prop("laser_exception", &P::laser_exception);
  c.prop("new_pos", &P::new_pos);
  c.prop("pos_op", &P::pos_op);
  c.prop("tp_pinmode", &P::tp_pinmode);
  c.prop("teleport_state", &P::teleport_state);
  UpdateRecord::bind(c, &P::record);
  c.prop("update_backup", &P::update_backup);
  c.prop("prev_mouse_pos", &P::prev_mouse_pos);
  c.prop("is_dragging", &P::is_dragging);
  c.prop("is_clicked", &P::is_clicked);
  c.prop("move_label", &P::move_label);
  c.prop("tan_selected", &P::tan_selected);
  c.prop("left_tan_sel", &P::left_tan_sel);
  c.prop("right_tan_sel", &P::right_tan_sel);
  for (const char* n :
       {"axle_nodes", "pjoint_id", "axle_saved_ids", "laser_exception", "new_pos", "pos_op",
        "tp_pinmode", "teleport_state", "update_backup", "prev_mouse_pos", "is_dragging",
        "is_clicked", "move_label", "tan_selected", "left_tan_sel", "right_tan_sel"})
    transient(c, n);
  c.method<P>("on_click_event", [](P& p, const engine::Args&) {
    p.on_click_event();
    return engine::Value();
  });
  c.method<P>("click_delay_timeout", [](P& p, const engine::Args&) {
    p.click_delay_timeout();
    return engine::Value();
  });
  c.method<P>("selection_visible", [](P& p, const engine::Args& a) {
    p.selection_visible(a.empty() ? true : a[0].as_bool(true));
    return engine::Value();
  });
  c.method<P>("_on_Body_body_entered", [](P& p, const engine::Args& a) {
    if (!a.empty()) p.body_entered(dynamic_cast<engine::Node*>(a[0].as_object()));
    return engine::Value();
  });
  c.method<P>("collision_changed", [](P& p, const engine::Args&) {
    p.collision_changed();
    return engine::Value();
  });
  // A press on the body in play is a click; outside play an open editor selects and drags.
  c.method<P>("_on_Body_input_event", [](P& p, const engine::Args& a) {
    auto* ev = a.size() > 1 ? dynamic_cast<engine::InputEventRef*>(a[1].as_object()) : nullptr;
    SceneRoot* r = scene_root_of(&p);
    if (!ev || !r) return engine::Value();
    if (r->playing()) {
      if (!r->controller().taps_ignored() &&
          engine::event_is_action_pressed(ev->event(), engine::Action::Click))
        p.on_click_event();
    } else if (r->editor_open()) {
      r->report_tap(&p, ev->event());
    }
    return engine::Value();
  });
}

// The handlers come with the class, whatever made the object (a map file, the spawner, an
// editor copy, code): files hold no connections to them, and a loader or the spawner may
// still disconnect the collision handler of an object without a collision event. Not
// persistent, so saving writes none of them.
PlacedObject::PlacedObject() {
  // Handlers are found by name, so these strings must match the methods registered in `bind`.
  connect("body_entered", id(), "_on_Body_body_entered");
  connect("input_event", id(), "_on_Body_input_event");
}

ObjLabel* PlacedObject::obj_label() const { return find_child_of<ObjLabel>("Label"); }
Trail* PlacedObject::trail_node() const { return find_child_of<Trail>("Trail"); }

// The shape is known only by its position as first child. A node inserted in front of it would
// change what `sprite`, `trigger_area`, `infect` and `selection_visible` work on.
engine::Node* PlacedObject::shape_node() const { return child(0); }

// The first drawable under the shape counts as the face; `S_Item` is passed over because it is the
// outline, not the face.
engine::Drawable* PlacedObject::sprite() const {
  engine::Node* s = shape_node();
  if (!s) return nullptr;
  for (engine::Node* k : s->children())
    if (k->name() != "S_Item")
      if (auto* d = dynamic_cast<engine::Drawable*>(k)) return d;
  return nullptr;
}

// ---- collisions --------------------------------------------------------------------------

void PlacedObject::body_entered(engine::Node* body) {
  SceneRoot* r = root();
  // A body a terminator already took out in this step is gone for everyone else too.
  if (!r || !body || !body->is_inside_tree()) return;
  auto* placed = dynamic_cast<PlacedObject*>(body);
  // Only a racing marble can be killed: the track, the camera's rider and the marbles that
  // are in already only meet the terminator like any other body. A terminator cleared with
  // its round (freed at the end of the frame) kills nothing of the next one.
  if (terminator && placed && !placed->immortal && r->functions() && r->playing() &&
      !is_queued_for_deletion() && racing_marble(*r, *placed))
    if (!terminator_step(*placed)) return;
  if (record.rate(Event::Collision) > 0 && layer_matches(body))
    r->check_update_on_event(Event::Collision, this, body);
}

engine::Area* PlacedObject::trigger_area() const {
  engine::Node* s = shape_node();
  if (!s) return nullptr;
  for (engine::Node* k : s->children())
    if (auto* a = dynamic_cast<engine::Area*>(k)) return a;
  return nullptr;
}

// An object in area mode detects through its trigger area, so that area's mask counts; without
// such an area the body's own mask is used.
uint32_t PlacedObject::test_mask() const {
  if (placed_mode() == PlacedMode::Area)
    if (engine::Area* a = trigger_area()) return a->collision_mask();
  return collision_mask();
}

bool PlacedObject::layer_matches(const engine::Node* body) const {
  auto* b = dynamic_cast<const engine::Body*>(body);
  SceneRoot* r = root();
  int layers = r ? static_cast<int>(r->num_layers) : 5;
  // A node that is not a physics body has layer bits 0. Without a root, 5 layers are assumed.
  return layer_match(test_mask(), b ? b->collision_layer() : 0, layers);
}

// Run after this object's collision bits change. Lasers that still miss it stay in
// `laser_exception`; for one that now hits it, the end marker moves to the ray's collision point,
// the ray's exception is lifted and the laser leaves the list.
void PlacedObject::collision_changed() {
  SceneRoot* r = root();
  const int layers = r ? static_cast<int>(r->num_layers) : 5;
  engine::Array keep;
  for (const engine::Value& v : laser_exception.items()) {
    auto* laser = dynamic_cast<LaserBeam*>(v.as_object());
    engine::RayCast* ray = laser ? laser->ray() : nullptr;
    if (!ray) continue;  // freed lasers drop out
    if (!laser_mask_hits(ray->collision_mask(), collision_mask(), layers)) {
      keep.push_back(v);
      continue;
    }
    // The ray reports its point in global coordinates, while the marker is placed in the laser's
    // own space.
    if (engine::Drawable* end = laser->end_marker())
      end->set_position(laser->to_local(ray->collision_point()));
    ray->remove_exception(this);
  }
  laser_exception = keep;
}

// The first entry of `axle_nodes` drives the object. The result is null when `axle` is off, the
// list is empty or that entry is not an Axle.
Axle* PlacedObject::driving_axle() const {
  if (!axle) return nullptr;
  auto nodes = axle_nodes.as_array();
  if (!nodes || nodes->empty()) return nullptr;
  return dynamic_cast<Axle*>((*nodes)[0].as_object());
}

// ---- the physics step --------------------------------------------------------------------

void PlacedObject::integrate_forces(engine::BodyState& s) {
  // The tick event runs before the pending move, so a move requested by the object's own tick is
  // applied in the same step. The axle comes last and sees the moved transform.
  SceneRoot* r = root();
  if (!r || !r->playing()) return;
  if (record.rate(Event::Tick) > 0) {
    // The id is copied first, since after the event `this` may no longer exist and no member could
    // be read.
    engine::ObjectId self = id();
    r->check_update_on_event(Event::Tick, this, nullptr);
    // Its own tick may have freed it or taken it out of the scene.
    if (!engine::Object::is_valid(self) || !is_inside_tree()) return;
  }
  if (teleport_state) apply_pending_move(s);
  drive_by_axle(driving_axle(), s);
}

// Detaches the joints between this object and its direct partners and returns them all, with this
// object at index 0. Joints of the partners to third objects are not followed.
std::vector<PlacedObject*> PlacedObject::detach_pinned_group() {
  std::vector<PlacedObject*> group{this};
  SceneRoot* r = root();
  for (engine::PinJoint* j : pin_joints()) {
    const std::string& b = j->node_b();
    std::string partner_name =
        b.substr(b.find_last_of('/') == std::string::npos ? 0 : b.find_last_of('/') + 1);
    engine::Node* partner = r && r->objects ? r->objects->find_child(partner_name) : nullptr;
    if (!partner && r && r->hud) partner = r->hud->find_child(j->name());
    auto* p = dynamic_cast<PlacedObject*>(partner);
    // Without a partner the joint stays as it is and nothing else moves.
    if (!p || p == this) continue;
    j->set_node_a("");
    j->set_node_b("");
    // The partner may hold a joint of its own, named after this object. Both must let go, or the
    // one left would still tie the pair together during the move.
    if (auto* back = dynamic_cast<engine::PinJoint*>(p->find_child(name()))) {
      back->set_node_a("");
      back->set_node_b("");
    }
    // Two joints can lead to the same partner, which must be moved only once.
    bool known = false;
    for (PlacedObject* g : group) known = known || g == p;
    if (!known) group.push_back(p);
  }
  return group;
}

// Moves a member from outside its own physics step, so it uses `teleport` where
// `apply_pending_move` writes to the body state. A refused move leaves the member where it is, and
// the request is cleared either way.
void PlacedObject::place_as_member() {
  engine::Vec2 to;
  if (apply_pos_op(global_position(), new_pos, static_cast<int>(pos_op), to)) teleport(to);
  teleport_state = false;
}

// `tp_pinmode` has three states. Nil moves just this body and leaves the joints alone, false
// detaches the joints and moves only this body, and true detaches them and takes the partners
// along. After false or true the joints are re-attached at the new distances.
void PlacedObject::apply_pending_move(engine::BodyState& s) {
  const bool by_group = tp_pinmode.is_nil();
  const bool with_group = !by_group && tp_pinmode.as_bool(false);
  std::vector<PlacedObject*> group;
  if (is_pinned && !by_group) group = detach_pinned_group();

  engine::Vec2 from = s.transform.origin, to = from;
  // A refused move sets `to` back to `from`, so the code below can use it without checking the
  // result.
  apply_pos_op(from, new_pos, static_cast<int>(pos_op), to);
  if (with_group)
    for (size_t i = 1; i < group.size(); ++i) {
      PlacedObject* m = group[i];
      MemberMove mm =
          pinned_member_move(static_cast<int>(pos_op), new_pos, from, to, m->global_position());
      m->new_pos = mm.vec;
      m->pos_op = mm.op;
      // Nil marks the member as already handled by its group, so it would not detach joints
      // itself.
      m->tp_pinmode = engine::Value();
      m->teleport_state = true;
      // A member whose own step already ran would move a step late, after its joints were
      // re-attached at the old distance; so the group moves together, now.
      m->place_as_member();
    }
  s.transform.origin = to;

  if (is_pinned && !by_group) {
    // Not null here: `integrate_forces` has checked the root before the move.
    SceneRoot* r = root();
    // Appended, so that two groups moved in one step are both re-attached.
    engine::Array& sel = r->current_sel_objs.array_ref();
    for (PlacedObject* g : group) {
      engine::Value h(g);
      bool known = false;
      for (const engine::Value& v : sel) known = known || v == h;
      if (!known) sel.push_back(h);
    }
    engine::ObjectId rid = r->id();
    if (engine::NodeTree* t = tree())
      t->call_deferred(
          [rid] {
            if (auto* root = engine::Object::get<SceneRoot>(rid)) root->reconnect_pinjoints(true);
          },
          rid);
  }
  teleport_state = false;
}

// Takes a racing marble out of the round, or turns it in infection mode. `body_entered` has
// already checked that the root and its functions exist, so they are used unchecked here. False
// means the touch is ignored and the caller skips its collision event as well; true lets that
// event run.
bool PlacedObject::terminator_step(PlacedObject& b) {
  SceneRoot& r = *root();
  ControllerSurface& f = *r.functions();
  // Once the race is decided a touch changes nothing: no record, no list, no table refill.
  if (f.kills_stopped()) return false;
  if (f.is_boss_marble(&b)) return false;
  if (r.hud2)
    if (auto* bracket = dynamic_cast<engine::Drawable*>(r.hud2->find_child("TournamentBracket")))
      if (bracket->visible()) return false;

  f.update_fin_marble_label(nullptr, &b, true);
  f.btb_was_elim = true;
  f.btb_elim_marbles_ids.array_ref().push_back(b.saved_id);

  // The round elimination entry: label text, marble colour, and the node name in team mode.
  engine::Array entry;
  ObjLabel* bl = b.obj_label();
  // A marble without a label is listed by its own name.
  entry.push_back(bl ? bl->label_text : b.obj_name);
  Trail* bt = b.trail_node();
  // The first trail colour stands for the marble; without one it is the sprite's tint, and without
  // a sprite the default colour.
  if (bt && bt->colors.size() > 0)
    entry.push_back(bt->colors[0]);
  else
    entry.push_back(color_hex(b.sprite() ? b.sprite()->modulate() : engine::Color{}));
  if (f.is_teams) entry.push_back(b.name());
  engine::Value ev(entry);
  engine::Array& elim = f.btb_round_elim_m.array_ref();
  // Entries are compared whole, so equal ones are listed once; in team mode the node name keeps
  // two marbles with the same label and colour apart.
  bool known = false;
  for (const engine::Value& e : elim) known = known || e == ev;
  if (!known) elim.push_back(ev);

  // The camera node has to move over before `boss_kill` removes the marble, or it would leave the
  // scene with it. The zero position centres it on this object.
  if (engine::Node* cam = b.find_child("CamFollow"))
    if (f.cam_mode != 4) {
      b.remove_child(cam);
      add_child(cam);
      if (auto* d = dynamic_cast<engine::Drawable*>(cam)) d->set_position({});
    }

  size_t racing = 0, finished = 0;
  if (auto items = r.category_slot(slots::kRacing)) {
    // The marble leaves the racing list before the count is taken, so `racing` holds only those
    // still running. A missing category counts as 0.
    erase_first(*items, engine::Value(engine::Array{engine::Value(&b)}));
    racing = items->size();
  }
  if (auto items = r.category_slot(slots::kFinished)) finished = items->size();
  erase_first(f.rem_marbles_ids.array_ref(), b.saved_id);
  if (!f.is_teams) {
    // One marble racing and none finished ends the round, and so does none racing with one
    // finished. One racing and one finished goes on, since a contest is still open.
    if ((racing < 2 && finished == 0) || (racing == 0 && finished < 2)) f.end_beat_the_boss();
  } else {
    f.check_end_beat_the_boss_teams();
  }

  if (f.infection)
    infect(b);
  else
    boss_kill(b);
  return true;
}

void PlacedObject::boss_kill(PlacedObject& b) {
  SceneRoot& r = *root();
  r.play_sfx("audio/sfx/slash.wav");
  if (engine::Drawable* s = sprite()) s->set_modulate(kKillTint);
  if (Trail* t = trail_node()) t->set_modulate(hex(kKillTrailHex));
  // Takes the marble out of the scene without destroying it at once, so the caller can still pass
  // it to its collision event.
  b.timetolive_timeout();
  bool boss_design = r.user_file_exists(kBossIcon);
  engine::ObjectId self = id();
  if (engine::NodeTree* t = tree())
    t->wait(self, 1.0, [self, boss_design] {
      auto* me = engine::Object::get<PlacedObject>(self);
      if (!me) return;
      if (engine::Drawable* s = me->sprite()) s->set_modulate({1, 1, 1, 1});
      // The trail goes back to white when a boss icon file exists and to cyan otherwise; the file
      // was looked up before the wait.
      if (Trail* tr = me->trail_node())
        tr->set_modulate(boss_design ? engine::Color{1, 1, 1, 1} : engine::Color{0, 1, 1, 1});
    });
}

void PlacedObject::infect(PlacedObject& b) {
  SceneRoot& r = *root();
  ControllerSurface& f = *r.functions();
  r.play_sfx("audio/sfx/crunch.wav");
  // Immortal keeps other terminators from taking the marble again, and terminator lets it pass the
  // infection on to the racing marbles it touches.
  b.immortal = true;
  b.terminator = true;
  Trail* bt = b.trail_node();
  auto* face = dynamic_cast<engine::Sprite*>(b.sprite());
  if (r.user_file_exists(kZombieIcon)) {
    // The player's zombie design: this object's own face and trail.
    if (auto* mine = dynamic_cast<engine::Sprite*>(sprite()); mine && face) {
      face->set_texture(mine->texture());
      face->set_scale({0.256, 0.256});
    }
    if (Trail* mine = trail_node())
      if (bt) bt->gradient = mine->gradient;
  } else {
    if (face) {
      // The replacement follows the size of the present texture: a height of 256 takes the small
      // one, any other height the normal one. The random flip keeps infected marbles from all
      // looking alike.
      face->set_texture(face->texture().height() == 256 ? f.inf_small_tex : f.inf_tex);
      face->flip_h = r.rng.randf() < 0.5;
    }
    if (bt) bt->gradient = tint_gradient(hex(kZombieHex));
  }
  if (b.sprite() && sprite()) b.sprite()->set_modulate(sprite()->modulate());
  if (engine::Node* shape = b.shape_node())
    if (auto* outline = dynamic_cast<engine::Drawable*>(shape->find_child("S_Item"))) {
      outline->set_effect(engine::Effect::None);
      if (auto* item = engine::Object::get<engine::Node>(f.sel_outline))
        if (auto* tint = dynamic_cast<engine::Drawable*>(item->find_descendant("S_Item")))
          outline->set_modulate(tint->modulate());
    }
  if (ObjLabel* l = b.obj_label()) l->set_modulate(hex(kZombieHex));
  // Now a terminator itself: it must see whom it touches, and reach them.
  if (!b.is_connected("body_entered", b.id(), "_on_Body_body_entered"))
    b.connect("body_entered", b.id(), "_on_Body_body_entered", engine::kConnectPersistent);
  b.set_contact_monitor(true);
  b.set_contacts_reported(5);
  // When collisions between marbles are switched off, their exceptions would keep this one from
  // ever touching another, so they are cleared.
  if (f.dis_marbles_col) b.clear_collision_exceptions();
}

// ---- clicks ------------------------------------------------------------------------------

bool PlacedObject::click_guards_pass() {
  SceneRoot* r = root();
  if (!r) return false;
  if (record.rate(Event::Click) == 0 || find_child("Timer_CD")) return false;
  if (!r->pointer_in_viewport()) return false;
  if (follow_path)
    if (auto* path = dynamic_cast<PathObject*>(parent() ? parent()->parent() : nullptr))
      if (path->is_running()) return false;
  engine::Vec2 v = linear_velocity();
  if (std::fabs(v.x) > 1 || std::fabs(v.y) > 1) return false;
  if (r->hud)
    if (engine::Node* note = r->hud->find_child("667"))
      if (auto* l = dynamic_cast<engine::Drawable*>(note->find_child("Label")))
        if (l->is_visible_in_tree()) return false;
  const std::string& n = name();
  // These four names may be clicked while outside the view; any other object must have its origin
  // within the viewport.
  if (n != "240" && n != "243" && n != "48" && n != "401") {
    engine::Vec2 p = global_position(), view = r->viewport_size();
    if (p.x < 0 || p.x > view.x || p.y < 0 || p.y > view.y) return false;
  }
  return true;
}

void PlacedObject::on_click_event() {
  if (!click_guards_pass()) return;
  // The cooldown starts before the event runs, so a click that the event itself sends back is
  // already refused by `click_guards_pass`. With a delay of 0 no timer is made, and only the depth
  // guard below limits such loops.
  if (click_delay > 0) {
    auto* cd = new engine::Timer();
    cd->set_name("Timer_CD");
    cd->one_shot = true;
    cd->wait_time = click_delay;
    add_child(cd);
    cd->connect("timeout", id(), "click_delay_timeout");
    cd->start(click_delay);
  }
  // Click events that click each other with no delay would recurse without end.
  EventDepthGuard guard("click on " + name());
  if (guard.ok()) root()->check_update_on_event(Event::Click, this, nullptr);
}

void PlacedObject::click_delay_timeout() {
  if (engine::Node* cd = find_child("Timer_CD")) {
    // Removed first because `queue_free` acts later: the next click looks for `Timer_CD` by name
    // and must not find the expired one.
    remove_child(cd);
    cd->queue_free();
  }
}

// The corners are made on the first selection and kept as the child `Select`; later calls only
// show or hide them. The highlight effect on the faces is switched along with them.
void PlacedObject::selection_visible(bool show) {
  auto* sel = dynamic_cast<engine::Drawable*>(find_child("Select"));
  SceneRoot* r = root();
  if (!show) {
    if (!sel) return;
    sel->set_visible(false);
    for_each_face([](engine::Drawable& d) { d.set_effect(engine::Effect::None); });
    return;
  }
  if (!sel) {
    engine::Node* made = r ? r->make_sel_corners() : nullptr;
    sel = dynamic_cast<engine::Drawable*>(made);
    if (!sel) {
      // A node of the wrong kind was never added to the tree, so nothing else would free it.
      if (made) made->free_now();
      return;
    }
    sel->set_name("Select");
    add_child(sel);
  }
  sel->set_visible(true);
  // The corners frame the sprite at the editor's zoom.
  auto* cam = r ? dynamic_cast<engine::Camera*>(r->cam) : nullptr;
  engine::Vec2 zoom = cam ? cam->zoom() : engine::Vec2(1, 1);
  double zm = r ? r->zoom_multi : -5;
  engine::Node* shape = shape_node();
  auto* face = dynamic_cast<engine::Sprite*>(sprite());
  engine::Vec2 size;
  if (face) {
    // A polygon object carries its scale on the shape, other objects on the sprite itself.
    bool polygon = dynamic_cast<engine::PolygonShape*>(shape) != nullptr;
    auto* scaled = polygon ? dynamic_cast<engine::Drawable*>(shape) : face;
    engine::Vec2 k = scaled ? scaled->scale() : engine::Vec2(1, 1);
    // A 256 px texture at scale -0.5 gives 128 px; the absolute value keeps mirrored objects from
    // getting a negative size. Without a sprite the size stays zero.
    size = {std::fabs(face->texture().size().x * k.x), std::fabs(face->texture().size().y * k.y)};
  }
  // A `zoom_multi` of -5 at zoom 2 puts the region's origin at 10 on that axis.
  engine::Vec2 origin{std::fabs(zm * zoom.x), std::fabs(zm * zoom.y)};
  for (const char* n : {"Corner1", "Corner2"})
    if (auto* c = dynamic_cast<engine::Sprite*>(sel->find_child(n))) {
      c->region_enabled = true;
      c->region = engine::Rect2(origin, size);
    }
  for_each_face([](engine::Drawable& d) { d.set_effect(engine::Effect::SelectionHighlight); });
}

// Visits every sprite under every collision shape, the `S_Item` outline included if it is a
// sprite, whereas `sprite()` gives a single face.
void PlacedObject::for_each_face(const std::function<void(engine::Drawable&)>& fn) const {
  for (engine::Node* k : children())
    if (dynamic_cast<engine::CollisionShape*>(k))
      for (engine::Node* f : k->children())
        if (auto* sp = dynamic_cast<engine::Sprite*>(f)) fn(*sp);
}

}  // namespace game
