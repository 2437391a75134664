#include "runtime/obj/placed_base.h"

#include "engine/core/node_tree.h"
#include "runtime/obj/props.h"
#include "runtime/scene_root.h"

namespace game {

engine::Value empty_record(int events) {
  engine::Array a;
  for (int i = 0; i < events; ++i) a.push_back(engine::Array{});
  return a;
}

void PlacedBase::bind(engine::ClassInfo& c) {
  using B = PlacedBase;
  using engine::PropKind;
  using engine::Type;
  c.prop("layer_idx", &B::layer_idx, PropKind::Nullable, Type::Int);
  c.prop("saved_id", &B::saved_id, PropKind::Nullable, Type::String);
  c.prop("group_id", &B::group_id);
  c.prop("edit_layer", &B::edit_layer);
  c.prop("categories", &B::categories, PropKind::Fixed, Type::Array);
  c.prop("body_mode", &B::body_mode);
  c.prop("vel", &B::vel);
  c.prop("angvel", &B::angvel);
  c.prop("grav_dir", &B::grav_dir);
  c.prop("grav_strength", &B::grav_strength);
  c.prop("anim_astart", &B::anim_astart);
  c.prop("anim_rot", &B::anim_rot, PropKind::Nullable, Type::Bool);
  c.prop("anim_scale", &B::anim_scale, PropKind::Nullable, Type::Bool);
  c.prop("follow_path", &B::follow_path);
  c.prop("is_pinned", &B::is_pinned);
  c.prop("click_delay", &B::click_delay);
  c.prop("timetolive", &B::timetolive);
  c.prop("save_on_del", &B::save_on_del);
  c.prop("in_tree", &B::in_tree);
  c.prop("in_hud", &B::in_hud);
  c.prop("part_of_track", &B::part_of_track);
  transient(c, "part_of_track");
  c.method<B>("timetolive_timeout", [](B& b, const engine::Args&) {
    b.timetolive_timeout();
    return engine::Value();
  });
}

void PlacedBase::on_enter_tree() {
  root_ = scene_root_of(this);
  if (root_ && root_->test) add_to_group("spawned_on_test");
}

void PlacedBase::on_exit_tree() { root_ = nullptr; }

void PlacedBase::timetolive_timeout() {
  engine::Node* p = parent();
  if (!p) return;
  SceneRoot* r = root_ ? root_ : scene_root_of(this);
  engine::NodeTree* t = tree();
  // Without a root to hold it nobody could add it back; it goes at the end of the frame.
  if (!r && !t) return;
  p->remove_child(this);
  if (r)
    r->hold_removed(this);
  else
    t->queue_free(this);
}

}  // namespace game
