#pragma once

#include "base/error.h"
#include "base/log.h"
#include "base/object.h"
#include "base/task.h"
#include "engine/assets/catalogue.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vm::game {

/// The name of an asset type in messages.
template <class T>
const char* AssetTypeName() {
    if constexpr (std::is_same_v<T, Sprite>)
        return "Sprite";
    else if constexpr (std::is_same_v<T, Prefab>)
        return "Prefab";
    else if constexpr (std::is_same_v<T, SpriteAtlas>)
        return "SpriteAtlas";
    else
        return "Asset";
}

/// Something that owns asset loads for its whole life, such as a dialog: it is registered under its number when made,
/// and releasing it drops its claim on every asset it touched.
class AssetUserReference {
public:
    AssetUserReference(const AssetUserReference&) = delete;
    AssetUserReference& operator=(const AssetUserReference&) = delete;

    std::int32_t AssetUserUid() const { return _uid; }
    /// Whether it is still registered, so that its loads are held for it.
    bool IsAssetUserAlive() const;

protected:
    /// Registers itself when registration is on.
    AssetUserReference();
    /// Releases itself if still registered.
    ~AssetUserReference();
    /// Drops every claim; a second call does nothing.
    void ReleaseAssetUser();

private:
    std::int32_t _uid;
    bool _registered = false;
};

/// A loader as the manager sees it, whatever its asset type.
class IAssetLoader {
public:
    virtual ~IAssetLoader() = default;
    virtual const std::vector<std::int32_t>& AssetUserReferences() const = 0;
    virtual std::vector<std::int32_t>& AssetUserReferences() = 0;
    virtual std::int32_t ReferenceCount() const = 0;
    virtual void ReleaseLoader() = 0;
};

/// One request's hold on a shared load. Release it once through the manager.
template <class T>
class AssetReference {
public:
    std::int32_t ReferenceIndex() const { return _index; }
    const std::string& Key() const { return _key; }
    const std::string& Name() const { return _name; }
    /// Gives the asset, or raises the load's failure.
    const Task<std::shared_ptr<const T>>& GetTask() const { return _task; }

private:
    template <class>
    friend class AssetLoader;
    AssetReference(std::int32_t index, std::string key, std::string name, Task<std::shared_ptr<const T>> task)
        : _index(index), _key(std::move(key)), _name(std::move(name)), _task(std::move(task)) {}

    std::int32_t _index;
    std::string _key;
    std::string _name;
    Task<std::shared_ptr<const T>> _task;
};

/// Asset loads by key, shared between all who ask, and given back when the last of them lets go.
class AssetManager {
public:
    static constexpr std::string_view Root = "Assets/GameData/";
    static constexpr std::string_view MissingSprite = "Assets/GameData/UI/missing.png";

    /// Switches user registration on, once.
    static void InitRegistration();
    static bool IsInit();
    /// Ends every loader and forgets every user.
    static void Reset();

    static void RegisterUserReference(std::int32_t uid);
    static void ReleaseUserReference(std::int32_t uid);
    static bool IsUserRegistered(std::int32_t uid);
    /// The loaders a user holds a claim on.
    static std::vector<IAssetLoader*>& UserLoaders(std::int32_t uid);

    template <class T>
    static bool AssetExists(std::string_view key) {
        return Catalogue::Exists<T>(key);
    }
    /// Answers from a live loader when there is one.
    template <class T>
    static bool AssetExistsByPath(const std::string& assetPath);

    /// `assetPath` is under the root.
    template <class T>
    static AssetReference<T> LoadAsset(const std::string& assetPath, const AssetUserReference* user = nullptr) {
        return LoadAssetImpl<T>(std::string(Root) + assetPath, assetPath, UidOf(user));
    }
    /// `key` is a catalogue key as it stands.
    template <class T>
    static AssetReference<T> LoadAssetByKey(const std::string& key, const AssetUserReference* user = nullptr) {
        return LoadAssetImpl<T>(key, key, UidOf(user));
    }
    template <class T>
    static AssetReference<T> LoadAssetImpl(const std::string& key, const std::string& name,
                                           std::int32_t userReferenceUid);
    template <class T>
    static void ReleaseAsset(const AssetReference<T>& reference);

    /// How many loaders of all types are live.
    static std::size_t LoaderCount();

private:
    template <class>
    friend class AssetLoader;
    static std::int32_t UidOf(const AssetUserReference* user) {
        return user && user->IsAssetUserAlive() ? user->AssetUserUid() : 0;
    }
    static std::size_t& LiveLoaders();
    static void AddResetter(std::function<void()> reset);
};

/// The one load of an asset type and key, shared by its references and users.
template <class T>
class AssetLoader : public IAssetLoader, public Object {
public:
    using Map = std::map<std::string, std::shared_ptr<AssetLoader>, std::less<>>;

    AssetLoader(std::string name, std::string key) : _name(std::move(name)), _key(std::move(key)) {}

    /// Every live loader of this type, by key.
    static Map& ContainersDict() {
        static Map map;
        static const bool resettable = (AssetManager::AddResetter([] {
                                            for (const auto& [key, loader] : Map(map))
                                                loader->ReleaseLoader();
                                        }),
                                        true);
        (void)resettable;
        return map;
    }
    static std::shared_ptr<AssetLoader> Create(std::string name, std::string key) {
        auto loader = std::make_shared<AssetLoader>(std::move(name), key);
        ContainersDict().emplace(std::move(key), loader);
        ++AssetManager::LiveLoaders();
        return loader;
    }

    const std::string& Name() const { return _name; }
    const std::string& Key() const { return _key; }
    bool IsExists() const { return _isExists; }
    bool IsEnded() const { return _ended; }
    const std::vector<std::int32_t>& AssetUserReferences() const override { return _users; }
    std::vector<std::int32_t>& AssetUserReferences() override { return _users; }
    std::int32_t ReferenceCount() const override { return static_cast<std::int32_t>(_references.size()); }

    /// Runs on; the shared task completes with the asset, the placeholder sprite or the failure.
    void Load() { LoadRoutine().Forget(); }

    AssetReference<T> CreateReference() {
        AssetReference<T> reference(++GlobalIndex(), _key, _name, _source.GetTask());
        _references.push_back(reference.ReferenceIndex());
        return reference;
    }
    void ReleaseReference(const AssetReference<T>& reference) {
        const auto found = std::ranges::find(_references, reference.ReferenceIndex());
        if (found == _references.end())
            Fail("Index was out of range: reference {} of '{}'", reference.ReferenceIndex(), _key);
        _references.erase(found);
    }
    void ReleaseLoader() override {
        if (_ended)
            return;
        _ended = true;
        _isExists = false;
        // Keeps this alive to the end of the call, as the map holds the last share.
        const std::shared_ptr<AssetLoader> self = ContainersDict().at(_key);
        ContainersDict().erase(_key);
        --AssetManager::LiveLoaders();
        _handle.Release();
        if (!_source.IsDone())
            _source.SetCancelled();
        Expire();
    }

    static std::int32_t& GlobalIndex() {
        static std::int32_t index = 0;
        return index;
    }

private:
    Task<> LoadRoutine() {
        _isExists = AssetManager::AssetExists<T>(_key);
        try {
            if (_isExists) {
                _handle = Catalogue::Load<T>(_key);
            } else if constexpr (std::is_same_v<T, Sprite>) {
                Log::Warning("Addressable asset is missing: ({}) {}", AssetTypeName<T>(), _key);
                _handle = Catalogue::Load<T>(AssetManager::MissingSprite);
            } else {
                _source.SetException(std::make_exception_ptr(
                    Error(fmt::format("Addressable asset is missing: ({}) {}", AssetTypeName<T>(), _key))));
                co_return;
            }
            std::shared_ptr<const T> asset = co_await _handle;
            _source.SetResult(std::move(asset));
        } catch (const TaskCancelled&) {
            throw;
        } catch (const std::exception& error) {
            Log::Error("[AssetLoader] {}: {}", _key, error.what());
            if (!_source.IsDone())
                _source.SetException(std::current_exception());
        }
    }

    std::string _name;
    std::string _key;
    std::vector<std::int32_t> _references;
    AssetHandle<T> _handle;
    CompletionSource<std::shared_ptr<const T>> _source;
    std::vector<std::int32_t> _users;
    bool _isExists = false;
    bool _ended = false;
};

template <class T>
bool AssetManager::AssetExistsByPath(const std::string& assetPath) {
    const std::string key = std::string(Root) + assetPath;
    const auto& map = AssetLoader<T>::ContainersDict();
    if (const auto found = map.find(key); found != map.end())
        return found->second->IsExists();
    return AssetExists<T>(key);
}

template <class T>
AssetReference<T> AssetManager::LoadAssetImpl(const std::string& key, const std::string& name,
                                              std::int32_t userReferenceUid) {
    auto& map = AssetLoader<T>::ContainersDict();
    std::shared_ptr<AssetLoader<T>> loader;
    if (const auto found = map.find(key); found != map.end()) {
        loader = found->second;
    } else {
        loader = AssetLoader<T>::Create(name, key);
        loader->Load();
    }
    if (userReferenceUid > 0 && IsUserRegistered(userReferenceUid) &&
        std::ranges::find(loader->AssetUserReferences(), userReferenceUid) == loader->AssetUserReferences().end()) {
        loader->AssetUserReferences().push_back(userReferenceUid);
        UserLoaders(userReferenceUid).push_back(loader.get());
    }
    return loader->CreateReference();
}

template <class T>
void AssetManager::ReleaseAsset(const AssetReference<T>& reference) {
    auto& map = AssetLoader<T>::ContainersDict();
    const auto found = map.find(reference.Key());
    if (found == map.end())
        Fail("AssetLoader is not found for {}", reference.Key());
    const std::shared_ptr<AssetLoader<T>> loader = found->second;
    loader->ReleaseReference(reference);
    if (loader->ReferenceCount() == 0 && loader->AssetUserReferences().empty())
        loader->ReleaseLoader();
}

} // namespace vm::game
