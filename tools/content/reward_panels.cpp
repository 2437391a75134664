// The free-coins and daily-reward panels of the game scene as saved scenes beside the other
// panels (the nodes come from runtime/reward_panels.h).
#include "runtime/reward_panels.h"

#include <string>

#include "runtime/menu_contract.h"
#include "tools/content/maps.h"

namespace game::content {

bool write_reward_panels(Output& out) {
  bool ok = true;
  for (engine::Node* p :
       {make_daily_reward_panel(), make_get_coins_panel(), make_get_coins_button()})
    ok =
        out.scene(std::string(menu::kPanelFolder) + "/" + p->name() + ".scn", p, "the panel") && ok;
  return ok;
}

}  // namespace game::content
