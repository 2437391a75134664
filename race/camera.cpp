// Camera modes and fast forward: the camera button cycles following the player's marble, the
// leader, the last marble and the free camera; the check timers pick the leader and the last
// marble; the fast-forward button toggles the game's speed. The anchor's per-step motion is
// in race/per_step.cpp.
#include "engine/render/camera.h"

#include <algorithm>

#include "engine/audio/sound_player.h"
#include "engine/core/node_tree.h"
#include "engine/core/timer.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "race/functions.h"
#include "runtime/game_root.h"
#include "runtime/menu_contract.h"
#include "runtime/obj/placed_object.h"

namespace game {

namespace m = game::menu;

namespace {

// The game runs this much faster while fast forward is on.
constexpr double kFastSpeed = 1.7;

// `saved_id` wins when it is a non-empty string; otherwise the node's name stands in. A null node
// gives an empty string, which change_cam_mode treats as "no marble chosen".
std::string marble_id_of(const engine::Node* n) {
  if (auto* b = dynamic_cast<const PlacedBase*>(n))
    if (b->saved_id.is_string() && !b->saved_id.as_string().empty()) return b->saved_id.as_string();
  return n ? n->name() : std::string();
}

// A slot entry is either the node itself or an array with the node first. An empty array falls
// back to an empty value. The conditional makes a temporary here, and binding it to the const
// reference keeps it alive until the cast is done.
engine::Node* entry_node(const engine::Value& entry) {
  const engine::Value& v =
      entry.is_array() ? (entry.size() > 0 ? entry[0] : engine::Value()) : entry;
  return dynamic_cast<engine::Node*>(v.as_object());
}

}  // namespace

void Functions::bind_camera(engine::ClassInfo& c) {
  run_target(c, "change_cam_mode", &Functions::change_cam_mode);
  run_target(c, "fast_forward", &Functions::fast_forward);
  run_target(c, "_on_Timer_CheckFirst_timeout", &Functions::_on_Timer_CheckFirst_timeout);
  run_target(c, "_on_Timer_CheckLast_timeout", &Functions::_on_Timer_CheckLast_timeout);
}

void Functions::connect_check_timers() {
  if (engine::Timer* t = timer("Timer_CheckFirst"))
    t->connect(
        "timeout", [this](const engine::Args&) { _on_Timer_CheckFirst_timeout(); }, 0, id());
  if (engine::Timer* t = timer("Timer_CheckLast"))
    t->connect(
        "timeout", [this](const engine::Args&) { _on_Timer_CheckLast_timeout(); }, 0, id());
}

// Keeps the order of the racing slot, and callers rely on that: `front()` is their default marble.
// Entries outside the tree are left out. The pointers are raw, so use them at once and keep an id
// for later.
std::vector<PlacedObject*> Functions::racing_marbles() const {
  std::vector<PlacedObject*> out;
  MapEditor* r = game_root();
  auto racing = r ? r->category_slot(m::kSlotRacing) : engine::Value::ArrayRef();
  if (!racing) return out;
  for (const engine::Value& item : *racing)
    if (auto* o = dynamic_cast<PlacedObject*>(entry_node(item)); o && o->is_inside_tree())
      out.push_back(o);
  return out;
}

bool Functions::is_racing(engine::ObjectId marble) const {
  for (PlacedObject* o : racing_marbles())
    if (o->id() == marble) return true;
  return false;
}

// Null for `on` means the anchor "CamPosition". The local position is zeroed after the move,
// because an offset left from the old parent would show the new one off centre.
void Functions::hang_follow_camera(engine::Node* on) {
  MapEditor* r = game_root();
  engine::Node* cam = r ? r->camfollow : nullptr;
  if (!on) on = find_child("CamPosition");
  if (!cam || !on || cam->parent() == on) return;
  if (cam->parent()) cam->parent()->remove_child(cam);
  on->add_child(cam);
  if (auto* d = dynamic_cast<engine::Drawable*>(cam)) d->set_position({});
}

void Functions::set_button_icon(const char* button_id, const std::string& texture) {
  auto* b = dynamic_cast<PlacedObject*>(hud_object(button_id));
  engine::Node* shape = b ? b->shape_node() : nullptr;
  auto* icon = shape ? shape->find_child_of<engine::Sprite>("S_Icon") : nullptr;
  if (!icon) return;
  // The new picture keeps the size on screen the old one had.
  const engine::Vec2 shown =
      icon->texture().empty() ? engine::Vec2{} : icon->texture().size() * icon->scale();
  engine::Texture t = engine::Texture::load("textures/" + texture);
  icon->set_texture(t);
  // Example: a 64-pixel picture at scale 0.5 shows 32 pixels wide, so a 128-pixel replacement gets
  // scale 0.25. Without an old picture `shown` is zero and the scale stays as it is.
  if (!t.empty() && shown.x > 0) icon->set_scale(shown / t.size());
}

void Functions::change_cam_mode() {
  // The cycle is 1, 2, 3, 4 and back to 1. A negative value or one above 4 also restarts at 1, and
  // 0 steps to 1.
  cam_mode = cam_mode >= 4 || cam_mode < 0 ? 1 : cam_mode + 1;
  engine::Timer* check_first = timer("Timer_CheckFirst");
  engine::Timer* check_last = timer("Timer_CheckLast");
  // Both timers stop first, so modes 1 and 4 run with neither and modes 2 and 3 restart just their
  // own.
  if (check_first) check_first->stop();
  if (check_last) check_last->stop();
  MapEditor* r = game_root();
  auto* follow = r ? dynamic_cast<engine::Camera*>(r->camfollow) : nullptr;
  engine::Node* anchor = find_child("CamPosition");
  const std::vector<PlacedObject*> racing = racing_marbles();
  switch (cam_mode) {
    case 1: {
      const std::string mine = marble_id_of(entry_node(selected_marble));
      for (PlacedObject* o : racing)
        if (!mine.empty() && marble_id_of(o) == mine) {
          hang_follow_camera(o);
          break;
        }
      // Read after the loop, so it tells whether the search worked. Coming round from mode 4 the
      // camera still hangs on the anchor; if it is there now, no racing marble matched the
      // player's id.
      engine::Node* on = follow ? follow->parent() : nullptr;
      if (racing.empty()) {
        // Nothing races: the camera waits on the anchor.
        hang_follow_camera(anchor);
      } else if (follow && (on == anchor || !on || !on->is_inside_tree())) {
        // The player's marble is out of the race: follow any marble still in it.
        const int64_t last = static_cast<int64_t>(racing.size()) - 1;
        hang_follow_camera(racing[static_cast<size_t>(rng.randi_range(0, last))]);
      }
      if (follow) follow->make_current();
      set_button_icon(m::kCamButton, "camfol-marble.png");
      break;
    }
    case 2:
    case 3: {
      hang_follow_camera(anchor);
      if (cam_mode == 2 && check_first) check_first->start();
      if (cam_mode == 3 && check_last) check_last->start();
      // A reference, so the assignment below lands in the field of the chosen mode. An id that no
      // longer resolves is replaced by the first racing marble, which gives the camera a target
      // before the timer first fires.
      engine::ObjectId& tracked = cam_mode == 2 ? first_marble : last_marble;
      if (!engine::Object::get<engine::Node>(tracked) && !racing.empty())
        tracked = racing.front()->id();
      if (follow) follow->make_current();
      set_button_icon(m::kCamButton, cam_mode == 2 ? "camfol-1st.png" : "camfol-last.png");
      break;
    }
    default: {
      auto* free_cam = r ? dynamic_cast<engine::Camera*>(r->cam) : nullptr;
      // The free camera is placed just when it takes over, at the height the follow camera had, so
      // the view stays at the same part of the track. If it is already current, its position is
      // left alone.
      if (free_cam && !free_cam->current()) {
        const double y = follow ? follow->global_position().y : free_cam->global_position().y;
        free_cam->set_global_position({540, y});
        free_cam->make_current();
      }
      set_button_icon(m::kCamButton, "move-cam.png");
      break;
    }
  }
}

namespace {

// The racing marble lowest on the track (`lowest`) or highest, starting from `tracked`.
void pick_extreme(Functions& f, engine::ObjectId& tracked, bool lowest) {
  const std::vector<PlacedObject*> racing = f.racing_marbles();
  if (racing.empty()) return;
  auto* current = engine::Object::get<PlacedObject>(tracked);
  // A marble can still exist after it has left the racing slot, so both tests are needed. The
  // search then restarts from the first racing marble, and the anchor jumps straight to it instead
  // of travelling from the old one.
  if (!current || !f.is_racing(tracked)) {
    current = racing.front();
    tracked = current->id();
    if (auto* anchor = f.find_child_of<engine::Drawable>("CamPosition"))
      anchor->set_global_position(current->global_position());
  }
  for (PlacedObject* o : racing) {
    // y grows downwards, so the lowest marble has the largest y. From a tracked marble at 500,
    // others at 500 and 620 lead to 620. The strict comparison keeps the current marble on a tie,
    // so the camera doesn't swap between equals.
    const double y = o->global_position().y, at = current->global_position().y;
    if (lowest ? y > at : y < at) {
      current = o;
      tracked = o->id();
    }
  }
}

}  // namespace

void Functions::_on_Timer_CheckFirst_timeout() { pick_extreme(*this, first_marble, true); }

void Functions::_on_Timer_CheckLast_timeout() { pick_extreme(*this, last_marble, false); }

void Functions::fast_forward() {
  engine::NodeTree* t = tree();
  // The exact comparison works because this method stores just 1.0 or 2.0. Any other value counts
  // as fast and goes back to 1.0.
  const bool to_fast = time_scale == 1.0;
  // The field is a switch state, not the real speed: it reads 2.0 while the tree runs at
  // kFastSpeed. Code that needs the true rate must ask the tree, as the pitch below does.
  time_scale = to_fast ? 2.0 : 1.0;
  if (t) t->set_time_scale(to_fast ? kFastSpeed : 1.0);
  set_button_icon(m::kFastForward, to_fast ? "fast-forward2.png" : "fast-forward1.png");
  // The warning of "don't explode" keeps pace with the game.
  if (race_mode == 4 && dontexplode)
    if (MapEditor* r = game_root())
      if (auto* p = dynamic_cast<engine::SoundPlayer*>(r->asp_sfx[1]))
        p->set_pitch_scale(t ? t->time_scale() : 1.0);
}

}  // namespace game
