/*
 * Moves the player between the sections of the game, one switch at a time, over one record of the
 * scene shared by the whole file. The section methods pick an id and a biome and go through
 * LoadSection, which waits out a running switch, raises the flag and lets SetGameSection do the
 * work. That hides every section, loads the content, sets camera, music and light, and shows the
 * section that answers to the id. AssignScene has to supply the sections first, or there is none
 * to find.
 */
#include "game/shell/game_env.h"

#include "base/error.h"
#include "base/log.h"
#include "game/combat/fx/vfx_manager.h"
#include "game/content/section_content.h"
#include "game/menu/main_menu_panel.h"
#include "game/settings/debug_element.h"
#include "game/settings/lighting.h"
#include "game/shell/camera_manager.h"
#include "game/shell/tutorial_panel.h"
#include "game/ui/sound_manager.h"
#include "game/ui/ui_factory.h"
#include "game/ui/widgets/camera_views.h"
#include "rules/combat/engine/combat_env.h"
#include "rules/config/board_map.h"
#include "rules/config/conf.h"
#include "rules/model/user_env.h"

namespace vm::game {
namespace {

// The sections are borrowed pointers and must stay valid until the list is replaced or cleared.
// ForgetScene resets everything here but the event and the switch count, so subscribers and the
// count outlive a restart.
struct SceneState {
    NodeRef mainUI;
    Ref<TutorialPanel> tutorial;
    std::vector<IGameSection*> sections;
    IGameSection* current = nullptr;
    Event<IGameSection*> currentSectionChanged;
    BoardMapBiome biome = BoardMapBiome::Forest;
    int switches = 0;
    /// A switch is under way; the next one waits for it rather than fail on the busy content manager.
    bool switching = false;
};
SceneState scene;

void SwitchCamera(GameSectionId id) {
    switch (id) {
    case GameSectionId::BoardCombat:
    case GameSectionId::BoardEditor:
    case GameSectionId::Region:
        // The board enters its fight mode from here by itself.
        CameraManager::SetRegionCamera(true);
        return;
    case GameSectionId::Barracks:
        CameraManager::SetBarracksCamera();
        return;
    case GameSectionId::Castle:
    // A custom section has no camera of its own and uses the castle's.
    case GameSectionId::Custom:
        CameraManager::SetCastleCamera();
        return;
    }
}

// Asked twice in a switch, and both answers must agree: false drops the combat effects before the
// content loads, true loads them after it.
bool ShowsFights(GameSectionId id) {
    return id == GameSectionId::BoardCombat || id == GameSectionId::BoardEditor;
}

void SwitchLook(GameSectionId id, BoardMapBiome biome) {
    // Kept even when neither manager exists, so CurrentBiome still answers with the last switch's
    // biome.
    scene.biome = biome;
    if (PostProcessingManager::Instance())
        PostProcessingManager::UpdateVolume(id, biome);
    if (LightManager::Instance())
        LightManager::SetGameSection(id, biome);
}

Task<> SetGameSection(GameSectionId id, BoardMapBiome biome, int variance,
                      std::shared_ptr<GameContentDynamicWhitelist> whitelist, bool showLoadPanel,
                      bool hideFixedCameraFrameView) {
    // The overlay stays on across the switch; only what it pointed at goes.
    if (GameEnv::Exists() && GameEnv::IsTutorial())
        if (TutorialPanel* tutorial = GameEnv::TutorialPanel())
            tutorial->HideTutorial();
    if (hideFixedCameraFrameView)
        if (const Ref<FixedCameraFrameView>& frame = UIFactory::FixedCameraFrameView())
            frame->Hide(true);
    if (FpsOverlay* fps = FpsOverlay::Instance())
        fps->ResetAvg();
    // Cleared before the event, so a listener that asks for CurrentSection gets null, the same as
    // its argument.
    scene.current = nullptr;
    GameEnv::CurrentSectionChanged()(nullptr);
    // Each section is told to hide, not just the current one, so HideSection must cope with a
    // section that is not on screen.
    for (IGameSection* section : scene.sections)
        section->HideSection();
    // Released before the sync, so that the drop after it frees their templates.
    if (!ShowsFights(id))
        VFXManager::UnloadCombatVFX();
    co_await SectionContent::Load(id, biome, std::move(whitelist), showLoadPanel);
    // Death and shield effects are held while a board is shown.
    if (ShowsFights(id))
        co_await VFXManager::TryLoadCombatVFX();
    SwitchCamera(id);
    // Only the combat board gets combat music; the editor shows fights too but plays the castle's.
    if (SoundManager::IsStarted())
        SoundManager::ChangeBackground(id == GameSectionId::BoardCombat ? BackgroundMusic::Combat
                                                                        : BackgroundMusic::Castle);
    if (MainMenuPanel* menu = MainMenuPanel::Instance())
        menu->GetNode().SetActive(MainMenuPanel::IsShownIn(id));
    SwitchLook(id, biome);
    // The custom screen is not in the list, so the current section stays null and listeners get no
    // second call. Camera, music and light are already set by now.
    if (id == GameSectionId::Custom)
        co_return;
    // The last section that answers to the id is the one shown.
    for (auto it = scene.sections.rbegin(); it != scene.sections.rend(); ++it) {
        if ((*it)->GetSectionId() != id)
            continue;
        // Set before the wait, so code that runs while the section builds its screen already sees
        // it as current. Listeners hear of it only once ShowSection has finished.
        scene.current = *it;
        co_await (*it)->ShowSection(variance);
        GameEnv::CurrentSectionChanged()(*it);
        co_return;
    }
}

// Returns an empty list, not null, when there are no rules or the combat has no map or hero.
std::shared_ptr<GameContentDynamicWhitelist> SectionWhitelist(GameSectionId id) {
    if (!GameRules::Exists())
        return std::make_shared<GameContentDynamicWhitelist>();
    if (id == GameSectionId::BoardCombat) {
        const vm::CombatEnv& combat = GameRules::CombatEnv();
        // A board with no run shows nothing of its own.
        if (!combat.BoardMap() || !combat.PlayerHero())
            return std::make_shared<GameContentDynamicWhitelist>();
        return SectionContent::WhitelistForBattle(combat);
    }
    return SectionContent::WhitelistFor(id);
}

BoardMapBiome BattleBiome() {
    if (!GameRules::Exists())
        return BoardMapBiome::Forest;
    const VOBoardMap* map = GameRules::CombatEnv().BoardMap();
    return map ? map->Biome : BoardMapBiome::Forest;
}

} // namespace

void GameEnv::AssignScene(Node& mainUI, std::vector<IGameSection*> sections) {
    scene.mainUI = NodeRef(mainUI);
    scene.sections = std::move(sections);
    scene.current = nullptr;
}

void GameEnv::ForgetScene() {
    scene.mainUI = {};
    scene.tutorial = {};
    scene.sections.clear();
    scene.current = nullptr;
    scene.biome = BoardMapBiome::Forest;
    scene.switching = false;
}

bool GameEnv::IsSwitching() {
    return scene.switching;
}

const Ref<Node>& GameEnv::MainUI() {
    return scene.mainUI;
}

TutorialPanel* GameEnv::TutorialPanel() {
    return scene.tutorial.Get();
}

void GameEnv::SetTutorialPanel(Ref<class TutorialPanel> panel) {
    scene.tutorial = std::move(panel);
}

IGameSection* GameEnv::CurrentSection() {
    return scene.current;
}

GameSectionId GameEnv::GetCurrentSectionId() {
    // This also holds in the middle of a switch: on the way from the region to a battle it says
    // Castle until the battle section is picked.
    return scene.current ? scene.current->GetSectionId() : GameSectionId::Castle;
}

Event<IGameSection*>& GameEnv::CurrentSectionChanged() {
    return scene.currentSectionChanged;
}

BoardMapBiome GameEnv::CurrentBiome() {
    return scene.biome;
}

int GameEnv::SwitchCount() {
    return scene.switches;
}

Task<> GameEnv::LoadSection(GameSectionId id, BoardMapBiome biome, int variance, bool hideFixedCameraFrameView) {
    // Counted before the wait, so a switch that is still queued is in the number already.
    ++scene.switches;
    if (scene.switching)
        co_await WaitWhile([] { return scene.switching; });
    scene.switching = true;
    // The destructor lowers the flag also when a step throws; otherwise every later switch would
    // wait for good.
    struct Done {
        ~Done() { scene.switching = false; }
    } done;
    if (Exists())
        UpdateTimeScale();
    // The barracks open over the castle's own look, and the way back is as quick: no loading panel either way.
    const bool fromBarracks = scene.current && scene.current->GetSectionId() == GameSectionId::Barracks;
    // Worked out after the wait and before SetGameSection clears the current section. Barracks to
    // castle gives false, region to castle gives true, and anything to the barracks gives false.
    const bool showLoadPanel = id != GameSectionId::Barracks && !(id == GameSectionId::Castle && fromBarracks);
    co_await SetGameSection(id, biome, variance, SectionWhitelist(id), showLoadPanel, hideFixedCameraFrameView);
    // Still under the flag, so a waiting switch cannot start until this one is finished.
    co_await SectionContent::Finish();
    if (Exists())
        UpdateTimeScale();
}

// Hands the task back so that a caller can wait for the castle; the region, barracks, battle and
// custom methods start theirs and return at once.
Task<> GameEnv::ShowCastle() {
    return LoadSection(GameSectionId::Castle, BoardMapBiome::Forest, 0, true);
}

BoardMapBiome GameEnv::RegionBiome() {
    if (!Exists())
        return BoardMapBiome::Forest;
    // The region that the map will show: the one it was left at, else the one of the player's map, else the last
    // once every level is won.
    const VORegion* region = Conf::GetRegion(Navigation().GetLastRegionId(UserEnv().CurrentDifficulty));
    return region ? region->Biome : BoardMapBiome::Forest;
}

void GameEnv::ShowRegion() {
    LoadSection(GameSectionId::Region, RegionBiome(), 0, true).Forget();
}

void GameEnv::ShowBarracks(int variance, bool hideFixedCameraFrameView) {
    LoadSection(GameSectionId::Barracks, BoardMapBiome::Forest, variance, hideFixedCameraFrameView).Forget();
}

void GameEnv::ShowBattle() {
    LoadSection(GameSectionId::BoardCombat, BattleBiome(), 0, true).Forget();
}

void GameEnv::LoadCustomSection(int variance, bool hideFixedCameraFrameView) {
    LoadSection(GameSectionId::Custom, BoardMapBiome::Forest, variance, hideFixedCameraFrameView).Forget();
}

void GameEnv::ShowDestination(Destination destination) {
    switch (destination) {
    case Destination::Castle:
        ShowCastle().Forget();
        return;
    case Destination::Region:
        ShowRegion();
        return;
    case Destination::Battle:
        ShowBattle();
        return;
    }
    // Each case returns, so only a value outside the three gets here, and the message carries its
    // number.
    Fail("No section for {}", static_cast<int>(destination));
}

} // namespace vm::game
