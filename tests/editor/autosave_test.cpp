// The working copy and the one undo step: sequences of edits, undos, redos, test plays and
// restarts, each checked against the scene and both folders; a fault at every write; and a
// writer killed at random moments, after which every start loads a whole state.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/render/drawable.h"
#include "runtime/map_loader.h"
#include "slots_fixture.h"

using namespace slotstest;

namespace {

// What a folder holds, as the scene would show it after loading it.
std::string folder_shows(EditorScene& s, int64_t id) {
  game::SceneRoot* r = s.another_root();
  game::EditorMapState st;
  game::EditorMapHooks none;
  game::load_map(*r, st, none, game::LoadMode::Reload, id);
  std::string out;
  for (engine::Node* n : r->objects->children()) {
    if (!out.empty()) out += " ";
    out += n->name() + "@" + std::to_string(int(dynamic_cast<engine::Drawable*>(n)->position().x));
  }
  r->parent()->remove_child(r)->free_now();
  return out;
}

// The editor's start: the snapshot emptied, the working copy loaded.
void start(EditorScene& s) {
  game::empty_map(*s.root, s.hooks);
  s.state.autosave_idx = game::kWorkingCopy;
  game::clear_undo_snapshot();
  game::load_map(*s.root, s.state, s.hooks, game::LoadMode::StartUp);
}

void run(EditorScene& s, const std::string& steps) {
  for (char c : steps) switch (c) {
      case 'a':
        s.move("0", s.object("0")->position().x + 100);
        break;
      case 'b':
        s.move("1", s.object("1")->position().x + 100);
        break;
      case 'u':
        game::undo(*s.root, s.state, s.hooks);
        break;
      case 'r':
        game::redo(*s.root, s.state, s.hooks);
        break;
      case 't':  // test play: the shown state written, then reloaded
        game::autosave(*s.root, s.state, s.hooks);
        game::empty_map(*s.root, s.hooks);
        game::load_map(*s.root, s.state, s.hooks, game::LoadMode::Reload, game::kWorkingCopy);
        break;
      case 'R':
        start(s);
        break;
    }
}

}  // namespace

TEST(Autosave, SequencesShowAndKeepTheRightStates) {
  const std::string base = "0@100 1@300";
  struct Case {
    const char* steps;
    std::string scene, working, snapshot;
    int64_t idx;
  } cases[] = {
      {"", base, base, "", -1},
      {"u", "", base, "", -2},  // undo right after a start: an empty track
      {"ur", base, base, "", -1},
      {"uu", "", base, "", -2},
      {"rr", base, base, "", -1},
      {"a", "0@200 1@300", "0@200 1@300", base, -1},
      {"aur", "0@200 1@300", "0@200 1@300", base, -1},
      {"aub", "0@100 1@400", "0@100 1@400", base, -1},
      {"aubr", "0@100 1@400", "0@100 1@400", base, -1},
      {"aubu", base, "0@100 1@400", base, -2},
      {"aut", base, base, base, -2},  // test play while undone writes the shown state
      {"autr", base, base, base, -1},
      {"aR", "0@200 1@300", "0@200 1@300", "", -1},
      {"aRu", "", "0@200 1@300", "", -2},
      {"aRur", "0@200 1@300", "0@200 1@300", "", -1},
  };
  for (const Case& c : cases) {
    EditorScene s;
    s.add_body("0", {100, 0});
    s.add_body("1", {300, 0});
    ASSERT_TRUE(game::autosave(*s.root, s.state, s.hooks));
    start(s);
    run(s, c.steps);
    EXPECT_EQ(s.shown(), c.scene) << c.steps;
    EXPECT_EQ(s.state.autosave_idx, c.idx) << c.steps;
    EXPECT_EQ(folder_shows(s, -1), c.working) << c.steps;
    EXPECT_EQ(folder_shows(s, -2), c.snapshot) << c.steps;
  }
}

TEST(Autosave, WorkingCopyIsWrittenMapLastAsAutosaveWithoutIcon) {
  EditorScene s;
  s.add_body("0", {100, 0});
  s.add_counter("0");
  s.state.map_name = "Mine";
  std::vector<std::string> order;
  engine::set_write_fault([&](const std::string& p) {
    order.push_back(fs::path(p).filename().string());
    return false;
  });
  ASSERT_TRUE(game::autosave(*s.root, s.state, s.hooks, true));
  engine::set_write_fault(nullptr);
  ASSERT_FALSE(order.empty());
  EXPECT_EQ(order.back(), "map.cfg");
  EXPECT_EQ(map_cfg(game::slot_folder(-1)).get_value("Settings", "map_name").as_string(),
            "Autosave");
  EXPECT_FALSE(engine::path_exists(game::slot_folder(-1) + "/icon.png"));
}

TEST(Autosave, UndoButtonsShowWhatApplies) {
  EditorScene s;
  engine::Drawable undo_btn, redo_btn;
  s.hooks.undo_button = &undo_btn;
  s.hooks.redo_button = &redo_btn;
  s.add_body("0", {100, 0});
  s.move("0", 200);
  EXPECT_EQ(undo_btn.modulate().a, 1);
  EXPECT_EQ(redo_btn.modulate().a, 0.5);
  game::undo(*s.root, s.state, s.hooks);
  EXPECT_EQ(undo_btn.modulate().a, 0.5);
  EXPECT_EQ(redo_btn.modulate().a, 1);
}

// Each write of an autosave fails in turn: the scene, both folders, the index and the buttons
// stay as they were.
TEST(Autosave, AFailedWriteChangesNothing) {
  EditorScene s;
  s.add_body("0", {100, 0});
  s.add_body("1", {300, 0});
  s.add_counter("0");
  s.add_timer("0");
  s.move("0", 200);
  s.move("0", 300);
  int writes = 0;
  engine::set_write_fault([&](const std::string&) { return ++writes, false; });
  s.move("0", 400);
  engine::set_write_fault(nullptr);
  ASSERT_GE(writes, 6);  // two object pairs, a counter, a timer, map.cfg
  for (int fail = 1; fail <= writes; ++fail) {
    const std::string working = folder_bytes(game::slot_folder(-1));
    const std::string snapshot = folder_bytes(game::slot_folder(-2));
    const std::string scene = s.shown();
    int n = 0;
    LogCapture log;
    engine::set_write_fault([&](const std::string&) { return ++n == fail; });
    s.object("1")->set_position({999, 0});
    EXPECT_FALSE(game::autosave(*s.root, s.state, s.hooks, true)) << fail;
    engine::set_write_fault(nullptr);
    s.object("1")->set_position({300, 0});
    EXPECT_EQ(folder_bytes(game::slot_folder(-1)), working) << fail;
    EXPECT_EQ(folder_bytes(game::slot_folder(-2)), snapshot) << fail;
    EXPECT_EQ(s.shown(), scene);
    EXPECT_EQ(s.state.autosave_idx, -1);
    EXPECT_TRUE(log.has("working copy was not written")) << fail;
  }
}

// A writer killed at any moment: the next start (sweep, then load) always finds a whole
// working copy, one of the states written.
TEST(Autosave, KilledMidWriteLeavesAWholeWorkingCopy) {
  EditorScene s;
  for (int i = 0; i < 6; ++i) s.add_body(std::to_string(i), {100.0 * i, 0});
  ASSERT_TRUE(game::autosave(*s.root, s.state, s.hooks, true));
  for (int round = 0; round < 12; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      engine::set_log_sink([](const std::string&) {});
      // Every state keeps the objects at x = 100 * i + k: a mixed folder would show it.
      for (int k = 1;; ++k) {
        for (int i = 0; i < 6; ++i) s.object(std::to_string(i))->set_position({100.0 * i + k, 0});
        s.root->num_marbles = k;
        game::autosave(*s.root, s.state, s.hooks, true);
      }
    }
    usleep(2000 + 3000 * round);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    engine::sweep_interrupted_saves(game::slots_folder(), true);
    game::SceneRoot* next = s.another_root();
    game::EditorMapState st;
    game::EditorMapHooks none;
    ASSERT_TRUE(game::load_map(*next, st, none, game::LoadMode::StartUp)) << round;
    ASSERT_EQ(next->objects->child_count(), 6u) << round;
    const int64_t k = next->num_marbles;
    for (int i = 0; i < 6; ++i) {
      auto* o = dynamic_cast<engine::Drawable*>(next->objects->find_child(std::to_string(i)));
      ASSERT_TRUE(o) << round;
      EXPECT_EQ(o->position().x, 100.0 * i + k) << round;
    }
    next->parent()->remove_child(next)->free_now();
  }
}
