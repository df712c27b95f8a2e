#include "game/content/cached_assets.h"

#include "rules/util/utils.h"

namespace vm::game {
namespace {

CachedAssetsManager*& Shared() {
    static CachedAssetsManager* manager = nullptr;
    return manager;
}

} // namespace

CachedAssetsManager::CachedAssetsManager() {
    if (Shared())
        Fail("CachedAssetsManager already exists");
    Shared() = this;
}

CachedAssetsManager::~CachedAssetsManager() {
    if (Shared() == this)
        Shared() = nullptr;
}

CachedAssetsManager* CachedAssetsManager::Instance() {
    return Shared();
}

int CachedAssetsManager::GetRandomCombatSceneIndex() {
    return Utils::Random().Next(RANDOM_COMBAT_SCENES_COUNT) + 1;
}

std::shared_ptr<const Prefab> CachedAssetsManager::GetAsset(const std::string& path) {
    GameContentManager* manager = GameContentManager::Instance();
    if (!manager)
        Fail("GameContentManager is missing: no preloaded '{}'", path);
    return manager->GetAsset<Prefab>(path);
}

} // namespace vm::game
