#include "game/screens/region/region_chest_dialog.h"

#include "game/ui/dialogs.h"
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

RegionChestDialog* RegionChestDialog::Open() {
    static const Prefab prefab("RegionChestDialog", [](Node& node) {
        View<RegionChestDialog>().Width(theme::DialogWidth).HugHeight().blueprint.BuildInto(node);
    });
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
    for (const VOCost& random : rewards.RegionRandomPrize)
        shown.emplace_back(random.Kind, random.Min());
    FillRewardRow(*m_Rewards, shown);
}

Element PrizeDialog::Build() {
    return DialogFrame("lb_prize_taken", {.close = &CloseBt, .title = &m_Title},
                       {Row().Name("PrizeRewards").Bind(m_Rewards).Gap(theme::Gap).AlignMiddle(),
                        Button("bt_ok").Name("PrizeOk").Bind(m_Ok)})
        .Name("PrizeDialog");
}

void PrizeDialog::OnCreated() {
    AddEvent(*m_Ok, [this] { Close(); });
}

void PrizeDialog::Assign(const std::vector<VOCost>& prize, const std::string& titleKey) {
    if (!titleKey.empty())
        m_Title->SetKey(titleKey);
    FillRewardRow(*m_Rewards, prize);
}

PrizeDialog* PrizeDialog::Show(const std::vector<VOCost>& prize, const std::string& titleKey) {
    if (prize.empty())
        return nullptr;
    static const Prefab prefab("PrizeDialog", [](Node& node) {
        View<PrizeDialog>().Width(theme::DialogWidth).HugHeight().blueprint.BuildInto(node);
    });
    PrizeDialog* dialog = Dialogs::ShowDialog<PrizeDialog>(prefab, nullptr, dialog_mode::Sub, false);
    if (dialog)
        dialog->Assign(prize, titleKey);
    return dialog;
}

} // namespace vm::game
