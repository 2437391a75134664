// The item pages and the navigation's interface nodes as saved scenes beside the panels: the
// tracks page, the two add screens, the page buttons the marbles page takes, the zoom slider,
// the selected-marble name and the two selection markers. The controller puts each under its
// holder at start-up; the node names come from runtime/menu_contract.h.
#include <string>

#include "engine/core/log.h"
#include "engine/io/scene_codec.h"
#include "engine/render/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/option_list.h"
#include "engine/ui/slider.h"
#include "runtime/menu_contract.h"
#include "tools/content/control_kit.h"
#include "tools/content/maps.h"

namespace game::content {

namespace m = game::menu;
using engine::Rect2;
using engine::Vec2;

namespace {

bool save_page(Output& out, engine::Node* top) {
  return out.scene(std::string(m::kPanelFolder) + "/" + top->name() + ".scn", top, "the page");
}

const engine::Color kInk{0.14, 0.2, 0.29, 1};
// A page covers its holder's panel (1000 x 1500 about the holder's centre), so its controls
// stand where the panel shows them.
constexpr Vec2 kPageSize{1000, 1500};
constexpr Vec2 kPageAt{-500, -750};

// The page buttons: left, the page label, right; hidden until a list needs more than a page.
// The label has room for "Page 12 of 12" in the longer languages.
engine::Control* page_buttons(double y) {
  auto* c = new engine::Control();
  c->set_name(m::kPageButtons);
  c->set_rect({{180, y}, {640, 110}});
  c->set_mouse_filter(engine::MouseFilter::Ignore);
  c->set_visible(false);
  auto arrow = [c](const char* name, const char* icon, double x) {
    auto* b = new engine::ImageButton();
    b->set_name(name);
    b->set_expand(true);
    b->set_texture_normal(engine::Texture::load(icon));
    b->stretch = engine::ImageButton::Stretch::KeepAspectCentered;
    b->set_rect({{x, 0}, {110, 110}});
    c->add_child(b);
    b->set_modulate(kInk);
  };
  arrow(m::kPageLeft, "interface/icons/back.png", 0);
  arrow(m::kPageRight, "interface/icons/next.png", 530);
  auto* l = add<engine::Label>(c, m::kPageLabel, {{110, 0}, {420, 110}});
  l->set_align(engine::TextAlign::Center);
  l->set_font_color(kInk);
  l->set_text("Page 1 of 1");
  return c;
}

engine::Control* page(const char* name, double buttons_y) {
  auto* p = new engine::Control();
  p->set_name(name);
  p->set_rect({kPageAt, kPageSize});
  p->set_mouse_filter(engine::MouseFilter::Ignore);
  p->add_child(page_buttons(buttons_y));
  return p;
}

// A drop-down list of subcategories near the top of the page; the controller fills it.
engine::OptionList* subcategories(engine::Node* p, const char* name, bool shown) {
  auto* ob = add<engine::OptionList>(p, name, {{300, 110}, {400, 100}});
  ob->set_visible(shown);
  return ob;
}

}  // namespace

bool write_item_pages(Output& out) {
  // The tracks page: its two lists choose nothing, so they are not shown.
  engine::Control* tracks = page(m::kTracksPage, 1120);
  subcategories(tracks, m::kCategories, false);
  subcategories(tracks, m::kSubcategories, false);
  bool ok = save_page(out, tracks);
  // The add screens, under 634: the marble grid from y 650, the track grid from y 600.
  engine::Control* add_m = page(m::kAddMarblesPage, 1020);
  subcategories(add_m, m::kSubcategories, true);
  add_m->set_visible(false);
  ok = save_page(out, add_m) && ok;
  engine::Control* add_t = page(m::kAddTracksPage, 1120);
  subcategories(add_t, m::kSubcategories, true);
  add_t->set_visible(false);
  ok = save_page(out, add_t) && ok;
  // For the marbles page, below its grid of five rows from y 600.
  ok = save_page(out, page_buttons(1000)) && ok;

  // The zoom slider under the race bar, hidden until the zoom button shows it.
  auto* zoom = new engine::Slider();
  zoom->set_name(m::kZoomSlider);
  zoom->set_rect({{140, 220}, {800, 70}});
  zoom->set_min(0.5);
  zoom->set_max(2);
  zoom->set_step(0.05);
  zoom->set_value_no_signal(1);
  zoom->set_visible(false);
  ok = save_page(out, zoom) && ok;
  auto* name = new engine::Label();
  name->set_name(m::kSelMarbleName);
  name->set_rect({{40, 1450}, {1000, 90}});
  name->set_align(engine::TextAlign::Center);
  name->set_font_color(kInk);
  name->set_visible(false);
  ok = save_page(out, name) && ok;
  for (const char* marker : {m::kSelItem, m::kSelItem2}) {
    auto* s = new engine::Sprite();
    s->set_name(marker);
    engine::Texture t = engine::Texture::load("textures/rsquare-corners-outline.png");
    s->set_texture(t);
    if (!t.empty()) s->set_scale(Vec2{140, 140} / t.size());
    s->set_visible(false);
    ok = save_page(out, s) && ok;
  }
  return ok;
}

}  // namespace game::content
