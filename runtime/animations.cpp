// The scene root's operations that start or rewind every animation of a map.
#include "runtime/obj/obj_tween.h"
#include "runtime/obj/path_object.h"
#include "runtime/obj/placed_base.h"
#include "runtime/scene_root.h"

namespace game {

namespace {
// The node's own tween of that name, or else, for a path object, its rider's.
ObjTween* tween_of(engine::Node* n, const char* name) {
  if (auto* t = dynamic_cast<ObjTween*>(n->find_child(name))) return t;
  if (auto* p = dynamic_cast<PathObject*>(n))
    if (PlacedBase* r = p->rider()) return dynamic_cast<ObjTween*>(r->find_child(name));
  return nullptr;
}

std::vector<engine::Node*> children_of(engine::Node* n) {
  return n ? n->children() : std::vector<engine::Node*>{};
}
}  // namespace

void SceneRoot::start_animations(bool start, engine::Node* path) {
  if (!start) {
    reset_all_tweens(children_of(hud));
    reset_all_tweens(children_of(objects));
    return;
  }
  std::vector<PathObject*> paths;
  if (auto* one = dynamic_cast<PathObject*>(path)) {
    if (PlacedBase* r = one->rider()) start_all_tweens({r});
    paths.push_back(one);
  } else {
    start_all_tweens(children_of(hud));
    start_all_tweens(children_of(objects));
    for (const engine::Value& v : path_nodes.items())
      if (auto* p = dynamic_cast<PathObject*>(v.as_object())) paths.push_back(p);
  }
  for (PathObject* p : paths) {
    PlacedBase* r = p->rider();
    if (r && !r->anim_astart && anim_type.empty()) continue;
    p->begin_animation();
    for (const engine::Value& v : p->path_children.items())
      if (auto* child = dynamic_cast<PathObject*>(v.as_object())) child->begin_animation();
  }
}

void SceneRoot::start_all_tweens(const std::vector<engine::Node*>& nodes) {
  for (engine::Node* n : nodes) {
    if (!n) continue;
    // A path object has no flag of its own, so its rider's tweens start whatever the rider's.
    if (auto* b = dynamic_cast<PlacedBase*>(n))
      if (!b->anim_astart && anim_type.empty()) continue;
    if (ObjTween* t = tween_of(n, "TweenRot")) t->start_anim();
    if (ObjTween* t = tween_of(n, "TweenScale")) t->start_anim();
  }
}

void SceneRoot::reset_all_tweens(const std::vector<engine::Node*>& nodes) {
  for (engine::Node* n : nodes) {
    if (!n) continue;
    if (auto* p = dynamic_cast<PathObject*>(n)) {
      p->start_tween(p->path_mode == 3);
      if (engine::Tween* t = p->path_tween()) {
        t->reset_all();
        if (p->uoffset != 0 && p->follower()) p->follower()->set_unit_offset(p->uoffset);
        t->remove_all();
      }
    }
    if (ObjTween* t = tween_of(n, "TweenRot")) t->reset_anim();
    if (ObjTween* t = tween_of(n, "TweenScale")) t->reset_anim();
  }
}

}  // namespace game
