/*
 * A button that opens a list of entries below itself and keeps one of them, or none, as the
 * selection. A press on the closed button reaches open_popup() through the "pressed" signal; while
 * the list is open, gui_input() takes the input itself and turns a press on a row into pick(). The
 * caption is derived state: code that changes the selection, its text or the override ends with
 * sync_text(). popup_rect() gives the list's geometry to both drawing and hit testing.
 */
#include "engine/ui/option_list.h"

#include <algorithm>

#include "engine/render/canvas.h"
#include "engine/text/font.h"
#include "engine/ui/theme.h"

namespace engine {

ENGINE_REGISTER_CLASS(OptionList);

namespace {
// A missing argument becomes -1, which is no valid index, so such a call matches no entry. For
// add_item the same -1 asks for the default id.
int arg_int(const Args& a, size_t i, int fallback = -1) {
  return a.size() > i ? static_cast<int>(a[i].as_int(fallback)) : fallback;
}
}  // namespace

void OptionList::bind(ClassInfo& c) {
  c.method<OptionList>("add_item", [](OptionList& o, const Args& a) {
    return Value(o.add_item(a.empty() ? "" : a[0].as_string(), arg_int(a, 1)));
  });
  c.method<OptionList>("get_item_count",
                       [](OptionList& o, const Args&) { return Value(o.item_count()); });
  c.method<OptionList>("clear", [](OptionList& o, const Args&) {
    o.clear();
    return Value();
  });
  c.method<OptionList>("remove_item", [](OptionList& o, const Args& a) {
    o.remove_item(arg_int(a, 0));
    return Value();
  });
  c.method<OptionList>("get_item_text", [](OptionList& o, const Args& a) {
    return Value(o.item_text(arg_int(a, 0)));
  });
  c.method<OptionList>("set_item_text", [](OptionList& o, const Args& a) {
    o.set_item_text(arg_int(a, 0), a.size() > 1 ? a[1].as_string() : "");
    return Value();
  });
  c.method<OptionList>(
      "get_item_id", [](OptionList& o, const Args& a) { return Value(o.item_id(arg_int(a, 0))); });
  c.method<OptionList>("get_item_index", [](OptionList& o, const Args& a) {
    return Value(o.item_index(arg_int(a, 0)));
  });
  c.method<OptionList>("get_item_metadata",
                       [](OptionList& o, const Args& a) { return o.item_metadata(arg_int(a, 0)); });
  c.method<OptionList>("set_item_metadata", [](OptionList& o, const Args& a) {
    o.set_item_metadata(arg_int(a, 0), a.size() > 1 ? a[1] : Value());
    return Value();
  });
  c.method<OptionList>("select", [](OptionList& o, const Args& a) {
    o.select(arg_int(a, 0));
    return Value();
  });
  c.method<OptionList>("get_selected",
                       [](OptionList& o, const Args&) { return Value(o.selected()); });
  c.method<OptionList>("get_selected_id",
                       [](OptionList& o, const Args&) { return Value(o.selected_id()); });
  c.method<OptionList>("get_selected_metadata",
                       [](OptionList& o, const Args&) { return o.selected_metadata(); });
  // The text a scene or handler sets is shown over the selected entry's.
  c.prop("text", &OptionList::shown_text, &OptionList::set_shown_text);
  c.add_signal("item_selected");
  c.add_signal("popup_toggled");  // (open): the list of entries opened or closed
}

OptionList::OptionList() {
  align = -1;
  connect(
      "pressed",
      [this](const Args&) {
        if (item_count() > 0) open_popup();
      },
      0, id());
}

int OptionList::add_item(const std::string& text, int id) {
  Item it;
  it.text = text;
  // Any negative id is replaced by the index the entry is about to get, which is the count before
  // the push.
  it.id = id < 0 ? item_count() : id;
  items_.push_back(std::move(it));
  return item_count() - 1;
}

int OptionList::add_icon_item(const Texture& icon, const std::string& text, int id) {
  int i = add_item(text, id);
  items_.back().icon = icon;
  return i;
}

void OptionList::remove_item(int i) {
  if (!valid(i)) return;
  items_.erase(items_.begin() + i);
  // The selection stays on the same entry: with 3 selected, removing 1 makes it 2, and removing 3
  // itself leaves -1. No signal is sent, and a text set over the entry stays shown.
  if (selected_ == i)
    selected_ = -1;
  else if (selected_ > i)
    --selected_;
  sync_text();
}

void OptionList::clear() {
  items_.clear();
  selected_ = -1;
  has_override_ = false;
  sync_text();
}

std::string OptionList::item_text(int i) const {
  return valid(i) ? items_[static_cast<size_t>(i)].text : "";
}
void OptionList::set_item_text(int i, const std::string& t) {
  if (!valid(i)) return;
  items_[static_cast<size_t>(i)].text = t;
  if (i == selected_) sync_text();
}
int OptionList::item_id(int i) const { return valid(i) ? items_[static_cast<size_t>(i)].id : -1; }
// Ids need not be unique; the first match wins.
int OptionList::item_index(int id) const {
  for (int i = 0; i < item_count(); ++i)
    if (items_[static_cast<size_t>(i)].id == id) return i;
  return -1;
}
Value OptionList::item_metadata(int i) const {
  return valid(i) ? items_[static_cast<size_t>(i)].metadata : Value();
}
void OptionList::set_item_metadata(int i, const Value& v) {
  if (valid(i)) items_[static_cast<size_t>(i)].metadata = v;
}
void OptionList::set_item_disabled(int i, bool d) {
  if (valid(i)) items_[static_cast<size_t>(i)].disabled = d;
}

void OptionList::select(int i) {
  selected_ = valid(i) ? i : -1;
  has_override_ = false;
  sync_text();
}

void OptionList::set_shown_text(std::string t) {
  override_ = std::move(t);
  has_override_ = true;
  sync_text();
}

std::string OptionList::shown_text() const {
  return has_override_ ? override_ : item_text(selected_);
}

void OptionList::sync_text() { set_text(shown_text()); }

Rect2 OptionList::popup_rect() const {
  FontRef f = font();
  double row = (f ? f->line_height() : 24) + 2 * theme().button.padding;
  // Rows are at least as high as the button. With a line height of 20 and padding 6 a row needs
  // 32, so a button 40 high gives rows of 40, and five entries take 200.
  double h = std::max(size().y, row);
  return {{0, size().y}, {size().x, h * item_count()}};
}

bool OptionList::has_point(Vec2 p) const {
  // An open list is modal: a press anywhere reaches it, and one outside closes it.
  return popup_open_ || Control::has_point(p);
}

void OptionList::open_popup() {
  // The early returns here and in close_popup() keep the two z index steps paired; a second
  // opening would otherwise raise the control by 2000 while closing lowers it by only 1000.
  if (popup_open_) return;
  popup_open_ = true;
  set_z_index(z_index() + 1000);  // over the controls that follow it
  emit("popup_toggled", {true});
}

void OptionList::close_popup() {
  if (!popup_open_) return;
  popup_open_ = false;
  set_z_index(z_index() - 1000);
  emit("popup_toggled", {false});
}

void OptionList::pick(int i) {
  // Closing comes first, so handlers of item_selected find the list shut and the new selection in
  // place. A disabled entry closes the list too but leaves the selection alone.
  close_popup();
  if (!valid(i) || items_[static_cast<size_t>(i)].disabled) return;
  select(i);
  emit("item_selected", {i});
}

void OptionList::gui_input(const InputEvent& e) {
  if (!popup_open_) {
    BaseButton::gui_input(e);
    return;
  }
  // While the list is open every event is marked handled, even one that does nothing here.
  e.handled = true;
  if (e.kind != InputKind::PointerButton || !e.pressed) return;
  Rect2 pr = popup_rect();
  if (!pr.has_point(e.position)) {
    close_popup();
    return;
  }
  // With rows of 40, a press 95 below the top of the list gives 2.375, cut to entry 2. An index
  // past the end is turned away in pick().
  int i = static_cast<int>((e.position.y - pr.position.y) / (pr.size.y / item_count()));
  pick(i);
}

void OptionList::draw(Canvas& c) {
  Button::draw(c);
  const Theme& th = theme();
  // The arrow that says "there is a list here".
  double s = std::min(size().y * 0.25, 16.0);
  Vec2 a{size().x - th.button.padding - s, size().y / 2};
  if (item_count() > 0)
    c.draw_polygon({a + Vec2{-s, -s / 2}, a + Vec2{s, -s / 2}, a + Vec2{0, s / 2}}, {th.text});
  if (!popup_open_) return;
  Rect2 pr = popup_rect();
  th.panel.draw(c, pr);
  double row = pr.size.y / std::max(1, item_count());
  FontRef f = font();
  for (int i = 0; i < item_count(); ++i) {
    Rect2 r(pr.position.x, pr.position.y + i * row, pr.size.x, row);
    if (i == selected_) c.draw_rect(r, th.selection);
    const Item& it = items_[static_cast<size_t>(i)];
    Rect2 tb(r.position + Vec2{th.button.padding, 0}, r.size - Vec2{2 * th.button.padding, 0});
    if (!it.icon.empty()) {
      // The icon fills the row's height less the padding and keeps its proportions: a row of 40
      // with padding 6 leaves 28, so a 64 by 32 icon is drawn 56 wide and the text starts after
      // it.
      double h = row - 2 * th.button.padding,
             w = h * it.icon.width() / std::max(1, it.icon.height());
      c.draw_texture_rect(it.icon, Rect2(tb.position.x, r.position.y + th.button.padding, w, h));
      tb.position.x += w + th.button.padding;
    }
    if (f) draw_text_in(c, *f, tb, it.text, it.disabled ? th.text_disabled : th.text, -1);
  }
}

}  // namespace engine
