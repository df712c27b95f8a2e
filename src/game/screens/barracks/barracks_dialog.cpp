#include "game/screens/barracks/barracks_dialog.h"

#include "engine/animation/animator.h"
#include "engine/text/text_label.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/veil.h"
#include "engine/ui/virtual_grid.h"
#include "game/combat/cards/active_spell_button.h"
#include "game/menu/main_menu_panel.h"
#include "game/screens/barracks/barracks_hero_stats.h"
#include "game/screens/barracks/barracks_map.h"
#include "game/screens/barracks/barracks_mediator.h"
#include "game/screens/barracks/equipment_slot.h"
#include "game/screens/barracks/level_up_panel.h"
#include "game/screens/barracks/selected_equipment_panel.h"
#include "game/screens/barracks/skin_button.h"
#include "game/screens/castle/widgets/cost_prefab.h"
#include "game/screens/castle/widgets/stat_prefab.h"
#include "game/screens/profile/hero_panels.h"
#include "game/shell/game_env.h"
#include "game/ui/dialogs.h"
#include "game/ui/ui_button.h"
#include "game/ui/ui_factory.h"
#include "game/ui/widgets/pointer_handlers.h"
#include "game/ui/widgets/service_buttons.h"
#include "kit/lang.h"
#include "rules/model/user_env.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

namespace vm::game {

using namespace ui;

namespace {

constexpr float BandHeight = 150;
constexpr float StorageGap = 14;
constexpr float HeroSlotSize = 132;
/// Past three columns a side the slots would crowd the hero out of the stage.
constexpr int MaxSlotColumns = 3;
constexpr float CellSize = 170;
constexpr Vec2 SmallButton{250, 100};
/// Why a skin cannot be worn, beside its name: a short reason on one line, a longer one wraps.
constexpr float SkinReasonWidth = 350;
/// The greyed button of a skin that cannot be had, wide enough for its reason on one line.
constexpr Vec2 ReasonButton{460, 100};
constexpr float StatusWidth = 720;
/// Far beyond any screen, so that a veil covers all behind it wherever the window is.
constexpr float VeilReach = 6000;
/// How long the word of a press stays before it fades.
constexpr float StatusSeconds = 3;

Element CodeButton(std::string key, const theme::Frame& frame, int code, Ref<UIButton>& button,
                   Ref<TextLabel>* label = nullptr) {
    // One line, shrunk to the button, as a title broken in two spills out of it.
    Element made = ButtonWith<UIButton>({label ? Label(std::move(key), theme::ButtonText).NoWrap().Bind(*label)
                                               : Label(std::move(key), theme::ButtonText).NoWrap()},
                                        frame)
                       .Bind(button)
                       .Do([code](UIButton& b) { b.Variance = code; });
    return made;
}

Element HoldButton(std::string key, const theme::Frame& frame, Ref<ExpandingButton>& button) {
    return BoxPanel(frame, {Label(std::move(key), theme::ButtonText)})
        .Size(theme::ButtonSize)
        .Hittable()
        .With<PointerLongPressHandler>()
        .With<ExpandingButton>()
        .Do([](ExpandingButton& expanding) {
            expanding.m_LongPressHandler = expanding.GetNode().Get<PointerLongPressHandler>();
            expanding.m_TargetGraphic = expanding.GetNode().Get<Image>();
        })
        .Bind(button);
}

} // namespace

Element BarracksDialog::Build() {
    Elements left, right;
    for (std::size_t i = 0; i < SlotOrder.size(); ++i) {
        Element slot = EquipmentSlot::Template(100 + static_cast<int>(SlotOrder[i]), HeroSlotSize)
                           .Name(fmt::format("Slot{}", EnumName(SlotOrder[i])))
                           .Bind(m_Slots[i]);
        (i < 4 ? left : right).push_back(std::move(slot));
    }
    right.push_back(IconButton<UIButton>(theme::art::Star, theme::IconMedium)
                        .Bind(m_SkinsButton)
                        .Do([](UIButton& b) { b.Variance = 400; })
                        .Name("SkinsButton")
                        .Size(HeroSlotSize, HeroSlotSize));
    // The hero's two abilities stand under its slots: a tap tells what each does.
    left.push_back(
        View<ActiveSpellButton>().Bind(m_ActiveAbilityButton).Name("ActiveAbility").Size(HeroSlotSize, HeroSlotSize));
    right.push_back(ButtonWith<UIButton>(
                        {Icon(theme::IconMedium).Bind(m_PassiveAbilityBtImage).Stretch(Insets::All(18))}, theme::Quiet)
                        .Bind(m_PassiveAbilityButton)
                        .Do([](UIButton& b) { b.Variance = PassiveHintVariance; })
                        .Name("PassiveAbility")
                        .Size(HeroSlotSize, HeroSlotSize));

    Element header =
        Row({IconButton(theme::art::ArrowLeft, theme::IconMedium).Name("PreviousHero").Bind(m_PrevHeroButton),
             Box({Panel(theme::Band, {Literal("", theme::Heading).Name("HeroName").Bind(m_HeroName),
                                      Literal("", theme::Caption).Name("HeroClass").Bind(m_ClassLabel)})
                      .Gap(0)
                      .Stretch(),
                  IconButton<UIButton>(theme::art::ArrowDown, theme::IconSmall)
                      .Name("QuickSelection")
                      .Bind(m_QuickSelectionButton)
                      .Do([](UIButton& b) { b.Variance = 300; })
                      .At(anchor::Right, -16, 0)})
                 .Height(140)
                 .FillWidth(),
             IconButton(theme::art::ArrowRight, theme::IconMedium).Name("NextHero").Bind(m_NextHeroButton)})
            .Gap(theme::GapSmall)
            .AlignMiddle();

    // The middle shows the 3D hero; a drag over it turns the hero.
    // The slots stand in a column on each side, and gather into more columns where the stage is too low for it.
    Element stage = Row({Grid(1, Vec2(HeroSlotSize), std::move(left))
                             .Gap(theme::GapSmall)
                             .Bind(m_HeroContainer[0])
                             .Name("LeftSlots"),
                         // What the last press did is told over the hero's feet, taking no room from the slots.
                         Box({Literal("", theme::Outlined)
                                  .Name("BarracksStatus")
                                  .Bind(m_Status)
                                  .Width(StatusWidth)
                                  .At(anchor::Bottom, 0, theme::Gap)})
                             .Name("HeroStage")
                             .FillWidth()
                             .FillHeight()
                             .Hittable()
                             .With<HeroTurnArea>(),
                         Grid(1, Vec2(HeroSlotSize), std::move(right))
                             .Gap(theme::GapSmall)
                             .Bind(m_HeroContainer[1])
                             .Name("RightSlots")})
                        .Name("Stage")
                        .Bind(m_Stage)
                        .With<OverVeil>()
                        .Gap(theme::GapSmall)
                        .AlignTop()
                        .FillWidth()
                        .FillHeight();

    Element plate =
        Panel(
            theme::Parchment,
            {View<PowerPanel>().Name("PowerPanel").Bind(m_PowerPanel).FillWidth().HugHeight(),
             // The hero's level beside the hero's cards that buy the next one, the bar led by the card it counts.
             Row({Literal("", theme::InkHeading).Name("HeroLevel").Bind(m_LevelLabel),
                  Box({Bar(theme::Gold, 0).Name("CardsBar").Bind(m_CardsFill).Stretch(),
                       Icon(theme::art::Glow, 96).Name("CardsGlow").Bind(m_CardsGlow).At(anchor::Right, 0, 0).Hidden(),
                       Icon(theme::IconSmall)
                           .Name("HeroCardsIcon")
                           .Bind(m_CardsIcon)
                           .At(anchor::Left, theme::GapSmall, 0),
                       Literal("", theme::Outlined).Name("HeroCards").Bind(m_CardsLabel)})
                      .Height(56)
                      .FillWidth()})
                 .Gap(theme::Gap)
                 .AlignMiddle()
                 .FillWidth(),
             Row({Literal("", theme::InkBody).Name("PlayerExp").Bind(m_HeroLevelExpLabel).FillWidth(),
                  Literal("", theme::InkBody).Name("PassiveTreeLevel").Bind(m_PassiveTreeLevel),
                  Literal("", theme::InkBody).NoWrap().Name("PassiveTreeProgress").Bind(m_PassiveTreeProgress),
                  Icon(theme::art::Star, theme::IconSmall).Name("TreePip1").Bind(m_PassiveTreeProgress1),
                  Icon(theme::art::Star, theme::IconSmall).Name("TreePip2").Bind(m_PassiveTreeProgress2),
                  Icon(theme::art::Star, theme::IconSmall).Name("TreePip3").Bind(m_PassiveTreeProgress3),
                  Box({Button("barracks_passives", theme::Quiet).Name("PassivesButton").Bind(m_UpgradeHeroButton),
                       Badge().Name("PassivesBadge").Bind(m_UpgradeHeroButtonInfoIcon)})
                      .Size(theme::ButtonSize)})
                 .Gap(theme::GapSmall)
                 .AlignMiddle()
                 .FillWidth(),
             // What a hero lacks stands beside its price, so that the plate keeps its height.
             Row({Literal("", theme::InkBody).Name("HeroLocked").Bind(m_LockedLabel).FillWidth().Hidden(),
                  CodeButton("barracks_select", theme::Primary, 50, m_SelectHeroButton, &m_SelectHeroLabel)
                      .Name("SelectHero")
                      .FillWidth(),
                  ButtonWith<UIButton>(
                      {Row({Label("barracks_buy", theme::ButtonText).NoWrap().Bind(m_BuyHeroLabel),
                            Icon(theme::IconSmall).Name("BuyHeroCostIcon").Bind(m_BuyHeroCostIcon),
                            Literal("", theme::ButtonText).NoWrap().Name("BuyHeroCost").Bind(m_BuyHeroCostLabel)})
                           .Gap(theme::GapSmall)
                           .AlignMiddle()},
                      theme::Premium)
                      .Bind(m_BuyHeroButton)
                      .Do([](UIButton& b) { b.Variance = 800; })
                      .Name("BuyHero")
                      .FillWidth(),
                  // The mark tells that the hero's cards pay its next level.
                  CodeButton("barracks_level_up", theme::Secondary, LevelUpPanel::ToggleVariance, m_LevelUpButton)
                      .Add({Badge().Name("LevelNotification").Bind(m_LevelNotification).Hidden()})
                      .Name("LevelUpHero")
                      .FillWidth()})
                 .Gap(theme::GapSmall)
                 .FillWidth()})
            .Name("HeroPlate")
            .Bind(m_HeroPlate)
            .FillWidth();

    constexpr float GridWidth = StorageColumns * CellSize + (StorageColumns - 1) * StorageGap;
    constexpr float GridHeight = StorageRows * CellSize + (StorageRows - 1) * StorageGap;
    Element storage =
        Panel(theme::DialogPanel,
              {Row({Literal("", theme::Heading).Name("SlotTitle").Bind(m_StorageTitle).FillWidth(),
                    // Russian orders run to two words that would shrink past reading on one line.
                    ButtonWith<UIButton>({Literal("", theme::ButtonText).WrapWhenCramped().Bind(m_SortingLabel)},
                                         theme::Quiet)
                        .Name("SortButton")
                        .Size(SmallButton)
                        .Bind(m_SortButton)
                        .Do([](UIButton& b) { b.Variance = 110; }),
                    CodeButton("barracks_compare", theme::Quiet, 0, m_CompareButton)
                        .Name("CompareButton")
                        .Size(SmallButton),
                    CloseButton<UIButton>().Name("StorageClose").Bind(m_StorageCloseButton).Do([](UIButton& b) {
                        b.Variance = 109;
                    })})
                   .Gap(theme::GapSmall)
                   .AlignMiddle()
                   .FillWidth(),
               Box({VirtualScroll({CellSize, CellSize}, StorageColumns)
                        .Bind(m_Grid)
                        .Name("StorageGrid")
                        .Size(GridWidth + 8, GridHeight + 8),
                    Label("barracks_storage_empty", theme::Caption).Name("StorageEmpty").Bind(m_StorageEmpty)})
                   .Height(GridHeight + 8)
                   .FillWidth(),
               // The chosen item with a line for each stat; its two actions stand beside it.
               Row({View<SelectedEquipmentPanel>().Bind(m_ItemStats).FillWidth(),
                    Column({CodeButton("barracks_upgrade", theme::Secondary, 140, m_UpgradeButton)
                                .Name("OpenUpgrade")
                                .Size(SmallButton),
                            CodeButton("bt_equip_on", theme::Primary, 20, m_ApplyButton, &m_ApplyLabel)
                                .Name("ApplyItem")
                                .Size(SmallButton)})
                        .Gap(theme::GapSmall)})
                   .Gap(theme::GapSmall)
                   .AlignTop()
                   .Name("SelectedPanel")
                   .Bind(m_SelectedPanel)
                   .FillWidth()})
            .Name("StoragePanel")
            .Bind(m_StoragePanel)
            .FillWidth()
            .Hidden();

    // The part tabs show what the hero wears of each part; the grid the part's skins, three rows at least.
    Elements tabs;
    constexpr std::array TabKeys{"barracks_skin_body", "barracks_skin_head", "barracks_skin_weapon"};
    for (std::size_t i = 0; i < m_SkinTabs.size(); ++i)
        tabs.push_back(Column({SkinButton::Template(410 + static_cast<int>(i), SkinTabSize)
                                   .Name(fmt::format("SkinTab{}", i))
                                   .Bind(m_SkinTabs[i]),
                               Label(TabKeys[i], theme::Caption).NoWrap()})
                           .Gap(0));
    tabs.push_back(Spacer());
    tabs.push_back(
        CloseButton<UIButton>().Name("SkinsClose").Bind(m_SkinsClose).Do([](UIButton& b) { b.Variance = 430; }));
    constexpr float SkinGridWidth = SkinColumns * SkinCellSize + (SkinColumns - 1) * StorageGap;
    constexpr float SkinGridHeight = SkinRows * SkinCellSize + (SkinRows - 1) * StorageGap;
    Element skins =
        Panel(theme::DialogPanel,
              {Row(std::move(tabs)).Gap(theme::GapSmall).AlignMiddle().FillWidth(),
               VirtualScroll({SkinCellSize, SkinCellSize}, SkinColumns)
                   .Bind(m_SkinGrid)
                   .Name("SkinGrid")
                   .Size(SkinGridWidth + 8, SkinGridHeight + 8),
               // The skin's name beside what can be done with it, in one row that keeps the panel low.
               Row({Literal("", theme::Strong).Name("SkinName").Bind(m_SkinName).FillWidth(),
                    CodeButton("bt_equip_on", theme::Primary, 431, m_SkinEquip).Name("PutOnSkin").Size(SmallButton),
                    CodeButton("bt_equip_off", theme::Secondary, 432, m_SkinTakeOff)
                        .Name("TakeOffSkin")
                        .Size(SmallButton),
                    // A long reason wraps rather than push the name under it and run up to the button. A skin
                    // that cannot be had says why on its greyed button alone, not once beside it and again on it.
                    Row({Literal("", theme::Caption)
                             .Name("SkinUnavailable")
                             .Bind(m_SkinUnavailable)
                             .MaxSize(SkinReasonWidth, std::numeric_limits<float>::max()),
                         CodeButton("barracks_skin_unavailable", theme::Quiet, 0, m_SkinDisabledButton,
                                    &m_SkinDisabledLabel)
                             .Name("SkinDisabled")
                             .Size(ReasonButton)})
                        .Gap(theme::Gap)
                        .AlignMiddle()
                        .Name("SkinDisabledPanel")
                        .Bind(m_SkinDisabledPanel),
                    CodeButton("bt_skin_go_to", theme::Premium, SkinGoToVariance, m_SkinGoTo)
                        .Name("SkinGoTo")
                        .Size(SmallButton)})
                   .Gap(theme::Gap)
                   .AlignMiddle()
                   .Height(SmallButton.y)})
            .Name("SkinsPanel")
            .Bind(m_SkinsPanel)
            .FillWidth()
            .Hidden();

    Element levels = View<LevelUpPanel>().Bind(m_LevelUpPanel).FillWidth().HugHeight().Hidden();
    Element stats = Panel(theme::Pill, {View<BarracksHeroStats>().Name("HeroStats").Bind(m_HeroStats)})
                        .Name("StatsContainer")
                        .Bind(m_StatsContainer)
                        .With<OverVeil>()
                        .FillWidth();
    // Under the stage and the stats, so that they are drawn in front of it; it takes no turn in the column.
    Element veil =
        Solid(theme::Dim).Name("PanelVeil").Bind(m_PanelVeil).Stretch(-VeilReach).Hittable().With<Veil>().Hidden();
    Element body = Column({std::move(header), std::move(veil), std::move(stage), std::move(stats), std::move(plate),
                           std::move(levels), std::move(storage), std::move(skins)})
                       .Name("Body")
                       .Gap(theme::GapSmall)
                       .AlignTop()
                       .Stretch({theme::Gap, MainMenuPanel::PageRoom, theme::Gap, BandHeight + theme::Gap});
    Element band =
        BoxPanel(theme::Band,
                 {Label("section_barracks", theme::Title).Name("Title").NoWrap().Stretch(Insets::Sides(140, 16)),
                  CloseButton().Name("CloseBarracks").Bind(m_CloseButton).At(anchor::Right, -20, 0)})
            .Name("Band")
            .DockTop()
            .Height(BandHeight);

    // A frame of its own over the barracks, with the dialogs' veil and close button.
    Element upgrade =
        Box({Solid(theme::Dim).Name("UpgradeVeil").Stretch(-VeilReach).Hittable().With<Veil>(),
             DialogFrame(
                 "", {.close = &m_UpgradeCloseButton},
                 {Row({View<EquipmentSlot>()
                           .Size(EquipmentSlot::Size, EquipmentSlot::Size)
                           .Bind(m_UpgradeSlot)
                           .Name("UpgradeSlot"),
                       Column({Literal("", theme::Heading).Name("UpgradeName").Bind(m_UpgradeName),
                               Literal("", theme::Strong).Name("UpgradeLevels").Bind(m_UpgradeLevels)})
                           .Gap(0)
                           .FillWidth()})
                      .Gap(theme::Gap)
                      .AlignMiddle()
                      .FillWidth(),
                  View<StatsBlock>().Name("UpgradeStats").Bind(m_UpgradeStatsBlock).FillWidth(),
                  Literal("", theme::Caption).Name("UpgradeDeltaKey").Bind(m_UpgradeDeltaKey).Hidden(),
                  // Filled only to read what the level below takes away; never shown.
                  View<StatsBlock>().Name("DowngradeStats").Bind(m_DowngradeStatsBlock).Hidden(),
                  Literal("", theme::Body).Name("UpgradeSpecial").Bind(m_UpgradeSpecial).FillWidth().Hidden(),
                  Column({Literal("", theme::Strong).Name("UpgradeSetSize").Bind(m_UpgradeSetSize),
                          Literal("", theme::Caption).Name("UpgradeSetDesc").Bind(m_UpgradeSetDesc).FillWidth()})
                      .Gap(0)
                      .FillWidth()
                      .Name("UpgradeSet")
                      .Bind(m_UpgradeSetPanel)
                      .Hidden(),
                  Row().Gap(theme::Gap).AlignMiddle().Name("UpgradeRequirements").Bind(m_UpgradeRequirements),
                  Label("barracks_top_level", theme::Caption).Name("NoUpgrade").Bind(m_NoUpgradeLabel).Hidden(),
                  Label("barracks_hold_hint", theme::Caption).Name("HoldHint"),
                  Row({HoldButton("barracks_downgrade", theme::Secondary, m_DowngradeItemButton).Name("DowngradeItem"),
                       HoldButton("barracks_upgrade", theme::Primary, m_UpgradeItemButton).Name("UpgradeItem")})
                      .Gap(theme::Gap)})
                 .Name("UpgradeFrame")
                 .Width(theme::DialogWidth)
                 .HugHeight()})
            .Name("UpgradePanel")
            .Bind(m_UpgradePanel)
            .Hidden();

    return Box({SafeBox({std::move(band), std::move(body)}), std::move(upgrade),
                View<ActiveSpellHintPanel>().Bind(m_ActiveSpellHintPanel).Stretch()})
        .Name("BarracksDialog");
}

BarracksDialog* BarracksDialog::Open() {
    if (BarracksDialog* open = Dialogs::FindDialog<BarracksDialog>())
        return open;
    const Prefab prefab("BarracksDialog", [](Node& node) { View<BarracksDialog>().blueprint.BuildInto(node); });
    BarracksDialog* dialog =
        Dialogs::ShowDialog<BarracksDialog>(prefab, std::make_shared<BarracksMediator>(), dialog_mode::Main, false);
    if (dialog)
        dialog->IsMainMenuBehind = true;
    return dialog;
}

void BarracksDialog::OnCreated() {
    m_Grid->Spacing = {StorageGap, StorageGap};
    m_Grid->Padding = Insets::All(4);
    m_SkinGrid->Spacing = {StorageGap, StorageGap};
    m_SkinGrid->Padding = Insets::All(4);
    // Nothing to press: it only says that the skin cannot be had.
    m_SkinDisabledButton->SetInteractable(false);
    m_ActiveSpellHintPanel->m_UnderTarget = false;
    // The upgrade panel grows in and fades out as a dialog does.
    AnimationSet clips{{.name = "idle", .loops = true, .reports = false}};
    for (const auto& [clip, name] :
         {std::pair{DefaultShowClip(), ShowState}, std::pair{DefaultHideClip(), HideState}}) {
        AnimationClip copy = *clip;
        copy.name = std::string(name);
        copy.loops = false;
        copy.reports = false;
        copy.next.clear();
        clips.push_back(std::move(copy));
    }
    for (Node* part : {m_UpgradePanel.Get(), m_HeroPlate.Get(), m_SkinsPanel.Get(), &m_LevelUpPanel->GetNode()})
        m_ChildAnimators.emplace_back(part->Add<Animator>(clips));
    m_ActiveAbilityButton->Button().Clicked.Add(this, [this] { OnButtonVariance(ActiveHintVariance, {}); });
    m_ActiveAbilityButton->HintRequested.Add(this, [this](ActiveSpellButton* button) {
        OnButtonVariance(button ? ActiveSpellHintVariance : ActiveSpellHintEndVariance, button);
    });
}

void BarracksDialog::ChangePanelSkins(bool shown) {
    ShowModePanel(*m_SkinsPanel, shown);
    // The hero stands alone over the skins: its slots, abilities and stats step aside.
    m_SkinsButton->GetNode().SetActive(!shown);
    m_StatsContainer->SetActive(!shown);
    for (const Ref<Node>& column : m_HeroContainer)
        column->SetActive(!shown);
    ChangeSelectionState(shown ? SelectionPanelMode::SkinsMode : SelectionPanelMode::EquipmentMode);
}

void BarracksDialog::ChangePanelLevelUp(bool shown) {
    ShowModePanel(m_LevelUpPanel->GetNode(), shown);
    RefreshPanelVeil();
    // The chain takes the place of the slots, the stats and the plate while it is open.
    m_StatsContainer->SetActive(!shown);
    for (const Ref<Node>& column : m_HeroContainer)
        column->SetActive(!shown);
    ChangeSelectionState(shown ? SelectionPanelMode::LevelUpMode : SelectionPanelMode::EquipmentMode);
}

void BarracksDialog::ShowModePanel(Node& panel, bool shown) {
    // A panel grows in as it comes and goes at once, so that the one coming does not wait below it.
    if (!shown)
        panel.SetActive(false);
    else if (!panel.IsActive())
        SetActive(panel, true, true);
}

void BarracksDialog::ChangeSelectionState(SelectionPanelMode mode) {
    if (mode == _selectionState)
        return;
    switch (mode) {
    case SelectionPanelMode::EquipmentMode:
    case SelectionPanelMode::SkinsMode:
    case SelectionPanelMode::LevelUpMode:
        break;
    default:
        throw std::invalid_argument(fmt::format("mode: {}", static_cast<int>(mode)));
    }
    _selectionState = mode;
    // The plate belongs to the equipment; back there it grows in again.
    ShowModePanel(*m_HeroPlate, mode == SelectionPanelMode::EquipmentMode);
}

void BarracksDialog::HideSelection() {
    Node* panel = nullptr;
    switch (_selectionState) {
    case SelectionPanelMode::EquipmentMode:
        panel = m_HeroPlate.Get();
        break;
    case SelectionPanelMode::SkinsMode:
        panel = m_SkinsPanel.Get();
        break;
    case SelectionPanelMode::LevelUpMode:
        panel = &m_LevelUpPanel->GetNode();
        break;
    default:
        throw std::invalid_argument(fmt::format("currentState: {}", static_cast<int>(_selectionState)));
    }
    if (panel && panel->IsActive())
        SetActive(*panel, false, true);
}

void BarracksDialog::LockUpgradeInteractiveElements() {
    m_UpgradeCloseButton->SetInteractable(false);
    m_DowngradeItemButton->interactable(false);
    m_UpgradeItemButton->interactable(false);
}

void BarracksDialog::ShowUpgradePrice(const std::vector<VOCost>& price) {
    static const Prefab line("UpgradeCostLine", [](Node& node) { View<CostPrefab>().blueprint.BuildInto(node); });
    // The lines go back to the pool and come out of it first, as the panel is opened again and again.
    for (Ref<CostPrefab>& active : _activeCostLines) {
        active->Clear();
        active->GetNode().SetParent(GetNode());
        active->GetNode().SetActive(false);
        _cachedCostLines.push_back(std::move(active));
    }
    _activeCostLines.clear();
    const UserEnv& user = GameEnv::UserEnv();
    for (const VOCost& cost : price) {
        CostPrefab* taken = nullptr;
        while (!taken && !_cachedCostLines.empty()) {
            Ref<CostPrefab> cached = std::move(_cachedCostLines.front());
            _cachedCostLines.erase(_cachedCostLines.begin());
            if (cached)
                taken = cached.Get();
        }
        if (taken) {
            taken->GetNode().SetParent(*m_UpgradeRequirements);
            taken->GetNode().SetActive(true);
        } else {
            taken = &line.Instantiate<CostPrefab>(*m_UpgradeRequirements);
        }
        taken->GetNode().SetName(fmt::format("UpgradeCost_{}", cost.Kind));
        taken->Assign(VOHaveCost(cost, user.GetCost(cost.Kind)), true);
        _activeCostLines.emplace_back(*taken);
    }
    m_UpgradeRequirements->SetActive(!price.empty());
}

void BarracksDialog::UpdateProgressbars(int currentExp, int requiredExp, int, int treeLevel, int treeProgress) {
    m_HeroLevelExpLabel->SetText(
        Lang::getReplaceString("barracks_player_exp", "__VALUE__", fmt::format("{}/{}", currentExp, requiredExp)));
    m_PassiveTreeLevel->SetText(
        Lang::getReplaceString("barracks_passive_tree", "__VALUE__", std::to_string(treeLevel)));
    m_PassiveTreeProgress->SetText(fmt::format("{}/3", treeProgress));
    m_PassiveTreeProgress1->GetNode().SetActive(treeProgress > 0);
    m_PassiveTreeProgress2->GetNode().SetActive(treeProgress > 1);
    m_PassiveTreeProgress3->GetNode().SetActive(treeProgress > 2);
    const UserEnv& user = GameEnv::UserEnv();
    m_PowerPanel->Assign({user.CurPower, user.MaxPower});
}

bool BarracksDialog::IsLevelUpPanel() const {
    return m_LevelUpPanel->GetNode().IsActive();
}

void BarracksDialog::RefreshPanelVeil() {
    // Under the upgrade panel its own veil dims the gear too: one veil at a time in the barracks, as the tutorial's
    // hand on the upgrade would take the gear's veil for a pop-up over it. The gear leaves the hero's slots in front:
    // another slot switches the gear and its own slot closes it. The 3D hero behind them is dimmed all the same.
    Node* panel = Mediator().IsUpgradePanel()            ? nullptr
                  : m_StoragePanel->IsActive()           ? m_StoragePanel.Get()
                  : m_LevelUpPanel->GetNode().IsActive() ? &m_LevelUpPanel->GetNode()
                                                         : nullptr;
    m_PanelVeil->Get<Veil>()->Dialog = panel ? Ref<const Node>(*panel) : Ref<const Node>();
    m_StatsContainer->Get<OverVeil>()->Over = m_StoragePanel;
    m_Stage->Get<OverVeil>()->Over = panel ? Ref<const Node>(*panel) : Ref<const Node>();
    m_PanelVeil->SetActive(panel != nullptr);
}

void BarracksDialog::OnLateUpdate() {
    // Laid out first, so that the slots move with the stage in the same frame, never a frame behind a tap.
    Layout::Flush();
    FitSlotsToStage();
}

void BarracksDialog::FitSlotsToStage() {
    // Under an open storage the stage is low: a slot that ran past it would lie under the stats, however it is chosen.
    int most = 0;
    for (const Ref<Node>& column : m_HeroContainer)
        most = std::max(most, static_cast<int>(std::ranges::count_if(
                                  column->ChildList(), [](const auto& child) { return child->IsActive(); })));
    // The gap under the stage is free for the slots too.
    const float room = m_Stage->Size().y + theme::GapSmall;
    int columns = 1;
    while (columns < MaxSlotColumns) {
        const int rows = (most + columns - 1) / columns;
        if (static_cast<float>(rows) * (HeroSlotSize + theme::GapSmall) - theme::GapSmall <= room)
            break;
        ++columns;
    }
    for (const Ref<Node>& column : m_HeroContainer)
        if (auto* grid = column->Get<GridLayout>(); grid && grid->Columns != columns) {
            grid->Columns = columns;
            Layout::MarkDirty(*column);
        }
}

void BarracksDialog::OnDestroyed() {
    if (BarracksMap* map = BarracksMap::Instance())
        map->ClearUnit();
}

BarracksMediator& BarracksDialog::Mediator() const {
    return dynamic_cast<BarracksMediator&>(*BaseDialog::Mediator());
}

const std::string& BarracksDialog::HeroKind() const {
    return Mediator().currentHero().Kind;
}

int BarracksDialog::StorageType() const {
    return Mediator().StorageType();
}

EquipmentSlot& BarracksDialog::HeroSlot(EquipmentType type) const {
    for (std::size_t i = 0; i < SlotOrder.size(); ++i)
        if (SlotOrder[i] == type)
            return *m_Slots[i];
    throw std::out_of_range(fmt::format("type: {}", EnumName(type)));
}

void BarracksDialog::SetSelectedIndex(int index) {
    _selectedIndex = index;
    for (const auto& [at, cell] : m_Grid->LiveCells())
        if (EquipmentSlot* slot = cell->Get<EquipmentSlot>())
            slot->SetSelected(at == _selectedIndex && slot->Data());
}

void BarracksDialog::SyncStorageGrid() {
    static const Prefab cell("StorageCell",
                             [](Node& node) { EquipmentSlot::Template(10, CellSize).blueprint.BuildInto(node); });
    const auto fill = [this](Node& node, int index) {
        EquipmentSlot& slot = *node.Get<EquipmentSlot>();
        node.SetName(fmt::format("Stored{}", index));
        const EquipmentSlotDataPtr data =
            index < static_cast<int>(StorageList.size()) ? StorageList[static_cast<std::size_t>(index)] : nullptr;
        slot.AssignData(data, true, false);
        slot.SetSelected(data && index == _selectedIndex);
        // Shown once, an item is no longer new.
        if (data && data->IsNew) {
            data->IsNew = false;
            Mediator().OnNewItemRendered(data->Source->ItemIndex());
        }
    };
    m_Grid->Init(cell, fill, static_cast<int>(StorageList.size()));
}

void BarracksDialog::SyncSkinGrid(bool restart) {
    static const Prefab cell("SkinCell",
                             [](Node& node) { SkinButton::Template(420, SkinCellSize).blueprint.BuildInto(node); });
    const auto fill = [this](Node& node, int index) {
        node.SetName(fmt::format("Skin{}", index));
        const SkinButtonData empty;
        const SkinButtonData& entry =
            index < static_cast<int>(SkinList.size()) ? SkinList[static_cast<std::size_t>(index)] : empty;
        node.Get<SkinButton>()->Assign(entry, index);
    };
    if (restart)
        m_SkinGrid->Init(cell, fill, static_cast<int>(SkinList.size()));
    else
        m_SkinGrid->Sync(static_cast<int>(SkinList.size()));
}

void BarracksDialog::ShowStatus(const std::string& text) {
    _statusFade.Kill();
    m_Status->SetText(text);
    m_Status->SetAlpha(1);
    if (text.empty())
        return;
    // Read, then out of the way: left there, the word of a press long past would stand over the hero for good.
    _statusFade = Tweens::Fade(m_Status, 0, UIFactory::FadeSeconds)
                      .SetDelay(StatusSeconds)
                      .SetOwner(this)
                      .OnComplete([status = m_Status] {
                          status->SetText({});
                          status->SetAlpha(1);
                      });
}

} // namespace vm::game
