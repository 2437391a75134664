// The first five tracks: ramps, pegs and spinners in low gravity.
#include "tools/content/catalogue.h"
#include "tools/content/paint.h"
#include "tools/content/tracks_kit.h"

namespace game::content {

namespace {

// A column of pegs, two ramps and a spinner.
void peg_valley(Track& t) {
  t.gravity_band({kW / 2, 1200}, 1, 0.22, "#3d8bfd20", 2000);
  peg_column(t, 150, 3, kPegStep, ui::kBlue);
  ramp(t, 1100, true, ui::kOrange, kDrop);
  ramp(t, 1100 + kRampStep, false, ui::kOrange, kDrop);
  // Turning towards the open side, away from the ramp above it.
  t.spinner({560, 2215}, 340, -1.6, ui::kBlue);
  t.sign({540, 900}, "PEG VALLEY", 56, ui::kBlue);
}

// Zig-zag ramps with a teleport that sends a lucky marble down the shortcut.
void zig_zag(Track& t) {
  t.gravity_band({kW / 2, 1250}, 1, 0.3, "#ff9f1c20", 2100);
  for (int i = 0; i < 4; ++i) ramp(t, 250 + i * kRampStep, i % 2 == 0, ui::kOrange, kDrop);
  t.teleport({kW - kWall - 150, 700}, {{240, 1250}});
  t.sign({700, 150}, "SHORTCUT?", 48, ui::kPurple);
}

// Windmills on axles between ramps.
void windmills(Track& t) {
  t.gravity_band({kW / 2, 1250}, 1, 0.28, "#8e6cf020", 2100);
  ramp(t, 250, false, ui::kPurple, kDrop);
  t.spinner({540, 800}, 340, 1.4, ui::kPink);
  ramp(t, 1150, true, ui::kPurple, kDrop);
  t.spinner({540, 1700}, 340, 1.4, ui::kPink);
  ramp(t, 2150, false, ui::kPurple, kDrop);
  t.sign({540, 1000}, "WINDMILLS", 56, ui::kPurple);
}

// Ramps and pegs in the lowest gravity of all.
void floating(Track& t) {
  ramp(t, 250, true, ui::kTeal, kDrop);
  t.gravity_band({kW / 2, 1250}, 1, 0.25, "#1fc8c820", 2100);
  ramp(t, 850, false, ui::kTeal, kDrop);
  peg_column(t, 1250, 2, kPegStep, ui::kYellow);
  ramp(t, 1900, true, ui::kTeal, kDrop);
  t.sign({540, 150}, "FLOATING", 56, ui::kTeal);
}

// The grand prix: a little of everything, the laser over it.
void grand_prix(Track& t) {
  t.gravity_band({kW / 2, 1200}, 1, 0.2, "#ef476f20", 2000);
  peg_column(t, 150, 2, kPegStep, ui::kRed);
  ramp(t, 900, false, ui::kOrange, kDrop);
  t.laser({kWall + 30, 1300}, 0.1);
  t.spinner({540, 1600}, 340, 1.5, ui::kPurple);
  ramp(t, 1950, true, ui::kOrange, kDrop);
  t.mover({440, 2280}, {640, 2280}, 240, 2.2, ui::kTeal, -0.35);
}

}  // namespace

void classic_tracks(std::vector<TrackDesign>& out) {
  out.push_back({"Peg Valley", ui::kBlue, peg_valley});
  out.push_back({"Zig Zag", ui::kOrange, zig_zag});
  out.push_back({"Windmills", ui::kPurple, windmills});
  out.push_back({"Floating", ui::kTeal, floating});
  out.push_back({"Grand Prix", ui::kRed, grand_prix});
}

}  // namespace game::content
