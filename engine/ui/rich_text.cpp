// Rich text: its scroll bar, building the blocks from markup or calls, and laying them out
// and drawing them.
#include "engine/ui/rich_text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/text/draw_text.h"

namespace engine {

ENGINE_REGISTER_CLASS(RichText);
ENGINE_REGISTER_CLASS(TextScrollBar);

// Takes six or eight hex digits, with or without a leading #; the fourth pair is alpha, 255 when
// absent. "#ff8000" gives 255, 128, 0, 255. On failure `out` is left untouched.
bool parse_hex_color(const std::string& s, Color& out) {
  std::string h = !s.empty() && s[0] == '#' ? s.substr(1) : s;
  if (h.size() != 6 && h.size() != 8) return false;
  for (char ch : h)
    if (!std::isxdigit(static_cast<unsigned char>(ch))) return false;
  auto byte = [&](size_t i) {
    return static_cast<uint8_t>(std::strtoul(h.substr(i, 2).c_str(), nullptr, 16));
  };
  out = Color::from_rgba8(byte(0), byte(2), byte(4), h.size() == 8 ? byte(6) : 255);
  return true;
}

// ---- scroll bar ---------------------------------------------------------------------------

TextScrollBar::TextScrollBar() {
  set_name("ScrollBar");
  set_size({16, 0});
}

void TextScrollBar::draw(Canvas& c) {
  auto* rt = dynamic_cast<RichText*>(parent());
  if (!rt) return;
  double view = rt->size().y, content = rt->content_height();
  if (content <= view || view <= 0) return;
  c.draw_rect(Rect2({0, 0}, size()), track_color);
  // The thumb shows the visible share but is never shorter than the bar is wide. View 200, content
  // 800 and a bar 200 high give 50; scroll 300 of 600 then puts it at 150 * 300 / 600 = 75.
  double h = std::max(size().x, size().y * view / content);
  double y = (size().y - h) * rt->scroll() / (content - view);
  c.draw_rect(Rect2(0, y, size().x, h), thumb_color);
}

void TextScrollBar::gui_input(const InputEvent& e) {
  auto* rt = dynamic_cast<RichText*>(parent());
  if (!rt || size().y <= 0) return;
  bool drag = (e.kind == InputKind::PointerButton && e.pressed) ||
              (e.kind == InputKind::PointerMotion && e.pressed);
  if (!drag) return;
  double range = rt->content_height() - rt->size().y;
  // The pointer's height on the bar maps straight to a scroll position: halfway down with a range
  // of 600 asks for 300. When the content fits, the range is zero or negative and set_scroll()
  // ends at 0.
  rt->set_scroll(clamp(e.position.y / size().y, 0, 1) * range);
  e.handled = true;
}

// ---- building -----------------------------------------------------------------------------

RichText::RichText() {
  bar_ = new TextScrollBar();
  bar_->set_meta("_internal", true);  // made by the rich text itself: copies make their own
  add_child(bar_);
}

// The copy keeps its own bar and takes over only the size and tint of the source's. Runs are not
// copied; dirty_ makes the next layout() build them from the copied blocks.
void RichText::copy_state_from(const Node& src) {
  Control::copy_state_from(src);
  auto* o = dynamic_cast<const RichText*>(&src);
  if (!o) return;
  blocks_ = o->blocks_;
  open_ = o->open_;
  link_stack_ = o->link_stack_;
  bar_->set_size(o->bar_->size());
  bar_->set_modulate(o->bar_->modulate());
  dirty_ = true;
}

void RichText::bind(ClassInfo& c) {
  c.prop("markup_enabled", &RichText::markup_enabled, &RichText::set_markup_enabled);
  c.prop("default_color", &RichText::default_color);
  c.add_signal("link_clicked");
  c.method<RichText>("clear", [](RichText& r, const Args&) {
    r.clear();
    return Value();
  });
  c.method<RichText>("append_markup", [](RichText& r, const Args& a) {
    if (!a.empty()) r.append_markup(a[0].as_string());
    return Value();
  });
  c.method<RichText>("scroll_to_top", [](RichText& r, const Args&) {
    r.scroll_to_top();
    return Value();
  });
}

void RichText::clear() {
  blocks_.clear();
  open_.clear();
  link_stack_.clear();
  scroll_ = 0;
  dirty_ = true;
}

// Finds where new text goes, judging by the tags still open, and makes the block or cell when
// needed. Text is only ever appended to the last block, and the returned reference holds only
// until another block or cell is added.
std::vector<RichText::Span>& RichText::target_spans() {
  bool in_table = false, in_cell = false, centered = false;
  for (const Open& o : open_) {
    if (o.kind == Open::Table) in_table = true, in_cell = false;
    if (o.kind == Open::Cell) in_cell = true;
    if (o.kind == Open::Center) centered = true;
  }
  if (in_table && !blocks_.empty() && blocks_.back().table) {
    Block& t = blocks_.back();
    if (!in_cell || t.cells.empty()) t.cells.emplace_back();  // text outside cells opens one
    return t.cells.back().spans;
  }
  // A block has one alignment, so a change of centring starts a new one, as does text after a
  // table.
  if (blocks_.empty() || blocks_.back().table || blocks_.back().centered != centered) {
    Block b;
    b.centered = centered;
    blocks_.push_back(std::move(b));
  }
  return blocks_.back().spans;
}

void RichText::add_text(const std::string& text) {
  if (text.empty()) return;
  dirty_ = true;
  Span s;
  // The search runs from the innermost tag outwards, so the nearest colour wins even with a link
  // or centring opened inside it.
  for (auto it = open_.rbegin(); it != open_.rend(); ++it)
    if (it->kind == Open::Color) {
      s.color = it->color;
      s.has_color = true;
      break;
    }
  s.link = link_stack_.empty() ? std::string() : link_stack_.back();
  auto& spans = target_spans();
  // Text in the same style joins the previous span, so a word that arrives in two calls stays in
  // one piece for wrapping.
  if (!spans.empty() && spans.back().has_color == s.has_color && spans.back().color == s.color &&
      spans.back().link == s.link) {
    spans.back().text += text;
    return;
  }
  s.text = text;
  spans.push_back(std::move(s));
}

void RichText::push_color(Color c) { open_.push_back({Open::Color, c}); }
void RichText::push_center() { open_.push_back({Open::Center, {}}); }
void RichText::push_link(const std::string& target) {
  open_.push_back({Open::Link, {}});
  // link_stack_ has one entry per open Link, innermost last; pop() takes from both.
  link_stack_.push_back(target);
}

void RichText::push_table(int columns) {
  Block b;
  b.table = true;
  // The count serves as a divisor later, so it must be at least 1.
  b.columns = std::clamp(columns, 1, 64);
  for (const Open& o : open_)
    if (o.kind == Open::Center) b.centered = true;
  blocks_.push_back(std::move(b));
  open_.push_back({Open::Table, {}});
  dirty_ = true;
}

void RichText::push_cell() {
  if (blocks_.empty() || !blocks_.back().table) return;
  blocks_.back().cells.emplace_back();
  open_.push_back({Open::Cell, {}});
}

void RichText::pop() {
  if (open_.empty()) return;
  if (open_.back().kind == Open::Link && !link_stack_.empty()) link_stack_.pop_back();
  open_.pop_back();
}

// Splits the text into plain stretches and tags. Tags left open stay in open_ and apply to later
// calls too; what isn't a valid tag is kept as text.
void RichText::append_markup(const std::string& text) {
  if (!markup_) {
    add_text(text);
    return;
  }
  std::string plain;
  // Has to run before each push or pop, because add_text() takes the style from the tags open at
  // that moment.
  auto flush = [&] {
    add_text(plain);
    plain.clear();
  };
  auto innermost_is = [&](Open::Kind k) { return !open_.empty() && open_.back().kind == k; };
  size_t i = 0;
  while (i < text.size()) {
    char ch = text[i];
    if (ch != '{') {
      plain += ch;
      ++i;
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == '{') {
      plain += '{';
      i += 2;
      continue;
    }
    size_t close = text.find('}', i + 1);
    size_t next_open = text.find('{', i + 1);
    // In "a {b {center}" another brace opens before the first closes, so the first is text and
    // {center} still works.
    if (close == std::string::npos || (next_open != std::string::npos && next_open < close)) {
      plain += ch;  // a lone brace is text
      ++i;
      continue;
    }
    std::string tag = text.substr(i + 1, close - i - 1);
    std::string name = tag, arg;
    bool has_arg = false;
    // Only the first = splits, so a link target may contain more of them.
    if (size_t eq = tag.find('='); eq != std::string::npos) {
      name = tag.substr(0, eq);
      arg = tag.substr(eq + 1);
      has_arg = true;
    }
    bool ok = false;
    Color col;
    if (name == "color" && has_arg && parse_hex_color(arg, col)) {
      flush();
      push_color(col);
      ok = true;
    } else if (name == "center" && !has_arg) {
      flush();
      push_center();
      ok = true;
    } else if (name == "table" && has_arg && !arg.empty() &&
               arg.find_first_not_of("0123456789") == std::string::npos && arg.size() <= 2 &&
               std::atoi(arg.c_str()) >= 1) {
      // Two digits at most keep atoi in range; 65 to 99 pass here and are cut to 64 in
      // push_table().
      flush();
      push_table(std::atoi(arg.c_str()));
      ok = true;
    } else if (name == "cell" && !has_arg && innermost_is(Open::Table)) {
      flush();
      push_cell();
      ok = true;
    } else if (name == "link" && has_arg && !arg.empty()) {
      flush();
      push_link(arg);
      ok = true;
    } else if (!has_arg && name.size() > 1 && name[0] == '/') {
      std::string n = name.substr(1);
      Open::Kind k;
      bool known = true;
      if (n == "color")
        k = Open::Color;
      else if (n == "center")
        k = Open::Center;
      else if (n == "table")
        k = Open::Table;
      else if (n == "cell")
        k = Open::Cell;
      else if (n == "link")
        k = Open::Link;
      else
        known = false;
      // Tags must close in reverse order. In "{color=#ff0000}{link=a}x{/color}" the link is
      // innermost, so {/color} closes nothing and shows up as text.
      if (known && innermost_is(k)) {
        flush();
        pop();
        ok = true;
      }
    }
    if (!ok) plain += text.substr(i, close - i + 1);
    i = close + 1;
  }
  flush();
}

std::vector<std::vector<std::string>> RichText::table_rows(size_t index) const {
  std::vector<std::vector<std::string>> rows;
  if (index >= blocks_.size() || !blocks_[index].table) return rows;
  const Block& b = blocks_[index];
  for (size_t i = 0; i < b.cells.size(); ++i) {
    // Five cells in two columns give rows of 2, 2 and 1.
    if (i % b.columns == 0) rows.emplace_back();
    std::string t;
    for (const Span& s : b.cells[i].spans) t += s.text;
    rows.back().push_back(t);
  }
  return rows;
}

std::string RichText::plain_text() const {
  std::string out;
  for (const Block& b : blocks_) {
    for (const Span& s : b.spans) out += s.text;
    for (size_t i = 0; i < b.cells.size(); ++i) {
      for (const Span& s : b.cells[i].spans) out += s.text;
      // A cell ends in a tab, the last of a full row in a newline; text blocks follow one another
      // with no separator.
      out += (i + 1) % b.columns == 0 ? "\n" : "\t";
    }
  }
  return out;
}

// ---- layout and drawing -------------------------------------------------------------------

double RichText::text_width_limit() const { return std::max(1.0, size().x - bar_->size().x); }

// Turns blocks into runs, pieces of one line with a single colour and link, in content
// coordinates. The work is skipped while the font and its size are the same and dirty_ is unset,
// so a change to any other input, such as the box width, takes effect only once dirty_ is set.
// Without a usable font there are no runs and the height is 0.
void RichText::layout() const {
  FontRef f = font();
  if (!dirty_ && f.get() == laid_font_ && f && f->size() == laid_size_) return;
  dirty_ = false;
  laid_font_ = f.get();
  laid_size_ = f ? f->size() : 0;
  runs_.clear();
  content_h_ = 0;
  if (!f || !f->valid()) return;
  const double lh = f->line_height();
  const double space = f->advance(" ");

  // Flows spans into [x0, x0 + width) from y; returns the height used.
  auto flow = [&](const std::vector<Span>& spans, double x0, double width, bool centered,
                  double y) {
    double x = 0, top = y;
    size_t line_start = runs_.size();
    auto end_line = [&] {
      if (centered) {
        double shift = (width - x) / 2;
        // A line is placed from the left first, since its length is known only at its end: 200
        // used of 300 moves its runs by 50.
        for (size_t k = line_start; k < runs_.size(); ++k) runs_[k].pos.x += shift;
      }
      y += lh;
      x = 0;
      line_start = runs_.size();
    };
    bool any = false;
    for (const Span& s : spans) {
      Color col = s.has_color ? s.color : default_color;
      size_t i = 0;
      while (i <= s.text.size()) {
        size_t stop = s.text.find_first_of(" \n", i);
        std::string word =
            s.text.substr(i, stop == std::string::npos ? std::string::npos : stop - i);
        if (!word.empty()) {
          any = true;
          double w = f->advance(word);
          // A word wider than the whole line is not broken; the x > 0 test keeps it from leaving
          // an empty line above itself.
          if (x > 0 && x + w > width) end_line();
          Run* last = runs_.size() > line_start ? &runs_.back() : nullptr;
          // A word joins the previous run when colour and link agree and one space lies between.
          // The joined text is measured again as a whole, so x follows the width of the string
          // that will be drawn.
          if (last && last->link == s.link && last->color == col &&
              std::fabs(last->pos.x + last->width + space - (x0 + x)) < 0.5) {
            last->text += " " + word;
            last->width = f->advance(last->text);
            x = last->pos.x - x0 + last->width;
          } else {
            runs_.push_back({{x0 + x, y}, word, col, s.link, w});
            x += w;
          }
        }
        if (stop == std::string::npos) break;
        if (s.text[stop] == '\n') {
          end_line();
          any = true;
        } else if (x > 0) {
          x += space;
        }
        i = stop + 1;
      }
    }
    // Closes a last line that is still open. After a final newline x is 0 and the new line has no
    // runs, so no extra empty line is added.
    if (x > 0 || (any && runs_.size() > line_start)) end_line();
    return y - top;
  };

  double width = text_width_limit();
  double y = 0;
  for (const Block& b : blocks_) {
    if (!b.table) {
      y += flow(b.spans, 0, width, b.centered, y);
      continue;
    }
    int cols = b.columns;
    double gap = f->size() * 0.5;
    // A column's natural width is its widest line in any cell. At a cell's last line nl is npos,
    // and nl - p is still large enough for substr to take the rest.
    std::vector<double> natural(cols, 0.0);
    for (size_t i = 0; i < b.cells.size(); ++i) {
      std::string t;
      for (const Span& s : b.cells[i].spans) t += s.text;
      size_t p = 0;
      while (true) {
        size_t nl = t.find('\n', p);
        natural[i % cols] = std::max(natural[i % cols], f->advance(t.substr(p, nl - p)));
        if (nl == std::string::npos) break;
        p = nl + 1;
      }
    }
    double total = gap * (cols - 1);
    for (double n : natural) total += n;
    // Columns too wide for the box shrink in proportion: with width 300, gap 10 and natural widths
    // 400 and 180, avail is 290 and sum 580, giving 200 and 90.
    if (total > width) {
      double avail = std::max(1.0, width - gap * (cols - 1)), sum = total - gap * (cols - 1);
      for (double& n : natural) n = sum > 0 ? n * avail / sum : avail / cols;
      total = width;
    }
    double x0 = b.centered ? (width - total) / 2 : 0;
    for (size_t r = 0; r * cols < b.cells.size(); ++r) {
      double row_h = 0, x = x0;
      for (int c = 0; c < cols && r * cols + c < b.cells.size(); ++c) {
        // Cells of a row start at the same y and the tallest sets the row's height. Centring moves
        // the table as a whole, so the text in a cell is flowed uncentred.
        row_h = std::max(row_h, flow(b.cells[r * cols + c].spans, x, natural[c], false, y));
        x += natural[c] + gap;
      }
      // A row of empty cells still takes one line.
      y += std::max(row_h, lh);
    }
  }
  content_h_ = y;
}

double RichText::content_height() const {
  layout();
  return content_h_;
}

void RichText::set_scroll(double y) {
  // content_height() lays out first, so the limit fits text added just before. Content shorter
  // than the box allows only 0.
  double max_scroll = std::max(0.0, content_height() - size().y);
  scroll_ = clamp(y, 0, max_scroll);
}

std::string RichText::link_at(Vec2 p) const {
  layout();
  FontRef f = font();
  if (!f) return {};
  double lh = f->line_height();
  // Runs are stored unscrolled, so the scroll is taken off before comparing with a point in the
  // box.
  for (const Run& r : runs_)
    if (!r.link.empty() && Rect2(r.pos.x, r.pos.y - scroll_, r.width, lh).has_point(p))
      return r.link;
  return {};
}

void RichText::draw(Canvas& c) {
  layout();
  FontRef f = font();
  // The bar keeps to the right edge at the box's height.
  bar_->set_position({size().x - bar_->size().x, 0});
  bar_->set_size({bar_->size().x, size().y});
  if (!f || !f->valid()) return;
  double lh = f->line_height();
  c.set_clip(Rect2({0, 0}, size()));  // lines scrolled half out are cut at the box
  for (const Run& r : runs_) {
    double y = r.pos.y - scroll_;
    if (y + lh <= 0 || y >= size().y) continue;  // only lines inside the box
    draw_text(c, *f, {r.pos.x, y}, r.text, r.color);
  }
}

void RichText::gui_input(const InputEvent& e) {
  FontRef f = font();
  double lh = f ? f->line_height() : 16;
  if (e.kind == InputKind::Wheel) {
    set_scroll(scroll_ - e.wheel * lh * 3);
  } else if (e.kind == InputKind::PointerButton && e.button == 1) {
    if (e.pressed) {
      drag_travel_ = 0;
      pressing_ = true;
    } else if (pressing_) {
      pressing_ = false;
      // A tap (not a drag that scrolled) on a link reports its target.
      std::string link = link_at(e.position);
      if (drag_travel_ < 12 && !link.empty()) emit("link_clicked", {Value(link)});
    }
  } else if (e.kind == InputKind::PointerMotion && pressing_) {
    // The length of the path is summed, not the distance from the press, so a drag that returns to
    // its start still doesn't count as a tap.
    drag_travel_ += e.relative.length();
    set_scroll(scroll_ - e.relative.y);
  }
}

}  // namespace engine
