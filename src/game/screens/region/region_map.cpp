#include "game/screens/region/region_map.h"

#include "engine/assets/catalogue.h"
#include "engine/input/collider.h"
#include "engine/script/script_driver.h"
#include "game/menu/hud_buttons.h"
#include "game/menu/main_menu_panel.h"
#include "game/screens/region/enter_level_dialog.h"
#include "game/ui/dialogs.h"
#include "game/ui/ui_factory.h"
#include "game/ui/widgets/pointer_handlers.h"
#include "game/ui/widgets/resource_view.h"
#include "kit/lang.h"
#include "rules/combat/control/run_bot.h"
#include "rules/combat/control/run_controller.h"
#include "rules/combat/engine/combat_env.h"
#include "rules/config/board_map.h"
#include "rules/config/conf.h"
#include "rules/model/level_entry.h"
#include "rules/model/navigation.h"
#include "rules/model/user_env.h"
#include "rules/save/save_manager.h"

namespace vm::game {

using namespace ui;

namespace {

/// Room that the page leaves under its content for the bottom bar.
constexpr float MenuRoom = theme::IconLarge + 2 * theme::Gap;
constexpr std::array Difficulties{CombatDifficulty::Normal, CombatDifficulty::Hard, CombatDifficulty::Heroic};

std::string DifficultyKey(CombatDifficulty difficulty) {
    return fmt::format("diff_{}", ToLower(EnumName(difficulty)));
}

/// For scripts: the rules' bot plays the level to a win off screen, as a player at the board would. A few runs are
/// allowed, since a run may be lost.
Task<> BotWinLevel(ScriptDriver::Arguments words) {
    if (!GameEnv::Exists() || words.size() < 2)
        throw std::runtime_error("bot_win_level MAP: the game has not started, or no map is named");
    const int mapId = std::stoi(words[1]);
    const CombatDifficulty difficulty = GameEnv::UserEnv().CurrentDifficulty;
    vm::CombatEnv& env = GameEnv::CombatEnv();
    RunBot bot(BotPolicy::Greedy, 1);
    bool won = false;
    for (int tries = 0; tries < 5 && !won; ++tries) {
        env.InitRegular(mapId, difficulty);
        RunController controller(env);
        won = bot.Play(controller).IsWin;
        controller.Close();
    }
    if (!won)
        throw std::runtime_error(fmt::format("bot_win_level: level {} was not won", mapId));
    GameEnv::UserEnv().CheckLevelChanges();
    SaveManager::Instance().Save(SaveProgress::None);
    // A map on show is drawn again at the new progress.
    if (GameEnv::GetCurrentSectionId() == GameSectionId::Region)
        GameEnv::ShowRegion();
    co_return;
}

int RegionOfProgress(CombatDifficulty difficulty) {
    const int mapId = std::min(GameEnv::UserEnv().GetMapId(difficulty), Conf::FinalLevelId);
    return Conf::GetRegionIndexByMapIndex(std::max(mapId, FirstLevelOf(difficulty)));
}

} // namespace

Element RegionMap::Build() {
    constexpr float BandHeight = 150;
    Elements difficultyButtons;
    _difficultyButtons.resize(Difficulties.size());
    for (std::size_t i = 0; i < Difficulties.size(); ++i) {
        const CombatDifficulty difficulty = Difficulties[i];
        difficultyButtons.push_back(Button(DifficultyKey(difficulty), theme::Quiet)
                                        .Name(fmt::format("Difficulty{}", EnumName(difficulty)))
                                        .Bind(_difficultyButtons[i])
                                        .FillWidth());
    }
    Element header =
        Row({IconButton(theme::art::ArrowLeft, theme::IconMedium).Name("PrevRegion").Bind(_prevRegion),
             Panel(theme::Band, {Literal("", theme::Heading).Name("RegionName").Bind(_regionName)}).FillWidth(),
             IconButton(theme::art::ArrowRight, theme::IconMedium).Name("NextRegion").Bind(_nextRegion)})
            .Gap(theme::GapSmall)
            .AlignMiddle();
    // The map itself is the 3D scene under this column, open to taps wherever the column leaves it bare.
    Element body = Column({std::move(header), Row(std::move(difficultyButtons)).Gap(theme::GapSmall).FillWidth(),
                           Row({ResourceView::Template("energy")})})
                       .Name("Body")
                       .Pad(theme::Gap)
                       .Gap(theme::GapSmall)
                       .AlignTop()
                       .Stretch({theme::Gap, MenuRoom, theme::Gap, BandHeight + theme::Gap});
    Element band =
        BoxPanel(
            theme::Band,
            {Label("section_region", theme::Title).Name("Title").Bind(_title).NoWrap().Stretch(Insets::Sides(140, 16))})
            .Name("Band")
            .DockTop()
            .Height(BandHeight);
    Elements overlay{Tappable(Icon("UI/MainMenu/settings", theme::IconMedium + theme::Gap))
                         .Name("SettingsButton")
                         .Bind(SettingsButton)
                         .At(anchor::TopLeft, theme::Gap, -theme::GapSmall)};
    return Box({SafeBox({std::move(band), std::move(body)}), SafeBox(std::move(overlay))});
}

void RegionMap::OnCreated() {
    ScriptDriver::AddCommand("bot_win_level", BotWinLevel);
    SettingsButton->Clicked.Add(this, [] { GameEnv::ShowSettings(); });
    _prevRegion->Clicked.Add(this, [this] { ShowRegionOf(_regionId - 1, _difficulty); });
    _nextRegion->Clicked.Add(this, [this] { ShowRegionOf(_regionId + 1, _difficulty); });
    for (std::size_t i = 0; i < Difficulties.size(); ++i) {
        const CombatDifficulty difficulty = Difficulties[i];
        _difficultyButtons[i]->Clicked.Add(this, [this, difficulty] {
            if (difficulty == _difficulty)
                return;
            if (!GameEnv::UserEnv().CheckDifficultyRequirement(difficulty)) {
                UIFactory::FlightText(Lang::getReplaceString("msg_difficulty_locked", "__VALUE__",
                                                             Lang::GetString(DifficultyKey(difficulty))));
                return;
            }
            GameEnv::UserEnv().CurrentDifficulty = difficulty;
            ShowRegionOf(RegionOfProgress(difficulty), difficulty);
        });
    }
}

Task<> RegionMap::ShowSection(int) {
    GetNode().SetActive(true);
    if (GameEnv::Exists()) {
        const CombatDifficulty difficulty = GameEnv::UserEnv().CurrentDifficulty;
        const RegionSave& last = GameEnv::Navigation().Region;
        const int regionId = last.Id >= 0 && last.Difficulty == difficulty ? last.Id : RegionOfProgress(difficulty);
        ShowRegionOf(regionId, difficulty);
    }
    // The region map brings its own navigation into the bar once the bar is still.
    MainMenuPanel* menu = Main::Instance ? Main::Instance->Menu() : nullptr;
    if (!menu || menu->IsRegionMode())
        co_return;
    const Ref<MainMenuPanel> bar(*menu);
    co_await WaitWhile([bar] { return bar && bar->IsLocked(); });
    if (bar && !bar->IsRegionMode())
        bar->ShowRegionMode();
}

void RegionMap::OnDestroyed() {
    ClearWorld();
}

void RegionMap::HideSection() {
    ClearWorld();
    GetNode().SetActive(false);
}

void RegionMap::OnBackClick() {
    if (Dialogs::Back())
        return;
    if (MainMenuPanel* menu = Main::Instance ? Main::Instance->Menu() : nullptr)
        menu->OnCastleClicked(true);
}

void RegionMap::ShowRegionOf(int regionId, CombatDifficulty difficulty) {
    const int top = RegionOfProgress(difficulty);
    regionId = std::clamp(regionId, 1, std::max(1, top));
    if (!Conf::GetRegion(regionId))
        Fail("RegionMap: no region {}", regionId);
    _regionId = regionId;
    _difficulty = difficulty;
    RegionSave& save = GameEnv::Navigation().Region;
    save.Id = regionId;
    save.Difficulty = difficulty;
    RefreshHeader();
    if (GetNode().IsActive())
        BuildWorld();
}

void RegionMap::RefreshHeader() {
    _regionName->SetText(Lang::GetString(fmt::format("region{}", _regionId)));
    // The language may have changed since the screen was built.
    _title->SetKey("section_region");
    for (std::size_t i = 0; i < Difficulties.size(); ++i)
        if (TextLabel* label = _difficultyButtons[i]->GetNode().GetInChildren<TextLabel>())
            label->SetKey(DifficultyKey(Difficulties[i]));
    _prevRegion->SetInteractable(_regionId > 1);
    _nextRegion->SetInteractable(_regionId < RegionOfProgress(_difficulty));
    for (std::size_t i = 0; i < Difficulties.size(); ++i)
        _difficultyButtons[i]->SetInteractable(Difficulties[i] != _difficulty);
}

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
    _map = NodeRef(map);
    const int current = GameEnv::UserEnv().GetMapId(_difficulty);
    const int last = region.MapIds.empty() ? 0 : region.MapIds.back();
    const auto pointTemplate = Catalogue::Get<Prefab>("Objects/RegionBase/RegionPointPrefab.prefab");
    Node* focus = nullptr;
    for (std::size_t i = 0; i < region.MapIds.size(); ++i) {
        Node* anchor = map.Find(fmt::format("Point{}", i + 1));
        if (!anchor)
            Fail("Region points count mismatch");
        const int mapId = region.MapIds[i];
        Node& point = pointTemplate->Instantiate(*anchor);
        point.SetName(fmt::format("Level{}", mapId));
        AssignPoint(point, mapId, current, last);
        if (mapId == current || (!focus && i + 1 == region.MapIds.size()))
            focus = anchor;
    }
    // The map is moved so that the current level stands at z 0, in front of the camera.
    if (focus)
        map.SetPosition({0, 0, -focus->Position().z});
}

void RegionMap::AssignPoint(Node& point, int mapId, int current, int last) {
    const bool final = mapId == last;
    for (const char* part : {"Point", "PointPortal", "PointGlow", "FinalPoint", "FinalPointPortal", "FinalPointGlow"})
        if (Node* node = point.Find(part))
            node->SetActive(false);
    const std::string prefix = final ? "Final" : "";
    const bool open = CheckLevelEntry(GameEnv::UserEnv(), mapId, _difficulty).Lock == LevelLock::Open;
    if (Node* node = point.Find(prefix + "Point"))
        node->SetActive(true);
    if (Node* node = point.Find(prefix + "PointPortal"))
        node->SetActive(open || current >= mapId);
    if (Node* node = point.Find(prefix + "PointGlow"))
        node->SetActive(current == mapId);
    point.Add<Collider>(Collider::Shape::Cylinder, Vec3(1.2f, 1.0f, 1.2f), Vec3(0, 0.5f, 0));
    auto& click = point.Add<PointerClickHandler>();
    click.Clicked.Add(this, [this, mapId](PointerEvent&) { OnClickPoint(mapId); });
}

void RegionMap::ClearWorld() {
    if (_world)
        _world->Destroy();
    _world = {};
    _map = {};
}

void RegionMap::OnClickPoint(int mapId) {
    const LevelEntryCheck check = CheckLevelEntry(GameEnv::UserEnv(), mapId, _difficulty);
    switch (check.Lock) {
    case LevelLock::AboveProgress:
    case LevelLock::BelowFirst:
        UIFactory::FlightText(
            Lang::getReplaceString("msg_level_locked", "__VALUE__", std::to_string(check.ShownLevel)));
        return;
    case LevelLock::LowerDifficulty:
        UIFactory::FlightText(Lang::getReplaceString("msg_level_locked_difficulty",
                                                     {{"__VALUE1__", std::to_string(check.ShownLevel)},
                                                      {"__VALUE2__", Lang::GetString(DifficultyKey(check.Lower))}}));
        return;
    case LevelLock::Open:
        break;
    }
    const TutorialFlag step = GameEnv::ActiveTutorial();
    if (step == TutorialFlag::UpgradeEquipment || step == TutorialFlag::ShowRegionChest ||
        step == TutorialFlag::BuildLibrary)
        return;
    if (step == TutorialFlag::StartSecondMap && mapId != 2) {
        UIFactory::FlightText(
            Lang::getReplaceString("msg_level_locked", "__VALUE__", std::to_string(check.ShownLevel)));
        return;
    }
    EnterLevelDialog::Open(mapId, _difficulty);
}

} // namespace vm::game
