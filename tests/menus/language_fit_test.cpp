// Every text the language switch binds fits its node in every shipped locale, measured with the
// real faces at the size the switch gives it: a label's lines within its box (a wrapping label's
// lines within its height too), a button's text inside the button's padding, a menu object's
// label inside its body, and a caption beside its button clear of the rest of its panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/physics/pin_joint.h"
#include "engine/physics/shapes.h"
#include "engine/text/translation.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/theme.h"
#include "menu_scene.h"
#include "menus/language.h"
#include "menus/options.h"

namespace {

namespace m = game::menu;
using engine::Rect2;
using engine::Vec2;

// Where a bound text ends up and how much room it has, in its holder's coordinates.
struct Placed {
  std::string what;  // locale, key and target, for the message
  Rect2 text;        // the box the text covers
  Rect2 room;        // the box it must stay inside
  bool inside_body = true;
  engine::Node* rider = nullptr;  // the sliding panel a menu object is pinned to
  Vec2 at;                        // the holder's offset on that panel
};

std::string one_line(const std::string& s) {
  std::string out;
  for (char c : s) out += c == '\n' ? std::string("\\n") : std::string(1, c);
  return out;
}

std::string describe(const Placed& p) {
  std::ostringstream o;
  o << p.what << ": text " << p.text.size.x << "x" << p.text.size.y << " at " << p.text.position.x
    << "," << p.text.position.y << ", room " << p.room.size.x << "x" << p.room.size.y << " at "
    << p.room.position.x << "," << p.room.position.y;
  return o.str();
}

bool within(const Rect2& inner, const Rect2& outer, bool check_height) {
  constexpr double kSlack = 0.5;  // rounding of the glyph boxes
  if (inner.position.x < outer.position.x - kSlack) return false;
  if (inner.end().x > outer.end().x + kSlack) return false;
  if (!check_height) return true;
  return inner.position.y >= outer.position.y - kSlack && inner.end().y <= outer.end().y + kSlack;
}

bool overlap(const Rect2& a, const Rect2& b) {
  return a.position.x < b.end().x && b.position.x < a.end().x && a.position.y < b.end().y &&
         b.position.y < a.end().y;
}

// The body of a menu object: its rectangle or circle, around its origin.
bool body_rect(const game::PlacedObject& o, Rect2& out) {
  engine::Node* s = o.shape_node();
  if (auto* r = dynamic_cast<engine::RectangleShape*>(s)) {
    out = Rect2(-r->extents(), r->extents() * 2.0);
  } else if (auto* c = dynamic_cast<engine::CircleShape*>(s)) {
    out = Rect2(Vec2{-c->radius(), -c->radius()}, Vec2{2 * c->radius(), 2 * c->radius()});
  } else {
    return false;
  }
  if (auto* d = dynamic_cast<engine::Drawable*>(s)) out.position += d->position();
  return true;
}

// The text box of a menu object's label, as the label draws it (one line per line break).
Rect2 label_box(const game::ObjLabel& l, const std::string& text) {
  const engine::Font& font = l.font();
  double w = 0;
  const std::vector<std::string> lines = font.wrap(text, 0);
  for (const std::string& line : lines) w = std::max(w, font.text_width(line));
  const double h = font.line_height() * static_cast<double>(lines.size());
  double x = 0;
  if (l.label_align == 1) x = (l.box_size.x - w) / 2;
  if (l.label_align == 2) x = l.box_size.x - w;
  double y = l.box_size.y > 0 ? (l.box_size.y - h) / 2 : 0;
  return Rect2(l.position() + Vec2{x, y}, {w, h});
}

engine::Node* rider_of(engine::Node* o) {
  for (engine::Node* c : o->children())
    if (auto* j = dynamic_cast<engine::PinJoint*>(c))
      if (engine::Node* b = j->get_node(j->node_b())) return b;
  return nullptr;
}

struct LanguageFit : menutest::MenuScene {
  void TearDown() override { engine::Translations::global().set_locale("en"); }

  std::vector<Placed> captions;

  // Measures one target of the binding file's form; false when the scene lacks it.
  bool measure(const std::string& what, const std::string& target) {
    {
      engine::Control* c = nullptr;
      if (target.rfind(m::kBindHud, 0) == 0) {
        const std::string rest = target.substr(std::string(m::kBindHud).size());
        const size_t under = rest.find('/');
        engine::Node* h = game::stand_in(f->hud_object(rest.substr(0, under)));
        if (h && under != std::string::npos)  // a node under a menu object
          c = dynamic_cast<engine::Control*>(h->get_node(rest.substr(under + 1)));
      }
      if (target.rfind(m::kBindHud, 0) == 0 && !c) {
        engine::Node* h = game::stand_in(f->hud_object(target.substr(4)));
        auto* o = dynamic_cast<game::PlacedObject*>(h);
        auto* l = h ? h->find_child_of<game::ObjLabel>("Label") : nullptr;
        if (!o || !l) return false;  // a missing node is the binding test's to report
        // A label ending in a colon shows a number behind it in play.
        std::string text = l->text();
        if (!l->label_text.empty() && l->label_text.back() == ':') text = l->label_text + " 88";
        Placed p{
            what + " '" + one_line(text) + "'", label_box(*l, text), {}, true, rider_of(o), {}};
        EXPECT_TRUE(body_rect(*o, p.room)) << what;
        if (p.rider)
          if (auto* r = dynamic_cast<engine::Drawable*>(p.rider))
            p.at = o->position() - r->position();
        // A caption under a round button lies beside its body, not in it.
        const double mid = p.text.position.y + p.text.size.y / 2;
        p.inside_body = mid >= p.room.position.y && mid <= p.room.end().y;
        if (p.inside_body)
          EXPECT_TRUE(within(p.text, p.room, true)) << describe(p);
        else
          captions.push_back(p);
        return true;
      }
      if (!c) {
        const size_t slash = target.find('/');
        engine::Control* panel = f->panel(target.substr(0, slash).c_str());
        if (panel && slash != std::string::npos)
          c = dynamic_cast<engine::Control*>(panel->get_node(target.substr(slash + 1)));
      }
      if (!c) return false;
      // The credits text scrolls: it has all the room it needs.
      if (dynamic_cast<engine::RichText*>(c)) return true;
      // A panel never opened has no font yet and draws nothing: it is measured once open.
      engine::FontRef font = c->font();
      if (!font || !font->valid()) return true;
      if (auto* l = dynamic_cast<engine::Label*>(c)) {
        const Vec2 need = l->text_size();
        Placed p{what + " '" + one_line(l->text()) + "'",
                 Rect2({0, 0}, need),
                 Rect2({0, 0}, c->size()),
                 true,
                 nullptr,
                 {}};
        // One line is centred on its box and may use the line's gaps; more lines must fit.
        EXPECT_TRUE(within(p.text, p.room, l->autowrap() || l->lines().size() > 1)) << describe(p);
        return true;
      } else if (auto* b = dynamic_cast<engine::Button*>(c)) {
        const engine::BoxStyle& box = engine::theme().button;
        Rect2 inner(Vec2{box.padding, box.padding},
                    c->size() - Vec2{2 * box.padding, 2 * box.padding});
        Placed p{what + " '" + one_line(b->text()) + "'",
                 Rect2(inner.position, {font->text_width(b->text()), font->line_height()}),
                 inner,
                 true,
                 nullptr,
                 {}};
        EXPECT_TRUE(within(p.text, p.room, true)) << describe(p);
        return true;
      }
      ADD_FAILURE() << what << ": neither a label nor a button, so not measured";
      return false;
    }
  }

  // Measures the bound texts as they stand, and the texts the switch writes beside its keys;
  // a failure for each that does not fit.
  void check_all(const std::string& how) {
    const game::LanguageTables& t = game::language_tables();
    const std::string loc = engine::Translations::global().locale();
    captions.clear();
    size_t measured = 0;
    size_t frame = 0;  // the application frame's nodes: a scene of its own, not played here
    for (const auto& [n, target] : t.bindings) {
      if (target.rfind(m::kBindFrame, 0) == 0) {
        ++frame;
        continue;
      }
      measured += measure(how + " " + loc + " KEY" + std::to_string(n) + " " + target, target);
    }
    // Every bound node the scene has was measured.
    size_t missing = 0;
    for (const std::string& s : game::missing_bindings(*f, t))
      missing += s.find(m::kBindMarble) == std::string::npos;
    EXPECT_EQ(measured + missing + frame, t.bindings.size()) << how << " " << loc;
    for (const char* also :
         {"Options/L_Options", "Options/ScrollContainer/Settings/UpdateGDPR/TB_UpdateGDPR",
          "Credits/CloseCredits/TB_CloseCredits", "ModeSettings/Confirmation/TB_FinModeSett",
          "Reward/Confirmation/TB_Menu", "hud/1311", "hud/400"})
      measure(how + " " + loc + " " + also, also);
    // A caption keeps clear of the bodies and texts of the other objects on its panel.
    for (const Placed& c : captions) {
      Rect2 text = c.text;
      text.position += c.at;
      for (engine::Node* n : root->hud->children()) {
        auto* o = dynamic_cast<game::PlacedObject*>(n);
        auto* r = dynamic_cast<engine::Drawable*>(c.rider);
        if (!o || !r || rider_of(o) != c.rider || o->position() - r->position() == c.at) continue;
        const Vec2 at = o->position() - r->position();
        Rect2 body;
        if (body_rect(*o, body)) {
          body.position += at;
          EXPECT_FALSE(overlap(text, body)) << describe(c) << " covers the body of " << o->name();
        }
        if (auto* l = o->find_child_of<game::ObjLabel>("Label")) {
          Rect2 other = label_box(*l, l->text());
          other.position += at;
          EXPECT_FALSE(overlap(text, other))
              << describe(c) << " runs into the text of " << o->name() << " '" << l->text() << "'";
        }
      }
    }
  }
  int64_t index_of(const std::string& loc) const {
    const auto& ls = game::language_tables().locales;
    return std::find(ls.begin(), ls.end(), loc) - ls.begin();
  }
};

const char* const kShipped[] = {"en", "de", "es", "fr", "pt", "it", "ja"};

TEST_F(LanguageFit, EveryBoundTextFitsInEveryShippedLocale) {
  ASSERT_FALSE(game::language_tables().bindings.empty());
  // Switched in the options panel, from whatever was shown before.
  f->show_options_menu();
  f->show_credits();
  for (const char* loc : kShipped) {
    ASSERT_LT(index_of(loc), static_cast<int64_t>(game::language_tables().locales.size())) << loc;
    f->options_panel()->_on_IL_Language_item_selected(index_of(loc));
    check_all("switched");
  }
}

TEST_F(LanguageFit, EveryBoundTextFitsWhenTheStoredLanguageIsAppliedAtStart) {
  for (const char* loc : kShipped) {
    if (std::string(loc) == "en") continue;
    std::ofstream(user_file("settings.cfg"))
        << "[Settings]\nversion = 57\nlanguage = \"" << loc << "\"\n";
    root = new game::MapEditor();
    tree.set_current_scene(root);
    f = dynamic_cast<game::Functions*>(root->functions());
    ASSERT_NE(f, nullptr);
    tree.step(14);
    ASSERT_EQ(engine::Translations::global().locale(), loc);
    check_all("at start");
    f->show_options_menu();  // opening the panels changes no size
    f->show_credits();
    check_all("at start, opened");
  }
}

}  // namespace
