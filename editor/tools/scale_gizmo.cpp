// The resize tool and its handles.
#include "editor/tools/scale_gizmo.h"

#include "editor/track_editor.h"

namespace game {

ENGINE_REGISTER_CLASS(GizmoHandle);
ENGINE_REGISTER_CLASS(ScaleGizmo);

void GizmoHandle::on_input_event(const engine::Value&, const engine::InputEvent&, int) {}
void GizmoHandle::draw(engine::Canvas&) {}

void ScaleGizmo::bind(engine::ClassInfo&) {}
ScaleGizmo::ScaleGizmo() {}
engine::Node* ScaleGizmo::attached() const { return engine::Object::get<engine::Node>(object); }
void ScaleGizmo::attach(engine::Node*) {}
void ScaleGizmo::hide() {}
void ScaleGizmo::on_input(const engine::InputEvent&) {}
void ScaleGizmo::draw(engine::Canvas&) {}
void ScaleGizmo::step(engine::Node*, double, double) {}
void ScaleGizmo::apply_minimum(engine::Node*) {}

void TrackEditor::mode_resize() {}
void TrackEditor::update_handlers(engine::Node*) {}
void TrackEditor::hide_handlers() {}

}  // namespace game
