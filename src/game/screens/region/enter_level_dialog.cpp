#include "game/screens/region/enter_level_dialog.h"

#include "game/screens/region/get_energy_dialog.h"
#include "game/shell/game_env.h"
#include "game/ui/dialogs.h"
#include "game/ui/ui_factory.h"
#include "game/ui/widgets/resource_view.h"
#include "game/ui/widgets/widget_styles.h"
#include "kit/lang.h"
#include "rules/config/board_map.h"
#include "rules/config/conf.h"
#include "rules/config/cost.h"
#include "rules/model/level_entry.h"
#include "rules/model/user_env.h"
#include "rules/save/save_manager.h"

namespace vm::game {

using namespace ui;

namespace {

const VOBoardMap& MapOf(int mapId) {
    const VOBoardMap* map = Conf::GetBoardMap(mapId);
    if (!map)
        Fail("EnterLevelDialog: no level {}", mapId);
    return *map;
}

} // namespace

Element EnterLevelDialog::Build() {
    const VOBoardMap& map = MapOf(_mapId);
    if (_mapId < FirstLevelOf(_difficulty))
        Fail("EnterLevelDialog: tried to enter mapId={} on {}", _mapId, _difficulty);
    const std::string level = Lang::getReplaceString("lb_level_number", "__VALUE__", std::to_string(_mapId));
    const std::string difficulty = Lang::GetString(fmt::format("diff_{}", ToLower(EnumName(_difficulty))));
    Of<Image> price = Panel(theme::Well, {Row({Label("lb_entry_price", theme::Body).FillWidth(),
                                               Icon(VOCost::GetCostPath("energy", true), theme::IconSmall),
                                               Literal(std::to_string(map.Energy), theme::Number).Name("EnergyCost")})
                                              .Gap(theme::GapSmall)
                                              .AlignMiddle()})
                          .FillWidth();
    Of<Image> chest =
        Panel(theme::Parchment, {Row({Icon(VOCost::GetCostPath("prize_chest"), theme::IconMedium),
                                      Label("", theme::InkBody).Name("ChestState").Bind(_chestState).FillWidth(),
                                      Button("bt_take_chest", theme::Premium).Name("TakeChestButton").Bind(_takeChest)})
                                     .Gap(theme::Gap)
                                     .AlignMiddle()})
            .FillWidth();
    return DialogFrame(fmt::format("region{}", map.RegionId), {.close = &CloseBt},
                       {Literal(level, theme::Heading).Name("LevelNumber"),
                        Literal(difficulty, theme::Caption).Name("LevelDifficulty"), std::move(price), std::move(chest),
                        Row({ResourceView::Template("energy"), Spacer(),
                             Button("bt_enter_level").Name("EnterButton").Bind(_enterButton)})
                            .AlignMiddle()
                            .FillWidth()})
        .Name("EnterLevelDialog");
}

EnterLevelDialog* EnterLevelDialog::Open(int mapId, CombatDifficulty difficulty) {
    if (EnterLevelDialog* open = Dialogs::FindDialog<EnterLevelDialog>())
        open->DestroyNode();
    const Prefab prefab("EnterLevelDialog", [mapId, difficulty](Node& node) {
        View<EnterLevelDialog>(mapId, difficulty).Width(theme::DialogWidth).HugHeight().blueprint.BuildInto(node);
    });
    return Dialogs::ShowDialog<EnterLevelDialog>(prefab, nullptr, dialog_mode::Sub, true);
}

void EnterLevelDialog::OnCreated() {
    _enterButton->Clicked.Add(this, [this] { Enter(); });
    _takeChest->Clicked.Add(this, [this] { TakeChest(); });
    RefreshChest();
}

void EnterLevelDialog::RefreshChest() {
    const LevelRewardChestState state = GameEnv::Exists() ? GameEnv::UserEnv().GetLevelChestState(_mapId, _difficulty)
                                                          : LevelRewardChestState::Unavailable;
    switch (state) {
    case LevelRewardChestState::Unavailable:
        _chestState->SetKey("lb_chest_unavailable");
        break;
    case LevelRewardChestState::Available:
        _chestState->SetKey("lb_chest_available");
        break;
    case LevelRewardChestState::Taken:
        _chestState->SetKey("lb_chest_taken");
        break;
    }
    _takeChest->GetNode().SetActive(state == LevelRewardChestState::Available);
}

void EnterLevelDialog::TakeChest() {
    vm::UserEnv& user = GameEnv::UserEnv();
    // A second tap after the chest is open finds it taken and pays nothing.
    if (user.GetLevelChestState(_mapId, _difficulty) != LevelRewardChestState::Available)
        return;
    const auto prize = user.TakeLevelChestReward(_mapId, _difficulty);
    SaveManager::Instance().Save(SaveProgress::None);
    std::string text;
    for (const VOCost& cost : prize)
        text += fmt::format("{}+{} {}", text.empty() ? "" : "\n", cost.Count(), Lang::GetString(cost.Kind));
    if (!text.empty())
        UIFactory::FlightText(text);
    RefreshChest();
}

void EnterLevelDialog::Enter() {
    if (_entered || !GameEnv::Exists())
        return;
    vm::UserEnv& user = GameEnv::UserEnv();
    const VOBoardMap& map = MapOf(_mapId);
    if (!user.CheckCost("energy", map.Energy)) {
        GetEnergyDialog::Open();
        return;
    }
    if (!TryPayLevelEntry(user, _mapId, _difficulty))
        return;
    _entered = true;
    _enterButton->SetInteractable(false);
    if (GameEnv::ActiveTutorial() == TutorialFlag::StartSecondMap)
        GameEnv::CompleteTutorialFlag(TutorialFlag::StartSecondMap);
    SaveManager::Instance().Save(SaveProgress::None);
    // The fight leaves the region section, and this dialog with it.
    Dialogs::CloseAllDialogs();
    GameEnv::InitRegularBattle(_mapId, _difficulty, false);
}

} // namespace vm::game
