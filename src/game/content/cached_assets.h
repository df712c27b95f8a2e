#pragma once

#include "base/object.h"
#include "base/task.h"
#include "engine/assets/catalogue.h"
#include "engine/scene/component.h"
#include "game/content/game_content_manager.h"
#include "game/ui/asset_manager.h"
#include "kit/quorvane.h"

namespace vm::game {

/// Object templates from the content that the section preloaded, and the choice of a combat arena.
class CachedAssetsManager : public Component {
public:
    static constexpr int RANDOM_COMBAT_SCENES_COUNT = 5;

    CachedAssetsManager();
    ~CachedAssetsManager() override;
    static CachedAssetsManager* Instance();

    /// 1 to 5, from the views' own random source.
    static int GetRandomCombatSceneIndex();
    /// A preloaded template; there is no fallback.
    static std::shared_ptr<const Prefab> GetAsset(const std::string& path);
};

/// One asset of a view slot: taken from the preloaded content, or else loaded on the spot and reported, since the
/// section's whitelists should have covered it. Release it before the next load.
template <class T>
class AddressableLoader {
public:
    AddressableLoader() = default;
    AddressableLoader(const AddressableLoader&) = delete;
    AddressableLoader& operator=(const AddressableLoader&) = delete;
    ~AddressableLoader() { Release(); }

    const std::shared_ptr<const T>& Result() const { return m_Result; }
    bool HaveReference() const { return true; }
    bool IsEmergencyLoad() const { return emergencyLoad; }

    /// The path is under the content root; the user is not needed.
    Task<std::shared_ptr<const T>> Load(std::string path, const AssetUserReference* = nullptr) {
        // A loader dropped with its view must not be written to when a late load ends.
        co_await BindTo{_lifetime.Token()};
        GameContentManager* manager = GameContentManager::Instance();
        if (manager && manager->HasAsset(path)) {
            m_Result = manager->template GetAsset<T>(path);
            co_return m_Result;
        }
        emergencyLoad = true;
        emergencyHandle = Catalogue::Load<T>(std::string(GameContentManager::Root) + path);
        const AssetHandle<T> handle = emergencyHandle;
        m_Result = co_await handle;
        Quorvane::ReportError("AddressableLoader",
                              "Exception: asset " + path + " not found in GameContentManager data!");
        co_return m_Result;
    }
    /// A preloaded asset stays with its group; only a load of its own is given back.
    void Release() {
        if (std::exchange(emergencyLoad, false))
            emergencyHandle.Release();
        m_Result = nullptr;
    }

private:
    std::shared_ptr<const T> m_Result;
    bool emergencyLoad = false;
    AssetHandle<T> emergencyHandle;
    Lifetime _lifetime;
};

} // namespace vm::game
