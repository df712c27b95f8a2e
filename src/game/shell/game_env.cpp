#include "game/shell/game_env.h"

#include "base/error.h"

namespace vm::game {
namespace {

struct SceneState {
    NodeRef mainUI;
    std::vector<IGameSection*> sections;
    IGameSection* current = nullptr;
    Event<IGameSection*> currentSectionChanged;
};
SceneState scene;

Task<> SetGameSection(GameSectionId id, int variance) {
    scene.current = nullptr;
    GameEnv::CurrentSectionChanged()(nullptr);
    for (IGameSection* section : scene.sections)
        section->HideSection();
    if (id == GameSectionId::Custom)
        co_return;
    // The last section that answers to the id is the one shown.
    for (auto it = scene.sections.rbegin(); it != scene.sections.rend(); ++it) {
        if ((*it)->GetSectionId() != id)
            continue;
        scene.current = *it;
        co_await (*it)->ShowSection(variance);
        GameEnv::CurrentSectionChanged()(*it);
        co_return;
    }
}

} // namespace

void GameEnv::AssignScene(Node& mainUI, std::vector<IGameSection*> sections) {
    scene.mainUI = NodeRef(mainUI);
    scene.sections = std::move(sections);
    scene.current = nullptr;
}

void GameEnv::ForgetScene() {
    scene.mainUI = {};
    scene.sections.clear();
    scene.current = nullptr;
}

IGameSection* GameEnv::CurrentSection() {
    return scene.current;
}

GameSectionId GameEnv::GetCurrentSectionId() {
    return scene.current ? scene.current->GetSectionId() : GameSectionId::Castle;
}

Event<IGameSection*>& GameEnv::CurrentSectionChanged() {
    return scene.currentSectionChanged;
}

Task<> GameEnv::LoadSection(GameSectionId id, int variance) {
    if (Exists())
        UpdateTimeScale();
    co_await SetGameSection(id, variance);
    if (Exists())
        UpdateTimeScale();
}

Task<> GameEnv::ShowCastle() {
    return LoadSection(GameSectionId::Castle, 0);
}

void GameEnv::ShowRegion() {
    LoadSection(GameSectionId::Region, 0).Forget();
}

void GameEnv::ShowBarracks(int variance) {
    LoadSection(GameSectionId::Barracks, variance).Forget();
}

void GameEnv::ShowBattle() {
    LoadSection(GameSectionId::BoardCombat, 0).Forget();
}

void GameEnv::LoadCustomSection(int variance) {
    LoadSection(GameSectionId::Custom, variance).Forget();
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
    Fail("No section for {}", static_cast<int>(destination));
}

} // namespace vm::game
