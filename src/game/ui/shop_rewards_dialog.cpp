/*
 * Fills a pop-up with one page of rewards: a title split between ribbon and body, rows of cells, a
 * scroll window sized to them and a coloured light. Assign does all of this, for the first page
 * and again for each one that the base class takes from its queue. Rows and cells outlive a page,
 * so Assign must set or hide everything that the page before could have left. OnCreated has to run
 * first, since it records the default title that Assign falls back on.
 */
#include "game/ui/shop_rewards_dialog.h"

#include "base/text.h"
#include "engine/text/text_label.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "game/ui/widgets/reward_prefab.h"
#include "game/ui/widgets/shop_reward.h"
#include "kit/lang.h"

namespace vm::game {

using namespace ui;

namespace {

// With cells of 190 this is 323. It is also the least height of the scroll window, so the light
// fits even behind a single row.
constexpr float GlowSize = 1.7f * ShopRewardsDialog::CellSize;
/// As many letters as the ribbon holds at its full size.
constexpr std::size_t RibbonLetters = 20;

} // namespace

ShopRewardsDialog::SplitTitle ShopRewardsDialog::Split(const std::string& title, const std::string& fallback) {
    // The first line, or what stands before its first colon, heads the pop-up; the rest is said under the ribbon.
    const std::size_t lineEnd = title.find('\n');
    // For a title of one line lineEnd is npos, and substr then takes the whole of it.
    const std::string_view first = std::string_view(title).substr(0, lineEnd);
    SplitTitle split;
    // The space is part of the match, so a time such as "12:30" is not split.
    if (const std::size_t colon = first.find(": "); colon != std::string_view::npos) {
        split.Ribbon = title.substr(0, colon);
        // Skips the colon and its space and keeps any later lines: "Gift: 3 days\nEnjoy" gives
        // "Gift" for the ribbon and "3 days\nEnjoy" below.
        split.Below = title.substr(colon + 2);
    } else {
        split.Ribbon = std::string(first);
        if (lineEnd != std::string::npos)
            split.Below = title.substr(lineEnd + 1);
    }
    // The length is counted in UTF-16 units, not bytes, so that Cyrillic text is not counted
    // double. A head of 20 still fits; one of 21 sends the whole title below.
    if (Utf16Length(split.Ribbon) > RibbonLetters)
        return {fallback, title};
    return split;
}

Element ShopRewardsDialog::Build() {
    // The light stands behind the rows in the middle, taking no turn among them.
    return DialogFrame("lb_you_received", {.title = &m_TitleLabel},
                       {Literal("", theme::Body).Name("TitleBelow").Bind(m_BelowTitleLabel).FillWidth().Hidden(),
                        Scroll(Column({Icon("UI/Rewards/Glow", GlowSize)
                                           .Name("Glow")
                                           .Bind(m_Glow)
                                           .At(anchor::Center)
                                           .PassThrough()
                                           .Hidden()})
                                   .Gap(theme::GapSmall)
                                   .FillWidth()
                                   .HugHeight()
                                   .Name("Rewards")
                                   .Bind(m_Grid))
                            .FillWidth()
                            .Height(GlowSize)
                            .Bind(m_GridScroll)
                            .Name("RewardsScroll"),
                        Button("bt_ok").Name("OkButton").Bind(m_CloseButton)})
        .Name("ShopRewardsDialog");
}

Prefab& ShopRewardsDialog::Template() {
    // The prefab is made on the first call and shared by later ones, hence the reference.
    static Prefab prefab("ShopRewardsDialog", [](Node& node) { View<ShopRewardsDialog>().blueprint.BuildInto(node); });
    return prefab;
}

void ShopRewardsDialog::OnCreated() {
    // The list must be filled before the base's OnCreated, which attaches its handler to the
    // buttons it finds there.
    CloseButtons = {m_CloseButton};
    m_GlowImagesContainer = m_Grid;
    // Read now, before the first Assign overwrites the label.
    _defaultTitle = m_TitleLabel->GetText();
    QueuedBaseDialog::OnCreated();
}

void ShopRewardsDialog::Assign(ShopRewardsDialogData data) {
    // Starting from the default keeps a page without a title of its own from showing the previous
    // page's.
    SplitTitle title{_defaultTitle, {}};
    // A key is translated before the split, because the colon and the length that matter are those
    // of the words shown.
    if (data.CustomTitle)
        title = Split(data.CustomTitle->IsTranslated ? data.CustomTitle->Text : Lang::GetString(data.CustomTitle->Text),
                      _defaultTitle);
    m_TitleLabel->SetText(title.Ribbon);
    m_BelowTitleLabel->SetText(title.Below);
    m_BelowTitleLabel->GetNode().SetActive(!title.Below.empty());

    // Cells are kept and reused from page to page, a row of them at a time; those left over are hidden.
    Node& grid = *m_Grid;
    for (std::size_t i = 0; i < data.Rewards.size(); ++i) {
        // A cell stays in the row it was created in. The reward at index 5 belongs to row 5 / 4 =
        // 1, on every page.
        const std::size_t row = i / Columns;
        if (_rows.size() <= row)
            _rows.emplace_back(Row().Gap(theme::GapSmall).HugHeight().Name("RewardRow").Instantiate(grid));
        if (_cells.size() <= i)
            _cells.emplace_back(ShopReward::Template(CellSize, CellSize).Instantiate(NodeRef(*_rows[row])));
        _cells[i]->GetNode().SetActive(true);
        _cells[i]->Assign(data.Rewards[i]);
    }
    for (std::size_t i = data.Rewards.size(); i < _cells.size(); ++i)
        _cells[i]->GetNode().SetActive(false);
    // A row shows if its first index holds a reward. With 5 rewards rows 0 and 1 show, as 0 and 4
    // are below 5, and row 2 is hidden, as 8 is not.
    for (std::size_t row = 0; row < _rows.size(); ++row)
        _rows[row]->SetActive(row * Columns < data.Rewards.size());
    // A long list scrolls rather than pushing the button off the screen; a short one leaves room for the light.
    const auto rows = static_cast<float>((data.Rewards.size() + Columns - 1) / Columns);
    // The row count is rounded up: 9 rewards make (9 + 3) / 4 = 3 rows with two gaps. The max
    // keeps an empty page from counting a negative gap.
    const float rowsHeight =
        rows * ShopReward::SizeFor(CellSize, CellSize).y + std::max(rows - 1, 0.f) * theme::GapSmall;
    m_GridScroll->GetNode().SetHeight(std::clamp(rowsHeight, GlowSize, MaxGridHeight));
    Layout::Rebuild(GetNode());
    // Set after the rebuild, so that the position refers to the new page's size and not to the old
    // one's.
    m_GridScroll->SetVerticalPosition(1);

    // The page's own rarity comes first, and a lone reward may lend that of its kind. Several
    // rewards without a page rarity get no light.
    _glow = data.Rarity;
    if (!_glow && data.Rewards.size() == 1)
        _glow = VOCost::FindRarity(data.Rewards.front().Cost.Kind);
    m_Glow->GetNode().SetActive(_glow.has_value());
    if (_glow)
        m_Glow->SetColor(theme::RarityColor(static_cast<int>(*_glow)).WithAlpha(0.8f));
    // This comes last because it moves the data away, and everything above still reads it.
    QueuedBaseDialog::Assign(std::move(data));
}

std::vector<RewardPrefab*> ShopRewardsDialog::ShownCells() const {
    // A cell counts only if its parents are active too, so a hidden dialog yields an empty list.
    // The pointers lead to cells that the next page reuses for other rewards.
    std::vector<RewardPrefab*> shown;
    for (const Ref<ShopReward>& cell : _cells)
        if (cell && cell->GetNode().IsActiveInHierarchy())
            shown.push_back(cell->m_Reward.Get());
    return shown;
}

} // namespace vm::game
