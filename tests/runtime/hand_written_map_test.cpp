// A map folder written by hand, with every kind of object and the values a save is most
// likely to lose, read in editor mode and written again byte for byte.
#include <gtest/gtest.h>

#include "map_fixture.h"
#include "runtime/map_loader.h"
#include "runtime/map_nodes.h"
#include "runtime/map_writer.h"
#include "runtime/obj/axle.h"
#include "runtime/obj/placed_object.h"
#include "runtime/obj/price_tag.h"

using engine::Value;
using namespace maptest;

TEST(HandWrittenMap, LoadsAndSavesTheSameBytes) {
  MapScene s;
  const std::string fixture = std::string(TEST_FIXTURES) + "/maps/round_trip";
  std::string saved = s.user / "maps/saved";
  engine::make_folders(s.user / "maps");

  LogCapture log;
  game::MapLoader loader(*s.root, {true});
  // As the editor reopens a map: load, then select what was selected.
  loader.select_names(loader.load_map(fixture).sel_objs_ids);
  game::SceneRoot& r = *s.root;
  // What the save is checked against is also what the scene holds.
  auto* shop = r.objects->find_child_of<game::PlacedObject>("15");
  ASSERT_TRUE(shop);
  auto* tag = dynamic_cast<game::PriceTag*>(shop->child(0)->find_child("S_Locked"));
  ASSERT_TRUE(tag);
  EXPECT_EQ(tag->price, 250);
  EXPECT_EQ(tag->category, "Trails");
  auto* ax = r.objects->find_child_of<game::Axle>("14");
  ASSERT_TRUE(ax);
  EXPECT_EQ(ax->pjoint_count, 3);
  EXPECT_EQ(r.objects->find_child_of<game::PlacedObject>("10")->timetolive, 2.5);
  EXPECT_EQ(r.counters->find_child_of<game::TrackCounter>("0")->value,
            Value(int64_t{-9007199254740993}));
  engine::Node* rider = game::settings_node(r.objects->find_child("12"));
  EXPECT_EQ(rider->name(), "13");
  EXPECT_EQ(r.current_sel_objs, Value::array({Value(rider), Value(r.objects->find_child("10"))}))
      << "a path is selected by its rider's name";
  EXPECT_TRUE(log.has("missing.png"));

  ASSERT_TRUE(game::write_map_folder(r, saved, "0", {}));
  std::vector<std::string> files = engine::list_files(fixture);
  EXPECT_EQ(engine::list_files(saved), files);
  for (const std::string& f : files)
    EXPECT_EQ(read_text(saved + "/" + f), read_text(fixture + "/" + f)) << f;
}
