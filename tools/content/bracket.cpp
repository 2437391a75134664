// The tournament bracket panel as a saved scene: a title, the six columns of match boxes with
// their picture slots, and the shuffle and continue buttons. The controller sizes and places
// the columns for the bracket being played; here they only need their boxes and slots.
#include "tools/content/bracket.h"

#include <string>

#include "engine/ui/boxes.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "runtime/menu_contract.h"
#include "tools/content/control_kit.h"
#include "tools/content/paint.h"

namespace game::content {

namespace m = game::menu;
using engine::Vec2;

namespace {

constexpr double kTop = 170;
constexpr Vec2 kSize{1080, 1750};

// A grey disc with a white rim and figure: an empty slot (the code tints slots, white while
// they are empty).
engine::Image empty_slot_picture() {
  Painter p(128, 128);
  const Vec2 c = p.centre();
  const Sdf head = circle(c + Vec2{0, -18}, 20);
  const Sdf body = intersect(circle(c + Vec2{0, 52}, 40), circle(c, 60));
  // Opaque, so the bracket's lines end at its edge.
  p.fill(circle(c, 60), {0.3, 0.36, 0.46, 1});
  p.fill(ring(c, 58, 6), {1, 1, 1, 1});
  p.fill(intersect(unite(head, body), circle(c, 55)), {1, 1, 1, 1});
  return p.image();
}

engine::Control* holder(engine::Node* parent, const std::string& name, engine::Rect2 rect) {
  auto* c = add<engine::Control>(parent, name, rect);
  c->set_mouse_filter(engine::MouseFilter::Pass);
  return c;
}

engine::Node* bracket_panel() {
  auto* p = new engine::Control();
  p->set_name(m::kTournamentBracket);
  // Below the top bar, so the back button and the coins stay in view and in reach.
  p->set_rect({{0, kTop}, kSize});
  engine::Control* ui = holder(p, "UIContainer", {{0, 0}, kSize});
  auto* title = add<engine::Label>(ui, "L_Title", {{0, 0}, {kSize.x, 110}});
  title->set_text("TOURNAMENT");
  title->set_align(engine::TextAlign::Center);
  title->set_font_color({1, 1, 1, 1});
  engine::Control* bracket = holder(ui, "Bracket", {{0, 110}, {kSize.x, 1440}});
  const engine::Texture empty = engine::Texture::load(m::kBracketEmptyPicture);
  for (size_t c = 0; c < std::size(m::kBracketColumns); ++c) {
    engine::Control* col = holder(bracket, m::kBracketColumns[c], {{0, 0}, {100, 100}});
    const int slots = c + 1 == std::size(m::kBracketColumns) ? 1 : 2;
    for (int b = 0; b < m::kBracketBoxes[c]; ++b) {
      engine::Control* box = holder(col, "Match" + std::to_string(b + 1), {{0, 0}, {100, 100}});
      for (int s = 0; s < slots; ++s) {
        auto* slot =
            add<engine::ImageBox>(box, "Slot" + std::to_string(s + 1), {{0, 0}, {100, 100}});
        slot->texture = empty;
        slot->fit = engine::ImageFit::KeepAspectCentered;
        slot->set_mouse_filter(engine::MouseFilter::Ignore);
      }
    }
  }
  engine::Control* buttons = holder(ui, "Buttons", {{0, 1570}, {kSize.x, 170}});
  auto* shuffle = add<engine::Button>(buttons, "B_Randomize", {{90, 10}, {420, 150}});
  shuffle->set_text("RANDOMIZE");
  auto* go = add<engine::Button>(buttons, "B_Continue", {{570, 10}, {420, 150}});
  go->set_text("CONTINUE");
  return p;
}

}  // namespace

bool write_bracket(Output& out) {
  bool ok = out.png(m::kBracketEmptyPicture, empty_slot_picture());
  return out.scene(std::string(m::kPanelFolder) + "/" + m::kTournamentBracket + ".scn",
                   bracket_panel(), "the bracket panel") &&
         ok;
}

}  // namespace game::content
