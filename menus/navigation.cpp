// Menu states and navigation: the home menu's race button opens the start-race wizard.
#include "race/functions.h"

namespace game {

void Functions::bind_navigation(engine::ClassInfo& c) {
  run_target(c, "start_race_btn_clicked", &Functions::start_race_btn_clicked);
}

void Functions::start_race_btn_clicked() { open_wizard(); }

// Filled by the zoom slider's own work.
void Functions::_on_ZoomSlider_value_changed(double) {}

}  // namespace game
