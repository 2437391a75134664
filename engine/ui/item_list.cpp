/*
 * Lays out items in a grid of equal cells, scrolls them with a bar held as a child, and turns
 * clicks into selection. Each item carries its own text, icon, metadata and flags, so an index is
 * just its present place in the vector. Drawing and hit testing share columns() and cell_size(),
 * which keeps what is seen and what is clicked in step. layout() passes the content height to the
 * bar and has to run before the scroll position is relied on. Selecting from code emits nothing;
 * the signals come from gui_input.
 */
#include "engine/ui/item_list.h"

#include <algorithm>
#include <cmath>

#include "engine/render/canvas.h"
#include "engine/text/font.h"
#include "engine/ui/scroll_bar.h"
#include "engine/ui/theme.h"

namespace engine {

ENGINE_REGISTER_CLASS(ItemList);

void ItemList::bind(ClassInfo& c) {
  c.prop("max_columns", &ItemList::max_columns, &ItemList::set_max_columns);
  c.prop("fixed_icon_size", &ItemList::fixed_icon_size, &ItemList::set_fixed_icon_size);
  PropertyInfo im;
  im.name = "icon_mode";
  im.type = Type::Int;
  im.get = [](const Object& o) {
    return Value(static_cast<int>(static_cast<const ItemList&>(o).icon_mode));
  };
  im.set = [](Object& o, const Value& v) {
    // Only 0 means Top; any other number means Left.
    static_cast<ItemList&>(o).icon_mode = v.as_int() == 0 ? IconMode::Top : IconMode::Left;
  };
  c.add_property(im);
  PropertyInfo sm;
  sm.name = "select_mode";
  sm.type = Type::Int;
  sm.get = [](const Object& o) {
    return Value(static_cast<int>(static_cast<const ItemList&>(o).select_mode));
  };
  sm.set = [](Object& o, const Value& v) {
    static_cast<ItemList&>(o).select_mode =
        v.as_int() == 1 ? SelectMode::Multi : SelectMode::Single;
  };
  c.add_property(sm);
  c.method<ItemList>("add_item", [](ItemList& l, const Args& a) {
    return Value(l.add_item(a.empty() ? "" : a[0].as_string()));
  });
  c.method<ItemList>("get_item_count",
                     [](ItemList& l, const Args&) { return Value(l.item_count()); });
  c.method<ItemList>("clear", [](ItemList& l, const Args&) {
    l.clear();
    return Value();
  });
  c.method<ItemList>("get_item_text", [](ItemList& l, const Args& a) {
    return Value(l.item_text(a.empty() ? -1 : static_cast<int>(a[0].as_int())));
  });
  c.method<ItemList>("set_item_text", [](ItemList& l, const Args& a) {
    if (a.size() >= 2) l.set_item_text(static_cast<int>(a[0].as_int()), a[1].as_string());
    return Value();
  });
  c.method<ItemList>("get_item_metadata", [](ItemList& l, const Args& a) {
    return l.item_metadata(a.empty() ? -1 : static_cast<int>(a[0].as_int()));
  });
  c.method<ItemList>("set_item_metadata", [](ItemList& l, const Args& a) {
    if (a.size() >= 2) l.set_item_metadata(static_cast<int>(a[0].as_int()), a[1]);
    return Value();
  });
  c.method<ItemList>("select", [](ItemList& l, const Args& a) {
    // Without a second argument the call clears the other selections first.
    if (!a.empty()) l.select(static_cast<int>(a[0].as_int()), a.size() < 2 || a[1].as_bool());
    return Value();
  });
  c.method<ItemList>("unselect_all", [](ItemList& l, const Args&) {
    l.unselect_all();
    return Value();
  });
  c.method<ItemList>("is_selected", [](ItemList& l, const Args& a) {
    return Value(!a.empty() && l.is_selected(static_cast<int>(a[0].as_int())));
  });
  c.method<ItemList>("get_selected_items", [](ItemList& l, const Args&) {
    Array out;
    for (int i : l.selected_items()) out.emplace_back(i);
    return Value(std::move(out));
  });
  c.method<ItemList>("get_v_scroll",
                     [](ItemList& l, const Args&) { return Value(l.scroll_bar()); });
  c.add_signal("item_selected");
  c.add_signal("multi_selected");
  c.add_signal("item_activated");
}

ItemList::ItemList() {
  // The bar must remain the first child, as scroll_bar() finds it at index 0.
  auto* bar = new ScrollBar(true);
  bar->set_name("VScrollBar");
  add_child(bar);
  set_size({400, 400});
}

ScrollBar* ItemList::scroll_bar() const { return dynamic_cast<ScrollBar*>(child(0)); }

int ItemList::add_item(const std::string& text, const Texture& icon, bool selectable) {
  Item it;
  it.text = text;
  it.icon = icon;
  it.selectable = selectable;
  items_.push_back(std::move(it));
  layout();
  return item_count() - 1;
}

// Later items move down by one index and take their selection and metadata with them, so indices a
// caller stored beyond `i` no longer match.
void ItemList::remove_item(int i) {
  if (!valid(i)) return;
  items_.erase(items_.begin() + i);
  layout();
}

void ItemList::clear() {
  items_.clear();
  layout();
}

// An index outside the list reads as an empty text; the other getters likewise return an empty
// value or false, and the setters ignore it.
std::string ItemList::item_text(int i) const {
  return valid(i) ? items_[static_cast<size_t>(i)].text : "";
}
void ItemList::set_item_text(int i, const std::string& t) {
  if (valid(i)) items_[static_cast<size_t>(i)].text = t;
}
Texture ItemList::item_icon(int i) const {
  return valid(i) ? items_[static_cast<size_t>(i)].icon : Texture();
}
void ItemList::set_item_icon(int i, const Texture& t) {
  if (valid(i)) items_[static_cast<size_t>(i)].icon = t;
}
Value ItemList::item_metadata(int i) const {
  return valid(i) ? items_[static_cast<size_t>(i)].metadata : Value();
}
void ItemList::set_item_metadata(int i, const Value& v) {
  if (valid(i)) items_[static_cast<size_t>(i)].metadata = v;
}
bool ItemList::item_disabled(int i) const {
  return valid(i) && items_[static_cast<size_t>(i)].disabled;
}
void ItemList::set_item_disabled(int i, bool d) {
  if (valid(i)) items_[static_cast<size_t>(i)].disabled = d;
}

void ItemList::select(int i, bool single) {
  if (!valid(i)) return;
  // In Single mode the other items are cleared even when `single` is false, so that mode never
  // gains a second selected item here.
  if (single || select_mode == SelectMode::Single) unselect_all();
  items_[static_cast<size_t>(i)].selected = true;
}
void ItemList::unselect(int i) {
  if (valid(i)) items_[static_cast<size_t>(i)].selected = false;
}
void ItemList::unselect_all() {
  for (Item& it : items_) it.selected = false;
}
bool ItemList::is_selected(int i) const {
  return valid(i) && items_[static_cast<size_t>(i)].selected;
}
std::vector<int> ItemList::selected_items() const {
  std::vector<int> out;
  for (int i = 0; i < item_count(); ++i)
    if (items_[static_cast<size_t>(i)].selected) out.push_back(i);
  return out;
}

// With 380 available, cells of 120 and a spacing of 10, (380 + 10) / (120 + 10) gives 3. The added
// spacing accounts for the last column needing none after it. A list too narrow for one cell still
// gets one column.
int ItemList::columns() const {
  if (max_columns_ > 0) return max_columns_;
  // No limit: as many cells as fit.
  double w = cell_size().x;
  double avail = size().x - theme().scroll_bar_width;
  return std::max(1, static_cast<int>((avail + spacing) / (w + spacing)));
}

// All cells share one size. Without a fixed icon size the largest icon sets it, so a single big
// icon enlarges every cell.
Vec2 ItemList::cell_size() const {
  FontRef f = font();
  double line = f ? f->line_height() : 24;
  Vec2 icon = icon_size_;
  if (icon == Vec2{} && !items_.empty())
    for (const Item& it : items_)
      icon = {std::max(icon.x, it.icon.size().x), std::max(icon.y, it.icon.size().y)};
  double avail = size().x - theme().scroll_bar_width;
  // Reads max_columns_ directly: columns() calls this method when there is no limit, and calling
  // it back would never end.
  int cols = max_columns_ > 0 ? max_columns_ : 0;
  // A column limit shares out the width: 380 with two columns and a spacing of 10 gives 185 each.
  // Without a limit a cell is as wide as the icon, but at least 120.
  double w = cols > 0 ? (avail - spacing * (cols - 1)) / cols : std::max(icon.x, 120.0);
  double h =
      icon_mode == IconMode::Top ? icon.y + line + spacing : std::max(icon.y, line) + spacing;
  // The floor of 1 keeps the division by the cell height in item_at away from zero.
  return {std::max(w, 1.0), std::max(h, 1.0)};
}

// Gives the place in the unscrolled content; callers subtract the bar's value themselves. Item 7
// in three columns is in row 2, column 1. Rows need no added spacing because the cell height
// already includes it.
Rect2 ItemList::item_rect(int i) const {
  int cols = columns();
  Vec2 cell = cell_size();
  int r = i / cols, col = i % cols;
  return {{col * (cell.x + spacing), r * cell.y}, cell};
}

void ItemList::layout() {
  ScrollBar* bar = scroll_bar();
  if (!bar) return;
  double w = theme().scroll_bar_width;
  bar->set_position({size().x - w, 0});
  bar->set_size({w, size().y});
  // Rounds up so that a partly filled last row counts: 7 items in 3 columns give 3 rows.
  int rows = items_.empty() ? 0 : (item_count() + columns() - 1) / columns();
  bar->set_range(rows * cell_size().y, size().y);
}

void ItemList::ensure_visible(int i) {
  if (!valid(i)) return;
  // Brings the bar's range up to date with the items before its value is moved.
  layout();
  Rect2 r = item_rect(i);
  ScrollBar* bar = scroll_bar();
  // Scrolls no further than needed. In a view 400 high scrolled to 100, an item from 480 to 520
  // ends below 500, so the value becomes 120; an item above the view is aligned with its top.
  if (r.position.y < bar->value())
    bar->set_value(r.position.y);
  else if (r.end().y > bar->value() + size().y)
    bar->set_value(r.end().y - size().y);
}

int ItemList::item_at(Vec2 p) const {
  if (p.x < 0 || p.y < 0 || p.x >= size().x - theme().scroll_bar_width || p.y >= size().y)
    return -1;
  // From view to content coordinates, the reverse of what draw does.
  Vec2 q = p + Vec2{0, scroll_bar()->value()};
  Vec2 cell = cell_size();
  int col = static_cast<int>(q.x / (cell.x + spacing)), row = static_cast<int>(q.y / cell.y);
  // The gap between columns belongs to no item: with cells of 120 and a spacing of 10, x 125 falls
  // in column 0 but past its cell. Empty places in the last row are caught by valid() below.
  if (col >= columns() || q.x - col * (cell.x + spacing) > cell.x) return -1;
  int i = row * columns() + col;
  return valid(i) ? i : -1;
}

void ItemList::gui_input(const InputEvent& e) {
  if (e.kind == InputKind::Wheel) {
    // One wheel unit moves one row, and a positive one moves towards the top.
    scroll_bar()->set_value(scroll_bar()->value() - e.wheel * cell_size().y);
    e.handled = true;
    return;
  }
  if (e.kind != InputKind::PointerButton || !e.pressed || e.button != 1) return;
  layout();
  int i = item_at(e.position);
  if (i < 0) return;
  const Item& it = items_[static_cast<size_t>(i)];
  if (!it.selectable || it.disabled) return;
  if (select_mode == SelectMode::Multi) {
    // Taken before the change, since `it` refers to the very item that select and unselect modify.
    bool now = !it.selected;
    if (now)
      select(i, false);
    else
      unselect(i);
    emit("multi_selected", {i, now});
  } else {
    select(i);
    emit("item_selected", {i});
  }
  // Comes after the selection signal, so its handlers find the selection already changed.
  if (e.double_click) emit("item_activated", {i});
}

void ItemList::draw(Canvas& c) {
  // Changing a text or an icon does not lay the list out again, though a new icon may alter the
  // cell size; doing it here catches up before the positions are read.
  layout();
  const Theme& th = theme();
  th.panel.draw(c, Rect2({0, 0}, size()));
  FontRef f = font();
  double top = scroll_bar()->value(), view_h = size().y;
  // Rows cut by the edges show their visible part, as a scrolled list should.
  c.set_clip(Rect2({0, 0}, size()));
  for (int i = 0; i < item_count(); ++i) {
    Rect2 r = item_rect(i);
    r.position.y -= top;
    // Rows wholly outside the view are skipped; those that touch it are left to the clip.
    if (r.end().y < 0 || r.position.y > view_h) continue;
    const Item& it = items_[static_cast<size_t>(i)];
    if (it.selected) c.draw_rect(r, th.selection);
    Vec2 icon = icon_size_ == Vec2{} ? it.icon.size() : icon_size_;
    Rect2 text_box = r;
    if (!it.icon.empty()) {
      if (icon_mode == IconMode::Top) {
        c.draw_texture_rect(it.icon, Rect2({r.center().x - icon.x / 2, r.position.y}, icon));
        // What remains under the tallest icon is exactly one text line, as cell_size added the
        // line and the spacing to the icon height.
        text_box =
            Rect2(r.position.x, r.position.y + icon.y, r.size.x, r.size.y - icon.y - spacing);
      } else {
        c.draw_texture_rect(it.icon, Rect2({r.position.x, r.center().y - icon.y / 2}, icon));
        text_box = Rect2(r.position.x + icon.x + spacing, r.position.y, r.size.x - icon.x - spacing,
                         r.size.y);
      }
    }
    if (f)
      draw_text_in(c, *f, text_box, it.text, it.disabled ? th.text_disabled : th.text,
                   icon_mode == IconMode::Top ? 0 : -1);
  }
  // Lifts the clip so that it does not cut what is drawn on this canvas afterwards.
  c.clear_clip();
}

}  // namespace engine
