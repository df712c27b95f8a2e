/*
 * Lays out the shared widgets on one page and answers their presses on a status line. Build
 * describes the tree and binds the member references, OnCreated uses these to connect handlers and
 * finish the progress bar and grid, and Fill then puts values in. Fill has to come last, since the
 * grid it starts is only made in OnCreated. After that the grid asks this component for its cells,
 * and the sorting menu is reassigned from _order at each click.
 */
#include "game/ui/widgets/widget_gallery.h"

#include "engine/ui/canvas.h"
#include "game/ui/widgets/cost_panel.h"
#include "game/ui/widgets/pointer_handlers.h"
#include "game/ui/widgets/resource_view.h"
#include "game/ui/widgets/reward_icon.h"
#include "game/ui/widgets/sorting_menu.h"
#include "kit/lang.h"
#include "rules/game_rules.h"

namespace vm::game {
namespace {

using namespace ui;

// Build makes one icon for each entry and Fill pairs them by position, so both follow when this
// list changes.
const std::vector<std::string> RewardKinds{"gold", "hero_card_random", "sp_attack", "am_amber", "key_lb_chest_2"};
// Repeated over the whole grid by index, so it must not be empty: SetCell divides by its size.
const std::vector<std::string> GridKinds{"gold", "crystal", "mdust", "energy", "card_random", "equip_random"};
const std::vector<std::string> Orders{"equip_sort_best", "equip_sort_level"};

Element Section(std::string title, Elements children) {
    return Column({SectionTitle(std::move(title)), Row(std::move(children)).AlignMiddle()}).Gap(theme::GapSmall);
}

/// A reward with its number below it.
Element GridCellTemplate() {
    return Box({RewardIcon::Template(150).At(anchor::Top),
                Literal("", theme::Small).DockBottom(0).Height(40).Name("Number")})
        .Size(150, 190);
}

} // namespace

Element WidgetGallery::Build() {
    // OnCreated looks up "MdustBar" and "Fill" by name, so a rename here must be made there too.
    const auto bar = Box({Picture(theme::art::BarTrack).Stretch(),
                          Picture(theme::art::BarFill).Tint(theme::Amber).DockLeft(6, 6).Width(0).Name("Fill")})
                         .Size(260, theme::BarHeight)
                         .Name("MdustBar");
    return Page(
        "Widgets", {},
        {Literal("Tap, hold or scroll", theme::Strong).Name("Status").Bind(_status),
         Section("Prices", {ComponentPrefabs::CostPanel().Bind(_affordable), ComponentPrefabs::CostPanel().Bind(_dear),
                            ComponentPrefabs::GroupCostPanel().Bind(_group)}),
         Section("Treasury", {ResourceView::Template("gold", true), ResourceView::Template("crystal"),
                              Column({ResourceView::Template("mdust"), bar}).Gap(theme::GapSmall)})
             .Bind(_treasury),
         Section("Rewards", Repeat(static_cast<int>(RewardKinds.size()), [](int) { return RewardIcon::Template(150); }))
             .Bind(_rewards),
         Section(
             "Buttons",
             {Button<UIButton>("Claim").Name("ClaimButton").Do([](UIButton& claim) {
                  // OnButtonVariance tests for this number and this string together; change both
                  // places at once.
                  claim.Variance = ClaimVariance;
                  claim.StringData = "claim";
              }),
              Button<UIButton>("Hold", theme::Secondary).Name("HoldButton").With<PointerLongPressHandler>().Bind(_hold),
              ButtonWith<UISwapButton>({Literal("Sold out", theme::ButtonText)}, theme::Quiet)
                  .Size(theme::ButtonSize)
                  .Name("SwapButton")
                  .Do([](UISwapButton& swap) {
                      swap.m_NormalSprite = theme::Quiet.sprite;
                      swap.m_DisabledSprite = theme::Danger.sprite;
                  })
                  .Bind(_disabled)}),
         Row({SortingMenuPanel::Template(static_cast<int>(Orders.size()) - 1).Bind(_sorting), Spacer(),
              Scroll(Box()).Size(500, 620).Name("RewardGrid").Bind(_gridNode)})
             .AlignTop()
             .Height(640)});
}

// Runs with the references from Build already bound. The handlers are added with this component as
// their owner.
void WidgetGallery::OnCreated() {
    _disabled->SetInteractable(false);
    _hold->OnLongPressStarted().Add(this, [this](PointerLongPressHandler&) { Say("Held for a while"); });
    _hold->OnLongPressEnded().Add(this, [this](PointerLongPressHandler&) { Say("Let go after holding"); });
    _sorting->TitleItemClicked.Add(this, [this](SortingMenuItem& item) { OnSortTitle(item); });
    _sorting->DropDownItemClicked.Add(this, [this](SortingMenuItem& item) { OnSortPick(item); });

    // The bar is inactive while the progress component is added and given its references, so it
    // goes live only with all three set.
    Node& bar = *_treasury->Find("MdustBar");
    bar.SetActive(false);
    auto& progress = bar.Add<ResourceProgressbar>();
    // Relies on the mdust counter being the last one in the treasury section; a counter placed
    // after it would take over the bar.
    progress.m_ResourceView = _treasury->GetAllInChildren<ResourceView>().back();
    progress.m_FillerMaxArea = &bar;
    progress.m_Filler = bar.Find("Fill");
    bar.SetActive(true);

    UIGrid& grid = _gridNode->Add<UIGrid>();
    _grid = grid;
    // The cell template, mode and spacing are set here, before Fill calls Init on the grid.
    grid.CellPrefab = GridCellTemplate().ToPrefab();
    grid.Mode = UIGridMode::CENTER;
    grid.m_GridSize = 3;
    grid.m_HorizontalSpacing = static_cast<int>(theme::GapSmall);
    grid.m_VerticalSpacing = static_cast<int>(theme::GapSmall);
}

void WidgetGallery::Fill() {
    _affordable->Assign(VOCost("gold", 150), true);
    _dear->Assign(VOCost("crystal", 9999), true);
    _group->Assign({VOCost("gold", 500), VOCost("mdust", 900), VOCost("crystal", 5)}, true);
    // The prices keep their values and only the held amounts are swapped in. Gold at 150 is
    // covered by 1250, while crystal at 9999 is not by 40. In the group, gold and crystal are
    // covered, but mdust at 900 is short with 640.
    if (!GameRules::Exists()) {
        // With no player, the comparisons are made against these amounts.
        const auto holding = [](const std::string& kind) { return kind == "gold" ? 1250 : kind == "mdust" ? 640 : 40; };
        for (CostPanel* price : {_affordable.Get(), _dear.Get()})
            price->SetValue(price->Value(), holding(price->Kind()));
        for (CostPanel* price : _group->ActiveItems())
            price->SetValue(price->Value(), holding(price->Kind()));
        for (ResourceView* view : _treasury->GetAllInChildren<ResourceView>())
            view->Refresh(holding(view->Kind()));
    }
    const std::vector<RewardIcon*> icons = _rewards->GetAllInChildren<RewardIcon>();
    // The index is valid for RewardKinds because Build made exactly that many icons in this
    // section.
    for (std::size_t i = 0; i < icons.size(); ++i)
        icons[i]->Assign(RewardKinds[i]);
    _sorting->Assign(Orders, _order, false);
    _grid->Init(*this);
}

// The name, icon and number all come from index alone, so a cell given another index keeps nothing
// of the old one. Index 7 is named "Reward8", shows 8 and takes GridKinds[7 % 6], which is
// "crystal".
void WidgetGallery::SetCell(GridCell& cell, int index) {
    cell.GetNode().SetName("Reward" + std::to_string(index + 1));
    cell.GetNode().GetInChildren<RewardIcon>()->Assign(GridKinds[static_cast<std::size_t>(index) % GridKinds.size()]);
    cell.GetNode().Find("Number")->Get<TextLabel>()->SetText(std::to_string(index + 1));
}

void WidgetGallery::OnButtonVariance(int variance, const std::any& data) {
    // The number is compared first because any_cast throws on another type, and other variances
    // may carry other data. A press with ClaimVariance must therefore carry a std::string.
    if (variance == ClaimVariance && std::any_cast<std::string>(data) == "claim")
        Say("Claimed");
}

void WidgetGallery::OnSortTitle(SortingMenuItem&) {
    // Flips between the open and closed list while keeping the current order.
    _sorting->Assign(Orders, _order, !_sorting->SelectionMode());
}

void WidgetGallery::OnSortPick(SortingMenuItem& item) {
    // Kept so that the next click on the title reopens the menu with this order chosen.
    _order = item.SortingType();
    _sorting->Assign(Orders, _order, false);
    Say("Sorted: " + Lang::GetString(_order));
}

void WidgetGallery::Say(std::string text) {
    _status->SetText(std::move(text));
}

void ShowWidgetGallery() {
    Node& ui = Node::Create("Ui");
    ui.Add<Canvas>();
    // Instantiating under the canvas gives the live component, on which Fill can then work.
    ui::View<WidgetGallery>().Name("WidgetGallery").Instantiate(ui).Fill();
}

} // namespace vm::game
