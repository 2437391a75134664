#pragma once
// Scenario files: what `marbles --play FILE` plays. One command a line, `#` comments, header
// lines (`# run:`, `# user-folder:`, `# expect-signal:`) before the first command. Parsing is
// pure: a malformed line is reported with its number and the reason, and nothing runs.
//
//   seed 1
//   wait-until on_screen:214
//   tap 378
//   @300 expect current_menu == 2
//   dump home.cfg
//   kill
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/value.h"

namespace game::scenario {

// What a pointer command aims at.
struct Target {
  enum class Kind {
    Point,     // `X,Y` in the 1080 x 1920 view
    MenuId,    // a menu-map object id (a sliding panel stands for its rider)
    Path,      // a node path from the game root (`HUD2/StartRaceOptions/Options`)
    Name,      // `#name`: the first such node under `HUD`, then `HUD2`, then the whole scene
    World,     // `world:X,Y`: a world point, through the current camera
    ListItem,  // `PATH[i]`: entry i of the item list at PATH
  };
  Kind kind = Kind::Point;
  engine::Vec2 point;
  std::string text;     // id, path or name
  int64_t index = 0;    // the entry of a ListItem
  std::string spelled;  // as written, for messages
};

enum class Op { Truthy, Eq, Ne, Lt, Le, Gt, Ge };

// A condition `KEY [OP VALUE]`.
struct Cond {
  enum class Kind {
    Property,   // a controller property
    Len,        // len:KEY, the size of a list property
    Visible,    // visible:TARGET
    OnScreen,   // on_screen:ID
    Text,       // text:TARGET
    Slot,       // slot:N, the number of items of a category slot
    SlotNames,  // names:N, the node names of a category slot's items, in order
    Counter,    // counter:ID
    File,       // file:NAME:SECTION/KEY of the user folder
    Exists,     // exists:NAME in the user folder
    Frame,      // frame
    Pixel,      // pixel:X,Y against #RRGGBB within a tolerance
    Scene,      // scene: the current scene's name
    Root,       // root:KEY, a property of the scene's root
    Children,   // children:PATH, how many children the node at PATH has
    Pos,        // pos:PATH, the node's global position
    OpenedUrl,  // opened-url: the last web address the game opened ("" for none)
    // same:PROP:NAME:SECTION/KEY: a controller property equals a key of a user-folder file
    // (what one run wrote, the next one reads back); takes no operator.
    Same,
    Log,    // log:"TEXT": how many log lines so far contain TEXT
    Muted,  // muted:BUS, whether the audio bus is muted
  };
  Kind kind = Kind::Property;
  std::string key;                // as written
  std::string arg;                // property, id, file name, ...
  std::string section, file_key;  // for File and Same
  std::string property;           // for Same
  Target target;                  // for Visible and Text
  int64_t slot = 0;
  engine::Vec2 point;  // for Pixel
  Op op = Op::Truthy;
  engine::Value value;
  std::string value_text;  // as written
  int tolerance = 0;       // per channel, 0-255, for Pixel
};

struct Command {
  enum class Kind {
    AtFrame,  // a bare `@N`
    Tap,
    Press,
    Release,
    Drag,
    Key,
    Wait,
    WaitUntil,
    Speed,
    Expect,
    Screenshot,
    Dump,
    UserFile,
    Set,
    Reload,  // the current scene starts again through the splash; the user folder stays
    Type,    // text typed into the focused field
    Kill,    // the process ends by SIGKILL at once: no destructors, no saves (a crash, a kill)
    // Rewarded ads and the network (headless runs reach no network and no ad account).
    Ads,      // `ads CODE...`: the next loads answer these codes; `ads off`: no ad network
    AdClose,  // the shown ad's close button
    Probe,    // `probe STATUS|error`: what the internet probe's requests answer from now on
    Clock,    // `clock SECONDS`: the wall clock moves by SECONDS (a day on: 86400)
  };
  Kind kind = Kind::Wait;
  int line = 0;
  int64_t at_frame = -1;  // `@N` before the command: it starts at frame N
  Target a, b;            // pointer targets (drag: from, to)
  int64_t frames = 0;     // wait N, drag frames, wait-until max, taps of `tap T N`
  enum class KeyKind { Back, Escape, Code } key = KeyKind::Back;
  int64_t key_code = 0;
  double speed = 1;
  Cond cond;
  std::string name;     // screenshot / dump / user-file name, set key, typed text
  std::string fixture;  // user-file fixture, relative to the scenario's folder
  engine::Value
      value;  // set value (for `set slot:N`, the names or ids as texts; track ids stay texts)
};

enum class RunMode { Headless, Window, Both };

struct Script {
  std::string file;  // as given, for messages
  std::optional<uint64_t> seed;
  RunMode run = RunMode::Headless;
  std::string user_folder;    // scenarios naming the same folder share it
  std::string expect_signal;  // e.g. KILL: the scenario ends by that signal
  bool probes_pixels = false;
  std::vector<Command> commands;
};

struct ParseError {
  int line = 0;
  std::string reason;
};

// Parses `text`; false with `err` filled at the first malformed line.
bool parse_script(std::string_view text, Script& out, ParseError& err);

// `X,Y`, a menu id, a path or `#name`; false for anything else.
bool parse_target(const std::string& word, Target& out);

// A value in config syntax (`12`, `1.5`, `true`, `"text"`, `[1, 2]`, `Vector2(1, 2)`).
bool parse_value(const std::string& text, engine::Value& out);

const char* op_text(Op op);

}  // namespace game::scenario
