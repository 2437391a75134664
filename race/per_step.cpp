// The controller's work in every physics step: the menu's colour effects, the camera
// hand-off, the clock label of the timed modes, the early end of beat the clock and the
// pointer filter of the two tables. It runs while the game is paused too.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/audio/sound_player.h"
#include "engine/core/node_tree.h"
#include "engine/core/timer.h"
#include "engine/io/paths.h"
#include "engine/render/camera.h"
#include "race/functions.h"
#include "runtime/game_root.h"
#include "runtime/menu_contract.h"
#include "runtime/obj/obj_label.h"
#include "runtime/obj/path_object.h"
#include "runtime/obj/placed_object.h"

namespace game {

namespace m = game::menu;

std::string time_left_text(double seconds) {
  if (!(seconds > 0)) seconds = 0;
  const int64_t whole = static_cast<int64_t>(seconds);
  char frac[16];
  std::snprintf(frac, sizeof frac, "%.2f", seconds - static_cast<double>(whole));
  // "0.99" gives "99"; a fraction that rounds to "1.00" shows "00", never carried.
  std::string hundredths = std::string(frac).substr(2, 2);
  char out[48];
  std::snprintf(out, sizeof out, "%02lld:%02lld.%s", static_cast<long long>(whole / 60),
                static_cast<long long>(whole % 60), hundredths.c_str());
  return out;
}

void Functions::on_physics_process(double /*dt*/) {
  MapEditor* r = game_root();
  if (!r) return;
  engine::NodeTree* t = tree();

  if (!step_nodes.found) find_step_nodes();
  const StepNodes& n = step_nodes;

  // 0. The countdown labels follow the countdown; the back button follows the menus.
  update_countdown();
  sync_back_button();

  // 1. Colour effects of the menu.
  for (int i = 0; i < 3; ++i)
    if (auto* b = engine::Object::get<engine::Node>(n.rainbow[i]))
      modulate_rainbow_node(b, *rainbow_hue_refs[i]);
  if (auto* chrome = engine::Object::get<PlacedObject>(n.chrome);
      chrome && chrome->is_visible_in_tree())
    if (engine::Drawable* img = chrome->sprite()) {
      engine::Color c = img->modulate();
      double h, s, v;
      c.to_hsv(h, s, v);
      // A linear swing of 0.01 a step between dark and full brightness.
      if (v >= 1)
        mchrome_val = 0;
      else if (v <= 0)
        mchrome_val = 1;
      v = std::clamp(v + (mchrome_val > 0.5 ? 0.01 : -0.01), 0.0, 1.0);
      img->set_modulate(engine::Color::from_hsv(h, s, v, c.a));
    }

  // 2. Camera hand-off.
  auto* anchor = engine::Object::get<engine::Drawable>(n.anchor);
  if (cam_mode == 2 && anchor) {
    if (auto* leader = engine::Object::get<engine::Drawable>(first_marble)) {
      const engine::Vec2 at = leader->global_position();
      if (at.y > anchor->global_position().y)
        anchor->set_global_position(at);
      else
        anchor->set_global_position(anchor->global_position() + engine::Vec2{0, -3});
    }
  } else if (cam_mode == 3 && anchor) {
    if (auto* last = engine::Object::get<engine::Drawable>(last_marble))
      anchor->set_global_position(last->global_position());
  } else if (cam_mode == 4 && !in_menu) {
    if (auto* free_cam = dynamic_cast<engine::Camera*>(r->cam); free_cam && !free_cam->current())
      free_cam->make_current();
  }

  // 3. and 4. The clock of the timed modes.
  if (race_mode == 4 || race_mode == 5) {
    auto* clock = engine::Object::get<engine::Timer>(n.clock);
    if (clock && !clock->is_stopped()) {
      const double left = clock->time_left();
      update_time_label();
      if (race_mode == 4 && dontexplode && left < 3)
        if (auto* p = dynamic_cast<engine::SoundPlayer*>(r->asp_sfx[1]); p && !p->playing()) {
          p->set_stream(engine::Paths::data({"audio", "sfx", "warning.wav"}));
          p->play(1.0);
        }
      // Every marble is in while time is left: the round ends early. Stopping the clock
      // makes this happen once.
      auto racing = r->category_slot(m::kSlotRacing);
      if (race_mode == 4 && racing && racing->empty() && left > 0) end_clock_early();
    }
  }

  // 5. The tables ignore the pointer while the game is paused.
  const bool paused = t && t->paused();
  if (paused && !dis_mouse_fil) {
    disable_mouse_filter(false);
    dis_mouse_fil = true;
  } else if (!paused && dis_mouse_fil) {
    disable_mouse_filter(true);
    dis_mouse_fil = false;
  }
}

void Functions::find_step_nodes() {
  const char* const rainbow_ids[] = {m::kRainbow1, m::kRainbow2, m::kRainbow3};
  for (int i = 0; i < 3; ++i) {
    engine::Node* b = hud_object(rainbow_ids[i]);
    step_nodes.rainbow[i] = b ? b->id() : engine::ObjectId();
    rainbow_hue_refs[i] = &rainbow_hues[rainbow_ids[i]];
  }
  engine::Node* chrome = hud_object(m::kChromeMarble);
  step_nodes.chrome = chrome ? chrome->id() : engine::ObjectId();
  engine::Node* anchor = find_child("CamPosition");
  step_nodes.anchor = anchor ? anchor->id() : engine::ObjectId();
  engine::Node* clock = timer("Timer_BeatTheClock");
  step_nodes.clock = clock ? clock->id() : engine::ObjectId();
  engine::Node* holder = stand_in(hud_object(m::kTimeLeft));
  engine::Node* label = holder ? holder->find_child_of<ObjLabel>("Label") : nullptr;
  step_nodes.time_label = label ? label->id() : engine::ObjectId();
  step_nodes.found = true;
}

void Functions::update_time_label() {
  if (!step_nodes.found) find_step_nodes();
  auto* label = engine::Object::get<ObjLabel>(step_nodes.time_label);
  if (!label) return;
  const double left = clock_seconds_left();
  label->label_text = time_left_text(left);
  label->label_value.clear();
  label->set_text(label->label_text);
  if (left < 60) {
    if (left < 3)
      label->set_modulate({1, 0.5, 0, 1});
    else if (left < 10)
      label->set_modulate({1, 1, 0, 1});
    else
      label->set_modulate({1, 1, 1, 1});
  }
}

}  // namespace game
