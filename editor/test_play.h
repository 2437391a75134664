#pragma once
// Test play in the track editor: the Test button's three states (read from its picture and
// the tree's pause), the start that writes and reloads the working copy and puts every
// object into play, Reset back to the state of the start, test marbles and the follow camera.
//
//   editing  (picture right, tree running) --Test--> running
//   running  (picture pause)               --Test--> paused (picture right, tree paused)
//   paused                                 --Test--> running
//   running or paused                      --Reset--> editing
//
// A start whose autosave fails does not start: it would reload a stale working copy.
#include <cstdint>
#include <functional>
#include <string>

#include "editor/track_slots.h"
#include "engine/core/math.h"

namespace engine {
class BaseButton;
class ImageButton;
class Node;
}  // namespace engine

namespace game {

class SceneRoot;

inline constexpr const char* kTestRightPicture = "interface/editor/right.png";
inline constexpr const char* kTestPausePicture = "interface/editor/pause.png";
inline constexpr const char* kTestMarbleScene = "assets/testmarble";
inline constexpr int kMaxTestMarbles = 50;

// The nodes test play shows, hides and tints; null ones are skipped.
struct TestPlayView {
  engine::ImageButton* test = nullptr;        // `TB_Test`
  engine::Node* reset = nullptr;              // `TB_Reset`
  engine::BaseButton* test_marble = nullptr;  // `TB_TestMarble` (toggle)
  engine::Node* cam_follow = nullptr;         // `TB_CamFollow`
  engine::Node* cam_fol_left = nullptr;       // `TB_CamFolLeft`
  engine::Node* cam_fol_right = nullptr;      // `TB_CamFolRight`
  engine::Node* palette = nullptr;
  engine::Node* scene_options = nullptr;   // `SceneOptions`
  engine::Node* object_options = nullptr;  // `ObjectOptions`
  engine::Node* grid_button = nullptr;     // `TB_Grid`
  engine::Node* undo_button = nullptr;     // `TB_Undo`
  engine::Node* redo_button = nullptr;     // `TB_Redo`
  engine::Node* get_coins = nullptr;       // `GetCoins`
  engine::Node* reward = nullptr;          // `Reward`
};

// What test play keeps on the root.
struct TestPlayState {
  engine::Vec2 prev_cam_pos, prev_cam_zoom{1, 1};
  int64_t camfol_idx = 0;  // the followed test marble
  bool* is_scrolling = nullptr;
};

// What the start reaches of the rest of the editor.
struct TestPlayHooks {
  std::function<void()> choose_cam_tool;  // the camera tool
  std::function<void(engine::Node*)> set_obj_for_test;
  std::function<void()> hide_gizmo;
};

enum class TestState { Editing, Running, Paused };
TestState test_state(const SceneRoot& root, const TestPlayView& view);

// The Test button.
void test_button_up(SceneRoot& root, EditorMapState& map, const EditorMapHooks& hooks,
                    const TestPlayView& view, TestPlayState& tp, const TestPlayHooks& th);
// The Reset button: back to editing with the working copy of the start reloaded.
void reset_button_up(SceneRoot& root, EditorMapState& map, const EditorMapHooks& hooks,
                     const TestPlayView& view, TestPlayState& tp);

// The test-marble toggle: gold while pressed, white when not.
void test_marble_button_up(const TestPlayView& view);
// A test marble at `world` (one per tap, on the release); none past 50. Returns it or null.
engine::Node* spawn_test_marble(SceneRoot& root, engine::Vec2 world);

// The follow camera and its arrows (which wrap round the test marbles).
void cam_follow_button_up(SceneRoot& root, const TestPlayView& view, TestPlayState& tp);
void cam_fol_step(SceneRoot& root, const TestPlayView& view, TestPlayState& tp, int step);

// The object settings panel's lock on Test, Undo and Redo (while it is open).
void disable_editor_options(const TestPlayView& view, bool disabled);

}  // namespace game
