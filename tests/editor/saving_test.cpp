// Saving into slots: the new id, the name, coins charged only after the save is on disk,
// the question before any overwrite, deleting, and the thumbnail's target.
#include "editor/events/saving.h"

#include <gtest/gtest.h>

#include "engine/os/game_services.h"
#include "engine/text/translation.h"
#include "engine/ui/button.h"
#include "engine/ui/item_list.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/text_field.h"
#include "runtime/app_frame.h"
#include "runtime/game_services.h"
#include "runtime/settings_store.h"
#include "slots_fixture.h"

using namespace slotstest;

namespace {

// Runs saving, overwriting, deleting and loading of slots through the functions behind the
// editor's panel, and checks files, coins and panel state afterwards. SaveScene builds the panel
// from real widgets and passes a SaveServices whose sounds and screenshots are only recorded.
// save_as opens the panel, sets a name and confirms; an existing slot stops at a question, which
// accept_map_action then answers. The slot folders, map_folder_id and the purse in Frame carry one
// step's result into the next.
struct Frame : game::AppFrame {
  std::string loaded;
  bool load_scene(const std::string& s) override { return loaded = s, true; }
};

// panel and save point at members of this object and the lambdas capture this, so a SaveScene must
// not be copied or moved.
struct SaveScene : EditorScene {
  engine::ItemList list;
  engine::Button confirm;
  engine::TextField name;
  engine::Label confirm_label;
  engine::Panel maps, map_confirm;
  Frame frame;
  game::GameServices* wrapper = nullptr;  // the root's, with the local stand-in under it
  std::vector<std::string> sounds;
  std::vector<int64_t> shots;
  game::SlotsPanel panel;
  game::SaveServices save;

  SaveScene() {
    panel.list = &list;
    panel.confirm = &confirm;
    panel.name = &name;
    panel.maps = &maps;
    panel.map_confirm = &map_confirm;
    panel.map_confirm_label = &confirm_label;
    wrapper = new game::GameServices();
    root->add_child(wrapper);
    save.frame = &frame;
    save.game_services = wrapper;
    save.platform = "Linux";
    save.play_sfx_later = [this](const std::string& p) { sounds.push_back(p); };
    save.take_screenshot = [this](int64_t id) { shots.push_back(id); };
    add_body("0", {100, 0});
    add_body("1", {300, 0});
    // The working copy (-1) and the undo step (-2) exist from the start, so a later listing of
    // just these two shows a failed save left nothing.
    for (int64_t id : {-1, -2}) engine::make_folders(game::slot_folder(id));
  }
  engine::LocalGameServices& services() {
    return *dynamic_cast<engine::LocalGameServices*>(wrapper->services());
  }
  int64_t stored_coins() {
    game::SettingsStore st;
    st.load();
    return st.get_int("coins", -1);
  }
  // No entry is picked here, so the confirm acts on the one that opening leaves chosen: a new
  // slot, or an existing one once all are taken.
  game::ConfirmOutcome save_as(const std::string& n, int64_t coins) {
    frame.coins = coins;
    game::open_maps_for_saving(state, panel, coins);
    name.set_text(n);
    return game::confirm_save_map(*root, state, hooks, panel, save);
  }
};

}  // namespace

TEST(Saving, NewSlotIsPaidAfterItIsWritten) {
  SaveScene s;
  EXPECT_EQ(s.save_as("Loop", 500), game::ConfirmOutcome::Saved);
  const std::string slot = game::slot_folder(0);
  EXPECT_EQ(map_cfg(slot).get_value("Settings", "map_name").as_string(), "Loop");
  EXPECT_TRUE(engine::is_file(slot + "/obj_0.scn") && engine::is_file(slot + "/obj_1.cfg"));
  // A new slot costs 100 here: 500 falls to 400, then to 300 with the second one.
  EXPECT_EQ(s.frame.coins, 400);
  EXPECT_EQ(s.stored_coins(), 400);
  EXPECT_EQ(s.sounds, std::vector<std::string>{game::kUnlockSound});
  EXPECT_TRUE(s.services().is_unlocked("a_architect"));
  EXPECT_EQ(s.services().steps("a_trackeditor_m"), 10);
  EXPECT_EQ(s.shots, std::vector<int64_t>{0});
  EXPECT_EQ(*s.state.map_folder_id, "0");
  EXPECT_FALSE(s.maps.visible());
  // The next new slot follows the largest number.
  engine::make_folders(game::slot_folder(5));
  // Slot 5 is the largest, so the new one is 6 although 1 to 4 are free. An empty name is stored
  // as New Track.
  EXPECT_EQ(s.save_as("", 400), game::ConfirmOutcome::Saved);
  EXPECT_EQ(map_cfg(game::slot_folder(6)).get_value("Settings", "map_name").as_string(),
            "New Track");
  EXPECT_EQ(s.name.text(), engine::tr("KEY541"));
  EXPECT_EQ(s.frame.coins, 300);
}

TEST(Saving, TooFewCoinsOrAFailedWriteChargeNothing) {
  SaveScene s;
  EXPECT_EQ(s.save_as("Poor", 99), game::ConfirmOutcome::TooFewCoins);
  EXPECT_FALSE(engine::path_exists(game::slot_folder(0)));
  int writes = 0;
  // The counter grows only for map.cfg paths, because && skips it for others, so just the first
  // such write fails and later ones go through.
  engine::set_write_fault([&](const std::string& p) {
    return p.find("map.cfg") != std::string::npos && ++writes == 1;
  });
  LogCapture log;
  EXPECT_EQ(s.save_as("Broken", 500), game::ConfirmOutcome::Failed);
  // The hook is global and captures the local counter by reference, so it has to go before this
  // function returns.
  engine::set_write_fault(nullptr);
  EXPECT_FALSE(engine::path_exists(game::slot_folder(0)));
  EXPECT_EQ(s.frame.coins, 500);
  EXPECT_EQ(s.stored_coins(), -1);
  EXPECT_FALSE(s.services().is_unlocked("a_architect"));
  EXPECT_TRUE(s.sounds.empty() && s.shots.empty());
  EXPECT_EQ(engine::list_entries(game::slots_folder()), (std::vector<std::string>{"-1", "-2"}));
}

TEST(Saving, AnExistingSlotIsOverwrittenOnlyWhenConfirmedAndForFree) {
  SaveScene s;
  make_slot(3, "Old");
  // No object in the scene is named 9, so this file can vanish only if the overwrite clears out
  // the slot folder.
  maptest::write_text(game::slot_folder(3) + "/obj_9.cfg", "[Settings]\n");
  s.frame.coins = 50;
  game::open_maps_for_saving(s.state, s.panel, 50);
  // Entry 0 is the new slot, so entry 1 is slot 3. The 50 coins would not pay for a new slot, yet
  // overwriting needs none.
  game::select_map_entry(s.state, s.panel, 1, 50);
  EXPECT_EQ(game::confirm_save_map(*s.root, s.state, s.hooks, s.panel, s.save),
            game::ConfirmOutcome::Asked);
  EXPECT_EQ(s.state.map_confirm_action, "save");
  EXPECT_EQ(s.confirm_label.text(), engine::tr("KEY542"));
  EXPECT_EQ(map_cfg(game::slot_folder(3)).get_value("Settings", "map_name").as_string(), "Old");
  // Typed after the question, so the name that counts is the one in the field when the question is
  // accepted.
  s.name.set_text("New");
  game::accept_map_action(*s.root, s.state, s.hooks, s.panel, s.save);
  EXPECT_EQ(map_cfg(game::slot_folder(3)).get_value("Settings", "map_name").as_string(), "New");
  EXPECT_FALSE(engine::path_exists(game::slot_folder(3) + "/obj_9.cfg"));  // the old files went
  EXPECT_EQ(s.frame.coins, 50);
  EXPECT_TRUE(s.sounds.empty());
  EXPECT_FALSE(s.map_confirm.visible());
}

// With every slot taken the first entry is a slot, whatever the caption or price say.
TEST(Saving, AtAThousandSlotsTheConfirmAsks) {
  SaveScene s;
  make_slot(0, "T");
  for (int i = 1; i < 1000; ++i) engine::make_folders(game::slot_folder(i));
  // A price of zero and a full purse rule out a refusal over coins, so the question can only come
  // from the slot being taken.
  s.state.slot_price = 0;
  EXPECT_EQ(s.save_as("X", 100000), game::ConfirmOutcome::Asked);
  EXPECT_EQ(map_cfg(game::slot_folder(0)).get_value("Settings", "map_name").as_string(), "T");
  EXPECT_EQ(s.frame.coins, 100000);
}

TEST(Saving, DeletingTheLoadedSlotKeepsTheTrackAndTheWorkingCopy) {
  SaveScene s;
  ASSERT_EQ(s.save_as("Mine", 500), game::ConfirmOutcome::Saved);
  make_slot(1, "Other");
  const std::string working = folder_bytes(game::slot_folder(-1));
  game::open_maps_for_loading(s.state, s.panel, 400);
  ASSERT_EQ(*s.state.map_folder_id, "0");
  game::ask_delete_slot(s.state, s.panel);
  EXPECT_EQ(s.confirm_label.text(), engine::tr("KEY543"));
  game::accept_map_action(*s.root, s.state, s.hooks, s.panel, s.save);
  EXPECT_FALSE(engine::path_exists(game::slot_folder(0)));
  EXPECT_EQ(s.shown(), "0@100 1@300");
  EXPECT_EQ(folder_bytes(game::slot_folder(-1)), working);
  EXPECT_EQ(*s.state.map_folder_id, "1");  // the refilled list's first entry
  // The thumbnail no longer targets the deleted slot, nor one merely browsed.
  s.shots.clear();
  // map_folder_id now says 1, but that slot was only listed, not loaded or saved, so the picture
  // goes to the working copy.
  game::refresh_thumbnail(s.state, s.save);
  EXPECT_EQ(s.shots, std::vector<int64_t>{-1});
}

TEST(Saving, LoadingASlotKeepsTheEditedTrackAsTheUndoStep) {
  SaveScene s;
  ASSERT_TRUE(game::autosave(*s.root, s.state, s.hooks));
  s.object("0")->set_position({700, 0});
  ASSERT_EQ(s.save_as("Moved", 500), game::ConfirmOutcome::Saved);
  s.object("0")->set_position({100, 0});
  // The working copy now has object 0 at 100 while slot 0 has it at 700. Loading shows 700, and
  // one undo has to bring back 100, the edited track.
  ASSERT_TRUE(game::autosave(*s.root, s.state, s.hooks, true));
  game::open_maps_for_loading(s.state, s.panel, 400);
  game::load_chosen_slot(*s.root, s.state, s.hooks, s.panel);
  EXPECT_EQ(s.shown(), "0@700 1@300");
  EXPECT_EQ(s.state.thumbnail_slot, 0);
  game::undo(*s.root, s.state, s.hooks);
  EXPECT_EQ(s.shown(), "0@100 1@300");
}

TEST(Saving, NewTrackRestartsObjectIdsOnly) {
  SaveScene s;
  s.root->counter_id_count = 4;
  s.root->obj_id_count = 9;
  const std::string working = folder_bytes(game::slot_folder(-1));
  game::load_new_track(*s.root, s.state, s.hooks, s.panel);
  EXPECT_EQ(s.shown(), "");
  EXPECT_EQ(s.root->obj_id_count, 0);
  EXPECT_EQ(s.root->counter_id_count, 4);
  EXPECT_EQ(folder_bytes(game::slot_folder(-1)), working);
}
