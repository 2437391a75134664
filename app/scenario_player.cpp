// The scenario player at work: a node and frame hook that runs a script's commands against
// the game frame by frame, resolves targets, checks conditions, and writes what it is asked to.
#include "app/scenario_player.h"

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>

#include "app/scenario_script.h"
#include "editor/track_editor.h"
#include "engine/audio/mixer.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/node_tree.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/io/config_file.h"
#include "engine/io/folders.h"
#include "engine/io/image.h"
#include "engine/io/paths.h"
#include "engine/os/http_get.h"
#include "engine/os/system.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/screen_layer.h"
#include "engine/ui/button.h"
#include "engine/ui/control.h"
#include "engine/ui/item_list.h"
#include "engine/ui/label.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/scroll_bar.h"
#include "menus/menu_lists.h"
#include "runtime/ad_service.h"
#include "runtime/app_frame.h"
#include "runtime/editor_contract.h"
#include "runtime/game_root.h"
#include "runtime/map_nodes.h"
#include "runtime/menu_contract.h"
#include "runtime/obj/obj_label.h"
#include "runtime/obj/path_object.h"
#include "runtime/obj/placed_base.h"
#include "runtime/track_counter.h"
#include "runtime/track_timer.h"

namespace game {

namespace {

using engine::Value;
using engine::Vec2;
using namespace scenario;

// The node names of a list's entries (a text entry as it is), as dumps and conditions show them.
Value names(const Value& list) {
  engine::Array out;
  for (const Value& v : list.items()) {
    engine::Node* n = lists::node_of(v);
    // An entry that is neither a node nor a text becomes null, so the result keeps the length and
    // order of the list.
    out.push_back(n ? Value(n->name()) : v.is_string() ? v : Value());
  }
  return Value(out);
}

// A missing scene, a missing slot and an empty slot all give an empty list here. The SlotNames
// condition therefore tests for the slot before calling, while a dump takes the empty list as it
// is.
Value slot_node_names(const game::SceneRoot* r, int slot) {
  engine::Value::ArrayRef items = r ? r->category_slot(slot) : nullptr;
  return items ? names(Value(*items)) : Value(engine::Array{});
}

// `seed` is optional so that a given seed of 0 differs from no seed at all.
struct PlayArgs {
  std::string file;
  std::optional<uint64_t> seed;
  std::string out_dir;
};
// One set for the process: take_play_option fills it while main walks the options and
// start_scenario reads it afterwards, so `--seed` may stand before `--play`.
PlayArgs& play_args() {
  static PlayArgs a;
  return a;
}

// Every address answers 200 with an empty body, on the next frame, without a thread.
class PlayTransport : public engine::HttpTransport {
 public:
  // What every request answers (the `probe` command): an HTTP status, or a failed connection.
  static inline int status = 200;
  // Static like `status`, so the `probe` command can change the answers without a pointer to the
  // transport handed to HttpGet.
  static inline bool error = false;
  engine::HttpResponse get(const engine::HttpRequest&) override {
    engine::HttpResponse r;
    r.result = error ? engine::kHttpCantConnect : engine::kHttpSuccess;
    // A failed connection has no HTTP status, so 0 goes out whatever `status` was last set to.
    r.status = error ? 0 : status;
    return r;
  }
  bool threaded() const override { return false; }
};

// The wall clock of a played run, moved by the `clock` command; durations keep counting on.
class ShiftedClock : public engine::Clock {
 public:
  ShiftedClock(uint64_t ticks_base, double shift) : base_(ticks_base), shift_(shift) {}
  // `base_` is the tree's tick count when the clock was swapped; starting from it keeps the count
  // from falling back, so a time span measured across a `clock` command does not turn negative.
  // Only unix_time takes the shift.
  uint64_t ticks_msec() const override { return base_ + real_.ticks_msec(); }
  double unix_time() const override { return real_.unix_time() + shift_; }

 private:
  engine::RealClock real_;
  uint64_t base_;
  double shift_;
};

// Every log line of the run, for the `log:` condition (then passed on as before).
std::vector<std::string>& played_log() {
  // Not trimmed during a run, so a `log:` count covers everything logged since start_scenario set
  // the sink.
  static std::vector<std::string> lines;
  return lines;
}

std::string folder_of(const std::string& file) {
  // `runs/a.txt` gives `runs`, and a bare `a.txt` gives `.`. A file directly under `/` gives an
  // empty text, which still works because the caller puts `/` and a name behind it.
  size_t slash = file.rfind('/');
  return slash == std::string::npos ? std::string(".") : file.substr(0, slash);
}

// A node's place in the 1080 x 1920 view: screen layers draw in view coordinates, the rest
// goes through the current camera.
bool on_screen_layer(const engine::Node* n) {
  for (const engine::Node* p = n; p; p = p->parent())
    if (dynamic_cast<const engine::ScreenLayer*>(p)) return true;
  return false;
}

Vec2 view_size() {
  engine::Renderer* r = engine::Renderer::active();
  return r ? r->view().size() : Vec2{1080, 1920};
}

// The centre of a node in view coordinates; false for a node with no place.
bool centre_of(engine::Node* n, Vec2& out) {
  auto* d = dynamic_cast<engine::Drawable*>(n);
  if (!d) return false;
  Vec2 p = d->global_position();
  // A plain drawable is taken at its origin, a control at its middle: one of 600 x 140 is touched
  // at its local point (300, 70).
  if (auto* c = dynamic_cast<engine::Control*>(n)) p = c->to_global(c->size() * 0.5);
  if (!on_screen_layer(n)) {
    engine::Camera* cam = engine::Camera::current_in(n->tree());
    // Without a current camera the world position is used as the view position.
    if (cam) p = cam->world_to_view(view_size()).xform(p);
  }
  out = p;
  return true;
}

bool in_view(Vec2 p) {
  Vec2 s = view_size();
  // The right and bottom edges count as outside: at a width of 1080, x runs from 0 to just under
  // 1080. read_pixel relies on this to keep its column and row inside the picture.
  return p.x >= 0 && p.y >= 0 && p.x < s.x && p.y < s.y;
}

engine::Node* find_named(engine::Node* under, const std::string& name) {
  if (!under) return nullptr;
  // Depth first in child order: a child's whole subtree is searched before its next sibling, and
  // the first match wins when names repeat. `under` itself is not tested.
  for (engine::Node* c : under->children()) {
    if (c->name() == name) return c;
    if (engine::Node* f = find_named(c, name)) return f;
  }
  return nullptr;
}

// A value a dump can hold: nodes by their names (a freed one as null), lists element-wise.
Value storable(const Value& v) {
  if (v.type() == engine::Type::Object) {
    auto* n = dynamic_cast<engine::Node*>(v.as_object());
    return n ? Value(n->name()) : Value();
  }
  if (!v.is_array()) return v;
  // Fills a new array and leaves the given one as it is; nested lists go through the same steps,
  // so [[node], 3] becomes [[its name], 3].
  engine::Array out;
  for (const Value& e : *v.as_array()) out.push_back(storable(e));
  return Value(out);
}

std::string value_text(const Value& v) {
  if (v.is_nil()) return "null";
  // The quotes let a failure message tell the text "3" from the number 3.
  if (v.type() == engine::Type::String) return "\"" + v.as_string() + "\"";
  return v.to_string();
}

// Acts once at the very end of every frame, after input, physics, processing and deferred
// calls: what it checks is the frame's final state, and what it sends arrives with the next
// frame's input. As a frame hook it also runs while the game is paused.
class ScenarioPlayer : public engine::Node, public engine::FrameHook {
  ENGINE_CLASS(ScenarioPlayer, engine::Node)
 public:
  static void bind(engine::ClassInfo&) {}
  // The script and its output folder are filled in by start_scenario before the node joins the
  // tree, since draw may run from then on.
  Script script;
  std::string out_dir;

  ScenarioPlayer() { set_name("ScenarioPlayer"); }
  ~ScenarioPlayer() override {
    // Covers a player destroyed while still hooked; after on_exit_tree the pointer is null, so the
    // hook is not taken off twice.
    if (hooked_) hooked_->remove_hook(this);
  }

  void on_enter_tree() override {
    // The tree is remembered so that the hook comes off the same tree it was put on.
    hooked_ = tree();
    if (hooked_) hooked_->add_hook(this);
  }
  void on_exit_tree() override {
    if (hooked_) hooked_->remove_hook(this);
    hooked_ = nullptr;
  }

  void draw() override {
    // finish only asks the tree to quit, so this hook can still be called afterwards; the flag
    // keeps it from running or reporting anything more.
    if (done_) return;
    // The game quitting on its own (the back button twice) must not pass the lines left.
    if (tree() && tree()->quit_requested()) {
      if (pc_ < script.commands.size())
        fail(script.commands[pc_], "the game quit here, before the scenario's end: got exit " +
                                       std::to_string(tree()->exit_code()));
      // The failure just counted makes the exit code 1, even when the game itself quit with 0.
      finish();
      return;
    }
    // A frame is a step of the script only once a physics tick has run after its input: a
    // window's frames now and then come faster than the 60 Hz ticks, and a press and its
    // release (or a drag's last move and its lift) sent on two such frames would reach the
    // tools together, in one tick. Headless, every frame at speed 1 runs one tick.
    const uint64_t ticks = tree() ? tree()->physics_frames() : 0;
    // At time scale 0 no tick would come, so the script steps on every frame then; otherwise the
    // `speed` line that starts time again could not be reached. A skipped frame returns before the
    // counter below, so `frame_` counts script steps, not drawn frames.
    if (ticks == ticks_seen_ && tree() && tree()->time_scale() > 0) return;
    ticks_seen_ = ticks;
    // Several commands can run in one frame: one that is done at once, such as `expect`, hands
    // over to the next inside this loop. The first that is not done ends the loop, and the next
    // step calls it again with its `phase_` kept.
    while (pc_ < script.commands.size()) {
      const Command& c = script.commands[pc_];
      // A command due at frame 120 also holds back the lines behind it until then; one whose frame
      // has already passed runs at once.
      if (c.at_frame > frame_) break;
      if (!step(c)) break;
      ++pc_;
      // Each command expects to start in phase 0. With the 2 a tap leaves behind, a following tap
      // would count as done without sending its press.
      phase_ = 0;
    }
    if (pc_ >= script.commands.size()) finish();
    ++frame_;
  }

 private:
  // The current scene's root: the game's or an editor's (both answer the root contract).
  SceneRoot* root() const {
    // Null during the splash, because BootScreen is a plain node; callers report that as no game
    // scene yet.
    return tree() ? dynamic_cast<SceneRoot*>(tree()->current_scene()) : nullptr;
  }

  void fail(const Command& c, const std::string& what) {
    // Counts and prints but does not stop the script: the lines after it still run, and finish
    // turns a count above 0 into exit code 1. The flush brings the message out at once, whatever
    // becomes of the process later.
    ++failures_;
    std::fprintf(stdout, "%s:%d: %s\n", script.file.c_str(), c.line, what.c_str());
    std::fflush(stdout);
  }

  void finish() {
    done_ = true;
    // Without failures the tree's own exit code is handed back unchanged; any failure overrides it
    // with 1.
    if (tree()) tree()->quit(failures_ ? 1 : tree()->exit_code());
  }

  // ---- targets -------------------------------------------------------------------------

  engine::Node* resolve(const Target& t, std::string& why) const {
    // Turns a target into a node. A null result comes with its reason in `why`, which the callers
    // put into their failure message.
    SceneRoot* r = root();
    if (!r) {
      why = "no game scene yet";
      return nullptr;
    }
    engine::Node* n = nullptr;
    switch (t.kind) {
      case Target::Kind::MenuId:
        // The hud is asked before the placed objects, so on equal names the menu element wins.
        n = r->hud ? r->hud->find_child(t.text) : nullptr;
        if (!n && r->objects) n = r->objects->find_child(t.text);
        // A PathObject found by its name stands for what it carries, so the rider is returned when
        // there is one; the place and visibility checked later are then those of the moving node.
        if (auto* p = dynamic_cast<PathObject*>(n); p && p->rider())
          n = static_cast<engine::Node*>(p->rider());
        break;
      case Target::Kind::Path:
      case Target::Kind::ListItem:
        // For a list item this yields the list itself; aim works out the entry's place from the
        // index.
        n = r->get_node(t.text);
        break;
      case Target::Kind::Name:
        // Both menu layers are searched before the whole scene, so a panel's button is preferred
        // to a node of the same name elsewhere.
        n = find_named(r->hud, t.text);
        if (!n) n = find_named(r->hud2, t.text);
        if (!n) n = find_named(r, t.text);
        break;
      case Target::Kind::Point:
      // These two name a place and no node, so they end in the failure below; aim deals with them
      // before it calls resolve.
      case Target::Kind::World:
        break;
    }
    if (!n) why = "no node " + t.spelled;
    return n;
  }

  // Where a pointer command lands; false (with the reason) for a hidden or unseen target.
  bool aim(const Target& t, Vec2& at, std::string& why) const {
    if (t.kind == Target::Kind::Point) {
      // A literal point is used as written, without the in-view test the other kinds go through.
      at = t.point;
      return true;
    }
    if (t.kind == Target::Kind::World) {
      engine::Camera* cam = tree() ? engine::Camera::current_in(tree()) : nullptr;
      at = cam ? cam->world_to_view(view_size()).xform(t.point) : t.point;
      if (!in_view(at)) {
        why = t.spelled + " is off screen at " + Value(at).to_string();
        return false;
      }
      return true;
    }
    engine::Node* n = resolve(t, why);
    if (!n) return false;
    auto* d = dynamic_cast<engine::Drawable*>(n);
    // A node that cannot be drawn passes this test and is refused by centre_of further down.
    if (d && !d->is_visible_in_tree()) {
      why = t.spelled + " is hidden";
      return false;
    }
    if (t.kind == Target::Kind::ListItem) {
      auto* list = dynamic_cast<engine::ItemList*>(n);
      if (!list) {
        why = t.text + " is no item list";
        return false;
      }
      // The index counts from 0, so a list of 3 entries accepts 0 to 2.
      if (t.index >= list->item_count()) {
        why = t.spelled + " is past the list's " + std::to_string(list->item_count()) + " entries";
        return false;
      }
      const int i = static_cast<int>(t.index);
      // Scrolling comes first because the scroll value read below, and with it the in-view test,
      // depends on it.
      list->ensure_visible(i);
      engine::Rect2 r = list->item_rect(i);
      double scrolled = 0;
      if (engine::ScrollBar* bar = list->scroll_bar()) scrolled = bar->value();
      // The entry's rectangle does not include the scrolling, so the bar's value is taken off: an
      // entry centred at y 950 in a list scrolled by 600 is touched at y 350 of the list.
      at = list->to_global(r.position + r.size * 0.5 - Vec2{0, scrolled});
      if (!in_view(at)) {
        why = t.spelled + " is off screen at " + Value(at).to_string();
        return false;
      }
      return true;
    }
    if (!centre_of(n, at)) {
      why = t.spelled + " has no place on screen";
      return false;
    }
    if (!in_view(at)) {
      why = t.spelled + " is off screen at " + Value(at).to_string();
      return false;
    }
    return true;
  }

  // ---- conditions ----------------------------------------------------------------------

  // The value a key reads now; false (with the reason) when it cannot be read.
  // A file of the user folder named with `/` between its folders, each part checked.
  static std::string user_path(const std::string& name) {
    // `tracks/custom/a.cfg` becomes three parts. Cutting at each slash first lets join_checked
    // look at every folder name on its own.
    std::vector<std::string> parts;
    size_t at = 0;
    for (size_t slash; (slash = name.find('/', at)) != std::string::npos; at = slash + 1)
      parts.push_back(name.substr(at, slash - at));
    // The rest after the last slash, or the whole name when it has none.
    parts.push_back(name.substr(at));
    return engine::join_checked(engine::Paths::user_root(), parts);
  }

  bool read(const Cond& c, Value& out, std::string& why) {
    SceneRoot* r = root();
    if (c.kind == Cond::Kind::Log) return read_log(c, out);
    // The keys of this first switch need no game scene and can be read during the splash too.
    // Those of the second switch use the root `r` and come after the check for it.
    switch (c.kind) {
      case Cond::Kind::Frame:
        out = Value(frame_);
        return true;
      case Cond::Kind::Exists:
        out = Value(engine::path_exists(user_path(c.arg)));
        return true;
      case Cond::Kind::Same: {
        // Reads the two sides through this same method, using copies of the condition with the
        // kind changed: the property by `c.property`, the file by `c.arg` with its section and
        // key. A difference is returned as a failed read, so that the message can show both values
        // and not just that they differ.
        Cond prop = c, file = c;
        prop.kind = Cond::Kind::Property;
        prop.arg = c.property;
        file.kind = Cond::Kind::File;
        Value mine, kept;
        if (!read(prop, mine, why) || !read(file, kept, why)) return false;
        if (!(mine == kept)) {
          why = c.property + " = " + value_text(mine) + " where " + c.arg + " holds " +
                value_text(kept);
          return false;
        }
        out = Value(true);
        return true;
      }
      case Cond::Kind::File: {
        engine::ConfigFile f;
        std::string path = user_path(c.arg);
        // A missing file, an unreadable one and a missing key each fail with a reason of their
        // own; a default value in their place could satisfy a condition by accident.
        if (!engine::path_exists(path)) {
          why = "no file " + c.arg;
          return false;
        }
        if (!f.load(path)) {
          why = "an unreadable " + c.arg;
          return false;
        }
        if (!f.has_section_key(c.section, c.file_key)) {
          why = "no key " + c.section + "/" + c.file_key + " in " + c.arg;
          return false;
        }
        out = f.get_value(c.section, c.file_key);
        return true;
      }
      case Cond::Kind::Pixel:
        return read_pixel(c.point, out, why);
      case Cond::Kind::Scene:
        out = Value(tree() ? tree()->current_scene_name() : std::string());
        return true;
      case Cond::Kind::OpenedUrl: {
        // A played run opens no browser: the address is recorded instead.
        const auto& urls = engine::System::opened_urls();
        // Holds the latest address, or an empty text before the first one.
        out = Value(urls.empty() ? std::string() : urls.back());
        return true;
      }
      case Cond::Kind::Muted:
        // An unknown bus fails with a reason, so a misspelt name cannot pass as a mute state.
        if (engine::mixer().bus_index(c.arg) < 0) {
          why = "no bus " + c.arg;
          return false;
        }
        out = Value(engine::mixer().is_bus_mute(c.arg));
        return true;
      default:
        break;
    }
    if (!r) {
      why = "no game scene yet";
      return false;
    }
    switch (c.kind) {
      case Cond::Kind::Property:
      case Cond::Kind::Len: {
        ControllerSurface* f = r->functions();
        if (!f) {
          why = "no controller Functions in the scene";
          return false;
        }
        if (!f->has_property(c.arg)) {
          why = "no property '" + c.arg + "' on Functions";
          return false;
        }
        out = f->get(c.arg);
        // Len takes the same route as Property and only then swaps the list for its number of
        // entries, so both report a missing controller or property alike.
        if (c.kind == Cond::Kind::Len) {
          if (!out.is_array()) {
            why = "'" + c.arg + "' is no list (" + value_text(out) + ")";
            return false;
          }
          out = Value(static_cast<int64_t>(out.size()));
        }
        return true;
      }
      case Cond::Kind::Visible: {
        engine::Node* n = resolve(c.target, why);
        if (!n) return false;
        auto* d = dynamic_cast<engine::Drawable*>(n);
        // A node that cannot be drawn reads as not visible, whereas a node that is not found fails
        // the read. Expecting something to be hidden therefore still needs the node to exist.
        out = Value(d && d->is_visible_in_tree());
        return true;
      }
      case Cond::Kind::OnScreen: {
        Target t;
        parse_target(c.arg, t);
        engine::Node* n = resolve(t, why);
        if (!n) return false;
        out = Value(settled_on_screen(n));
        return true;
      }
      case Cond::Kind::Text: {
        engine::Node* n = resolve(c.target, why);
        if (!n) return false;
        std::optional<std::string> text = text_of(n);
        if (!text) {
          why = c.target.spelled + " shows no text";
          return false;
        }
        out = Value(*text);
        return true;
      }
      case Cond::Kind::SlotNames:
        if (!r->category_slot(static_cast<int>(c.slot))) {
          why = "no category slot " + std::to_string(c.slot);
          return false;
        }
        out = slot_node_names(r, static_cast<int>(c.slot));
        return true;
      case Cond::Kind::Slot: {
        engine::Value::ArrayRef items = r->category_slot(static_cast<int>(c.slot));
        if (!items) {
          why = "no category slot " + std::to_string(c.slot);
          return false;
        }
        out = Value(static_cast<int64_t>(items->size()));
        return true;
      }
      case Cond::Kind::Root:
        if (!r->has_property(c.arg)) {
          why = "no property '" + c.arg + "' on the scene's root";
          return false;
        }
        // Goes through storable, so nodes are compared by their names; the Functions properties
        // above are compared as they are.
        out = storable(r->get(c.arg));
        return true;
      case Cond::Kind::Children:
      case Cond::Kind::Pos: {
        engine::Node* n = r->get_node(c.arg);
        if (!n) {
          why = "no node " + c.arg;
          return false;
        }
        if (c.kind == Cond::Kind::Children) {
          out = Value(static_cast<int64_t>(n->child_count()));
          return true;
        }
        auto* d = dynamic_cast<engine::Drawable*>(n);
        if (!d) {
          why = c.arg + " has no place";
          return false;
        }
        out = Value(d->global_position());
        return true;
      }
      case Cond::Kind::Counter: {
        // The name is looked up among the direct holders under `counters`, and a node there that
        // is no TrackCounter is reported like a missing one.
        auto* k =
            r->counters ? dynamic_cast<TrackCounter*>(r->counters->find_child(c.arg)) : nullptr;
        if (!k) {
          why = "no counter " + c.arg;
          return false;
        }
        out = k->value;
        return true;
      }
      default:
        break;
    }
    why = "a key that cannot be read";
    return false;
  }

  // Inside the view and no longer moving: its slide, when it has one, has finished.
  static bool settled_on_screen(engine::Node* n) {
    Vec2 at;
    if (!centre_of(n, at) || !in_view(at)) return false;
    auto* d = dynamic_cast<engine::Drawable*>(n);
    if (d && !d->is_visible_in_tree()) return false;
    engine::Node* f = n->parent();
    // A rider hangs two levels below its PathObject, hence the parent's parent. Only the rider
    // itself waits for the path to stop; any other node at that depth is judged by place and
    // visibility alone.
    auto* path = f ? dynamic_cast<PathObject*>(f->parent()) : nullptr;
    return !(path && static_cast<engine::Node*>(path->rider()) == n && path->is_running());
  }

  static std::optional<std::string> text_of(engine::Node* n) {
    // The node's own text comes first, and a child called `Label` is asked only when the node is
    // none of these kinds. An empty text is still a text: only nullopt makes the Text condition
    // fail as showing none.
    if (auto* l = dynamic_cast<ObjLabel*>(n)) return l->text();
    if (auto* l = dynamic_cast<engine::Label*>(n)) return l->text();
    if (auto* b = dynamic_cast<engine::Button*>(n)) return b->text();
    if (auto* t = dynamic_cast<engine::RichText*>(n)) return t->plain_text();
    if (engine::Node* child = n->find_child("Label")) {
      if (auto* l = dynamic_cast<ObjLabel*>(child)) return l->text();
      if (auto* l = dynamic_cast<engine::Label*>(child)) return l->text();
    }
    return std::nullopt;
  }

  bool read_pixel(Vec2 p, Value& out, std::string& why) {
    engine::Renderer* r = engine::Renderer::active();
    if (!r) {
      why = "no renderer";
      return false;
    }
    // One capture serves all pixel conditions of a script step, and a later step takes a new one.
    // An empty capture is not kept, so the next read tries again.
    if (shot_frame_ != frame_ || shot_.empty()) {
      shot_ = r->capture_image();
      shot_frame_ = frame_;
    }
    Vec2 s = view_size();
    if (shot_.empty() || !in_view(p)) {
      why = shot_.empty() ? "no drawn frame" : "a point outside the view";
      return false;
    }
    // Scales from view to picture size: with a picture 540 wide for a view of 1080, x = 1079 gives
    // 539.5 and so column 539, the last one.
    int x = static_cast<int>(p.x * shot_.width() / s.x),
        y = static_cast<int>(p.y * shot_.height() / s.y);
    engine::Color c = shot_.get_pixel(x, y);
    // Room for `#`, six digits and the closing zero; channel keeps each part within two digits.
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", channel(c.r), channel(c.g), channel(c.b));
    out = Value(std::string(buf));
    return true;
  }
  static int channel(double v) {
    // Clamping first bounds the result to 0 to 255. A channel of 0.5 gives 127.5, rounds to 128
    // and is written as 80.
    return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
  }

  static bool compare(const Cond& c, const Value& got) {
    if (c.kind == Cond::Kind::Pixel) {
      const std::string& a = got.as_string();
      const std::string& b = c.value.as_string();
      // Each channel may differ by up to the tolerance: #80FF00 against #7EFF03 differs by 2, 0
      // and 3, which is near at tolerance 3 and not at 2. A text of another length is not near.
      bool near = a.size() == 7 && b.size() == 7;
      for (int i = 0; near && i < 3; ++i) {
        int x = std::stoi(a.substr(1 + 2 * i, 2), nullptr, 16),
            y = std::stoi(b.substr(1 + 2 * i, 2), nullptr, 16);
        near = std::abs(x - y) <= c.tolerance;
      }
      // Any operator other than equality asks for the opposite, a colour outside the tolerance.
      return c.op == Op::Eq ? near : !near;
    }
    auto number = [](const Value& v) {
      return v.type() == engine::Type::Int || v.type() == engine::Type::Real;
    };
    switch (c.op) {
      case Op::Truthy:
        return got.truthy();
      case Op::Eq:
        return got == c.value;
      case Op::Ne:
        return got != c.value;
      default:
        break;
    }
    // Order is defined for numbers only; a text, list or null on either side makes <, <=, > and >=
    // all false.
    if (!number(got) || !number(c.value)) return false;
    double a = got.as_real(), b = c.value.as_real();
    switch (c.op) {
      case Op::Lt:
        return a < b;
      case Op::Le:
        return a <= b;
      case Op::Gt:
        return a > b;
      case Op::Ge:
        return a >= b;
      default:
        return false;
    }
  }

  // True when the condition holds; `got` says what was found otherwise.
  bool holds(const Cond& c, std::string& got) {
    Value v;
    std::string why;
    // A key that cannot be read does not hold, whatever the operator: `!=` on a missing property
    // fails too. The reason then takes the place of the value in the message.
    if (!read(c, v, why)) {
      got = why;
      return false;
    }
    if (compare(c, v)) return true;
    got = value_text(v);
    return false;
  }

  static std::string spelled(const Cond& c) {
    return c.op == Op::Truthy ? c.key : c.key + " " + op_text(c.op) + " " + c.value_text;
  }

  static bool read_log(const Cond& c, Value& out) {
    // Counts lines and not occurrences: a line holding the text twice adds 1. The result is a
    // number, so a condition can ask for an exact count as well as for any at all.
    int64_t n = 0;
    for (const std::string& line : played_log())
      if (line.find(c.arg) != std::string::npos) ++n;
    out = Value(n);
    return true;
  }

  // The rewarded-ad and network commands.
  bool step_ads(const Command& c) {
    using K = Command::Kind;
    engine::NodeTree* t = tree();
    AdService* ads = t ? AdService::of(t) : nullptr;
    switch (c.kind) {
      case K::Ads:
        if (!ads) {
          fail(c, "ads: got no tree");
          return true;
        }
        // The static flag and the present service are set together, so neither keeps the older
        // state.
        AdService::start_disabled = c.name == "off";
        ads->disabled = AdService::start_disabled;
        // Copied in depth, so the service's list and the command's own value stay apart. With ads
        // off the earlier results stay as they were.
        if (!ads->disabled) ads->load_results = c.value.deep_copy();
        return true;
      case K::AdClose:
        if (!ads || !ads->showing()) {
          fail(c, "ad-close: got no ad showing");
          return true;
        }
        ads->close_ad();
        return true;
      case K::Probe:
        PlayTransport::error = c.name == "error";
        // For this command `frames` carries the HTTP status. `probe error` leaves the last status
        // alone, and a later status ends the error state.
        if (!PlayTransport::error) PlayTransport::status = static_cast<int>(c.frames);
        return true;
      case K::Clock:
        if (t) {
          // The shift already in force is read back as the distance between the tree's time and
          // the real time, then added to: `clock` by 3600 and later by 60 leaves the game 3660
          // seconds ahead.
          const double shift = t->unix_time() - engine::RealClock().unix_time();
          t->set_clock(std::make_unique<ShiftedClock>(t->ticks_msec(),
                                                      shift + static_cast<double>(c.frames)));
        }
        return true;
      default:
        return true;
    }
  }

  // ---- commands ------------------------------------------------------------------------

  void push(const engine::InputEvent& e) {
    // Queued for the tree's next input pass; a command that needs the game's reaction has to wait
    // a step for it.
    if (tree()) tree()->push_input(e);
  }

  // Runs one frame of a command; true when it is done.
  bool step(const Command& c) {
    using K = Command::Kind;
    // Returning true also ends a command that failed, so it is reported once and the script goes
    // on; false would repeat the attempt on the next step.
    switch (c.kind) {
      case K::AtFrame:
      // Nothing to do here: start_scenario copied the file before the loop began.
      case K::UserFile:
        return true;
      case K::Tap:
      case K::Press:
      case K::Release: {
        if (phase_ == 0) {
          std::string why;
          // The place is worked out once, in phase 0, and kept in `aim_at_`. A tap's release then
          // lands where its press did, even when the press has moved or hidden the target.
          if (!aim(c.a, aim_at_, why)) {
            fail(c, std::string(c.kind == K::Tap     ? "tap "
                                : c.kind == K::Press ? "press "
                                                     : "release ") +
                        c.a.spelled + ": got " + why);
            return true;
          }
          // A single tap takes a frame for the press and another for the release; with a count
          // above 1 all pairs go out together, so phase 1 is left out.
          if (c.kind == K::Tap && c.frames > 1) {
            // Several taps in this one frame, each a press and its release.
            for (int64_t i = 0; i < c.frames; ++i) {
              push(engine::pointer_button_event(aim_at_, true));
              push(engine::pointer_button_event(aim_at_, false));
            }
            phase_ = 2;
            return false;
          }
          push(engine::pointer_button_event(aim_at_, c.kind != K::Release));
          // A tap that presses on step 10 releases on step 11 and is done on step 12. A lone press
          // or release skips phase 1 and is done on the step after it was sent.
          phase_ = c.kind == K::Tap ? 1 : 2;
          return false;
        }
        if (phase_ == 1) {  // a tap releases a frame after its press
          push(engine::pointer_button_event(aim_at_, false));
          phase_ = 2;
          return false;
        }
        return true;  // the last event has been handled
      }
      case K::Drag: {
        if (phase_ == 0) {
          std::string why;
          // Both ends are found before anything is sent, so a bad end point cannot leave the
          // pointer held down.
          if (!aim(c.a, aim_at_, why) || !aim(c.b, drag_to_, why)) {
            fail(c, "drag " + c.a.spelled + " " + c.b.spelled + ": got " + why);
            return true;
          }
          push(engine::pointer_button_event(aim_at_, true));
          last_ = aim_at_;
          phase_ = 1;
          return false;
        }
        if (phase_ <= c.frames) {
          // Each step covers an equal share of the way: from x 100 to x 300 in 4 frames the moves
          // go to 150, 200, 250 and 300. Phases 1 to `frames` move and the next one releases, so
          // the last move has already reached the end point.
          Vec2 p = aim_at_ + (drag_to_ - aim_at_) *
                                 (static_cast<double>(phase_) / static_cast<double>(c.frames));
          engine::InputEvent m = engine::pointer_motion_event(p, p - last_);
          // Marks the motion as one with the button held, which the place and the distance handed
          // over above do not say.
          m.pressed = true;
          push(m);
          last_ = p;
          ++phase_;
          return false;
        }
        if (phase_ == c.frames + 1) {
          push(engine::pointer_button_event(drag_to_, false));
          ++phase_;
          return false;
        }
        return true;
      }
      case K::Key: {
        if (phase_ == 0) {
          // A key code is pressed in one step and released in the next; the back request is a
          // single event, so it goes straight to the last phase.
          if (c.key == Command::KeyKind::Code) {
            push(engine::key_event(static_cast<int>(c.key_code), true));
            phase_ = 1;
          } else {
            // Escape is the desktop's back request, as the window turns it into one.
            push(engine::back_event());
            phase_ = 2;
          }
          return false;
        }
        if (phase_ == 1) {
          push(engine::key_event(static_cast<int>(c.key_code), false));
          phase_ = 2;
          return false;
        }
        return true;
      }
      case K::Wait:
        if (phase_ == 0) started_ = frame_;
        phase_ = 1;
        // `wait` 3 begun at frame 10 is done at frame 13, and `wait` 0 is done in the step that
        // reads it.
        return frame_ - started_ >= c.frames;
      case K::WaitUntil: {
        if (phase_ == 0) started_ = frame_;
        phase_ = 1;
        std::string got;
        // Tested before the time limit and already on the first step, so a condition that holds at
        // once costs no frame, and one that comes true on the very last frame still passes.
        if (holds(c.cond, got)) return true;
        if (frame_ - started_ >= c.frames) {
          fail(c, "wait-until " + spelled(c.cond) + " timed out after " + std::to_string(c.frames) +
                      " frames: got " + got);
          return true;
        }
        return false;
      }
      case K::Speed:
        if (tree()) tree()->set_time_scale(c.speed);
        return true;
      case K::Expect: {
        std::string got;
        if (!holds(c.cond, got)) fail(c, "expect " + spelled(c.cond) + ": got " + got);
        return true;
      }
      case K::Screenshot: {
        engine::Renderer* r = engine::Renderer::active();
        // Without a renderer the picture is empty, which is reported in the same way as a save
        // that failed.
        engine::Image img = r ? r->capture_image() : engine::Image();
        std::string path = out_dir + "/" + c.name;
        if (img.empty() || !img.save_png(path))
          fail(c, "screenshot " + c.name + ": got no picture written");
        return true;
      }
      case K::Dump: {
        std::string why;
        if (!dump(out_dir + "/" + c.name, why)) fail(c, "dump " + c.name + ": got " + why);
        return true;
      }
      case K::Set: {
        std::string why;
        if (!apply_set(c, why)) fail(c, "set " + c.name + ": got " + why);
        return true;
      }
      case K::Reload:
        return reload(c);
      case K::Ads:
      case K::AdClose:
      case K::Probe:
      case K::Clock:
        return step_ads(c);
      case K::Kill:
        // As a killed or crashed game ends: nothing after this line runs, nothing is saved
        // on the way out. What the next start finds is what the game had written by now.
        std::fflush(nullptr);
        // SIGKILL cannot be caught and drops whatever the standard streams still buffer, so they
        // are flushed first; the messages printed so far would be lost otherwise.
        std::raise(SIGKILL);
        return true;
      case K::Type: {
        // The focused field takes text input as the on-screen keyboard sends it.
        engine::InputEvent e;
        e.kind = engine::InputKind::Text;
        e.text = c.name;
        // Sent once and finished in the same step, so the text arrives with the next frame's
        // input, together with whatever the following line sends in this step.
        push(e);
        return true;
      }
    }
    return true;
  }

  // The current scene starts again as the game's own return with a title does it: through
  // the splash, with the user folder as it is. Done once the new scene is current.
  bool reload(const Command& c) {
    engine::NodeTree* t = tree();
    if (phase_ == 0) {
      AppFrame* frame = AppFrame::of(t);
      const std::string scene = t ? t->current_scene_name() : std::string();
      if (!frame || scene.empty()) {
        fail(c, "reload: got no scene to reload");
        return true;
      }
      // During the splash the scene it is about to open is the one to restart.
      if (scene != kBootScene) frame->scene_name = scene;
      // Read from the frame and not from `scene`, because during the splash the two differ: the
      // frame already names the scene to come.
      reload_to_ = frame->scene_name;
      // The old scene's id is kept because the new scene has the same name; without it the old one
      // could be taken for the restarted one.
      reload_from_ = t->current_scene() ? t->current_scene()->id() : engine::ObjectId();
      if (!frame->load_scene(kBootScene)) {
        fail(c, "reload: got no splash to pass through");
        return true;
      }
      started_ = frame_;
      phase_ = 1;
      return false;
    }
    engine::Node* now = t ? t->current_scene() : nullptr;
    // Done only when another node is current under the wanted name. The splash in between has a
    // new id but the wrong name, so it does not end the wait.
    if (now && now->id() != reload_from_ && t->current_scene_name() == reload_to_) return true;
    // If the splash falls back to a different scene the name does not match, and this limit ends
    // the wait with a failure.
    if (frame_ - started_ > 3600) {
      fail(c, "reload: got no new " + reload_to_ + " scene after 3600 frames");
      return true;
    }
    return false;
  }

  bool apply_set(const Command& c, std::string& why) {
    SceneRoot* r = root();
    if (!r) {
      why = "no game scene yet";
      return false;
    }
    if (c.name.rfind("slot:", 0) == 0) {
      // The number starts behind the five characters of `slot:`.
      engine::Value::ArrayRef items = r->category_slot(std::atoi(c.name.c_str() + 5));
      if (!items) {
        why = "no category slot " + c.name.substr(5);
        return false;
      }
      // The new list is built completely before it replaces the slot's contents below, so one
      // unknown id leaves the slot as it was.
      engine::Array fresh;
      for (const Value& v : *c.value.as_array()) {
        std::string id = v.type() == engine::Type::String ? v.as_string() : v.to_string();
        // Track ids stay texts, as the legs slot holds them.
        if (id.rfind("default_track_", 0) == 0 || id.rfind("custom_track_", 0) == 0) {
          fresh.push_back(Value(id));
          continue;
        }
        // Tried in order: the root's own lookup, any node of that name in the scene, then the
        // nodes held in `save_del_objs`.
        engine::Node* n = r->find_object(id);
        if (!n) n = find_named(r, id);
        // Marble templates wait outside the tree, kept for spawning.
        if (!n)
          for (engine::Node* k : nodes_in(r->save_del_objs))
            if (k->name() == id) n = k;
        if (!n) {
          why = "no object " + id;
          return false;
        }
        // An object is stored as a list holding the node's id, while the track ids above stay bare
        // texts; names and the dumps read both forms.
        fresh.push_back(Value(engine::Array{Value(n->id())}));
      }
      *items = std::move(fresh);
      return true;
    }
    ControllerSurface* f = r->functions();
    if (!f) {
      why = "no controller Functions in the scene";
      return false;
    }
    if (!f->has_property(c.name)) {
      why = "no property '" + c.name + "' on Functions";
      return false;
    }
    // A refused value is reported next to the present one, which shows the type the property
    // holds.
    if (!f->set(c.name, c.value)) {
      why = "a value of the wrong type: " + value_text(c.value) + " for " +
            value_text(f->get(c.name));
      return false;
    }
    return true;
  }

  // What a scenario checks after the fact, in section `State`. Keys the controller does not
  // have yet are written as null, so dumps of the same run compare alike.
  bool dump(const std::string& path, std::string& why) {
    SceneRoot* r = root();
    engine::ConfigFile f;
    const char* s = "State";
    f.set_value(s, "frame", Value(frame_));
    // A dump also works without a scene or a controller: the values read from it come out as null
    // and the lists as empty.
    ControllerSurface* fn = r ? r->functions() : nullptr;
    for (const char* k : {"current_menu", "race_mode", "current_leg", "in_menu", "race_loading",
                          "mixing", "showing_reward", "race_results", "player_result",
                          "podium_marbles_ids", "race_duration", "coins"}) {
      Value v = fn && fn->has_property(k) ? fn->get(k) : Value();
      f.set_value(s, k, storable(v));
    }
    engine::Array panels, shown;
    // Only the direct children of `hud2` are listed, by name and in child order.
    if (r && r->hud2)
      for (engine::Node* n : r->hud2->children())
        if (auto* d = dynamic_cast<engine::Drawable*>(n); d && d->is_visible_in_tree())
          panels.push_back(Value(n->name()));
    f.set_value(s, "panels", Value(panels));
    // An element is listed by the name of its PathObject, but judged by its rider: it counts once
    // the slide has ended inside the view.
    if (r && r->hud)
      for (engine::Node* n : r->hud->children())
        if (auto* p = dynamic_cast<PathObject*>(n);
            p && p->rider() && settled_on_screen(static_cast<engine::Node*>(p->rider())))
          shown.push_back(Value(n->name()));
    f.set_value(s, "on_screen", Value(shown));
    engine::Array sizes;
    // The place in the list is the slot number, so a slot that is missing is written as 0 and the
    // ones behind it keep their places.
    if (r && r->categories.is_array())
      for (size_t i = 0; i < r->categories.size(); ++i) {
        engine::Value::ArrayRef items = r->category_slot(static_cast<int>(i));
        sizes.push_back(Value(static_cast<int64_t>(items ? items->size() : 0)));
      }
    f.set_value(s, "slots", Value(sizes));
    // The lists of the menus by name: marble list, roster, teams, track list, choice, legs.
    auto slot_names = [&](int slot) { return slot_node_names(r, slot); };
    auto member = [&](const char* k) { return fn && fn->has_property(k) ? fn->get(k) : Value(); };
    f.set_value(s, "marble_list", slot_names(menu::kSlotMarbleList));
    f.set_value(s, "roster", slot_names(menu::kSlotRoster));
    engine::Array teams;
    // Each team becomes three entries: its field 1, the names from the list in its field 2, and
    // the repetitions of those same marbles in the same order.
    for (const Value& t : member("teams").items()) {
      engine::Array reps;
      for (const Value& b : t[2].items())
        reps.push_back(Value(lists::marble_repetitions(lists::node_of(b))));
      teams.push_back(Value::array({t[1], names(t[2]), Value(reps)}));
    }
    f.set_value(s, "teams", Value(teams));
    f.set_value(s, "track_list", names(member("added_tracks")));
    f.set_value(s, "sel_tracks_ids", storable(member("sel_tracks_ids")));
    f.set_value(s, "legs", slot_names(menu::kSlotLegs));
    engine::Array rows;
    if (engine::Node* results = r && r->hud ? r->hud->find_child(menu::kResults) : nullptr)
      for (engine::Node* n : results->children())
        if (auto* t = dynamic_cast<engine::RichText*>(n)) {
          std::string text = t->plain_text();
          size_t at = 0;
          // Cuts the text at line breaks and leaves out empty rows: `Red`, an empty line and
          // `Blue` give two rows. Without a further break the position jumps to the end and stops
          // the loop.
          while (at < text.size()) {
            size_t nl = text.find('\n', at);
            std::string row =
                text.substr(at, nl == std::string::npos ? std::string::npos : nl - at);
            if (!row.empty()) rows.push_back(Value(row));
            at = nl == std::string::npos ? text.size() : nl + 1;
          }
        }
    f.set_value(s, "results_rows", Value(rows));
    dump_tournament(fn, f);
    // The cast gives null for the game's root and for no root, so the Editor section appears only
    // while the track editor is the current scene.
    if (auto* ed = dynamic_cast<TrackEditor*>(r)) dump_editor(*ed, f);
    // The file is written once, after every section has been filled in.
    if (!f.save(path)) {
      why = "no file written at " + path;
      return false;
    }
    return true;
  }

  // Where a tournament stands: the match being raced, the podium so far and the stage the
  // player's side reached, which the reward after the podium is counted from.
  void dump_tournament(ControllerSurface* fn, engine::ConfigFile& f) {
    for (const char* k : {"tour_player_reached_stage", "tour_podium_ids", "tour_current_stage",
                          "tour_current_match"})
      f.set_value("State", k, storable(fn && fn->has_property(k) ? fn->get(k) : Value()));
  }

  // The track editor's state, in section `Editor`: tool, play, undo place, slot, coins, the
  // placed objects with their pose and draw order, the selection, counters, timers and the
  // panels shown.
  void dump_editor(TrackEditor& ed, engine::ConfigFile& f) {
    const char* s = "Editor";
    f.set_value(s, "edit_mode", Value(ed.edit_mode));
    f.set_value(s, "test", Value(ed.playing()));
    f.set_value(s, "autosave_idx", Value(ed.autosave_idx));
    f.set_value(s, "map_folder_id", Value(ed.map_folder_id));
    const AppFrame* frame = AppFrame::of(tree());
    f.set_value(s, "coins", frame ? Value(frame->coins) : Value());
    if (engine::Camera* cam = ed.camera()) {
      f.set_value(s, "cam_pos", Value(cam->position()));
      f.set_value(s, "cam_zoom", Value(cam->zoom()));
    }
    engine::Array objs;
    // One row per child, in child order: name, position, rotation, scale and layer. A node that
    // cannot be drawn or has no PlacedBase settings gets null in those places, so the columns do
    // not move.
    if (ed.objects)
      for (engine::Node* n : ed.objects->children()) {
        auto* d = dynamic_cast<engine::Drawable*>(n);
        auto* b = dynamic_cast<PlacedBase*>(settings_node(n));
        objs.push_back(Value::array({Value(n->name()), d ? Value(d->global_position()) : Value(),
                                     d ? Value(d->rotation()) : Value(),
                                     d ? Value(d->scale()) : Value(), b ? b->layer_idx : Value()}));
      }
    f.set_value(s, "objects", Value(objs));
    f.set_value(s, "selection", storable(ed.current_sel_objs));
    engine::Array counters, timers, panels;
    if (ed.counters)
      for (engine::Node* n : ed.counters->children())
        if (auto* k = dynamic_cast<TrackCounter*>(n))
          counters.push_back(Value::array({Value(n->name()), Value(k->counter_name), k->value}));
    // Each timer row holds the node's name, the timer's name, its wait time and whether it is
    // running.
    if (ed.timers)
      for (engine::Node* n : ed.timers->children())
        if (auto* t = dynamic_cast<TrackTimer*>(n))
          timers.push_back(Value::array({Value(n->name()), Value(t->timer_name), Value(t->waittime),
                                         Value(!t->is_stopped())}));
    f.set_value(s, "counters", Value(counters));
    f.set_value(s, "timers", Value(timers));
    for (const char* p : editor::kPanels)
      if (ed.panel_visible(p)) panels.push_back(Value(p));
    f.set_value(s, "panels", Value(panels));
  }

  engine::NodeTree* hooked_ = nullptr;
  bool done_ = false;
  // Index of the command in hand; it moves on only when step returns true, and the script is over
  // when it reaches the number of commands.
  size_t pc_ = 0;
  // How far the command in hand has come. Its meaning belongs to that command, as in a drag, where
  // it counts the moves.
  int phase_ = 0;
  int64_t frame_ = 0, started_ = 0;
  // Begins at a value the count does not have at the start, so the first frame is a step even when
  // no tick has run yet.
  uint64_t ticks_seen_ = ~0ull;  // the tree's physics ticks when the script last stepped
  int failures_ = 0;
  // Pointer places kept between the steps of one tap or drag: where it began, where it ends and
  // where the last move went.
  Vec2 aim_at_, drag_to_, last_;
  std::string reload_to_;
  engine::ObjectId reload_from_;
  engine::Image shot_;
  // -1 matches no frame, as `frame_` starts at 0, so the first pixel read takes a picture.
  int64_t shot_frame_ = -1;
};

bool read_whole(const std::string& path, std::string& out) {
  return engine::read_file(path, out, 4u << 20);
}

}  // namespace

bool take_play_option(int argc, char** argv, int& i, int& exit_code) {
  std::string a = argv[i];
  // False leaves `i` and the exit code alone, and main then reports the option as unknown. For the
  // three options here the result is true even on an error, which shows in `exit_code`.
  if (a != "--play" && a != "--seed" && a != "--out") return false;
  if (i + 1 >= argc) {
    engine::log_line("marbles: " + a + " needs a value");
    exit_code = 2;
    return true;
  }
  // Moves the caller's index onto the value, so main does not read it as an option.
  std::string v = argv[++i];
  PlayArgs& p = play_args();
  if (a == "--play") {
    p.file = v;
  } else if (a == "--out") {
    p.out_dir = v;
  } else {
    char* end = nullptr;
    unsigned long long n = std::strtoull(v.c_str(), &end, 10);
    // The minus sign is refused separately because strtoull accepts `-1` and wraps it to the
    // largest number without an error.
    if (v.empty() || v[0] == '-' || !end || *end) {
      engine::log_line("marbles: --seed needs a whole number, got " + v);
      exit_code = 2;
      return true;
    }
    p.seed = n;
  }
  return true;
}

int start_scenario(engine::NodeTree& tree, engine::LoopOptions& loop) {
  const PlayArgs& args = play_args();
  if (args.file.empty()) {
    // Either option without a scenario is a usage mistake and ends the program, where -1 would
    // quietly start a normal game.
    if (args.seed || !args.out_dir.empty()) {
      engine::log_line("marbles: --seed and --out go with --play");
      return 2;
    }
    return -1;
  }
  std::string text;
  if (!read_whole(args.file, text)) {
    std::fprintf(stdout, "%s:0: cannot read the scenario\n", args.file.c_str());
    return 2;
  }
  Script script;
  script.file = args.file;
  ParseError err;
  // The whole script is parsed before the log, the network or the user folder is touched, so a
  // malformed line changes nothing.
  if (!parse_script(text, script, err)) {
    std::fprintf(stdout, "%s:%d: %s\n", args.file.c_str(), err.line, err.reason.c_str());
    return 2;
  }
  // The command line's seed wins, so a run can be replayed with another one.
  uint64_t seed = args.seed ? *args.seed : script.seed ? *script.seed : std::random_device{}();
  // A seed drawn at random is logged so the same run can be repeated with `--seed`. This happens
  // before the sink below is set, so the line does not count for `log:` conditions.
  if (!args.seed && !script.seed) engine::log_line("play: seed " + std::to_string(seed));
  engine::Random::seed_randomize(seed);
  engine::HttpGet::set_default_transport(std::make_shared<PlayTransport>());
  // A played run has no ad network until the scenario scripts one (`ads`).
  AdService::start_disabled = true;
  {
    // The lambda has to call the sink it replaces, but that one is known only once set_log_sink
    // has returned. The shared pointer gives both sides one place: the lambda holds it first and
    // the assignment fills it afterwards.
    auto previous = std::make_shared<engine::LogSink>();
    *previous = engine::set_log_sink([previous](const std::string& line) {
      played_log().push_back(line);
      if (*previous)
        (*previous)(line);
      else
        std::fprintf(stderr, "%s\n", line.c_str());
    });
  }
  engine::System::record_urls(true);

  std::string out = args.out_dir.empty() ? std::string(".") : args.out_dir;
  if (!engine::make_folders(out)) {
    std::fprintf(stdout, "%s:0: cannot make the output folder %s\n", args.file.c_str(),
                 out.c_str());
    return 2;
  }
  // The user files a scenario starts from, before the game reads any of them.
  for (const Command& c : script.commands) {
    // This pass needs `script` before it is moved into the player below. When the script is
    // played, step passes over these commands.
    if (c.kind != Command::Kind::UserFile) continue;
    std::string from = folder_of(args.file) + "/" + c.fixture, bytes;
    // Without a user folder the target stays empty and the copy is refused below, instead of
    // landing under `/`.
    std::string to = engine::Paths::user_root().empty() ? std::string()
                                                        : engine::Paths::user_root() + "/" + c.name;
    size_t slash = to.rfind('/');
    // The checks run from left to right: the target's folders are made only once the source has
    // been read and a target is known. One failed copy ends the run, as the scenario would start
    // from the wrong files.
    if (!engine::read_file(from, bytes) || to.empty() ||
        !engine::make_folders(to.substr(0, slash)) || !engine::write_file_atomic(to, bytes)) {
      std::fprintf(stdout, "%s:%d: user-file %s: cannot copy %s\n", args.file.c_str(), c.line,
                   c.name.c_str(), from.c_str());
      return 2;
    }
  }
  // Put under the root and not into a scene, so the player and its place in the script outlast
  // each scene change.
  auto* player = new ScenarioPlayer();
  player->script = std::move(script);
  player->out_dir = out;
  tree.root()->add_child(player);
  if (player->script.probes_pixels) {
    // Pixel probes read drawn frames; the headless loop draws only on request otherwise.
    auto prev = loop.on_start;
    // Wraps the handler main has set instead of replacing it, so its screen_stretch assignment
    // still happens. The renderer is looked up when the handler runs, because it may not be active
    // yet at this point.
    loop.on_start = [prev](bool stretched) {
      if (prev) prev(stretched);
      if (engine::Renderer* r = engine::Renderer::active()) r->set_draw_every_frame(true);
    };
  }
  // The same -1 as for a run without a scenario: main goes on to its loop, where the player works
  // as a frame hook.
  return -1;
}

}  // namespace game
