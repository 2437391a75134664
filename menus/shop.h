#pragma once
// The shop panel `Shop` (class `ShopButtons`) under the shop's holder 1036: its category and
// subcategory lists, page buttons, coins label and free-coins button. The lists and their
// choices are the panel's; what they show, the paging and the purchases are the controller's.
#include <string>

#include "engine/core/value.h"
#include "engine/ui/control.h"

namespace game {

class Functions;

class ShopButtons : public engine::Control {
  ENGINE_CLASS(ShopButtons, engine::Control)
 public:
  static void bind(engine::ClassInfo& c);
  static constexpr const char* kName = "Shop";

  // Shown names; the language switch replaces them together with the lists' entries.
  engine::Value categories = engine::Array{"ACCESSORIES", "BACKGROUND", "MARBLES", "TRACKS"};
  engine::Value subcategories =
      engine::Array{engine::Value(engine::Array{"OUTLINE", "TRAIL"}),
                    engine::Value(engine::Array{"COLOR", "THEME"}),
                    engine::Value(engine::Array{"COLORS", "COUNTRIES", "EMOJIS"}),
                    engine::Value(engine::Array{"STANDARD"})};
  std::string watch_tr = "Watch an ad video to get a reward!";

  // The paging state lives with the controller's other paged screens.
  int64_t items_per_page() const;
  void set_items_per_page(int64_t n);
  int64_t page() const;
  void set_page(int64_t p);

  // The four categories, and the first category's subcategories, the first of each chosen.
  void fill_lists();
  // The chosen entries, by their shown text (0 when the text names none).
  int64_t chosen_category() const;
  int64_t chosen_subcategory() const;

  void _on_OB_Categories_item_selected(int64_t index);
  void _on_OB_Subcategories_item_selected(int64_t index);
  void _on_TB_LeftPageShop_button_up(bool unselect = true);
  void _on_TB_RightPageShop_button_up(bool unselect = true);
  void _on_OB_Categories_toggled(bool open);
  void _on_OB_Subcategories_toggled(bool open);
  void check_rewarded_ad();
  void _on_TB_GetCoins_button_up();

  Functions* functions() const;

 private:
  void fill_subcategories(int64_t category);
};

}  // namespace game
