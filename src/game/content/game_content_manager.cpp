/*
 * Keeps the content of the current section loaded and finds it by path. Init makes the groups and
 * says which section uses which; GetGameContentSyncData compares the current section with the next
 * one, and SyncGroups carries out that plan: it unloads the groups left behind, loads what the
 * whitelists admit from the others and may then warm up their effects. A loader is held by its
 * group's Content and also by contentByKey under its full location, and both must change together.
 * While a sync runs, HasAsset and LoaderAt fail, so a half-loaded section is not read.
 */
#include "game/content/game_content_manager.h"

#include "base/log.h"
#include "engine/particles/particle_system.h"
#include "engine/platform/device.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/scene/node.h"
#include "engine/scene/prefab.h"
#include "rules/config/board_map.h"
#include "rules/config/conf.h"

namespace vm::game {
namespace {

GameContentManager*& Shared() {
    static GameContentManager* manager = nullptr;
    return manager;
}

// Callers name assets relative to Root, while the catalogue and contentByKey use whole locations,
// so paths from outside pass through here. The static whitelists below already hold whole
// locations.
std::string Full(std::string_view path) {
    return std::string(GameContentManager::Root) + std::string(path);
}

/// One asset of a group, of one type.
template <class T>
class GameContentLoader : public IGameContentLoader {
public:
    explicit GameContentLoader(std::string location) : _location(std::move(location)) {}

    const std::string& GetContentLocation() const override { return _location; }
    Task<> Load(GameContentGroup& group, std::function<void(GameContentGroup&, const std::string&)> callback) override {
        _handle = Catalogue::Load<T>(_location);
        return Await(_handle, &group, _location, std::move(callback));
    }
    /// A load still running is cancelled, and its callback never comes.
    void Release() override {
        _handle.Release();
        _location.clear();
    }
    GameContentLoaderMode GetMode() const override { return _mode; }
    void SetMode(GameContentLoaderMode mode) override { _mode = mode; }
    std::shared_ptr<const void> Object() const override { return _handle.Result(); }
    std::type_index Type() const override { return typeid(T); }

private:
    // Static, with the handle, location and callback held by value, so a wait in progress does not
    // touch the loader, which may be gone by then. The group is a plain pointer; SyncGroup holds
    // it while it waits for its loads.
    static Task<> Await(AssetHandle<T> handle, GameContentGroup* group, std::string location,
                        std::function<void(GameContentGroup&, const std::string&)> callback) {
        co_await handle;
        callback(*group, location);
    }

    std::string _location;
    AssetHandle<T> _handle;
    GameContentLoaderMode _mode = GameContentLoaderMode::Load;
};

// Picks the loader by type and extension together; both must match. "a/b.prefab" as a Prefab gets
// a loader, while the same location under another type gets none. A null result means that the
// asset is passed over without an error, as also happens to a .mat in a group that does not load
// materials.
std::shared_ptr<IGameContentLoader> MakeLoader(const AssetLocation& location, bool loadMaterials) {
    const std::string_view id = location.id;
    const std::size_t dot = id.rfind('.');
    const std::string_view extension = dot == std::string_view::npos ? std::string_view() : id.substr(dot);
    if (location.Is<Prefab>() && extension == ".prefab")
        return std::make_shared<GameContentLoader<Prefab>>(location.id);
    if (location.Is<SpriteAtlas>() && extension == ".spriteatlas")
        return std::make_shared<GameContentLoader<SpriteAtlas>>(location.id);
    if (loadMaterials && location.Is<Material>() && extension == ".mat")
        return std::make_shared<GameContentLoader<Material>>(location.id);
    return nullptr;
}

std::vector<std::string> CastleWhitelist() {
    std::vector<std::string> list{"Assets/GameData/Objects/Castle/HubPrefab.prefab",
                                  "Assets/GameData/Objects/Castle/HubBgPrefab.prefab",
                                  "Assets/GameData/Objects/Castle/BarracksBackground.prefab"};
    for (const VOBuilding& building : Conf::BuildingList)
        if (building.Level == 1)
            list.push_back("Assets/GameData/Objects/Castle/Buildings/" + building.Kind + ".prefab");
    return list;
}

std::vector<std::string> RegionWhitelist() {
    std::vector<std::string> list{"Assets/GameData/Objects/RegionBase/RegionPointPrefab.prefab",
                                  "Assets/GameData/Objects/RegionBase/RegionChestPrefab.prefab",
                                  "Assets/GameData/Objects/RegionBase/RegionBonusPointPrefab.prefab"};
    for (const VORegion& region : Conf::RegionsList)
        list.push_back(fmt::format("Assets/GameData/Objects/RegionMaps/RegionMap{}.prefab", region.RegionId));
    for (const char* material : {"portal_normal", "portal_hard", "portal_heroic", "cylinder_mat_normal",
                                 "cylinder_mat_hard", "cylinder_mat_heroic"})
        list.push_back(fmt::format("Assets/GameData/Objects/RegionBase/{}.mat", material));
    return list;
}

std::vector<std::string> VFXWhitelist() {
    return {"Assets/GameData/VFX/character_death.prefab", "Assets/GameData/VFX/character_shield.prefab",
            "Assets/GameData/VFX/character_shield_broke.prefab", "Assets/GameData/VFX/addition.prefab"};
}

std::vector<std::string> CombatBaseWhitelist() {
    return {"Assets/GameData/Objects/CombatBase/Contents/VFX/vfx_HEX.prefab",
            "Assets/GameData/Objects/CombatBase/SelectCellEffect.prefab",
            "Assets/GameData/Objects/CombatBase/cloud_shop.mat",
            "Assets/GameData/Objects/CombatBase/cloud_player_range.mat",
            "Assets/GameData/Objects/CombatBase/cloud1.mat",
            "Assets/GameData/Objects/CombatBase/cloud2.mat",
            "Assets/GameData/Objects/CombatBase/cloud3.mat"};
}

// Five arenas and four cells make nine entries for a biome. The five has to agree with
// RANDOM_COMBAT_SCENES_COUNT, since GetRandomCombatSceneIndex draws from 1 to 5 and preloaded
// templates have no fallback.
std::vector<std::string> CombatBiomeWhitelist(BoardMapBiome biome) {
    const std::string folder = VOBoardMap::GetBiomePath(biome);
    std::vector<std::string> list;
    for (int arena = 1; arena <= 5; ++arena)
        list.push_back(fmt::format("Assets/GameData/Objects/Biomes/Combat/{}/CombatArena{}.prefab", folder, arena));
    for (int cell = 1; cell <= 4; ++cell)
        list.push_back(fmt::format("Assets/GameData/Objects/Biomes/Combat/{}/Cell{}.prefab", folder, cell));
    return list;
}

using Groups = std::vector<std::shared_ptr<GameContentGroup>>;

/// Every group of the later list whose label the earlier list also has leaves the earlier one.
Groups WithoutLabelsOf(Groups groups, const Groups& kept) {
    // Goes from the back so that an erase does not move entries still to be checked. Labels
    // decide: going from the castle to a fight drops the Castle group and keeps PlayerUnits, which
    // both use.
    for (std::size_t i = groups.size(); i-- > 0;)
        if (std::ranges::any_of(kept, [&](const auto& group) { return group->Label == groups[i]->Label; }))
            groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(i));
    return groups;
}

} // namespace

std::shared_ptr<GameContentGroup> GameContentGroup::Create(std::string label, bool loadMaterials) {
    auto group = std::make_shared<GameContentGroup>();
    group->Label = std::move(label);
    group->LoadMaterials = loadMaterials;
    return group;
}

// Returns true only for a path that is new. AddEnemy in the whitelists relies on it to stop its
// recursion, so the result must stay exact. Entries carry Root, as SyncGroup compares them with
// whole catalogue locations.
bool GameContentDynamicWhitelist::Add(const std::string& path) {
    if (path.empty())
        return false;
    std::string entry = Full(path);
    if (std::ranges::find(m_Whitelist, entry) != m_Whitelist.end())
        return false;
    m_Whitelist.push_back(std::move(entry));
    return true;
}

GameContentManager::GameContentManager() {
    // One that is destroyed but not yet freed no longer counts.
    if (Shared() && !Shared()->GetNode().IsDestroyed())
        Fail("GameContentManager already exists");
    Shared() = this;
}

GameContentManager::~GameContentManager() {
    for (const auto& group : groups)
        if (!group->Content.empty())
            UnloadGroup(*group);
    // A newer manager may hold the slot already, when this one's node was destroyed but freed
    // later; the slot must not be cleared then.
    if (Shared() == this)
        Shared() = nullptr;
}

GameContentManager* GameContentManager::Instance() {
    return Shared() && !Shared()->GetNode().IsDestroyed() ? Shared() : nullptr;
}

// Reads the tables through the whitelist functions, so they must be loaded. Each label is also the
// catalogue's label: SyncGroup asks for its locations by that name and fails when there are none.
// Sections hold the same group objects, not copies, which lets PlayerUnits stay loaded from the
// castle into a fight.
void GameContentManager::Init() {
    groups.clear();
    groupsTree.clear();
    const auto add = [this](std::string label, bool materials, std::vector<std::string> whitelist) {
        auto group = GameContentGroup::Create(std::move(label), materials);
        group->StaticWhitelist = std::move(whitelist);
        groups.push_back(group);
        return group;
    };
    const auto castle = add("Castle", false, CastleWhitelist());
    const auto backgrounds = add("BiomesBackground", false, {});
    const auto region = add("Region", true, RegionWhitelist());
    const auto vfx = add("VFX", false, VFXWhitelist());
    const auto combatBase = add("CombatBase", true, CombatBaseWhitelist());
    const auto playerUnits = add("PlayerUnits", false, {});
    const auto enemyUnits = add("EnemyUnits", false, {});
    std::map<BoardMapBiome, std::shared_ptr<GameContentGroup>> biomes;
    for (const BoardMapBiome biome : VOBoardMap::BiomesList)
        biomes[biome] = add("Combat" + EnumName(biome), false, CombatBiomeWhitelist(biome));

    // Sections other than a fight have one set of groups, filed under Forest;
    // GetGameContentSyncData turns their biome into Forest to match.
    constexpr auto Forest = BoardMapBiome::Forest;
    groupsTree[GameSectionId::Castle][Forest] = {castle, playerUnits};
    groupsTree[GameSectionId::Barracks][Forest] = {castle, playerUnits};
    groupsTree[GameSectionId::Region][Forest] = {backgrounds, region};
    Groups editor{backgrounds, playerUnits, enemyUnits, combatBase};
    for (const BoardMapBiome biome : VOBoardMap::BiomesList)
        editor.push_back(biomes[biome]);
    groupsTree[GameSectionId::BoardEditor][Forest] = std::move(editor);
    for (const BoardMapBiome biome : VOBoardMap::BiomesList)
        groupsTree[GameSectionId::BoardCombat][biome] = {vfx,        backgrounds, playerUnits,
                                                         enemyUnits, combatBase,  biomes[biome]};
}

std::shared_ptr<GameContentGroup> GameContentManager::FindGroup(std::string_view label) const {
    const auto found = std::ranges::find(groups, label, &GameContentGroup::Label);
    return found == groups.end() ? nullptr : *found;
}

// Returned by value, so WithoutLabelsOf can erase from the list without touching groupsTree.
std::vector<std::shared_ptr<GameContentGroup>> GameContentManager::GetGroupsList(GameSectionId section,
                                                                                 BoardMapBiome biome) const {
    const auto bySection = groupsTree.find(section);
    if (bySection == groupsTree.end())
        Fail("The given key '{}' was not present in the dictionary.", section);
    const auto byBiome = bySection->second.find(biome);
    if (byBiome == bySection->second.end())
        Fail("GetGroupsList: group is not found for {}/{}", section, biome);
    return byBiome->second;
}

// Plans a switch and changes nothing. Custom gives an empty plan; coming from Custom, nothing is
// unloaded. From a Forest fight to one in another biome, five of the six groups stay and only the
// Forest group is unloaded. A kept group is still in LoadList, because its whitelist may differ
// this time.
GameContentSyncData GameContentManager::GetGameContentSyncData(GameSectionId section, BoardMapBiome biome) const {
    if (section == GameSectionId::Custom)
        return {};
    if (section != GameSectionId::BoardCombat)
        biome = BoardMapBiome::Forest;
    GameContentSyncData data{.SectionId = section, .Biome = biome};
    data.LoadList = GetGroupsList(section, biome);
    if (currentSection != GameSectionId::Custom)
        data.UnloadList = WithoutLabelsOf(GetGroupsList(currentSection, currentBiome), *data.LoadList);
    return data;
}

Task<> GameContentManager::SyncGroups(GameContentSyncData data, std::shared_ptr<GameContentDynamicWhitelist> whitelist,
                                      bool compileVFX) {
    if (_isLoading)
        Fail("GameContentManager is busy: syncing groups");
    current = 0;
    total = 0;
    _isLoading = true;
    // The next sync must be accepted whether this one ends well or not. A failed one has dropped the groups it left
    // and loaded part of the new ones, so it counts as the section loaded: the next plan then unloads them.
    struct IdleOnExit {
        GameContentManager* manager;
        std::weak_ptr<bool> lifetime;
        GameSectionId section;
        BoardMapBiome biome;
        // The manager may be destroyed while this coroutine waits; the expired weak pointer then
        // keeps the destructor from writing to it.
        ~IdleOnExit() {
            if (lifetime.expired())
                return;
            manager->_isLoading = false;
            manager->currentSection = section;
            manager->currentBiome = biome;
        }
    };
    const IdleOnExit idle{this, _lifetime, data.SectionId, data.Biome};
    // Unloading comes first, which gives up the old content before new content is asked for and
    // clears keys that a new group may need, as SyncGroup fails on a key still in use.
    if (data.UnloadList)
        for (const auto& group : *data.UnloadList)
            UnloadGroup(*group);
    std::vector<Task<>> syncs;
    if (data.LoadList)
        for (const auto& group : *data.LoadList)
            syncs.push_back(SyncGroup(group, whitelist));
    co_await WhenAll(std::move(syncs));
    // The loads must have ended before the warm-up, because CompileShaders passes over a loader
    // whose object is not there yet.
    if (compileVFX && data.LoadList) {
        std::vector<Task<>> warmUps;
        for (const auto& group : *data.LoadList)
            warmUps.push_back(CompileShaders(group));
        co_await WhenAll(std::move(warmUps));
    }
}

void GameContentManager::UnloadGroup(GameContentGroup& group) {
    Log::Info("CONTENT: UNLOADING GROUP {}", group.Label);
    for (const auto& loader : group.Content) {
        // Release empties the loader's location, which is the key, so the entry must be erased
        // first.
        contentByKey.erase(loader->GetContentLocation());
        loader->Release();
    }
    // Only Content is emptied: vfxNames stays, so effects warmed up once are not warmed up again
    // when the group comes back.
    group.Content.clear();
}

// Brings a group in line with the whitelists. The loaders it holds are first marked Unload; those
// still admitted become Ready, and new ones come with mode Load. Suppose it holds A and B and the
// whitelists now admit B and C: A is released, B stays as it is and C is loaded.
Task<> GameContentManager::SyncGroup(std::shared_ptr<GameContentGroup> group,
                                     std::shared_ptr<GameContentDynamicWhitelist> whitelist) {
    Log::Info("CONTENT: LOADING GROUP {}", group->Label);
    for (const auto& loader : group->Content)
        loader->SetMode(GameContentLoaderMode::Unload);
    co_await NextFrame();
    const std::vector<AssetLocation> locations = Catalogue::Locations(group->Label);
    if (locations.empty())
        Fail("LoadGroup: locations count == 0");
    for (const AssetLocation& location : locations) {
        // One of the three is enough: the group's own flag, its fixed list, or the list made for
        // this switch, which may be null.
        const bool admitted =
            group->IgnoreWhitelist ||
            std::ranges::find(group->StaticWhitelist, location.id) != group->StaticWhitelist.end() ||
            (whitelist && std::ranges::find(whitelist->Whitelist(), location.id) != whitelist->Whitelist().end());
        if (!admitted)
            continue;
        const auto kept = std::ranges::find(group->Content, location.id, &IGameContentLoader::GetContentLocation);
        if (kept != group->Content.end()) {
            (*kept)->SetMode(GameContentLoaderMode::Ready);
            continue;
        }
        if (auto loader = MakeLoader(location, group->LoadMaterials))
            group->Content.push_back(std::move(loader));
    }
    std::vector<Task<>> loads;
    for (std::size_t i = group->Content.size(); i-- > 0;) {
        // A copy of the pointer, not a reference: erasing the entry could otherwise destroy the
        // loader before Release is called on it.
        const std::shared_ptr<IGameContentLoader> loader = group->Content[i];
        switch (loader->GetMode()) {
        case GameContentLoaderMode::Load:
            // An asset that another loaded group holds stays that group's: this one must not drop its entry later.
            if (contentByKey.contains(loader->GetContentLocation())) {
                // Copied first, since Release clears the location that the message needs.
                const std::string key = loader->GetContentLocation();
                group->Content.erase(group->Content.begin() + static_cast<std::ptrdiff_t>(i));
                loader->Release();
                Fail("An item with the same key has already been added. Key: {}", key);
            }
            // Registered before the load has ended; ThrowIfBusy keeps readers away until the sync
            // is over.
            contentByKey.emplace(loader->GetContentLocation(), loader);
            // Counted before it starts: a load that ends at once must not show more than all.
            ++total;
            loads.push_back(loader->Load(
                *group, [this](GameContentGroup& owner, const std::string& key) { OnLoadCallback(owner, key); }));
            break;
        case GameContentLoaderMode::Unload:
            contentByKey.erase(loader->GetContentLocation());
            group->Content.erase(group->Content.begin() + static_cast<std::ptrdiff_t>(i));
            loader->Release();
            break;
        case GameContentLoaderMode::Ready:
            break;
        }
    }
    co_await WhenAll(std::move(loads));
}

// With 2 of 8 loads done, listeners get 0.25. Groups add to total as they start their loads, so
// the value can fall when another group joins.
void GameContentManager::OnLoadCallback(GameContentGroup& /*group*/, const std::string& /*key*/) {
    ++current;
    if (LoadingProgress.ListenerCount() > 0)
        LoadingProgress.RaiseGuarded(total > 0 ? static_cast<float>(current) / static_cast<float>(total) : 1.0f,
                                     nullptr);
}

// Plays each new particle effect briefly while the section loads, one after the other within a
// group. Each takes three frames: one after it is made, one after its particles are stepped and
// one after it is destroyed, so ten effects take thirty.
Task<> GameContentManager::CompileShaders(std::shared_ptr<GameContentGroup> group) {
    if (LogCompileShaders)
        Log::Info("CompileShaders: begin, group: '{}', stepDeltaTime: '{}', stepCount: '{}'", group->Label,
                  stepDeltaTime, stepCount);
    // The effects of the group's templates that were not warmed up before, each once.
    std::vector<std::shared_ptr<const Prefab>> effects;
    for (const auto& loader : group->Content) {
        if (loader->Type() != typeid(Prefab) || !loader->Object())
            continue;
        // The object comes as a pointer to void, so this cast is valid only behind the Type() test
        // above.
        auto prefab = std::static_pointer_cast<const Prefab>(loader->Object());
        if (std::ranges::find(group->vfxNames, loader->GetContentLocation()) != group->vfxNames.end())
            continue;
        Node& probe = prefab->Instantiate();
        const bool hasEffect = probe.GetInChildren<ParticleSystem>() != nullptr;
        probe.Destroy();
        if (!hasEffect)
            continue;
        group->vfxNames.push_back(loader->GetContentLocation());
        effects.push_back(std::move(prefab));
    }
    const std::size_t count = effects.size();
    for (std::size_t i = 0; i < count; ++i) {
        Node& copy = effects[i]->Instantiate();
        if (LogCompileShaders)
            Log::Info("CompileShaders: instance: '{}'", copy.Name());
        // Its particles' pictures are painted now, while the section loads, and not in the frame of the first cast.
        for (const ParticleSystem* system : copy.GetAllInChildren<ParticleSystem>())
            for (const SpritePtr& sprite : system->Sprites())
                Renderer::PaintAhead(*sprite);
        Ref<Node> ref(copy);
        co_await NextFrame();
        if (ref)
            for (ParticleSystem* system : ref->GetAllInChildren<ParticleSystem>())
                for (unsigned step = 0; step < stepCount; ++step)
                    system->Simulate(stepDeltaTime);
        co_await NextFrame();
        if (ref)
            ref->Destroy();
        co_await NextFrame();
        // Progress starts again from zero here: four effects report 0, 0.25, 0.5 and 0.75. A group
        // with none reports nothing.
        LoadingProgress.RaiseGuarded(static_cast<float>(i) / static_cast<float>(count), nullptr);
    }
    if (LogCompileShaders)
        Log::Info("CompileShaders: end, group: '{}'", group->Label);
}

Task<> GameContentManager::UnloadUnused() {
    Catalogue::UnloadUnused();
    co_await NextFrame();
    // The last section's nodes and assets are freed by now; their pages go back, so memory stays flat from level to
    // level instead of keeping the highest load so far.
    Device::ReturnFreeMemory();
}

void GameContentManager::ThrowIfBusy() const {
    if (_isLoading)
        Fail("GameContentManager is busy: syncing groups");
}

bool GameContentManager::HasAsset(const std::string& path) const {
    ThrowIfBusy();
    return contentByKey.contains(Full(path));
}

// Fails on an unknown path, so a caller that cannot be sure asks HasAsset first, as
// AddressableLoader does. The reference holds until a later sync or unload drops the loader.
const IGameContentLoader& GameContentManager::LoaderAt(const std::string& path) const {
    ThrowIfBusy();
    const auto found = contentByKey.find(Full(path));
    if (found == contentByKey.end())
        Fail("The given key '{}' was not present in the dictionary.", Full(path));
    return *found->second;
}

} // namespace vm::game
