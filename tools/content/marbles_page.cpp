// The roster's built-in scenes: the marbles page's own nodes (the team dropdown, the team
// name field, the add, remove and repeat buttons), the button template of an own marble and
// the track button template with its frame and repeat label.
#include <string>

#include "engine/core/log.h"
#include "engine/io/scene_codec.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/option_list.h"
#include "engine/ui/text_field.h"
#include "runtime/map_nodes.h"
#include "runtime/menu_contract.h"
#include "runtime/obj/obj_label.h"
#include "runtime/obj/price_tag.h"
#include "tools/content/build_kit.h"
#include "tools/content/catalogue.h"
#include "tools/content/control_kit.h"
#include "tools/content/maps.h"
#include "tools/content/paint.h"

namespace game::content {

namespace m = game::menu;
using engine::Array;
using engine::Rect2;
using engine::Value;
using engine::Vec2;

namespace {

// The track grid's places are 145 x 230 apart; a button leaves a margin to its neighbours.
constexpr Vec2 kTrackButton{132, 214};

// A round coloured button with a white icon, as the map's round buttons look.
engine::ImageButton* round_button(engine::Node* parent, const char* name, const char* icon,
                                  const char* colour, double x) {
  auto* b = add<engine::ImageButton>(parent, name, {{x, 0}, {110, 110}});
  // Expanded before the picture is set, so the button keeps its own size.
  b->set_expand(true);
  b->set_texture_normal(engine::Texture::load("interface/buttons/round.png"));
  b->set_size({110, 110});
  b->set_self_modulate(hex(colour));
  auto* s = new engine::Sprite();
  s->set_name("S_Icon");
  engine::Texture t = engine::Texture::load(icon);
  s->set_texture(t);
  if (!t.empty()) s->set_scale(Vec2{56, 56} / t.size());
  s->set_position({55, 52});
  b->add_child(s);
  return b;
}

// The page covers the marbles menu's panel (1000 x 1500 about its rider): the team controls
// stand where the title stands, the buttons on the bottom row beside the back button.
engine::Node* marbles_page() {
  auto* page = new engine::Control();
  page->set_name(m::kMarblesPage);
  page->set_rect({{-500, -750}, {1000, 1500}});
  page->set_mouse_filter(engine::MouseFilter::Ignore);
  auto* teams = add<engine::OptionList>(page, m::kTeamsDropdown, {{60, 55}, {430, 110}});
  teams->set_visible(false);
  auto* name = add<engine::TextField>(page, m::kTeamName, {{510, 55}, {430, 110}});
  name->set_max_length(m::kTeamNameMaxChars);
  name->set_visible(false);
  auto* buttons = add<engine::Control>(page, m::kMarblesButtons, {{225, 1315}, {350, 110}});
  buttons->set_mouse_filter(engine::MouseFilter::Ignore);
  round_button(buttons, "TB_AddMarbles", "interface/icons/plus.png", ui::kPlay, 0);
  round_button(buttons, "TB_RemoveMarble", "interface/icons/trash.png", ui::kRed, 120);
  round_button(buttons, "TB_RepeatMarble", "interface/icons/repeat.png", ui::kBlue, 240)
      ->set_visible(false);  // team mode only
  return page;
}

// Records of event 0 (tick), 1 (collision) and 2 (click), with the click's Map entry given.
void record(PlacedObject* b, Value map_first, Array names, Array values) {
  Array click_objs =
      map_first.as_bool() ? Array{Value("Map"), Value("Self")} : Array{Value("Self"), Value("Map")};
  Array click_atbs = map_first.as_bool() ? Array{Value(std::move(names)), Value(Array{})}
                                         : Array{Value(Array{}), Value(std::move(names))};
  Array click_vals = map_first.as_bool() ? Array{Value(std::move(values)), Value(Array{})}
                                         : Array{Value(Array{}), Value(std::move(values))};
  b->record.set_objs(Value::array(
      {Array{Value("Self")}, Array{Value("Self"), Value("Map")}, Value(std::move(click_objs))}));
  b->record.set_atbs(Value::array({Array{Value(Array{})}, Array{Value(Array{}), Value(Array{})},
                                   Value(std::move(click_atbs))}));
  b->record.set_values(Value::array({Array{Value(Array{})}, Array{Value(Array{}), Value(Array{})},
                                     Value(std::move(click_vals))}));
  b->record.set_rates(Value::array({0, 0, 100}));
}

// An own marble's button: the marbles page fills in its name, picture and linked marble.
PlacedObject* marble_button() {
  PlacedObject* b =
      body("marble_btn", {}, Shape::circle(55), {"textures/marbles/color_0.png", "#ffffff"});
  hud(b);
  b->set_collision_layer(0);
  b->set_collision_mask(0);
  b->grav_dir = 0;
  b->set_z_index(-1);
  b->set_visible(false);
  record(b, Value(true),
         Array{Value("edit_categories"), Value("edit_sel_cat"), Value("edit_cat_objs"),
               Value("edit_cat_action"), Value("edit_sel_cat2"), Value("edit_cat_clear"),
               Value("edit_cat_remove_added"), Value("run_func"), Value("run_sel_func")},
         Array{Value(true), Value(m::kCatAllMarbles), Value(""), Value("add"), Value(m::kCatPlayer),
               Value(true), Value(false), Value(true), Value("select_marble")});
  auto* tag = new PriceTag();
  tag->set_name("S_Locked");
  tag->set_texture(engine::Texture::load("textures/locked.png"));
  tag->price = 0;
  tag->subcategory = "Custom";
  tag->set_visible(false);
  b->shape_node()->add_child(tag);
  return b;
}

// A track button: the track's picture, its frame (white while chosen) and its repetitions.
PlacedObject* track_button() {
  PlacedObject* b = body("track_btn", {}, Shape::rect(kTrackButton.x, kTrackButton.y),
                         {"interface/buttons/square.png", "#ffffff"});
  hud(b);
  b->set_collision_layer(0);
  b->set_collision_mask(0);
  b->grav_dir = 0;
  b->set_z_index(-1);
  b->set_visible(false);
  record(b, Value(false), Array{Value("run_func"), Value("run_sel_func")},
         Array{Value(true), Value("select_track")});
  auto* frame = new engine::Sprite();
  frame->set_name("S_Outline");
  engine::Texture t = engine::Texture::load("textures/track_outline.png");
  frame->set_texture(t);
  if (!t.empty()) frame->set_scale((kTrackButton + Vec2{12, 12}) / t.size());
  frame->set_modulate({0, 0, 0, 1});
  frame->set_z_index(1);
  b->add_child(frame);
  auto* rep = new ObjLabel();
  rep->set_name("L_Repeat");
  rep->label_text = "0";
  rep->label_fsize = 48;
  rep->label_align = 1;
  rep->outline = true;
  rep->outline_size = 5;
  rep->set_position({0, -kTrackButton.y / 2 - 10});
  rep->set_visible(false);
  b->add_child(rep);
  return b;
}

// The frame of a track button: a rounded ring, white for the tint.
engine::Image track_outline() {
  Painter p(144, 226);
  p.fill(subtract(rounded_rect({0, 0}, {144, 226}, 22), rounded_rect({9, 9}, {135, 217}, 15)),
         Color{1, 1, 1, 1});
  return p.image();
}

}  // namespace

bool write_marbles_page(Output& out) {
  bool ok = out.png("textures/track_outline.png", track_outline());
  ok = out.scene(std::string(m::kPanelFolder) + "/" + m::kMarblesPage + ".scn", marbles_page()) &&
       ok;
  ok = out.scene(std::string(m::kMarbleButtonTemplate) + kSceneExt, marble_button()) && ok;
  ok = out.scene(std::string(m::kTrackButtonTemplate) + kSceneExt, track_button()) && ok;
  return ok;
}

}  // namespace game::content
