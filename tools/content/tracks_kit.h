#pragma once
// The pieces the built-in tracks are made of. Each track is a 1080 x 2400 column written as
// a map folder. They stack as legs, so each one takes the marbles in across its whole width
// at the top and lets them out across its whole open bottom. Marbles are 131 px across in a
// race, and two of them wedge across any opening narrower than two and a half marbles (or
// between a peg and a wall), so openings are wider than that, pegs stand one per row down
// the middle, spinners and movers keep clear of the walls, movers are tilted so nothing
// rides them, and whatever changes a marble (gravity, size) is undone before it leaves.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tools/content/build_kit.h"

namespace game::content {

constexpr double kW = 1080, kH = 2400;
constexpr double kWall = 30;
// A marble's scale in a race: 256 px pictures at 65.5 px radius.
constexpr double kRaceScale = 65.5 / 256;

class Track {
 public:
  Track(std::string name, std::string accent);
  const std::string& name() const { return name_; }
  MapScene& scene() { return s_; }

  // Static pieces.
  PlacedObject* peg(Vec2 c, double r, const std::string& colour);
  PlacedObject* bar(Vec2 a, Vec2 b, const std::string& colour, double thick = 28);
  // A static polygon in the track's coordinates (any simple outline, concave or not).
  PlacedObject* block(std::vector<Vec2> outline, const std::string& colour);
  // A sign: a label that nothing collides with.
  void sign(Vec2 at, const std::string& text, int size, const std::string& colour);

  // Moving pieces.
  // A bar turned by a motor axle at `c` (rad/s, negative turns the other way).
  void spinner(Vec2 c, double len, double speed, const std::string& colour);
  // A bar hanging from a free pin at `c`, swinging where the marbles push it.
  void pendulum(Vec2 c, double len, const std::string& colour);
  // A bar carried back and forth between `from` and `to`, tilted by `tilt` so nothing rests
  // on it.
  void mover(Vec2 from, Vec2 to, double len, double duration, const std::string& colour,
             double tilt);
  // A peg carried round and round the closed loop through `points`.
  void orbiter(std::vector<Vec2> points, double r, double duration, const std::string& colour);
  // A static bar turned round its middle by a rotation animation (degrees from, to).
  void turnstile(Vec2 c, double len, double from_deg, double to_deg, double duration,
                 const std::string& colour);
  // A peg growing and shrinking by a scale animation between `from` and `to` times its size.
  void breathing_peg(Vec2 c, double r, double from, double to, double duration,
                     const std::string& colour);

  // Teleports. `mode` is "alternate" (each marble to the next target in turn) or "random".
  void teleport(Vec2 at, std::vector<Vec2> to, const std::string& mode = "alternate");

  // Areas that change what enters them.
  // A band across the column that sets the gravity of each marble entering it.
  void gravity_band(Vec2 c, int64_t dir, double strength, const std::string& colour, double h = 60);
  // A pad that sets each marble's velocity (hundreds of px/s, y up) as it enters.
  void velocity_pad(Vec2 c, Vec2 size, Vec2 velocity, const std::string& colour);
  // A band across the column that sets each marble's size (its scale, kRaceScale is normal).
  void size_band(Vec2 c, double scale, const std::string& colour, double h = 60);
  // A magnetic field of radius `r` at `c` pulling marbles towards its centre, weaker than
  // gravity, so it bends their paths without holding anyone.
  void magnet(Vec2 c, double r);
  // A laser on the wall at `at`, its beam across the column at `angle`.
  void laser(Vec2 at, double angle);

  // Event logic: a static bar from `a` to `b` that opens (stops colliding and hides) when a
  // marble touches it or when it is tapped.
  void gate(Vec2 a, Vec2 b, const std::string& colour);

 private:
  std::string next();
  PlacedObject* make_bar(Vec2 a, Vec2 b, const std::string& colour, double thick,
                         std::string id = "");
  void axle_for(PlacedObject* bar, Vec2 c, bool motor, double speed);

  std::string name_;
  MapScene s_;
  int id_ = 0;
};

// A ramp from one wall falling towards the other, leaving an opening of kOpen at its low end:
// over three marbles wide, as a bunch arriving together can wedge three across.
constexpr double kOpen = 420;
// Ramps lie at least kRampStep apart, so under a ramp's low end there is room for more than
// three marbles: none can be wedged between it and the ramp below.
constexpr double kRampStep = 600;
constexpr double kDrop = 200;  // steeper than a heap of marbles stands: they flow down
void ramp(Track& t, double y, bool from_left, const std::string& colour, double drop = kDrop);
// Pegs in a column down the middle, each row one peg, swinging from side to side: a marble
// never finds two supports at one height, the walls stay far enough away, and the rows are
// far enough apart that two marbles cannot bridge from one peg to the next.
constexpr double kPegStep = 320;
void peg_column(Track& t, double y0, int n, double dy, const std::string& colour, double r = 30);
// The slow fall every track has: low gravity over most of its height, which paces the race
// without the gentle slopes that let piles of marbles stand still.
void slow_fall(Track& t, double strength, const std::string& tint);

// A track's builder, in the order of the folders.
struct TrackDesign {
  std::string name, accent;
  std::function<void(Track&)> build;
};
void classic_tracks(std::vector<TrackDesign>& out);  // tracks 0-4
void more_tracks(std::vector<TrackDesign>& out);     // tracks 5-20

}  // namespace game::content
