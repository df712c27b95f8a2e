/*
 * Shows what one map chest holds and, when it is not locked, lets the player take it. Open puts
 * the pop-up on screen from a shared prefab; the caller then has to call Assign, which sets the
 * level id, the lock caption, the button and the prize cells. Nothing is granted here: the button
 * only plays a sound, and whoever opened the dialog adds the handler that claims the prize.
 */
#include "game/screens/region/region_chest_dialog.h"

#include "game/ui/dialogs.h"
#include "game/ui/sound_manager.h"
#include "game/ui/widgets/reward_prefab.h"
#include "kit/lang.h"
#include "rules/config/board_contents.h"
#include "rules/config/board_map.h"
#include "rules/util/lang_helper.h"

namespace vm::game {

using namespace ui;

namespace {

const PrefabOf<RewardPrefab>& CellPrefab() {
    static const PrefabOf<RewardPrefab> prefab = RewardPrefab::Template(theme::IconLarge).ToPrefab();
    return prefab;
}

} // namespace

void FillRewardRow(Node& row, const std::vector<VOCost>& costs) {
    std::vector<RewardPrefab*> cells;
    for (const auto& child : row.ChildList())
        if (RewardPrefab* cell = child->Get<RewardPrefab>())
            cells.push_back(cell);
    // With 3 cells and 5 costs, indexes 0 to 2 reuse cells and 3 and 4 are instantiated; with 3
    // cells and 1 cost the last two are only hidden, ready for a longer list.
    for (std::size_t i = 0; i < costs.size(); ++i) {
        RewardPrefab& cell = i < cells.size() ? *cells[i] : CellPrefab().Instantiate(NodeRef(row));
        cell.GetNode().SetActive(true);
        cell.Clear();
        cell.Assign(costs[i], false, true);
    }
    for (std::size_t i = costs.size(); i < cells.size(); ++i)
        cells[i]->GetNode().SetActive(false);
}

Element RegionChestDialog::Build() {
    return DialogFrame("lb_region_chest", {.close = &CloseBt},
                       {Icon(VOCost::GetCostPath(VOCost::PrizeChest), theme::IconLarge),
                        Row().Name("ChestRewards").Bind(m_Rewards).Gap(theme::Gap).AlignMiddle(),
                        Label("", theme::Caption).Name("RequirementLabel").Bind(m_RequirementLabel),
                        Button("bt_take").Name("TakeButton").Bind(m_TakeButton)})
        .Name("RegionChestDialog");
}

void RegionChestDialog::OnCreated() {
    CloseSound = SoundManager::KeyOf(GeneralSound::CloseDialog);
    // Taking the prize rings before the pop-up shows it.
    m_TakeButton->Clicked.Add(this, [] { SoundManager::PlayOneShot("Sounds/UI/Coin"); });
}

RegionChestDialog* RegionChestDialog::Open() {
    static const Prefab prefab("RegionChestDialog",
                               [](Node& node) { View<RegionChestDialog>().blueprint.BuildInto(node); });
    return Dialogs::ShowDialog<RegionChestDialog>(prefab, nullptr, dialog_mode::Sub, false);
}

void RegionChestDialog::Assign(const VOBoardMap& map, const VOMapRewards& rewards, bool isLocked) {
    _mapId = map.Id;
    m_RequirementLabel->GetNode().SetActive(isLocked);
    if (isLocked)
        m_RequirementLabel->SetText(LangHelper::GetRegionLockString(map.Id));
    m_TakeButton->SetInteractable(!isLocked);
    // A random prize shows the least it can give.
    std::vector<VOCost> shown = rewards.RegionPrize;
    // The list is a copy, so adding the random prizes after the fixed ones leaves the configured
    // rewards untouched.
    for (const VOCost& random : rewards.RegionRandomPrize)
        shown.emplace_back(random.Kind, random.Min());
    FillRewardRow(*m_Rewards, shown);
}

} // namespace vm::game
