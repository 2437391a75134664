// The legs of a race: drawing them into the legs slot, the classic loader that stacks them
// below the mixer with the finish line last, and the parts that close the course.
#include "engine/core/log.h"
#include "engine/core/node_tree.h"
#include "engine/core/random.h"
#include "race/functions.h"
#include "runtime/game_root.h"
#include "runtime/menu_contract.h"
#include "runtime/obj/placed_object.h"

namespace game {

namespace m = game::menu;

namespace {

engine::Vec2 race_object_pos(const Functions& f, const char* id) {
  MapEditor* r = f.game_root();
  auto* d = r && r->objects ? dynamic_cast<engine::Drawable*>(r->objects->find_child(id)) : nullptr;
  return d ? d->position() : engine::Vec2{};
}

}  // namespace

engine::Vec2 Functions::leg_start() const { return race_object_pos(*this, m::kLegMarkerFirst); }

engine::Vec2 Functions::leg_step() const {
  return race_object_pos(*this, m::kLegMarkerStep) - leg_start();
}

void Functions::load_classic_race() {
  MapEditor* r = game_root();
  if (!r) return;
  current_leg = 1;
  if (is_teams) teams_backup = teams.deep_copy();
  if (sel_tracks_ids.size() == 0 || random_tracks)
    get_random_tracks(static_cast<int64_t>(sel_tracks_ids.size()));
  auto legs = r->category_slot(m::kSlotLegs);
  auto fin = r->category_slot(m::kSlotFinishLine);
  if (!legs) return;
  if (fin && !fin->empty()) legs->push_back((*fin)[0]);
  // A leg whose folder is missing is skipped by the spawner with its own line; the legs
  // after it close the gap.
  r->spawn_objs_on_event(engine::Value(legs), true, false, false, engine::Value(), leg_start(),
                         leg_step(), engine::Value());
  move_missing_parts_end_line();
  disable_marbles_col();
}

void Functions::get_random_tracks(int64_t num_tracks, bool check_repeat) {
  MapEditor* r = game_root();
  auto legs = r ? r->category_slot(m::kSlotLegs) : nullptr;
  if (!legs) return;
  if (check_repeat && repeat_course) return;
  int64_t count = num_tracks;
  if (random_tracks) {
    legs->clear();
    count = 0;
  } else if (check_repeat) {
    return;
  }
  engine::Array candidates = sel_tracks_ids.items();
  if (candidates.empty())
    for (const engine::Value& b : added_tracks.items()) {
      const engine::Value& v = b.is_array() && b.size() > 0 ? b[0] : b;
      if (auto* n = dynamic_cast<engine::Node*>(v.as_object())) candidates.push_back(n->name());
    }
  if (candidates.empty()) {
    // With random tracks the top-up below would never end.
    engine::log_line("race: no tracks to draw legs from; none drawn");
    return;
  }
  engine::Random& rnd = engine::global_random();
  if (random_tracks)
    while (static_cast<int64_t>(candidates.size()) < num_rand_tracks)
      candidates.push_back(rnd.pick(candidates));
  rnd.shuffle(candidates);
  const int64_t limit = random_tracks ? num_rand_tracks : max_tracks;
  for (const engine::Value& c : candidates) {
    if (count >= limit) break;
    legs->push_back(c);
    ++count;
  }
  auto_added_tracks = true;
}

void Functions::move_missing_parts_end_line(bool hide_elim_line,
                                            const std::string& finish_line_name) {
  MapEditor* r = game_root();
  engine::NodeTree* t = tree();
  if (!r || !t || !r->objects) return;
  auto* part_a = dynamic_cast<engine::Drawable*>(r->objects->find_child(m::kEndPartA));
  auto* part_b = dynamic_cast<engine::Drawable*>(r->objects->find_child(m::kEndPartB));
  for (engine::Node* n : t->nodes_in_group("spawned_on_test")) {
    auto* o = dynamic_cast<PlacedObject*>(n);
    if (!o || o->is_queued_for_deletion()) continue;
    if (hide_elim_line && o->obj_name == "finish line elim") o->set_visible(false);
    if (o->obj_name != finish_line_name) continue;
    // A hidden or faded line is not the one raced to.
    engine::Drawable* face = o->sprite();
    if (face && face->modulate().a != 1) continue;
    const engine::Vec2 at = o->global_position();
    if (part_a) part_a->set_global_position(at);
    if (part_b) part_b->set_global_position({540, at.y + 1700});
  }
}

}  // namespace game
