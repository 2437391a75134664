#pragma once
// A list of entries (text, icon, metadata) in one or more columns, scrolled by its scroll
// bar, which is the list's first child. A press on an entry selects it and emits
// `item_selected(index)` (in multi mode `multi_selected(index, selected)`); `select` from code
// emits nothing.
#include <string>
#include <vector>

#include "engine/core/value.h"
#include "engine/render/texture.h"
#include "engine/ui/control.h"

namespace engine {

class ScrollBar;

class ItemList : public Control {
  ENGINE_CLASS(ItemList, Control)
 public:
  enum class IconMode { Top = 0, Left = 1 };
  enum class SelectMode { Single = 0, Multi = 1 };
  ItemList();
  static void bind(ClassInfo& c);

  int add_item(const std::string& text, const Texture& icon = {}, bool selectable = true);
  int add_icon_item(const Texture& icon) { return add_item("", icon); }
  int item_count() const { return static_cast<int>(items_.size()); }
  void remove_item(int i);
  void clear();
  std::string item_text(int i) const;
  void set_item_text(int i, const std::string& t);
  Texture item_icon(int i) const;
  void set_item_icon(int i, const Texture& t);
  Value item_metadata(int i) const;
  void set_item_metadata(int i, const Value& v);
  bool item_disabled(int i) const;
  void set_item_disabled(int i, bool d);

  void select(int i, bool single = true);  // no signal
  void unselect(int i);
  void unselect_all();
  bool is_selected(int i) const;
  std::vector<int> selected_items() const;

  int max_columns() const { return max_columns_; }
  void set_max_columns(int n) { max_columns_ = n < 0 ? 0 : n; }
  Vec2 fixed_icon_size() const { return icon_size_; }
  void set_fixed_icon_size(Vec2 s) { icon_size_ = s; }
  IconMode icon_mode = IconMode::Left;
  SelectMode select_mode = SelectMode::Single;
  double spacing = 8;

  ScrollBar* scroll_bar() const;
  // The entry under a point in local coordinates, -1 for none.
  int item_at(Vec2 local) const;
  Rect2 item_rect(int i) const;  // in content coordinates (before scrolling)
  void ensure_visible(int i);

  void gui_input(const InputEvent& e) override;
  void draw(Canvas& c) override;

 protected:
  void on_resized() override { layout(); }

 private:
  struct Item {
    std::string text;
    Texture icon;
    Value metadata;
    bool selectable = true, disabled = false, selected = false;
  };
  bool valid(int i) const { return i >= 0 && i < item_count(); }
  int columns() const;
  Vec2 cell_size() const;
  void layout();

  std::vector<Item> items_;
  int max_columns_ = 1;
  Vec2 icon_size_;
};

}  // namespace engine
