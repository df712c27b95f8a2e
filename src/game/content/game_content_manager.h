#pragma once

#include "base/event.h"
#include "base/task.h"
#include "engine/assets/catalogue.h"
#include "engine/scene/component.h"
#include "game/shell/game_env.h"
#include "rules/config/enums.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vm::game {

class GameContentGroup;

enum class GameContentLoaderMode { Ready, Load, Unload };

/// One asset that a content group holds while it is loaded.
class IGameContentLoader {
public:
    virtual ~IGameContentLoader() = default;
    /// The full content path, with the root.
    virtual const std::string& GetContentLocation() const = 0;
    virtual Task<> Load(GameContentGroup& group,
                        std::function<void(GameContentGroup&, const std::string&)> callback) = 0;
    virtual void Release() = 0;
    virtual GameContentLoaderMode GetMode() const = 0;
    virtual void SetMode(GameContentLoaderMode mode) = 0;
    /// The loaded asset, or null; check the type with `Is`.
    virtual std::shared_ptr<const void> Object() const = 0;
    virtual std::type_index Type() const = 0;
};

/// A named label of the catalogue and the assets of it that the group holds.
class GameContentGroup {
public:
    std::string Label;
    bool IgnoreWhitelist = false;
    bool LoadMaterials = false;
    /// Effects warmed up for this group; it only grows.
    std::vector<std::string> vfxNames;
    std::vector<std::shared_ptr<IGameContentLoader>> Content;
    /// Full content paths that are always admitted.
    std::vector<std::string> StaticWhitelist;

    static std::shared_ptr<GameContentGroup> Create(std::string label, bool loadMaterials);
};

/// The full content paths that one section switch admits besides the groups' own.
class GameContentDynamicWhitelist {
public:
    /// False for an empty path and for one that is listed already.
    bool Add(const std::string& path);
    const std::vector<std::string>& Whitelist() const { return m_Whitelist; }

private:
    std::vector<std::string> m_Whitelist;
};

/// What one sync does: the groups to drop and those to load.
struct GameContentSyncData {
    GameSectionId SectionId = GameSectionId::Custom;
    BoardMapBiome Biome = BoardMapBiome::Forest;
    std::optional<std::vector<std::shared_ptr<GameContentGroup>>> UnloadList;
    std::optional<std::vector<std::shared_ptr<GameContentGroup>>> LoadList;

    bool SyncRequired() const { return (UnloadList && !UnloadList->empty()) || (LoadList && !LoadList->empty()); }
};

/// Holds the content that the shown section needs, and drops it when the section is left. Views take templates from
/// it synchronously once a sync is done.
class GameContentManager : public Component {
public:
    static constexpr std::string_view Root = "Assets/GameData/";
    static constexpr float stepDeltaTime = 0.1f;
    static constexpr unsigned stepCount = 10;
    static inline bool LogCompileShaders = false;

    GameContentManager();
    ~GameContentManager() override;
    static GameContentManager* Instance();

    /// Loaded over loads started, with a text that is always empty.
    Event<float, const std::string*> LoadingProgress;
    bool IsLoading() const { return _isLoading; }

    /// Builds the groups and the tree of which section needs which; the tables must be loaded.
    void Init();
    GameContentSyncData GetGameContentSyncData(GameSectionId section, BoardMapBiome biome) const;
    /// Fails when a sync runs already.
    Task<> SyncGroups(GameContentSyncData data, std::shared_ptr<GameContentDynamicWhitelist> whitelist,
                      bool compileVFX);
    Task<> UnloadUnused();

    /// Throw while a sync runs. The path is under the root.
    bool HasAsset(const std::string& path) const;
    template <class T>
    std::shared_ptr<const T> GetAsset(const std::string& path) const {
        const IGameContentLoader& loader = LoaderAt(path);
        if (loader.Type() != typeid(T))
            Fail("Specified cast is not valid: '{}' holds no asset of that type", path);
        return std::static_pointer_cast<const T>(loader.Object());
    }

    std::vector<std::shared_ptr<GameContentGroup>> GetGroupsList(GameSectionId section, BoardMapBiome biome) const;
    std::shared_ptr<GameContentGroup> FindGroup(std::string_view label) const;
    GameSectionId CurrentSection() const { return currentSection; }
    BoardMapBiome CurrentBiome() const { return currentBiome; }
    std::size_t LoadedCount() const { return contentByKey.size(); }

private:
    void UnloadGroup(GameContentGroup& group);
    Task<> SyncGroup(std::shared_ptr<GameContentGroup> group, std::shared_ptr<GameContentDynamicWhitelist> whitelist);
    Task<> CompileShaders(std::shared_ptr<GameContentGroup> group);
    void OnLoadCallback(GameContentGroup& group, const std::string& key);
    const IGameContentLoader& LoaderAt(const std::string& path) const;
    void ThrowIfBusy() const;

    int current = 0;
    int total = 0;
    bool _isLoading = false;
    // A sync still pending when the manager goes must not touch it as its frame unwinds.
    std::shared_ptr<bool> _lifetime = std::make_shared<bool>(true);
    GameSectionId currentSection = GameSectionId::Custom;
    BoardMapBiome currentBiome = BoardMapBiome::Forest;
    std::map<GameSectionId, std::map<BoardMapBiome, std::vector<std::shared_ptr<GameContentGroup>>>> groupsTree;
    std::vector<std::shared_ptr<GameContentGroup>> groups;
    std::map<std::string, std::shared_ptr<IGameContentLoader>, std::less<>> contentByKey;
};

} // namespace vm::game
