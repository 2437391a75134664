/*
 * Builds the free-coins panel, the daily-reward panel and the menu button as node trees in code,
 * and works out coin payouts. The builders hang their parts under a parent through small helpers
 * and keep the typed pointer only to set a few more fields. Each returns a hidden root without a
 * parent, so the caller has to attach it and show it. The two coin functions keep no state of
 * their own.
 */
#include "runtime/reward_panels.h"

#include <algorithm>

#include "engine/ui/boxes.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"

namespace game {

ENGINE_REGISTER_CLASS(GetCoinsPanel);

// Amounts below 10 return before the draw, because a range from 10 up to a smaller number would be
// reversed; they also leave `rng` untouched. An amount of 10 can only pay 10, and 50 pays 10 to
// 50.
int64_t ad_reward_amount(int64_t amount, engine::Random& rng) {
  if (amount <= 0) return 0;
  if (amount < 10) return amount;
  return rng.randi_range(10, amount);
}

// Both inputs are clamped before the sum, so it cannot overflow. A balance of 999999999990 leaves
// room for 10, so adding 25 gives exactly kMaxCoins. A negative `add` counts as 0, so this cannot
// take coins away.
int64_t add_coins(int64_t balance, int64_t add) {
  const int64_t room = kMaxCoins - std::clamp<int64_t>(balance, 0, kMaxCoins);
  return std::clamp<int64_t>(balance, 0, kMaxCoins) + std::clamp<int64_t>(add, 0, room);
}

GetCoinsPanel::GetCoinsPanel() { set_name(rewards::kGetCoins); }

void GetCoinsPanel::bind(engine::ClassInfo& c) {
  c.prop("shop_reward", &GetCoinsPanel::shop_reward);
  c.prop("menu_tr", &GetCoinsPanel::menu_tr);
  c.prop("close_tr", &GetCoinsPanel::close_tr);
}

namespace {

const engine::Color kText{1, 1, 1, 1};
const engine::Color kBack{0.14, 0.2, 0.29, 0.96};

template <class T>
T* put(engine::Node* parent, const std::string& name, engine::Rect2 rect) {
  auto* n = new T();
  n->set_name(name);
  n->set_rect(rect);
  parent->add_child(n);
  return n;
}

engine::Control* box(engine::Node* parent, const std::string& name, engine::Rect2 rect) {
  auto* c = put<engine::Control>(parent, name, rect);
  c->set_mouse_filter(engine::MouseFilter::Pass);
  return c;
}

engine::Label* text(engine::Node* parent, const std::string& name, const std::string& t,
                    engine::Rect2 rect, engine::TextAlign align = engine::TextAlign::Center) {
  auto* l = put<engine::Label>(parent, name, rect);
  l->set_text(t);
  l->set_align(align);
  l->set_font_color(kText);
  return l;
}

engine::Button* button(engine::Node* parent, const std::string& name, const std::string& t,
                       engine::Rect2 rect) {
  auto* b = put<engine::Button>(parent, name, rect);
  b->set_text(t);
  return b;
}

// Both panel builders call this before adding anything else, which makes the background the first
// child.
void card(engine::Node* panel, engine::Vec2 size) {
  auto* c = new engine::ColorBox();
  c->set_name("Background");
  c->color = kBack;
  c->set_rect({{0, 0}, size});
  panel->add_child(c);
}

}  // namespace

engine::Node* make_daily_reward_panel() {
  constexpr engine::Vec2 kSize{945, 900};
  auto* p = new engine::Panel();
  p->set_name(rewards::kDailyReward);
  // Centred in the 1080 x 1920 design space: (1080 - 945) / 2 = 67.5 and (1920 - 900) / 2 = 510. A
  // new kSize needs a new position.
  p->set_rect({{67.5, 510}, kSize});
  p->set_visible(false);
  card(p, kSize);
  text(p, "L_Title", "DAILY REWARD", {{40, 40}, {865, 120}});
  engine::Control* reward = box(p, "Reward", {{0, 180}, {kSize.x, 460}});
  engine::Control* coins = box(reward, "Coins", {{40, 20}, {865, 160}});
  auto* coin = put<engine::ImageBox>(coins, "TR_Coin", {{220, 10}, {140, 140}});
  coin->texture = engine::Texture::load("textures/coin.png");
  coin->fit = engine::ImageFit::KeepAspectCentered;
  text(coins, "L_Reward", "+50", {{380, 0}, {400, 160}}, engine::TextAlign::Left);
  text(reward, "L_Watch", "Watch an ad video to double your reward!", {{40, 220}, {865, 200}})
      ->set_autowrap(true);
  engine::Control* buttons = box(p, "Buttons", {{0, 680}, {kSize.x, 190}});
  // The two buttons leave equal margins: 60 on the left, and 945 - (495 + 390) = 60 on the right.
  button(buttons, "TB_WatchAd", "WATCH", {{60, 20}, {390, 150}});
  button(buttons, "TB_Close", "CLOSE", {{495, 20}, {390, 150}});
  return p;
}

engine::Node* make_get_coins_panel() {
  constexpr engine::Vec2 kSize{945, 700};
  // The constructor sets the node name, so none is set here.
  auto* p = new GetCoinsPanel();
  p->set_rect({{67.5, 610}, kSize});
  p->set_visible(false);
  card(p, kSize);
  text(p, "L_Title", "FREE COINS", {{40, 40}, {865, 120}});
  engine::Control* watch = box(p, "Watch", {{0, 180}, {kSize.x, 300}});
  text(watch, "L_Watch", "Watch an ad video to get a reward!", {{40, 20}, {865, 260}})
      ->set_autowrap(true);
  engine::Control* conf = box(p, "Confirmation", {{0, 500}, {kSize.x, 170}});
  button(conf, "TB_WatchAd", "WATCH", {{60, 10}, {390, 150}});
  button(conf, "TB_Close", "CLOSE", {{495, 10}, {390, 150}});
  return p;
}

engine::Node* make_get_coins_button() {
  auto* b = new engine::ImageButton();
  b->set_name(rewards::kGetCoinsButton);
  // Beside the coins area at the top of the home menu.
  b->set_rect({{40, 40}, {130, 130}});
  b->set_expand(true);
  b->set_texture_normal(engine::Texture::load("interface/icons/ad.png"));
  b->stretch = engine::ImageButton::Stretch::KeepAspectCentered;
  b->set_visible(false);  // until a rewarded ad is loaded
  return b;
}

}  // namespace game
