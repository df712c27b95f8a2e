#pragma once

#include "base/event.h"
#include "base/task.h"
#include "engine/assets/sprite.h"
#include "engine/scene/prefab.h"

#include <typeindex>

namespace vm {

struct Material;
struct ModelNode;

/// An entry of the catalogue. The id is its key with the root.
struct AssetLocation {
    std::string id;
    std::type_index type = typeid(void);

    template <class T>
    bool Is() const {
        return type == typeid(T);
    }
};

/// One asynchronous load, which keeps its asset in memory until it is released. `co_await` gives the asset.
template <class T>
class AssetHandle {
public:
    using Loading = Task<std::shared_ptr<const T>>;

    AssetHandle() = default;
    explicit AssetHandle(Loading loading) : _loading(std::move(loading)) {}

    bool IsValid() const { return _loading.has_value(); }
    bool IsDone() const { return !_loading || _loading->IsDone(); }
    bool HasFailed() const { return _loading && _loading->HasFailed(); }
    /// Null until the load has succeeded.
    std::shared_ptr<const T> Result() const {
        return _loading && IsDone() && !HasFailed() ? _loading->Result() : nullptr;
    }
    /// Whoever still awaits the load is cancelled.
    void Release() {
        if (const auto loading = std::exchange(_loading, std::nullopt); loading && !loading->IsDone())
            loading->Cancel();
    }
    auto operator co_await() const { return Require(_loading, "The asset load").operator co_await(); }

private:
    std::optional<Loading> _loading;
};

/// The index of every asset by key: Sprite, SpriteAtlas, Prefab, Material and Sound. A key may be given
/// with or without the root and is never used as a file path. In a pattern, `*` stands for any run of characters.
class Catalogue {
public:
    static constexpr std::string_view Root = "Assets/GameData/";

    /// Indexes the recipes and SVG files under the folder. Without this call, first use opens the shipped content.
    static void Open(const Path& folder);
    /// Forgets every entry, label and loaded asset, and puts back the shipped content's provider.
    static void Reset();

    /// Makes `builder`, which fills in a new node, the template of that key.
    static void AddPrefab(std::string_view key, std::function<void(Node&)> builder);
    /// Runs `decorator` on each new instance of the models that match, before any hook: this is where the game adds its
    /// components to art.
    static void Decorate(std::string_view pattern, std::function<void(Node&)> decorator);
    /// Adds an asset made in code, in place of any other of that key.
    template <class T>
    static void Add(std::string_view key, std::function<std::shared_ptr<const T>()> make) {
        AddEntry(key, typeid(T), std::move(make));
    }
    static void AddLabel(std::string_view label, std::string_view pattern);

    static bool Exists(std::string_view key);
    template <class T>
    static bool Exists(std::string_view key) {
        return TypeOf(key) == typeid(T);
    }
    /// The entries that carry the label, or whose key matches the pattern, in key order.
    static std::vector<AssetLocation> Locations(std::string_view label);
    static std::vector<AssetLocation> Matching(std::string_view pattern);

    /// Throws if there is no such asset or if it is malformed.
    template <class T>
    static std::shared_ptr<const T> Get(std::string_view key) {
        return std::static_pointer_cast<const T>(GetEntry(key, typeid(T)));
    }
    /// Null if there is no such asset.
    template <class T>
    static std::shared_ptr<const T> Find(std::string_view key) {
        return Exists<T>(key) ? Get<T>(key) : nullptr;
    }
    /// What the recipe of a template describes, with no nodes made.
    static std::shared_ptr<const ModelNode> GetModel(std::string_view key);
    /// Ends in the next frame.
    template <class T>
    static AssetHandle<T> Load(std::string_view key) {
        return AssetHandle<T>(LoadLater<T>(std::string(key)));
    }
    /// Raised with the key and the failure when an asset cannot be had or a content update fails.
    static Event<const std::string&, const std::exception&>& LoadFailed();

    /// Frees the assets that nobody holds.
    static void UnloadUnused();
    static std::size_t LoadedCount();

private:
    static void AddEntry(std::string_view key, std::type_index type, std::function<std::shared_ptr<const void>()> make);
    static std::type_index TypeOf(std::string_view key);
    static std::shared_ptr<const void> GetEntry(std::string_view key, std::type_index type);

    template <class T>
    static Task<std::shared_ptr<const T>> LoadLater(std::string key) {
        co_await NextFrame();
        co_return Get<T>(key);
    }
};

} // namespace vm
