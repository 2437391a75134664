/*
 * Moves a touching body indirectly: the handler picks one linked target and fills the body's
 * pending-move fields, which the body applies at its next force integration. The target handles
 * also feed the editor's link drawing, which shows the first live target alone and stays hidden in
 * play and in screenshots.
 */
#include "runtime/obj/teleport.h"

#include "engine/render/canvas.h"
#include "runtime/obj/pending_move.h"
#include "runtime/obj/placed_object.h"
#include "runtime/obj/props.h"
#include "runtime/obj/teleport_choice.h"
#include "runtime/scene_root.h"

namespace game {

ENGINE_REGISTER_CLASS(Teleport);

void Teleport::bind(engine::ClassInfo& c) {
  using T = Teleport;
  c.prop("is_target", &T::is_target);
  c.prop("target_nodes", &T::target_nodes);
  transient(c, "target_nodes");  // handles; the settings file stores the names
  c.prop("tp_mode", &T::tp_mode);
  c.prop("tp_count", &T::tp_count);
  c.prop("tp_line_color", &T::tp_line_color);
  c.prop("tp_line_width", &T::tp_line_width);
  c.prop("tp_point_radius", &T::tp_point_radius);
  c.method<T>("_on_Teleport_body_entered", [](T& t, const engine::Args& a) {
    // An argument that is not a node casts to null, which `body_entered` turns away.
    if (!a.empty()) t.body_entered(dynamic_cast<engine::Node*>(a[0].as_object()));
    return engine::Value();
  });
}

Teleport::Teleport() { set_name("Teleport"); }

void Teleport::body_entered(engine::Node* body) {
  auto* b = dynamic_cast<PlacedObject*>(body);
  auto* owner = dynamic_cast<PlacedObject*>(parent());
  SceneRoot* r = scene_root_of(this);
  if (is_target || !b || !owner || !r || !owner->layer_matches(b)) return;
  // Targets freed since they were linked are skipped, not followed.
  std::vector<engine::Drawable*> targets;
  for (const engine::Value& v : target_nodes.items())
    if (auto* d = dynamic_cast<engine::Drawable*>(v.as_object())) targets.push_back(d);
  // The index counts live targets only. With three of them and `tp_count` at -1, "alternate" gives
  // 0, 1, 2, then 0 again.
  int i = choose_teleport_target(tp_mode, tp_count, targets.size(), r->rng);
  if (i < 0) return;
  // The target's position is read now, and the body holds one pending move, so a later touch
  // before it is applied replaces this one.
  b->new_pos = targets[static_cast<size_t>(i)]->global_position();
  b->pos_op = kPosSet;
  b->tp_pinmode = false;
  b->teleport_state = true;
}

void Teleport::draw(engine::Canvas& canvas) {
  SceneRoot* r = scene_root_of(this);
  if (!r || r->playing() || r->taking_ss()) return;
  engine::Drawable* first = nullptr;
  for (const engine::Value& v : target_nodes.items())
    if ((first = dynamic_cast<engine::Drawable*>(v.as_object()))) break;
  if (!first) return;
  // Drawing uses local coordinates: the teleport is the origin and the target's world position has
  // to be converted.
  engine::Vec2 to = to_local(first->global_position());
  double radius = static_cast<double>(tp_point_radius);
  canvas.draw_circle({0, 0}, radius, tp_line_color);
  canvas.draw_circle(to, radius, tp_line_color);
  canvas.draw_line({0, 0}, to, tp_line_color, static_cast<double>(tp_line_width));
}

}  // namespace game
