// The options and credits panels as saved scenes of the panel folder. Their top nodes are the
// panels' own classes (made by kind name, as a saved scene names them); the node names come
// from runtime/menu_contract.h.
#include <string>

#include "engine/core/log.h"
#include "engine/ui/boxes.h"
#include "engine/ui/button.h"
#include "engine/ui/item_list.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/slider.h"
#include "runtime/menu_contract.h"
#include "tools/content/control_kit.h"
#include "tools/content/maps.h"

namespace game::content {

namespace m = game::menu;
using engine::Rect2;
using engine::Vec2;

namespace {

const engine::Color kText{1, 1, 1, 1};
const engine::Color kBack{0.14, 0.2, 0.29, 0.96};
constexpr double kW = 960, kH = 1500;

// A panel of the class the game runs it with; a plain panel when that class is missing.
engine::Panel* panel_of(const char* kind) {
  auto* p = dynamic_cast<engine::Panel*>(engine::ClassRegistry::create(kind));
  if (!p) {
    engine::log_line(std::string("content: no panel class ") + kind);
    p = new engine::Panel();
  }
  p->set_name(kind);
  p->set_rect({{60, 210}, {kW, kH}});
  p->set_visible(false);
  auto* c = add<engine::ColorBox>(p, "Background", {{0, 0}, {kW, kH}});
  c->color = kBack;
  return p;
}

engine::Control* holder(engine::Node* parent, const std::string& name, Rect2 rect) {
  auto* c = add<engine::Control>(parent, name, rect);
  c->set_mouse_filter(engine::MouseFilter::Pass);
  return c;
}

engine::Label* label(engine::Node* parent, const std::string& name, const std::string& text,
                     Rect2 rect, engine::TextAlign align = engine::TextAlign::Left) {
  auto* l = add<engine::Label>(parent, name, rect);
  l->set_text(text);
  l->set_align(align);
  l->set_font_color(kText);
  return l;
}

engine::Button* button(engine::Node* parent, const std::string& name, const std::string& text,
                       Rect2 rect) {
  auto* b = add<engine::Button>(parent, name, rect);
  b->set_text(text);
  return b;
}

// A row with its label above a slider over [lo, hi].
void slider_row(engine::Node* rows, const char* row, const std::string& text, double lo, double hi,
                double step, double value, double w) {
  engine::Control* r = holder(rows, row, {{0, 0}, {w, 160}});
  label(r, std::string("L_") + row, text, {{0, 0}, {w, 70}});
  auto* s = add<engine::Slider>(r, std::string("HS_") + row, {{0, 85}, {w, 65}});
  s->set_min(lo);
  s->set_max(hi);
  s->set_step(step);
  s->set_value_no_signal(value);
}

engine::Node* options_panel() {
  engine::Panel* p = panel_of(m::kOptionsPanel);
  label(p, "L_Options", "OPTIONS", {{0, 20}, {kW, 110}}, engine::TextAlign::Center);
  auto* scroll = add<engine::ScrollBox>(p, m::kOptionsScroll, {{40, 150}, {kW - 80, 1120}});
  const double w = kW - 80 - m::kOptionsScrollBarWidth - 20;
  auto* rows = add<engine::BoxContainer>(scroll, "Settings", {{0, 0}, {w, 1120}});
  rows->vertical = true;
  rows->separation = 12;  // every row fits without scrolling at the design size
  rows->set_mouse_filter(engine::MouseFilter::Pass);
  // The trail sliders' ranges: a length of 0 draws no trail.
  slider_row(rows, "TrailLength", "Trail length: 50", 0, 100, 1, 50, w);
  label(rows->find_child("TrailLength"), "L_Hint", "* Length 0 turns the trail off",
        {{0, 155}, {w, 50}});
  rows->find_child_of<engine::Control>("TrailLength")->set_size({w, 210});
  slider_row(rows, "TrailWidth", "Trail width: 100", 10, 200, 1, 100, w);
  engine::Control* col = holder(rows, "DisableMarblesCol", {{0, 0}, {w, 110}});
  label(col, "L_DisableMarblesCol", "Disable marble collisions", {{0, 0}, {w - 180, 110}});
  button(col, "TB_DisableMarblesCol", "", {{w - 170, 10}, {150, 90}})->set_toggle_mode(true);
  slider_row(rows, "SFXVol", "Sound effects volume: 100%", 0, 1, 0.01, 1, w);
  slider_row(rows, "MusicVol", "Music volume: 50%", 0, 1, 0.01, 0.5, w);
  engine::Control* lang = holder(rows, "Language", {{0, 0}, {w, 120}});
  label(lang, "L_Language", "Language:  ", {{0, 0}, {w / 2, 120}});
  button(lang, "OB_Language", "English", {{w / 2, 10}, {w / 2, 100}});
  engine::Control* gdpr = holder(rows, "UpdateGDPR", {{0, 0}, {w, 120}});
  button(gdpr, "TB_UpdateGDPR", "AD PRIVACY CHOICES", {{0, 10}, {w, 100}});
  rows->arrange();
  // The language list opens over the rows.
  auto* list = add<engine::ItemList>(p, "IL_Language", {{140, 200}, {kW - 280, 1000}});
  list->set_visible(false);
  engine::Control* conf = holder(p, "Confirmation", {{0, 1310}, {kW, 160}});
  button(conf, "TB_SaveOptions", "SAVE", {{60, 10}, {390, 140}});
  button(conf, "TB_ResetOptions", "RESET", {{510, 10}, {390, 140}});
  return p;
}

engine::Node* credits_panel() {
  engine::Panel* p = panel_of(m::kCreditsPanel);
  // The text is built each time the panel opens.
  auto* text = add<engine::RichText>(p, "RTL_Credits", {{30, 30}, {kW - 60, 1270}});
  text->set_markup_enabled(true);
  engine::Control* close = holder(p, "CloseCredits", {{0, 1320}, {kW, 160}});
  button(close, "TB_CloseCredits", "CLOSE", {{280, 10}, {400, 140}});
  return p;
}

}  // namespace

bool write_options_panels(Output& out) {
  bool ok = true;
  for (engine::Node* top : {options_panel(), credits_panel()})
    ok = out.scene(std::string(m::kPanelFolder) + "/" + top->name() + ".scn", top, "the panel") &&
         ok;
  return ok;
}

}  // namespace game::content
