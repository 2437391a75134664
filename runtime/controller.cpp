/*
 * Registers the controller's members with the engine and recognises the boss marble by the name of
 * the file a placed object was made from. The overridable defaults stay in the header, so only
 * this check has a body here.
 */
#include "runtime/controller.h"

#include <string_view>

#include "runtime/obj/placed_base.h"

namespace game {

ENGINE_REGISTER_CLASS(ControllerSurface);

void ControllerSurface::bind(engine::ClassInfo& c) {
  using C = ControllerSurface;
  using engine::PropKind;
  c.prop("trail_width", &C::trail_width);
  c.prop("trail_length", &C::trail_length);
  c.prop("upd_trail_lapse", &C::upd_trail_lapse);
  c.prop("sel_trail", &C::sel_trail, PropKind::Nullable);
  c.prop("sel_outline", &C::sel_outline, PropKind::Nullable);
  c.prop("mixing", &C::mixing);
  c.prop("show_marbles_names", &C::show_marbles_names);
  c.prop("showing_reward", &C::showing_reward);
  c.prop("infection", &C::infection);
  c.prop("btb_was_elim", &C::btb_was_elim);
  c.prop("btb_elim_marbles_ids", &C::btb_elim_marbles_ids);
  c.prop("btb_round_elim_m", &C::btb_round_elim_m);
  c.prop("rem_marbles_ids", &C::rem_marbles_ids);
  c.prop("dis_marbles_col", &C::dis_marbles_col);
  c.prop("is_teams", &C::is_teams);
  c.prop("cam_mode", &C::cam_mode);
  c.prop("drag_marbles", &C::drag_marbles);
  c.prop("obstacles_color", &C::obstacles_color);
}

// Folder and extension are optional, but the file name must match whole: "maps/obj_1561.scn" and
// plain "obj_1561" pass, "myobj_1561" does not. Nodes that are not PlacedBase answer false.
bool ControllerSurface::is_boss_marble(const engine::Node* body) const {
  auto* b = dynamic_cast<const PlacedBase*>(body);
  if (!b) return false;
  // The loader names the scene file it read ("<folder>/obj_1561.scn").
  std::string_view f = b->made_from;
  if (f.ends_with(".scn")) f.remove_suffix(4);
  if (!f.ends_with("obj_1561")) return false;
  // The name is 8 characters long, so the character before it sits at size - 9; the size test
  // comes first to keep that index in range.
  return f.size() == 8 || f[f.size() - 9] == '/';
}

}  // namespace game
