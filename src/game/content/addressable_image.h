#pragma once

#include "base/task.h"
#include "engine/ui/graphic.h"
#include "game/content/sprite_item.h"

#include <cstdint>
#include <functional>
#include <string>

namespace vm::game {

/// How an addressable image fits its sprite into its rectangle, and whether its sprites may be freed.
namespace fitting_mode {
inline constexpr std::uint32_t STRETCH_RATIO = 1;
inline constexpr std::uint32_t STRETCH = 2;
inline constexpr std::uint32_t NO_STRETCH = 4;
inline constexpr std::uint32_t LEFT = 8;
inline constexpr std::uint32_t RIGHT = 16;
inline constexpr std::uint32_t TOP = 32;
inline constexpr std::uint32_t BOTTOM = 64;
inline constexpr std::uint32_t ASSET_WEAK = 128;
inline constexpr std::uint32_t SET_NATIVE_SIZE = 256;
inline constexpr std::uint32_t STRETCH_EXPAND = 512;
} // namespace fitting_mode
using FittingMode = std::uint32_t;

/// A catalogue key held by a template: an asset, or with a sub-object name one sprite of an atlas.
struct FixAssetReferenceSprite {
    std::string AssetKey;
    std::string SubObjectName;

    std::string RuntimeKey() const { return SubObjectName.empty() ? AssetKey : AssetKey + "[" + SubObjectName + "]"; }
};

/// An image whose sprite depends on data: it is given a content key and shows the cached sprite of that key.
class AddressableImage : public Image {
public:
    AddressableImage();

    /// Loaded when the image is made, unless something else was loaded first.
    std::optional<FixAssetReferenceSprite> AddressableReference;
    FittingMode FittingFlags = 0;

    /// A key under the content root; the root is put before every key, also an empty one.
    void Load(const std::string& key);
    /// A full key as it stands; none releases the sprite.
    void Load(const std::optional<FixAssetReferenceSprite>& reference);
    void Release();
    /// True while the sprite is on its way, not once it has come.
    bool IsLoaded() const;
    /// Ends when the current load has; a failed one is only logged.
    Task<> WaitLoad();
    /// Calls back once the current load, if any, has ended.
    void WaitLoad(std::function<void()> callback);
    /// The sprite of the current load; none without one.
    Task<SpritePtr> GetLoadTask();
    virtual void ApplySprite(SpritePtr sprite);
    AddressableImage& SetFittingMode(FittingMode mode);

    const SpriteItem::Ptr& GetSpriteItem() const { return _item; }
    std::uint16_t WeakLayer() const { return _weakLayer; }
    const std::string& ShownKey() const;

    Rect SpriteRect() const override;

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    void LoadFullKey(const std::string& key);
    Task<> Await(SpriteItem::Ptr entry);
    void UpdateVisibility();

    SpriteItem::Ptr _item;
    std::uint16_t _weakLayer;
};

} // namespace vm::game
