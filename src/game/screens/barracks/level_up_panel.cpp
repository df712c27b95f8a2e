/*
 * Builds the list of a hero's level benefits, with the hero's summed bonuses above it, and fills
 * it from the data given to Assign. The panel keeps the entries, the current level and the upgrade
 * permission, and the grid's callback reads them whenever it fills a cell. Each cell leaves the
 * choice of what to show to CellStateOf and switches its parts on or off to match. Build has to
 * come before Assign, and the first Assign sets up the grid that SyncGrid and UpgradableButton
 * work on.
 */
#include "game/screens/barracks/level_up_panel.h"

#include "engine/scene/prefab.h"
#include "engine/text/text_label.h"
#include "engine/ui/graphic.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/virtual_grid.h"
#include "game/content/text_sprite_manager.h"
#include "game/screens/castle/widgets/stat_prefab.h"
#include "game/shell/tutorial_panel.h"
#include "game/ui/ui_button.h"
#include "game/ui/widgets/widget_styles.h"
#include "kit/lang.h"

#include <fmt/format.h>

namespace vm::game {

using namespace ui;

namespace {

constexpr float ChainWidth = 12;
constexpr float LevelSize = 104;
constexpr float LevelColumn = 130;
constexpr float KindColumn = 104;
constexpr Vec2 UpgradeSize{250, 104};
// Four whole rows and 40 units more, which leaves the edge of a fifth row in view as a sign that
// the list scrolls.
constexpr float GridHeight = 4 * LevelUpBenefit::Height + 40;

/// In the order of the panel's totals: the sprite of each stat.
constexpr std::array TotalIcons{"heal", "damage", "magic", "shield"};

// Half of the line that joins the level circles. Each half is half a row high, so one row's bottom
// half meets the next row's top half and the line looks unbroken. The gold fill covers the locked
// colour of the same half.
Element ChainHalf(bool top, Ref<Image>& chain, Ref<Image>& fill) {
    Element half = Box({Solid(theme::Locked).Bind(chain).Stretch().Name(top ? "TopChain" : "BottomChain"),
                        Solid(theme::Gold).Bind(fill).Stretch().Name(top ? "TopChainFill" : "BottomChainFill")})
                       .Width(ChainWidth)
                       .Height(LevelUpBenefit::Height / 2);
    return top ? std::move(half).At(anchor::Top) : std::move(half).At(anchor::Bottom);
}

} // namespace

Element LevelUpBenefit::Build() {
    // The chain halves come first so that the circles lie over the place where they meet. The gold
    // circle is 88 across on a violet one of 104, which leaves a rim of 8 when the level is
    // reached.
    Element level = Box({ChainHalf(true, m_LevelTopChain, m_LevelTopChainFill),
                         ChainHalf(false, m_LevelBottomChain, m_LevelBottomChainFill),
                         Icon(theme::art::Circle, LevelSize).Tint(theme::Violet).Name("LevelBack"),
                         Icon(theme::art::Circle, LevelSize - 16).Tint(theme::Gold).Bind(m_LevelFill).Name("LevelFill"),
                         Literal("", theme::Number).Bind(m_LevelLabel).Name("LevelNumber")})
                        .Width(LevelColumn)
                        .FillHeight();
    // The three icons share one place, and Assign shows the one that fits the entry's variant.
    Element kind =
        Box({Icon(theme::IconMedium).Bind(m_ActiveIcon).Name("ActiveIcon"),
             Icon(theme::art::Star, theme::IconMedium).Tint(theme::Purple).Bind(m_PassiveIcon).Name("PassiveIcon"),
             Icon("UI/HeroStats/hero_stats.spriteatlas[class_bonus]", theme::IconMedium)
                 .Bind(m_ClassCellIcon)
                 .Name("ClassIcon")})
            .Width(KindColumn)
            .FillHeight();
    // The check, the lock and the button share a column of fixed width, so the benefit text keeps
    // its width whichever of them is shown.
    Element state =
        Box({Icon(theme::art::Check, theme::IconMedium).Tint(theme::Good).Bind(m_UpgradedIcon).Name("Upgraded"),
             Icon(theme::art::Lock, theme::IconSmall).Bind(m_LockedIcon).Name("Locked"),
             // The Russian title is two long words, too long for one line.
             ButtonWith<UIButton>({Label("barracks_level_up", theme::ButtonText).WrapWhenCramped()}, theme::Primary)
                 .Bind(m_UpgradeButton)
                 .Do([](UIButton& b) { b.Variance = LevelUpVariance; })
                 .Size(UpgradeSize)
                 .Name("LevelUpButton")})
            .Width(UpgradeSize.x)
            .FillHeight();
    return Box({BoxPanel(theme::Well).Stretch(Insets::Sides(0, 8)).Name("CellBg"),
                Solid(theme::Dim).Bind(m_LockedBg).Stretch(Insets::Sides(0, 8)).Name("LockedBg"),
                Row({std::move(level), std::move(kind),
                     Literal("", theme::Caption).Bind(m_BenefitLabel).Name("Benefit").FillWidth().FillHeight(),
                     std::move(state)})
                    .Gap(theme::GapSmall)
                    .Pad(Insets::Sides(theme::GapSmall, 0))
                    .AlignMiddle()
                    .Stretch()})
        .Name("LevelUpBenefit");
}

// The same cell may be given another entry later, so every part is set both ways here and nothing
// is left over from the entry before.
void LevelUpBenefit::Assign(const LevelUpBenefitData& entry, int currentLevel, bool canUpgrade) {
    m_LevelLabel->SetText(std::to_string(entry.Level));
    TextSpriteManager::AddSpritesToText(*m_BenefitLabel, {.String = entry.BenefitText});
    const LevelUpCellState state = CellStateOf(entry, currentLevel, canUpgrade);
    // Kept for UpgradableButton, which looks for the cell whose button can be pressed.
    isUpgradable = state.upgradable;
    m_LevelTopChain->GetNode().SetActive(state.topChain);
    m_LevelBottomChain->GetNode().SetActive(state.bottomChain);
    // The fill is a sibling of the chain, not its child, so hiding the chain does not hide it;
    // both flags are needed.
    m_LevelTopChainFill->GetNode().SetActive(state.topChain && state.topChainFill);
    m_LevelBottomChainFill->GetNode().SetActive(state.bottomChain && state.bottomChainFill);
    m_UpgradedIcon->GetNode().SetActive(state.reached);
    m_LevelFill->GetNode().SetActive(state.reached);
    m_UpgradeButton->GetNode().SetActive(state.upgradable);
    m_LockedIcon->GetNode().SetActive(state.locked);
    m_LockedBg->GetNode().SetActive(state.locked);
    const bool active = entry.Variant == HeroUpgradeVariant::Active;
    m_ActiveIcon->GetNode().SetActive(active);
    // The picture's key is made from the entry's hero, so it is loaded just for entries that show
    // it.
    if (active)
        styles::LoadIcon(*m_ActiveIcon, "UI/Combat/UltHit/ult_bg_" + entry.Hero + ".png");
    m_PassiveIcon->GetNode().SetActive(entry.Variant == HeroUpgradeVariant::Passive);
    m_ClassCellIcon->GetNode().SetActive(entry.Variant == HeroUpgradeVariant::Class);
}

Element LevelUpPanel::Build() {
    Elements totals;
    // Binds m_Stats in the order of TotalIcons, which the values in LevelUpPanel::Assign must
    // follow; otherwise a number stands beside the wrong icon.
    for (std::size_t i = 0; i < TotalIcons.size(); ++i)
        totals.push_back(Row({Icon(StatIconKey(TotalIcons[i]), theme::IconSmall),
                              Literal("", theme::Number).Bind(m_Stats[i]).Name(fmt::format("LevelTotal{}", i))})
                             .Gap(theme::GapSmall)
                             .AlignMiddle()
                             .FillWidth());
    return Panel(theme::DialogPanel,
                 {Row({Label("barracks_levels_title", theme::Heading).FillWidth(),
                       CloseButton<UIButton>().Name("LevelUpClose").Bind(m_CloseBt).Do([](UIButton& b) {
                           // Closing is left to whoever handles this code; the panel does not hide
                           // itself.
                           b.Variance = ToggleVariance;
                       })})
                      .AlignMiddle()
                      .FillWidth(),
                  Row(std::move(totals)).Gap(theme::Gap).AlignMiddle().FillWidth().Name("LevelTotals"),
                  VirtualScroll({0, LevelUpBenefit::Height}, 1)
                      .Bind(m_Grid)
                      .Name("LevelUpGrid")
                      .FillWidth()
                      .Height(GridHeight)})
        .Name("LevelUpPanel");
}

void LevelUpPanel::Assign(LevelUpPanelData data) {
    m_Data = std::move(data.BenefitData);
    // Without a hero the level is 0 and the totals are those of an empty LevelUpTotals.
    currentLevel = data.Hero ? data.Hero->Level : 0;
    canUpgrade = data.CanUpgrade;
    const LevelUpTotals totals = data.Hero ? LevelUpTotalsOf(*data.Hero) : LevelUpTotals{};
    // Health, damage, magic, defence: the same order as the icons "heal", "damage", "magic",
    // "shield".
    const std::array values{totals.health, totals.damage, totals.magic, totals.defence};
    for (std::size_t i = 0; i < values.size(); ++i)
        m_Stats[i]->SetText(fmt::format("+{}%", values[i]));
    const auto count = static_cast<int>(m_Data.size());
    // The grid is initialised once. Later calls pass the new count, and the callback finds the new
    // entries because it reads m_Data through the panel and not a copy.
    if (_gridReady) {
        m_Grid->Sync(count);
        return;
    }
    // One static prefab serves all panels of this type and is made at the first Assign.
    static const Prefab cell("LevelUpBenefit", [](Node& node) { View<LevelUpBenefit>().blueprint.BuildInto(node); });
    // No gap between rows, or the chain would break between levels.
    m_Grid->Spacing = {0, 0};
    // The width is taken from the grid's node at the first Assign and not read again here, so the
    // node should have its size by then.
    m_Grid->CellSize = {m_Grid->GetNode().Size().x, LevelUpBenefit::Height};
    m_Grid->Init(
        cell,
        [this](Node& node, int index) {
            // An index past the end of a list that has become shorter leaves the cell untouched
            // instead of reading outside m_Data.
            if (index >= static_cast<int>(m_Data.size()))
                return;
            const LevelUpBenefitData& entry = m_Data[static_cast<std::size_t>(index)];
            // Named by the level and not by the index, so a cell's name follows the entry that it
            // shows.
            node.SetName(fmt::format("Level{}", entry.Level));
            node.Get<LevelUpBenefit>()->Assign(entry, currentLevel, canUpgrade);
        },
        count);
    _gridReady = true;
}

// Scrolls to the first entry at the hero's level; if the list has none, it stays where it is. Call
// it after Assign, which sets both the level and the grid.
void LevelUpPanel::SyncGrid() {
    for (int i = 0; i < static_cast<int>(m_Data.size()); ++i)
        if (m_Data[static_cast<std::size_t>(i)].Level == currentLevel) {
            m_Grid->ScrollTo(i);
            return;
        }
}

// Searches the live cells alone, so an upgradable row that is scrolled out of view may give null;
// bring it into view first. The button belongs to a cell that can be given another entry, so ask
// again after the list changes.
UIButton* LevelUpPanel::UpgradableButton() const {
    for (const auto& [index, cell] : m_Grid->LiveCells())
        if (const LevelUpBenefit* benefit = cell->Get<LevelUpBenefit>(); benefit && benefit->IsUpgradable())
            return &benefit->UpgradeButton();
    return nullptr;
}

// Holds the list still under the player's finger and blocks the close button, so that the row
// being taught stays in place. Assign does not undo this; EndTutorial must follow.
void LevelUpPanel::ShowTutorial() {
    m_Grid->GetNode().Get<ScrollView>()->Draggable = false;
    m_CloseBt->SetInteractable(false);
}

void LevelUpPanel::EndTutorial() {
    m_Grid->GetNode().Get<ScrollView>()->Draggable = true;
    m_CloseBt->SetInteractable(true);
}

} // namespace vm::game
