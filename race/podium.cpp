// The podium over the interface: the first three marbles of a race drop onto its places and
// bounce there until the scene reloads. The podium and its marbles collide only among
// themselves, on a collision bit of their own.
#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/node_tree.h"
#include "engine/physics/area.h"
#include "engine/physics/shapes.h"
#include "engine/render/sprite.h"
#include "race/functions.h"
#include "runtime/game_root.h"
#include "runtime/menu_contract.h"
#include "runtime/obj/placed_object.h"
#include "runtime/obj/trail.h"

namespace game {

namespace m = game::menu;

namespace {

// connect_podium leaves the podium hidden with its shapes off, and place_podium_marbles later
// reverses both before it fills up to three places. For each id, podium_marble picks a fit marble
// from the children of objects or spawns one. That marble moves under hud2, goes onto the podium's
// collision bit and falls from above its place. Reaching the podium area gives it a random kick,
// which keeps it bouncing, and podium_shown collects the ids of the marbles placed.
constexpr double kMarbleRadius = 65.5;  // a marble that shrank below this is not shown
constexpr const char* kSpawnedGroup = "spawned_on_test";

engine::Drawable* podium_node(const Functions& f) {
  MapEditor* r = f.game_root();
  return r && r->hud2 ? r->hud2->find_child_of<engine::Drawable>(m::kPodium) : nullptr;
}

// A marble fit to stand on the podium: not infected, not shrunk, not exploded.
bool usable(const Functions& f, PlacedObject& o) {
  // The entry handler makes the same trail test, so a marble accepted here will also be kicked on
  // the podium.
  if (!o.trail_node()) return false;
  engine::Node* shape = o.shape_node();
  // Only a circle can fail on size: a radius of 65.5 passes, 65.4 does not, and another kind of
  // shape is let through.
  if (auto* c = dynamic_cast<engine::CircleShape*>(shape); c && c->radius() < kMarbleRadius)
    return false;
  if (auto* s = dynamic_cast<engine::Sprite*>(o.sprite())) {
    const engine::Texture& t = s->texture();
    // An infection texture that is not set is skipped, so it can never mark a marble as infected.
    if (!t.empty() && ((!f.inf_tex.empty() && t == f.inf_tex) ||
                       (!f.inf_small_tex.empty() && t == f.inf_small_tex)))
      return false;
  }
  return true;
}

// The id that podium lists are matched against; the node name stands in when saved_id is empty or
// not a string.
std::string saved_id_of(const PlacedObject& o) {
  return o.saved_id.is_string() && !o.saved_id.as_string().empty() ? o.saved_id.as_string()
                                                                   : o.name();
}

}  // namespace

void Functions::connect_podium() {
  engine::Drawable* p = podium_node(*this);
  if (!p) return;
  p->set_visible(false);
  if (auto* area = p->find_child_of<engine::Area>(m::kPodiumArea))
    area->connect(
        "body_entered",
        [this](const engine::Args& a) {
          if (!a.empty()) _on_podium_marble_entered(dynamic_cast<engine::Node*>(a[0].as_object()));
        },
        0, id());
  enable_podium_collision(true);
}

// Passing true switches the shapes off and false switches them on. Only bodies directly under the
// podium contribute shapes.
void Functions::enable_podium_collision(bool disable) {
  engine::Drawable* p = podium_node(*this);
  if (!p) return;
  std::vector<engine::CollisionShape*> shapes;
  for (engine::Node* place : p->children())
    if (auto* b = dynamic_cast<engine::Body*>(place))
      for (engine::CollisionShape* s : b->shapes()) shapes.push_back(s);
  // The deferred call keeps ids rather than pointers, since a shape may be gone by the time it
  // runs; such a shape is then skipped.
  std::vector<engine::ObjectId> ids;
  for (engine::CollisionShape* s : shapes) ids.push_back(s->id());
  // Shapes change between physics steps, never inside one.
  auto apply = [ids, disable] {
    for (engine::ObjectId sid : ids)
      if (auto* s = engine::Object::get<engine::CollisionShape>(sid)) s->set_disabled(disable);
  };
  if (engine::NodeTree* t = tree())
    t->call_deferred(apply, id());
  else
    apply();
}

void Functions::_on_podium_marble_entered(engine::Node* body) {
  auto* o = dynamic_cast<PlacedObject*>(body);
  MapEditor* r = game_root();
  if (!o || !o->trail_node() || !r) return;
  // The velocity is replaced, not added to, so the height of a bounce does not depend on how hard
  // the marble landed. Negative y is upwards.
  o->set_linear_velocity({r->rng.randf_range(-100, 100), r->rng.randf_range(-1000, -500)});
  o->set_angular_velocity(r->rng.randf_range(-5, 5));
}

PlacedObject* Functions::podium_marble(const std::string& marble_id) {
  MapEditor* r = game_root();
  if (!r || !r->objects || marble_id.empty()) return nullptr;
  for (engine::Node* n : r->objects->children()) {
    auto* o = dynamic_cast<PlacedObject*>(n);
    if (!o || !o->trail || saved_id_of(*o) != marble_id) continue;
    // An unfit match does not end the search, because another marble with the same id may still be
    // fit.
    if (usable(*this, *o)) return o;
  }
  // None fit: a fresh copy of the marble from its files.
  std::vector<engine::ObjectId> before;
  // The spawn call's result is not used, so the new marble is recognised as a child whose id was
  // not there before. It must therefore be under objects as soon as the call returns.
  for (engine::Node* n : r->objects->children()) before.push_back(n->id());
  r->spawn_objs_on_event(engine::Array{engine::Value(engine::Array{marble_id})}, true, false, true,
                         engine::Value(), {0, 0}, {0, 0});
  for (engine::Node* n : r->objects->children()) {
    if (std::find(before.begin(), before.end(), n->id()) != before.end()) continue;
    if (auto* o = dynamic_cast<PlacedObject*>(n); o && o->trail_node()) {
      set_outline_texture(o);
      return o;
    }
  }
  engine::log_line("podium: no marble '" + marble_id + "' to show");
  return nullptr;
}

void Functions::place_podium_marbles() {
  MapEditor* r = game_root();
  engine::Drawable* p = podium_node(*this);
  if (!r || !r->hud2 || !p) return;
  p->set_visible(true);
  enable_podium_collision(false);
  // The loop below overwrites team indexes with marble ids, so it works on a copy and the stored
  // podium list keeps its indexes.
  engine::Value ids = tournament ? tour_podium_ids.deep_copy() : podium_marbles_ids.deep_copy();
  if (is_teams) {
    // A team stands on the podium as its first marble.
    for (engine::Value& v : ids.array_ref()) {
      const int64_t team = v.as_int(-1);
      // An index outside teams leaves the value as it is, and so does a team without marbles.
      if (team < 0 || static_cast<size_t>(team) >= teams.size()) continue;
      const engine::Value& entry = teams[static_cast<size_t>(team)];
      if (entry.is_array() && entry.size() > 3 && entry[3].is_array() && entry[3].size() > 0)
        v = entry[3][0];
    }
  }
  const size_t places = std::min<size_t>(ids.size(), 3);
  for (size_t i = 0; i < places; ++i) {
    auto* place = p->find_child_of<engine::Drawable>(m::kPodiumPlaces[i]);
    // With no node for the place, nothing is looked up or spawned; a place that gets no marble
    // does not stop the others.
    PlacedObject* o = place ? podium_marble(ids[i].as_string()) : nullptr;
    if (!o) continue;
    o->remove_from_group(kSpawnedGroup);
    // Leaving objects also keeps podium_marble from finding this same marble again for a later
    // place.
    o->reparent(r->hud2);
    // Layer and mask hold the same single bit, so podium marbles meet each other and the podium
    // but nothing on the race's bits.
    o->set_collision_layer(1u << m::kPodiumBit);
    o->set_collision_mask(1u << m::kPodiumBit);
    if (Trail* t = o->trail_node()) t->stop_trail_update = false;
    prepare_for_tp(o, place->global_position() - engine::Vec2{0, m::kPodiumDrop[i]});
    o->apply_gravity(1, 1);
    o->set_applied_force({});
    podium_shown.push_back(o->id());
  }
}

}  // namespace game
