/*
 * Runs the castle hub screen: a 3D map with a model and a floating panel for each building, under
 * a bar of counters and between two columns of side buttons. ShowSection loads the map first, then
 * arms the upgrade timers and subscriptions that refresh it; HideSection takes these down again.
 * An upgrade ends in two stages, both in UpgradeComplete: time running out only sets
 * ReadyToComplete, and the player's press then raises the level. Code that changes a building
 * passes it to UpdateBuildingData, which refreshes model and panel, moves the tutorial on and
 * saves. Timers, models, panels and the open dialog are matched by the building's kind.
 */
#include "game/screens/castle/castle_section.h"

#include "base/log.h"
#include "engine/assets/catalogue.h"
#include "engine/input/collider.h"
#include "engine/input/pointer.h"
#include "engine/models/model_properties.h"
#include "engine/platform/app.h"
#include "engine/scene/screen.h"
#include "engine/script/script_driver.h"
#include "engine/ui/controls.h"
#include "game/menu/hud_buttons.h"
#include "game/menu/main_menu_panel.h"
#include "game/screens/castle/castle_upgrade_dialog.h"
#include "game/screens/profile/profile_dialog.h"
#include "game/screens/region/player_level_up_dialog.h"
#include "game/settings/settings_dialog.h"
#include "game/shell/camera_manager.h"
#include "game/shell/rate_app_dialog.h"
#include "game/shell/tutorial_panel.h"
#include "game/ui/dialogs.h"
#include "game/ui/sound_manager.h"
#include "game/ui/ui_factory.h"
#include "game/ui/widgets/resource_view.h"
#include "game/ui/widgets/widget_styles.h"
#include "kit/lang.h"
#include "kit/quorvane.h"
#include "rules/config/conf.h"
#include "rules/model/castle_env.h"
#include "rules/model/castle_upgrades.h"
#include "rules/model/events/dice_event_env.h"
#include "rules/model/rating/rating_competition_env.h"
#include "rules/model/shop/entity_ads_views_helper.h"
#include "rules/model/shop/shop_env.h"
#include "rules/model/user_env.h"
#include "rules/save/save_manager.h"
#include "rules/save/signal.h"
#include "rules/util/utils.h"

namespace vm::game {

using namespace ui;

namespace {

/// Finds the place of a building's kind in the hub model.
Node* FindArea(Node& map, const std::string& kind) {
    // Stays null when no node has the kind; LoadMap treats that as a broken map and fails.
    Node* found = nullptr;
    map.Visit([&](Node& node) {
        // The test of found keeps the first match: nodes visited later with the same kind are
        // passed over.
        if (!found && ModelProperties::Of(node).Text("kind") == kind)
            found = &node;
    });
    return found;
}

/// Takes the drags, wheel turns and pinches on the castle's ground and buildings for its camera.
class CastleMapInput : public Component, public IDragHandler, public IWheelHandler, public IPinchHandler {
public:
    explicit CastleMapInput(CastleSection& castle) : _castle(castle) {}

    // The castle follows the finger.
    void OnDrag(PointerEvent& event) override {
        // Both deltas change sign because the camera is what moves: a finger going 10 to the right
        // arrives as dx = -10.
        if (_castle)
            _castle->OnDrag(false, -event.delta.x, -event.delta.y);
    }
    void OnWheel(float notches) override {
        if (_castle)
            _castle->HandleZoom(notches, WheelStep);
    }
    // Spreading the fingers brings the camera closer, by the change of their distance since the last sample.
    void OnPinch(float spread) override {
        // The first sample of a pinch has nothing to be compared with and is only stored. With
        // samples 200 and then 230, the first does nothing and the second zooms by an offset of
        // 30.
        if (_castle && _prevSpread != 0 && spread != _prevSpread)
            _castle->HandleZoom(spread - _prevSpread, -CastleCameraControl::PinchSpeed);
        _prevSpread = spread;
    }
    // Without this reset the next pinch would be measured against the last distance of this one,
    // and the camera would jump at its first sample.
    void OnPinchEnd() override { _prevSpread = 0; }

    /// Zoom per wheel notch.
    static constexpr float WheelStep = 0.25f;

private:
    // Tested before each use, since input may still arrive here once the section is gone.
    Ref<CastleSection> _castle;
    /// The fingers' distance at the last sample of this pinch; 0 before its first.
    float _prevSpread = 0;
};

// Read at the moment of collecting, so a subscription counts by whether it is active at the press
// and not by when the resources were mined.
int BonusPercent() {
    return castle_rules::MiningBonusPercent(GameEnv::UserEnv(), GameEnv::ShopEnv().IsBonusesSubscriptionActive());
}

// One guided upgrade: a building of this kind standing at this level completes `step`, sends
// `stage` to the statistics and makes `next` the active tutorial.
struct TutorialStep {
    const char* kind;
    int level;
    TutorialFlag step;
    StatisticsStage stage;
    TutorialFlag next;
};

// Searched by RunTutorialHook. Each pair of kind and level occurs once, so the order of the rows
// does not matter; a row for a level other than 1 or 2 would also need the hook's level check
// widened.
constexpr std::array LevelReached{
    TutorialStep{CastleEnv::BL_CAMP, 1, TutorialFlag::BuildCamp, StatisticsStage::FinishCampUpgradeL1,
                 TutorialFlag::DressEquipment},
    TutorialStep{CastleEnv::BL_LIBRARY, 1, TutorialFlag::BuildLibrary, StatisticsStage::FinishLibraryUpgradeL1,
                 TutorialFlag::UpgradeLibraryCardFirst},
    TutorialStep{CastleEnv::BL_FORGE, 1, TutorialFlag::BuildForge, StatisticsStage::FinishForgeUpgradeL1,
                 TutorialFlag::UseFusion},
    TutorialStep{CastleEnv::BL_FORGE, 2, TutorialFlag::UpgradeForgeL2, StatisticsStage::FinishForgeUpgradeL2,
                 TutorialFlag::UseDismantle},
    TutorialStep{CastleEnv::BL_CAMP, 2, TutorialFlag::UpgradeCampL2, StatisticsStage::FinishCampUpgradeL2,
                 TutorialFlag::SelectHeroMage},
};

// Throws when the argument is missing, and std::stoi throws when it does not begin with a number.
// Digits followed by other characters still pass: "12abc" reads as 12.
int ScriptNumber(const ScriptDriver::Arguments& args, std::size_t index, const char* command) {
    if (args.size() <= index)
        throw std::runtime_error(fmt::format("{}: a number is missing", command));
    return std::stoi(args[index]);
}

/// For scripts: a player who has come so far, with the maps up to that one won.
Task<> CastleProgress(ScriptDriver::Arguments args) {
    if (!GameEnv::Exists())
        throw std::runtime_error("castle_progress: the game has not started");
    const int won = ScriptNumber(args, 1, "castle_progress");
    // The stored id is the map after the last one won: an argument of 5 sets map 6.
    GameEnv::UserEnv().GetProgress(CombatDifficulty::Normal).SetMapId(won + 1);
    GameEnv::Saves().Save(SaveProgress::Primary);
    // The cast gives null when another section is current, and the refresh is then left out; the
    // castle refreshes its panels anyway when it is next shown.
    if (auto* castle = dynamic_cast<CastleSection*>(GameEnv::CurrentSection()))
        castle->UpdateBuildingPanels(GameEnv::GameTime());
    co_return;
}

/// The shown side buttons of both columns, where they stand now.
std::vector<Rect> SideButtonRects(const Ref<HudButtonsLeftPanel>& left, const Ref<HudButtonsRightPanel>& right) {
    std::vector<Rect> rects;
    // The list holds plain pointers so that either column may be null. A column that is missing or
    // inactive blocks nothing.
    for (const HudButtonsPanel* column : std::initializer_list<const HudButtonsPanel*>{left.Get(), right.Get()})
        if (column && column->GetNode().IsActiveInHierarchy())
            for (const Node* button : column->ShownButtons())
                rects.push_back(button->WorldRect());
    return rects;
}

/// A building near an edge keeps its badges and bar out from under the side buttons.
void KeepClear(CastleBuildingPanel& panel, const std::vector<Rect>& blocked, float middle) {
    // Badges and body are shifted separately, each by what its own rectangle needs, so one may
    // move while the other stays. The shift is added to the present position, so the panel must
    // have been placed on its building just before.
    for (Node* part : {panel.m_Badges.Get(), panel.m_Body.Get()})
        if (part && part->IsActive())
            part->SetPosition(part->Position() + Vec3(ClearOfSideButtons(part->WorldRect(), blocked, middle), 0));
}

} // namespace

CastleSection::CastleSection() = default;
CastleSection::~CastleSection() = default;

// Lays out the view and fills the bound members that OnCreated wires up. Some names matter too:
// "Fill" is looked up by its text there.
Element CastleSection::Build() {
    // The frame and the portrait are fractions of this, here 100.8 and 69.6, so they grow with it.
    // The level badge keeps its own fixed size.
    constexpr float AvatarSize = 120;
    constexpr float LevelBadge = 56;
    Element avatar =
        Box({Picture(theme::art::Medallion).Stretch(), Icon(AvatarSize * 0.84f).Bind(m_AvatarFrame).Name("AvatarFrame"),
             Icon(AvatarSize * 0.58f).Bind(m_Avatar).Name("Avatar"),
             Box({Picture(theme::art::Circle).Tint(theme::Violet).Stretch(),
                  Label(theme::Small).Bind(m_LevelLabel).Name("PlayerLevel").NoWrap()})
                 .Size(LevelBadge)
                 .At(anchor::BottomRight, 6, -6)})
            .Size(AvatarSize);
    Element experience = Box({Picture(theme::art::BarTrack).Stretch(),
                              Bar(theme::Gold).Bind(m_ExpProgressBarFiller).Name("ExpBar").Stretch(Insets::All(4))})
                             .Size(170, 30);
    Element player = Row({Tappable(std::move(avatar)).Bind(AvatarButton).Name("AvatarButton"), experience})
                         .Gap(theme::GapSmall)
                         .AlignMiddle()
                         .Name("PlayerPanel");
    Element settings = Box({Tappable(Icon("UI/MainMenu/settings", theme::IconMedium + theme::Gap))
                                .Name("SettingsButton")
                                .Bind(SettingsButton),
                            Icon(theme::art::Badge, 36).Bind(InfoIcon).Name("InfoIcon").At(anchor::TopRight).Hidden()})
                           .Size(theme::IconMedium + theme::Gap);
    // The spacer takes the free width, which pushes the two resource counters to the far end of
    // the bar.
    Element top =
        Row({std::move(player), std::move(settings), Spacer(),
             // Dust is capped by the castle's store: its room fills under the counter.
             Column({ResourceView::Template(VOCost::MagicDust).Bind(MagicDustResourceView).Name("MagicDustView"),
                     Box({Picture(theme::art::BarTrack).Stretch(),
                          Picture(theme::art::BarFill).Tint(theme::Purple).DockLeft(3, 3).Width(0).Name("Fill")})
                         .FillWidth()
                         .Height(16)
                         .Name("MagicDustStore")
                         .Bind(m_MagicDustStore)})
                 .Gap(4),
             ResourceView::Template(VOCost::Crystal).Bind(CrystalResourceView).Name("CrystalView")})
            .Gap(theme::Gap)
            .AlignMiddle()
            .FillWidth()
            .Pad(theme::Gap, theme::GapSmall);
    // What developers read of the campaign and the power; hidden from players.
    Element developer = Column({Literal("", theme::Small).Bind(MapTextNormal).Name("MapTextNormal"),
                                Literal("", theme::Small).Bind(MapTextHard).Name("MapTextHard"),
                                Literal("", theme::Small).Bind(MapTextHeroic).Name("MapTextHeroic"),
                                Literal("", theme::Small).Bind(PowerText).Name("PowerText"),
                                Literal("", theme::Small).Bind(ABTestingGroup).Name("ABTestingGroup")})
                            .Bind(m_DeveloperLabels)
                            .Name("DeveloperLabels")
                            .At(anchor::BottomLeft, theme::Gap, theme::IconLarge * 1.6f)
                            .Hidden();
    // Shared by both side columns so that they start at the same height, under the top bar.
    constexpr float Below = -190 - theme::Gap;
    // The castle itself is the 3D scene under this view, open to taps and drags wherever the view leaves it bare.
    return Box({Box().Name("BuildingPanelsContainer").Bind(BuildingPanelsContainer).Stretch(),
                SafeBox(
                    {Column({std::move(top), TitleRibbon("section_castle").Bind(m_TitleRibbon)}).AlignTop().Stretch(),
                     View<HudButtonsLeftPanel>().Bind(LeftPanel).At(anchor::TopLeft, theme::Gap, Below),
                     View<HudButtonsRightPanel>().Bind(RightPanel).At(anchor::TopRight, -theme::Gap, Below),
                     std::move(developer)})})
        .Name("CastleUI");
}

void CastleSection::OnCreated() {
    // Wired while off, so that it first fills once it knows its counter.
    m_MagicDustStore->SetActive(false);
    auto& store = m_MagicDustStore->Add<ResourceProgressbar>();
    store.m_ResourceView = MagicDustResourceView;
    store.m_FillerMaxArea = m_MagicDustStore;
    // Found by the name given in Build, so the two must be changed together.
    store.m_Filler = m_MagicDustStore->Find("Fill");
    m_MagicDustStore->SetActive(true);
    ScriptDriver::AddCommand("castle_progress", CastleProgress);
    LeftPanel->m_OfferButton->Clicked.Add(this, [this] { OnVariance(OfferButtonVariance); });
    // The tutorial's hand steps aside while these pages are open, and comes back when they close.
    SettingsButton->Clicked.Add(this, [this] {
        // Read once before the page opens, so that hiding the hand and the later call that brings
        // it back follow the same answer even if the tutorial changes meanwhile.
        const bool tutorial = GameEnv::IsTutorial();
        if (TutorialPanel* panel = GameEnv::TutorialPanel(); panel && tutorial)
            panel->HideTutorial();
        GameEnv::ShowSettings();
        // The page is looked up only after ShowSettings, as there is no dialog to attach the
        // handler to before that.
        if (SettingsDialog* settings = Dialogs::FindDialog<SettingsDialog>(); settings && tutorial)
            settings->OnHideAnimMethodFinished.Add(this, [this] { SyncTutorialLater().Forget(); });
    });
    // Pairs the hiding and the return of the tutorial's hand in the same way as the settings
    // button, here around the profile page.
    AvatarButton->Clicked.Add(this, [this] {
        const bool tutorial = GameEnv::IsTutorial();
        if (TutorialPanel* panel = GameEnv::TutorialPanel(); panel && tutorial)
            panel->HideTutorial();
        GameEnv::ShowProfile();
        if (ProfileDialog* profile = Dialogs::FindDialog<ProfileDialog>(); profile && tutorial)
            profile->OnHideAnimMethodFinished.Add(this, [this] { SyncTutorialLater().Forget(); });
    });
}

void CastleSection::OnDestroyed() {
    // The timers' handlers hold a plain pointer to this section, so they are stopped before it
    // goes. StopWithoutHandler ends them without completing an upgrade.
    ClearBuildingSignals();
    _ended.clear();
    ClearMap();
}

Task<> CastleSection::ShowSection(int) {
    GetNode().SetActive(true);
    // Handlers that run later, such as the closing of the level-up dialog, read this to learn
    // whether the castle is still on screen.
    _shown = true;
    if (LeftPanel)
        LeftPanel->Init(true);
    if (RightPanel)
        RightPanel->Init(true);
    // Before the game's state exists there are no buildings to show: only the side columns are set
    // up, and the rest is left out.
    if (GameEnv::Exists()) {
        // A subscription's day or a dice event that began while the player was away shows on coming back; the
        // castle is shown whatever happens to the fair.
        GameEnv::ProcessSubscriptions();
        try {
            // Reckoned again only when it changed, since each reckoning lays out the board's rolls anew.
            if (vm::DiceEventEnv& fair = GameEnv::DiceEventEnv(); fair.IsCurrentDiceEventStale())
                fair.CalcCurrentDiceEvent(true);
        } catch (const std::exception& error) {
            Quorvane::ReportError(error, "CastleMediator.OnShow: error when CalcCurrentDiceEvent");
        }
        // The map must come before the timers: an upgrade that ended while the player was away is
        // marked ready inside InitBuildingSignals, and its model and panel have to exist by then
        // to show it.
        LoadMap();
        InitBuildingSignals();
        // This subscription and the two below are kept in members so that HideSection can
        // disconnect them; their handlers use this section directly.
        _secondPassed = Signal::Env().OnSecondPassed.Subscribe([this](double time) { OnSecondPassed(time); });
        // Whether a building can be upgraded depends on what the player holds, so a change in any
        // cost refreshes all the panels.
        _costChanged = GameEnv::UserEnv().CostChanged.Subscribe(
            [this](const std::string&, int, int) { UpdateBuildingPanels(GameEnv::GameTime()); });
        // Time moved on by a developer ends the upgrades it passes.
        _timeForwarded = GameEnv::TimeForwarded().Subscribe([this] {
            // The timers were armed for the time left before the jump. Arming them again shortens
            // the waits and marks at once the upgrades whose end is already past.
            InitBuildingSignals();
            UpdateBuildingPanels(GameEnv::GameTime());
        });
        UpdateBuildingPanels(GameEnv::GameTime());
        if (MagicDustResourceView)
            MagicDustResourceView->Refresh();
        ConnectHub();
        UpdatePlayerPanel();
        // A rating fight's best is claimed before any pop-up, so that a table opened for it waits for the claim and
        // shows the points.
        GameEnv::RatingCompetitionEnv().TryCommitAndSendBestCombat().Forget();
        // A new player level is told first; the castle's own pop-ups wait until it closes.
        if (PlayerLevelUpDialog* levelUp = PlayerLevelUpDialog::TryShow()) {
            // The level-up dialog may close after the castle has been left, so its handler checks
            // both that the section lives and that it is shown; otherwise the castle's pop-ups
            // would open over another screen.
            const Ref<CastleSection> self(*this);
            levelUp->OnHideAnimMethodFinished.Add(this, [self] {
                if (self && self->_shown)
                    self->ShowCastleDialogs();
            });
        } else {
            ShowCastleDialogs();
        }
    }
    co_return;
}

void CastleSection::HideSection() {
    // Cleared first, so that handlers running during the steps below find the castle hidden.
    // Timers and subscriptions go before the map because their handlers refresh its models and
    // panels.
    _shown = false;
    DisconnectHub();
    ClearBuildingSignals();
    _secondPassed.Disconnect();
    _costChanged.Disconnect();
    _timeForwarded.Disconnect();
    if (CastleUpgradeDialog* dialog = OpenDialog())
        dialog->WeakClose();
    ClearMap();
    GetNode().SetActive(false);
}

void CastleSection::OnBackClick() {
    // Dialogs get the press first. If none takes it, an empty screen asks about leaving the game,
    // a main screen returns to the castle, and with any other dialog on top the press does
    // nothing.
    if (Dialogs::Back())
        return;
    const BaseDialog* top = Dialogs::TopOpen();
    if (!top) {
        Dialogs::ShowExitGameAsk([] { App::Quit(0); });
        return;
    }
    // A whole screen opened from the castle, such as the market or the forge, goes back to the castle as its close
    // button does; one still loading takes no back.
    if (top->HasMode(dialog_mode::Main) && top->Activity == DialogActivity::Normal)
        if (MainMenuPanel* menu = Main::Instance ? Main::Instance->Menu() : nullptr)
            menu->OnMainCastleClicked().Forget();
}

void CastleSection::LoadMap() {
    // Makes a repeated load harmless: a second world would otherwise stand beside the first, and
    // emplace would keep the old entries for kinds already in the maps.
    ClearMap();
    Node& world = Node::Create("CastleWorld");
    _world = NodeRef(world);
    world.Add<CastleMapInput>(*this);
    // The ground takes the drags and wheel turns that no building takes.
    Node& ground = world.AddChild("CastleGround");
    ground.Add<Collider>(Collider::Shape::Box, Vec3(24, 0.1f, 24), Vec3(0, -0.05f, 2));
    Node& scaled = world.AddChild("CastleMapRoot");
    // The shift below is given in the units of the unscaled parent, so it has to be multiplied by
    // MapScale itself to stay in step with the scaled hub.
    scaled.SetLocalScale(MapScale);
    // The hub's middle stands at the camera's focus.
    scaled.SetLocalPosition({0, 0, -3.6f * MapScale});
    Node& map = Catalogue::Get<Prefab>("Objects/Castle/HubPrefab.prefab")->Instantiate(scaled);
    m_Map = NodeRef(map);
    Node& background = Catalogue::Get<Prefab>("Objects/Castle/HubBgPrefab.prefab")->Instantiate(scaled);
    m_MapBackground = NodeRef(background);
    const Node* topLeft = map.Find("AnchorTopLeft");
    const Node* bottomRight = map.Find("AnchorBottomRight");
    if (!topLeft || !bottomRight)
        Fail("The castle map lacks its anchors");
    const Vec3 a = topLeft->Position();
    const Vec3 b = bottomRight->Position();
    // Stored as a corner and a signed extent on the ground plane. Anchors at x -5, z 4 and x 5, z
    // -4 give {-5, 4, 10, -8}.
    _camera.scrollAnchors = {a.x, a.z, b.x - a.x, b.z - a.z};
    _camera.cameraPos = Vec2(0);
    // During a guided building step the camera starts off centre, at a place chosen by that step's
    // building; otherwise it starts at the middle.
    switch (GameEnv::ActiveTutorial()) {
    case TutorialFlag::BuildCamp:
    case TutorialFlag::UpgradeCampL2:
        _camera.cameraPos = {0.2f, 0.28f};
        break;
    case TutorialFlag::BuildForge:
    case TutorialFlag::UpgradeForgeL2:
        _camera.cameraPos = {-0.17f, 0.28f};
        break;
    case TutorialFlag::BuildLibrary:
        _camera.cameraPos = {-0.17f, -0.18f};
        break;
    default:
        break;
    }
    _camera.distanceScale = CastleCameraControl::DistanceScaleFor(Screen::Size());
    // This may place the camera already, while there are no panels yet. The call at the end of
    // this method does it again with all of them.
    ClampZoom(CastleCameraControl::StartDistance);
    for (const BuildingPtr& building : GameEnv::CastleEnv().BuildingList()) {
        const std::string& kind = building->Kind;
        Node* area = FindArea(map, kind);
        // Every kind in the building list needs an area in the hub model, so adding a building
        // means adding a node with its kind there, as well as a prefab named after it.
        if (!area)
            Fail("No building area for the kind '{}' in the castle map", kind);
        Node& model =
            Catalogue::Get<Prefab>(fmt::format("Objects/Castle/Buildings/{}.prefab", kind))->Instantiate(*area);
        model.SetName("Building_" + kind);
        CastleBuilding& view = model.Add<CastleBuilding>();
        view.Init(kind);
        view.Assign(*building);
        // A tap on the model and a tap on either badge of its panel lead to the same dialog; the
        // mining button collects instead.
        view.ClickEvent.Add(this, [this](const std::string& clicked) { OnClickBuilding(clicked); });
        m_Buildings.emplace(kind, Ref<CastleBuilding>(view));
        CastleBuildingPanel& panel = View<CastleBuildingPanel>(kind).Instantiate(NodeRef(BuildingPanelsContainer));
        panel.GetNode().SetName("Panel_" + kind);
        panel.Model = Ref<CastleBuilding>(view);
        // The lambda holds its own copy of the kind, so it does not depend on the loop's reference
        // after the loop has moved on.
        panel.m_MiningButton->Clicked.Add(this, [this, kind] { OnClickBuildingUI(kind); });
        for (const Ref<Node>& badge : {panel.m_UpgradeIcon, panel.m_ReadyToCompleteIcon})
            badge->Get<PushButton>()->Clicked.Add(this, [this, kind] { OnClickBuilding(kind); });
        // Starts hidden: the first refresh, which ShowSection asks for, decides through TryShow
        // whether there is anything to show.
        panel.GetNode().SetActive(false);
        m_BuildingPanels.emplace(kind, Ref<CastleBuildingPanel>(panel));
    }
    // Called without condition, since ClampZoom above places the camera only when the camera
    // control answers true.
    PlaceCamera();
}

void CastleSection::ClearMap() {
    // The panels stand in the view's container and not under the world node, so they are destroyed
    // one by one, while models and background go with the world. With nothing loaded this finds
    // empty maps and a null world and does no harm.
    for (auto& [kind, panel] : m_BuildingPanels)
        if (panel)
            panel->GetNode().Destroy();
    m_BuildingPanels.clear();
    m_Buildings.clear();
    if (_world)
        _world->Destroy();
    _world = {};
    m_Map = {};
    m_MapBackground = {};
    _camera.cameraPos = Vec2(0);
}

void CastleSection::UpdateBuilding(const Building& building) {
    // A building's data can change while no map is loaded, for instance when an advert's reward
    // arrives after the castle was left. There is then no model, and nothing to do.
    if (const auto it = m_Buildings.find(building.Kind); it != m_Buildings.end() && it->second)
        it->second->Assign(building);
}

void CastleSection::UpdateBuildingPanel(const Building& building, double time) {
    const auto it = m_BuildingPanels.find(building.Kind);
    if (it == m_BuildingPanels.end() || !it->second)
        return;
    // Built anew at each refresh, so no value is carried over from the building's former state.
    CastleBuildingPanel::Data data;
    data.building = &building;
    const auto model = m_Buildings.find(building.Kind);
    data.BuildingView = model != m_Buildings.end() && model->second ? model->second.Get() : nullptr;
    data.IsPortal = building.Kind == "bl_portal";
    // Null when no further level exists, which RefreshDialog shows as its Empty mode.
    data.UpgradeData = castle_rules::NextRow(building);
    data.CanUpgrade = castle_rules::CanUpgradeBuilding(GameEnv::UserEnv(), building);
    data.CanCollect = castle_rules::CanCollect(building, time);
    data.IsUpgrading = building.IsUpgrading();
    data.ReadyToComplete = building.ReadyToComplete;
    it->second->TryShow(data);
}

void CastleSection::ClampZoom(float distance) {
    // The scene is touched only when the camera control answers true; the same holds for OnDrag
    // and HandleZoom below. Zoom and position live in _camera, and PlaceCamera carries them over
    // to the scene.
    if (_camera.ClampZoom(distance))
        PlaceCamera();
}

void CastleSection::OnDrag(bool force, float dx, float dy) {
    if (_camera.OnDrag(force, dx, dy))
        PlaceCamera();
}

void CastleSection::HandleZoom(float offset, float speed) {
    if (_camera.HandleZoom(offset, speed))
        PlaceCamera();
}

void CastleSection::PlaceCamera() {
    // While another mode holds the camera, the new values simply stay in _camera and take effect
    // with the next call made in castle mode.
    if (!_world || !CameraManager::MainCamera() || CameraManager::Mode() != CameraMode::Castle)
        return;
    CameraManager::UpdateCastleCamera(_world->Position(), _camera.cameraDistance,
                                      _camera.cameraPos + _camera.FramingOffset());
    // The camera must be moved first, as panels and hint are placed by where the buildings then
    // appear. Hidden panels are included here, whereas the update of each frame places only the
    // active ones.
    PlacePanels(false);
    if (_shown && GameEnv::IsTutorial() && !OpenDialog())
        PlaceBuildingHint();
    CameraManager::RunUpdateCameraListeners();
}

void CastleSection::OnLateUpdate() {
    // A window turned narrower or wider keeps the castle as wide in view.
    if (_world && _camera.SetDistanceScale(CastleCameraControl::DistanceScaleFor(Screen::Size())))
        PlaceCamera();
    // Panels follow their buildings through resizes and camera moves alike.
    PlacePanels(true);
    // On a tall screen a dialog's own ribbon comes just under this one: only the top one is titled.
    if (m_TitleRibbon)
        m_TitleRibbon->SetActive(Dialogs::OpenCount() == 0);
}

void CastleSection::PlacePanels(bool shownOnly) {
    // The same for all the panels in one pass, so it is measured once before the loop.
    const std::vector<Rect> blocked = SideButtonRects(LeftPanel, RightPanel);
    const float middle = GetNode().WorldRect().Center().x;
    for (auto& [kind, panel] : m_BuildingPanels)
        if (panel && (!shownOnly || panel->GetNode().IsActive())) {
            // Puts the panel back on its building before KeepClear adds its shift. Without this
            // the shifts would pile up from frame to frame and the badges would drift away.
            panel->Place();
            KeepClear(*panel, blocked, middle);
        }
}

CastleBuildingPanel* CastleSection::Panel(const std::string& kind) const {
    const auto it = m_BuildingPanels.find(kind);
    return it != m_BuildingPanels.end() && it->second ? it->second.Get() : nullptr;
}

CastleUpgradeDialog* CastleSection::OpenDialog() const {
    // Already null while a closed dialog is still fading, because its OnClose clears the
    // reference.
    return _dialog ? _dialog.Get() : nullptr;
}

void CastleSection::UpdateBuildingPanels(double time) {
    if (!GameEnv::Exists())
        return;
    for (auto& [kind, panel] : m_BuildingPanels)
        if (panel)
            UpdateBuildingPanel(*GameEnv::CastleEnv().GetBuilding(kind), time);
}

void CastleSection::OnSecondPassed(double) {
    // Frees the timers set aside by TryClearBuildingSignal. This runs on the clock's tick and not
    // inside a building timer's handler, so none is destroyed while it is still running.
    _ended.clear();
    // The buildings' times are on the game's time, which may run ahead of the timers' clock.
    const double time = GameEnv::GameTime();
    GameEnv::UserEnv().TryProcessEnergy(time);
    UpdateBuildingPanels(time);
    if (CastleUpgradeDialog* dialog = OpenDialog())
        dialog->OnSecondPassed(time);
}

void CastleSection::InitBuildingSignals() {
    // InitBuildingSignal fails on a kind that already has a timer, so the old ones must go before
    // all are armed again.
    ClearBuildingSignals();
    for (const BuildingPtr& building : GameEnv::CastleEnv().BuildingList())
        InitBuildingSignal(*building);
}

void CastleSection::ClearBuildingSignals() {
    // Stopping must not count as running out: the handler would mark the upgrade ready before its
    // time.
    for (auto& [kind, signal] : _signals)
        signal->StopWithoutHandler();
    _signals.clear();
}

void CastleSection::TryClearBuildingSignal(const std::string& kind) {
    const auto it = _signals.find(kind);
    if (it == _signals.end())
        return;
    it->second->StopWithoutHandler();
    // UpgradeComplete may be called from this very timer's handler. Destroying the timer here
    // would free the handler while it runs, so it is moved aside until the next second.
    _ended.push_back(std::move(it->second));
    _signals.erase(it);
}

void CastleSection::InitBuildingSignal(Building& building) {
    // An idle building has no end to wait for, and one that is ready waits for the player's press.
    if (!building.IsUpgrading() || building.ReadyToComplete)
        return;
    const double end = castle_rules::UpgradeEnd(building);
    // With an end at 1000 and the time at 1010 the upgrade is marked ready at once and no timer is
    // made; at 940 a timer is armed for the remaining 60.
    if (GameEnv::GameTime() >= end) {
        UpgradeComplete(building.Kind, false);
        return;
    }
    // One timer per building: a second would complete the same upgrade again.
    if (_signals.contains(building.Kind))
        Fail("Building already have upgrade signal");
    auto signal = std::make_unique<Signal>(
        [this](Signal& ended) {
            // Copied out of the timer, since UpgradeComplete removes that timer from the map while
            // it still uses the kind.
            const std::string kind = std::any_cast<std::string>(ended.Context);
            UpgradeComplete(kind, false);
        },
        std::any(building.Kind));
    // Armed for what is left rather than at the end itself: the end is on the game's time, which a developer may
    // have moved on past the timers' clock.
    signal->RunOne(end - GameEnv::GameTime(), true);
    _signals.emplace(building.Kind, std::move(signal));
}

void CastleSection::UpgradeComplete(const std::string& kind, bool byCompleteButton) {
    TryClearBuildingSignal(kind);
    Building& building = *GameEnv::CastleEnv().GetBuilding(kind);
    if (!byCompleteButton) {
        // The level stays as it is here. Only the call with byCompleteButton set, made by the
        // Complete button, goes on to raise it.
        building.ReadyToComplete = true;
        UpdateBuildingData(building);
        // An open dialog of that building turns to its Complete mode, and a guided step's hand goes on to its button.
        if (CastleUpgradeDialog* dialog = OpenDialog(); dialog && _dialogKind == kind) {
            RefreshDialog();
            RunDialogTutorial(kind, true);
        }
        return;
    }
    // Has to come before UpdateBuildingData, whose tutorial hook passes over a building that is
    // still upgrading and picks its row by the new level.
    castle_rules::CompleteUpgrade(building, GameEnv::GameTime());
    UpdateBuildingData(building);
    AnimateCompletion(kind).Forget();
    SoundManager::PlayGeneralIfStarted(GeneralSound::PressUpgrade);
}

// Takes the kind by value, because the caller's string may be gone by the time the animation ends.
Task<> CastleSection::AnimateCompletion(std::string kind) {
    CastleBuildingPanel* panel = Panel(kind);
    const auto model = m_Buildings.find(kind);
    if (!panel || model == m_Buildings.end())
        co_return;
    panel->Hide();
    panel->CanShowOldData = false;
    // The panel is destroyed if the castle is left during the animation, so after the wait only
    // this reference is used and not the plain pointer.
    const Ref<CastleBuildingPanel> shown(*panel);
    const bool cancelled = co_await CastleBuilding::PlayUpgradeAnim(model->second);
    // A model that went with the map leaves its panel for the next refresh.
    if (cancelled || !shown)
        co_return;
    // Raised for this one refresh and lowered straight after it, so the refreshes of each second
    // run with it down.
    shown->CanShowOldData = true;
    UpdateBuildingPanel(*GameEnv::CastleEnv().GetBuilding(kind), GameEnv::GameTime());
    shown->CanShowOldData = false;
}

void CastleSection::UpdateBuildingData(Building& building) {
    UpdateBuilding(building);
    UpdateBuildingPanel(building, GameEnv::GameTime());
    // Runs before the save, so that a tutorial step completed by this change is stored together
    // with it.
    RunTutorialHook(building);
    GameEnv::Saves().Save(SaveProgress::Secondary);
    // Only a building whose data stores magic dust can change the cap under the dust counter; one
    // without data is passed over.
    if (building.BuildingData) {
        const auto& storage = building.BuildingData->Storage;
        const bool dust = std::any_of(storage.begin(), storage.end(),
                                      [](const VOCost& cost) { return cost.Kind == VOCost::MagicDust; });
        if (dust)
            RefreshMagicDustPanel();
    }
}

void CastleSection::RunTutorialHook(const Building& building) {
    // The table has rows for levels 1 and 2 only, and a building under upgrade has not reached its
    // next level yet.
    if (building.IsUpgrading() || (building.Level != 1 && building.Level != 2))
        return;
    Task<> unlock;
    if (building.Level == 1)
        if (MainMenuPanel* menu = Main::Instance ? Main::Instance->Menu() : nullptr)
            unlock = menu->SetUnlock(building.Kind);
    // The hook runs at each data change, collecting included, so a step already completed must not
    // match again. A camp at level 1 with BuildCamp open completes that flag, sends
    // FinishCampUpgradeL1 and makes DressEquipment active.
    for (const TutorialStep& row : LevelReached) {
        if (row.kind != building.Kind || row.level != building.Level || !GameEnv::TutorialFlagIncomplete(row.step))
            continue;
        GameEnv::CompleteTutorialFlag(row.step);
        GameEnv::UserEnv().TrySendStatisticsStageFlag(row.stage, true);
        GameEnv::SetActiveTutorial(row.next);
        break;
    }
    // The new bar button flies to its place: the hand that points at it follows once it has landed.
    if (building.Level == 1)
        SyncTutorialAfter(std::move(unlock)).Forget();
}

// The task is taken by value so that this coroutine owns it until it has finished.
Task<> CastleSection::SyncTutorialAfter(Task<> task) {
    co_await task;
    SyncTutorial();
}

void CastleSection::OnClickBuilding(const std::string& kind) {
    ShowDialog(kind);
    SoundManager::PlayGeneralIfStarted(GeneralSound::PressButton);
}

void CastleSection::ShowDialog(const std::string& kind) {
    if (CastleUpgradeDialog* open = OpenDialog()) {
        // Another tap on the same building keeps its dialog as it is; a tap on a different one
        // replaces it.
        if (_dialogKind == kind)
            return;
        open->WeakClose();
    }
    CastleUpgradeDialog* dialog = Dialogs::ShowDialog<CastleUpgradeDialog>(CastleUpgradeDialog::Template());
    // If no dialog could be shown, nothing is recorded and the tutorial's hand stays where it is.
    if (!dialog)
        return;
    _dialog = Ref<CastleUpgradeDialog>(*dialog);
    _dialogKind = kind;
    // Each handler holds its own kind and does not read _dialogKind, which changes as soon as a
    // dialog for another building opens.
    dialog->UpgradeClicked = [this, kind] { OnUpgradePressed(kind); };
    dialog->CompleteClicked = [this, kind] { OnCompletePressed(kind); };
    dialog->ResSpeedupClicked = [this, kind] { OnResSpeedupPressed(kind); };
    dialog->AdsSpeedupClicked = [this, kind] { OnAdsSpeedupPressed(kind); };
    // Costs shown in the dialog follow what the player holds.
    GameEnv::UserEnv().CostChanged.Add(dialog, [this](const std::string& cost, int before, int after) {
        // Looked up at each change, so a dialog that is closing is no longer refreshed.
        CastleUpgradeDialog* open = OpenDialog();
        if (!open)
            return;
        open->UpdateResourceLabels(cost, before, after);
        if (open->CurrentMode() == CastleUpgradeDialog::Mode::Upgrade)
            RefreshDialog();
    });
    // A closing dialog is no longer the castle's open one, so that the tutorial's hand may come back while it fades.
    dialog->OnClose = [this, dialog, close = std::move(dialog->OnClose)] {
        // A newer dialog may already have taken this place, and the closing of the older one must
        // not clear it.
        if (_dialog.Get() == dialog)
            _dialog = {};
        // The handler the dialog had before was moved into this one and still runs from here, so
        // wrapping it loses nothing.
        if (close)
            close();
        if (GameEnv::IsTutorial())
            SyncTutorialLater().Forget();
    };
    // The tutorial's hand leaves the building for the dialog.
    if (GameEnv::IsTutorial())
        if (TutorialPanel* tutorial = GameEnv::TutorialPanel())
            tutorial->HideTutorial();
    RefreshDialog();
    RunDialogTutorial(kind, GameEnv::CastleEnv().GetBuilding(kind)->IsUpgrading());
}

Task<> CastleSection::SyncTutorialLater() {
    // The callers run inside a dialog's closing handlers. Waiting a frame lets those finish before
    // the tutorial looks at what is open.
    co_await NextFrame();
    SyncTutorial();
}

void CastleSection::RefreshDialog() {
    CastleUpgradeDialog* dialog = OpenDialog();
    if (!dialog)
        return;
    const Building& building = *GameEnv::CastleEnv().GetBuilding(_dialogKind);
    const VOBuilding* next = castle_rules::NextRow(building);
    // An upgrading building gives Complete when ready and Speedup until then. An idle one gives
    // Upgrade while a next row exists, and Empty after the last level.
    CastleUpgradeDialog::Mode mode = CastleUpgradeDialog::Mode::Empty;
    if (building.IsUpgrading())
        mode = building.ReadyToComplete ? CastleUpgradeDialog::Mode::Complete : CastleUpgradeDialog::Mode::Speedup;
    else if (next)
        mode = CastleUpgradeDialog::Mode::Upgrade;
    // The dialog's second may end the time before the building's timer does: the same completion, once.
    dialog->TimeEnded = nullptr;
    // Only this mode has time running, so in the other modes the handler stays cleared.
    if (mode == CastleUpgradeDialog::Mode::Speedup)
        dialog->TimeEnded = [this, kind = _dialogKind] {
            // Read anew when the time ends: the building's own timer may have marked the upgrade
            // ready first, and then nothing more is done.
            const Building& upgrading = *GameEnv::CastleEnv().GetBuilding(kind);
            if (upgrading.IsUpgrading() && !upgrading.ReadyToComplete &&
                GameEnv::GameTime() >= castle_rules::UpgradeEnd(upgrading))
                UpgradeComplete(kind, false);
        };
    dialog->Assign(building, next, mode);
}

void CastleSection::OnUpgradePressed(const std::string& kind) {
    CastleUpgradeDialog* dialog = OpenDialog();
    Building& building = *GameEnv::CastleEnv().GetBuilding(kind);
    if (!castle_rules::CanUpgradeBuilding(GameEnv::UserEnv(), building)) {
        // A second press after the start finds the building upgrading: it pays nothing again.
        if (dialog && !building.IsUpgrading()) {
            // A refusal has two causes. If the requirement is met, resources must be lacking;
            // otherwise the requirement is what the text names.
            dialog->HighlightMissing();
            UIFactory::FlightText(
                Lang::GetString(dialog->IsRequirementOk() ? "lb_not_enough_resources" : "lb_requirement_not_met"),
                true);
        }
        return;
    }
    // A guided step goes straight on to the speed-up; otherwise the player watches the timer on the building.
    const bool guided = IsGuidedPair(kind);
    if (dialog && !guided)
        dialog->WeakClose();
    StartUpgradeBuilding(kind);
    if (!guided)
        return;
    RefreshDialog();
    RunDialogTutorial(kind, true);
}

// Expects the caller to have checked CanUpgradeBuilding. The rules start the upgrade first,
// because InitBuildingSignal returns without a timer for a building that is not upgrading.
void CastleSection::StartUpgradeBuilding(const std::string& kind) {
    Building& building = *GameEnv::CastleEnv().GetBuilding(kind);
    castle_rules::StartUpgradeBuilding(GameEnv::UserEnv(), building, GameEnv::GameTime());
    UpdateBuildingData(building);
    InitBuildingSignal(building);
    SoundManager::PlayGeneralIfStarted(GeneralSound::PressUpgrade);
}

void CastleSection::OnCompletePressed(const std::string& kind) {
    const Building& building = *GameEnv::CastleEnv().GetBuilding(kind);
    // A late second press finds the level raised already.
    if (!building.IsUpgrading() || !building.ReadyToComplete) {
        RefreshDialog();
        return;
    }
    if (CastleUpgradeDialog* dialog = OpenDialog())
        dialog->WeakClose();
    UpgradeComplete(kind, true);
}

void CastleSection::OnResSpeedupPressed(const std::string& kind) {
    Building& building = *GameEnv::CastleEnv().GetBuilding(kind);
    // The timer may have run out between the dialog's ticks: show the Complete mode rather than fail.
    if (!building.IsUpgrading() || building.ReadyToComplete) {
        RefreshDialog();
        return;
    }
    const double now = GameEnv::GameTime();
    // Worked out from the time left at the press, so it can differ from a price shown a moment
    // earlier.
    const int price = castle_rules::CalcSpeedupCost(castle_rules::UpgradeTimeLeft(building, now));
    // Too few crystals lead to the shop or an alert, and the upgrade with its timer is left
    // untouched.
    if (!GameEnv::UserEnv().CheckCost(VOCost::Crystal, price)) {
        Dialogs::ShowShopOrAlert(VOCost::Crystal);
        return;
    }
    // The timer was armed for the old end, which the speed-up makes void; left running, it would
    // report the same upgrade as ended once more.
    TryClearBuildingSignal(kind);
    castle_rules::SpeedupUpgradeForCost(GameEnv::UserEnv(), building, now);
    UpdateBuildingData(building);
    RefreshDialog();
    RunDialogTutorial(kind, true);
    SoundManager::PlayGeneralIfStarted(GeneralSound::PressUpgrade);
}

void CastleSection::OnAdsSpeedupPressed(const std::string& kind) {
    Building& building = *GameEnv::CastleEnv().GetBuilding(kind);
    if (!building.IsUpgrading() || building.ReadyToComplete) {
        RefreshDialog();
        return;
    }
    // Remembered because the reward comes later. If the upgrade from level 1 was completed during
    // the advert, the building is at 2 by then: the reward is not applied and the count of views
    // is reset.
    const int level = building.Level;
    const Ref<CastleSection> self(*this);
    EntityAdsViewsHelper& ads = building.SpeedupUpgradeAdsViewsHelper();
    const bool asked = ads.OnShowAdsButtonClicked(
        castle_rules::Placement,
        [self, kind, level] {
            if (!GameEnv::Exists())
                return;
            Building& target = *GameEnv::CastleEnv().GetBuilding(kind);
            bool applied = false;
            if (target.Level == level) {
                applied =
                    castle_rules::SpeedupUpgradeForFree(target, castle_rules::AdsSpeedupStep, GameEnv::GameTime());
            } else {
                target.SpeedupUpgradeAdsViewsHelper().ResetProgress();
            }
            // Reward and save come before the check of the section, so the player keeps the
            // shortened time even if the castle screen is gone.
            GameEnv::Saves().Save(SaveProgress::None);
            GameEnv::SendFactToStat(castle_rules::Placement, applied ? "SpeedupUpgrade" : "SpeedupUpgradeFail",
                                    "btAdsRV", false, false, {{"kind", kind}});
            if (!self)
                return;
            // Re-arm the timer at the earlier end, or mark it ready.
            self->TryClearBuildingSignal(kind);
            // The old timer has to be cleared first, as a second one for the same kind would fail.
            // If the new end is already past, this marks the upgrade ready without a timer.
            self->InitBuildingSignal(target);
            self->UpdateBuildingData(target);
            // The dialog may have been closed while the advert ran; the building itself is up to
            // date all the same.
            if (self->OpenDialog())
                self->RefreshDialog();
            else
                Log::Warning("rv callback: null dialog");
        },
        [](const std::string& placement, std::function<void()> onReward) {
            GameEnv::ShowRewardedVideo(std::move(onReward), placement);
        });
    // Past the limit a press says so, with the count, and asks for no advert.
    if (!asked)
        UIFactory::FlightText(ads.LimitText());
}

void CastleSection::OnClickBuildingUI(const std::string& kind) {
    Building& building = *GameEnv::CastleEnv().GetBuilding(kind);
    const double now = GameEnv::GameTime();
    // The mining button should be active only while there is something to collect, so a press
    // without it means the panel and the rules disagree.
    if (!castle_rules::CanCollect(building, now))
        Fail("Cant collect resource from building {}, but UI Element is active", kind);
    const MiningCollect result = castle_rules::CollectMining(GameEnv::UserEnv(), building, now, BonusPercent());
    if (result.Shown > 0)
        SoundManager::PlayGeneralIfStarted(GeneralSound::PressCollect);
    // The amount rises from the collect button, white on grey.
    UIFactory::FlightOptions options;
    options.textColor = UIFactory::WhiteTextColor;
    options.outlineColor = Color(0.5f, 0.5f, 0.5f, 1);
    options.isScale = true;
    if (CastleBuildingPanel* panel = Panel(kind); panel && UIFactory::InfoUI()) {
        // The button's place is turned into the info layer's own coordinates and flattened to its
        // plane. Without a panel or that layer the text keeps its default position.
        Vec3 local = UIFactory::InfoUI()->InverseTransformPoint(panel->m_MiningButton->GetNode().Position());
        local.z = 0;
        options.customPosition = local;
    }
    UIFactory::FlightText(std::to_string(result.Shown), options);
    // Something left behind means the store could not take it all, so a second text tells the
    // player it is full.
    if (result.Left > 0)
        UIFactory::FlightText(Lang::GetString("desc_warehouse_full"), true);
    // Comes last, so that panel, dust counter and save all take in the collected state.
    UpdateBuildingData(building);
}

} // namespace vm::game
