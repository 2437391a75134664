/*
 * Runs the editor's two coin panels: one starts a rewarded ad, the other pays out what the ad
 * reports. They never call each other; both reach the ads node through the SceneRoot above them,
 * and its user_earned_rewarded signal carries control from the first to the second. The reward
 * member holds the amount between the signal and update_coins, which pays it into the frame, saves
 * the balance and starts the count-up. Both panels build their missing child nodes before they
 * connect buttons.
 */
#include "runtime/editor_rewards.h"

#include "engine/anim/tween.h"
#include "engine/audio/sound_player.h"
#include "engine/core/log.h"
#include "engine/io/paths.h"
#include "engine/os/rewarded_ads.h"
#include "engine/text/translation.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "runtime/ad_service.h"
#include "runtime/app_frame.h"
#include "runtime/reward_panels.h"
#include "runtime/scene_root.h"
#include "runtime/settings_store.h"

namespace game {

ENGINE_REGISTER_CLASS(GetCoinsEditor);
ENGINE_REGISTER_CLASS(RewardEditor);

namespace {

// The cast drops the fraction, so a count-up passing 12.9 shows "+12".
std::string plus(double v) { return "+" + std::to_string(static_cast<int64_t>(v)); }

// An existing node of the right type is returned untouched and keeps its own rect; the rect given
// here applies to new nodes only.
template <class T>
T* put(engine::Node* parent, const std::string& name, engine::Rect2 rect) {
  if (auto* n = dynamic_cast<T*>(parent->get_node(name))) return n;
  auto* n = new T();
  n->set_name(name);
  n->set_rect(rect);
  parent->add_child(n);
  return n;
}

engine::Label* text(engine::Node* parent, const std::string& name, const std::string& t,
                    engine::Rect2 rect) {
  auto* l = put<engine::Label>(parent, name, rect);
  // Text already on the label wins; t fills an empty one only.
  if (l->text().empty()) l->set_text(t);
  l->set_align(engine::TextAlign::Center);
  return l;
}

void shown(engine::Node* n, bool on) {
  if (auto* d = dynamic_cast<engine::Drawable*>(n)) d->set_visible(on);
}

void on_up(engine::Node* b, engine::ObjectId owner, std::function<void()> fn) {
  if (auto* bb = dynamic_cast<engine::BaseButton*>(b))
    bb->connect(
        "button_up", [fn](const engine::Args&) { fn(); }, 0, owner);
}

// The search starts at the parent, so a SceneRoot passed in does not find itself.
SceneRoot* root_of(const engine::Node* n) {
  for (engine::Node* p = n ? n->parent() : nullptr; p; p = p->parent())
    if (auto* r = dynamic_cast<SceneRoot*>(p)) return r;
  return nullptr;
}

}  // namespace

// Counts the label from one amount to the other, for example "+0" to "+25", passing the values in
// between to step. Without a tween or an owner it jumps to the end at once, still calling step
// with the final value and then done, so callers get the same result either way.
void count_up_reward(engine::Tween* tween, engine::Object* owner, const std::string& key,
                     engine::Label* label, double from, double to, std::function<void(double)> step,
                     std::function<void()> done) {
  if (label) label->set_text(plus(from));
  if (!tween || !owner) {
    if (step) step(to);
    if (label) label->set_text(plus(to));
    if (done) done();
    return;
  }
  // The tween outlives this call, so the callback holds the label's id and looks it up at each
  // step; a label freed meanwhile is skipped.
  const engine::ObjectId label_id = label ? label->id() : engine::ObjectId();
  tween->interpolate_callback(
      owner, key, from, to, kRewardCountUpSeconds,
      [label_id, step](const engine::Value& v) {
        if (step) step(v.as_real());
        if (auto* l = engine::Object::get<engine::Label>(label_id)) l->set_text(plus(v.as_real()));
      },
      engine::Trans::Sine, engine::Ease::Out);
  // One-shot, because the tween can be used again and an old done must not run when a later count
  // ends. Connected before start so that the completion cannot be missed.
  if (done)
    tween->connect(
        "tween_all_completed", [done](const engine::Args&) { done(); }, engine::kConnectOneShot,
        owner->id());
  tween->start();
}

// A RewardedAds child already under the root comes first; AdMob is installed only when there is
// none. Null means there are no ads to show or listen to.
engine::RewardedAds* editor_ads(engine::Node* root) {
  if (!root) return nullptr;
  if (auto* own = root->find_child_of<engine::RewardedAds>("RewardedAds")) return own;
  AdMob* admob = AdMob::install(root);
  return admob ? admob->ads() : nullptr;
}

// ---- free coins -----------------------------------------------------------------------------

GetCoinsEditor::GetCoinsEditor() { set_name(rewards::kGetCoins); }

void GetCoinsEditor::bind(engine::ClassInfo& c) {
  c.prop("toggle_path", &GetCoinsEditor::toggle_path);
  c.method<GetCoinsEditor>("_on_TB_WatchAd_button_up", [](GetCoinsEditor& g, const engine::Args&) {
    g._on_TB_WatchAd_button_up();
    return engine::Value();
  });
}

void GetCoinsEditor::build() {
  const engine::Vec2 size = rect().size;
  auto* watch = put<engine::Control>(this, "Watch", {{0, 40}, {size.x, size.y * 0.5}});
  text(watch, "L_Watch", engine::Translations::global().tr("KEY80"),
       {{40, 0}, {size.x - 80, size.y * 0.5}});
  auto* conf = put<engine::Control>(this, "Confirmation", {{0, size.y - 200}, {size.x, 170}});
  // Centred: a panel 1000 wide puts the 400 wide button from 300 to 700.
  auto* b = put<engine::Button>(conf, "TB_WatchAd", {{size.x / 2 - 200, 10}, {400, 150}});
  if (b->text().empty()) b->set_text("WATCH");
}

void GetCoinsEditor::on_ready() {
  // The button looked up next may exist only after build has made it.
  build();
  on_up(get_node("Confirmation/TB_WatchAd"), id(), [this] { _on_TB_WatchAd_button_up(); });
}

void GetCoinsEditor::_on_TB_WatchAd_button_up() {
  // Releases the button that opened the panel without emitting its signal, so its handler does not
  // run on top of the hiding below.
  if (auto* toggle = dynamic_cast<engine::BaseButton*>(get_node(toggle_path)))
    toggle->set_pressed_no_signal(false);
  if (engine::RewardedAds* ads = editor_ads(root_of(this))) ads->show_rewarded();
  set_visible(false);
}

// ---- the reward -----------------------------------------------------------------------------

RewardEditor::RewardEditor() { set_name("Reward"); }

void RewardEditor::bind(engine::ClassInfo& c) {
  c.prop("tween_val", &RewardEditor::tween_val);
  c.prop("reward", &RewardEditor::reward);
  c.method<RewardEditor>("update_coins", [](RewardEditor& r, const engine::Args& a) {
    r.update_coins(a.empty() ? 0 : a[0].as_real());
    return engine::Value();
  });
  c.method<RewardEditor>("_on_TB_Menu_button_up", [](RewardEditor& r, const engine::Args&) {
    r._on_TB_Menu_button_up();
    return engine::Value();
  });
}

SceneRoot* RewardEditor::root() const { return root_of(this); }

void RewardEditor::build() {
  const engine::Vec2 size = rect().size;
  text(this, "L_RewardTitle", "REWARD", {{40, 40}, {size.x - 80, 120}});
  auto* box = put<engine::Control>(this, "Reward", {{0, 0}, size});
  text(box, "L_Finished", ad_completed_tr, {{40, 200}, {size.x - 80, 110}});
  auto* coins = put<engine::Control>(box, "Coins", {{40, 330}, {size.x - 80, 160}});
  text(coins, "L_Reward", "+0", {{0, 0}, {size.x - 80, 160}});
  auto* offline = put<engine::Control>(this, "NoInternet", {{0, 0}, size});
  offline->set_visible(false);
  auto* conf = put<engine::Control>(this, "Confirmation", {{0, size.y - 200}, {size.x, 170}});
  auto* b = put<engine::Button>(conf, "TB_Menu", {{size.x / 2 - 200, 10}, {400, 150}});
  if (b->text().empty()) b->set_text("CLOSE");
  // update_coins looks this node up by name for its count-up.
  if (!find_child("Tween")) {
    auto* t = new engine::Tween();
    t->set_name("Tween");
    add_child(t);
  }
}

void RewardEditor::on_ready() {
  build();
  on_up(get_node("Confirmation/TB_Menu"), id(), [this] { _on_TB_Menu_button_up(); });
  // A result equal to the key means there is no translation, and the default text stays. The label
  // was already built with the default; get_ad_reward writes the current text when the panel
  // opens.
  if (std::string t = engine::Translations::global().tr("KEY77"); t != "KEY77") ad_completed_tr = t;
  if (engine::RewardedAds* ads = editor_ads(root())) {
    // The handler keeps the id instead of this, so a signal arriving after the panel is freed
    // finds nothing and does nothing.
    const engine::ObjectId me = id();
    ads->connect(
        "user_earned_rewarded",
        [me](const engine::Args& a) {
          if (auto* r = engine::Object::get<RewardEditor>(me))
            r->_on_AdMob_user_earned_rewarded(a.empty() ? std::string() : a[0].as_string(),
                                              a.size() > 1 ? a[1].as_int(0) : 0);
        },
        0, me);
  }
}

void RewardEditor::_on_AdMob_user_earned_rewarded(const std::string&, int64_t amount) {
  SceneRoot* r = root();
  engine::Random fallback;
  // The generator of the scene root is used when there is one; the local one serves a panel
  // outside a SceneRoot. The result must be in reward before get_ad_reward, since update_coins
  // reads it from there.
  reward = ad_reward_amount(amount, r ? r->rng : fallback);
  if (reward <= 0) {
    engine::log_line("rewards: the ad reported " + std::to_string(amount) + " coins; nothing paid");
    return;
  }
  get_ad_reward(false);
}

void RewardEditor::get_ad_reward(bool) {
  // Closing hides the parts one by one as well as the panel, so they all have to be shown again
  // here.
  set_visible(true);
  shown(get_node("L_RewardTitle"), true);
  shown(get_node("Reward"), true);
  shown(get_node("NoInternet"), false);
  if (auto* l = dynamic_cast<engine::Label*>(get_node("Reward/L_Finished"))) {
    l->set_text(ad_completed_tr);
    l->set_visible(true);
  }
  update_coins(0);
  // Cleared after the payment, so that a further update_coins call does not pay the same reward
  // again.
  reward = 0;
}

// Pays the whole reward at once and only then animates it, so closing the panel during the
// count-up loses no coins. The from value affects the display alone.
void RewardEditor::update_coins(double from) {
  AppFrame* frame = AppFrame::of(tree());
  int64_t balance = frame ? frame->coins : 0;
  // The difference is what add_coins really added, and the label counts up by that. With a balance
  // of 100 and a result of 125, paid is 25 and the count from 0 ends at "+25".
  const int64_t paid = add_coins(balance, reward) - balance;
  balance += paid;
  if (frame) frame->coins = balance;
  // A failed write is only logged; the frame keeps the new balance for this run.
  if (!SettingsStore::write_keys({{"coins", balance}}))
    engine::log_line("reward: the coins could not be written to " + SettingsStore().path());
  tween_val = from;
  count_up_reward(find_child_of<engine::Tween>("Tween"), this, "tween_val",
                  dynamic_cast<engine::Label*>(get_node("Reward/Coins/L_Reward")), from,
                  from + static_cast<double>(paid), [this](double v) { tween_val = v; });
  if (SceneRoot* r = root())
    if (auto* p = dynamic_cast<engine::SoundPlayer*>(r->asp_sfx[0])) {
      p->set_stream(engine::Paths::data_file("audio/sfx/reward.wav"));
      p->play();
    }
}

void RewardEditor::_on_TB_Menu_button_up() {
  set_visible(false);
  for (const char* part : {"L_RewardTitle", "Reward", "NoInternet"}) shown(get_node(part), false);
  reward = 0;
}

}  // namespace game
