#pragma once
// Text with colour spans, centred blocks, tables and links, in a scrolling box.
//
// Markup (when enabled; "{{" is a literal brace):
//   {color=#rrggbb}...{/color}   also rrggbb, #rrggbbaa
//   {center}...{/center}
//   {table=N}{cell}...{/cell}{cell}...{/cell}{/table}   N columns, cells fill rows in order
//   {link=target}...{/link}      a click emits "link_clicked" with the target text
// An unknown tag, a bad argument or a close that does not match the open tag is shown as
// the text it is; tags still open at the end close there.
#include <string>
#include <vector>

#include "engine/ui/control.h"

namespace engine {

// The scroll bar: the rich text's first child. Its tint makes it transparent; its width is
// its size.x.
class TextScrollBar : public Control {
  ENGINE_CLASS(TextScrollBar, Control)
 public:
  TextScrollBar();
  static void bind(ClassInfo&) {}
  Color track_color{1, 1, 1, 0.15};
  Color thumb_color{1, 1, 1, 0.6};
  void draw(Canvas& c) override;
  void gui_input(const InputEvent& e) override;
};

class RichText : public Control {
  ENGINE_CLASS(RichText, Control)
 public:
  RichText();
  static void bind(ClassInfo& c);

  struct Span {
    std::string text;
    Color color;
    bool has_color = false;
    std::string link;  // empty: not a link
  };
  struct Cell {
    std::vector<Span> spans;
  };
  struct Block {
    bool table = false;
    bool centered = false;
    std::vector<Span> spans;  // paragraph text
    int columns = 1;
    std::vector<Cell> cells;  // table cells, row by row
  };

  bool markup_enabled() const { return markup_; }
  void set_markup_enabled(bool m) { markup_ = m; }
  Color default_color{1, 1, 1, 1};

  // Building, by markup or by calls.
  void clear();
  void append_markup(const std::string& text);  // plain text when markup is off
  void add_text(const std::string& text);
  void push_color(Color c);
  void push_center();
  void push_table(int columns);
  void push_cell();
  void push_link(const std::string& target);
  void pop();  // closes the innermost open colour, centre, cell, link or table
  void set_markup(const std::string& text) {
    clear();
    append_markup(text);
  }

  const std::vector<Block>& blocks() const { return blocks_; }
  // The plain text of a table's cells, row by row (empty when `index` is not a table).
  std::vector<std::vector<std::string>> table_rows(size_t index) const;
  std::string plain_text() const;

  // Scrolling (content pixels from the top).
  double scroll() const { return scroll_; }
  void set_scroll(double y);
  void scroll_to_top() { set_scroll(0); }
  double content_height() const;
  TextScrollBar* scroll_bar() const { return bar_; }

  // The link under a local point ("" for none), for clicks.
  std::string link_at(Vec2 local) const;

  void draw(Canvas& c) override;
  void gui_input(const InputEvent& e) override;
  void on_resized() override { dirty_ = true; }
  void copy_state_from(const Node& src) override;

 private:
  struct Open {
    enum Kind { Color, Center, Table, Cell, Link } kind;
    engine::Color color;
  };
  struct Run {
    Vec2 pos;
    std::string text;
    engine::Color color;
    std::string link;
    double width;
  };
  std::vector<Span>& target_spans();
  void layout() const;
  double text_width_limit() const;

  bool markup_ = true;
  std::vector<Block> blocks_;
  std::vector<Open> open_;
  double scroll_ = 0;
  double drag_travel_ = 0;
  bool pressing_ = false;
  std::vector<std::string> link_stack_;  // targets of the open links, innermost last
  TextScrollBar* bar_ = nullptr;
  mutable bool dirty_ = true;
  mutable std::vector<Run> runs_;
  mutable double content_h_ = 0;
  mutable const Font* laid_font_ = nullptr;
  mutable int laid_size_ = 0;
};

// Parses "#rrggbb", "rrggbb", "#rrggbbaa"; false for anything else.
bool parse_hex_color(const std::string& s, Color& out);

}  // namespace engine
