#pragma once
// The trail's line: its colour gradient and how it is sampled behind a marble.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/value.h"
#include "engine/render/gradient.h"

namespace game {

// From the tail (offset 0) to the marble (offset 1). `colors` are hex texts, the first one
// at the marble; without usable colours the sprite's tint fades in instead.
engine::Gradient trail_gradient(const engine::Value& colors, engine::Color sprite_tint);
// The two-stop gradient of a single tint (colour cycling, plain marbles).
engine::Gradient tint_gradient(engine::Color tint);

// Points a trail keeps for the player's `trail_length` (one per 5, at least one).
size_t trail_max_points(double trail_length);

// One trail update: appends the marble's position `pos` (filling jumps over 100 px with one
// point per 100 px), keeps the newest `max_points` and advances the stuck time by `step`
// while the marble rests. Returns true when the marble rested long enough to be unstuck
// (the stuck time then starts again).
bool trail_sample(std::vector<engine::Vec2>& points, engine::Vec2 pos, double step,
                  double& time_stuck, size_t max_points);

// Stuck marbles: rest this long before the kick, and the kick's range.
constexpr double kStuckSeconds = 2.0;
constexpr double kMinImpulse = 2500, kMaxImpulse = 3000;

}  // namespace game
