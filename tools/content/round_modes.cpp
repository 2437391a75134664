// What the round-based modes need of the menu map: the elimination line's record and the
// spots-left counter shown on its panel.
#include "runtime/menu_contract.h"
#include "tools/content/build_kit.h"
#include "tools/content/maps.h"

namespace game::content {

namespace m = game::menu;
using engine::Array;
using engine::Value;

void elimination_line_record(PlacedObject* line) {
  // In this order: the marble counts as finished, one spot fewer is left (the counter's own
  // event ends the round at 0), then the finish handler sees it in the finished slot.
  Value o = line->record.objs(), a = line->record.atbs(), v = line->record.values();
  set_event(
      o, a, v, static_cast<size_t>(Event::Collision),
      Array{Value("Self"), Value("Map"), Value(std::string("counter_") + m::kSpotsLeftCounter),
            Value("Map")},
      Array{Value(Array{}),
            Value::array({"edit_categories", "edit_sel_cat", "edit_sel_cat2", "edit_cat_objs",
                          "edit_cat_action", "edit_cat_clear"}),
            Value::array({"counter_val", "counter_new_val", "counter_val_mode"}),
            Value::array({"run_func", "run_sel_func"})},
      Array{Value(Array{}), Value::array({true, m::kCatRacing, m::kCatFinished, 3, "move", false}),
            Value::array({true, -1, 0}), Value::array({true, "update_fin_marble_label"})});
  line->record.set_objs(o);
  line->record.set_atbs(a);
  line->record.set_values(v);
  line->record.set_rates(Value::array({0, 100, 0}));
}

void link_spots_counter(TrackCounter* spots, engine::Node* panel_rider) {
  if (!spots || !panel_rider) return;
  spots->update_labels = Value::array({Value(static_cast<engine::Object*>(panel_rider))});
}

}  // namespace game::content
