#pragma once
// The race autosave `race-autosave.cfg` (section `Settings`) of the per-user data folder, read
// through one typed whitelist: every key has its type and range, the race it describes must be
// able to go on with the marbles there are, and only then is anything applied. A file that
// cannot be read or fails a check counts as absent and is set aside (`.bak`, `.bak.1` ...), so
// the next leg load cannot write over what the player may still want; one log line says why.
// The wizard's summary and the continue both read through here.
#include <string>

#include "engine/io/config_file.h"

namespace game {

class Functions;

inline constexpr const char* kRaceAutosaveFile = "race-autosave.cfg";
inline constexpr const char* kRaceAutosaveSection = "Settings";

// The file's path in the per-user data folder (empty without one).
std::string race_autosave_path();

// Sets the file aside through the store without the store's own log line: the caller says what
// happened in one line. Returns the new name ("" when it stays) and, in `store_said`, what
// the store would have logged.
std::string set_autosave_aside(const std::string& path, std::string& store_said);

enum class AutosaveRead {
  Absent,   // no file
  Refused,  // unreadable or failing a check: set aside, one log line
  Accepted  // `out` holds the file's known keys, all checked
};

// Reads and checks the file against the controller's marbles; `out` receives only the keys
// of the table (unknown keys are dropped with a log line each). A refused file is set aside.
AutosaveRead read_race_autosave(const Functions& f, engine::ConfigFile& out);

// The checks alone, on a parsed file: empty when the race can go on, else the reason.
// `out` receives the accepted keys.
std::string check_race_autosave(const Functions& f, const engine::ConfigFile& in,
                                engine::ConfigFile& out);

// The entry a saved id stands for: in a team race the first marble of slot 1 (every marble)
// of that node name or marble id, else the first roster entry of that marble id; null when
// none has it.
engine::Value find_autosave_marble(const Functions& f, const std::string& id, bool teams);

}  // namespace game
