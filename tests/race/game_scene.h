#pragma once
// The game scene with the built data and a fresh user folder: the root with its controller,
// the menu map in play and the controller's panels under `HUD2`.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/node_tree.h"
#include "engine/core/random.h"
#include "engine/io/config_file.h"
#include "engine/io/paths.h"
#include "engine/ui/control.h"
#include "race/functions.h"
#include "runtime/game_root.h"
#include "runtime/menu_contract.h"
#include "runtime/obj/obj_label.h"
#include "runtime/obj/path_object.h"
#include "runtime/obj/placed_object.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_folder.h"

namespace racetest {

namespace m = game::menu;

struct GameScene : ::testing::Test {
  testsupport::TempFolder user{"race"};
  engine::NodeTree tree;
  game::MapEditor* root = nullptr;
  game::Functions* f = nullptr;

  void SetUp() override {
    // Every random source, the roots' own included, replays alike from run to run.
    engine::Random::seed_randomize(1);
    engine::Paths::set_roots(TEST_DATA, user.path);
    root = new game::MapEditor();
    tree.set_current_scene(root);
    f = dynamic_cast<game::Functions*>(root->functions());
    ASSERT_NE(f, nullptr);
    f->rng.set_seed(5);
    tree.step(2);  // the controller's start-up follows the root's
  }

  std::string user_file(const std::string& name) const { return user / name; }
  void write_user_file(const std::string& name, const std::string& text) const {
    std::ofstream(user_file(name)) << text;
  }
  engine::ConfigFile read_settings() const {
    engine::ConfigFile c;
    c.load(user_file("settings.cfg"));
    return c;
  }
  bool shown(const char* panel, const std::string& path) const {
    engine::Control* c = f->control(panel, path);
    return c && c->visible();
  }
  engine::Value::ArrayRef slot(int n) const { return root->category_slot(n); }
  // As the finish line does: the handler sees the marble still racing, then it counts as
  // finished.
  void finish(game::PlacedObject* mb, bool eliminated = false) {
    f->update_fin_marble_label(nullptr, mb, eliminated);
    auto racing = slot(m::kSlotRacing);
    for (auto it = racing->begin(); it != racing->end(); ++it)
      if ((*it)[0].as_object() == mb) {
        slot(m::kSlotFinished)->push_back(*it);
        racing->erase(it);
        break;
      }
  }
  void wait(double s) { tree.step(static_cast<int>(s * 60) + 2); }
  // The first `n` marbles of the catalogue as the roster, spawned at the mixer into the racing
  // slot as a race start leaves them; the racing marbles in slot order.
  std::vector<game::PlacedObject*> spawn_racing(size_t n) {
    auto all = slot(m::kSlotMarbles);
    auto roster = slot(m::kSlotRoster);
    std::vector<game::PlacedObject*> out;
    if (all->size() < n) return out;
    roster->clear();
    for (size_t i = 0; i < n; ++i) roster->push_back((*all)[i]);
    root->spawn_objs_on_event(engine::Value(engine::Array(roster->begin(), roster->end())), true,
                              false, true, engine::Value(), {544, 2804}, {},
                              engine::Value(m::kCatRacing));
    tree.step(1);
    for (const engine::Value& it : *slot(m::kSlotRacing))
      out.push_back(dynamic_cast<game::PlacedObject*>(it[0].as_object()));
    return out;
  }
  // The slot holds `n` items (copies of its first, or of slot 11's first when empty).
  void fill_slot(int n, size_t count) {
    auto s = slot(n);
    auto src = slot(m::kSlotMarbleList);
    engine::Value first = !s->empty() ? (*s)[0] : (*src)[0];
    s->clear();
    for (size_t i = 0; i < count; ++i) s->push_back(first);
  }
  game::PlacedObject* rider(const char* id) const {
    auto* p = dynamic_cast<game::PathObject*>(root->hud->find_child(id));
    return p ? dynamic_cast<game::PlacedObject*>(p->rider()) : nullptr;
  }
};

}  // namespace racetest
