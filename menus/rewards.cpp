// Rewarded ads, the internet probe, the daily reward and free coins of the game scene. The
// probe decides when the ad plug-in starts and when an ad is asked for; a loaded ad shows the
// free-coins button and runs the once-a-load daily check; a watched ad pays the daily bonus
// while the daily panel waits for it, else the free coins.
#include <cmath>
#include <memory>

#include "engine/core/log.h"
#include "engine/core/node_tree.h"
#include "engine/core/timer.h"
#include "engine/io/config_file.h"
#include "engine/io/folders.h"
#include "engine/io/paths.h"
#include "engine/io/scene_codec.h"
#include "engine/os/http_get.h"
#include "engine/os/system.h"
#include "engine/text/font.h"
#include "engine/text/translation.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "menus/shop.h"
#include "race/functions.h"
#include "runtime/ad_service.h"
#include "runtime/game_root.h"
#include "runtime/game_services.h"
#include "runtime/menu_contract.h"
#include "runtime/reward_panels.h"
#include "runtime/settings_store.h"

namespace game {

namespace m = game::menu;
namespace rw = game::rewards;

namespace {

// Stands in when the period setting is missing, and also when it is zero or negative.
constexpr double kDefaultProbePeriod = 30;

// A key of `platform.cfg` section `Probe`.
engine::Value probe_setting(const char* key) { return platform_value("Probe", key); }

void set_shown(engine::Node* n, bool show) {
  if (auto* d = dynamic_cast<engine::Drawable*>(n)) d->set_visible(show);
}

// True only if the node and what it hangs under are visible; a null node or one that is not
// drawable counts as not shown.
bool is_shown(const engine::Node* n) {
  auto* d = dynamic_cast<const engine::Drawable*>(n);
  return d && d->is_visible_in_tree();
}

// A null node or one that is not a button is skipped without a word, so callers can pass the
// result of a path lookup directly; `set_up_rewards` reports missing paths itself.
void on_button(engine::Node* b, engine::ObjectId owner, std::function<void()> fn) {
  if (auto* bb = dynamic_cast<engine::BaseButton*>(b))
    bb->connect(
        "button_up", [fn](const engine::Args&) { fn(); }, 0, owner);
}

int64_t now_seconds() { return static_cast<int64_t>(std::floor(engine::System::unix_time())); }

// A panel of the data folder under `HUD2`, unless it stands there already.
engine::Node* instance_panel(engine::Node* hud2, const char* name) {
  // Reusing a panel that is already there keeps a second copy from being added under the same
  // name.
  if (engine::Node* n = hud2->find_child(name)) return n;
  const std::string path = engine::Paths::data({"interface", "panels", std::string(name) + ".scn"});
  engine::Node* n =
      path.empty() || !engine::path_exists(path) ? nullptr : engine::SceneCodec::load(path);
  if (!n) {
    engine::log_line(std::string("rewards: the panel ") + name + " is missing (" + path + ")");
    return nullptr;
  }
  // The node takes the name it was asked for, whatever its scene calls it, because later lookups
  // by `panel` and `find_child` go by this name. It is hidden before it joins the tree, so it does
  // not flash up on loading.
  n->set_name(name);
  if (auto* d = dynamic_cast<engine::Drawable*>(n)) d->set_visible(false);
  hud2->add_child(n);
  return n;
}

}  // namespace

void Functions::bind_rewards(engine::ClassInfo& c) {
  using F = Functions;
  run_target(c, "check_internet", &F::check_internet);
  run_target(c, "_on_Timer_CheckInternet_timeout", &F::_on_Timer_CheckInternet_timeout);
  run_target(c, "load_ads", &F::load_ads);
  run_target(c, "check_rewarded_ad", &F::check_rewarded_ad);
  run_target(c, "check_daily_reward", &F::check_daily_reward);
  run_target(c, "give_reward", &F::give_reward);
  run_target(c, "_on_TB_GetCoins_button_up", &F::_on_TB_GetCoins_button_up);
  c.prop("http_req_count", &F::http_req_count);
  c.prop("http_req_success", &F::http_req_success);
  c.prop("daily_reward_given", &F::daily_reward_given);
  c.prop("daily_reward_time", &F::daily_reward_time);
}

// Finds or creates the probe, its timer and the reward panels, and connects them. `check_internet`
// calls it each time; the flag is raised only once the root, `HUD2` and the tree exist, so a call
// that comes too early does nothing and a later one does the work. After that it must not run
// again, or each button and signal would be connected twice.
void Functions::set_up_rewards() {
  MapEditor* r = game_root();
  if (rewards_set_up || !r || !r->hud2 || !r->tree()) return;
  rewards_set_up = true;
  const engine::ObjectId me = id();

  auto* probe = r->hud2->find_child_of<engine::HttpGet>(rw::kProbe);
  if (!probe) {
    probe = new engine::HttpGet();
    probe->set_name(rw::kProbe);
    r->hud2->add_child(probe);
  }
  // A signal without arguments is read as result -1 and status 0, which the handler takes as a
  // failure.
  probe->connect(
      "request_completed",
      [this](const engine::Args& a) {
        _on_InternetProbe_request_completed(a.size() > 0 ? static_cast<int>(a[0].as_int(-1)) : -1,
                                            a.size() > 1 ? static_cast<int>(a[1].as_int(0)) : 0);
      },
      0, me);

  engine::Timer* t = timer(rw::kProbeTimer);
  if (!t) {
    t = new engine::Timer();
    t->set_name(rw::kProbeTimer);
    // A period of zero or less is replaced by the default, since the timer repeats and needs a
    // real pause between probes.
    const double period = probe_setting("period").as_real(kDefaultProbePeriod);
    t->wait_time = period > 0 ? period : kDefaultProbePeriod;
    t->one_shot = false;
    add_child(t);
  }
  t->connect(
      "timeout", [this](const engine::Args&) { _on_Timer_CheckInternet_timeout(); }, 0, me);

  if (AdMob* admob = AdMob::install(r)) {
    // Once the plug-in is ready the first ad is requested; once an ad has loaded, the daily check
    // runs and the free-coins button is brought up to date.
    admob->on_initialized = [this] { load_ads(); };
    admob->on_loaded = [this] {
      check_daily_reward();
      check_rewarded_ad();
    };
    if (SceneAds* ads = admob->ads()) {
      ads->connect(
          "user_earned_rewarded",
          [this](const engine::Args& a) {
            const std::string cur = a.size() > 0 ? a[0].as_string() : std::string();
            const int64_t amount = a.size() > 1 ? a[1].as_int(0) : 0;
            // Exactly one listener pays each ad: the daily bonus while it is due.
            engine::Control* daily = panel(rw::kDailyReward);
            // The panel must be visible as well as the bonus due: after the player closes the
            // daily panel the bonus is still marked due, but a watched ad then pays free coins.
            if (daily && daily->visible() && daily_bonus_due)
              daily_reward_earned(cur, amount);
            else
              get_coins_earned(cur, amount);
          },
          0, me);
    }
  }

  if (engine::Node* daily = instance_panel(r->hud2, rw::kDailyReward)) {
    on_button(daily->get_node("Buttons/TB_WatchAd"), me, [this] { daily_watch_ad(); });
    on_button(daily->get_node("Buttons/TB_Close"), me, [this] { daily_close(); });
  }
  if (engine::Node* get = instance_panel(r->hud2, rw::kGetCoins)) {
    on_button(get->get_node("Confirmation/TB_WatchAd"), me, [this] { get_coins_watch_ad(); });
    on_button(get->get_node("Confirmation/TB_Close"), me, [get] { set_shown(get, false); });
  }
  // Their texts draw with the interface faces, as the other panels' do.
  if (!r->fonts.empty())
    for (const char* name : {rw::kDailyReward, rw::kGetCoins})
      if (engine::Control* p = panel(name); p && !p->own_font())
        p->set_font(std::make_shared<engine::Font>(engine::Font::from_faces(r->fonts, 56)));
  // What a present panel lacks is said once.
  std::string missing;
  // Only panels that exist are looked into; one that could not be loaded was already logged by
  // `instance_panel`.
  auto need = [&](const char* p, const char* path) {
    engine::Node* n = r->hud2->find_child(p);
    if (n && !n->get_node(path)) missing += std::string(" ") + p + "/" + path + ";";
  };
  for (const char* n : rw::kDailyNodes) need(rw::kDailyReward, n);
  for (const char* n : rw::kGetCoinsNodes) need(rw::kGetCoins, n);
  if (!missing.empty()) {
    // Each entry ends in a semicolon, so the last one is cut off before logging.
    missing.pop_back();
    engine::log_line("rewards: the panels lack" + missing);
  }
  if (engine::Node* b = instance_panel(r->hud2, rw::kGetCoinsButton)) {
    // Kept on the root because `check_rewarded_ad` and `get_coins_watch_ad` show and hide the
    // button through it.
    r->tb_get_coins = b;
    on_button(b, me, [this] { _on_TB_GetCoins_button_up(); });
  }
}

// ---- the probe ------------------------------------------------------------------------------

void Functions::check_internet() {
  // Makes sure the probe node exists before it is looked up; after the first full set-up this
  // returns at once.
  set_up_rewards();
  MapEditor* r = game_root();
  auto* probe = r && r->hud2 ? r->hud2->find_child_of<engine::HttpGet>(rw::kProbe) : nullptr;
  // One request at a time: a timer tick that comes while an answer is still awaited is dropped.
  if (!probe || probe->busy()) return;
  std::string address = probe_setting("address").as_string();
  if (address.empty()) address = kDefaultProbeAddress;
  // A refused request is not counted.
  if (probe->request(address) == engine::kHttpOk) ++http_req_count;
}

// Keeps http_req_success at or below http_req_count. If both are set back to 0 while a request is
// under way, its answer finds 0 >= 0 and is ignored. An accepted answer loads an ad when the
// plug-in is ready; otherwise it starts the plug-in, whose initialized callback then leads to
// `load_ads`.
void Functions::_on_InternetProbe_request_completed(int result, int status) {
  // One success per request started: an answer from before a reset counts for nothing.
  if (result != engine::kHttpSuccess || status != 200 || http_req_success >= http_req_count) return;
  ++http_req_success;
  MapEditor* r = game_root();
  AdService* ads = r ? AdService::of(r->tree()) : nullptr;
  if (!ads) return;
  if (ads->is_initialized())
    load_ads();
  else
    ads->initialize();
}

void Functions::_on_Timer_CheckInternet_timeout() { check_internet(); }

// ---- ads ------------------------------------------------------------------------------------

void Functions::load_ads() {
  MapEditor* r = game_root();
  AdService* ads = r ? AdService::of(r->tree()) : nullptr;
  if (!ads) return;
  // When no ad is ready one is requested, and the loaded callback does the daily check later; so
  // that check waits for an ad in both cases.
  if (!ads->is_rewarded_loaded()) {
    ads->request_load();
  } else {
    // The plug-in outlives the scene: an ad loaded before this load sends no signal again.
    check_daily_reward();
  }
  check_rewarded_ad();
}

// The button needs both a loaded ad and a coins area that is really on screen, so it must be
// called again whenever either changes. The shop's own ad button is refreshed only while the shop
// is open.
void Functions::check_rewarded_ad() {
  MapEditor* r = game_root();
  if (!r) return;
  AdService* ads = AdService::of(r->tree());
  const bool loaded = ads && ads->is_rewarded_loaded();
  set_shown(r->tb_get_coins, loaded && is_shown(hud_object(m::kCoinsArea)));
  if (ShopButtons* shop = shop_panel(); shop && shop_open()) shop->check_rewarded_ad();
}

void Functions::_on_TB_GetCoins_button_up() {
  auto* get = dynamic_cast<GetCoinsPanel*>(panel(rw::kGetCoins));
  if (!get) return;
  // `get_coins_earned` pays nothing unless this mark is set, so it has to be set before the ad is
  // watched.
  get->shop_reward = true;
  if (auto* hint = get->node_as<engine::Label>("Watch/L_Watch"))
    hint->set_text(engine::Translations::global().tr("KEY80"));
  get->set_visible(true);
}

// The button goes first, so the same ad cannot be asked for twice. Hiding the panel does not
// cancel the payment: `get_coins_earned` looks at the panel's shop_reward mark and not at its
// visibility.
void Functions::get_coins_watch_ad() {
  MapEditor* r = game_root();
  if (!r) return;
  set_shown(r->tb_get_coins, false);
  if (AdService* ads = AdService::of(r->tree())) ads->show_rewarded();
  set_shown(panel(rw::kGetCoins), false);
}

void Functions::get_coins_earned(const std::string&, int64_t amount) {
  engine::Control* daily = panel(rw::kDailyReward);
  // The daily panel's listener pays this one.
  if (daily && daily->visible() && daily_bonus_due) return;
  auto* get = dynamic_cast<GetCoinsPanel*>(panel(rw::kGetCoins));
  if (!get || !get->shop_reward) return;
  MapEditor* r = game_root();
  if (!r) return;
  int64_t paid = ad_reward_amount(amount, r->rng);
  if (paid <= 0) {
    engine::log_line("rewards: the ad reported " + std::to_string(amount) + " coins; nothing paid");
    return;
  }
  // Cuts the payment to what really fits: with room for 30 more coins, a reward of 50 becomes 30.
  // The balance is not changed on this line, only the amount to be paid.
  paid = add_coins(coins, paid) - coins;  // the balance stops at the most the file keeps
  reward = paid;
  set_reward_button_closes(true);
  get_ad_reward(false);
}

// ---- the daily reward -----------------------------------------------------------------------

void Functions::check_daily_reward() {
  // The flag is raised before the time is compared, so it means that the check was made, not that
  // coins were paid. A day that completes while the scene is running is therefore not noticed
  // until the flag is cleared.
  if (daily_reward_given) return;
  daily_reward_given = true;
  // A clock set back gives a negative count: nothing until a day after the stored time.
  const double days =
      static_cast<double>(now_seconds() - daily_reward_time) / static_cast<double>(rw::kDaySeconds);
  // The division is done in reals: half a day gives 0.5 and pays nothing, exactly one day gives 1
  // and pays. A stored time of 0 lies far in the past and pays at once.
  if (days >= 1) give_reward();
}

// The coins are paid even if the panel is missing; the panel only shows them and offers the bonus
// ad.
void Functions::give_reward() {
  engine::Control* daily = panel(rw::kDailyReward);
  if (daily) {
    // Brings back the parts that `daily_reward_earned` hides after a paid bonus.
    for (const char* part : {"Reward/L_Watch", "Buttons/TB_WatchAd"})
      set_shown(daily->get_node(part), true);
    if (auto* l = daily->node_as<engine::Label>("Reward/Coins/L_Reward"))
      l->set_text("+" + std::to_string(rw::kDailyCoins));
    daily->set_visible(true);
  }
  coins = add_coins(coins, rw::kDailyCoins);
  update_coins_label();
  daily_reward_time = now_seconds();
  // From here a watched ad counts as the daily bonus for as long as the panel stays open.
  daily_bonus_due = true;
  // Balance and time are written in one call, because coins saved without the new time would let
  // the next load pay the same day again. If writing fails, the coins still count in memory and
  // the failure is logged.
  if (!SettingsStore::write_keys({{"coins", coins}, {"daily_reward_time", daily_reward_time}}))
    engine::log_line("rewards: the daily reward could not be saved to " + SettingsStore().path());
}

// The panel stays open here, unlike in `get_coins_watch_ad`, because the bonus is paid only while
// it is visible.
void Functions::daily_watch_ad() {
  MapEditor* r = game_root();
  if (AdService* ads = r ? AdService::of(r->tree()) : nullptr) ads->show_rewarded();
}

void Functions::daily_close() { set_shown(panel(rw::kDailyReward), false); }

// The currency and amount the ad reports are ignored; the bonus is a second helping of
// kDailyCoins.
void Functions::daily_reward_earned(const std::string&, int64_t) {
  engine::Control* daily = panel(rw::kDailyReward);
  // Paid once for the reward after the daily one; later ads pay the free coins.
  if (!daily || !daily->visible() || !daily_bonus_due) return;
  // Cleared before paying, so a second reward signal falls through to the free coins.
  daily_bonus_due = false;
  for (const char* part : {"Reward/L_Watch", "Buttons/TB_WatchAd"})
    set_shown(daily->get_node(part), false);
  // Shows the day's total, twice kDailyCoins, although only the second half is added below.
  if (auto* l = daily->node_as<engine::Label>("Reward/Coins/L_Reward"))
    l->set_text("+" + std::to_string(2 * rw::kDailyCoins));
  coins = add_coins(coins, rw::kDailyCoins);
  update_coins_label();
  if (!SettingsStore::write_keys({{"coins", coins}}))
    engine::log_line("rewards: the daily bonus could not be saved to " + SettingsStore().path());
}

}  // namespace game
