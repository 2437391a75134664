// The roster of the next race: picking marbles on the add-marbles screen and confirming them
// into the marble list, removing them, their repetitions in team mode, emptying and restoring
// the list, showing it, and the continue text that lets the player go on.
//
// One list per button: a button stands in exactly one place at a time, the marble list (in
// team mode one team), the hidden list of its subcategory, or the shop. A pick is only taken
// from a hidden list, and every move puts the button into its new place once.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/core/node_tree.h"
#include "engine/io/scene_codec.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/text/translation.h"
#include "engine/ui/option_list.h"
#include "menus/menu_lists.h"
#include "race/functions.h"
#include "race/tournament.h"
#include "runtime/game_root.h"
#include "runtime/menu_contract.h"
#include "runtime/obj/obj_label.h"
#include "runtime/obj/placed_object.h"
#include "runtime/obj/price_tag.h"
#include "runtime/settings_store.h"
#include "runtime/track_counter.h"

namespace game {

namespace m = game::menu;
using lists::item_of;
using lists::node_of;

// ---- list tools ------------------------------------------------------------------------------

namespace lists {

// Entries come in two shapes: category lists hold one-element arrays around the node, while
// marbles_to_add and the selected button hold the node itself. Both are unpacked here, and
// anything that is not a node gives null.
engine::Node* node_of(const engine::Value& item) {
  const engine::Value& v = item.is_array() && item.size() > 0 ? item[0] : item;
  return dynamic_cast<engine::Node*>(v.as_object());
}

// Wraps a node in the one-element array that the category lists use; `node_of` undoes it.
engine::Value item_of(engine::Node* n) {
  return engine::Value::array({engine::Value(static_cast<const engine::Object*>(n))});
}

// A null node gives -1 even if the list has entries that no longer lead to a node, so `contains`
// is false for null.
int64_t index_of(const engine::Array& list, const engine::Node* n) {
  if (!n) return -1;
  for (size_t i = 0; i < list.size(); ++i)
    if (node_of(list[i]) == n) return static_cast<int64_t>(i);
  return -1;
}

bool contains(const engine::Array& list, const engine::Node* n) { return index_of(list, n) >= 0; }

// Removes each entry of the node, not just the first, and tells whether there was one;
// `reselect_last_marble` lowers its pick counter only on true. Unlike `index_of` it does not turn
// null away: a null node removes the entries that lead to no node.
bool remove_all(engine::Array& list, const engine::Node* n) {
  const size_t before = list.size();
  list.erase(std::remove_if(list.begin(), list.end(),
                            [n](const engine::Value& v) { return node_of(v) == n; }),
             list.end());
  return list.size() != before;
}

// For an ObjLabel the first non-empty one of label_value, label_text and the drawn text counts.
// Other nodes are asked for their `text` property, and one that is not a string reads as empty.
std::string label_string(const engine::Node* label) {
  if (auto* l = dynamic_cast<const ObjLabel*>(label))
    return !l->label_value.empty()  ? l->label_value
           : !l->label_text.empty() ? l->label_text
                                    : l->text();
  if (!label) return {};
  engine::Value t = label->get("text");
  return t.is_string() ? t.as_string() : std::string();
}

// Stores the text as label_value and empties label_text, the reverse of `set_obj_label`. The two
// are not interchangeable: `finish_marbles_selection` compares label_text.
void set_label_string(engine::Node* label, const std::string& text) {
  if (auto* l = dynamic_cast<ObjLabel*>(label)) {
    l->label_text.clear();
    l->label_value = text;
    l->set_text(text);
  } else if (label) {
    label->set("text", engine::Value(text));
  }
}

// Reads the leading number only, so "3/8" gives 3; a text that does not start with a number gives
// the fallback.
int64_t label_number(const engine::Node* label, int64_t fallback) {
  const std::string s = label_string(label);
  char* end = nullptr;
  long long n = std::strtoll(s.c_str(), &end, 10);
  return end && end != s.c_str() ? static_cast<int64_t>(n) : fallback;
}

// A button without a repeat label stands for one marble, and a label with zero or less also counts
// as one.
int64_t marble_repetitions(const engine::Node* button) {
  const engine::Node* l = button ? button->find_child("L_Repeat") : nullptr;
  if (!l) return 1;
  int64_t n = label_number(l, 1);
  return n > 0 ? n : 1;
}

// Cuts by UTF-8 characters and not by bytes, so a multi-byte letter is not split. For a two-byte
// letter followed by "1", n = 1 returns the two bytes of the letter.
std::string first_chars(const std::string& text, size_t n) {
  size_t at = 0, count = 0;
  while (at < text.size() && count < n) {
    unsigned char c = static_cast<unsigned char>(text[at]);
    // The top bits of the first byte give the length: 0xC3 >> 5 is 6, so 2 bytes; 0xE2 >> 4 is 14,
    // so 3; 0xF0 >> 3 is 30, so 4. A stray middle byte counts as one character, so the loop still
    // moves on.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    // A character cut off at the end of the text would step past it; the position stops at the
    // size.
    at = std::min(text.size(), at + len);
    ++count;
  }
  return text.substr(0, at);
}

void set_shown(engine::Node* n, bool show) {
  if (auto* d = dynamic_cast<engine::Drawable*>(n)) d->set_visible(show);
}

void set_alpha(engine::Node* n, double a) {
  auto* d = dynamic_cast<engine::Drawable*>(n);
  if (!d) return;
  engine::Color c = d->modulate();
  c.a = a;
  d->set_modulate(c);
}

}  // namespace lists

namespace {

void show(engine::Node* n, bool visible) {
  if (auto* d = dynamic_cast<engine::Drawable*>(n)) d->set_visible(visible);
}

// Tells the node's own flag only and does not look at its parents, so a button on a hidden menu
// can still count as shown.
bool shown(const engine::Node* n) {
  auto* d = dynamic_cast<const engine::Drawable*>(n);
  return d && d->visible();
}

// While a teleport is under way the target counts as the place. A layout worked out right after
// another one therefore builds on where the buttons are going and not on where they still stand.
engine::Vec2 place_of(const engine::Node* n) {
  if (auto* o = dynamic_cast<const PlacedObject*>(n); o && o->teleport_state) return o->new_pos;
  auto* d = dynamic_cast<const engine::Drawable*>(n);
  return d ? d->global_position() : engine::Vec2{};
}

ObjLabel* label_of(engine::Node* n) { return n ? n->find_child_of<ObjLabel>("Label") : nullptr; }

// Puts the text into label_text and clears label_value, which would otherwise win when
// `label_string` reads the label.
void set_obj_label(engine::Node* holder, const std::string& text) {
  ObjLabel* l = label_of(holder);
  if (!l) return;
  l->label_text = text;
  l->label_value.clear();
  l->set_text(text);
}

// The price tag of a button: a child, or under its collision node.
const PriceTag* price_tag(const engine::Node* b) {
  if (!b) return nullptr;
  if (auto* t = dynamic_cast<const PriceTag*>(b->find_child("S_Locked"))) return t;
  return dynamic_cast<const PriceTag*>(b->find_descendant("S_Locked"));
}

// Used to find the last page: 35 marbles need ceil(35/35) = 1 page, 36 need 2.
constexpr int kMarblesPerPage = 35;

}  // namespace

// ---- nodes and lists of the roster ------------------------------------------------------------

engine::Node* Functions::hud2_node(const char* name) const {
  // Looks at direct children of `HUD2` only, while `menu_page` searches the HUD to any depth.
  MapEditor* r = game_root();
  return r && r->hud2 ? r->hud2->find_child(name) : nullptr;
}

engine::Node* Functions::menu_page(const char* name) const {
  MapEditor* r = game_root();
  return r && r->hud ? r->hud->find_descendant(name) : nullptr;
}

// Callers can use the result without a null check: when the root or the slot is missing they get a
// shared empty list. It is cleared on each such call, so whatever someone wrote into it does not
// show up later.
engine::Array& Functions::marble_list() const {
  static engine::Array none;
  MapEditor* r = game_root();
  auto s = r ? r->category_slot(m::kSlotMarbleList) : nullptr;
  if (!s) {
    none.clear();
    return none;
  }
  return *s;
}

// The marbles that will race, one entry per repetition, where `marble_list` has one entry per
// button. A button with three repetitions has one entry there and three here. The stand-by empty
// list works as in `marble_list`.
engine::Array& Functions::roster_list() const {
  static engine::Array none;
  MapEditor* r = game_root();
  auto s = r ? r->category_slot(m::kSlotRoster) : nullptr;
  if (!s) {
    none.clear();
    return none;
  }
  return *s;
}

// Asks the price tag first, then the name, then the lists, and the first answer wins. A button
// found nowhere counts as "Colors", the same default that `pick_count` and `hidden_marble_list`
// use, so the three agree on its place.
std::string Functions::marble_subcategory(const engine::Node* button) const {
  if (const PriceTag* t = price_tag(button)) return t->subcategory;
  if (button && button->name().find("custom_marble") != std::string::npos) return "Custom";
  // Without a price tag the button's lists tell.
  MapEditor* r = game_root();
  struct S {
    int slot;
    const char* sub;
  };
  const S slots[] = {
      {m::kSlotHiddenColors, "Colors"},        {m::kSlotColorsForSale, "Colors"},
      {m::kSlotColorsBought, "Colors"},        {m::kSlotHiddenCountries, "Countries"},
      {m::kSlotCountriesForSale, "Countries"}, {m::kSlotCountriesBought, "Countries"},
      {m::kSlotHiddenEmojis, "Emojis"},        {m::kSlotEmojisForSale, "Emojis"},
      {m::kSlotEmojisBought, "Emojis"}};
  if (r)
    for (const S& s : slots)
      if (auto items = r->category_slot(s.slot); items && lists::contains(*items, button))
        return s.sub;
  return "Colors";
}

// Custom marbles live in a member of this class, the other subcategories in category slots. The
// result points into the live list, so changes through it take effect directly; callers use it at
// once, and it is null if the slot is missing.
engine::Array* Functions::hidden_marble_list(const std::string& sub) {
  if (sub == "Custom") return &hidden_custom_marbles.array_ref();
  MapEditor* r = game_root();
  const int slot = sub == "Countries" ? m::kSlotHiddenCountries
                   : sub == "Emojis"  ? m::kSlotHiddenEmojis
                                      : m::kSlotHiddenColors;
  auto s = r ? r->category_slot(slot) : nullptr;
  return s ? s.get() : nullptr;
}

// Lists whose slot is missing are left out, so callers can follow each pointer without a check.
std::vector<engine::Array*> Functions::hidden_marble_lists() {
  std::vector<engine::Array*> out;
  for (const char* sub : {"Colors", "Countries", "Emojis", "Custom"})
    if (engine::Array* l = hidden_marble_list(sub)) out.push_back(l);
  return out;
}

bool Functions::in_hidden_marble_list(const engine::Node* button) {
  for (engine::Array* l : hidden_marble_lists())
    if (lists::contains(*l, button)) return true;
  return false;
}

// A button names its marble in its click event: attributes and values are parallel tables, and the
// value beside the first `edit_cat_objs` is the marble's id. Without such an entry the id is
// empty.
std::string Functions::linked_marble_id(const engine::Node* button) {
  auto* b = dynamic_cast<const PlacedObject*>(button);
  if (!b) return {};
  const size_t click = static_cast<size_t>(Event::Click);
  const engine::Value& atbs = b->record.atbs()[click];
  const engine::Value& vals = b->record.values()[click];
  for (size_t t = 0; t < atbs.size(); ++t)
    for (size_t k = 0; k < atbs[t].size(); ++k)
      if (atbs[t][k].as_string() == "edit_cat_objs") return vals[t][k].to_string();
  return {};
}

// Matches the id against the names in the marbles slot, so two marbles must not share a name. An
// empty or unknown id gives null, which the callers take as nothing to do.
engine::Node* Functions::marble_for_button(const engine::Node* button) const {
  const std::string id = linked_marble_id(button);
  MapEditor* r = game_root();
  auto all = r && !id.empty() ? r->category_slot(m::kSlotMarbles) : nullptr;
  if (!all) return nullptr;
  for (const engine::Value& it : *all)
    if (engine::Node* n = node_of(it); n && n->name() == id) return n;
  return nullptr;
}

// The player backs one marble, so the slot is emptied before the new one goes in. If the button
// leads to no marble the function returns before that and the earlier choice stays.
void Functions::set_player_marble(const engine::Node* button) {
  engine::Node* marble = marble_for_button(button);
  MapEditor* r = game_root();
  auto player = r && marble ? r->category_slot(m::kSlotPlayer) : nullptr;
  if (!player) return;
  player->clear();
  player->push_back(item_of(marble));
}

// Accepts only a direct child of the HUD that is a placed object, so a saved name that now belongs
// to some other node counts as missing.
engine::Node* Functions::button_named(const std::string& name) const {
  MapEditor* r = game_root();
  if (!r || name.empty()) return nullptr;
  engine::Node* n = r->hud ? r->hud->find_child(name) : nullptr;
  return dynamic_cast<PlacedObject*>(n) ? n : nullptr;
}

void Functions::add_roster_entry(const engine::Node* button, int64_t times) {
  engine::Node* marble = marble_for_button(button);
  if (!marble) return;
  for (int64_t i = 0; i < times; ++i) roster_list().push_back(item_of(marble));
}

// Searches from the end, so the newest repetition goes first and the earlier entries keep their
// order. It takes one entry per call and returns false if there was none.
bool Functions::take_roster_entry(const engine::Node* button) {
  engine::Node* marble = marble_for_button(button);
  engine::Array& roster = roster_list();
  // The index is tested before it is lowered, which ends the loop at 0 without an unsigned wrap.
  // The extra test for a marble keeps a null from matching an entry that leads to no node.
  for (size_t i = roster.size(); i-- > 0;)
    if (node_of(roster[i]) == marble && marble) {
      roster.erase(roster.begin() + static_cast<long>(i));
      return true;
    }
  return false;
}

void Functions::lay_out_marbles(const engine::Array& list, engine::Vec2 first, bool invisible) {
  sort_items_on_pages(engine::Value(list), first, invisible);
}

// A button that already has an outline is left alone, so repeated picks do not stack markers and
// one removal is enough.
void Functions::add_pick_marker(engine::Node* button) {
  if (!button || button->find_child("S_Outline")) return;
  auto* s = new engine::Sprite();
  s->set_name("S_Outline");
  // Loaded on the first pick and shared by later markers.
  static const engine::Texture outline =
      engine::Texture::load("textures/rsquare-corners-outline.png");
  s->set_texture(outline);
  s->set_scale({0.277, 0.277});
  s->set_z_index(1);
  s->set_modulate(hud_color);
  button->add_child(s);
}

// The marker is detached from the button before it is freed, so the button does not keep a child
// that is gone.
void Functions::remove_pick_marker(engine::Node* button) {
  if (engine::Node* o = button ? button->find_child("S_Outline") : nullptr) {
    button->remove_child(o);
    o->free_now();
  }
}

void Functions::remove_repeat_label(engine::Node* button) {
  if (engine::Node* l = button ? button->find_child("L_Repeat") : nullptr) {
    button->remove_child(l);
    l->free_now();
  }
}

// Returns the existing label or makes one, from the stored scene if it has content, else a plain
// ObjLabel. A new one reads "1" and is hidden, since a single repetition shows no number. The name
// set here is the one `marble_repetitions` and the removal look for.
engine::Node* Functions::give_repeat_label(engine::Node* button) {
  if (!button) return nullptr;
  if (engine::Node* l = button->find_child("L_Repeat")) return l;
  engine::Node* l =
      l_repeat_inst.sections().empty() ? nullptr : engine::SceneCodec::unpack(l_repeat_inst);
  if (!l) l = new ObjLabel();
  l->set_name("L_Repeat");
  lists::set_label_string(l, "1");
  show(l, false);
  button->add_child(l);
  return l;
}

// With a null button the marker keeps its place and only its visibility changes.
void Functions::set_sel_marker(engine::Node* at, bool visible) {
  engine::Node* marker = hud2_node("S_SelItem");
  if (!marker) return;
  if (at)
    if (auto* d = dynamic_cast<engine::Drawable*>(marker)) d->set_global_position(place_of(at));
  show(marker, visible);
}

// Hiding the area also hides the free-coins button, but showing it does not bring the button back:
// that is up to `check_rewarded_ad`, which knows whether an ad is loaded.
void Functions::show_coins_area(bool visible) {
  show(hud_object(m::kCoinsArea), visible);
  if (!visible) show(hud2_node("TB_GetCoins"), false);
}

// Changes which function the done button runs by rewriting the value beside each `run_sel_func`
// attribute of its click event. The work is done on deep copies and handed back whole, so the
// record is not seen half changed.
void Functions::set_done_button_func(const std::string& func) {
  auto* b = dynamic_cast<PlacedObject*>(hud_object(m::kAddDone));
  if (!b) return;
  const size_t click = static_cast<size_t>(Event::Click);
  engine::Value atbs = b->record.atbs().deep_copy(), vals = b->record.values().deep_copy();
  if (atbs.size() <= click || vals.size() <= click) return;
  // Attribute and value share the same two indexes; an attribute without a matching value is
  // passed over.
  for (size_t t = 0; t < atbs[click].size(); ++t)
    for (size_t k = 0; k < atbs[click][t].size(); ++k)
      if (atbs[click][t][k].as_string() == "run_sel_func" && vals[click].size() > t &&
          vals[click][t].size() > k)
        vals.array_ref()[click].array_ref()[t].array_ref()[k] = engine::Value(func);
  b->record.set_values(vals);
}

// ---- the continue text ------------------------------------------------------------------------

std::string Functions::roster_continue_text() const {
  // Too many marbles turn the text into a count: 12 entries with a bracket of 8 read "12/8". This
  // also blocks the way on, because `finish_marbles_selection` goes on only when the label equals
  // continue_tr. A team tournament has no limit here.
  const int64_t n = static_cast<int64_t>(roster_list().size());
  if (tournament && !is_teams && n > tour_bracket)
    return std::to_string(n) + "/" + std::to_string(tour_bracket);
  if (!tournament && n > max_marbles) return std::to_string(n) + "/" + std::to_string(max_marbles);
  return continue_tr;
}

void Functions::update_continue_text() {
  // Has to run after each change of the roster, or the button keeps its old text and with it the
  // old decision on whether the player may go on.
  set_obj_label(hud_object(m::kMarblesContinue), roster_continue_text());
}

// ---- picks ------------------------------------------------------------------------------------

int64_t& Functions::pick_count(const std::string& sub) {
  // Returns a reference, so callers count up and down in place; an unknown subcategory counts as
  // colours.
  return sub == "Countries" ? m_countries_to_add
         : sub == "Emojis"  ? m_emojis_to_add
         : sub == "Custom"  ? m_custom_to_add
                            : m_colors_to_add;
}

bool Functions::add_pick(engine::Node* button) {
  // Only an owned button outside the roster can be picked: a listed one, one of another team
  // or one for sale would then stand in two places.
  if (!button || lists::contains(marbles_to_add.items(), button) || !in_hidden_marble_list(button))
    return false;
  // A taken pick changes four things together: the selection, the outline, the pick list and the
  // counter of its subcategory. `end_add_sel_marbles` closes gaps only in lists whose counter is
  // above zero, so the counters must keep pace with the pick list.
  sel_marble_btn = engine::Value(static_cast<const engine::Object*>(button));
  add_pick_marker(button);
  marbles_to_add.array_ref().push_back(engine::Value(static_cast<const engine::Object*>(button)));
  ++pick_count(marble_subcategory(button));
  return true;
}

// Menus 3 and 4 work on the roster; 6, 7 and 9 pass the button to the shop; in other menus the
// click does nothing. On the roster a listed button becomes the selected one, an unlisted one is
// picked, and a second click on a pick takes it back.
void Functions::select_marble(engine::Node* button, engine::Node*) {
  if (!button) return;
  const bool roster_state = current_menu == 3 || current_menu == 4;
  if (roster_state) {
    if (!lists::contains(marble_list(), button)) {
      if (!lists::contains(marbles_to_add.items(), button)) {
        // Listed marbles and open picks count together: with a limit of 10, 8 listed and 2 picked,
        // the next pick is refused. Filling the teams from saved data goes past the limit.
        const int64_t count = static_cast<int64_t>(marbles_to_add.size()) +
                              (is_teams ? get_current_team_num_marbles()
                                        : static_cast<int64_t>(marble_list().size()));
        const int64_t limit = is_teams ? max_marbles_team : max_marbles;
        if (!((count < limit || filling_teams_from_data) && add_pick(button)))
          reselect_last_marble(button);
      } else {
        // A second click on a pick undoes it, and the pick before it becomes the selected one.
        reselect_last_marble(button);
      }
    } else {
      // Remembered as well as selected, so taking back all later picks can return to this button.
      sel_marble_btn = engine::Value(static_cast<const engine::Object*>(button));
      last_sel_marble_btn = sel_marble_btn;
      set_sel_marker(button, true);
    }
  } else if (current_menu == 6 || current_menu == 7 || current_menu == 9) {
    shop_item_selected(button);
  }
  if (!roster_state && current_menu != 6 && current_menu != 7 && current_menu != 9) return;
  auto* name = dynamic_cast<engine::Drawable*>(hud2_node("L_SelMarbleName"));
  if (!name) return;
  const double y = current_menu == 3 ? 430 : current_menu == 4 ? 475 : 620;
  name->set_position({name->position().x, y + pixel_dif.y / 2});
  // While marbles are being added the name shows for picked buttons only, so it vanishes when the
  // click took a pick back.
  if (current_menu == 4)
    name->set_visible(lists::contains(marbles_to_add.items(), button));
  else
    name->set_visible(true);
  if (!roster_state) set_sel_marker(button, true);
  std::string shown_name;
  if (auto* b = dynamic_cast<PlacedObject*>(button)) {
    shown_name = b->obj_name;
    // Cuts each " btn" out of the name, so "Red btn" reads "Red"; custom marbles keep their name
    // as it is.
    if (button->name().find("custom_marble") == std::string::npos)
      for (size_t at; (at = shown_name.find(" btn")) != std::string::npos;) shown_name.erase(at, 4);
  }
  name->set("text", engine::Value("[" + shown_name + "]"));
}

// Drops the button from the picks if it is one, then falls back to the newest pick left, or to the
// remembered listed button if there is none. For a click that was refused the button is not in the
// list, so the counter stays as it is and only the selection is restored.
void Functions::reselect_last_marble(engine::Node* button) {
  remove_pick_marker(button);
  if (lists::remove_all(marbles_to_add.array_ref(), button)) {
    int64_t& n = pick_count(marble_subcategory(button));
    n = std::max<int64_t>(0, n - 1);
  }
  if (marbles_to_add.size() > 0) {
    engine::Node* last = node_of(marbles_to_add.items().back());
    sel_marble_btn = engine::Value(static_cast<const engine::Object*>(last));
    // The player's marble follows the pick only while its button is still in a hidden list.
    if (in_hidden_marble_list(last)) set_player_marble(last);
  } else {
    reselect_players_marble();
  }
}

// The remembered button becomes the selection in any case, but the player's marble changes only if
// that button is still in the marble list.
void Functions::reselect_players_marble() {
  sel_marble_btn = last_sel_marble_btn;
  engine::Node* b = node_of(last_sel_marble_btn);
  if (b && lists::contains(marble_list(), b)) set_player_marble(b);
}

// ---- the add-marbles screen --------------------------------------------------------------------

void Functions::add_more_marbles() {
  if (menu_wait_pending()) return;
  // Set before `show_added_marbles`, whose last step shows the roster only in menu 3; with 4 it
  // hides the listed buttons.
  current_menu = 4;
  show_added_marbles(false, false);
  show(hud2_node("L_SelMarbleName"), false);
  slide_out(m::kMarblesMenu);
  // With nothing selected the first listed marble is taken, so there is a button to go back to
  // when the player takes back each pick.
  if (!node_of(sel_marble_btn) && !marble_list().empty())
    sel_marble_btn = engine::Value(static_cast<const engine::Object*>(node_of(marble_list()[0])));
  last_sel_marble_btn = sel_marble_btn;
  engine::NodeTree* t = tree();
  if (!t) return;
  t->wait(id(), 1.0, [this] {
    // The menu may have changed during the second of waiting; then the screen must not open over
    // the new one.
    if (current_menu != 4) return;
    show_add_marbles_screen();
    set_done_button_func("end_add_sel_marbles");
  });
}

void Functions::reorder_hidden_marbles(engine::Array& list) {
  close_pick_gaps(list, marbles_to_add);
}

// The items after the first pick move up over the places the picks leave, each by a
// physics-safe teleport; the picks themselves stay where they are.
void Functions::close_pick_gaps(engine::Array& list, const engine::Value& picked) {
  // With picks at 1 and 3 of five items, item 2 moves to place 1 and item 4 to place 2, since k
  // counts the picks passed so far; item 0 stays.
  std::vector<size_t> picks;
  for (size_t i = 0; i < list.size(); ++i)
    if (lists::contains(picked.items(), node_of(list[i]))) picks.push_back(i);
  if (picks.empty()) return;
  std::vector<engine::Vec2> places;
  // All places are read before the first move, because `place_of` gives the new position once a
  // teleport has begun.
  for (const engine::Value& it : list) places.push_back(place_of(node_of(it)));
  size_t k = 0;
  for (size_t i = picks.front(); i < list.size(); ++i) {
    if (k < picks.size() && picks[k] == i) {
      ++k;
      continue;
    }
    prepare_for_tp(node_of(list[i]), places[i - k]);
  }
}

// Moves the open picks from their hidden lists into the marble list and the roster, then returns
// to the marbles menu. With auto_add_team the teams have already been filled, so the selected team
// is not overwritten with the list and all teams are laid out.
void Functions::end_add_sel_marbles(bool auto_add_team) {
  // Set first, because `select_marble` and the final `show_added_marbles` act on the current menu.
  current_menu = 3;
  if (marbles_to_add.size() > 0) {
    // 1. Close the gaps the picks leave in their hidden lists.
    for (const char* sub : {"Colors", "Countries", "Emojis", "Custom"})
      if (pick_count(sub) > 0)
        if (engine::Array* l = hidden_marble_list(sub)) reorder_hidden_marbles(*l);
    // Later steps work on this list of picks. Step 1 had to run while they still stood in the
    // hidden lists, as it finds the gaps by their index there.
    const engine::Array picks = marbles_to_add.items();
    // 2. The picks leave the hidden lists.
    for (const engine::Value& v : picks) {
      engine::Node* b = node_of(v);
      for (engine::Array* l : hidden_marble_lists()) lists::remove_all(*l, b);
      show(b, false);
      remove_pick_marker(b);
    }
    page_refresh(PagedScreen::AddMarbles);
    // 3. Into the marble list, one roster entry each.
    for (const engine::Value& v : picks) {
      engine::Node* b = node_of(v);
      // A button already in the marble list is skipped, so it does not get a second place or an
      // extra roster entry.
      if (!b || lists::contains(marble_list(), b)) continue;
      marble_list().push_back(item_of(b));
      add_roster_entry(b, 1);
    }
    // 4. The team follows the list; the grids are laid out.
    if (is_teams && !auto_add_team) {
      // The shown list is one team's, so the additions are copied back into that team before
      // anything reads the teams again.
      set_selected_team_buttons(marble_list());
    }
    if (is_teams && auto_add_team)
      sort_all_teams_marbles(first_added_m_pos);
    else
      lay_out_marbles(marble_list(), first_added_m_pos, false);
    // 5. The last page, where the new ones are.
    item_page(PagedScreen::Marbles).page = std::max<int64_t>(
        1, static_cast<int64_t>(
               std::ceil(static_cast<double>(marble_list().size()) / kMarblesPerPage)));
    // 6. The last pick, now listed, is the selected and remembered button.
    select_marble(node_of(picks.back()));
    // `select_marble` has just shown the name in menu 3; it stays hidden while the note is up.
    show(hud2_node("L_SelMarbleName"), false);
    // 7. The marble counter follows; the picks are done.
    set_counter(m::kMarbleCounter,
                counter_value(m::kMarbleCounter) + static_cast<int64_t>(picks.size()));
    // List and counters are emptied together, before the wait, so a refresh during the wait finds
    // no picks left to treat as open.
    marbles_to_add.array_ref().clear();
    m_colors_to_add = m_countries_to_add = m_emojis_to_add = m_custom_to_add = 0;
    // 8. Saved; the page's buttons follow.
    save_marbles_settings();
    upd_add_rem_btns_visibility();
    // 9. The note, then the rest.
    show(label_of(hud_object(m::kNoteHolder)), true);
    show_coins_area(false);
    if (engine::NodeTree* t = tree()) {
      // Counts the wait as pending, so menu actions that ask `menu_wait_pending` hold off until
      // the note is gone. The callback counts down first, because `finish_marbles_confirm` leads
      // to `show_added_marbles`, which looks at this number.
      ++menu_waits;
      t->wait(id(), 1.5, [this] {
        --menu_waits;
        show(label_of(hud_object(m::kNoteHolder)), false);
        if (!continue_last_race) show_coins_area(true);
        finish_marbles_confirm();
      });
      // The callback finishes the confirm, so it must not be done here too. Without picks or
      // without a tree it is done at once, below.
      return;
    }
  }
  finish_marbles_confirm();
}

// The common end of a confirm, with or without picks. The selection marker is hidden first;
// `show_added_marbles` shows it again if its button is on the visible page.
void Functions::finish_marbles_confirm() {
  if (!continue_last_race) slide_in(m::kMarblesMenu);
  hide_add_marbles_menu();
  set_sel_marker(nullptr, false);
  show_added_marbles();
  update_continue_text();
}

// ---- removal and repetitions -------------------------------------------------------------------

void Functions::put_back_hidden(engine::Node* button) {
  // Hides the button, takes off its outline and files it under its own subcategory. The check for
  // an existing entry keeps it from standing there twice.
  if (!button) return;
  show(button, false);
  remove_pick_marker(button);
  engine::Array* hidden = hidden_marble_list(marble_subcategory(button));
  if (hidden && !lists::contains(*hidden, button)) hidden->push_back(item_of(button));
}

void Functions::remove_marble() {
  engine::Array& list = marble_list();
  // Roster entries are counted here, not buttons, so repetitions help to stay above the minimum.
  if (static_cast<int64_t>(roster_list().size()) <= min_marbles || list.empty()) return;
  engine::Node* b = node_of(sel_marble_btn);
  // If the selected button is not in the list, for example an open pick, the first listed marble
  // is removed in its place.
  if (!b || !lists::contains(list, b)) b = node_of(list[0]);
  // Remembered before the removal, to select the neighbour afterwards.
  const int64_t at = lists::index_of(list, b);
  // The entry of the removed button's own marble goes, whichever marble the player backs.
  take_roster_entry(b);
  lists::remove_all(list, b);
  put_back_hidden(b);
  // The hidden list has grown by one, so its pages are laid out again for the add-marbles screen.
  if (engine::Array* hidden = hidden_marble_list(marble_subcategory(b)))
    lay_out_marbles(*hidden, first_hdn_m_pos, true);
  if (is_teams) set_selected_team_buttons(list);
  lay_out_marbles(list, first_added_m_pos, false);
  page_refresh(PagedScreen::Marbles);
  upd_add_rem_btns_visibility();
  if (engine::NodeTree* t = tree())
    t->wait(id(), 0.1, [this, at] {
      engine::Array& l = marble_list();
      if (l.empty()) return;
      engine::Node* next = node_of(l[std::min<size_t>(static_cast<size_t>(at), l.size() - 1)]);
      select_marble(next);
      set_player_marble(next);
    });
  save_marbles_settings();
  set_counter(m::kMarbleCounter, counter_value(m::kMarbleCounter) - 1);
  update_continue_text();
}

// Add shows below the limit, remove above the minimum, and repeat in team mode only. Both counts
// are the selected team's in team mode, so this must follow each change of the roster or the team.
void Functions::upd_add_rem_btns_visibility() {
  engine::Node* page = page_node(PagedScreen::Marbles);
  if (!page) return;
  const int64_t count =
      is_teams ? get_current_team_num_marbles() : static_cast<int64_t>(marble_list().size());
  engine::Node* add = page->get_node(m::kAddMarblesButton);
  engine::Node* rem = page->get_node(m::kRemoveMarbleButton);
  engine::Node* rep = page->get_node(m::kRepeatMarbleButton);
  show(add, count < (is_teams ? max_marbles_team : max_marbles));
  show(rem, count > min_marbles);
  show(rep, is_teams);
}

void Functions::update_marble_repetitions(int64_t step) {
  const int64_t count = get_current_team_num_marbles();
  // Steps are kept inside the team's room: up to max_marbles_team, down to 2.
  if (step > 0) step = std::min(step, max_marbles_team - count);
  if (step < 0) step = std::max(step, 2 - count);
  if ((step > 0 && count >= max_marbles_team) || (step < 0 && count <= 2)) return;
  engine::Array& list = marble_list();
  engine::Node* b = node_of(sel_marble_btn);
  if (!b || !lists::contains(list, b)) b = list.empty() ? nullptr : node_of(list[0]);
  if (!b) return;
  if (step == 0 && !b->find_child("L_Repeat")) {
    give_repeat_label(b);
  }
  engine::Node* label = b->find_child("L_Repeat");
  if (!label) {
    // No label means one repetition, so a step down takes the marble out altogether.
    // `remove_marble` saves and counts by itself, hence the return.
    if (step < 0) {
      // One repetition left: the marble leaves the team, with the removal's own count.
      remove_marble();
      return;
    }
    label = give_repeat_label(b);
  }
  // A step down stops at one repetition: the marble keeps the entry its button stands for.
  step = std::max(step, 1 - lists::label_number(label, 1));
  // From a label of "3" a step of -5 is first cut to -2, so n is 1: two roster entries go, and the
  // label is removed because a single marble shows no number.
  const int64_t n = lists::label_number(label, 1) + step;
  if (step > 0)
    add_roster_entry(b, step);
  else
    for (int64_t i = 0; i < -step; ++i) take_roster_entry(b);
  if (n > 1) {
    lists::set_label_string(label, std::to_string(n));
    show(label, true);
  } else {
    remove_repeat_label(b);
  }
  set_selected_team_buttons(list);
  upd_add_rem_btns_visibility();
  save_marbles_settings();
  // The counter moves by the limited step, the number of entries really added or asked to go, not
  // by the step passed in.
  set_counter(m::kMarbleCounter, counter_value(m::kMarbleCounter) + step);
  update_continue_text();
}

// Empties the whole roster and marble list. The buttons put back are those given, or the marble
// list if none are; the caller passes them when other teams' buttons have to go back too.
void Functions::remove_all_added_marbles(const engine::Array* buttons) {
  roster_list().clear();
  // Works on its own list, because the lists it touches change during the loop and the marble list
  // is cleared after it.
  const engine::Array given = buttons ? *buttons : marble_list();
  for (const engine::Value& v : given) {
    engine::Node* b = node_of(v);
    remove_repeat_label(b);
    put_back_hidden(b);
  }
  marble_list().clear();
  for (engine::Array* l : hidden_marble_lists()) lay_out_marbles(*l, first_hdn_m_pos, true);
}

// Restores the saved selection by picking each named button as a click would, then confirms the
// picks after a second. Without saved names it returns early and no wait starts.
void Functions::add_single_race_marbles() {
  SettingsStore store;
  store.load();
  const engine::Value names = store.get("added_marbles");
  if (!names.is_array() || names.size() == 0) return;
  std::vector<std::string> missing;
  for (const engine::Value& n : names.items()) {
    engine::Node* b = button_named(n.to_string());
    if (!b) {
      missing.push_back(n.to_string());
      continue;
    }
    // Picks and listed marbles together stop at the limit; further saved names are dropped without
    // being logged.
    if (static_cast<int64_t>(marbles_to_add.size() + marble_list().size()) >= max_marbles) break;
    // Set after each pick that is taken, so the last one ends up as the player's marble.
    if (add_pick(b)) set_player_marble(b);
  }
  if (!missing.empty()) {
    std::string line = "roster: saved marbles without a button skipped:";
    for (const std::string& s : missing) line += " " + s;
    engine::log_line(line);
  }
  show_coins_area(false);
  engine::NodeTree* t = tree();
  if (!t) return;
  // While this is above zero, `show_added_marbles` leaves the open picks alone; otherwise its own
  // delayed step could clear them before they are confirmed.
  ++menu_waits;
  t->wait(id(), 1.0, [this] {
    --menu_waits;
    end_add_sel_marbles();
    if (engine::NodeTree* t2 = tree())
      t2->wait(id(), 2.0, [this] {
        if (!continue_last_race) show_coins_area(true);
      });
  });
}

// ---- showing the roster -------------------------------------------------------------------------

void Functions::show_added_marbles(bool show_it, bool delay) {
  // Brings the screen in line with the mode. In team mode it rebuilds the teams when their number
  // is wrong, or else trims and lays them out; out of team mode it dissolves leftover teams and
  // restores the single-race list. The final step, which shows or hides the buttons, runs after a
  // second if asked for or if a restore is under way.
  bool restoring = false;  // picks made here are confirmed after a wait
  if (is_teams) {
    show_team_nodes(true);
    // No teams, or a number other than the one now set, means the teams have to be built again
    // before anything can be shown.
    if (teams.size() == 0 || static_cast<int64_t>(teams.size()) != num_teams) {
      rebuild_teams();
      restoring = true;
    } else if (show_it) {
      for (const engine::Value& team : teams.items())
        if (team.size() > 2)
          for (const engine::Value& it : team[2].items()) {
            engine::Node* b = node_of(it);
            if (!b || !b->find_child("L_Repeat")) continue;
            // Takes surplus entries only: a label of "2" with four entries in the roster removes
            // two, while too few are not filled up.
            engine::Node* marble = marble_for_button(b);
            int64_t have = 0;
            for (const engine::Value& r : roster_list())
              if (node_of(r) == marble) ++have;
            for (int64_t i = lists::marble_repetitions(b); i < have; ++i) take_roster_entry(b);
          }
      update_continue_text();
      sort_all_teams_marbles(first_added_m_pos);
      // The team chosen in the list goes first; with none chosen there, the remembered team id
      // decides.
      if (engine::OptionList* dd = teams_dropdown(); dd && dd->selected() >= 0)
        select_team(dd->selected(), false);
      else
        select_team(team_index(selected_team_id()), false);
    }
  } else {
    show_team_nodes(false);
    if (teams.size() > 0) {
      // The marble list shows one team at a time, so the buttons of all teams are gathered here.
      // This must come before the teams are cleared, or the other teams' buttons would end up in
      // no list.
      engine::Array buttons;
      for (const engine::Value& team : teams.items())
        if (team.size() > 2)
          for (const engine::Value& it : team[2].items()) buttons.push_back(it);
      remove_all_added_marbles(&buttons);
      teams.array_ref().clear();
      add_single_race_marbles();
      restoring = true;
    }
  }
  auto rest = [this, show_it_asked = show_it] {
    // The roster's buttons are not fixed to the marbles menu: they show only while it is in
    // front, never over the tracks menu or a race.
    const bool shown_now = show_it_asked && current_menu == 3;
    engine::Array& list = marble_list();
    if (shown_now) {
      page_refresh(PagedScreen::Marbles);
      for (const engine::Value& v : list) remove_pick_marker(node_of(v));
    } else {
      // The buttons are hidden one by one, because they do not disappear with the menu.
      for (const engine::Value& v : list) show(node_of(v), false);
    }
    engine::Node* sel = node_of(sel_marble_btn);
    if (sel) select_marble(sel);
    // Has to follow `select_marble`, which shows the marker in menu 3 without asking whether the
    // button is on the visible page.
    if (shown_now && sel)
      set_sel_marker(sel, shown(sel));
    else
      set_sel_marker(nullptr, false);
    show(hud2_node("L_SelMarbleName"), shown_now);
    // Picks made by a restore are confirmed by its own wait, which comes first.
    if (menu_waits == 0) {
      for (const engine::Value& v : marbles_to_add.items()) remove_pick_marker(node_of(v));
      marbles_to_add.array_ref().clear();
      m_colors_to_add = m_countries_to_add = m_emojis_to_add = m_custom_to_add = 0;
    }
    // The limit applies to picks again once the fill is over.
    filling_teams_from_data = false;
  };
  engine::NodeTree* t = tree();
  // Without a tree there is nothing to wait on, so the step runs at once.
  if ((delay || restoring) && t)
    t->wait(id(), 1.0, rest);
  else
    rest();
}

// ---- finishing ---------------------------------------------------------------------------------

void Functions::finish_marbles_selection(engine::Node* obj, engine::Node*) {
  // Refreshes each team's derived fields from its buttons: field 3 gets the marble ids, field 4
  // the number of marbles with repetitions. Three buttons, one of them labelled "2", give three
  // ids and a count of 4.
  if (is_teams)
    for (engine::Value& team : teams.array_ref()) {
      // A team with fewer than five fields has no room for the ids and the count, so it is passed
      // over.
      if (team.size() < 5) continue;
      engine::Array ids;
      int64_t count = 0;
      for (const engine::Value& item : team[2].items()) {
        engine::Node* b = node_of(item);
        ids.push_back(engine::Value(linked_marble_id(b)));
        count += lists::marble_repetitions(b);
      }
      engine::Array& fields = team.array_ref();
      fields[3] = engine::Value(std::move(ids));
      fields[4] = count;
    }
  // Called without a button, it checks the continue button's label.
  engine::Node* button = obj ? obj : hud_object(m::kMarblesContinue);
  auto* label = button ? button->find_child_of<ObjLabel>("Label") : nullptr;
  // The label is the gate: while it shows a count such as "12/8" the player stays here. The team
  // fields above are refreshed even then.
  if (!label || label->label_text != continue_tr) return;
  TournamentBracket* bracket = bracket_panel();
  if (tournament && !continue_last_race) {
    // A new tournament shows the bracket first; in the other cases the bracket's own continue
    // handler is run directly, as if its button had been pressed.
    if (bracket) bracket->set_visible(true);
  } else if (bracket) {
    bracket->_on_B_Continue_button_up();
  }
}

// ---- run-function targets ----------------------------------------------------------------------

void Functions::bind_roster(engine::ClassInfo& c) {
  // A missing argument or one that is not a node becomes null, which the called functions accept.
  auto node = [](const engine::Args& a, size_t i) {
    return a.size() > i ? dynamic_cast<engine::Node*>(a[i].as_object()) : nullptr;
  };
  c.method<Functions>("select_marble", [node](Functions& f, const engine::Args& a) {
    f.select_marble(node(a, 0));
    return engine::Value();
  });
  // The done button: ignored while a confirm or a fill waits.
  c.method<Functions>("end_add_sel_marbles", [](Functions& f, const engine::Args& a) {
    // The third argument is the team flag; with fewer arguments it is false. Calls from within
    // this class skip the wait check, since the delayed restore confirms through the same
    // function.
    if (!f.menu_wait_pending()) f.end_add_sel_marbles(a.size() > 2 && a[2].as_bool());
    return engine::Value();
  });
  // Needs no check for a pending wait here, as the function makes it itself.
  run_target(c, "add_more_marbles", &Functions::add_more_marbles);
  c.method<Functions>("remove_marble", [](Functions& f, const engine::Args&) {
    if (!f.menu_wait_pending()) f.remove_marble();
    return engine::Value();
  });
  c.method<Functions>("finish_marbles_selection", [node](Functions& f, const engine::Args& a) {
    if (!f.menu_wait_pending()) f.finish_marbles_selection(node(a, 0), node(a, 1));
    return engine::Value();
  });
  c.method<Functions>("update_marble_repetitions", [](Functions& f, const engine::Args& a) {
    // Without an argument the step is 0.
    f.update_marble_repetitions(a.empty() ? 0 : a[0].as_int(0));
    return engine::Value();
  });
  c.method<Functions>("show_added_marbles", [](Functions& f, const engine::Args& a) {
    // Both arguments count as true when left out: show the roster, after the delay.
    f.show_added_marbles(a.empty() || a[0].as_bool(true), a.size() < 2 || a[1].as_bool(true));
    return engine::Value();
  });
  run_target(c, "upd_add_rem_btns_visibility", &Functions::upd_add_rem_btns_visibility);
  run_target(c, "reselect_players_marble", &Functions::reselect_players_marble);
  c.method<Functions>("get_current_team_num_marbles", [](Functions& f, const engine::Args& a) {
    return engine::Value(f.get_current_team_num_marbles(a.empty() ? 0 : a[0].as_int(0)));
  });
}

}  // namespace game

namespace game {

// A missing counter reads as 0, and so does a value that is not a number.
int64_t Functions::counter_value(const char* cid) const {
  MapEditor* r = game_root();
  auto* c = r && r->counters ? r->counters->find_child_of<TrackCounter>(cid) : nullptr;
  return c ? c->value.as_int(0) : 0;
}

}  // namespace game
