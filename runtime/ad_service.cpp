/*
 * Keeps one rewarded-ad service per node tree and carries its signals to the scene that is open. A
 * scene's calls go through SceneAds to AdService; results come back as signals, which AdService
 * handles first, SceneAds then repeats and AdMob finally logs or passes to its hooks. That order
 * matters, because the later handlers read the ad unit the service has just chosen. The service
 * also decides when to load again: failures lengthen the wait, while a load or a closed ad resets
 * it. Handlers hold object ids instead of pointers, so a signal that arrives after its receiver is
 * gone does nothing.
 */
#include "runtime/ad_service.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/node_tree.h"
#include "engine/io/config_file.h"
#include "engine/io/folders.h"
#include "engine/io/paths.h"
#include "engine/os/system.h"
#include "runtime/app_frame.h"

namespace game {

ENGINE_REGISTER_CLASS(AdService);
ENGINE_REGISTER_CLASS(SceneAds);
ENGINE_REGISTER_CLASS(AdMob);

namespace {

constexpr const char* kServiceName = "AdService";
// SceneAds repeats only the signals named here. AdMob listens to the window and not to the
// service, so a signal left off this list would not reach it.
const char* const kSignals[] = {"initialization_complete",    "rewarded_ad_loaded",
                                "rewarded_ad_failed_to_load", "rewarded_ad_failed_to_show",
                                "rewarded_ad_opened",         "rewarded_ad_closed",
                                "user_earned_rewarded"};

// The ad account's rewarded units, highest floor first, from `platform.cfg` section `Ads`.
engine::Array configured_units() {
  // A file that is absent, fails to load or holds no array gives an empty list. Entries that are
  // not strings or are empty are dropped; the rest keep their order, which carries the ranking by
  // floor.
  const std::string path = engine::Paths::data({"platform.cfg"});
  engine::ConfigFile f;
  engine::Array units;
  if (!path.empty() && engine::path_exists(path) &&
      f.load(path, engine::ConfigFile::kMaxSmallTextBytes)) {
    engine::Value v = f.get_value("Ads", "rewarded_units");
    if (v.is_array())
      for (const engine::Value& u : v.items())
        if (u.is_string() && !u.as_string().empty()) units.push_back(u);
  }
  return units;
}

}  // namespace

// ---- the process's plug-in ------------------------------------------------------------------

AdService::AdService() {
  set_name(kServiceName);
  // Copied once at construction, so changing start_disabled later affects only services created
  // after that.
  disabled = start_disabled;
  engine::Array units = configured_units();
  // An empty list is not passed on, which leaves the base class's own units in place.
  if (!units.empty()) set_units(units);
}

void AdService::bind(engine::ClassInfo& c) {
  // Scripts get request_load rather than load_rewarded, so they too respect the back-off.
  c.prop("disabled", &AdService::disabled);
  c.method<AdService>("request_load", [](AdService& a, const engine::Args&) {
    a.request_load();
    return engine::Value();
  });
}

// Finds the service or creates it, and gives null only without a tree or a root. The new node is
// handed to the tree as a child, so callers must not delete it.
AdService* AdService::of(engine::NodeTree* tree) {
  if (!tree || !tree->root()) return nullptr;
  engine::Node* home = AppFrame::of(tree);
  if (!home) home = tree->root();
  if (auto* s = home->find_child_of<AdService>(kServiceName)) return s;
  auto* s = new AdService();
  home->add_child(s);
  // Its own bookkeeping answers first, whichever scene (if any) is open.
  const engine::ObjectId me = s->id();
  // These connections are made before the new service is returned, so no caller can connect ahead
  // of them.
  s->connect(
      "rewarded_ad_loaded",
      [me](const engine::Args&) {
        if (auto* a = engine::Object::get<AdService>(me)) a->load_done();
      },
      0, me);
  s->connect(
      "rewarded_ad_failed_to_load",
      [me](const engine::Args& args) {
        auto* a = engine::Object::get<AdService>(me);
        if (!a) return;
        // No fill: one floor lower (the lowest stays); any other failure keeps the unit.
        if (!args.empty() && args[0].as_int(0) == engine::kAdNoFill)
          a->set_rewarded_unit(a->unit_below(a->rewarded_unit()));
        a->load_failed();
      },
      0, me);
  s->connect(
      "rewarded_ad_closed",
      [me](const engine::Args&) {
        if (auto* a = engine::Object::get<AdService>(me)) a->ad_closed();
      },
      0, me);
  return s;
}

void AdService::initialize() {
  if (disabled) return;
  LocalRewardedAds::initialize();
}

// The entry for callers outside the retry logic. During a wait the request is dropped, not queued,
// since the pending retry will load anyway.
void AdService::request_load() {
  if (retry_waiting()) return;  // the back-off decides when
  load_rewarded();
}

void AdService::load_rewarded() {
  if (disabled || in_flight_ || is_rewarded_loaded() || !tree()) return;
  // Set before the base call, because a result signalled from inside that call clears the flag.
  // Set afterwards, it would stay true and block every later load.
  in_flight_ = true;
  ++loads_asked_;
  LocalRewardedAds::load_rewarded();
}

void AdService::load_failed() {
  in_flight_ = false;
  // Retrying at once would spin while the network refuses every load.
  wait_ = delay_;
  delay_ = std::min(delay_ * 2, kLongestRetry);
}

void AdService::load_done() {
  in_flight_ = false;
  wait_ = -1;
  delay_ = kFirstRetry;
}

// The next ad starts again from the highest floor, however far earlier no-fills had stepped down.
// The unit has to be set before the load that uses it.
void AdService::ad_closed() {
  set_rewarded_unit(high_floor_unit());
  wait_ = -1;
  delay_ = kFirstRetry;
  load_rewarded();
}

void AdService::on_process(double dt) {
  LocalRewardedAds::on_process(dt);
  if (wait_ < 0) return;
  wait_ -= dt;
  // Repeated subtraction leaves rounding residue: ten steps of 0.1 taken from 1 end slightly above
  // zero. The tolerance lets the retry run on that frame instead of one later.
  if (wait_ > 1e-9) return;
  // Cleared before loading, since a failure signalled during the call sets a new wait that a later
  // reset would erase.
  wait_ = -1;
  load_rewarded();
}

// ---- the scene's window ---------------------------------------------------------------------

SceneAds::SceneAds() {
  set_name(kNodeName);
  // The window keeps processing while the tree is paused, so its copy of the current unit does not
  // go stale.
  set_pause_mode(engine::PauseMode::Process);
  set_processing(true);
}

void SceneAds::bind(engine::ClassInfo&) {}

// Looked up on each use and not stored. Outside a tree it is null; the forwarding methods below
// then do nothing and the queries answer false.
AdService* SceneAds::service() const { return AdService::of(tree()); }

void SceneAds::initialize() {
  if (AdService* s = service()) s->initialize();
}
bool SceneAds::is_initialized() const {
  AdService* s = service();
  return s && s->is_initialized();
}
void SceneAds::request_consent() {
  if (AdService* s = service()) s->request_consent();
}
void SceneAds::reset_consent() {
  if (AdService* s = service()) s->reset_consent();
}
bool SceneAds::is_rewarded_loaded() const {
  AdService* s = service();
  return s && s->is_rewarded_loaded();
}
void SceneAds::load_rewarded() {
  // Goes to request_load, so a scene that asks repeatedly cannot cut the back-off short.
  if (AdService* s = service()) s->request_load();
}
void SceneAds::show_rewarded() {
  if (AdService* s = service()) s->show_rewarded();
}

// Copies the service's units and current unit, then subscribes to its signals. A window opened in
// a later scene thus starts from where the waterfall already stands.
void SceneAds::on_enter_tree() {
  AdService* s = service();
  if (!s) return;
  set_units(s->units());
  set_rewarded_unit(s->rewarded_unit());
  const engine::ObjectId me = id();
  for (const char* sig : kSignals) {
    const std::string name = sig;
    s->connect(
        name,
        [me, name](const engine::Args& a) {
          auto* w = engine::Object::get<SceneAds>(me);
          if (!w) return;
          // The unit is refreshed before the signal is repeated, so a handler that reads it from
          // the window sees the service's latest choice.
          if (AdService* sv = w->service()) w->set_rewarded_unit(sv->rewarded_unit());
          w->emit(name, a);
        },
        0, me);
  }
}

void SceneAds::on_process(double) {
  if (AdService* s = service()) set_rewarded_unit(s->rewarded_unit());
}

// ---- the signal handler ---------------------------------------------------------------------

AdMob::AdMob() { set_name("AdMob"); }

void AdMob::bind(engine::ClassInfo&) {}

AdMob* AdMob::install(engine::Node* root) {
  if (!root || !root->tree()) return nullptr;
  // The window must be in place before AdMob is added: AdMob looks for it on entering the tree and
  // connects nothing if it finds none. Calling install again on the same root reuses both nodes.
  if (!root->find_child_of<SceneAds>(SceneAds::kNodeName)) root->add_child(new SceneAds());
  if (auto* a = root->find_child_of<AdMob>("AdMob")) return a;
  auto* a = new AdMob();
  root->add_child(a);
  return a;
}

AdService* AdMob::service() const { return AdService::of(tree()); }
SceneAds* AdMob::ads() const {
  return parent() ? parent()->find_child_of<SceneAds>(SceneAds::kNodeName) : nullptr;
}

void AdMob::on_enter_tree() {
  SceneAds* w = ads();
  if (!w) return;
  const engine::ObjectId me = id();
  // Each connection looks the handler node up by id when the signal arrives, and skips the call if
  // it no longer exists.
  auto on = [&](const char* sig, std::function<void(AdMob&, const engine::Args&)> fn) {
    w->connect(
        sig,
        [me, fn](const engine::Args& a) {
          if (auto* m = engine::Object::get<AdMob>(me)) fn(*m, a);
        },
        0, me);
  };
  // A failure signal without an argument is reported as code 0.
  auto code = [](const engine::Args& a) {
    return a.empty() ? 0 : static_cast<int>(a[0].as_int(0));
  };
  on("initialization_complete", [](AdMob& m, const engine::Args& a) {
    m._on_AdMob_initialization_complete(a.empty() ? 0 : static_cast<int>(a[0].as_int(0)),
                                        a.size() > 1 ? a[1].as_string() : std::string());
  });
  on("rewarded_ad_loaded", [](AdMob& m, const engine::Args&) { m._on_AdMob_rewarded_ad_loaded(); });
  on("rewarded_ad_failed_to_load",
     [code](AdMob& m, const engine::Args& a) { m._on_AdMob_rewarded_ad_failed_to_load(code(a)); });
  on("rewarded_ad_failed_to_show",
     [code](AdMob& m, const engine::Args& a) { m._on_AdMob_rewarded_ad_failed_to_show(code(a)); });
  on("rewarded_ad_opened", [](AdMob& m, const engine::Args&) { m._on_AdMob_rewarded_ad_opened(); });
  on("rewarded_ad_closed", [](AdMob& m, const engine::Args&) { m._on_AdMob_rewarded_ad_closed(); });
  on("user_earned_rewarded", [](AdMob& m, const engine::Args& a) {
    m._on_AdMob_user_earned_rewarded(a.empty() ? std::string() : a[0].as_string(),
                                     a.size() > 1 ? a[1].as_int(0) : 0);
  });
}

// Consent is requested before the hook runs, so whatever the scene does there comes after the
// request.
void AdMob::_on_AdMob_initialization_complete(int, const std::string&) {
  if (AdService* s = service()) s->request_consent();
  // The editors load their ad at the next successful probe.
  if (on_initialized) on_initialized();
}

void AdMob::_on_AdMob_rewarded_ad_loaded() {
  if (on_loaded) on_loaded();
  engine::log_line("rewarded_ad_loaded");
}

void AdMob::_on_AdMob_rewarded_ad_failed_to_load(int code) {
  engine::log_line("rewarded_ad_failed_to_load, error_code " + std::to_string(code));
  // The plug-in has stepped the unit down already and set the retry's wait.
  if (code == engine::kAdNoFill)
    if (AdService* s = service()) engine::log_line("rewarded = " + s->rewarded_unit());
}

void AdMob::_on_AdMob_rewarded_ad_failed_to_show(int code) {
  engine::log_line("rewarded_ad_failed_to_show, error_code " + std::to_string(code));
}

void AdMob::_on_AdMob_rewarded_ad_opened() { engine::log_line("rewarded_ad_opened"); }

void AdMob::_on_AdMob_rewarded_ad_closed() {
  engine::log_line("rewarded_ad_closed");
  // The service has already gone back to its highest unit by now, so the log shows the unit of the
  // next load, not of the ad just closed.
  if (AdService* s = service()) engine::log_line("rewarded = " + s->rewarded_unit());
  if (engine::NodeTree* t = tree()) t->call_deferred([] { engine::System::hide_keyboard(); }, id());
}

void AdMob::_on_AdMob_user_earned_rewarded(const std::string&, int64_t) {}

}  // namespace game
