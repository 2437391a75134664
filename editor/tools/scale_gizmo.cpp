// The scale gizmo at work: attaching it, the handles' presses, and the resize steps of a
// handle drag on shape objects (size in the sprite) and polygon objects (size in the
// collision nodes).
#include "editor/tools/scale_gizmo.h"

#include <cmath>
#include <vector>

#include "editor/track_editor.h"
#include "engine/core/limits.h"
#include "engine/core/node_tree.h"
#include "engine/input/input.h"
#include "engine/physics/shapes.h"
#include "engine/render/camera.h"
#include "engine/render/polygon.h"
#include "engine/render/sprite.h"
#include "runtime/editor_contract.h"
#include "runtime/obj/placed_object.h"

namespace game {

ENGINE_REGISTER_CLASS(GizmoHandle);
ENGINE_REGISTER_CLASS(ScaleGizmo);

namespace {

// Each colour serves an axis line and the face of its handle; the handle keeps the hue but draws
// with its own opacity.
const engine::Color kXColour{0.5, 0, 1, 0.5};
const engine::Color kYColour{0, 1, 1, 0.5};
constexpr double kLineWidth = 10;
// Palette pictures are 512 x 512; a face without a texture is taken as one.
constexpr engine::Vec2 kDefaultTexture{512, 512};

// The gizmo must be a direct child of the editor; under any other parent this gives null and
// callers leave the editor alone.
TrackEditor* editor_of(const engine::Node* n) {
  return n ? dynamic_cast<TrackEditor*>(n->parent()) : nullptr;
}

// Direct children only, in child order. The order matters, since the first one decides what kind
// of object this is and which scale is read.
std::vector<engine::CollisionShape*> collision_nodes(engine::Node* o) {
  std::vector<engine::CollisionShape*> out;
  for (engine::Node* k : o->children())
    if (auto* s = dynamic_cast<engine::CollisionShape*>(k)) out.push_back(s);
  return out;
}

// The face under a collision node (not the outline `S_Item`).
engine::Drawable* face_of(engine::Node* shape) {
  for (engine::Node* k : shape->children())
    if (k->name() != "S_Item" && !dynamic_cast<engine::Body*>(k))
      if (auto* d = dynamic_cast<engine::Drawable*>(k)) return d;
  return nullptr;
}

// A null face is allowed: both casts then give null and the default size is returned. step relies
// on this for polygon objects without a face.
engine::Vec2 texture_size(const engine::Drawable* face) {
  if (auto* s = dynamic_cast<const engine::Sprite*>(face); s && !s->texture().empty())
    return s->texture().size();
  if (auto* p = dynamic_cast<const engine::Polygon*>(face); p && !p->texture.empty())
    return p->texture.size();
  return kDefaultTexture;
}

// The shape object's collision node (a circle or a rectangle), else null.
engine::CollisionShape* round_or_box(engine::Node* o) {
  // Only the first collision node decides. Null sends step and apply_minimum on to the polygon
  // case.
  std::vector<engine::CollisionShape*> shapes = collision_nodes(o);
  if (shapes.empty()) return nullptr;
  engine::CollisionShape* s = shapes.front();
  if (dynamic_cast<engine::CircleShape*>(s) || dynamic_cast<engine::RectangleShape*>(s)) return s;
  return nullptr;
}

// Sizes that reach physics: a scale through zero must not make a shape the engine refuses.
double physical(double v) { return std::fmax(std::fabs(v), engine::limits::kMinSizePx); }

// Gives `shape` the size a face of `scale` over a texture of `tex` shows.
void size_shape(engine::CollisionShape* shape, engine::Vec2 scale, engine::Vec2 tex) {
  // Radius and extents are half sizes: a scale of 0.5 over 512 pixels gives 128, and so does -0.5.
  // A circle takes its radius from x alone.
  if (auto* c = dynamic_cast<engine::CircleShape*>(shape))
    c->set_radius(physical(scale.x * tex.x / 2));
  else if (auto* r = dynamic_cast<engine::RectangleShape*>(shape))
    r->set_extents({physical(scale.x * tex.x / 2), physical(scale.y * tex.y / 2)});
}

// The area of area mode under the collision node takes the body shape's size.
void size_area(engine::CollisionShape* shape) {
  for (engine::Node* k : shape->children()) {
    auto* area = dynamic_cast<engine::Area*>(k);
    if (!area) continue;
    // A circle copies only to circles and a rectangle only to rectangles. The body shape must have
    // its new size before this runs.
    for (engine::CollisionShape* s : collision_nodes(area)) {
      auto* c = dynamic_cast<engine::CircleShape*>(shape);
      auto* r = dynamic_cast<engine::RectangleShape*>(shape);
      if (auto* ac = dynamic_cast<engine::CircleShape*>(s); ac && c) ac->set_radius(c->radius());
      if (auto* ar = dynamic_cast<engine::RectangleShape*>(s); ar && r)
        ar->set_extents(r->extents());
    }
  }
}

void size_corners(engine::Node* o, engine::Vec2 size) {
  engine::Node* sel = o->find_child("Select");
  if (!sel) return;
  TrackEditor* r = dynamic_cast<TrackEditor*>(scene_root_of(o));
  engine::Camera* cam = r ? r->camera() : nullptr;
  const engine::Vec2 z = cam ? cam->zoom() : engine::Vec2(1, 1);
  // Without an editor or camera the factor is -5 and the zoom 1.
  const double zm = r ? r->zoom_multi : -5;
  for (const char* n : {"Corner1", "Corner2"})
    if (auto* c = dynamic_cast<engine::Sprite*>(sel->find_child(n))) {
      c->region_enabled = true;
      // The offset grows with the zoom: zoom 2 and factor -5 give 10. Absolute values keep the
      // region positive for a mirrored object.
      c->region = engine::Rect2({std::fabs(z.x * zm), std::fabs(z.y * zm)},
                                {std::fabs(size.x), std::fabs(size.y)});
    }
}

// Rebuilds a shape object's body shape, area and corners from its face's scale.
void rebuild_shape_object(engine::Node* o, engine::CollisionShape* shape, engine::Drawable* face) {
  // The face's scale is the source and all else follows from it. The body shape comes before the
  // area, which copies it.
  const engine::Vec2 tex = texture_size(face);
  size_shape(shape, face->scale(), tex);
  size_area(shape);
  size_corners(o, face->scale() * tex);
}

bool below_minimum(engine::Vec2 s) {
  // Magnitudes are compared, so a mirrored object is judged by its size. x decides first; y counts
  // only when x equals its minimum.
  const engine::Vec2 a{std::fabs(s.x), std::fabs(s.y)}, m = ScaleGizmo::kMinScale;
  return a.x < m.x || (a.x == m.x && a.y < m.y);
}

// Path points carry a path id; mode_resize uses this to give them no gizmo.
bool is_path_point(engine::Node* n) {
  auto* po = dynamic_cast<PlacedObject*>(n);
  return po && !po->path_id.is_nil();
}

}  // namespace

// ---- the handles ---------------------------------------------------------------------------

void GizmoHandle::on_input_event(const engine::Value&, const engine::InputEvent& e, int) {
  // The press only raises a flag. The drag itself runs in ScaleGizmo::on_input, so it goes on when
  // the pointer leaves the handle's circle.
  if (!engine::event_is_action_pressed(e, engine::Action::Click)) return;
  auto* g = dynamic_cast<ScaleGizmo*>(parent());
  if (!g) return;
  (x_axis ? g->is_dragging_x : g->is_dragging_y) = true;
}

void GizmoHandle::draw(engine::Canvas& c) {
  const engine::Color face = x_axis ? kXColour : kYColour;
  // The white disc goes first and the coloured one, 8 smaller in radius, on top, which leaves a
  // white rim.
  c.draw_circle({}, ScaleGizmo::kHandleRadius, {1, 1, 1, 0.8});
  c.draw_circle({}, ScaleGizmo::kHandleRadius - 8, {face.r, face.g, face.b, 0.9});
}

// ---- the gizmo -----------------------------------------------------------------------------

void ScaleGizmo::bind(engine::ClassInfo& c) {
  c.prop("is_dragging_x", &ScaleGizmo::is_dragging_x);
  c.prop("is_dragging_y", &ScaleGizmo::is_dragging_y);
  c.prop("scale_dir", &ScaleGizmo::scale_dir);
}

ScaleGizmo::ScaleGizmo() {
  // Both handles are made here and stay children of the gizmo, so the other methods use x_ and y_
  // without a null check.
  for (bool x : {true, false}) {
    auto* h = new GizmoHandle();
    h->set_name(x ? "XHandler" : "YHandler");
    h->x_axis = x;
    h->set_position(x ? kXRest : kYRest);
    // A press target only: it touches nothing.
    h->set_collision_layer(0);
    h->set_collision_mask(0);
    h->set_input_pickable(true);
    auto* s = new engine::CircleShape();
    s->set_name("CollisionShape");
    s->set_radius(kHandleRadius);
    h->add_child(s);
    add_child(h);
    (x ? x_ : y_) = h;
  }
  set_input_processing(true);
}

// The target is kept by id and looked up at each use; on_input stops when the lookup gives
// nothing.
engine::Node* ScaleGizmo::attached() const { return engine::Object::get<engine::Node>(object); }

void ScaleGizmo::attach(engine::Node* target) {
  auto* d = dynamic_cast<engine::Drawable*>(target);
  if (!d) return;
  object = target->id();
  const engine::Transform2D at = d->global_transform();
  // mode_resize attaches on every tick of a press. Doing this part only when the target's position
  // differs keeps those repeated calls from ending a drag that is under way.
  if (global_position() != at.origin) {
    set_global_position(at.origin);
    set_global_rotation(at.rotation());
    // A circle grows evenly: no Y handle.
    engine::CollisionShape* s = round_or_box(target);
    const bool circle = s && s->is_circle();
    // For a circle the hidden handle rests at the origin, so the Y line in draw has no length.
    y_->set_position(circle ? engine::Vec2{0, 0} : kYRest);
    y_->set_visible(!circle);
    if (TrackEditor* r = editor_of(this)) {
      // Clearing this makes mode_resize return early until an object is pressed again.
      r->placed_obj_sel = false;
      r->placed_obj_sel_top = engine::Array{};
    }
    is_dragging_x = is_dragging_y = false;
  }
  set_visible(true);
}

void ScaleGizmo::hide() {
  set_visible(false);
  // A hidden gizmo cannot be released over: the drag ends here, without a step, and gives
  // the camera back.
  if (is_dragging_x || is_dragging_y)
    if (TrackEditor* r = editor_of(this)) r->action_exit = false;
  is_dragging_x = is_dragging_y = false;
  // Zero means no direction chosen; the next drag reads the sign of its target anew.
  scale_dir = 0;
  x_->set_position(kXRest);
  // A hidden Y handle belongs to a circle and must stay at the origin.
  if (y_->visible()) y_->set_position(kYRest);
}

void ScaleGizmo::on_input(const engine::InputEvent& e) {
  if (!is_dragging_x && !is_dragging_y) return;
  engine::Node* target = attached();
  TrackEditor* r = editor_of(this);
  // With the settings panel open, or the target gone from the tree, events leave the drag as it
  // is.
  if (!target || !target->is_inside_tree() || !r || r->panel_visible(editor::kSettings)) return;
  // Holds the camera still while a handle is dragged; the release and hide() give it back.
  r->action_exit = true;
  if (engine::event_is_action_released(e, engine::Action::Click)) {
    scale_dir = 0;
    if (is_dragging_x) {
      is_dragging_x = false;
      x_->set_position(kXRest);
    } else {
      is_dragging_y = false;
      y_->set_position(kYRest);
    }
    // The minimum is applied before saving, so the stored size is the final one. A whole drag
    // makes one save.
    apply_minimum(target);
    r->autosave(true);
    r->action_exit = false;
    return;
  }
  double dx = 0, dy = 0;
  if (e.kind == engine::InputKind::PointerMotion) {
    // Local coordinates turn with the gizmo, so each handle slides along its own axis even on a
    // rotated object.
    const engine::Vec2 local = to_local(r->pointer_world());
    if (is_dragging_x) {
      x_->set_position({local.x, x_->position().y});
      dx = e.relative.x * kStep;
    }
    if (is_dragging_y) {
      y_->set_position({y_->position().x, local.y});
      // The view's y grows downwards, so the minus makes an upward drag enlarge.
      dy = -e.relative.y * kStep;
    }
  }
  // The direction is chosen once per drag from the starting scale. At x scale -0.5 it is -1, so a
  // step of +0.1 gives -0.6 and the mirrored object grows too. Choosing it again on each event
  // would reverse the drag once the scale passed zero.
  if (scale_dir == 0) {
    engine::Vec2 s{1, 1};
    if (engine::CollisionShape* shape = round_or_box(target)) {
      if (engine::Drawable* f = face_of(shape)) s = f->scale();
    } else if (std::vector<engine::CollisionShape*> nodes = collision_nodes(target);
               !nodes.empty()) {
      s = nodes.front()->scale();
    }
    scale_dir = (is_dragging_x ? s.x : s.y) < 0 ? -1 : 1;
  }
  step(target, dx, dy);
}

void ScaleGizmo::step(engine::Node* target, double dx, double dy) {
  // No direction yet counts as positive.
  const double dir = scale_dir == 0 ? 1 : scale_dir;
  if (engine::CollisionShape* shape = round_or_box(target)) {
    engine::Drawable* face = face_of(shape);
    if (!face) return;
    // The size lives in the face: the collision node goes back to (1, 1), a flip with it.
    shape->set_scale({1, 1});
    const bool circle = shape->is_circle();
    // A circle takes dx on both axes and ignores dy. From (0.5, 0.5) a dx of 0.1 gives (0.6, 0.6),
    // which over 512 pixels is a radius of 153.6.
    face->set_scale(face->scale() + engine::Vec2(dx, circle ? dx : dy) * dir);
    rebuild_shape_object(target, shape, face);
    return;
  }
  std::vector<engine::CollisionShape*> nodes;
  for (engine::CollisionShape* s : collision_nodes(target))
    if (dynamic_cast<engine::PolygonShape*>(s)) nodes.push_back(s);
  if (nodes.empty()) return;
  // Each node gets the same amount added, not the same factor: scales 1 and 2 become 1.1 and 2.1
  // after a step of 0.1.
  for (engine::CollisionShape* s : nodes) s->set_scale(s->scale() + engine::Vec2(dx, dy) * dir);
  engine::Drawable* face = face_of(nodes.front());
  size_corners(target, nodes.front()->scale() * texture_size(face));
}

void ScaleGizmo::apply_minimum(engine::Node* target) {
  if (engine::CollisionShape* shape = round_or_box(target)) {
    engine::Drawable* face = face_of(shape);
    if (!face || !below_minimum(face->scale())) return;
    // Both axes are replaced, and the shape, area and corners are rebuilt because they still have
    // the smaller size.
    face->set_scale(kMinScale);
    rebuild_shape_object(target, shape, face);
    return;
  }
  for (engine::CollisionShape* s : collision_nodes(target))
    if (dynamic_cast<engine::PolygonShape*>(s)) {
      if (below_minimum(s->scale())) {
        // A polygon's size is this node's scale, so apart from it only the corners need updating.
        s->set_scale(kMinScale);
        size_corners(target, kMinScale * texture_size(face_of(s)));
      }
      return;
    }
}

void ScaleGizmo::draw(engine::Canvas& c) {
  // Lines end at the handles' current positions, so they stretch with a drag.
  c.draw_line(x_->position(), {0, 0}, kXColour, kLineWidth);
  c.draw_line({0, 0}, y_->position(), kYColour, kLineWidth);
}

// ---- the resize tool -------------------------------------------------------------------------

void TrackEditor::mode_resize() {
  const engine::NodeTree* t = tree();
  const engine::Input* in = t ? engine::Input::find(*t) : nullptr;
  // The release's tick counts too: the press may have come with it.
  if (!in || !placed_obj_sel ||
      !(in->is_action_pressed(engine::Action::Click) ||
        in->is_action_just_released(engine::Action::Click)))
    return;
  // With several objects selected, the last one gets the gizmo.
  std::vector<engine::Node*> sel = selection();
  if (sel.empty() || is_path_point(sel.back())) return;
  update_handlers(sel.back());
}

void TrackEditor::update_handlers(engine::Node* target) {
  if (auto* g = dynamic_cast<ScaleGizmo*>(scale_handlers)) g->attach(target);
}

void TrackEditor::hide_handlers() {
  // Also called by spawn_from_itemlist, so no gizmo stays on an old object while new ones are
  // carried.
  if (auto* g = dynamic_cast<ScaleGizmo*>(scale_handlers)) g->hide();
}

}  // namespace game
