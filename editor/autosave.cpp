/*
 * Moves the editor between the two saved states of the map, keeping `autosave_idx` and the button
 * opacities in agreement. An autosave writes first and updates both afterwards; undo and redo
 * empty the scene and load the other folder, and return at once unless the index names the state
 * they leave.
 */
#include "editor/autosave.h"

#include "engine/render/drawable.h"
#include "runtime/scene_root.h"

namespace game {

namespace {

// Changes alpha alone, so a button keeps its tint; a null or undrawable node is skipped.
void set_alpha(engine::Node* n, double a) {
  if (auto* d = dynamic_cast<engine::Drawable*>(n)) {
    engine::Color c = d->modulate();
    c.a = a;
    d->set_modulate(c);
  }
}

}  // namespace

void set_undo_opacities(const EditorMapHooks& hooks, double undo_alpha, double redo_alpha) {
  set_alpha(hooks.undo_button, undo_alpha);
  set_alpha(hooks.redo_button, redo_alpha);
}

bool autosave(SceneRoot& root, EditorMapState& state, const EditorMapHooks& hooks, bool save_undo) {
  // Shown undone, the snapshot already holds the state before this edit: it stays.
  const bool keep_snapshot = save_undo && state.autosave_idx == kWorkingCopy;
  if (!write_working_copy(root, save_options(state), keep_snapshot)) return false;
  // A plain save leaves index and buttons alone, so it opens no new undo step.
  if (save_undo) {
    set_undo_opacities(hooks, 1, 0.5);
    state.autosave_idx = kWorkingCopy;
  }
  return true;
}

void undo(SceneRoot& root, EditorMapState& state, const EditorMapHooks& hooks) {
  if (state.autosave_idx != kWorkingCopy) return;
  set_undo_opacities(hooks, 0.5, 1);
  empty_map(root, hooks);
  state.autosave_idx = kUndoSnapshot;
  load_map(root, state, hooks, LoadMode::Reload, kUndoSnapshot);
}

void redo(SceneRoot& root, EditorMapState& state, const EditorMapHooks& hooks) {
  if (state.autosave_idx != kUndoSnapshot) return;
  set_undo_opacities(hooks, 1, 0.5);
  empty_map(root, hooks);
  state.autosave_idx = kWorkingCopy;
  load_map(root, state, hooks, LoadMode::Reload, kWorkingCopy);
}

}  // namespace game
