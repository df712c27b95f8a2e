/*
 * Keeps the register of asset users and the raw loader pointers each one has a claim on. A user
 * gets a number when made; LoadAssetImpl records the claim on both sides, in the loader and in
 * this list. A loader ends only when its references and its users are both gone, or when Reset
 * ends them all.
 */
#include "game/ui/asset_manager.h"

namespace vm::game {
namespace {

struct Registry {
    bool isInit = false;
    std::map<std::int32_t, std::vector<IAssetLoader*>> assetUsersList;
    std::int32_t lastUid = 0;
    std::size_t liveLoaders = 0;
    std::vector<std::function<void()>> resetters;
};

Registry& State() {
    static Registry registry;
    return registry;
}

} // namespace

// Numbers start at 1, since UidOf uses 0 for no user. One made while registration is off takes a
// number but is not registered later.
AssetUserReference::AssetUserReference() : _uid(++State().lastUid) {
    if (AssetManager::IsInit()) {
        AssetManager::RegisterUserReference(_uid);
        _registered = true;
    }
}

AssetUserReference::~AssetUserReference() {
    // An exception that left a destructor would end the program, so a failed release is logged
    // instead.
    try {
        ReleaseAssetUser();
    } catch (const std::exception& error) {
        Log::Error("[AssetManager] {}", error.what());
    }
}

bool AssetUserReference::IsAssetUserAlive() const {
    return _registered && AssetManager::IsUserRegistered(_uid);
}

void AssetUserReference::ReleaseAssetUser() {
    // A user made before registration was switched on holds nothing, so it has nothing to give back.
    if (!std::exchange(_registered, false) || !AssetManager::IsUserRegistered(_uid))
        return;
    AssetManager::ReleaseUserReference(_uid);
}

void AssetManager::InitRegistration() {
    if (State().isInit)
        Fail("AssetManager is already initialized");
    State().isInit = true;
}

bool AssetManager::IsInit() {
    return State().isInit;
}

void AssetManager::Reset() {
    // Resetters stay in the list afterwards, as each loader type adds its own just once, behind a
    // static.
    for (const auto& reset : std::vector(State().resetters))
        reset();
    Registry& state = State();
    state.isInit = false;
    // lastUid is kept, so a user that outlives the reset cannot share a number with a newer one,
    // and its release finds nothing to do.
    state.assetUsersList.clear();
}

void AssetManager::RegisterUserReference(std::int32_t uid) {
    if (!State().isInit)
        return;
    if (!State().assetUsersList.try_emplace(uid).second)
        Fail("Asset User Reference already registered");
}

void AssetManager::ReleaseUserReference(std::int32_t uid) {
    auto& users = State().assetUsersList;
    const auto found = users.find(uid);
    if (found == users.end())
        Fail("Asset User Reference not found");
    // A copy, as ending a loader does not touch the list but a failure must leave it whole.
    for (IAssetLoader* loader : std::vector(found->second)) {
        auto& claims = loader->AssetUserReferences();
        const auto claim = std::ranges::find(claims, uid);
        if (claim == claims.end())
            Fail("Asset Manager holds user reference but loader has no reference");
        claims.erase(claim);
        // With one reference still open, the loader outlives its last user, and ReleaseAsset ends
        // it later.
        if (loader->ReferenceCount() == 0 && claims.empty())
            loader->ReleaseLoader();
    }
    users.erase(uid);
}

bool AssetManager::IsUserRegistered(std::int32_t uid) {
    return State().assetUsersList.contains(uid);
}

// The reference is to the stored list, which LoadAssetImpl appends to; it is good until the user
// is released or Reset runs.
std::vector<IAssetLoader*>& AssetManager::UserLoaders(std::int32_t uid) {
    const auto found = State().assetUsersList.find(uid);
    if (found == State().assetUsersList.end())
        Fail("Asset User Reference not found");
    return found->second;
}

std::size_t AssetManager::LoaderCount() {
    return State().liveLoaders;
}

std::size_t& AssetManager::LiveLoaders() {
    return State().liveLoaders;
}

void AssetManager::AddResetter(std::function<void()> reset) {
    State().resetters.push_back(std::move(reset));
}

} // namespace vm::game
