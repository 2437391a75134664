// The language switch's binding file `translations/bindings.cfg`: for every translation key
// whose text the switch writes into the interface, the node it goes to, taken from the same
// names the menu map and the panels are built with, and every marble button of the catalogue
// with its name key. One file, in key order, so a renamed node or a new marble cannot leave
// the switch writing into nothing.
#include <map>
#include <string>

#include "engine/io/config_file.h"
#include "runtime/app_frame.h"
#include "runtime/menu_contract.h"
#include "runtime/reward_panels.h"
#include "tools/content/catalogue.h"
#include "tools/content/output.h"

namespace game::content {

namespace m = game::menu;

std::map<int, std::string> binding_targets() {
  std::map<int, std::string> t;
  auto key_of = [](const char* key) { return std::stoi(std::string(key).substr(3)); };
  for (const m::KeyedLabel& k : m::kKeyedLabels) t[key_of(k.key)] = std::string(m::kBindHud) + k.id;
  const std::string settings = std::string(m::kModeSettings) + "/";
  t[11] = settings + m::kModeSettingsTitle;
  for (const m::SettingRow& r : m::kSettingRows)
    if (r.key > 0) t[r.key] = settings + m::kModeSettingsList + "/" + r.row + "/" + r.label;
  // The add-marbles screen's page label.
  t[44] = std::string(m::kBindHud) + m::kAddScreens + "/" + m::kAddMarblesPage + "/" +
          m::kPageButtons + "/" + m::kPageLabel;
  const std::string rows = std::string(m::kOptionsPanel) + "/" + m::kOptionsRows + "/";
  const std::pair<int, const char*> options[] = {
      {54, "Language/L_Language"},     {55, "MusicVol/L_MusicVol"},
      {56, "SFXVol/L_SFXVol"},         {57, "TrailLength/L_TrailLength"},
      {58, "TrailWidth/L_TrailWidth"}, {59, "DisableMarblesCol/L_DisableMarblesCol"},
      {60, "TrailLength/L_Hint"}};
  for (const auto& o : options) t[o.first] = rows + o.second;
  t[61] = std::string(m::kOptionsPanel) + "/Confirmation/TB_SaveOptions";
  t[62] = std::string(m::kOptionsPanel) + "/Confirmation/TB_ResetOptions";
  const std::string reward = std::string(m::kRewardPanel) + "/";
  t[63] = reward + m::kRewardTitle;
  t[64] = reward + m::kRewardFinished;
  t[65] = reward + m::kRewardOffline;
  t[66] = reward + m::kRewardOfflineMessage;
  t[69] = std::string(m::rewards::kGetCoins) + "/" + m::rewards::kGetCoinsWatch;
  t[m::kCreditsKey] = std::string(m::kCreditsPanel) + "/" + m::kCreditsClose;
  t[m::kLoadingKey] = std::string(m::kBindFrame) + AppFrame::kLoadingLabel;
  for (const MarbleDef& md : marbles())
    t[std::stoi(key_name(md).substr(3))] =
        std::string(m::kBindMarble) + std::to_string(md.button_id);
  return t;
}

bool write_bindings(Output& out) {
  engine::ConfigFile f;
  for (const auto& [key, target] : binding_targets())
    f.set_value(m::kBindingsSection, "KEY" + std::to_string(key), engine::Value(target));
  return out.bytes(m::kBindingsFile, f.to_text());
}

}  // namespace game::content
