#include "game/ui/shop_rewards_dialog.h"

#include "engine/text/text_label.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "game/ui/widgets/reward_prefab.h"
#include "kit/lang.h"

namespace vm::game {

using namespace ui;

Element ShopRewardsDialog::Build() {
    // The light stands behind the rows in the middle, taking no turn among them.
    return DialogFrame("lb_you_received", {.title = &m_TitleLabel},
                       {Column({Icon("UI/Rewards/Glow", 1.7f * CellSize)
                                    .Name("Glow")
                                    .Bind(m_Glow)
                                    .At(anchor::Center)
                                    .PassThrough()
                                    .Hidden()})
                            .Gap(theme::GapSmall)
                            .FillWidth()
                            .HugHeight()
                            .Name("Rewards")
                            .Bind(m_Grid),
                        Button("bt_ok").Name("OkButton").Bind(m_CloseButton)})
        .Name("ShopRewardsDialog");
}

Prefab& ShopRewardsDialog::Template() {
    static Prefab prefab("ShopRewardsDialog", [](Node& node) { View<ShopRewardsDialog>().blueprint.BuildInto(node); });
    return prefab;
}

void ShopRewardsDialog::OnCreated() {
    CloseButtons = {m_CloseButton};
    m_GlowImagesContainer = m_Grid;
    _defaultTitle = m_TitleLabel->GetText();
    QueuedBaseDialog::OnCreated();
}

void ShopRewardsDialog::Assign(ShopRewardsDialogData data) {
    if (data.CustomTitle)
        m_TitleLabel->SetText(data.CustomTitle->IsTranslated ? data.CustomTitle->Text
                                                             : Lang::GetString(data.CustomTitle->Text));
    else
        m_TitleLabel->SetText(_defaultTitle);

    // Cells are kept and reused from page to page, a row of them at a time; those left over are hidden.
    Node& grid = *m_Grid;
    for (std::size_t i = 0; i < data.Rewards.size(); ++i) {
        const std::size_t row = i / Columns;
        if (_rows.size() <= row)
            _rows.emplace_back(Row().Gap(theme::GapSmall).HugHeight().Name("RewardRow").Instantiate(grid));
        if (_cells.size() <= i) {
            // Each reward is named under its picture, so that a coin or a dust heap reads as what it is.
            Node& slot = Column({RewardPrefab::Template(CellSize),
                                 Label(theme::Small).Name("RewardName").Width(CellSize).AlignTop()})
                             .Gap(theme::GapSmall)
                             .HugHeight()
                             .Name("RewardCell")
                             .Instantiate(NodeRef(*_rows[row]));
            _slots.emplace_back(slot);
            _cells.emplace_back(Require(slot.GetInChildren<RewardPrefab>(), "The reward's cell"));
            _names.emplace_back(Require(slot.Find("RewardName"), "The reward's name").Get<TextLabel>());
        }
        _slots[i]->SetActive(true);
        RewardPrefab& cell = *_cells[i];
        const ShopRewardData& reward = data.Rewards[i];
        cell.Clear();
        cell.Assign(reward.Cost, reward.ShowCompletedMark, true, reward.CustomHintKey);
        cell.m_TextBg->SetActive(!reward.HideCount);
        _names[i]->SetText(Lang::GetString(reward.Cost.Kind));
    }
    for (std::size_t i = data.Rewards.size(); i < _slots.size(); ++i)
        _slots[i]->SetActive(false);
    for (std::size_t row = 0; row < _rows.size(); ++row)
        _rows[row]->SetActive(row * Columns < data.Rewards.size());
    Layout::Rebuild(GetNode());

    _glow = data.Rarity;
    if (!_glow && data.Rewards.size() == 1)
        _glow = VOCost::FindRarity(data.Rewards.front().Cost.Kind);
    m_Glow->GetNode().SetActive(_glow.has_value());
    if (_glow)
        m_Glow->SetColor(theme::RarityColor(static_cast<int>(*_glow)).WithAlpha(0.8f));
    QueuedBaseDialog::Assign(std::move(data));
}

std::vector<RewardPrefab*> ShopRewardsDialog::ShownCells() const {
    std::vector<RewardPrefab*> shown;
    for (const Ref<RewardPrefab>& cell : _cells)
        if (cell && cell->GetNode().IsActiveInHierarchy())
            shown.push_back(cell.Get());
    return shown;
}

} // namespace vm::game
