#pragma once
// The `Label` attachment of a placed object: a fixed text plus a shown value that counters,
// timers and updates write.
#include <string>

#include "engine/render/drawable.h"
#include "engine/text/font.h"

namespace game {

class ObjLabel : public engine::Drawable {
  ENGINE_CLASS(ObjLabel, engine::Drawable)
 public:
  ObjLabel();
  static void bind(engine::ClassInfo& c);

  std::string label_text = "Text";
  std::string label_value;
  int64_t label_fsize = 64;
  int64_t label_align = 0;                          // 0 left, 1 centre, 2 right
  std::string label_font = "Montserrat-ExtraBold";  // stored only: the root's first font is used
  bool label_dispval = false;                       // shows the value of a counter or timer
  engine::ObjectId label_objval;                    // that counter or timer
  engine::Value label_objval_id;  // its link as saved: "counter_<name>" / "timer_<name>"
  bool label_rotate = false;      // stored only
  bool outline = false;
  engine::Color outline_color{0, 0, 0, 1};
  int64_t outline_size = 3;
  // A box the text is placed in, from the origin (set in play, not saved): with a width the
  // text is aligned across it by `label_align`, with a height centred in it; (0, 0) aligns
  // the text at the origin itself.
  engine::Vec2 box_size;

  // The text on screen.
  const std::string& text() const { return text_; }
  void set_text(const std::string& t) { text_ = t; }

  void update_text();  // shows `label_text`, a space and `label_value`
  // Builds the font from the root's faces: the first at `label_fsize`, the others as
  // fallbacks for other scripts, with the outline when it is on.
  void update_font();
  const engine::Font& font() const { return font_; }

  void draw(engine::Canvas& canvas) override;

  void on_enter_tree() override;

 private:
  std::string text_;
  engine::Font font_;
};

}  // namespace game
