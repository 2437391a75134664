// Tracks 5-20: each a small idea built from the shared pieces, on the same frame of ramps
// falling from wall to wall, so every one paces a race alike and stacks with any other.
#include "tools/content/catalogue.h"
#include "tools/content/tracks_kit.h"

namespace game::content {

namespace {

// Ramps from alternate walls every `step` from `y0`, the first from the left when `left`.
void zig(Track& t, double y0, int n, double step, bool left, const std::string& colour) {
  for (int i = 0; i < n; ++i) ramp(t, y0 + i * step, (i % 2 == 0) == left, colour);
}

// An upward chevron in the middle: marbles land on its point and roll off either side, the
// hollow underneath facing down so nothing can lie in it.
void chevron(Track& t, double y, const std::string& colour, double half = 100) {
  t.block({{540, y},
           {540 + half, y + 200},
           {540 + half - 40, y + 200},
           {540, y + 60},
           {540 - half + 40, y + 200},
           {540 - half, y + 200}},
          colour);
}

// Pendulums hanging over the ramps, swung aside by the marbles rolling under them. Their
// pins stand well clear of the ramps, so no marble wedges between a pin and a ramp.
void pendulums(Track& t) {
  slow_fall(t, 0.25, "#3d8bfd20");
  t.sign({540, 120}, "PENDULUMS", 56, ui::kBlue);
  t.pendulum({540, 250}, 260, ui::kPink);
  ramp(t, 900, true, ui::kBlue);
  t.pendulum({450, 700}, 250, ui::kPink);
  ramp(t, 1500, false, ui::kBlue);
  t.pendulum({630, 1300}, 250, ui::kPink);
  ramp(t, 2100, true, ui::kBlue);
  t.pendulum({450, 1900}, 250, ui::kPink);
}

// Turnstiles turned by their own animation instead of a motor.
void turnstiles(Track& t) {
  slow_fall(t, 0.28, "#ff9f1c20");
  peg_column(t, 150, 2, kPegStep, ui::kOrange);
  ramp(t, 850, false, ui::kOrange);
  t.turnstile({540, 1350}, 320, 0, 360, 4, ui::kPurple);
  ramp(t, 1650, true, ui::kOrange);
  t.turnstile({540, 2150}, 320, 360, 0, 3.5, ui::kPurple);
}

// Pegs that breathe in and out, and a gate the first marble knocks open.
void breathing(Track& t) {
  slow_fall(t, 0.25, "#ff5d8f20");
  t.breathing_peg({450, 200}, 30, 0.7, 1.4, 1.6, ui::kPink);
  t.breathing_peg({630, 520}, 30, 1.4, 0.7, 1.6, ui::kPink);
  ramp(t, 900, true, ui::kPink);
  t.gate({640, 1130}, {1050, 1130}, ui::kYellow);
  t.breathing_peg({630, 1300}, 30, 0.7, 1.3, 2, ui::kTeal);
  ramp(t, 1600, false, ui::kPink);
  t.breathing_peg({450, 2050}, 30, 1.3, 0.7, 2, ui::kTeal);
}

// A portal that throws each marble to one of three landings at random.
void lucky_portals(Track& t) {
  slow_fall(t, 0.3, "#8e6cf020");
  zig(t, 250, 4, kRampStep, true, ui::kPurple);
  t.teleport({kW - kWall - 140, 640}, {{240, 1200}, {840, 1800}, {840, 760}}, "random");
  peg_column(t, 1150, 1, kPegStep, ui::kYellow);
}

// Speed pads that shove the marbles down the ramps, and a slider over the first.
void speed_lanes(Track& t) {
  slow_fall(t, 0.22, "#1fc8c820");
  peg_column(t, 150, 2, kPegStep, ui::kTeal);
  t.mover({440, 660}, {640, 660}, 160, 2.4, ui::kOrange, 0.35);
  ramp(t, 850, true, ui::kTeal);
  t.velocity_pad({250, 820}, {300, 80}, {3, -1}, "#2ecc7180");
  ramp(t, 1450, false, ui::kTeal);
  t.velocity_pad({830, 1420}, {300, 80}, {-3, -1}, "#2ecc7180");
  ramp(t, 2000, true, ui::kTeal);
}

// A band that shrinks every marble, a peg field sized for the small ones, and the band that
// gives them their size back before they leave.
void shrink_ray(Track& t) {
  slow_fall(t, 0.2, "#ffd23f20");
  t.size_band({kW / 2, 300}, kRaceScale * 0.6, "#ffd23f60");
  t.sign({540, 160}, "SHRINK RAY", 56, ui::kOrange);
  peg_column(t, 500, 4, 240, ui::kOrange, 24);
  ramp(t, 1450, false, ui::kYellow);
  ramp(t, 1950, true, ui::kYellow);
  t.size_band({kW / 2, 2290}, kRaceScale, "#3d8bfd60");
}

// Magnets that tug the marbles off their line as they fall past.
void magnet_garden(Track& t) {
  slow_fall(t, 0.25, "#ef476f20");
  peg_column(t, 150, 2, kPegStep, ui::kRed);
  ramp(t, 850, true, ui::kRed);
  t.magnet({840, 1250}, 180);
  ramp(t, 1500, false, ui::kRed);
  t.magnet({240, 1900}, 180);
  ramp(t, 2100, true, ui::kRed);
}

// A cave of stone chevrons that split the stream, a spinner at the bottom.
void polygon_cave(Track& t) {
  slow_fall(t, 0.25, "#8a97ab30");
  chevron(t, 150, ui::kGrey);
  ramp(t, 700, false, ui::kInk);
  chevron(t, 1150, ui::kGrey);
  ramp(t, 1550, true, ui::kInk);
  t.spinner({540, 2150}, 320, 1.5, ui::kOrange);
}

// Pegs orbiting on closed loops, swatting the marbles as they pass.
void orbits(Track& t) {
  slow_fall(t, 0.28, "#3d8bfd20");
  t.orbiter({{440, 150}, {640, 150}, {640, 350}, {440, 350}}, 30, 4, ui::kBlue);
  ramp(t, 650, true, ui::kBlue);
  t.orbiter({{500, 1230}, {660, 1230}, {660, 1330}, {500, 1330}}, 28, 3, ui::kPink);
  ramp(t, 1350, false, ui::kBlue);
  peg_column(t, 1800, 1, kPegStep, ui::kYellow);
  ramp(t, 2000, true, ui::kBlue);
}

// A hall of lasers over turnstiles.
void laser_hall(Track& t) {
  slow_fall(t, 0.25, "#ef476f20");
  t.laser({kWall + 30, 200}, 0.15);
  peg_column(t, 350, 2, kPegStep, ui::kRed);
  ramp(t, 1000, false, ui::kInk);
  t.laser({kW - kWall - 30, 1300}, M_PI - 0.15);
  t.turnstile({540, 1500}, 320, 0, -360, 4, ui::kRed);
  ramp(t, 1800, true, ui::kInk);
  t.sign({540, 1900}, "LASER HALL", 48, ui::kRed);
}

// Gates across each ramp's open end, knocked open by the first marble to arrive.
void gatekeeper(Track& t) {
  slow_fall(t, 0.28, "#2ecc7120");
  t.sign({540, 120}, "KNOCK TO OPEN", 48, ui::kPlay);
  peg_column(t, 250, 1, kPegStep, ui::kPlay);
  ramp(t, 600, true, ui::kPlay);
  t.gate({640, 830}, {1050, 830}, ui::kYellow);
  ramp(t, 1300, false, ui::kPlay);
  t.gate({30, 1530}, {440, 1530}, ui::kYellow);
  peg_column(t, 1750, 1, kPegStep, ui::kPlay);
  ramp(t, 2000, true, ui::kPlay);
}

// A clock tower of spinners, its hands turning by animation.
void clock_tower(Track& t) {
  slow_fall(t, 0.25, "#ffd23f20");
  t.sign({540, 110}, "XII", 64, ui::kInk);
  t.turnstile({540, 350}, 300, 0, 360, 6, ui::kInk);
  ramp(t, 700, true, ui::kYellow);
  t.spinner({540, 1200}, 320, 1.3, ui::kOrange);
  ramp(t, 1500, false, ui::kYellow);
  t.spinner({540, 2000}, 320, -1.3, ui::kOrange);
}

// A zig-zag of teleports: each sends marbles across in turn, the last one at random.
void portal_zigzag(Track& t) {
  slow_fall(t, 0.3, "#8e6cf020");
  zig(t, 250, 4, kRampStep, true, ui::kPurple);
  t.teleport({kW - kWall - 140, 600}, {{240, 700}, {840, 760}});
  t.teleport({kWall + 140, 1200}, {{840, 1300}, {240, 1360}});
  t.teleport({kW - kWall - 140, 1800}, {{240, 1900}, {840, 1960}}, "random");
}

// A swing bridge: pendulums over chevrons, speed pads between.
void swing_bridge(Track& t) {
  slow_fall(t, 0.2, "#1fc8c820");
  chevron(t, 150, ui::kTeal);
  ramp(t, 650, false, ui::kInk);
  ramp(t, 1300, true, ui::kInk);
  t.velocity_pad({250, 1270}, {300, 80}, {3, -1}, "#2ecc7180");
  t.pendulum({450, 1100}, 250, ui::kOrange);
  chevron(t, 1950, ui::kTeal);
}

// Small marbles in a machine: shrunk, pulled by a magnet, swatted by an orbiting peg, past
// breathing pegs, then their size given back.
void small_machine(Track& t) {
  slow_fall(t, 0.25, "#ff5d8f20");
  t.size_band({kW / 2, 200}, kRaceScale * 0.7, "#ffd23f60");
  t.breathing_peg({450, 450}, 28, 0.8, 1.3, 1.8, ui::kPink);
  ramp(t, 800, true, ui::kPink);
  t.magnet({840, 1200}, 170);
  ramp(t, 1450, false, ui::kPink);
  t.orbiter({{520, 1800}, {680, 1780}, {700, 1940}, {540, 1960}}, 26, 3, ui::kBlue);
  t.breathing_peg({630, 2000}, 28, 1.3, 0.8, 1.8, ui::kPink);
  t.size_band({kW / 2, 2250}, kRaceScale, "#3d8bfd60");
}

// The finale: a gate, a laser, a chevron, a speed pad and a magnet.
void finale(Track& t) {
  slow_fall(t, 0.25, "#ef476f20");
  t.laser({kWall + 30, 120}, 0.2);
  chevron(t, 200, ui::kRed);
  ramp(t, 700, true, ui::kInk);
  t.gate({640, 930}, {1050, 930}, ui::kYellow);
  t.magnet({840, 1200}, 170);
  ramp(t, 1400, false, ui::kInk);
  t.velocity_pad({250, 1970}, {300, 80}, {3, -1}, "#2ecc7180");
  ramp(t, 2000, true, ui::kInk);
}

}  // namespace

void more_tracks(std::vector<TrackDesign>& out) {
  out.push_back({"Pendulums", ui::kBlue, pendulums});
  out.push_back({"Turnstiles", ui::kOrange, turnstiles});
  out.push_back({"Breathing Pegs", ui::kPink, breathing});
  out.push_back({"Lucky Portals", ui::kPurple, lucky_portals});
  out.push_back({"Speed Lanes", ui::kTeal, speed_lanes});
  out.push_back({"Shrink Ray", ui::kYellow, shrink_ray});
  out.push_back({"Magnet Garden", ui::kRed, magnet_garden});
  out.push_back({"Polygon Cave", ui::kGrey, polygon_cave});
  out.push_back({"Orbits", ui::kBlue, orbits});
  out.push_back({"Laser Hall", ui::kRed, laser_hall});
  out.push_back({"Gatekeeper", ui::kPlay, gatekeeper});
  out.push_back({"Clock Tower", ui::kYellow, clock_tower});
  out.push_back({"Portal Zig-Zag", ui::kPurple, portal_zigzag});
  out.push_back({"Swing Bridge", ui::kTeal, swing_bridge});
  out.push_back({"Small Machine", ui::kPink, small_machine});
  out.push_back({"Finale", ui::kRed, finale});
}

}  // namespace game::content
