#pragma once
// A drop-down choice: shows the selected entry's text (or a text set over it) and, when
// pressed, a list to pick from. Picking emits `item_selected(index)`; `select` from code is
// silent. Opening and closing the list emit `popup_toggled(open)`. Adding entries never selects one
// by itself.
#include <string>
#include <vector>

#include "engine/core/value.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"

namespace engine {

class OptionList : public Button {
  ENGINE_CLASS(OptionList, Button)
 public:
  OptionList();
  static void bind(ClassInfo& c);

  // `id` -1 takes the entry's index.
  int add_item(const std::string& text, int id = -1);
  int add_icon_item(const Texture& icon, const std::string& text, int id = -1);
  int item_count() const { return static_cast<int>(items_.size()); }
  void remove_item(int i);
  void clear();
  std::string item_text(int i) const;
  void set_item_text(int i, const std::string& t);
  int item_id(int i) const;
  int item_index(int id) const;  // -1 when no entry has it
  Value item_metadata(int i) const;
  void set_item_metadata(int i, const Value& v);
  void set_item_disabled(int i, bool d);

  void select(int i);  // -1 selects nothing; no signal
  int selected() const { return selected_; }
  int selected_id() const { return item_id(selected_); }
  Value selected_metadata() const { return item_metadata(selected_); }
  // Shows `t` in place of the selected entry's text until the next selection.
  void set_shown_text(std::string t);
  std::string shown_text() const;

  // The list of entries (open while picking).
  bool popup_open() const { return popup_open_; }
  void open_popup();
  void close_popup();
  void pick(int i);  // what a tap on entry i of the open list does

  void gui_input(const InputEvent& e) override;
  void draw(Canvas& c) override;
  Rect2 popup_rect() const;
  bool has_point(Vec2 local) const override;

 private:
  struct Item {
    std::string text;
    Texture icon;
    int id = 0;
    Value metadata;
    bool disabled = false;
  };
  bool valid(int i) const { return i >= 0 && i < item_count(); }
  void sync_text();

  std::vector<Item> items_;
  int selected_ = -1;
  std::string override_;
  bool has_override_ = false;
  bool popup_open_ = false;
};

}  // namespace engine
