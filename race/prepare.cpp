// Marble preparation after every leg load and restart (trail rate, names in the active
// language, labels, outline, start collisions, the round title), the outline's shader rule,
// and three small targets of the menu map: breakable obstacles, the finish sound.
#include <algorithm>

#include "engine/anim/tween.h"
#include "engine/audio/sound_player.h"
#include "engine/core/node_tree.h"
#include "engine/io/paths.h"
#include "engine/render/drawable.h"
#include "engine/render/sprite.h"
#include "engine/text/translation.h"
#include "race/functions.h"
#include "race/records.h"
#include "runtime/game_root.h"
#include "runtime/menu_contract.h"
#include "runtime/obj/obj_label.h"
#include "runtime/obj/placed_object.h"
#include "runtime/obj/trail.h"

namespace game {

namespace m = game::menu;

using records::marble_of;

namespace {

constexpr double kOutlineScale = 0.256;
// With more marbles than this, most start without colliding among themselves.
constexpr size_t kCrowd = 10;
constexpr double kNoCollisionShare = 0.7;

// The marble id a marble button adds: the category objects its click record edits.
std::string button_marble_id(const PlacedObject& button) {
  const size_t click = static_cast<size_t>(Event::Click);
  const engine::Value& atbs = button.record.atbs();
  const engine::Value& vals = button.record.values();
  if (atbs.size() <= click || vals.size() <= click) return {};
  for (size_t e = 0; e < atbs[click].size() && e < vals[click].size(); ++e)
    for (size_t k = 0; k < atbs[click][e].size() && k < vals[click][e].size(); ++k)
      if (atbs[click][e][k].as_string() == "edit_cat_objs") return vals[click][e][k].to_string();
  return {};
}

std::string without_btn(std::string name) {
  const std::string tail = " btn";
  if (name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0)
    name.erase(name.size() - tail.size());
  return name;
}

}  // namespace

double trail_lapse_for(size_t marbles) {
  return std::max(0.043, 0.0043 * static_cast<double>(marbles));
}

bool dark_marble(engine::Color tint) { return (tint.r + tint.g + tint.b) / 3 < 0.25; }

void Functions::disable_marbles_col() {
  MapEditor* r = game_root();
  if (!r) return;
  auto racing = r->category_slot(m::kSlotRacing);
  std::vector<PlacedObject*> marbles;
  if (racing)
    for (const engine::Value& it : *racing)
      if (PlacedObject* mb = marble_of(it)) marbles.push_back(mb);

  // 1. The trail sampling interval grows with the field.
  upd_trail_lapse = trail_lapse_for(marbles.size());

  // 2. Names in the active language, from the race's marble buttons.
  if (engine::Translations::global().locale() != "en") {
    std::vector<PlacedObject*> buttons;
    if (is_teams) {
      for (const engine::Value& team : teams.items())
        if (team.size() > 2)
          for (const engine::Value& bt : team[2].items())
            if (PlacedObject* o = marble_of(bt)) buttons.push_back(o);
    } else if (auto list = r->category_slot(m::kSlotMarbleList)) {
      for (const engine::Value& it : *list)
        if (PlacedObject* o = marble_of(it)) buttons.push_back(o);
    }
    PlacedObject* player = selected_marble.size() > 0 ? marble_of(selected_marble) : nullptr;
    for (PlacedObject* button : buttons) {
      if (button->name().find("custom_marble") != std::string::npos) continue;
      const std::string linked = button_marble_id(*button);
      if (linked.empty()) continue;
      const std::string local = without_btn(button->obj_name);
      for (PlacedObject* mb : marbles) {
        if (mb->saved_id.to_string() != linked) continue;
        if (player && player->obj_name == mb->obj_name) player->obj_name = local;
        mb->obj_name = local;
        if (ObjLabel* l = mb->obj_label()) {
          l->label_text = local;
          l->set_text(local);
        }
      }
    }
  }

  // 3. Normal gravity, clean trails, the outline and the name label of every marble.
  for (PlacedObject* mb : marbles) {
    mb->reset_gravity();
    if (Trail* t = mb->trail_node()) t->clear_points();
    set_outline_texture(mb, false);
    if (ObjLabel* l = mb->obj_label()) {
      l->set_visible(show_marbles_names);
      l->set_modulate({1, 1, 1, 1});
      l->label_align = 1;
      l->box_size = {1080, 85};
      l->outline = true;
      l->outline_color = {0, 0, 0, 1};
      l->outline_size = 3;
      l->update_font();
      // The trail places it above the marble every step; the marble's turning must not.
      l->set_top_level(true);
    }
  }

  // 4. A crowd starts mostly without collisions among itself; the round start gives the
  // layers back.
  if (marbles.size() > kCrowd)
    for (PlacedObject* mb : marbles) {
      if (!mb->self_col) continue;
      mb->self_col = false;
      if (r->rng.randf() < kNoCollisionShare) {
        const engine::ObjectId mid = mb->id();
        if (engine::NodeTree* t = tree())
          t->call_deferred(
              [mid] {
                if (auto* o = engine::Object::get<PlacedObject>(mid))
                  for (int bit : {0, 1, 2}) o->set_collision_layer_bit(bit, false);
              },
              mid);
      }
    }

  // 5. The round title.
  show_round_number();
}

void Functions::set_outline_texture(engine::Node* marble, bool is_btn) {
  auto* mb = dynamic_cast<PlacedObject*>(marble);
  if (!mb) return;
  engine::Node* shape = mb->shape_node();
  if (!shape) return;
  if (!is_btn) {
    auto* pic = dynamic_cast<engine::Drawable*>(sel_outline_sprite.as_object());
    if (!pic) return;
    engine::Node* copy = pic->duplicate();
    if (!copy) return;
    copy->set_name("S_Item");
    if (auto* d = dynamic_cast<engine::Drawable*>(copy))
      d->set_scale({kOutlineScale, kOutlineScale});
    if (engine::Node* old = shape->find_child("S_Item")) old->free_now();
    shape->add_child(copy);
    set_outline_shader(mb);
    return;
  }
  auto* item = engine::Object::get<engine::Node>(sel_outline);
  auto* src = item ? dynamic_cast<engine::Sprite*>(item->find_descendant("S_Item")) : nullptr;
  auto* own = dynamic_cast<engine::Sprite*>(shape->find_child("S_Item"));
  if (!src) {
    if (own) own->free_now();
    return;
  }
  if (!own) {
    own = dynamic_cast<engine::Sprite*>(src->duplicate());
    if (!own) return;
    shape->add_child(own);
    own->set_name("S_Item");
  }
  own->set_texture(src->texture());
  own->set_scale(src->scale());
  own->set_modulate(src->modulate());
  set_outline_shader(mb);
}

void Functions::set_outline_shader(engine::Node* marble) {
  auto* mb = dynamic_cast<PlacedObject*>(marble);
  engine::Node* shape = mb ? mb->shape_node() : nullptr;
  auto* outline = shape ? dynamic_cast<engine::Drawable*>(shape->find_child("S_Item")) : nullptr;
  engine::Drawable* face = mb ? mb->sprite() : nullptr;
  if (!outline || !face || !dark_marble(face->modulate())) return;
  outline->set_modulate({1, 1, 1, 1});
  auto* item = engine::Object::get<engine::Node>(sel_outline);
  const std::string name = item ? item->name() : std::string();
  if (name == "outline 3" || name == "outline 4" || name == "outline 5") {
    outline->set_effect(inv_outline_shader ? inv_outline_effect : engine::Effect::None);
    return;
  }
  outline->set_effect(engine::Effect::None);
  if (name == "outline 6")
    if (auto* tint = dynamic_cast<engine::Drawable*>(item->find_descendant("S_Item")))
      outline->set_modulate(tint->modulate());
}

void Functions::disable_obj_collision(engine::Node* obj, engine::Node* /*body*/) {
  auto* o = dynamic_cast<PlacedObject*>(obj);
  engine::Drawable* pic = o ? o->sprite() : nullptr;
  if (!pic) return;
  engine::Color c = pic->modulate();
  // Two hits from full opacity leave 0.4 give or take rounding; that one is the last fade.
  if (c.a > 0.4 + 1e-6) {
    c.a -= 0.3;
    pic->set_modulate(c);
    return;
  }
  o->set_collision_mask(0);
  o->set_visible(false);
}

void Functions::play_marble_fin_snd() {
  if (in_menu) return;
  MapEditor* r = game_root();
  if (auto* p = r ? dynamic_cast<engine::SoundPlayer*>(r->asp_sfx[0]) : nullptr) {
    p->set_stream(engine::Paths::data_file("audio/sfx/pop.wav"));
    p->play();
  }
}

void Functions::show_round_number() {
  if (race_mode == 1 && !tournament) return;
  engine::NodeTree* t = tree();
  if (!t) return;
  auto show = [this] {
    engine::Node* holder = hud_object(m::kResults);
    auto* label = holder ? holder->find_child_of<ObjLabel>("Label") : nullptr;
    if (!label) return;
    std::string text;
    const std::string round = round_tr + " " + std::to_string(current_leg);
    if (!tournament) {
      text = round;
    } else {
      engine::Translations& tr = engine::Translations::global();
      static const char* const kStageTitles[] = {"KEY519", "KEY520", "KEY521", "KEY522"};
      const bool third = is_3rd_place_match();
      const char* key = third ? "KEY523"
                        : tour_current_stage >= 1 && tour_current_stage <= 4
                            ? kStageTitles[tour_current_stage - 1]
                            : "KEY524";
      // The sides of the match being raced: the bracket's own match (for third place too),
      // and in a team tournament the teams met in the roster, not two teammates' names.
      std::vector<std::string> names;
      if (is_teams) {
        const engine::Value teams_met = get_tour_match_team_names();
        for (const engine::Value& n : teams_met.items())
          names.push_back(n.is_string() ? n.as_string() : n.to_string());
      } else {
        const engine::Value match = current_match();
        for (const engine::Value& e : match.items()) {
          if (names.size() == 2) break;
          if (PlacedObject* mb = marble_of(e)) names.push_back(mb->obj_name);
        }
      }
      std::string sides;
      if (names.size() == 2) sides = names[0] + " VS " + names[1];
      text = tr.tr(key) + "\n" + sides;
      if (race_mode != 1) text += "\n" + round;
    }
    label->label_text = text;
    label->label_value.clear();
    label->set_text(text);
    label->set_visible(true);
    label->set_modulate({1, 1, 1, 0});
    auto* fade = find_child_of<engine::Tween>("RoundTitleFade");
    if (!fade) {
      fade = new engine::Tween();
      fade->set_name("RoundTitleFade");
      fade->set_pause_mode(engine::PauseMode::Stop);  // fades stop with the game
      add_child(fade);
    }
    const engine::ObjectId lid = label->id();
    auto alpha = [lid](const engine::Value& v) {
      if (auto* l = engine::Object::get<ObjLabel>(lid)) {
        engine::Color c = l->modulate();
        c.a = v.as_real();
        l->set_modulate(c);
      }
    };
    // In over 3 s, then out over 3 s as soon as it is in.
    fade->interpolate_callback(label, "title_in", 0.0, 1.0, 3.0, alpha, engine::Trans::Linear);
    fade->interpolate_callback(label, "title_out", 1.0, 0.0, 3.0, alpha, engine::Trans::Linear,
                               engine::Ease::InOut, 3.0);
    fade->start();
  };
  if (current_leg == 1)
    t->wait(round_owner(), 2.0, show);
  else
    show();
}

}  // namespace game
