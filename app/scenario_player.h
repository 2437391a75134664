#pragma once
// The scenario player: `marbles [--headless] --play FILE [--seed N] [--out DIR]` plays a
// scenario file against the real game and quits with 0 when every check held, 1 when one
// failed (a line `FILE:LINE: ... got ...` each) and 2 for a malformed file, before anything
// runs. A played run is deterministic for a seed: every randomize() draws from one source
// seeded with it, and HTTP goes to a scripted transport that answers 200, never the network.
#include <string>

#include "engine/core/node_tree.h"
#include "engine/shell/main_loop.h"

namespace game {

// Takes `--play FILE`, `--seed N` and `--out DIR` at argv[i] (moving `i` past its value).
// Returns false when argv[i] is none of them; sets `exit_code` to 2 for a bad value.
bool take_play_option(int argc, char** argv, int& i, int& exit_code);

// With `--play` given: parses the scenario, seeds the run, scripts HTTP, copies the user
// files and puts the player into `tree`. Returns -1 to go on into the main loop, or the exit
// code to quit with at once (2 for a malformed scenario). Without `--play` it does nothing.
int start_scenario(engine::NodeTree& tree, engine::LoopOptions& loop);

}  // namespace game
