#pragma once
// The working copy and the one undo step. Every completed edit ends with autosave(true): the
// working copy `tracks/custom/-1/` it replaces becomes the undo snapshot `-2` (moved, not
// copied), then the new state is the working copy. Undo shows the snapshot, redo the working
// copy again; `autosave_idx` says which one the scene shows.
//
//   state    autosave_idx  undo             redo             recorded edit
//   newest   -1            snapshot shown   nothing          snapshot := old copy; copy := new
//   undone   -2            nothing          copy shown       snapshot kept; copy := new; newest
//
// A write that fails changes nothing: the scene, both folders, the buttons and the index
// stay as they were (one log line).
#include "editor/track_slots.h"

namespace game {

class SceneRoot;

// Writes the working copy; with `save_undo` first keeps the undo step. False when nothing
// was written.
bool autosave(SceneRoot& root, EditorMapState& state, const EditorMapHooks& hooks,
              bool save_undo = false);

// The undo and redo buttons. Each does nothing where it does not apply.
void undo(SceneRoot& root, EditorMapState& state, const EditorMapHooks& hooks);
void redo(SceneRoot& root, EditorMapState& state, const EditorMapHooks& hooks);

// Opacity of the two buttons: 1 available, 0.5 dimmed.
void set_undo_opacities(const EditorMapHooks& hooks, double undo_alpha, double redo_alpha);

}  // namespace game
