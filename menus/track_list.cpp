// The track list of the tracks menu: building the track buttons at start-up, choosing tracks
// with their repetitions, the remove and repeat modes, the add-tracks screen, and showing or
// hiding the list.
//
// The selection `sel_tracks_ids` and the legs to spawn (slot 5) stay parallel while the menus
// are shown: entry k of both names the same track. Every change goes to both at one index.
#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/log.h"
#include "engine/core/node_tree.h"
#include "engine/io/folders.h"
#include "engine/io/paths.h"
#include "engine/io/scene_codec.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/option_list.h"
#include "menus/menu_lists.h"
#include "race/functions.h"
#include "runtime/game_root.h"
#include "runtime/map_loader.h"
#include "runtime/menu_contract.h"
#include "runtime/numbered_folders.h"
#include "runtime/obj/obj_label.h"
#include "runtime/obj/placed_object.h"
#include "runtime/obj/price_tag.h"

namespace game {

namespace m = game::menu;
using lists::node_of;

namespace {

// Gives the last page's number after tracks were added.
constexpr int kTracksPerPage = 21;
// Frame tints: white marks a chosen or picked track, black one that is neither.
const engine::Color kWhite{1, 1, 1, 1}, kBlack{0, 0, 0, 1};
// The mode buttons' pictures: their tint is their state.
const engine::Color kOrange{1, 0.6, 0.1, 1}, kRed{0.9, 0.15, 0.15, 1}, kGrey{0.55, 0.58, 0.63, 1};

void show(engine::Node* n, bool visible) {
  if (auto* d = dynamic_cast<engine::Drawable*>(n)) d->set_visible(visible);
}

engine::Value node_value(engine::Node* n) {
  return engine::Value(static_cast<const engine::Object*>(n));
}

// The name prefix given in load_tracks_pagination is the only mark of a built-in track. Null and
// other names count as the player's own, which decides between the two pairs of lists.
bool is_builtin(const engine::Node* b) {
  return b && b->name().find("default_track_") != std::string::npos;
}

// The repeat label's text is the store of a track's count; there is no separate number. A missing
// label or button reads as 0.
int64_t count_of(const engine::Node* b) {
  return lists::label_number(b ? b->find_child("L_Repeat") : nullptr, 0);
}

void set_outline(engine::Node* b, bool white) {
  if (auto* d = dynamic_cast<engine::Drawable*>(b ? b->find_child("S_Outline") : nullptr))
    d->set_modulate(white ? kWhite : kBlack);
}

// Each channel may differ by just under 0.01, and alpha is not compared. Mode tests rest on this,
// so two state tints must differ by more than that in some channel.
bool same_colour(engine::Color a, engine::Color b) {
  return std::fabs(a.r - b.r) < 0.01 && std::fabs(a.g - b.g) < 0.01 && std::fabs(a.b - b.b) < 0.01;
}

// Null when the button is missing or is not a placed object.
engine::Drawable* picture(engine::Node* button) {
  auto* o = dynamic_cast<PlacedObject*>(button);
  return o ? o->sprite() : nullptr;
}

}  // namespace

// Hands out the live list, so changes through the reference reach the spawner's slot. Without a
// root or slot it is a shared stand-by list, emptied at each such call so that nothing written to
// it carries over.
engine::Array& Functions::legs_list() const {
  static engine::Array none;
  MapEditor* r = game_root();
  auto s = r ? r->category_slot(m::kSlotLegs) : nullptr;
  if (!s) {
    none.clear();
    return none;
  }
  return *s;
}

// Takes one entry out of both lists or out of neither: an index past the end of either is ignored,
// which keeps the two parallel.
void Functions::remove_selection_at(size_t index) {
  engine::Array& sel = sel_tracks_ids.array_ref();
  engine::Array& legs = legs_list();
  if (index >= sel.size() || index >= legs.size()) return;
  sel.erase(sel.begin() + static_cast<long>(index));
  legs.erase(legs.begin() + static_cast<long>(index));
}

// The text is written even when the label stays hidden, because count_of reads it back. A count of
// 1 gives a white frame and a hidden "1"; a count of 2 also shows the number.
void Functions::show_track_count(engine::Node* button, int64_t c) {
  engine::Node* label = button ? button->find_child("L_Repeat") : nullptr;
  if (label) {
    lists::set_label_string(label, std::to_string(c));
    show(label, c > 1);
  }
  set_outline(button, c >= 1);
}

// ---- the repetition rule --------------------------------------------------------------------

void Functions::update_track_repetitions(engine::Node* button, int64_t step, bool load_selected) {
  // A positive step adds up to that many repetitions. A negative step works as a tap: an unchosen
  // track is chosen once, a chosen one loses one repetition whatever the size of the step. Zero
  // just redraws the count.
  if (!button) return;
  const std::string id = button->name();
  engine::Array& sel = sel_tracks_ids.array_ref();
  engine::Array& legs = legs_list();
  int64_t c = count_of(button);
  if (step > 0) {
    // `max_tracks` bounds the repetitions of one track in every case. It bounds the whole
    // selection too, unless tracks are random or a saved choice is being loaded.
    if (!(random_tracks || static_cast<int64_t>(sel.size()) < max_tracks || load_selected) ||
        c >= max_tracks)
      return;
    // With a limit of 10, a count of 4 and 8 tracks chosen, a step of 5 passes the first bound (6
    // left for this track) and is cut to 2 by the second (2 left in the selection).
    step = std::min(step, max_tracks - c);
    if (!random_tracks && !load_selected)
      step = std::min(step, max_tracks - static_cast<int64_t>(sel.size()));
    for (int64_t i = 0; i < step; ++i) {
      // While loading, just the leg is added; load_tracks_pagination sees the legs grow and then
      // adds the matching selection itself. Adding it here as well would enter it twice.
      if (!load_selected) sel.push_back(engine::Value(id));
      legs.push_back(engine::Value(id));
    }
    c += step;
  } else if (step < 0 && c == 0) {
    // Choosing needs room in the legs as well, also with random tracks, where the selection itself
    // is not bounded.
    if (!((random_tracks || static_cast<int64_t>(sel.size()) < max_tracks) &&
          static_cast<int64_t>(legs.size()) < max_tracks))
      return;
    sel.push_back(engine::Value(id));
    legs.push_back(engine::Value(id));
    c = 1;
  } else if (step < 0) {
    // With random tracks every listed track keeps one selection.
    if (random_tracks && c <= 1) return;
    // Searched from the end, so the latest choice goes and the earlier order stays: A, B, A
    // becomes A, B after a tap on A.
    for (size_t i = sel.size(); i-- > 0;)
      if (sel[i].as_string() == id) {
        remove_selection_at(i);
        break;
      }
    c -= 1;
  }
  show_track_count(button, c);
}

// ---- taps -------------------------------------------------------------------------------------

bool Functions::remove_mode() const {
  // The mode has no variable of its own; it is on while the button's picture is red. Without that
  // button or picture it is off.
  auto* o = dynamic_cast<PlacedObject*>(hud_object(m::kRemoveTracks));
  engine::Drawable* pic = o ? o->sprite() : nullptr;
  return pic && same_colour(pic->modulate(), kRed);
}

// Read from the tint in the same way, with orange for on.
bool Functions::repeat_mode() const {
  auto* o = dynamic_cast<PlacedObject*>(hud_object(m::kRepeatTracks));
  engine::Drawable* pic = o ? o->sprite() : nullptr;
  return pic && same_colour(pic->modulate(), kOrange);
}

void Functions::lay_out_tracks(const engine::Array& list, engine::Vec2 first, bool invisible) {
  sort_tracks_on_pages(engine::Value(list), first, invisible);
}

// What a tap does depends on the menu and on whether the track is in the list. On screen 8 an
// owned track outside the list is picked or unpicked; in menu 5 a listed one is removed, repeated
// or chosen; menus 6, 7 and 9 pass the tap to the shop. Other combinations do nothing.
void Functions::select_track(engine::Node* button) {
  if (!button) return;
  engine::Array& listed = added_tracks.array_ref();
  const bool in_list = lists::contains(listed, button);
  if ((current_menu == 5 || current_menu == 8) && !in_list) {
    // A pick comes only from the owned tracks outside the list (the add-tracks screen's).
    const bool builtin = is_builtin(button);
    engine::Array& hidden = (builtin ? hidden_tracks : hidden_custom_tracks).array_ref();
    if (current_menu != 8 || !lists::contains(hidden, button)) return;
    // Picks are counted per kind, so that end_add_sel_tracks knows which of the hidden lists needs
    // its gaps closed.
    int64_t& kind = builtin ? t_standard_to_add : t_custom_to_add;
    if (!lists::contains(tracks_to_add.items(), button)) {
      tracks_to_add.array_ref().push_back(node_value(button));
      set_outline(button, true);
      ++kind;
    } else {
      lists::remove_all(tracks_to_add.array_ref(), button);
      set_outline(button, false);
      kind = std::max<int64_t>(0, kind - 1);
    }
    return;
  }
  if (current_menu == 5 && in_list) {
    if (remove_mode()) {
      // The last listed track cannot be removed, so the list never becomes empty this way.
      if (listed.size() <= 1) return;
      lists::remove_all(listed, button);
      // All repetitions go, not just one. Walking backwards keeps the indices still to be visited
      // valid after an erase.
      for (size_t i = sel_tracks_ids.size(); i-- > 0;)
        if (sel_tracks_ids[i].as_string() == button->name()) remove_selection_at(i);
      show(button, false);
      // The stored count must return to 0, or adding the track again later would continue from the
      // old number.
      show_track_count(button, 0);
      const bool builtin = is_builtin(button);
      engine::Array& owned = (builtin ? unlocked_tracks : custom_tracks).array_ref();
      engine::Array& hidden = (builtin ? hidden_tracks : hidden_custom_tracks).array_ref();
      // Removing a track from the list does not give it up: it moves from the owned list of its
      // kind to the hidden one, where the add-tracks screen offers it again.
      lists::remove_all(owned, button);
      if (!lists::contains(hidden, button)) hidden.push_back(node_value(button));
      // Both grids changed: the hidden one gained a button and is laid out unseen, the shown one
      // has a gap to close before its page is refreshed.
      lay_out_tracks(hidden, first_track_pos, true);
      lay_out_tracks(listed, first_track_pos, false);
      page_refresh(PagedScreen::Tracks);
    } else if (repeat_mode()) {
      update_track_repetitions(button, 1);
    } else {
      update_track_repetitions(button, -1);
    }
    save_tracks_settings();
    return;
  }
  if (current_menu == 6 || current_menu == 7 || current_menu == 9) shop_item_selected(button);
}

// Turning repeat on turns remove off, and remove_tracks does the reverse, so at most one mode is
// on. With both grey, a tap chooses a track or takes one repetition away.
void Functions::repeat_tracks() {
  auto* rep = picture(hud_object(m::kRepeatTracks));
  auto* rem = picture(hud_object(m::kRemoveTracks));
  if (!rep) return;
  if (same_colour(rep->modulate(), kOrange)) {
    rep->set_modulate(kGrey);
  } else {
    rep->set_modulate(kOrange);
    if (rem) rem->set_modulate(kGrey);
  }
}

void Functions::remove_tracks() {
  auto* rep = picture(hud_object(m::kRepeatTracks));
  auto* rem = picture(hud_object(m::kRemoveTracks));
  if (!rem) return;
  if (same_colour(rem->modulate(), kRed)) {
    // Turning the mode off is possible at any time; turning it on needs more than one listed
    // track, the same bound select_track applies to the removal.
    rem->set_modulate(kGrey);
  } else if (added_tracks.size() > 1) {
    rem->set_modulate(kRed);
    if (rep) rep->set_modulate(kGrey);
  }
}

// Both lists are emptied together and the labels set to 0, since a count left in a label would
// disagree with the empty selection.
void Functions::unselect_all_tracks() {
  legs_list().clear();
  sel_tracks_ids.array_ref().clear();
  for (const engine::Value& v : added_tracks.items()) show_track_count(node_of(v), 0);
}

// ---- showing the list -------------------------------------------------------------------------

void Functions::show_added_tracks(bool show_it, bool delay) {
  auto rest = [this, show_it] {
    if (show_it) {
      // With random tracks every listed track takes part, so those without a selection get one.
      // This can exceed the limit: 14 listed tracks give 14 selections.
      if (random_tracks) {
        for (const engine::Value& v : added_tracks.items()) {
          engine::Node* b = node_of(v);
          if (b && !std::count(sel_tracks_ids.items().begin(), sel_tracks_ids.items().end(),
                               engine::Value(b->name())))
            update_track_repetitions(b, 1);
          set_outline(b, true);
        }
      } else if (static_cast<int64_t>(sel_tracks_ids.size()) > max_tracks) {
        // A selection longer than the limit, such as one made while tracks were random, is dropped
        // whole rather than cut.
        unselect_all_tracks();
      }
      page_refresh(PagedScreen::Tracks);
    } else {
      hide_all_tracks();
    }
  };
  // Without a tree nothing can wait, so the step runs at once.
  engine::NodeTree* t = tree();
  if (delay && t)
    t->wait(id(), 1.0, rest);
  else
    rest();
}

// ---- the add-tracks screen --------------------------------------------------------------------

void Functions::add_more_tracks() {
  if (menu_wait_pending()) return;
  // Set before the wait, since taps are judged by it and the delayed step compares against it.
  current_menu = 8;
  show_added_tracks(false, false);
  slide_out(m::kTracksMenu);
  engine::NodeTree* t = tree();
  if (!t) return;
  t->wait(id(), 1.0, [this] {
    // Another menu may have been opened during that second; its screen must not be covered by this
    // one.
    if (current_menu != 8) return;
    show_add_tracks_screen();
    // The button calls its function by name, so this text has to match the one registered in
    // bind_tracks.
    set_done_button_func("end_add_sel_tracks");
  });
}

void Functions::reorder_hidden_tracks(engine::Array& list) { close_pick_gaps(list, tracks_to_add); }

void Functions::end_add_sel_tracks() {
  current_menu = 5;
  // The way back to the tracks menu, shared by the three exits: nothing picked, no tree to wait
  // with, and the end of the note's 1.5 seconds.
  auto rest = [this] {
    slide_in(m::kTracksMenu);
    hide_add_tracks_menu();
    show_added_tracks();
  };
  if (tracks_to_add.size() == 0) {
    rest();
    return;
  }
  // Has to come before the loop below, which takes the picks out of the hidden lists; the gaps are
  // worked out from picks that are still in them.
  if (t_standard_to_add > 0) reorder_hidden_tracks(hidden_tracks.array_ref());
  if (t_custom_to_add > 0) reorder_hidden_tracks(hidden_custom_tracks.array_ref());
  const engine::Array picks = tracks_to_add.items();
  for (const engine::Value& v : picks) {
    engine::Node* b = node_of(v);
    if (!b) continue;
    show(b, false);
    const bool builtin = is_builtin(b);
    lists::remove_all((builtin ? hidden_tracks : hidden_custom_tracks).array_ref(), b);
    engine::Array& owned = (builtin ? unlocked_tracks : custom_tracks).array_ref();
    if (!lists::contains(owned, b)) owned.push_back(node_value(b));
    // A track already in the list keeps its single button and its count.
    if (lists::contains(added_tracks.items(), b)) continue;
    added_tracks.array_ref().push_back(node_value(b));
    // The white frame so far only meant "picked". It is reset first because the next call returns
    // early when the selection is full, and the track then stays listed but unchosen, with a black
    // frame.
    set_outline(b, false);
    update_track_repetitions(b, 1);
  }
  page_refresh(PagedScreen::AddTracks);
  lay_out_tracks(added_tracks.items(), first_track_pos, false);
  // Opens the last page, where the new tracks are: 43 tracks give 43 / 21, rounded up to page 3,
  // while 42 give page 2.
  item_page(PagedScreen::Tracks).page = std::max<int64_t>(
      1,
      static_cast<int64_t>(std::ceil(static_cast<double>(added_tracks.size()) / kTracksPerPage)));
  // The picks and their counters are reset together; a counter left above 0 would ask for gap
  // closing with no pick there.
  tracks_to_add.array_ref().clear();
  t_standard_to_add = t_custom_to_add = 0;
  save_tracks_settings();
  show(hud_object(m::kNoteHolder) ? hud_object(m::kNoteHolder)->find_child("Label") : nullptr,
       true);
  show_coins_area(false);
  engine::NodeTree* t = tree();
  if (!t) {
    rest();
    return;
  }
  // Counted only when the delayed step that lowers it again is sure to be scheduled.
  ++menu_waits;
  t->wait(id(), 1.5, [this, rest] {
    --menu_waits;
    show(hud_object(m::kNoteHolder) ? hud_object(m::kNoteHolder)->find_child("Label") : nullptr,
         false);
    show_coins_area(true);
    rest();
  });
}

// ---- building the track buttons ---------------------------------------------------------------

namespace {

// The ids a stored list names, each once, in order.
std::vector<std::string> id_texts(const engine::Value& v) {
  // Entries may be ids or buttons, and both become names. Empty ones and repeats are left out, so
  // an id, the button of that name and an empty text give one entry.
  std::vector<std::string> out;
  for (const engine::Value& e : v.items()) {
    const std::string s = e.is_string() ? e.as_string() : node_of(e) ? node_of(e)->name() : "";
    if (!s.empty() && std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
  }
  return out;
}

bool has(const std::vector<std::string>& ids, const std::string& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

// Builds a hidden button with a count of 0 that belongs to no list and no parent yet; the caller
// places it. Returns null when the template is missing or its root is not a placed object.
PlacedObject* Functions::make_track_button(const std::string& name, const engine::Texture& icon) {
  static const std::string tpl = engine::Paths::data({"assets", "track_btn.scn"});
  engine::Node* n =
      tpl.empty() || !engine::path_exists(tpl) ? nullptr : engine::SceneCodec::load(tpl);
  auto* b = dynamic_cast<PlacedObject*>(n);
  if (!b) {
    // A scene that loaded with another root type has no owner, so it is freed here.
    if (n) n->free_now();
    engine::log_line("tracks: the track button template is missing (" + tpl + ")");
    return nullptr;
  }
  b->set_name(name);
  // The button is part of the menus, not of the race: no gravity, and no collision in either
  // direction.
  b->in_hud = true;
  b->grav_dir = 0;
  b->set_collision_layer(0);
  b->set_collision_mask(0);
  b->set_visible(false);
  b->set_z_index(-1);
  if (auto* pic = dynamic_cast<engine::Sprite*>(b->sprite())) pic->set_texture(icon);
  // The frame and the repetition count, when the template has none.
  if (!b->find_child("S_Outline")) {
    auto* s = new engine::Sprite();
    s->set_name("S_Outline");
    s->set_texture(engine::Texture::load("textures/rsquare-corners-outline.png"));
    b->add_child(s);
  }
  if (!b->find_child("L_Repeat")) give_repeat_label(b);
  // Comes after the frame and the label exist, as it writes to both.
  show_track_count(b, 0);
  // Tick and collision do nothing; a click calls the track list.
  engine::Value objs =
      engine::Value::array({engine::Value::array({"Self"}), engine::Value::array({"Self", "Map"}),
                            engine::Value::array({"Self", "Map"})});
  // The three lists are matched by position: event, then object, then attribute. In the third
  // event the second object, "Map", gets `run_func` and `run_sel_func`.
  engine::Value atbs = engine::Value::array(
      {engine::Value::array({engine::Array{}}),
       engine::Value::array({engine::Array{}, engine::Array{}}),
       engine::Value::array(
           {engine::Array{}, engine::Value::array({"run_func", "run_sel_func"})})});
  // The same places hold the values: `run_func` becomes true and `run_sel_func` becomes
  // "select_track", a name bind_tracks registers.
  engine::Value vals = engine::Value::array(
      {engine::Value::array({engine::Array{}}),
       engine::Value::array({engine::Array{}, engine::Array{}}),
       engine::Value::array({engine::Array{}, engine::Value::array({true, "select_track"})})});
  b->record.set_objs(objs);
  b->record.set_atbs(atbs);
  b->record.set_values(vals);
  b->record.set_rates(engine::Value::array({0, 0, 100}));
  return b;
}

// Builds a button for every track folder and sorts it into the lists by the saved ids. The folders
// decide which tracks exist, the ids just where they go. `sel_tracks_ids` must already hold the
// saved choice, because the end of this method rebuilds it together with the legs.
void Functions::load_tracks_pagination(const engine::Value& added_ids,
                                       const engine::Value& unlocked_ids,
                                       const engine::Value& hidden_ids,
                                       const engine::Value& custom_ids) {
  MapEditor* r = game_root();
  if (!r || !r->hud) return;
  fill_tracks_page_choices();
  engine::make_folders(engine::Paths::user({"tracks", "custom"}));
  const std::vector<std::string> listed = id_texts(added_ids), owned_in = id_texts(unlocked_ids),
                                 owned_out = id_texts(hidden_ids), own_in = id_texts(custom_ids);
  // One place per saved id, so the list keeps the saved order instead of the folder order: with 3,
  // 1 saved and folders 1, 3 found, it becomes 3, 1.
  std::vector<engine::Node*> places(listed.size(), nullptr);
  for (engine::Array* l : {&added_tracks.array_ref(), &unlocked_tracks.array_ref(),
                           &hidden_tracks.array_ref(), &custom_tracks.array_ref(),
                           &hidden_custom_tracks.array_ref(), &locked_tracks.array_ref()}) {
    // Built once per start of the scene; buttons of an earlier build go.
    for (const engine::Value& v : *l)
      if (engine::Node* b = node_of(v); b && b->parent() == r->hud) {
        // Detached before it is freed, so the HUD keeps no freed child.
        r->hud->remove_child(b);
        b->free_now();
      }
    l->clear();
  }
  auto place = [&](engine::Node* b) {
    for (size_t i = 0; i < listed.size(); ++i)
      if (listed[i] == b->name()) places[i] = b;
  };
  // Built-in tracks: in the list, owned outside it, or for sale.
  for (int64_t n : track_folder_numbers(engine::Paths::data({"tracks"}))) {
    const std::string id = "default_track_" + std::to_string(n);
    PlacedObject* b =
        make_track_button(id, engine::Texture::load("tracks/" + std::to_string(n) + "/icon.png"));
    // The same template serves every track, so once it fails there is no use in trying the others.
    if (!b) break;
    // Either saved list makes a track owned; the listed ids then decide whether it is shown. A
    // listed id that is in neither is still for sale.
    const bool owned = has(owned_in, id) || has(owned_out, id);
    if (owned && has(listed, id)) {
      unlocked_tracks.array_ref().push_back(node_value(b));
      place(b);
    } else if (owned) {
      hidden_tracks.array_ref().push_back(node_value(b));
    } else {
      locked_tracks.array_ref().push_back(node_value(b));
      engine::Node* tag = locked_item_inst.sections().empty()
                              ? nullptr
                              : engine::SceneCodec::unpack(locked_item_inst);
      auto* pt = dynamic_cast<PriceTag*>(tag);
      if (!pt) {
        // An unpacked scene of another type is dropped, and a bare tag takes its place, so a
        // locked track always has a price.
        if (tag) tag->free_now();
        pt = new PriceTag();
      }
      pt->set_name("S_Locked");
      pt->price = 500;
      // The purchase compares this text: it selects the settings key the bought track is saved
      // under and tells that a reorder follows.
      pt->category = "Tracks";
      pt->subcategory = "Standard";
      if (auto* price = pt->find_child_of<ObjLabel>("Label")) {
        // The label is separate from `price`, so both have to be changed together.
        price->label_text = "500";
        price->set_text("500");
      }
      b->add_child(pt);
    }
    r->hud->add_child(b);
    b->remove_from_group("spawned_on_test");
  }
  // The player's tracks: in the list or outside it.
  for (int64_t n : track_folder_numbers(engine::Paths::user({"tracks", "custom"}))) {
    const std::string id = "custom_track_" + std::to_string(n);
    PlacedObject* b = make_track_button(
        id, r->user_load_icon("tracks/custom/" + std::to_string(n) + "/icon.png"));
    if (!b) break;
    // The player's own tracks are never for sale: one that is not listed goes to the hidden list.
    if (has(listed, id)) {
      custom_tracks.array_ref().push_back(node_value(b));
      place(b);
    } else {
      hidden_custom_tracks.array_ref().push_back(node_value(b));
    }
    r->hud->add_child(b);
    b->remove_from_group("spawned_on_test");
  }
  (void)own_in;  // the list decides which of the player's tracks are in it
  // Places of tracks whose folder is gone are dropped.
  for (engine::Node* b : places)
    if (b) added_tracks.array_ref().push_back(node_value(b));
  update_track_btns_pos(locked_tracks.items(), {0, 190});
  update_track_btns_pos(added_tracks.items(), {});
  update_track_btns_pos(hidden_tracks.items(), {});
  update_track_btns_pos(hidden_custom_tracks.items(), {});
  // The chosen tracks come back; only those that entered the legs stay chosen, in order.
  const engine::Array saved = sel_tracks_ids.items();
  // Emptied before the saved choice is replayed, as the counts start from 0 and old entries would
  // be counted twice.
  sel_tracks_ids = engine::Array{};
  legs_list().clear();
  size_t dropped = 0;
  for (const engine::Value& v : saved) {
    engine::Node* b = nullptr;
    for (const engine::Value& it : added_tracks.items())
      if (engine::Node* n = node_of(it); n && n->name() == v.to_string()) {
        b = n;
        break;
      }
    // A longer leg list is the sign that the track was accepted. With a limit of 10, the eleventh
    // saved entry of one track adds no leg, so it is not selected either and counts as dropped.
    const size_t before = legs_list().size();
    if (b) update_track_repetitions(b, 1, true);
    if (legs_list().size() > before)
      sel_tracks_ids.array_ref().push_back(engine::Value(b->name()));
    else
      ++dropped;
  }
  if (dropped > 0)
    engine::log_line("tracks: " + std::to_string(dropped) +
                     " chosen tracks dropped (not listed, gone, or past 10 of one track)");
  save_tracks_settings(true);
  page_refresh(PagedScreen::Tracks);
  // The menu is not open yet at this point, so whatever the refresh has shown is hidden again.
  for (const engine::Value& v : added_tracks.items()) show(node_of(v), false);
  hide_all_tracks();
  // Grey means off, so both modes start switched off.
  for (PlacedObject* o : {dynamic_cast<PlacedObject*>(hud_object(m::kRepeatTracks)),
                          dynamic_cast<PlacedObject*>(hud_object(m::kRemoveTracks))})
    if (engine::Drawable* pic = o ? o->sprite() : nullptr) pic->set_modulate(kGrey);
}

namespace {

engine::OptionList* tracks_page_list(Functions& f, const char* name) {
  engine::Node* page = f.page_node(PagedScreen::Tracks);
  return page ? dynamic_cast<engine::OptionList*>(page->find_child(name)) : nullptr;
}

// Refills from scratch, so calling it again does not pile up entries, and the first entry is
// chosen.
void fill_choices(engine::OptionList* ob, const char* a, const char* b) {
  if (!ob) return;
  ob->clear();
  ob->add_item(std::string("  ") + a);
  ob->add_item(std::string("  ") + b);
  ob->select(0);
}

}  // namespace

// The tracks page's lists choose nothing: every choice shows the whole track list.
void Functions::fill_tracks_page_choices() {
  engine::OptionList* cats = tracks_page_list(*this, m::kCategories);
  engine::OptionList* subs = tracks_page_list(*this, m::kSubcategories);
  fill_choices(cats, "STANDARD", "CUSTOM");
  fill_choices(subs, "HORIZONTAL", "VERTICAL");
  // The entries are refilled on each call, but the signals are connected once; a second connection
  // would run the handlers twice for one choice.
  if (tracks_page_choices_connected) return;
  tracks_page_choices_connected = true;
  if (cats)
    cats->connect(
        "item_selected",
        [this](const engine::Args& a) {
          _on_Tracks_OB_Categories_item_selected(a.empty() ? 0 : a[0].as_int(0));
        },
        0, id());
  if (subs)
    subs->connect(
        "item_selected",
        [this](const engine::Args& a) {
          _on_Tracks_OB_Subcategories_item_selected(a.empty() ? 0 : a[0].as_int(0));
        },
        0, id());
}

// The chosen index is not used: the list is hidden, the second dropdown goes back to its first
// entry, and the first page is shown.
void Functions::_on_Tracks_OB_Categories_item_selected(int64_t) {
  for (const engine::Value& v : added_tracks.items()) show(node_of(v), false);
  fill_choices(tracks_page_list(*this, m::kSubcategories), "HORIZONTAL", "VERTICAL");
  _on_Tracks_OB_Subcategories_item_selected(0);
}

void Functions::_on_Tracks_OB_Subcategories_item_selected(int64_t) {
  page_first(PagedScreen::Tracks);
}

// ---- run-function targets ---------------------------------------------------------------------

void Functions::bind_tracks(engine::ClassInfo& c) {
  // Gives null for a missing argument or one that is not a node, which select_track and
  // update_track_repetitions ignore.
  auto node = [](const engine::Args& a) {
    return a.empty() ? nullptr : dynamic_cast<engine::Node*>(a[0].as_object());
  };
  c.method<Functions>("select_track", [node](Functions& f, const engine::Args& a) {
    f.select_track(node(a));
    return engine::Value();
  });
  c.method<Functions>("end_add_sel_tracks", [](Functions& f, const engine::Args&) {
    // The wait is tested here and not in the method, so a direct call from code is not held back
    // by it.
    if (!f.menu_wait_pending()) f.end_add_sel_tracks();
    return engine::Value();
  });
  run_target(c, "add_more_tracks", &Functions::add_more_tracks);
  run_target(c, "repeat_tracks", &Functions::repeat_tracks);
  run_target(c, "remove_tracks", &Functions::remove_tracks);
  run_target(c, "unselect_all_tracks", &Functions::unselect_all_tracks);
  c.method<Functions>("show_added_tracks", [](Functions& f, const engine::Args& a) {
    // From a menu-map record the arguments are the object and the body.
    const bool flags = !a.empty() && a[0].is_bool();
    // The arguments count only when the first is a bool; otherwise both are true, so a click shows
    // the list after the delay. A single false hides it, also delayed.
    f.show_added_tracks(!flags || a[0].as_bool(true), !flags || a.size() < 2 || a[1].as_bool(true));
    return engine::Value();
  });
  c.method<Functions>("update_track_repetitions", [node](Functions& f, const engine::Args& a) {
    // A missing step is taken as 0, which changes no count.
    f.update_track_repetitions(node(a), a.size() > 1 ? a[1].as_int(0) : 0,
                               a.size() > 2 && a[2].as_bool());
    return engine::Value();
  });
}

}  // namespace game

namespace game {

std::vector<int64_t> Functions::track_folder_numbers(const std::string& folder) {
  // The track editor's working folders -1 and -2 make no buttons.
  return numbered_folders(folder);
}

}  // namespace game
