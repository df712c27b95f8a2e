#include "game/content/cached_assets.h"

#include "base/random.h"

namespace vm::game {
namespace {

CachedAssetsManager*& Shared() {
    static CachedAssetsManager* manager = nullptr;
    return manager;
}

} // namespace

CachedAssetsManager::CachedAssetsManager() {
    // One that is destroyed but not yet freed no longer counts.
    if (Shared() && !Shared()->GetNode().IsDestroyed())
        Fail("CachedAssetsManager already exists");
    Shared() = this;
}

CachedAssetsManager::~CachedAssetsManager() {
    if (Shared() == this)
        Shared() = nullptr;
}

CachedAssetsManager* CachedAssetsManager::Instance() {
    return Shared() && !Shared()->GetNode().IsDestroyed() ? Shared() : nullptr;
}

int CachedAssetsManager::GetRandomCombatSceneIndex() {
    // The arena is a view's choice: it must not move the rules' draws, or a seed would play otherwise with a screen.
    return Random::ForViews().Next(RANDOM_COMBAT_SCENES_COUNT) + 1;
}

std::shared_ptr<const Prefab> CachedAssetsManager::GetAsset(const std::string& path) {
    GameContentManager* manager = GameContentManager::Instance();
    if (!manager)
        Fail("GameContentManager is missing: no preloaded '{}'", path);
    return manager->GetAsset<Prefab>(path);
}

} // namespace vm::game
