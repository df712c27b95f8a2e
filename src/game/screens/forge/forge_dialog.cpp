/*
 * Lays out the forge's screen as a page of four panels, one of them active at a time, and steers
 * the player between them. Build describes the nodes and binds them to the members; OnCreated then
 * hooks listeners onto those members, so every node it touches has to be bound. Most buttons and
 * all equipment cells speak in number codes, which OnVariance hands to the craft methods in
 * forge_crafts.cpp. Those change the barracks or the user and redraw their page, with FillGrid
 * making the cells for both lists. The building's level and the active tutorial step decide which
 * crafts can be entered, and both are read afresh on each refresh.
 */
#include "game/screens/forge/forge_dialog.h"

#include "base/text.h"
#include "engine/ui/controls.h"
#include "game/menu/main_menu_panel.h"
#include "game/screens/barracks/equipment_slot.h"
#include "game/screens/castle/widgets/equipment_hint_panel.h"
#include "game/screens/castle/widgets/lock_button.h"
#include "game/screens/castle/widgets/stat_prefab.h"
#include "game/shell/game_env.h"
#include "game/shell/tutorial_panel.h"
#include "game/ui/dialogs.h"
#include "game/ui/hint_panel.h"
#include "game/ui/sound_manager.h"
#include "game/ui/ui_utils.h"
#include "game/ui/widgets/resource_view.h"
#include "game/ui/widgets/widget_styles.h"
#include "kit/lang.h"
#include "rules/config/references.h"
#include "rules/model/barracks_env.h"
#include "rules/model/castle_env.h"
#include "rules/model/user_env.h"
#include "rules/save/save_manager.h"
#include "rules/util/lang_helper.h"

namespace vm::game {

using namespace ui;

namespace {

constexpr float TileSide = 300;
// Six cells across leave room at the far edge for the scroll thumb.
constexpr float CellSide = 144;
// Both grids are built with this many columns and FillGrid pads its rows by it, so the two uses
// have to share the constant.
constexpr int Across = 6;
// The least that VisibleRows returns, so a grid has at least 12 cells even when it holds no items.
constexpr int MinRows = 2;
/// Room for the forge's two lines of words, or for the way back.
constexpr float TopRowHeight = 110;
/// A rarity to forge, its name at full size in every language, and it as narrow a rim as a card can have.
constexpr Vec2 RarityCardSize{240, 230};
/// What a dismantle gives: up to four kinds of shard, two a line, each named.
constexpr float DismantleRewardWidth = 480;
constexpr float DismantleRewardHeight = 64;
// The index ties a shard to its rarity: button i of the dismantle page shows shard i and sends 600
// + i. AssignReward finds the reward cells by the same order.
constexpr std::array ShardKinds{"shard_common", "shard_rare", "shard_epic", "shard_legend"};

// Later parts are drawn over earlier ones, so the locked face comes last and covers the extras
// too. Its node's name is the tile's name with "Locked" added, and RefreshBigButtons finds it by
// that name.
Element CraftTile(const char* icon, const char* title, const char* name, Ref<PushButton>& bind, Elements extra = {}) {
    Elements parts{ui::Panel(theme::Card, {Icon(icon, TileSide * 0.5f), Label(title, theme::Strong).NoWrap()})
                       .Gap(theme::GapSmall)
                       .Stretch()};
    for (Element& part : extra)
        parts.push_back(std::move(part));
    // Drawn over the face until the forge is built high enough, as the forging tile's locked face beside it.
    parts.push_back(ui::Panel(theme::Well, {Icon(theme::art::Lock, TileSide * 0.35f).Tint(theme::Locked),
                                            Label(title, theme::Caption).NoWrap()})
                        .Gap(theme::GapSmall)
                        .Stretch()
                        .Name(std::string(name) + "Locked")
                        .Hidden());
    return Tappable(Box(std::move(parts)).Size(TileSide)).Bind(bind).Name(name);
}

/// A craft's button beside what it makes, of what, and where the player stands with it.
Element CraftRow(Element tile, const char* desc, Element status) {
    return RowPanel(
               theme::Well,
               {std::move(tile),
                Column({Label(desc, theme::Body).FillWidth(), std::move(status)}).Gap(theme::GapSmall).FillWidth()})
        .Gap(theme::Gap)
        .AlignMiddle()
        .FillWidth()
        .FillHeight();
}

/// A titled part of a craft's page.
Element Section(const char* caption, Elements children) {
    Elements parts{Label(caption, theme::Caption).NoWrap()};
    for (Element& child : children)
        parts.push_back(std::move(child));
    return Panel(theme::Well, std::move(parts)).Gap(theme::GapSmall).FillWidth();
}

} // namespace

// Describes the four panels one by one and joins them under a shared top row. The base panel
// starts visible and the other three hidden; texts, prices and cells that depend on the player are
// left blank for the refresh methods to fill.
Element ForgeDialog::Build() {
    Elements shardPills;
    for (const char* kind : ShardKinds)
        shardPills.push_back(ResourceView::Template(kind));
    // Fusion and dismantling use CraftTile with its own locked face, while forging is a LockButton
    // that draws its lock itself. This is why RefreshBigButtons unlocks the two sorts in different
    // ways.
    Element base =
        Column({CraftRow(CraftTile("UI/Forge/fusion.png", "lb_fusion", "FusionButton", m_FusionButton,
                                   {Icon(theme::art::Badge, 44)
                                        .Bind(FuseNewLabel)
                                        .Name("FuseNewLabel")
                                        .At(anchor::TopRight, -8, -8)
                                        .Hidden()}),
                         "desc_fusion", Label(theme::Caption).Bind(_fusionStatus).Name("FusionStatus").FillWidth()),
                CraftRow(View<LockButton>("UI/Forge/forging.png", "lb_forging", "ForgingButton").Bind(m_ForgeButton),
                         "desc_forging",
                         Column({Label(theme::Caption).Bind(_forgingStatus).Name("ForgingStatus").FillWidth(),
                                 Row(std::move(shardPills)).Gap(theme::GapSmall).Name("ForgeShards")})
                             .Gap(theme::GapSmall)
                             .FillWidth()),
                CraftRow(CraftTile("UI/Forge/dismantle.png", "lb_dismantle", "DismantleButton", m_DismantleButton),
                         "desc_dismantling",
                         Label(theme::Caption).Bind(_dismantleStatus).Name("DismantleStatus").FillWidth())})
            .Gap(theme::Gap)
            .Bind(m_BasePanel)
            .Name("BasePanel")
            .FillHeight();

    // The pick slots send code 12, on which OnVariance takes the pick off again. The result slot
    // has code 0, which no case answers, so a tap on it does nothing.
    Elements picks;
    for (std::size_t i = 0; i < Slots.size(); ++i)
        picks.push_back(EquipmentSlot::Template(12, CellSide).Bind(Slots[i]).Name(fmt::format("FusePick{}", i + 1)));
    picks.push_back(Icon(theme::art::ArrowRight, theme::IconSmall));
    picks.push_back(EquipmentSlot::Template(0, CellSide).Bind(Result).Name("FuseResult"));
    // With no gear at all, the list gives way to what fusion does and where gear comes from.
    Element empty = ui::Panel(theme::Well, {Icon("UI/Forge/fusion.png", TileSide * 0.5f),
                                            Label("lb_fusion_empty", theme::Strong).FillWidth(),
                                            Label("desc_fusion_empty", theme::Body).FillWidth()})
                        .Gap(theme::Gap)
                        .FillWidth()
                        .FillHeight()
                        .Bind(_fusionEmpty)
                        .Name("FusionEmpty")
                        .Hidden();
    Element fusion =
        Column({Section("lb_fusion_picks", {Row(std::move(picks)).Gap(theme::GapSmall).AlignMiddle(),
                                            Label(theme::Caption).Bind(_fusionHint).Name("FusionHint").FillWidth(),
                                            View<StatsBlock>().Bind(ResultStatsBlock)}),
                Scroll(Grid(Across, Vec2(CellSide), {}).Bind(FuseGrid).Name("FuseGrid"))
                    .FillHeight()
                    .FillWidth()
                    .Bind(_fusionScroll),
                std::move(empty),
                Row({Button("bt_fuse", theme::Primary).Bind(FuseBt).Name("FuseBt"),
                     Button("bt_fuse_all", theme::Secondary).Bind(m_FuseAllBt).Name("FuseAllBt")})
                    .Gap(theme::Gap)})
            .Gap(theme::GapSmall)
            .Bind(FusePanel)
            .Name("FusionPanel")
            .FillHeight()
            .Hidden();

    // Cell 0 is the random type and cell i the type with value i - 1, the same shift as in
    // OnCreated and RefreshForging. The icons below follow this order and have to match
    // TypeIconName: cell 4 is the helmet, shows def_helmet_slot and sends code 303.
    static constexpr std::array TypeNames{"Random", "Weapon", "Gloves", "Accessory",
                                          "Helmet", "Armor",  "Boots",  "Special"};
    static constexpr std::array TypeIcons{"def_random",      "def_weapon_slot", "def_gloves_slot", "def_amulet_slot",
                                          "def_helmet_slot", "def_armor_slot",  "def_boots_slot",  "def_special_slot"};
    Elements types;
    // Each cell carries a HintComponent because OnCreated and RefreshForging use it without
    // testing for null.
    for (std::size_t i = 0; i < TypeNames.size(); ++i)
        types.push_back(Tappable(Box({BoxPanel(theme::Slot).Stretch(),
                                      Icon(fmt::format("UI/Forge/ItemsIcon/{}.png", TypeIcons[i]), 90),
                                      BoxPanel(theme::Selection).Stretch(-4).Bind(_typeMarks[i]).Hidden(),
                                      Icon(theme::art::Lock, theme::IconSmall)
                                          .At(anchor::TopRight, 4, 4)
                                          .Name("TypeLock")
                                          .Bind(_typeLocks[i])
                                          .Hidden()})
                                     .Size(110))
                            .Bind(_typeButtons[i])
                            .With<HintComponent>()
                            .Name(fmt::format("ForgeType_{}", TypeNames[i])));
    // Same order as ForgingRarities in forge_crafts.cpp, which fills these cards by index. Common
    // is not among them, so the colour is asked for i + 1: the first card, Rare, takes colour 1.
    static constexpr std::array RarityNames{"Rare", "Epic", "Legend", "Ancient"};
    Elements rarities;
    for (std::size_t i = 0; i < RarityNames.size(); ++i)
        rarities.push_back(
            Tappable(Box({ui::Panel(theme::Card,
                                    {Label(fmt::format("lb_forge_{}", ToLower(RarityNames[i])),
                                           theme::Outlined.Colored(theme::RarityTextColor(static_cast<int>(i) + 1)))
                                         .NoWrap(),
                                     Icon(theme::IconMedium).Bind(_rarityIcons[i]),
                                     Literal("", theme::Number)
                                         .Bind(_rarityCosts[i])
                                         .Name(fmt::format("ForgeRarityCost_{}", RarityNames[i]))
                                         .NoWrap()})
                              .Gap(4)
                              .Pad(Insets::Sides(theme::GapSmall, theme::Gap))
                              .Stretch(),
                          Icon(theme::art::Lock, theme::IconSmall).Bind(_rarityLocks[i]).At(anchor::BottomRight, -6, 6),
                          BoxPanel(theme::Selection).Stretch(-4).Bind(_rarityMarks[i]).Hidden()})
                         .Size(RarityCardSize))
                .Bind(_rarityButtons[i])
                .Name(fmt::format("ForgeRarity_{}", RarityNames[i])));
    // On a tall phone the height to spare is shared evenly over, between and under the parts, so that the page is
    // spread over its room instead of a block between two bare bands; no part grows into a bare panel.
    Element forging =
        Column(
            {Spacer(),
             Section("lb_forge_type", {Grid(4, Vec2(120), std::move(types)).Name("ForgeTypes"),
                                       Label(theme::Strong).Bind(m_CurrentSelectionLabel).Name("ForgeSelection")})
                 .Name("ForgeTypeSection"),
             Spacer(),
             Section("lb_forge_rarity", {Row(std::move(rarities)).Gap(theme::GapSmall)}).Name("ForgeRaritySection"),
             Spacer(),
             // What comes out: the chosen kind on the chosen rarity's ground, and what the player gets.
             RowPanel(theme::Well, {Box({BoxPanel(theme::Slot).Bind(m_ResultBackground).Stretch(),
                                         Icon(160).Bind(m_ResultIcon).Name("ForgeResultIcon")})
                                        .Size(200)
                                        .Name("ForgeResult"),
                                    Column({Label("lb_forge_preview", theme::Caption).NoWrap(),
                                            Label(theme::Strong).Bind(_resultName).Name("ForgeResultName").FillWidth(),
                                            Label(theme::Body).Bind(_resultDesc).Name("ForgeResultDesc").FillWidth()})
                                        .Gap(theme::GapSmall)
                                        .FillWidth()})
                 .Gap(theme::Gap)
                 .AlignMiddle()
                 .FillWidth()
                 .Name("ForgeResultPanel"),
             Button("bt_forge", theme::Premium).Bind(m_ForgeItemButton).Name("ForgeItemButton"), Spacer()})
            .Gap(theme::GapSmall)
            .Bind(m_ForgePanel)
            .Name("ForgingPanel")
            .FillHeight()
            .Hidden();

    // Unlike the forging cards, these start at Common, so the index is the rarity's value itself:
    // button 2 has the Epic colour, the shard_epic picture and code 602.
    static constexpr std::array AllNames{"Common", "Rare", "Epic", "Legend"};
    Elements allButtons, rewards;
    // Buttons and reward cells are made in one loop because they share the index and the shard.
    for (std::size_t i = 0; i < AllNames.size(); ++i) {
        allButtons.push_back(
            Tappable(Box({BoxPanel(theme::Slot).Stretch().Tint(theme::RarityColor(static_cast<int>(i))),
                          Icon(VOCost::GetCostPath(ShardKinds[i], true), theme::IconMedium),
                          BoxPanel(theme::Selection).Stretch(-4).Bind(_allFrames[i]).Hidden()})
                         .Size(120))
                .Bind(_allButtons[i])
                .Name(fmt::format("DismantleAll_{}", AllNames[i])));
        // The shards are named beside their count, since their four pictures differ only in colour.
        rewards.push_back(Row({Icon(VOCost::GetCostPath(ShardKinds[i], true), theme::IconSmall),
                               Literal("", theme::Number).Bind(_rewardCounts[i]).NoWrap(),
                               Literal("", theme::Caption).Name("ShardName").Bind(_rewardNames[i]).NoWrap()})
                              .Gap(theme::GapSmall)
                              .AlignMiddle()
                              .Bind(_rewardCells[i])
                              .Name(fmt::format("DismantleReward_{}", ShardKinds[i]))
                              .Hidden());
    }
    // The rewards keep the height of two lines even while they are faded out, so the list above
    // does not change its size at the first pick. Four kinds at two a line fill exactly those two
    // lines. The group starts at opacity 0 and FadeRewards brings it in.
    Element dismantle = Column({Section("lb_dismantle_all", {Row(std::move(allButtons)).Gap(theme::GapSmall)}),
                                Scroll(Grid(Across, Vec2(CellSide), {}).Bind(DismantleGrid).Name("DismantleGrid"))
                                    .FillHeight()
                                    .FillWidth()
                                    .Bind(_dismantleScroll),
                                Grid(2, Vec2(DismantleRewardWidth, DismantleRewardHeight), std::move(rewards))
                                    .Do([](GridLayout& grid) { grid.AlignLastRow = true; })
                                    .Gap(theme::GapSmall)
                                    .Bind(m_RewardsGroup)
                                    .Name("DismantleRewards")
                                    .Height(2 * DismantleRewardHeight + theme::GapSmall)
                                    .Opacity(0),
                                Button("bt_dismantle", theme::Danger).Bind(m_DismantleBt).Name("DismantleBt")})
                            .Gap(theme::GapSmall)
                            .Bind(m_DismantlePanel)
                            .Name("DismantlePanel")
                            .FillHeight()
                            .Hidden();

    // The back button and the description share one place in the top row; ShowPanel shows the one
    // or the other. The description's right inset leaves room for the info button.
    return Page("section_forge", {.close = &_closeButton},
                // The forge's words on its base page, the way back on the others; the info stays at the right.
                {Box({Button("bt_back", theme::Quiet).Bind(_backButton).Name("ForgeBack").Hidden(),
                      Label("desc_forge", theme::Body)
                          .Name("ForgeDesc")
                          .Bind(_forgeDesc)
                          .Stretch(Insets{.right = theme::IconMedium + theme::Gap}),
                      Box({IconButton(theme::art::Info, theme::IconSmall).Name("InfoButton").Bind(m_InfoButton),
                           Badge().Name("InfoBadge").Bind(m_InfoButtonNotification)})
                          .Size(theme::IconMedium)
                          .At(anchor::Right)})
                     .FillWidth()
                     .Height(TopRowHeight),
                 std::move(base), std::move(fusion), std::move(forging), std::move(dismantle)},
                MainMenuPanel::PageRoom)
        .Name("ForgeDialog");
}

// At most one forge is open: a second call takes the open one back to its base panel. The result
// is null when ShowDialog gives no dialog, so callers have to test it.
ForgeDialog* ForgeDialog::Open() {
    if (ForgeDialog* open = Dialogs::FindDialog<ForgeDialog>()) {
        open->ReShow();
        return open;
    }
    const Prefab prefab("ForgeDialog", [](Node& node) { View<ForgeDialog>().blueprint.BuildInto(node); });
    ForgeDialog* dialog = Dialogs::ShowDialog<ForgeDialog>(prefab, nullptr, dialog_mode::Main, false);
    if (dialog)
        dialog->IsMainMenuBehind = true;
    return dialog;
}

// Returns to the base panel, for the back button as well as for a repeated Open. ShowPanel has to
// come first, since OnTutorialChanged places its hand only when the base panel is the one shown.
// Picks for dismantling are not cleared here; RebuildDismantle does that when its page is opened
// again.
bool ForgeDialog::ReShow() {
    selectedFuseSlots.clear();
    ShowPanel(Panel::Base);
    OnTutorialChanged();
    return true;
}

void ForgeDialog::OnCreated() {
    BaseDialog::OnCreated();
    // The equipment cells report taps and holds through this handler; the buttons below call
    // OnVariance themselves, so both kinds of input take the same path.
    VarianceHandler = [this](int code, const std::any& data) { OnVariance(code, data); };
    _closeButton->Clicked.Add(this, [this] { MainMenuPanel::CloseScreen(*this); });
    _backButton->Clicked.Add(this, [this] { ReShow(); });
    m_InfoButton->Clicked.Add(this, [this] { OnInfoPressed(); });
    m_FusionButton->Clicked.Add(this, [this] { OnVariance(100, {}); });
    m_ForgeButton->AddListener([this] { OnVariance(120, {}); });
    m_ForgeButton->SetRequirement(
        VORequirement::CreateBuildingRequirement(CastleEnv::BL_FORGE, forge_rules::ForgingLevel));
    m_DismantleButton->Clicked.Add(this, [this] { OnVariance(140, {}); });
    FuseBt->Clicked.Add(this, [this] { OnVariance(16, {}); });
    m_FuseAllBt->Clicked.Add(this, [this] { OnVariance(18, {}); });
    m_ForgeItemButton->Clicked.Add(this, [this] { OnVariance(50, {}); });
    m_DismantleBt->Clicked.Add(this, [this] { OnVariance(630, {}); });
    // The scroll view can report a change while another panel is up, and items must not lose their
    // new mark unless their list is on show.
    _dismantleScroll->ValueChanged.Add(this, [this](Vec2) {
        if (_shown == Panel::Dismantle)
            SeeShownDismantleItems();
    });
    for (std::size_t i = 0; i < _typeButtons.size(); ++i) {
        // The first cell stands for a random type, the others for the types in their order.
        const int code = i == 0 ? 307 : 300 + static_cast<int>(i) - 1;
        // The code is captured by value, because the loop's variables are gone when the button is
        // tapped.
        _typeButtons[i]->Clicked.Add(this, [this, code] { OnVariance(code, {}); });
        // Held while the choice is shut, a type says what opens it.
        HintComponent& hint = *_typeButtons[i]->GetNode().Get<HintComponent>();
        // The text is made when the hint asks for it, not here, and names the forge level that
        // opens the choice of type. The title is left empty.
        hint.Init([](std::string& title, std::string& desc) {
            title.clear();
            desc = LangHelper::GetRequirement(
                VORequirement::CreateBuildingRequirement(CastleEnv::BL_FORGE, forge_rules::SelectionLevel));
        });
        hint.YAnchor = HintYAnchor::Bottom;
        hint.SetTarget(HintTarget{Ref<Node>(_typeButtons[i]->GetNode()), 0.57f});
        // Off until RefreshForging, which turns it on while the choice of type is shut.
        hint.IsHintEnabled = false;
    }
    // Card 0 sends 401, which OnVariance reads as the rarity with value 1, Rare; the last card
    // sends 404, Ancient.
    for (std::size_t i = 0; i < _rarityButtons.size(); ++i)
        _rarityButtons[i]->Clicked.Add(this, [this, i] { OnVariance(401 + static_cast<int>(i), {}); });
    for (std::size_t i = 0; i < _allButtons.size(); ++i)
        _allButtons[i]->Clicked.Add(this, [this, i] { OnVariance(600 + static_cast<int>(i), {}); });

    BarracksEnv& barracks = GameEnv::BarracksEnv();
    // The subscription reports later changes only, so the state at opening is set by hand.
    FuseNewLabel->SetActive(barracks.FusionNew);
    // Both handlers capture this dialog. Their connections are kept so that OnDestroyed can drop
    // them; otherwise a later change would call into a dialog that is gone.
    _connections.push_back(barracks.FusionNewChanged.Subscribe([this](bool on) { FuseNewLabel->SetActive(on); }));
    _connections.push_back(GameEnv::IsTutorialChanged().Subscribe([this](bool) { OnTutorialChanged(); }));
    if (GameEnv::ActiveTutorial() == TutorialFlag::UseFusion)
        GameEnv::UserEnv().TrySendStatisticsStageFlag(StatisticsStage::ClickForge, true);
    RefreshBigButtons();
    RefreshInfoButton();
    ShowPanel(Panel::Base);
    // Comes after ShowPanel, which sets _shown; the hand is placed only on the base panel.
    OnTutorialChanged();
}

// Compares the version of the info the player last opened with the current one to decide about the
// notification.
void ForgeDialog::RefreshInfoButton() {
    UIUtils::RefreshInfoButton(*m_InfoButton, m_InfoButtonNotification.Get(), References::ForgeInfoButtonReq,
                               GameEnv::UserEnv().ForgeInfoViewedVersion(), References::ForgeInfoVersion);
}

// The viewed version is stored first, because RefreshInfoButton reads it back; in the other order
// the notification would stay until the next refresh.
void ForgeDialog::OnInfoPressed() {
    GameEnv::UserEnv().ChangeForgeInfoViewedVersion(References::ForgeInfoVersion);
    RefreshInfoButton();
    GameEnv::ShowForgeInfoDialog(true);
}

// The hint panel is shared with other screens and does not go away with this dialog, so a hint
// still open is hidden here.
void ForgeDialog::OnDestroyed() {
    _connections.clear();
    if (EquipmentHintPanel* hint = EquipmentHintPanel::Instance())
        hint->Hide();
}

// The building is used without a null test, so the castle has to hold an entry for the forge.
int ForgeDialog::ForgeLevel() const {
    return GameEnv::CastleEnv().GetBuilding(CastleEnv::BL_FORGE)->Level;
}

// A craft opens when the forge's level is high enough and the tutorial is not at the step of one
// of the other two crafts. During UseDismantle, for example, fusion and forging are shut at any
// level.
void ForgeDialog::RefreshBigButtons() {
    const int level = ForgeLevel();
    const TutorialFlag step = GameEnv::ActiveTutorial();
    const auto is = [step](TutorialFlag flag) { return step == flag; };
    m_FusionButton->SetInteractable(level >= forge_rules::FusionLevel && !is(TutorialFlag::UseDismantle) &&
                                    !is(TutorialFlag::UseForging));
    m_DismantleButton->SetInteractable(level >= forge_rules::DismantleLevel && !is(TutorialFlag::UseForging) &&
                                       !is(TutorialFlag::UseFusion));
    m_ForgeButton->Button().SetInteractable(level >= forge_rules::ForgingLevel && !is(TutorialFlag::UseDismantle) &&
                                            !is(TutorialFlag::UseFusion));
    // The lock follows the level alone. A button shut by the tutorial cannot be tapped, but it is
    // not drawn as locked.
    m_ForgeButton->SetUnlock(level >= forge_rules::ForgingLevel);
    for (const auto& [button, needed] :
         {std::pair{m_FusionButton, forge_rules::FusionLevel}, {m_DismantleButton, forge_rules::DismantleLevel}})
        if (Node* locked = button->GetNode().Find(button->GetNode().Name() + "Locked"))
            locked->SetActive(level < needed);
}

// The buttons are refreshed on whichever panel is shown, so they are right when the player comes
// back; the hand is placed on the base panel only.
void ForgeDialog::OnTutorialChanged() {
    RefreshBigButtons();
    TutorialPanel* tutorial = GameEnv::TutorialPanel();
    if (!tutorial || !GameEnv::IsTutorial() || _shown != Panel::Base)
        return;
    const Node* target = nullptr;
    switch (GameEnv::ActiveTutorial()) {
    case TutorialFlag::UseFusion:
        target = &m_FusionButton->GetNode();
        break;
    case TutorialFlag::UseDismantle:
        target = &m_DismantleButton->GetNode();
        break;
    case TutorialFlag::UseForging:
        target = &m_ForgeButton->Button().GetNode();
        break;
    // Other steps are not guided from this screen, so the hand is left as it is.
    default:
        return;
    }
    tutorial->ShowTapScreenOn(TutorialTapStyle::SoftSquare, *target);
}

// Sets _shown first, since cell taps and the scroll handler go by it. The status lines are worked
// out each time the base panel comes up, because the other pages change what they count.
void ForgeDialog::ShowPanel(Panel panel) {
    _shown = panel;
    if (panel == Panel::Base)
        RefreshCraftStatus();
    m_BasePanel->SetActive(panel == Panel::Base);
    FusePanel->SetActive(panel == Panel::Fusion);
    m_ForgePanel->SetActive(panel == Panel::Forging);
    m_DismantlePanel->SetActive(panel == Panel::Dismantle);
    _backButton->GetNode().SetActive(panel != Panel::Base);
    _forgeDesc->GetNode().SetActive(panel == Panel::Base);
    // Removes the hand that pointed at the craft's button. A page that has its own target places
    // it after this call, as ShowForging does through RefreshForging.
    if (panel != Panel::Base)
        if (TutorialPanel* tutorial = GameEnv::TutorialPanel(); tutorial && GameEnv::IsTutorial())
            tutorial->HideTutorial();
}

// One entry for the number codes of buttons and cells. Single codes are handled in the switch, and
// runs of codes below it, where the offset within the run is the type or the rarity. A code that
// matches nothing is ignored.
void ForgeDialog::OnVariance(int code, const std::any& data) {
    switch (code) {
    case 10:
        OnCellTapped(data);
        return;
    case 12:
        // The tests have to stay in this order: the data may be of another type, the reference may
        // be empty, and the slot may hold no item.
        if (const auto* slot = std::any_cast<Ref<EquipmentSlot>>(&data); slot && *slot && (*slot)->Data())
            ToggleFusePick((*slot)->Data()->Source->ItemIndex());
        return;
    case 16:
        Fuse();
        return;
    case 18:
        FuseAll();
        return;
    case 50:
        Forge();
        return;
    case 100:
        SoundManager::PlayGeneralIfStarted(GeneralSound::PressButton);
        ShowFusion();
        return;
    case 120:
        SoundManager::PlayGeneralIfStarted(GeneralSound::PressButton);
        ShowForging();
        return;
    case 140:
        SoundManager::PlayGeneralIfStarted(GeneralSound::PressButton);
        ShowDismantle();
        return;
    case EquipmentSlot::HintVariance:
    case EquipmentSlot::HintEndVariance:
        // The end of a hold passes an empty any, which OnHint treats like an empty slot and
        // answers by hiding the hint.
        OnHint(code == EquipmentSlot::HintVariance ? data : std::any());
        return;
    default:
        break;
    }
    // 300 to 306 are the seven types by value, so 303 chooses type 3. Random has 307, just past
    // them.
    if (code >= 300 && code <= 306) {
        ChooseType(code - 300);
        return;
    }
    if (code == 307) {
        // Tapping random again changes nothing, so the page is not redrawn.
        if (_choice.Type != ForgingType::Random) {
            _choice.ChooseRandom();
            RefreshForging();
        }
        return;
    }
    // Subtracting 400 and not 401 skips Common: 401 gives 1 and 404 gives 4.
    if (code >= 401 && code <= 404) {
        ChooseRarity(static_cast<TRarity>(code - 400));
        return;
    }
    if (code >= 600 && code <= 603) {
        ToggleAllOfRarity(static_cast<TRarity>(code - 600));
        return;
    }
    if (code == 630)
        Dismantle();
}

// Cells of both lists send the same code, so the panel on show tells which picks are meant. Taps
// on a shut cell are dropped here; this matters most for dismantling, since ToggleDismantlePick
// makes no check of its own.
void ForgeDialog::OnCellTapped(const std::any& data) {
    const auto* slot = std::any_cast<Ref<EquipmentSlot>>(&data);
    if (!slot || !*slot || !(*slot)->Data() || !(*slot)->Button().IsInteractable())
        return;
    const int index = (*slot)->Data()->Source->ItemIndex();
    if (_shown == Panel::Dismantle)
        ToggleDismantlePick(index);
    else
        ToggleFusePick(index);
}

void ForgeDialog::OnHint(const std::any& data) {
    // The hint panel is one shared object; a null item tells it to hide, and a filled slot shows
    // its item against the current hero.
    EquipmentHintPanel& hint = EquipmentHintPanel::Shared();
    const auto* slot = std::any_cast<Ref<EquipmentSlot>>(&data);
    if (!slot || !*slot || !(*slot)->Data()) {
        hint.ShowForItem(nullptr, true, nullptr, nullptr);
        return;
    }
    const EquipmentSlotData& cell = *(*slot)->Data();
    const Hero& hero = GameEnv::BarracksEnv().GetHero(GameEnv::UserEnv().HeroKind);
    hint.ShowForItem(cell.GetFakeOrRealSource().get(), cell.CanUse, &(*slot)->GetNode(), &hero);
}

// Counts how many rows of cells it takes to cover the view, a partly visible one included. At a
// height of 1000 with cells of 144 and a spacing of 10, the pitch is 154 and 6.49 rows round up to
// 7. Without a scroll view the answer is MinRows.
std::size_t ForgeDialog::VisibleRows(const ScrollView* scroll) {
    if (!scroll)
        return MinRows;
    // The height is read from the layout, which may not have run since the panel was switched on.
    Layout::Flush();
    const Node& view = scroll->Viewport ? *scroll->Viewport : scroll->GetNode();
    const auto* grid = scroll->Content ? scroll->Content->Get<GridLayout>() : nullptr;
    // Without a grid in the content, the pitch falls back to the bare cell side.
    const float pitch = grid ? grid->CellSize.y + grid->Spacing : CellSide;
    const auto rows = static_cast<std::size_t>(std::ceil(view.Height() / pitch));
    return std::max<std::size_t>(rows, MinRows);
}

// Each craft's line names the level it needs while the forge is too low, and otherwise says what
// can be done now. The level is tested first, so nothing is counted for a craft that is still
// shut.
void ForgeDialog::RefreshCraftStatus() {
    const BarracksEnv& barracks = GameEnv::BarracksEnv();
    const int level = ForgeLevel();
    const auto lockText = [](int needed) {
        return LangHelper::GetRequirement(VORequirement::CreateBuildingRequirement(CastleEnv::BL_FORGE, needed));
    };
    if (level < forge_rules::FusionLevel) {
        _fusionStatus->SetText(lockText(forge_rules::FusionLevel));
    } else if (barracks.EquipmentsByIndex.empty()) {
        _fusionStatus->SetText(Lang::GetString("lb_fusion_empty"));
    } else {
        // Counts the triples FuseAll would fuse at this moment; two of them put "2" in place of
        // __VALUE__.
        const std::size_t ready = forge_rules::FuseAllTriples(barracks).size();
        _fusionStatus->SetText(ready == 0
                                   ? Lang::GetString("lb_fusion_none_ready")
                                   : Lang::getReplaceString("lb_fusion_ready", "__VALUE__", std::to_string(ready)));
    }
    _forgingStatus->SetText(level < forge_rules::ForgingLevel ? lockText(forge_rules::ForgingLevel)
                                                              : Lang::GetString("lb_forging_from"));
    if (level < forge_rules::DismantleLevel) {
        _dismantleStatus->SetText(lockText(forge_rules::DismantleLevel));
    } else {
        const std::size_t count = forge_rules::DismantleCandidates(barracks).size();
        _dismantleStatus->SetText(
            count == 0 ? Lang::GetString("lb_dismantle_none")
                       : Lang::getReplaceString("lb_dismantle_ready", "__VALUE__", std::to_string(count)));
    }
}

// May give null, so RefreshFusionPicks tests what it gets.
EquipmentPtr ForgeDialog::Item(int index) const {
    return GameEnv::BarracksEnv().GetEquipment(index);
}

void ForgeDialog::Save() const {
    SaveManager::Instance().Save(SaveProgress::Secondary);
}

// Rebuilds a grid from nothing: one cell per item in the list's order, then empty cells. Old cells
// are destroyed, so references to them must not be kept; the matching cell list is cleared and
// filled again together with the grid.
void ForgeDialog::FillGrid(Node& grid, const std::vector<EquipmentPtr>& items, bool dismantle) {
    std::vector<Ref<EquipmentSlot>>& cells = dismantle ? _dismantleCells : _fusionCells;
    grid.DestroyChildren();
    cells.clear();
    const BarracksEnv& barracks = GameEnv::BarracksEnv();
    std::size_t count = items.size();
    // Empty cells fill the rows in view and close the last one.
    const std::size_t across = Across;
    // VisibleRows runs the layout, so the panel should be active by now for its height to mean
    // anything; the craft pages call ShowPanel first.
    const std::size_t screenful = across * VisibleRows(dismantle ? _dismantleScroll.Get() : _fusionScroll.Get());
    // With 42 places in view, 10 items get 42 cells. Beyond a screenful the lists differ: 45 items
    // end at 48 cells in both, but 48 items stay at 48 for fusion and become 54 for dismantling.
    if (count < screenful)
        count = screenful;
    else if (dismantle)
        // A long list to dismantle ends on empty cells, a whole row of them when its last row is full.
        count += across - count % across;
    else if (count % across != 0)
        count += across - count % across;
    for (std::size_t i = 0; i < count; ++i) {
        // Code 10 brings taps to OnCellTapped.
        EquipmentSlot& cell = EquipmentSlot::Template(10, CellSide).Instantiate(NodeRef(grid));
        if (i < items.size()) {
            const EquipmentPtr& item = items[i];
            auto data = EquipmentSlotData::FromEquipment(item, forge_rules::IsWorn(barracks, item->ItemIndex()));
            // Has to be set before the data is handed to the cell on the line below, which draws
            // from it. SeeShownDismantleItems reads it later to find the items to mark as seen.
            data->IsNew = std::ranges::find(barracks.NewIndexList, item->ItemIndex()) != barracks.NewIndexList.end();
            cell.GetNode().SetName(fmt::format("Item_{}", item->ItemIndex()));
            cell.AssignData(std::move(data), true, false);
        } else {
            // Without data a cell is only filler: the loops over the cells skip it, and
            // OnCellTapped ignores it.
            cell.AssignData(nullptr, false, false);
        }
        cells.push_back(Ref<EquipmentSlot>(cell));
    }
    Layout::MarkDirty(grid);
}

} // namespace vm::game
