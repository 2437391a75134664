#pragma once
// The menu map contract: every object id, category slot, counter, timer and run-function name
// of the built-in menu map `map/` that the controller relies on. The content builder writes
// the menu map from these names and the controller addresses the map through them, so the two
// can only drift apart where the start-up check (check_menu_contract) reports it.
#include <cstddef>

namespace game::menu {

// ---- objects of the screen layer (children of `HUD`) -----------------------------------------
// A sliding panel is a path object of that id whose rider carries the same id.

inline constexpr const char* kTracksMenu = "0";         // sliding
inline constexpr const char* kClassicContinue = "103";  // sliding
inline constexpr const char* kHomeMenu = "214";         // sliding
inline constexpr const char* kCountdown3 = "215";
inline constexpr const char* kCountdown2 = "216";
inline constexpr const char* kCountdown1 = "217";
inline constexpr const char* kCountdownGo = "218";
inline constexpr const char* kRaceButtons = "220";  // sliding
inline constexpr const char* kRightPanel1 = "223";  // sliding, enters from the right
inline constexpr const char* kRightPanel2 = "226";
inline constexpr const char* kRightPanel3 = "229";
inline constexpr const char* kModeMenu = "387";     // sliding
inline constexpr const char* kMarblesMenu = "396";  // sliding
inline constexpr const char* kMarblesContinue = "400";
inline constexpr const char* kRaceStart = "401";  // its click event is fired at the start
inline constexpr const char* kNextRound = "402";  // sliding; label child `Label`
inline constexpr const char* kElimPanel = "413";  // sliding; holds the elimination list
inline constexpr const char* kSpotsLeft = "416";  // sliding
inline constexpr const char* kAddScreens = "634";
inline constexpr const char* kAddDone = "637";
inline constexpr const char* kShopShortcut = "1311";
inline constexpr const char* kResults = "660";  // child `Label` (place) and the results table
inline constexpr const char* kRainbow1 = "663";
inline constexpr const char* kRainbow2 = "1798";
inline constexpr const char* kRainbow3 = "1800";
inline constexpr const char* kNoteHolder = "667";  // child `Label`
inline constexpr const char* kCamButton = "669";
inline constexpr const char* kFastForward = "672";
inline constexpr const char* kZoomButton = "675";
inline constexpr const char* kCoinsArea = "831";
inline constexpr const char* kChromeMarble = "839";
inline constexpr const char* kDragToggle = "846";
inline constexpr const char* kRemoveTracks = "1864";
inline constexpr const char* kRepeatTracks = "1865";
inline constexpr const char* kNamesToggle = "1866";
inline constexpr const char* kRaceBtnsToggle = "1867";
inline constexpr const char* kStartButton = "1868";    // the tracks menu's START
inline constexpr const char* kRestartButton = "1869";  // the race bar's restart
inline constexpr const char* kHomeButton = "1870";     // the race bar's return to the menus
inline constexpr const char* kTimeLeft = "1032";       // sliding; label child `Label`
inline constexpr const char* kShop = "1036";           // child `Shop`
inline constexpr const char* kDefaultOutline = "1039";
inline constexpr const char* kPriceButton = "1045";
inline constexpr const char* kDefaultBgColor = "1047";
inline constexpr const char* kDefaultObstacleColor = "1058";
inline constexpr const char* kBackButton = "1890";  // the one back button of the menus
// ---- cosmetics and the background
inline constexpr const char* kTitle = "597";  // the home menu's title, child `S_Title`

struct ContractObject {
  const char* id;
  bool sliding;       // a path object of this id whose rider bears the same id
  const char* child;  // a child node the controller reaches by name, or null
};

inline constexpr ContractObject kHudObjects[] = {
    {kTracksMenu, true, nullptr},
    {kClassicContinue, true, nullptr},
    {kHomeMenu, true, nullptr},
    {kCountdown3, false, nullptr},
    {kCountdown2, false, nullptr},
    {kCountdown1, false, nullptr},
    {kCountdownGo, false, nullptr},
    {kRaceButtons, true, nullptr},
    {kRightPanel1, true, nullptr},
    {kRightPanel2, true, nullptr},
    {kRightPanel3, true, nullptr},
    {kModeMenu, true, nullptr},
    {kMarblesMenu, true, nullptr},
    {kMarblesContinue, false, "Label"},
    {kRaceStart, false, nullptr},
    {kNextRound, true, "Label"},
    {kElimPanel, true, "Label"},
    {kSpotsLeft, true, nullptr},
    {kAddScreens, false, nullptr},
    {kAddDone, false, nullptr},
    {kShopShortcut, false, nullptr},
    {kResults, false, "Label"},
    {kRainbow1, false, nullptr},
    {kRainbow2, false, nullptr},
    {kRainbow3, false, nullptr},
    {kNoteHolder, false, "Label"},
    {kCamButton, false, nullptr},
    {kFastForward, false, nullptr},
    {kZoomButton, false, nullptr},
    {kCoinsArea, false, nullptr},
    {kChromeMarble, false, nullptr},
    {kDragToggle, false, nullptr},
    {kRemoveTracks, false, nullptr},
    {kRepeatTracks, false, nullptr},
    {kNamesToggle, false, nullptr},
    {kRaceBtnsToggle, false, nullptr},
    {kStartButton, false, nullptr},
    {kRestartButton, false, nullptr},
    {kHomeButton, false, nullptr},
    {kTimeLeft, true, "Label"},
    {kShop, false, nullptr},
    {kDefaultOutline, false, nullptr},
    {kPriceButton, false, nullptr},
    {kDefaultBgColor, false, nullptr},
    {kDefaultObstacleColor, false, nullptr},
    {kBackButton, false, nullptr},
    // cosmetics and the background
    {kTitle, false, nullptr},
};

// ---- labels the language switch sets by translation key ------------------------------------

// Buttons and panels whose `Label` shows the text of a translation key (a sliding panel's on
// its rider); en.cfg holds the English text of each.
inline constexpr const char* kPlayButton = "378";         // KEY1
inline constexpr const char* kOptionsButton = "848";      // KEY2
inline constexpr const char* kTrackEditorButton = "847";  // KEY3
inline constexpr const char* kShopButton = "1035";        // KEY4
inline constexpr const char* kCreditsButton = "379";      // KEY5
inline constexpr const char* kClassicButton = "394";      // KEY7
inline constexpr const char* kElimButton = "393";         // KEY8
inline constexpr const char* kPointsButton = "678";       // KEY9
inline constexpr const char* kBeatClockButton = "1031";   // KEY10
inline constexpr const char* kBeatBossButton = "1560";    // KEY124

struct KeyedLabel {
  const char* key;
  const char* id;  // HUD object, or a sliding panel (its rider's label)
};
inline constexpr KeyedLabel kKeyedLabels[] = {
    {"KEY1", kPlayButton},       {"KEY2", kOptionsButton},    {"KEY3", kTrackEditorButton},
    {"KEY4", kShopButton},       {"KEY5", kCreditsButton},    {"KEY6", kModeMenu},
    {"KEY7", kClassicButton},    {"KEY8", kElimButton},       {"KEY9", kPointsButton},
    {"KEY10", kBeatClockButton}, {"KEY16", kClassicContinue}, {"KEY22", kMarblesMenu},
    {"KEY37", kAddDone},         {"KEY47", kTracksMenu},      {"KEY51", kElimPanel},
    {"KEY52", kSpotsLeft},       {"KEY53", kNextRound},       {"KEY124", kBeatBossButton},
};

// ---- objects of the race layer (children of `Objects`) ---------------------------------------

inline constexpr const char* kLegMarkerFirst = "4";  // the first leg spawns here
inline constexpr const char* kLegMarkerStep = "5";   // each further leg one step (5 - 4) on
inline constexpr const char* kMixer = "47";          // with a `TweenRot` child
inline constexpr const char* kCameraPath = "77";     // a path object
inline constexpr const char* kEndPartA = "605";
inline constexpr const char* kEndPartB = "1759";
inline constexpr const char* kDecorationA = "39";
inline constexpr const char* kDecorationB = "219";
// The boss marble is made from the menu map's object file of this id.
inline constexpr const char* kBossMarble = "1561";

inline constexpr ContractObject kRaceObjects[] = {
    {kLegMarkerFirst, false, nullptr}, {kLegMarkerStep, false, nullptr},
    {kMixer, false, "TweenRot"},       {kCameraPath, true, nullptr},
    {kEndPartA, false, nullptr},       {kEndPartB, false, nullptr},
    {kDecorationA, false, nullptr},    {kDecorationB, false, nullptr},
};

// ---- counters and timers ---------------------------------------------------------------------

inline constexpr const char* kMarbleCounter = "0";
inline constexpr const char* kSpotsLeftCounter = "1";
inline constexpr const char* kCountdownTimer = "1";
inline constexpr const char* kCounters[] = {kMarbleCounter, kSpotsLeftCounter};
inline constexpr const char* kTimers[] = {kCountdownTimer};
// Counters whose value a HUD object's `Label` shows (a sliding panel's on its rider).
struct CounterLink {
  const char* counter;
  const char* id;
};
inline constexpr CounterLink kCounterLinks[] = {{kSpotsLeftCounter, kSpotsLeft}};

// ---- category slots (positions in the root's category list) ----------------------------------

inline constexpr int kSlotMarbles = 1;     // every marble template and custom marble
inline constexpr int kSlotPlayer = 2;      // the player's marble
inline constexpr int kSlotFreePlaces = 3;  // free place labels (classic)
inline constexpr int kSlotUsedPlaces = 4;  // used place labels
inline constexpr int kSlotLegs = 5;        // track ids, one per repetition
inline constexpr int kSlotFinishLine = 6;  // one item
inline constexpr int kSlotRacing = 7;      // racing marbles
inline constexpr int kSlotFinished = 8;
inline constexpr int kSlotElimLine = 9;     // one item
inline constexpr int kSlotRoster = 10;      // marble entries of the next race
inline constexpr int kSlotMarbleList = 11;  // marble buttons of the race list
inline constexpr int kSlotHiddenColors = 12;
inline constexpr int kSlotBgColorsLocked = 14;
inline constexpr int kSlotColorsForSale = 15;
inline constexpr int kSlotOutlinesLocked = 17;
inline constexpr int kSlotBgColorsOwned = 18;
inline constexpr int kSlotColorsBought = 19;
inline constexpr int kSlotOutlinesOwned = 21;
inline constexpr int kSlotCountriesForSale = 22;
inline constexpr int kSlotCountriesBought = 23;
inline constexpr int kSlotHiddenCountries = 24;
inline constexpr int kSlotEmojisForSale = 26;
inline constexpr int kSlotEmojisBought = 27;
inline constexpr int kSlotHiddenEmojis = 28;
inline constexpr int kSlotCount = 29;  // slots 0 to 28 all exist; 0, 13, 16, 20, 25 unused

// Category ids that are fixed because update records name them.
struct FixedSlot {
  int slot;
  int id;
};
inline constexpr int kCatAllMarbles = 2;  // slot 1
inline constexpr int kCatPlayer = 3;      // slot 2
inline constexpr int kCatRacing = 9;      // slot 7: marbles spawn into it
inline constexpr int kCatFinished = 8;    // slot 8: the finish counts marbles into it
inline constexpr int kCatRoster = 11;     // slot 10: the race-start object spawns it
inline constexpr FixedSlot kFixedSlots[] = {{kSlotMarbles, kCatAllMarbles},
                                            {kSlotPlayer, kCatPlayer},
                                            {kSlotRacing, kCatRacing},
                                            {kSlotFinished, kCatFinished},
                                            {kSlotRoster, kCatRoster}};

// ---- run-function names the menu map's records call -----------------------------------------

inline constexpr const char* kRunFunctions[] = {
    // home menu
    "start_race_btn_clicked",
    "track_editor_clicked",
    "shop_btn_clicked",
    "show_options_menu",
    "show_credits",
    "show_achievements",
    // mode menu
    "mode_classic_clicked",
    "mode_elim_clicked",
    "mode_points_clicked",
    "mode_beat_clock_clicked",
    "mode_beat_boss_clicked",
    // navigation
    "back_button_clicked",
    "return_to_menu",
    "restart_race",
    // marbles menu (adding and removing are the marbles page's own buttons)
    "end_add_sel_marbles",
    "finish_marbles_selection",
    "select_marble",
    // tracks menu ("end_add_sel_tracks" is written into the shared done button's record by
    // the controller when the add-tracks screen opens, so no record of the map holds it)
    "add_more_tracks",
    "repeat_tracks",
    "remove_tracks",
    "show_added_tracks",
    "start_btn_clicked",
    // shop
    "shop_sc_btn_clicked",
    "shop_item_selected",
    "shop_buy_item",
    // race screen
    "load_legs",
    "change_cam_mode",
    "fast_forward",
    "drag_button_clicked",
    "toggle_labels_visibility",
    "toggle_race_btns_visibility",
    "show_zoom_slider",
    "show_reward_panel",
    // race flow: countdown, finish and elimination lines, marble counter
    "play_spots_left_anim",
    "update_fin_marble_label",
    "update_elim_label",
    "classic_race_ended",
};

// ---- panels of the controller under `HUD2` ----------------------------------------------
// Saved scenes `interface/panels/<name>.scn` of the built-in data folder, instanced under
// `HUD2` at start-up; the nodes below are what the controller reaches by path.

inline constexpr const char* kStartRaceOptions = "StartRaceOptions";
inline constexpr const char* kModeSettings = "ModeSettings";
inline constexpr const char* kPanelFolder = "interface/panels";
inline constexpr const char* kRewardPanel = "Reward";
inline constexpr const char* kPodium = "Podium";

// The reward panel's nodes.
inline constexpr const char* kRewardTitle = "L_RewardTitle";
inline constexpr const char* kRewardFinished = "Reward/L_Finished";
inline constexpr const char* kRewardOffline = "NoInternet/L_NoInternet";
inline constexpr const char* kRewardOfflineMessage = "NoInternet/L_Message";
inline constexpr const char* kRewardMenu = "Confirmation/TB_Menu";
inline constexpr const char* kRewardNodes[] = {
    kRewardTitle,    "Reward",       "Reward/Coins", "Reward/Coins/L_Reward",
    kRewardFinished, "NoInternet",   kRewardOffline, kRewardOfflineMessage,
    "Tween",         "Confirmation", kRewardMenu};
// The podium's places (each a static body whose shapes the marbles land on) and the area
// that throws back the marbles landing there.
inline constexpr const char* kPodiumPlaces[] = {"FirstPlace", "SecondPlace", "ThirdPlace"};
inline constexpr const char* kPodiumArea = "BounceArea";
// How high above its place each podium marble is dropped (first, second, third).
inline constexpr double kPodiumDrop[] = {1300, 1000, 700};
// The podium's own collision bit: its places and the marbles on it use only this one, so
// nothing of the race or the screen layers touches them.
inline constexpr int kPodiumBit = 15;

inline constexpr const char* kWizardNodes[] = {"ContinueOrNew",
                                               "ContinueOrNew/L_LastRaceInfo",
                                               "ContinueOrNew/B_ContinueRace",
                                               "ContinueOrNew/B_NewRace",
                                               "Options",
                                               "Options/B_SingleRace",
                                               "Options/B_Tournament",
                                               "MarblesOptions",
                                               "MarblesOptions/B_Individual",
                                               "MarblesOptions/B_Teams",
                                               "ChooseNumTeams",
                                               "ChooseNumTeams/NumTeams/HS_NumTeams",
                                               "ChooseNumTeams/NumTeams/L_NumTeams",
                                               "ChooseNumTeams/B_NumTeamsContinue",
                                               "TournamentOptions",
                                               "TournamentOptions/L_MarblesTeams",
                                               "TournamentOptions/B_4",
                                               "TournamentOptions/B_8",
                                               "TournamentOptions/Row2/B_16",
                                               "TournamentOptions/Row2/B_32",
                                               "B_Back",
                                               "B_Menu"};

// The thirteen rows of the mode settings: row name, its control, its label, and the
// translation key the language switch writes into the label (0: its slider's words alone).
struct SettingRow {
  const char* row;
  const char* control;
  const char* label;
  int key;
};
inline constexpr SettingRow kSettingRows[] = {
    {"Rounds", "HS_Rounds", "L_Rounds", 18},
    {"ElimPerRound", "HS_ElimPerRound", "L_ElimPerRound", 17},
    {"RandomTracks", "TB_RandomTracks", "L_RandomTracks", 12},
    {"NumTracks", "HS_NumTracks", "L_NumTracks", 13},
    {"RepeatCourse", "TB_RepeatCourse", "L_RepeatCourse", 14},
    {"PointsElim", "TB_PointsElim", "L_PointsElim", 20},
    {"PointsPerRound", "HS_PointsPerRound", "L_PointsPerRound", 19},
    {"PointsMultiplier", "HS_PointsMultiplier", "L_PointsMultiplier", 0},
    {"DontBeFirst", "TB_DontBeFirst", "L_DontBeFirst", 15},
    {"Time", "HS_Time", "L_Time", 21},
    {"ReleaseTime", "HS_ReleaseTime", "L_ReleaseTime", 125},
    {"Infection", "TB_Infection", "L_Infection", 126},
    {"DontExplode", "TB_DontExplode", "L_DontExplode", 505},
};
inline constexpr const char* kModeSettingsTitle = "L_Settings";
inline constexpr const char* kModeSettingsList = "Settings";  // the rows stand in it
inline constexpr const char* kModeSettingsNodes[] = {kModeSettingsList, kModeSettingsTitle,
                                                     "Confirmation/TB_FinModeSett"};

// ---- paged item screens and the navigation's nodes ----------------------------------------
// Each paged screen is a node under its holder (the marbles menu's and the tracks menu's
// riders, the shop 1036, the add screens' holder 634) with its page buttons; the add screens
// also have a subcategory list. Pages the map lacks come from `interface/panels/<name>.scn`.

inline constexpr const char* kMarblesPage = "Marbles";             // rider of 396
inline constexpr const char* kTracksPage = "Tracks";               // rider of 0
inline constexpr const char* kShopPage = "Shop";                   // under 1036
inline constexpr const char* kAddMarblesPage = "UnlockedMarbles";  // under 634
inline constexpr const char* kAddTracksPage = "UnlockedTracks";    // under 634
inline constexpr const char* kPageButtons = "PageButtons";
inline constexpr const char* kPageLeft = "TB_LeftPageShop";
inline constexpr const char* kPageRight = "TB_RightPageShop";
inline constexpr const char* kPageLabel = "L_Page";
inline constexpr const char* kSubcategories = "OB_Subcategories";
inline constexpr const char* kCategories = "OB_Categories";
inline constexpr const char* kPageNodes[] = {kPageButtons, "PageButtons/TB_LeftPageShop",
                                             "PageButtons/TB_RightPageShop", "PageButtons/L_Page"};
// Nodes of `HUD2` the navigation reaches.
inline constexpr const char* kZoomSlider = "ZoomSlider";
inline constexpr const char* kSelMarbleName = "L_SelMarbleName";
inline constexpr const char* kSelItem = "S_SelItem";
inline constexpr const char* kSelItem2 = "S_SelItem2";
inline constexpr const char* kNavNodes[] = {kZoomSlider, kSelMarbleName, kSelItem, kSelItem2};
// ---- the shop ----------------------------------------------------------------------------------
// The panel `Shop` under 1036 (its nodes from `interface/panels/Shop.scn`; the page buttons as
// the other pages'), and the owned items every new player starts with, each with its price tag.
inline constexpr const char* kShopGetCoins = "TB_GetCoins";
inline constexpr const char* kShopPanelNodes[] = {"Categories/OB_Categories", kSubcategories,
                                                  kPageButtons, "Coins/L_Coins", kShopGetCoins};
inline constexpr const char* kShopDefaults[] = {kDefaultOutline, kDefaultBgColor,
                                                kDefaultObstacleColor};
inline constexpr const char* kPriceTag = "S_Locked";
inline constexpr int kThemePrice = 500, kTrackPrice = 500;

// ---- files of the built-in data folder -------------------------------------------------------

inline constexpr const char* kMenuMapFolder = "map";
inline constexpr int kBuiltinTrackCount = 21;  // tracks/0 .. tracks/20

// ---- the language switch's binding file -------------------------------------------------------
// `translations/bindings.cfg`, section `Bindings`, one line per translation key: what the key's
// text is written into when a language is applied. The content builder writes it from the
// names above and its marble catalogue, in key order. A target is one of:
//   "hud/<id>"         the `Label` of that menu object (of its rider for a sliding panel)
//   "hud/<id>/<path>"  a node under that menu object (under its rider for a sliding panel)
//   "marble/<id>"      a marble button: its display name becomes the text and " btn"
//   "frame/<path>"     a node of the application frame, which outlives every scene
//   "<panel>/<path>"   a node of a panel under `HUD2`
inline constexpr const char* kBindingsFile = "translations/bindings.cfg";
inline constexpr const char* kBindingsSection = "Bindings";
inline constexpr const char* kBindHud = "hud/";
inline constexpr const char* kBindMarble = "marble/";
inline constexpr const char* kBindFrame = "frame/";
// Keys whose text goes elsewhere than their own binding: the credits' row closes the credits
// with the close text.
inline constexpr int kCreditsKey = 71, kCloseKey = 70;
inline constexpr int kLoadingKey = 76;
// Rows of the key table whose node our menus do not have: object 31 and 1562 (the editor
// chooser, built by the application, takes keys 46 and 354 by the switch's own step) and the
// labels on the three right panels, which carry none.
inline constexpr int kUnboundKeyRows[] = {46, 48, 49, 50, 354};

// ---- the editor chooser -------------------------------------------------------------------------
// Built by the application under `HUD2` (the language switch reaches it by these paths).
inline constexpr const char* kEditorPanel = "EditorPanel";
inline constexpr const char* kEditorTitle = "l_editor";
inline constexpr const char* kEditorMarbles = "TB_Marbles";
inline constexpr const char* kEditorTracks = "TB_Tracks";
inline constexpr const char* kEditorCancel = "TB_CancelEditor";
// The shop subcategories of marble buttons (their price tags' `subcategory`).
inline constexpr const char* kMarbleSubcategories[] = {"Colors", "Countries", "Emojis", "Custom"};

// ---- the marbles page -------------------------------------------------------------------------
// `Marbles` on the marbles menu's rider: its own nodes come from `interface/panels/Marbles.scn`
// (the paged grid adds its page buttons).
inline constexpr const char* kTeamsDropdown = "OB_Teams";  // entry metadata: a team id
inline constexpr const char* kTeamName = "LE_TeamName";
inline constexpr const char* kMarblesButtons = "Buttons";
inline constexpr const char* kAddMarblesButton = "Buttons/TB_AddMarbles";
inline constexpr const char* kRemoveMarbleButton = "Buttons/TB_RemoveMarble";
inline constexpr const char* kRepeatMarbleButton = "Buttons/TB_RepeatMarble";
inline constexpr const char* kMarblesPageNodes[] = {kTeamsDropdown,      kTeamName,
                                                    kMarblesButtons,     kAddMarblesButton,
                                                    kRemoveMarbleButton, kRepeatMarbleButton};
inline constexpr int kTeamNameMaxChars = 20;
// The templates of an own marble's button and of a track button.
inline constexpr const char* kMarbleButtonTemplate = "assets/marble_btn";
inline constexpr const char* kTrackButtonTemplate = "assets/track_btn";

// ---- the tournament bracket -------------------------------------------------------------------
// `interface/panels/TournamentBracket.scn`: the controller's bracket panel takes its nodes.
// Six columns in this order (stages 1 to 5, then the winner), each of match boxes holding
// picture slots: two a box, one in the winner's box.
inline constexpr const char* kTournamentBracket = "TournamentBracket";
inline constexpr const char* kBracketColumns[] = {"Round_of_32", "Round_of_16", "Quarter-Finals",
                                                  "Semi-Finals", "Final",       "Winner"};
inline constexpr int kBracketBoxes[] = {16, 8, 4, 2, 1, 1};
inline constexpr const char* kBracketPath = "UIContainer/Bracket";
inline constexpr const char* kBracketRandomize = "UIContainer/Buttons/B_Randomize";
inline constexpr const char* kBracketContinue = "UIContainer/Buttons/B_Continue";
inline constexpr const char* kBracketEmptyPicture = "textures/bracket-team.png";

// ---- rewarded ads, the probe, the daily reward and free coins -------------------------------
// Panels of `interface/panels/` the controller instances under `HUD2` (the free-coins button
// too), the probe's request node on `HUD2` and its timer under the controller.
namespace rewards {
inline constexpr const char* kDailyReward = "DailyReward";
inline constexpr const char* kGetCoins = "GetCoins";
inline constexpr const char* kGetCoinsButton = "TB_GetCoins";
inline constexpr const char* kProbe = "InternetProbe";
inline constexpr const char* kProbeTimer = "Timer_CheckInternet";
// Nodes of the panels the controller uses.
inline constexpr const char* kDailyNodes[] = {"Reward", "Reward/Coins/L_Reward", "Reward/L_Watch",
                                              "Buttons/TB_WatchAd", "Buttons/TB_Close"};
inline constexpr const char* kGetCoinsWatch = "Confirmation/TB_WatchAd";
inline constexpr const char* kGetCoinsNodes[] = {"Watch/L_Watch", kGetCoinsWatch,
                                                 "Confirmation/TB_Close"};
inline constexpr int kDailyCoins = 50;  // the daily reward, and again its bonus
inline constexpr int kDaySeconds = 86400;
}  // namespace rewards

// ---- the options and credits panels ---------------------------------------------------------
// Saved scenes of the panel folder like the others; the controller instances them under `HUD2`.
inline constexpr const char* kOptionsPanel = "Options";
inline constexpr const char* kCreditsPanel = "Credits";
// The options' rows stand in `Settings` inside the scroll area.
inline constexpr const char* kOptionsScroll = "ScrollContainer";
inline constexpr const char* kOptionsRows = "ScrollContainer/Settings";
inline constexpr double kOptionsScrollBarWidth = 50;  // at least this wide
inline constexpr double kCreditsScrollBarWidth = 75;
inline constexpr const char* kOptionsNodes[] = {
    "L_Options",    "IL_Language", "Confirmation/TB_SaveOptions", "Confirmation/TB_ResetOptions",
    kOptionsScroll, kOptionsRows};
// Under the rows container: each row with its controls.
inline constexpr const char* kOptionsRowNodes[] = {"TrailLength/HS_TrailLength",
                                                   "TrailLength/L_TrailLength",
                                                   "TrailLength/L_Hint",
                                                   "TrailWidth/HS_TrailWidth",
                                                   "TrailWidth/L_TrailWidth",
                                                   "DisableMarblesCol/TB_DisableMarblesCol",
                                                   "DisableMarblesCol/L_DisableMarblesCol",
                                                   "SFXVol/HS_SFXVol",
                                                   "SFXVol/L_SFXVol",
                                                   "MusicVol/HS_MusicVol",
                                                   "MusicVol/L_MusicVol",
                                                   "Language/OB_Language",
                                                   "Language/L_Language",
                                                   "UpdateGDPR/TB_UpdateGDPR"};
inline constexpr const char* kCreditsClose = "CloseCredits/TB_CloseCredits";
inline constexpr const char* kCreditsNodes[] = {"RTL_Credits", kCreditsClose};
// The sample sound of the effects volume.
inline constexpr const char* kVolumeSample = "audio/sfx/pop.wav";

}  // namespace game::menu

#include <string>
#include <vector>

namespace engine {
class Node;
}

namespace game {

class SceneRoot;

// What the loaded menu map lacks of the contract above, one entry per missing id, slot,
// counter, timer or run-function name ("object 214", "slot 7 (id 9)", "run-function
// load_legs"). Empty when the map holds it all.
std::vector<std::string> check_menu_contract(const SceneRoot& root);
// Logs one line naming everything missing; true when nothing is.
bool log_menu_contract(const SceneRoot& root);

// What an options or credits panel lacks of its nodes above ("Options/L_Options"); the
// panel's own name alone when `panel` is null.
std::vector<std::string> check_options_panel(const engine::Node* panel);
std::vector<std::string> check_credits_panel(const engine::Node* panel);

}  // namespace game
