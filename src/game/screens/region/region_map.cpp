/*
 * Runs the region screen: a column of interface over a 3D road with levels, chests and bonus
 * points. ShowSection picks the region, and ShowRegionOf checks it and has BuildWorld create the
 * road. The views that BuildWorld collects in _points, _chests and _bonusPoints serve the taps,
 * the tutorial's hand and OnLateUpdate, which moves the level numbers after their points.
 * HideSection stores the view, drops the subscriptions and destroys the world, so a node of the
 * road must not be kept beyond a visit or a change of region.
 */
#include "game/screens/region/region_map.h"

#include "engine/assets/catalogue.h"
#include "engine/input/collider.h"
#include "engine/models/model_properties.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/screen.h"
#include "game/menu/hud_buttons.h"
#include "game/menu/main_menu_panel.h"
#include "game/screens/region/difficulty_selector.h"
#include "game/screens/region/energy_block.h"
#include "game/screens/region/enter_level_dialog.h"
#include "game/screens/region/player_level_up_dialog.h"
#include "game/screens/region/region_chest_dialog.h"
#include "game/screens/region/regions_dialog.h"
#include "game/settings/lighting.h"
#include "game/shell/camera_manager.h"
#include "game/shell/tutorial_panel.h"
#include "game/ui/dialogs.h"
#include "game/ui/shop_rewards_dialog.h"
#include "game/ui/sound_manager.h"
#include "game/ui/ui_factory.h"
#include "game/ui/widgets/pointer_handlers.h"
#include "kit/lang.h"
#include "kit/quorvane.h"
#include "rules/config/board_contents.h"
#include "rules/config/board_map.h"
#include "rules/config/conf.h"
#include "rules/config/references.h"
#include "rules/model/activities/bonus_map_env.h"
#include "rules/model/events/dice_event_env.h"
#include "rules/model/navigation.h"
#include "rules/model/user_env.h"
#include "rules/save/save_manager.h"

namespace vm::game {

using namespace ui;

namespace {

/// World units of scroll for one screen unit of a drag, on the reference screen's height.
constexpr float DragScale = 0.01f;
// A drag of 100 units gives 0.01 * 100 * 1920 / 1920 = 1 world unit on a screen 1920 high and 2 on
// one 960 high, so the same share of the screen scrolls the same distance.
constexpr float ReferenceHeight = 1920;
/// The difficulty switch: the room of one button, wide enough for the longest name at full size, and its picture.
constexpr float DifficultySlot = 270;
constexpr float DifficultyButtonSize = 120;
constexpr const char* SwitchRegionsSound = "Sounds/UI/Click";
constexpr const char* OpenChestSound = "Sounds/Board/ChestOpen";
/// Where the tutorial's hand taps a level's pedestal, from its centre: beside the number rather than over it.
constexpr Vec3 HandBesideNumber{0.7f, 0, 0};

// The language key of a difficulty's name: Hard gives "diff_hard".
std::string DifficultyKey(CombatDifficulty difficulty) {
    return fmt::format("diff_{}", ToLower(EnumName(difficulty)));
}

/// Drags on the map scroll it along its road.
class MapDrag : public Component, public IDragHandler {
public:
    explicit MapDrag(std::function<void(float)> drag) : _drag(std::move(drag)) {}
    void OnDrag(PointerEvent& event) override {
        // The floor of 1 keeps the division below defined when the screen reports no height.
        const float height = std::max(1, Screen::Height());
        _drag(DragScale * event.delta.y * ReferenceHeight / height);
    }

private:
    std::function<void(float)> _drag;
};

/// The two walls of a region's road, as the lower and the upper scroll limit. Walls set the wrong way round are taken
/// in order rather than left to break every drag.
std::pair<float, float> GetZConstrains(const Node& map) {
    // A missing wall counts as 0. Walls at 12 and -3 come back as -3 and 12, which std::clamp in
    // Drag relies on, since its lower bound may not exceed its upper one.
    const Node* wall1 = map.Find("Wall1");
    const Node* wall2 = map.Find("Wall2");
    const float z1 = wall1 ? wall1->LocalPosition().z : 0;
    const float z2 = wall2 ? wall2->LocalPosition().z : 0;
    return std::minmax(z1, z2);
}

// Puts one material on every mesh under the node. When the material is missing, the node keeps the
// look it came with and only a warning is logged.
void SetLook(Node& node, const std::string& key) {
    const auto material = Catalogue::Find<Material>(key);
    if (!material) {
        Log::Warning("The region look {} is missing", key);
        return;
    }
    for (MeshRenderer* renderer : node.GetAllInChildren<MeshRenderer>())
        renderer->material = *material;
}

} // namespace

Element RegionMap::Build() {
    // Used for the band's height, for the room the body leaves above itself and for the place of
    // the side buttons, so the three move together when it changes.
    constexpr float BandHeight = 150;
    Element header = Panel(theme::Band, {Literal("", theme::Heading).Name("RegionName").Bind(_regionName)})
                         .Name("RegionHeader")
                         .Bind(_header)
                         .FillWidth();
    // The map itself is the 3D scene under this column, open to taps wherever the column leaves it bare.
    Element body = Column({std::move(header),
                           // The switch unfolds over the energy's place, which makes way for it meanwhile.
                           Box({DifficultySelector::Template("Difficulty", DifficultySlot, DifficultyButtonSize)
                                    .Bind(_selector)
                                    .At(anchor::Left, DifficultySlot / 2),
                                EnergyBlock::Template().Bind(_energy).At(anchor::Right)})
                               .Name("RegionControls")
                               .Bind(_controls)
                               .Height(DifficultySelector::Height(DifficultyButtonSize))
                               .FillWidth()})
                       .Name("Body")
                       .Pad(theme::Gap)
                       .Gap(theme::GapSmall)
                       .AlignTop()
                       .Stretch({theme::Gap, MainMenuPanel::PageRoom, theme::Gap, BandHeight + theme::Gap});
    Element band =
        BoxPanel(
            theme::Band,
            {Label("section_region", theme::Title).Name("Title").Bind(_title).NoWrap().Stretch(Insets::Sides(140, 16))})
            .Name("Band")
            .DockTop()
            .Height(BandHeight);
    // The side buttons stand below the switch and the energy, at the screen's edges.
    constexpr float Below = -(BandHeight + 2 * theme::Gap + 150 + DifficultyButtonSize);
    Elements overlay{Tappable(Icon("UI/MainMenu/settings", theme::IconMedium + theme::Gap))
                         .Name("SettingsButton")
                         .Bind(SettingsButton)
                         .At(anchor::TopLeft, theme::Gap, -theme::GapSmall),
                     View<HudButtonsLeftPanel>().Bind(LeftPanel).At(anchor::TopLeft, theme::Gap, Below),
                     View<HudButtonsRightPanel>().Bind(RightPanel).At(anchor::TopRight, -theme::Gap, Below)};
    // The level numbers follow their points over the map, under everything else.
    // Behind the open difficulty switch: a tap anywhere else folds it.
    return Box({Box().Name("PointLabels").Bind(_labels).Stretch().PassThrough(),
                Tappable(Box()).Name("CloseDifficultySelectorBgButton").Bind(_closeSelector).Stretch().Hidden(),
                SafeBox({std::move(band), std::move(body)}), SafeBox(std::move(overlay))});
}

// These handlers are added once and stay through every hide and show, unlike the ones in
// _whileShown, which come and go with each visit.
void RegionMap::OnCreated() {
    AddScriptCommands();
    // The tutorial's hand would stand over the page; it comes back on the map when the page closes.
    SettingsButton->Clicked.Add(this, [] {
        if (TutorialPanel* panel = GameEnv::TutorialPanel(); panel && GameEnv::IsTutorial())
            panel->HideTutorial();
        GameEnv::ShowSettings();
    });
    _closeSelector->Clicked.Add(this, [this] { CloseSelector(); });
    _selector->Clicked.Add(
        this, [this](CombatDifficulty difficulty, std::optional<int>) { OnDifficultyClicked(difficulty); });
}

Task<> RegionMap::ShowSection(int) {
    // The node is activated first because ShowRegionOf builds the world only while it is active.
    GetNode().SetActive(true);
    if (GameEnv::Exists()) {
        const CombatDifficulty difficulty = GameEnv::UserEnv().CurrentDifficulty;
        // A copy of the view HideSection stored. Its region and difficulty are compared with those
        // on show before its scroll is used.
        const RegionSave last = GameEnv::Navigation().Region;
        GameEnv::ProcessSubscriptions();
        // The fair may have begun or ended while the player was away; the map is shown whatever happens there.
        try {
            GameEnv::DiceEventEnv().CalcCurrentDiceEvent(true);
        } catch (const std::exception& error) {
            // The error is reported and swallowed, so a failure in the event calculation does not
            // stop the steps below.
            Quorvane::ReportError(error, "RegionMediator.OnShow: error when CalcCurrentDiceEvent");
        }
        if (LeftPanel)
            LeftPanel->Init(false);
        if (RightPanel)
            RightPanel->Init(false);
        // A level won since the last visit is shown first.
        PlayerLevelUpDialog::TryShow();
        // Building the world already scrolls to the focus level, so the saved scroll has to be set
        // after this call or it would be overwritten.
        ShowRegionOf(GameEnv::Navigation().GetLastRegionId(difficulty), difficulty);
        AssignDifficultySelector();
        // The scroll left on another region (the tutorial's second level overrides the view) is not this road's.
        if (last.Id == _regionId && last.Difficulty == difficulty)
            SetScroll(last.Scroll);
        SubscribeWhileShown();
        // Dialogs on show (a level-up) take the hints over until they close.
        _dialogsOpen = Dialogs::OpenCount();
        if (GameEnv::IsTutorial())
            OnChangeTutorial();
    }
    // The region map brings its own navigation into the bar once the bar is still.
    MainMenuPanel* menu = Main::Instance ? Main::Instance->Menu() : nullptr;
    // In region mode ShowRegionOf has already set the arrows, so only a bar that has yet to change
    // mode needs the wait below.
    if (!menu || menu->IsRegionMode())
        co_return;
    // The wait can last many frames, so the bar is held by a Ref and tested again afterwards.
    const Ref<MainMenuPanel> bar(*menu);
    co_await WaitWhile([bar] { return bar && bar->IsLocked(); });
    if (bar && !bar->IsRegionMode())
        bar->ShowRegionMode();
    // The player may have left during the wait. The arrows are set only if this screen is still
    // active, and from the region and difficulty on show now rather than those from before the
    // wait.
    if (bar && GameEnv::Exists() && GetNode().IsActive()) {
        const auto [left, right] = RegionArrows(GameEnv::UserEnv(), *Conf::GetRegion(_regionId), _difficulty);
        bar->UpdateLeftRightButtons(left, right);
    }
}

// The list is emptied first, so showing the screen twice without hiding it does not leave two
// handlers on one event; a single tap on an arrow would then move two regions.
void RegionMap::SubscribeWhileShown() {
    _whileShown.clear();
    if (MainMenuPanel* menu = Main::Instance ? Main::Instance->Menu() : nullptr) {
        _whileShown.push_back(menu->OnLeft.Subscribe([this] {
            SoundManager::PlayOneShot(SwitchRegionsSound);
            ChangeRegion(-1);
        }));
        _whileShown.push_back(menu->OnRight.Subscribe([this] {
            SoundManager::PlayOneShot(SwitchRegionsSound);
            ChangeRegion(+1);
        }));
        _whileShown.push_back(menu->OnRegion.Subscribe([this, menu] {
            if (GameEnv::GetCurrentSectionId() == GameSectionId::Region && menu->IsRegionMode())
                ShowRegionsDialog();
        }));
    }
    _whileShown.push_back(GameEnv::BonusMapEnv().OnBonusMapUpdate.Subscribe([this] { OnBonusMapUpdate(); }));
    _whileShown.push_back(GameEnv::IsTutorialChanged().Subscribe([this](bool) { OnChangeTutorial(); }));
}

// Unlike HideSection this does not store the view; it only lets go of the subscriptions and the
// world.
void RegionMap::OnDestroyed() {
    _whileShown.clear();
    ClearWorld();
}

void RegionMap::HideSection() {
    // The view to come back to, when there was one.
    if (_map && GameEnv::Exists()) {
        // This has to run before ClearWorld: once _map is reset, Scroll returns 0 and the position
        // would be lost.
        RegionSave& save = GameEnv::Navigation().Region;
        save.Id = _regionId;
        save.Scroll = Scroll();
        save.Difficulty = _difficulty;
    }
    // Leaving with a dialog open, as a fight does, gives the bar its region button back.
    if (MainMenuPanel* menu = Main::Instance ? Main::Instance->Menu() : nullptr; menu && _backMode && !menu->IsLocked())
        menu->HideRegionBackMode();
    // The next visit starts from the plain bar, so SyncBackMode asks for the back button afresh if
    // a dialog calls for it.
    _backMode = false;
    _whileShown.clear();
    ClearWorld();
    GetNode().SetActive(false);
}

// Dialogs get the back press first, and only when none takes it does the screen lead to the
// castle. One press therefore does not both close a dialog and leave the map.
void RegionMap::OnBackClick() {
    if (Dialogs::Back())
        return;
    if (MainMenuPanel* menu = Main::Instance ? Main::Instance->Menu() : nullptr)
        menu->OnCastleClicked(true);
}

// Both checks come before any field is written, so a refused region leaves the one on show as it
// was. The id must not lie below the difficulty's first region and must exist in the
// configuration. While the screen is hidden only the ids, the header and the bar are updated, and
// the world is left for the next show.
void RegionMap::ShowRegionOf(int regionId, CombatDifficulty difficulty) {
    const int first = FirstRegionOf(difficulty);
    if (regionId < first)
        Fail("AssignRegion: tried to assign RegionId={} on {}", regionId, difficulty);
    if (!Conf::GetRegion(regionId))
        Fail("not found region by id={}", regionId);
    _regionId = regionId;
    _difficulty = difficulty;
    RefreshHeader();
    if (GetNode().IsActive()) {
        BuildWorld();
        // Each region's biome brings its own light and finish, also when the map changes within one visit.
        const BoardMapBiome biome = Conf::GetRegion(regionId)->Biome;
        if (PostProcessingManager::Instance())
            PostProcessingManager::UpdateVolume(GameSectionId::Region, biome);
        if (LightManager::Instance())
            LightManager::SetGameSection(GameSectionId::Region, biome);
    }
    if (MainMenuPanel* menu = Main::Instance ? Main::Instance->Menu() : nullptr) {
        const auto [left, right] = RegionArrows(GameEnv::UserEnv(), *Conf::GetRegion(regionId), difficulty);
        menu->UpdateLeftRightButtons(left, right);
        menu->TryRefreshRegionsNewIcon(difficulty);
    }
}

// Steps to the neighbouring region id, from 3 to 2 with a delta of -1, and keeps the difficulty. A
// target that is not configured fails here and one below the difficulty's first region fails in
// ShowRegionOf, so the arrows should be offered only where a neighbour exists.
void RegionMap::ChangeRegion(int delta) {
    const int target = _regionId + delta;
    if (!Conf::GetRegion(target))
        Fail("not found region by id={}", target);
    ShowRegionOf(target, _difficulty);
    AssignDifficultySelector();
}

void RegionMap::ChangeDifficulty(CombatDifficulty difficulty, int regionId, bool tryKeepScroll) {
    GameEnv::UserEnv().CurrentDifficulty = difficulty;
    // The scroll is read before the rebuild, which moves the road to the focus level. It is kept
    // only within the same region, because another road has its own walls and a position on this
    // one means nothing there.
    const std::optional<float> scroll = tryKeepScroll && regionId == _regionId ? std::optional(Scroll()) : std::nullopt;
    ShowRegionOf(regionId, difficulty);
    if (scroll)
        SetScroll(*scroll);
}

void RegionMap::OnDifficultyClicked(CombatDifficulty difficulty) {
    // Folded, the switch shows the difficulty on show; a tap unfolds it.
    if (!_selector->IsOpen()) {
        _selector->Open().Forget();
        _closeSelector->GetNode().SetActive(true);
        return;
    }
    // A tap on the difficulty already on show only folds the switch, without rebuilding the map.
    if (difficulty == _difficulty) {
        CloseSelector();
        return;
    }
    // The state is worked out again at the tap rather than taken from the button, so it reflects
    // the player's progress at this moment.
    switch (GetDifficultySelectorState(GameEnv::UserEnv(), difficulty, _difficulty)) {
    case DifficultySelectorState::Disabled: {
        const VORequirement& requirement = difficulty == CombatDifficulty::Hard
                                               ? References::DIFFICULTY_HARD_REQUIREMENT
                                               : References::DIFFICULTY_HEROIC_REQUIREMENT;
        Dialogs::ShowAlert(Lang::getReplaceString(
            "difficulty_locked", {{"__VALUE1__", Lang::GetString(DifficultyKey(difficulty))},
                                  {"__VALUE2__", std::to_string(requirement.IntValue)},
                                  {"__VALUE3__", Lang::GetString(DifficultyKey(LowerDifficulty(difficulty)))}}));
        return;
    }
    case DifficultySelectorState::Normal:
        SwitchDifficulty(difficulty).Forget();
        return;
    // Nothing changes in these states, and the switch stays unfolded.
    case DifficultySelectorState::Active:
    case DifficultySelectorState::RequiresInit:
        return;
    }
}

// The map changes at once while the switch is still folding, and the switch gets its new states
// only after it has folded. The button behind it is hidden first, so a tap during the folding
// cannot reach CloseSelector and start a second Close.
Task<> RegionMap::SwitchDifficulty(CombatDifficulty difficulty) {
    _closeSelector->GetNode().SetActive(false);
    ChangeDifficulty(difficulty, GameEnv::Navigation().GetLastRegionId(difficulty), false);
    co_await _selector->Close();
    AssignDifficultySelector();
}

// May be called with the switch already folded; then only the button behind it is hidden. A static
// switch is not folded either.
void RegionMap::CloseSelector() {
    _closeSelector->GetNode().SetActive(false);
    if (_selector->IsOpen() && !_selector->IsStatic())
        _selector->Close().Forget();
}

// The three states are worked out relative to _difficulty, so this has to be called after
// ShowRegionOf or ChangeDifficulty has set it. The button behind the switch is hidden as well,
// since the switch is taken to be folded from here on.
void RegionMap::AssignDifficultySelector() {
    if (!GameEnv::Exists())
        return;
    const vm::UserEnv& user = GameEnv::UserEnv();
    _selector->Assign(_difficulty, GetDifficultySelectorState(user, CombatDifficulty::Normal, _difficulty),
                      GetDifficultySelectorState(user, CombatDifficulty::Hard, _difficulty),
                      GetDifficultySelectorState(user, CombatDifficulty::Heroic, _difficulty));
    _closeSelector->GetNode().SetActive(false);
}

void RegionMap::RefreshHeader() {
    _regionName->SetText(Lang::GetString(fmt::format("region{}", _regionId)));
    // The language may have changed since the screen was built.
    _title->SetKey("section_region");
}

// The positions are level ids, not indexes: OnBonusMapUpdate looks up the ids of prize-carrying
// levels among them.
std::vector<int> RegionMap::BonusPositions() const {
    std::vector<int> positions;
    for (const BonusMapPtr& map : GameEnv::BonusMapEnv().Maps())
        positions.push_back(map->MapPosition);
    return positions;
}

// The index counts from 0 and the anchors in the road from 1, so index 0 finds "Chest1". Null
// comes back without a road or past the last anchor, which is how BuildWorld counts the anchors.
Node* RegionMap::ChestAnchor(int index) const {
    return _map ? _map->Find(fmt::format("Chest{}", index + 1)) : nullptr;
}

// Replaces the whole road with the one of _regionId, which must be a configured region, as
// ShowRegionOf has checked. The order matters at the end: the scroll limits have to be known and
// the points placed before Drag can bring the focus level into view.
void RegionMap::BuildWorld() {
    ClearWorld();
    const VORegion& region = *Conf::GetRegion(_regionId);
    Node& world = Node::Create("RegionWorld");
    _world = NodeRef(world);
    Catalogue::Get<Prefab>(
        fmt::format("Objects/Biomes/Background/{}Background.prefab", VOBoardMap::GetBiomePath(region.Biome)))
        ->Instantiate(world);
    Node& map =
        Catalogue::Get<Prefab>(fmt::format("Objects/RegionMaps/RegionMap{}.prefab", _regionId))->Instantiate(world);
    map.SetName("RegionRoad");
    _map = NodeRef(map);
    // The level the player has reached in this difficulty; AssignPoint compares every level with
    // it.
    const int current = GameEnv::UserEnv().GetMapId(_difficulty);
    const int last = region.MapIds.empty() ? 0 : region.MapIds.back();
    const auto pointTemplate = Catalogue::Get<Prefab>("Objects/RegionBase/RegionPointPrefab.prefab");
    // A road drawn for another count of levels is a content fault, told here rather than as a level gone missing.
    int pointAnchors = 0;
    // The count stops at the first gap: a road with Point1, Point2 and Point4 counts as 2 and
    // fails against a region of 3 levels.
    while (map.Find(fmt::format("Point{}", pointAnchors + 1)))
        ++pointAnchors;
    if (pointAnchors != SizeOf(region.MapIds))
        Fail("Region points count mismatch");
    for (std::size_t i = 0; i < region.MapIds.size(); ++i) {
        // The count check above guarantees an anchor for every index. Level i stands at the anchor
        // numbered i + 1.
        Node& anchor = *map.Find(fmt::format("Point{}", i + 1));
        const int mapId = region.MapIds[i];
        Node& point = pointTemplate->Instantiate(anchor);
        point.SetName(fmt::format("Level{}", mapId));
        AssignPoint(point, mapId, current, last);
        Node& label = RowPanel(theme::Pill, {Literal(std::to_string(mapId), theme::Number).NoWrap()})
                          .Name(fmt::format("LevelNumber{}", mapId))
                          .Instantiate(NodeRef(*_labels))
                          .GetNode();
        // The anchor is kept rather than the pedestal, because the label, the focus and the
        // tutorial's hand all need only the place on the road.
        _points.push_back({mapId, NodeRef(anchor), NodeRef(label)});
    }

    const std::vector<RegionChestData> chests =
        BuildRegionChests(GameEnv::UserEnv(), region, _difficulty, BonusPositions());
    int anchors = 0;
    while (ChestAnchor(anchors))
        ++anchors;
    // Chests and anchors are matched by order alone, so one anchor too many or too few would put
    // every later chest in the wrong place. Opened chests count too, because they keep their
    // anchor.
    if (anchors != SizeOf(chests))
        Fail("Region chests count mismatch ({}/{})", anchors, chests.size());
    for (std::size_t i = 0; i < chests.size(); ++i) {
        Node& anchor = *ChestAnchor(static_cast<int>(i));
        // An opened chest leaves its anchor bare unless a bonus map has taken the place.
        // PlaceChest refuses opened chests, so the state has to be tested here.
        if (chests[i].State != RegionChestState::Opened)
            PlaceChest(anchor, chests[i]);
        else if (chests[i].HasBonusMap)
            PlaceBonusPoint(anchor, chests[i].MapIndex);
    }

    std::tie(_minZ, _maxZ) = GetZConstrains(map);
    // Drags anywhere on the ground scroll the map.
    map.Add<Collider>(Collider::Shape::Box, Vec3(16, 0.2f, _maxZ - _minZ + 14), Vec3(0, -0.1f, (_minZ + _maxZ) / 2));
    map.Add<MapDrag>([this](float delta) { Drag(delta); });

    // The tutorial's second level, else the current one, else the last, stands in front of the camera.
    const int focus = GameEnv::ActiveTutorial() == TutorialFlag::StartSecondMap ? 2 : current;
    const auto found = std::ranges::find_if(_points, [focus](const PointView& view) { return view.mapId == focus; });
    // When the focus level is not in this region, as on a road the player has already finished,
    // the last level is shown; a region without levels is not scrolled.
    const PointView* shown = found != _points.end() ? &*found : (_points.empty() ? nullptr : &_points.back());
    // Moving the road by the negated z of the anchor brings that anchor to z 0, as far as the
    // walls allow. An anchor at z 8 moves the road by -8.
    if (shown)
        Drag(-shown->anchor->Position().z);
}

// The pedestal holds a plain and a "Final" set of parts. All are switched off, then the set for
// this level is lit: the base for every level, the portal for those reached and the glow for the
// current one. With current 5 and last 10, level 3 shows base and portal, level 5 adds the glow,
// and level 10 shows only its final base. A part missing from the prefab is skipped.
void RegionMap::AssignPoint(Node& point, int mapId, int current, int last) {
    const bool final = mapId == last;
    for (const char* part : {"Point", "PointPortal", "PointGlow", "FinalPoint", "FinalPointPortal", "FinalPointGlow"})
        if (Node* node = point.Find(part))
            node->SetActive(false);
    const std::string prefix = final ? "Final" : "";
    const std::string difficulty = ToLower(EnumName(_difficulty));
    if (Node* node = point.Find(prefix + "Point"))
        node->SetActive(true);
    if (Node* portal = point.Find(prefix + "PointPortal"); portal && current >= mapId) {
        SetLook(*portal, fmt::format("Objects/RegionBase/portal_{}.mat", difficulty));
        portal->SetActive(true);
    }
    if (Node* glow = point.Find(prefix + "PointGlow"); glow && current == mapId) {
        SetLook(*glow, fmt::format("Objects/RegionBase/cylinder_mat_{}.mat", difficulty));
        glow->SetActive(true);
    }
    point.Add<Collider>(Collider::Shape::Cylinder, Vec3(1.2f, 1.0f, 1.2f), Vec3(0, 0.5f, 0));
    auto& click = point.Add<PointerClickHandler>();
    // The id is captured by value, and whether the level may be entered is decided at the tap, so
    // a locked pedestal is clickable too and can explain itself.
    click.Clicked.Add(this, [this, mapId](PointerEvent&) { OnClickPoint(mapId); });
}

void RegionMap::PlaceChest(Node& anchor, const RegionChestData& chest) {
    if (chest.State == RegionChestState::Opened)
        Fail("Chest already opened on initialization");
    Node& node = Catalogue::Get<Prefab>("Objects/RegionBase/RegionChestPrefab.prefab")->Instantiate(anchor);
    node.SetName(fmt::format("MapChest{}", chest.MapIndex));
    // The effect marks a chest that is ready to take. A shut one stays clickable, and OnClickChest
    // shows its prize with the lock.
    if (Node* effect = node.Find("Effect"))
        effect->SetActive(chest.State == RegionChestState::Available);
    node.Add<Collider>(Collider::Shape::Box, Vec3(1.1f, 1.0f, 1.0f), Vec3(0, 0.45f, 0));
    const int mapId = chest.MapIndex;
    node.Add<PointerClickHandler>().Clicked.Add(this, [this, mapId](PointerEvent&) { OnClickChest(mapId); });
    _chests.push_back({mapId, NodeRef(node)});
}

void RegionMap::PlaceBonusPoint(Node& anchor, int mapId) {
    Node& node = Catalogue::Get<Prefab>("Objects/RegionBase/RegionBonusPointPrefab.prefab")->Instantiate(anchor);
    node.SetName(fmt::format("BonusPoint{}", mapId));
    node.Add<Collider>(Collider::Shape::Cylinder, Vec3(1.0f, 1.4f, 1.0f), Vec3(0, 0.6f, 0));
    node.Add<PointerClickHandler>().Clicked.Add(this, [this, mapId](PointerEvent&) { OnClickBonusPoint(mapId); });
    _bonusPoints.push_back({mapId, NodeRef(node)});
}

// The chest is only hidden and its entry stays in _chests until the world is cleared, so
// ShownChests has to look at the node's state. A level without a chest on this road fails.
void RegionMap::RemoveChest(int mapId) {
    const auto found = std::ranges::find_if(_chests, [mapId](const PlacedView& view) { return view.mapId == mapId; });
    if (found == _chests.end())
        Fail("RemoveChest: no chest of level {}", mapId);
    if (found->node)
        found->node->SetActive(false);
}

// Brings one anchor in line with the wanted state and does nothing when it already matches, so
// repeated updates add no second point. The level id finds the point, while chestIndex, counted
// from 0, finds the anchor for a new one.
void RegionMap::ChangeBonusMap(int mapId, int chestIndex, bool hasBonusMap) {
    const auto found =
        std::ranges::find_if(_bonusPoints, [mapId](const PlacedView& view) { return view.mapId == mapId; });
    if (hasBonusMap && found == _bonusPoints.end()) {
        if (Node* anchor = ChestAnchor(chestIndex))
            PlaceBonusPoint(*anchor, mapId);
    } else if (!hasBonusMap && found != _bonusPoints.end()) {
        // The node is destroyed before the entry goes, since the entry holds the reference to it.
        if (found->node)
            found->node->Destroy();
        _bonusPoints.erase(found);
    }
}

void RegionMap::OnBonusMapUpdate() {
    if (_difficulty != CombatDifficulty::Normal || !_map)
        return;
    const std::vector<int> positions = BonusPositions();
    const UserProgressData& progress = GameEnv::UserEnv().GetProgress(_difficulty);
    int i = 0;
    for (const int mapId : PrizeCarryingMaps(*Conf::GetRegion(_regionId), CombatDifficulty::Normal)) {
        // While a chest has not been collected it still stands on its anchor, so a bonus point has
        // to wait until the level is among the collected ones.
        if (Contains(progress.CollectedChestBonuses, mapId))
            ChangeBonusMap(mapId, i, Contains(positions, mapId));
        // The index advances for uncollected chests too, because it stands for the anchor. With
        // prizes on levels 2, 5 and 8 and only 5 collected, level 5 still gets index 1, which is
        // "Chest2".
        ++i;
    }
}

// Can be called with nothing built, which BuildWorld does on the first visit. The level numbers
// hang under _labels in the interface and not under the world, so destroying the world leaves them
// behind and they are destroyed one by one.
void RegionMap::ClearWorld() {
    if (_world)
        _world->Destroy();
    _world = {};
    _map = {};
    for (PointView& point : _points)
        if (point.label)
            point.label->Destroy();
    _points.clear();
    _chests.clear();
    _bonusPoints.clear();
}

void RegionMap::Drag(float deltaZ) {
    if (!_map)
        return;
    Vec3 position = _map->Position();
    // The limits apply to the negated position, as the road moves and the camera does not. With
    // limits -3 and 12, a road at 0 dragged by -20 gives 20, is clamped to 12 and ends at -12.
    const float v = std::clamp(-(position.z + deltaZ), _minZ, _maxZ);
    position.z = -v;
    _map->SetPosition(position);
    // The hand was placed at a world position and does not follow the road by itself, so it is
    // placed again after each move.
    if (GameEnv::Exists() && GameEnv::IsTutorial())
        TryShowTutorialUI();
}

// Points the hand at something on the road, which two steps need: the chest of level 2 or the
// pedestal of level 2. Either must be on the road during its step, or the call fails. An open
// dialog suppresses the hand here, and OnChangeTutorial then looks for a button to point at
// instead.
void RegionMap::TryShowTutorialUI() {
    const TutorialFlag step = GameEnv::ActiveTutorial();
    TutorialPanel* panel = GameEnv::TutorialPanel();
    if (step == TutorialFlag::None || !panel || Dialogs::OpenCount() > 0)
        return;
    Node* target = nullptr;
    if (step == TutorialFlag::ShowRegionChest) {
        const auto chest = std::ranges::find(_chests, 2, &PlacedView::mapId);
        if (chest == _chests.end() || !chest->node)
            Fail("TryShowTutorialUI: no chest of level 2");
        target = chest->node.Get();
    } else if (step == TutorialFlag::StartSecondMap) {
        const auto point = std::ranges::find(_points, 2, &PointView::mapId);
        if (point == _points.end() || !point->anchor)
            Fail("TryShowTutorialUI: no point of level 2");
        target = point->anchor.Get();
    }
    if (!target)
        return;
    Vec3 position = target->Position();
    // The hand hangs down and right of its fingertip: on a level it taps the pedestal's right side, so that the
    // number in front of the pedestal stays in sight.
    if (step == TutorialFlag::StartSecondMap)
        position += HandBesideNumber;
    panel->ShowTapScreenWorldPosition(TutorialTapStyle::Circle, position, position, 0, 0);
}

// Runs when the step changes, when the screen is shown and when the number of open dialogs
// changes. The hand goes to the road first and then, if the step has one, to a button. In
// ShowRegionChest it taps the chest while no dialog is open, and the take button once the chest's
// dialog is up.
void RegionMap::OnChangeTutorial() {
    if (!GameEnv::Exists())
        return;
    const TutorialFlag step = GameEnv::ActiveTutorial();
    MainMenuPanel* menu = Main::Instance ? Main::Instance->Menu() : nullptr;
    PushButton* castle = menu && menu->MainCastleButton() ? menu->MainCastleButton()->Button.Get() : nullptr;
    // The castle button is shut during the two steps that are played on the map, so the player
    // cannot walk away from them.
    if (castle)
        castle->SetInteractable(step != TutorialFlag::StartSecondMap && step != TutorialFlag::ShowRegionChest);
    if (_map)
        TryShowTutorialUI();
    Node* target = nullptr;
    switch (step) {
    case TutorialFlag::UpgradeEquipment:
        target = castle ? &castle->GetNode() : nullptr;
        break;
    case TutorialFlag::ShowRegionChest:
        if (RegionChestDialog* chest = Dialogs::FindDialog<RegionChestDialog>())
            target = &chest->TakeButton().GetNode();
        break;
    case TutorialFlag::BuildLibrary:
        // The prize covers the map, so its close button comes first; the castle is the target once
        // the prize has gone.
        if (ShopRewardsDialog* prize = Dialogs::FindDialog<ShopRewardsDialog>(); prize && prize->m_CloseButton)
            target = &prize->m_CloseButton->GetNode();
        else if (castle)
            target = &castle->GetNode();
        break;
    default:
        break;
    }
    TutorialPanel* panel = GameEnv::TutorialPanel();
    if (!target || !panel)
        return;
    // The hand follows its button, which may still be coming in with its dialog.
    panel->ShowTapScreenOn(TutorialTapStyle::Circle, *target, 50);
}

// Called every frame with the state the open dialogs ask for. Nothing happens when the bar already
// has it. Otherwise the change waits until the bar is in region mode, unlocked and through with
// the previous change, so a dialog closed quickly does not hide the back button while it is still
// coming in.
void RegionMap::SyncBackMode(bool wanted) {
    MainMenuPanel* menu = Main::Instance ? Main::Instance->Menu() : nullptr;
    // The bar takes the change once it is still; until then it is asked again every frame.
    if (wanted == _backMode || !menu || !menu->IsRegionMode() || menu->IsLocked() || !_backModeChange.IsDone())
        return;
    _backMode = wanted;
    if (wanted) {
        _backModeChange = menu->ShowRegionBackMode(false);
        _backModeChange.Forget();
    } else {
        menu->HideRegionBackMode();
    }
}

float RegionMap::Scroll() const {
    return _map ? _map->LocalPosition().z : 0;
}

// Sets the position directly, without the clamping of Drag and without moving the tutorial's hand.
// It should therefore be given only a value that Scroll returned on the same region, as both
// callers do.
void RegionMap::SetScroll(float value) {
    if (!_map)
        return;
    Vec3 position = _map->LocalPosition();
    position.z = value;
    _map->SetLocalPosition(position);
}

std::vector<int> RegionMap::ShownChests() const {
    std::vector<int> shown;
    for (const PlacedView& chest : _chests)
        if (chest.node && chest.node->IsActive())
            shown.push_back(chest.mapId);
    return shown;
}

// Needs no look at the nodes, unlike ShownChests, because ChangeBonusMap erases the entry along
// with its point.
std::vector<int> RegionMap::ShownBonusPoints() const {
    std::vector<int> shown;
    for (const PlacedView& point : _bonusPoints)
        shown.push_back(point.mapId);
    return shown;
}

void RegionMap::OnLateUpdate() {
    // A dialog has come or gone: the tutorial's hand follows.
    if (const std::size_t open = Dialogs::OpenCount(); open != _dialogsOpen) {
        _dialogsOpen = open;
        if (GameEnv::Exists() && GameEnv::IsTutorial())
            OnChangeTutorial();
    }
    // The entry dialog's energy stands in for the map's while it is open, and the unfolded switch takes the energy's
    // room for its names.
    const bool entryOpen = Dialogs::FindDialog<EnterLevelDialog>() != nullptr;
    if (_energy)
        _energy->GetNode().SetActive(!entryOpen && !(_selector && _selector->IsOpen()));
    SyncBackMode(entryOpen || Dialogs::FindDialog<RegionsDialog>() != nullptr);
    // Without a main camera the numbers keep their last place and visibility.
    const Camera* lens = Camera::Main();
    if (!lens)
        return;
    // A number sits just in front of its pedestal, and goes under the header rather than through it: as soon as its
    // pill would reach the difficulty's caption, not once its middle has passed under it.
    const float ceiling = _controls ? _controls->WorldRect().min.y : std::numeric_limits<float>::max();
    for (PointView& point : _points) {
        if (!point.anchor || !point.label)
            continue;
        const Vec3 screen = lens->WorldToScreenPoint(point.anchor->Position() + Vec3(0, 0, -0.75f));
        point.label->SetPosition({screen.x, screen.y, 0});
        // The label is moved before its rectangle is read, so the test applies to its new place. A
        // point behind the camera has no positive z and is hidden. With the ceiling at 1500, a
        // number whose top edge is at 1490 shows and one at 1510 does not, even if its point is at
        // 1480.
        point.label->SetActive(screen.z > 0 && std::max(screen.y, point.label->WorldRect().max.y) < ceiling);
    }
}

void RegionMap::OnClickPoint(int mapId) {
    // The checks run from the level's own lock to the tutorial's limits, so a locked level
    // explains itself even during a step that ignores taps on open ones.
    const LevelEntryCheck check = CheckLevelEntry(GameEnv::UserEnv(), mapId, _difficulty);
    // Why the level is shut stands beside its number, not on it.
    const auto refuse = [&](std::string text) {
        Ref<Node> about;
        // A number under the header is inactive, so the text then goes to the anchor on the road
        // instead.
        for (const PointView& point : _points)
            if (point.mapId == mapId)
                about = point.label && point.label->IsActive() ? point.label : Ref<Node>(point.anchor.Get());
        UIFactory::FlightText(std::move(text), UIFactory::FlightOptions{.isScale = true, .about = about});
    };
    switch (check.Lock) {
    case LevelLock::AboveProgress:
    case LevelLock::BelowFirst:
        refuse(Lang::getReplaceString("msg_level_locked", "__VALUE__", std::to_string(check.ShownLevel)));
        return;
    case LevelLock::LowerDifficulty:
        refuse(Lang::getReplaceString("msg_level_locked_difficulty",
                                      {{"__VALUE1__", std::to_string(check.ShownLevel)},
                                       {"__VALUE2__", Lang::GetString(DifficultyKey(check.Lower))}}));
        return;
    case LevelLock::Open:
        break;
    }
    const TutorialFlag step = GameEnv::ActiveTutorial();
    // In these steps the hand points at a chest or a button, so a tap on an open level is dropped
    // without a message.
    if (step == TutorialFlag::UpgradeEquipment || step == TutorialFlag::ShowRegionChest ||
        step == TutorialFlag::BuildLibrary)
        return;
    // Other levels are refused here with the message of a locked level, even when their own check
    // says they are open.
    if (step == TutorialFlag::StartSecondMap && mapId != 2) {
        refuse(Lang::getReplaceString("msg_level_locked", "__VALUE__", std::to_string(check.ShownLevel)));
        return;
    }
    if (GameEnv::IsTutorial())
        if (TutorialPanel* panel = GameEnv::TutorialPanel())
            panel->HideTutorial();
    EnterLevelDialog* dialog = EnterLevelDialog::Open(mapId, _difficulty);
    if (!dialog)
        return;
    // The callback rebuilds the map before it comes back to the dialog, so the dialog is held by a
    // Ref and tested before it is refreshed.
    const Ref<EnterLevelDialog> entry(*dialog);
    dialog->SetBlessingButton(LeftPanel ? LeftPanel->m_HudBlessingButton : Ref<HudBlessingButton>());
    dialog->OnDifficultyChange = [this, entry](CombatDifficulty difficulty, int level) {
        // The level may lie in another region, so its region is looked up first. If it is the one
        // on show, the scroll is kept and the road does not jump behind the dialog. The switch is
        // assigned afterwards, as it reads the new _difficulty.
        ChangeDifficulty(difficulty, Conf::GetRegionIndexByMapIndex(level), true);
        AssignDifficultySelector();
        if (entry)
            entry->Refresh(level, difficulty);
    };
}

void RegionMap::OnClickChest(int mapId) {
    const VOBoardMap* map = Conf::GetBoardMap(mapId);
    if (!map)
        Fail("OnClickChest: no level {}", mapId);
    if (GameEnv::IsTutorial())
        if (TutorialPanel* panel = GameEnv::TutorialPanel())
            panel->HideTutorial();
    SoundManager::PlayOneShot(OpenChestSound);
    // The current level itself still counts as locked: with the player at level 5, the chest of
    // level 4 can be taken and that of level 5 cannot.
    const bool locked = mapId >= GameEnv::UserEnv().GetMapId(_difficulty);
    RegionChestDialog* dialog = RegionChestDialog::Open();
    if (!dialog)
        return;
    dialog->Assign(*map, Conf::GetRewards(_difficulty, mapId), locked);
    // A locked chest is only looked at. Assign has made its button inactive, and no handler is
    // added.
    if (locked)
        return;
    if (mapId == 2)
        GameEnv::UserEnv().TrySendStatisticsStageFlag(StatisticsStage::ClickRegionChest1, true);
    const Ref<RegionChestDialog> chest(*dialog);
    // The dialog is closed before the prize is claimed, so the dialogs that TakeChest opens do not
    // come up over it.
    dialog->AddEvent(dialog->TakeButton(), [this, chest, mapId] {
        if (chest)
            chest->Close();
        SoundManager::PlayGeneral(GeneralSound::ChooseAmmunition);
        TakeChest(mapId);
    });
}

void RegionMap::TakeChest(int mapId) {
    // The step moves on before the prize dialog opens, so that OnChangeTutorial finds BuildLibrary
    // and points at that dialog's close button.
    if (GameEnv::ActiveTutorial() == TutorialFlag::ShowRegionChest) {
        GameEnv::CompleteTutorialFlag(TutorialFlag::ShowRegionChest);
        GameEnv::UserEnv().TrySendStatisticsStageFlag(StatisticsStage::OpenRegionChest1, true);
        GameEnv::SetActiveTutorial(TutorialFlag::BuildLibrary);
    }
    const std::vector<VOCost> prize = ClaimMapChestReward(GameEnv::UserEnv(), mapId, _difficulty);
    // With an empty prize the chest stays on the road, and nothing is saved or shown.
    if (prize.empty())
        return;
    RemoveChest(mapId);
    // A level the prize brings waits under the prize, which is shown first.
    PlayerLevelUpDialog::TryShow();
    // The save is asked for before the prize is shown, so it does not depend on the player closing
    // that dialog.
    SaveManager::Instance().Save(SaveProgress::Secondary);
    ShopRewardsDialog* shown = GameEnv::ShowShopRewardsDialog(prize, {});
    // The step changed before the prize was shown: the hand moves onto it, and on to the castle once it closes.
    if (shown && GameEnv::IsTutorial()) {
        OnChangeTutorial();
        shown->OnHideAnimMethodFinished.Add(this, [this] { OnChangeTutorial(); });
    }
    // The bonus maps may take the chest's place, which the update event draws.
    GameEnv::BonusMapEnv().HandleChestClick(mapId);
}

void RegionMap::OnClickBonusPoint(int mapId) {
    if (GameEnv::IsTutorial())
        return;
    GameEnv::ShowHub(2, mapId);
}

} // namespace vm::game
