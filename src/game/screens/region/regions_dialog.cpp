/*
 * Shows the regions as a scrolling two-column grid of cells and turns taps on a cell or its chest
 * into events. RegionsDialog::Assign gives each region's data to a pooled cell, and
 * RegionView::Assign sets the cell's look from it. A tap goes the other way: from a button to the
 * cell's Clicked or ChestClicked, then to the dialog's RegionClicked or RegionChestClicked, which
 * the region map handles. The map then calls Assign again, so the cells show the new state.
 */
#include "game/screens/region/regions_dialog.h"

#include "game/ui/dialogs.h"
#include "game/ui/item_pool.h"
#include "game/ui/sound_manager.h"
#include "game/ui/widgets/widget_styles.h"
#include "kit/lang.h"
#include "rules/config/cost.h"

namespace vm::game {

using namespace ui;

namespace {
// The cell's own size and the grid's slots both use these two values, so a cell fills its slot
// exactly.
constexpr float CellWidth = 430;
constexpr float CellHeight = 300;
constexpr float RegionIconSize = 100;
/// How dark a locked region's card is: enough to tell it from an open one, not so much that it vanishes.
constexpr float LockedShade = 0.45f;
} // namespace

Of<RegionView> RegionView::Template() {
    Element progress = Box({Bar(theme::Green).Name("RegionBar").FillWidth().Height(theme::BarHeight),
                            Literal("", theme::Small).Name("RegionPercent").NoWrap()})
                           .Name("RegionProgress")
                           .FillWidth()
                           .Height(theme::BarHeight);
    // The glow and the tick both start hidden. Assign shows at most one of them, since a chest is
    // either available or taken.
    Element chest = Box({Icon(theme::art::Glow, theme::IconLarge).Tint(theme::Gold).Name("RegionChestGlow").Hidden(),
                         IconButton(VOCost::GetCostPath(VOCost::PrizeChest), theme::IconMedium).Name("RegionChest"),
                         Icon(theme::art::Check, theme::IconSmall)
                             .Tint(theme::Good)
                             .Name("RegionChestTaken")
                             .At(anchor::BottomRight)
                             .Hidden()})
                        .Size(theme::IconMedium + theme::Gap);
    // A long name takes a second line rather than a smaller size, so that every cell's name reads at one size.
    Element title =
        Row({Icon(RegionIconSize).Name("RegionIcon"), Label("", theme::Outlined).Name("RegionCellName").FillWidth()})
            .Gap(theme::GapSmall)
            .AlignMiddle()
            .FillWidth();
    Element body = Column({std::move(title),
                           Row({std::move(progress), std::move(chest)}).Gap(theme::GapSmall).AlignMiddle().FillWidth()})
                       .Gap(theme::GapSmall)
                       .Pad(theme::Gap)
                       .Name("RegionBody")
                       .Stretch();
    // A region to come shades its card but keeps its name and picture in sight, with the lock where its bar would be.
    Element locked = Box({BoxPanel(theme::Rounded).Tint(theme::Night.WithAlpha(LockedShade)).Stretch(),
                          Icon(theme::art::Lock, theme::IconMedium).At(anchor::Bottom, 0, theme::Gap)})
                         .Name("RegionLocked")
                         .Stretch()
                         .Hidden();
    // Later children lie over earlier ones: the shade darkens the card's face, while the body
    // after it keeps its name and picture clear.
    return Box({BoxPanel(theme::Card).Name("RegionFace").Stretch(), std::move(locked), std::move(body),
                // The rim lies over the card without taking its taps, which the chest under it would miss.
                BoxPanel(theme::Selection).Tint(theme::Gold).Name("RegionSelected").Stretch().PassThrough().Hidden()})
        .Size(CellWidth, CellHeight)
        .Name("RegionView")
        .With<PushButton>()
        .With<RegionView>()
        .Do([](RegionView& view) {
            // These lookups go by the node names given above and are used unchecked, so a node
            // renamed in the template must be renamed here too.
            Node& node = view.GetNode();
            view.m_NameText = node.Find("RegionCellName")->Get<TextLabel>();
            view.m_Icon = node.Find("RegionIcon")->Get<Image>();
            view.m_Button = node.Get<PushButton>();
            view.m_Progressbar = NodeRef(*node.Find("RegionProgress"));
            view.m_ProgressbarFill = node.Find("RegionBar")->Find("Fill")->Get<Image>();
            view.m_ProgressbarLabel = node.Find("RegionPercent")->Get<TextLabel>();
            view.m_SelectionFrame = NodeRef(*node.Find("RegionSelected"));
            view.m_LockedOverlay = NodeRef(*node.Find("RegionLocked"));
            view.m_GlowImagesContainer = NodeRef(*node.Find("RegionChestGlow"));
            view.m_ChestButton = node.Find("RegionChest")->Get<PushButton>();
            view.m_ChestTakenIcon = NodeRef(*node.Find("RegionChestTaken"));
        });
}

// The sprite is picked by name inside the atlas: region 3 gives "region_3" with an empty prefix
// and "fake_region_3" with "fake_".
std::string RegionView::RegionIconPath(std::string_view prefix, int regionId) {
    return fmt::format("UI/RegionIcons/region_icons.spriteatlas[{}region_{}]", prefix, regionId);
}

// Both buttons must already be bound by the template's last step when this runs.
void RegionView::OnCreated() {
    m_Button->Clicked.Add(this, [this] { Clicked(*this); });
    // The id is read at the tap, not at subscription, so a cell given another region reports the
    // one it shows now.
    m_ChestButton->Clicked.Add(this, [this] { ChestClicked(m_Data.RegionId); });
}

// A cell may have shown another region before, so whatever depends on the open state is switched
// both ways rather than only turned on.
void RegionView::Assign(const RegionViewData& data) {
    m_Data = data;
    const std::string prefix = data.IsFake ? "fake_" : "";
    GetNode().SetName(fmt::format("{}RegionCell{}", data.IsFake ? "Fake" : "", data.RegionId));
    m_NameText->SetText(Lang::GetString(fmt::format("{}region{}", prefix, data.RegionId)));
    styles::LoadIcon(*m_Icon, RegionIconPath(prefix, data.RegionId));
    m_SelectionFrame->SetActive(data.IsSelected);
    m_LockedOverlay->SetActive(!data.IsOpened);
    m_NameText->SetColor(data.IsOpened ? theme::Cream : theme::Lilac);
    m_Icon->SetColor(data.IsOpened ? Color::White() : theme::Locked);
    m_Progressbar->SetActive(data.IsOpened);
    // The button's parent is the box that also holds the glow and the tick, so this hides all
    // three together.
    m_ChestButton->GetNode().Parent()->SetActive(data.IsOpened);
    // A closed region leaves the old progress and chest values in place; they are out of sight,
    // and are set anew once the cell shows an open region.
    if (!data.IsOpened)
        return;
    m_ProgressbarFill->SetFillAmount(data.Progress);
    // The cast drops the fraction, so 0.996 reads 99% and an unfinished region is not rounded up
    // to 100%.
    m_ProgressbarLabel->SetText(fmt::format("{}%", static_cast<int>(data.Progress * 100)));
    m_GlowImagesContainer->SetActive(data.ChestState == LevelRewardChestState::Available);
    // A chest that can't be taken yet still accepts taps, because the region map answers them with
    // a preview of its prize.
    m_ChestButton->SetInteractable(data.ChestState != LevelRewardChestState::Taken);
    m_ChestTakenIcon->SetActive(data.ChestState == LevelRewardChestState::Taken);
}

Element RegionsDialog::Build() {
    // The window is three rows high with the two gaps between them, so six cells show at once and
    // further ones are reached by scrolling.
    return DialogFrame("lb_regions", {.close = &CloseBt},
                       {Scroll(Grid(2, {CellWidth, CellHeight}).Name("RegionsGrid").Bind(m_RegionsGrid).Gap(theme::Gap))
                            .Name("RegionsScroll")
                            .FillWidth()
                            .Height(3 * CellHeight + 2 * theme::Gap)})
        .Name("RegionsDialog");
}

void RegionsDialog::OnCreated() {
    OpenSound = "Sounds/UI/Open";
    CloseSound = "Sounds/UI/Close";
    // Going to another region of the list sounds like a step on the map.
    RegionClicked.Add(this, [](RegionView& view) {
        // A closed region makes no click here; the map answers that tap with a text on why it is
        // shut.
        if (view.Data().IsOpened)
            SoundManager::PlayOneShot("Sounds/UI/Click");
    });
}

// The prefab is a local static, made at the first opening and used again for later ones. The
// region map checks the result for null before it subscribes.
RegionsDialog* RegionsDialog::Open() {
    static const Prefab prefab("RegionsDialog", [](Node& node) { View<RegionsDialog>().blueprint.BuildInto(node); });
    return Dialogs::ShowDialog<RegionsDialog>(prefab, nullptr, dialog_mode::Sub | dialog_mode::NoBg, false);
}

void RegionsDialog::Assign(const std::vector<RegionViewData>& regions) {
    static const Prefab cell = RegionView::Template().ToPrefab();
    // The first lambda fills a cell with its data; the second passes the cell's events on, so
    // listeners subscribe to the dialog alone and need not know its cells.
    ItemPoolUtils::RefreshItemPool(
        _cells, regions, cell, *m_RegionsGrid, [](RegionView& view, const RegionViewData& data) { view.Assign(data); },
        [this](RegionView& view) {
            view.Clicked.Add(this, [this](RegionView& clicked) { RegionClicked(clicked); });
            view.ChestClicked.Add(this, [this](int regionId) { RegionChestClicked(regionId); });
        });
}

} // namespace vm::game
