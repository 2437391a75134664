// Layout of the menu map on other screens, the two rich-text tables, safe moves of menu
// objects and the sliding panels.
#include <cmath>

#include "engine/anim/curve.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/drawable.h"
#include "engine/text/font.h"
#include "engine/ui/rich_text.h"
#include "race/functions.h"
#include "runtime/app_frame.h"
#include "runtime/game_root.h"
#include "runtime/menu_contract.h"
#include "runtime/obj/obj_label.h"
#include "runtime/obj/path_object.h"
#include "runtime/obj/placed_object.h"

namespace game {

namespace m = game::menu;

namespace {

// Fits a menu drawn for a 1080 by 1920 screen onto larger ones, adds two rich-text tables and runs
// panels along their curves. update_gui_pos stores the extra size in pixel_dif and shifts panels,
// placed objects and item pages by all or half of it. add_richtextlabels reads pixel_dif for the
// results table, so the layout has to run first. Objects are looked up by id, and an id that finds
// nothing is skipped or answered with false.
constexpr engine::Vec2 kDesign{1080, 1920};

PathObject* sliding(const Functions& f, const std::string& id) {
  return dynamic_cast<PathObject*>(f.hud_object(id));
}

bool id_in(const std::string& id, std::initializer_list<const char*> ids) {
  for (const char* i : ids)
    if (id == i) return true;
  return false;
}

// Shifts one curve point in the path's own space and leaves the path object where it is. The
// layout uses it on the last point, so that the end of a slide can move by a different amount than
// its start.
void move_point(PathObject* p, int index, engine::Vec2 by) {
  p->curve()->set_point_position(index, p->curve()->point_position(index) + by);
}

}  // namespace

void Functions::bind_layout(engine::ClassInfo& c) {
  using F = Functions;
  c.method<F>("update_gui_pos", [](F& f, const engine::Args&) {
    f.update_gui_pos();
    return engine::Value();
  });
  c.method<F>("add_richtextlabels", [](F& f, const engine::Args&) {
    f.add_richtextlabels();
    return engine::Value();
  });
  c.method<F>("prepare_for_tp", [](F& f, const engine::Args& a) {
    if (a.size() >= 2)
      f.prepare_for_tp(dynamic_cast<engine::Node*>(a[0].as_object()), a[1].as_vec2());
    return engine::Value();
  });
  c.method<F>("disable_mouse_filter", [](F& f, const engine::Args& a) {
    f.disable_mouse_filter(!a.empty() && a[0].as_bool());
    return engine::Value();
  });
  c.method<F>("modulate_rainbow", [](F& f, const engine::Args& a) {
    if (!a.empty()) f.modulate_rainbow(a[0].is_string() ? a[0].as_string() : a[0].to_string());
    return engine::Value();
  });
}

// A PlacedObject is not moved here: the target and the teleport flags are only recorded, so its
// global position is still the old one on return. Waking it and zeroing its velocity keeps old
// motion from being carried along. A null obj fails both casts and is ignored.
void Functions::prepare_for_tp(engine::Node* obj, engine::Vec2 new_pos) {
  auto* o = dynamic_cast<PlacedObject*>(obj);
  if (!o) {
    // Anything else on the screen layer is placed at once.
    if (auto* d = dynamic_cast<engine::Drawable*>(obj)) d->set_global_position(new_pos);
    return;
  }
  o->new_pos = new_pos;
  o->pos_op = 0;
  o->tp_pinmode = false;
  o->teleport_state = true;
  o->set_sleeping(false);
  o->set_linear_velocity({});
}

// Every shift is added to the current position, so a second run on the same screen would move the
// menu again.
void Functions::update_gui_pos() {
  MapEditor* r = game_root();
  if (!r) return;
  // The item pages stand under their holders before the layout moves the holders.
  set_up_item_pages();
  const engine::Vec2 view = r->viewport_size();
  const AppFrame* frame = AppFrame::of(tree());
  // On these returns pixel_dif keeps its former value; the item pages have been set up by then in
  // any case.
  if (view == kDesign || !frame || !frame->screen_stretch) return;
  // A 1080 by 2340 screen gives a pixel_dif of 0 by 420 and a half of 0 by 210.
  pixel_dif = view - kDesign;
  const double dx = pixel_dif.x, dy = pixel_dif.y;
  if (dx <= 0 && dy <= 0) return;
  const engine::Vec2 half = pixel_dif * 0.5;

  if (r->hud)
    for (engine::Node* n : r->hud->children()) {
      auto* p = dynamic_cast<PathObject*>(n);
      if (!p || p->curve()->point_count() == 0) continue;
      const std::string& id = p->name();
      const int last = p->curve()->point_count() - 1;
      if (dx > 0) {
        // The first curve point tells where a panel waits: beyond the right edge, on the screen,
        // or at or left of zero, where it gets no sideways shift. It is in the path's own space,
        // so moving the path does not upset the vertical test further down.
        const double x0 = p->curve()->point_position(0).x;
        if (x0 > kDesign.x) {
          p->set_position(p->position() + engine::Vec2{dx, 0});
          // These panels wait the full dx further out but stop only half of it further right: with
          // dx 200 the start moves by 200 and the end by 200 - 100 = 100.
          if (id_in(id, {m::kRightPanel1, m::kRightPanel2, m::kRightPanel3}))
            move_point(p, last, {-dx / 2, 0});
        } else if (x0 > 0) {
          p->set_position(p->position() + engine::Vec2{dx / 2, 0});
        }
      }
      if (dy > 0) {
        const double y0 = p->curve()->point_position(0).y;
        if (y0 < 0) {
          // A panel waiting above the screen goes up by dy, and its end is brought back by one and
          // a half times that. With dy 420 the start moves by -420 and the end by -420 + 630 =
          // 210, half the extra height.
          p->set_position(p->position() + engine::Vec2{0, -dy});
          move_point(p, last, {0, 1.5 * dy});
        } else if (y0 > kDesign.y) {
          if (id_in(id, {m::kHomeMenu, m::kMarblesMenu})) {
            // The same split from below: with dy 420 the start moves down by 420, which keeps it
            // under the taller screen, and the end by 420 - 210 = 210.
            p->set_position(p->position() + engine::Vec2{0, dy});
            move_point(p, last, {0, -dy / 2});
          } else if (id_in(id, {m::kClassicContinue, m::kNextRound})) {
            p->set_position(p->position() + engine::Vec2{0, dy});
          }
        } else if (id_in(id, {m::kRightPanel1, m::kRightPanel2, m::kRightPanel3, m::kElimPanel})) {
          p->set_position(p->position() + engine::Vec2{0, dy / 2});
        } else {
          p->set_position(p->position() + engine::Vec2{0, dy});
        }
      }
    }

  // Goes through prepare_for_tp because a PlacedObject needs the teleport request, while other
  // drawables are set at once.
  auto move_by = [this](engine::Node* n, engine::Vec2 by) {
    if (auto* d = dynamic_cast<engine::Drawable*>(n)) prepare_for_tp(n, d->global_position() + by);
  };
  for (const char* id :
       {m::kPriceButton, m::kAddScreens, m::kAddDone, m::kShopShortcut, m::kCountdown3,
        m::kCountdown2, m::kCountdown1, m::kCountdownGo, m::kResults})
    move_by(hud_object(id), half);
  if (engine::Node* shop = hud_object(m::kShop)) {
    move_by(shop, half);
    if (engine::Node* page = shop->find_child("Shop"))
      if (engine::Node* get_coins = page->find_child("TB_GetCoins")) move_by(get_coins, half);
  }
  // These two take the whole extra height, not half, and so keep their distance from the bottom
  // edge.
  if (dy > 0)
    for (const char* id : {m::kCoinsArea, m::kNoteHolder}) move_by(hud_object(id), {0, dy});
  if (r->hud2)
    if (auto* podium = dynamic_cast<engine::Drawable*>(r->hud2->find_child("Podium")))
      podium->set_position(podium->position() + half);
  // The stored start positions take the same half shift as the items moved in the loop below, so
  // the two stay in line.
  first_added_m_pos += half;
  first_hdn_m_pos += half;
  first_locked_m_pos += half;
  first_track_pos += half;
  for (int slot : {m::kSlotOutlinesOwned, m::kSlotBgColorsOwned, m::kSlotOutlinesLocked,
                   m::kSlotBgColorsLocked})
    if (auto items = r->category_slot(slot))
      for (const engine::Value& it : *items)
        if (it.size() > 0) move_by(dynamic_cast<engine::Node*>(it[0].as_object()), half);
}

// Can be called again: a table is made only where its holder has no child called RichTextLabel
// yet. disable_mouse_filter finds the tables by that same name.
void Functions::add_richtextlabels() {
  MapEditor* r = game_root();
  if (!r) return;
  if (auto* area = dynamic_cast<engine::Drawable*>(hud_object(m::kCoinsArea)))
    area->set_visible(false);
  if (auto* gc = dynamic_cast<engine::Drawable*>(r->tb_get_coins)) gc->set_visible(false);
  auto make_font = [r](int size) {
    auto font = std::make_shared<engine::Font>(engine::Font::from_faces(r->fonts, size));
    font->set_outline(3, {0, 0, 0, 1});
    return font;
  };
  auto make_table = [&](engine::Node* holder, int size, engine::Vec2 box) -> engine::RichText* {
    auto* t = new engine::RichText();
    t->set_name("RichTextLabel");
    t->set_markup_enabled(true);
    // The buttons under a table (the classic continue) take their taps through it.
    t->set_mouse_filter(engine::MouseFilter::Pass);
    // Made fully transparent by its alpha, not removed, so the table keeps its scroll bar.
    if (engine::TextScrollBar* bar = t->scroll_bar()) bar->set_modulate({1, 1, 1, 0});
    t->set_font(make_font(size));
    t->set_size(box);
    holder->add_child(t);
    return t;
  };
  auto* elim_path = sliding(*this, m::kElimPanel);
  engine::Node* elim =
      elim_path && elim_path->rider() ? static_cast<engine::Node*>(elim_path->rider()) : nullptr;
  if (elim && !elim->find_child_of<engine::RichText>("RichTextLabel")) {
    engine::RichText* t = make_table(elim, 80, {650, 1000});
    // The list starts under the panel's title, so it stays on the panel.
    if (auto* l = dynamic_cast<engine::Drawable*>(elim->find_child("Label"))) {
      t->set_position({l->position().x, l->position().y + 90});
      t->set_size({650, 950});
    }
  }
  engine::Node* results = hud_object(m::kResults);
  if (results && !results->find_child_of<engine::RichText>("RichTextLabel")) {
    engine::RichText* t = make_table(results, 70, {1000, 990});
    t->set_visible(false);
    // The holder was moved right by half of pixel_dif.x, and this takes the same half off again.
    // With 200 extra pixels the table stands at -325 in the holder instead of -225.
    t->set_position({-225 - pixel_dif.x / 2, 110});
  }
}

// True lets the tables take part in input with Pass, false makes them Ignore it. A script call
// without an argument counts as false.
void Functions::disable_mouse_filter(bool enable) {
  const engine::MouseFilter mode = enable ? engine::MouseFilter::Pass : engine::MouseFilter::Ignore;
  auto apply = [mode](engine::Node* holder) {
    if (!holder) return;
    if (auto* t = holder->find_child_of<engine::RichText>("RichTextLabel"))
      t->set_mouse_filter(mode);
  };
  if (PathObject* p = sliding(*this, m::kElimPanel)) apply(p->rider());
  apply(hud_object(m::kResults));
}

// The hue is kept per node id, so several buttons can run through the colours independently.
void Functions::modulate_rainbow(const std::string& node_id) {
  modulate_rainbow_node(hud_object(node_id), rainbow_hues[node_id]);
}

void Functions::modulate_rainbow_node(engine::Node* button, double& hue) {
  auto* o = dynamic_cast<PlacedObject*>(button);
  if (!o || !o->is_visible_in_tree()) return;
  engine::Drawable* img = o->sprite();
  if (!img) return;
  // One step per call, so the speed follows the call rate. From 0 it takes 334 steps to pass 1,
  // ending near 1.002, which is why fmin caps it below; the next call starts again at 0. A hidden
  // button returns earlier and keeps its hue.
  hue = hue < 1 ? hue + 0.003 : 0;
  engine::Color c = img->modulate();
  img->set_modulate(engine::Color::from_hsv(std::fmin(hue, 1.0), 0.6, 1, c.a));
}

// ---- sliding panels --------------------------------------------------------------------

void Functions::slide_in(const std::string& id) {
  MapEditor* r = game_root();
  // slide_out makes the same call with true; that flag is the only difference between the two.
  if (PathObject* p = sliding(*this, id); p && r)
    r->update_anim_tween(p->path_tween(), "reset", false);
}

void Functions::slide_out(const std::string& id) {
  MapEditor* r = game_root();
  if (PathObject* p = sliding(*this, id); p && r)
    r->update_anim_tween(p->path_tween(), "reset", true);
}

// False also covers a missing panel or rider, so it does not prove that the panel is up.
bool Functions::panel_below_and_still(const std::string& id) const {
  PathObject* p = sliding(*this, id);
  if (!p || !p->rider()) return false;
  MapEditor* r = game_root();
  const double bottom = r ? r->viewport_size().y : kDesign.y;
  return p->rider()->global_position().y > bottom && !p->is_running();
}

// Goes by the rider's origin, not its size, and counts the screen edges as inside. A running panel
// is reported as shown even while it is still off the screen.
bool Functions::panel_shown_or_moving(const std::string& id) const {
  PathObject* p = sliding(*this, id);
  if (!p || !p->rider()) return false;
  if (p->is_running()) return true;
  MapEditor* r = game_root();
  const engine::Vec2 view = r ? r->viewport_size() : kDesign;
  const engine::Vec2 at = p->rider()->global_position();
  return at.x >= 0 && at.y >= 0 && at.x <= view.x && at.y <= view.y;
}

}  // namespace game
