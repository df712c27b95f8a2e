/*
 * Shows the sprite a content key names, at once if the cache entry has it and otherwise when its
 * load ends. The loads meet in LoadFullKey, which gives back the entry held before and takes a new
 * one. _item records what the image wants now, so a late sprite is applied only if its entry is
 * still the one held. Release returns the entry to the cache and also runs on destruction.
 * SpriteRect then places the sprite by the fitting flags.
 */
#include "game/content/addressable_image.h"

#include "base/log.h"
#include "kit/quorvane.h"

namespace vm::game {
namespace {

constexpr std::string_view Root = "Assets/GameData/";

bool Has(FittingMode mode, std::uint32_t flag) {
    return (mode & flag) != 0;
}

const std::string& NoKey() {
    // ShownKey returns a reference, so the empty key needs storage that outlives the call.
    static const std::string none;
    return none;
}

/// Whether the entry's picture came; a missing picture is logged and must not strand whoever waits for it.
Task<bool> Loaded(SpriteItem::Ptr entry) {
    try {
        co_await entry->Handle;
        co_return true;
    } catch (const TaskCancelled&) {
        // Cancellation goes on to whoever waits instead of being logged as a missing picture.
        // Handlers are tried in order, so this one must stay before the general one.
        throw;
    } catch (const std::exception& error) {
        Log::Warning("[AddressableImage] {}", error.what());
        co_return false;
    }
}

} // namespace

// The weak layer current at construction is kept for all later weak loads of this image.
AddressableImage::AddressableImage() : _weakLayer(SpriteItem::CurWeakLayer()) {
    // Without a sprite it shows nothing, not a plain rectangle.
    SolidWithoutSprite = false;
    Image::Fitting = Fit::Natural;
}

void AddressableImage::OnCreated() {
    Image::OnCreated();
    UpdateVisibility();
    if (!_item && AddressableReference)
        Load(AddressableReference);
}

void AddressableImage::OnDestroyed() {
    // Release asks the node whether it is active, so it runs before the base class takes its part
    // down.
    Release();
    Image::OnDestroyed();
}

const std::string& AddressableImage::ShownKey() const {
    return _item ? _item->Id : NoKey();
}

void AddressableImage::Load(const std::string& key) {
    try {
        LoadFullKey(std::string(Root) + key);
    } catch (const std::exception& error) {
        Quorvane::ReportError(
            error, fmt::format("[AddressableImage] Load: failed, key: '{}', this: {}", key, GetNode().Name()));
    }
}

void AddressableImage::Load(const std::optional<FixAssetReferenceSprite>& reference) {
    if (!reference) {
        Release();
        return;
    }
    try {
        LoadFullKey(reference->RuntimeKey());
    } catch (const std::exception& error) {
        Quorvane::ReportError(error, fmt::format("[AddressableImage] Load: failed, key: '{}', this: {}",
                                                 reference->RuntimeKey(), GetNode().Name()));
    }
}

void AddressableImage::LoadFullKey(const std::string& key) {
    if (_item) {
        // Asking again for the key in hand changes nothing, even if its load failed; a new try
        // needs a Release first.
        if (_item->Id == key)
            return;
        Release();
    }
    if (key.empty())
        return;
    // The flag is read here, so SetFittingMode has to come before the load for ASSET_WEAK to
    // count.
    const std::uint16_t layer = Has(FittingFlags, fitting_mode::ASSET_WEAK) ? _weakLayer : 0;
    _item = SpriteItem::GetItem(key, layer);
    if (SpritePtr sprite; _item->GetTarget(sprite))
        ApplySprite(std::move(sprite));
    else
        Await(_item).Forget();
}

Task<> AddressableImage::Await(SpriteItem::Ptr entry) {
    if (!co_await Loaded(entry))
        co_return;
    // The image may have moved on to another key meanwhile; its use of this one was dropped then.
    if (_item == entry) {
        SpritePtr sprite;
        entry->GetTarget(sprite);
        ApplySprite(std::move(sprite));
    }
}

void AddressableImage::Release() {
    SetSprite(nullptr);
    if (_item) {
        // _item is emptied before the entry is freed, so the image no longer claims it, while the
        // local pointer keeps it for the call.
        const SpriteItem::Ptr entry = std::exchange(_item, nullptr);
        SpriteItem::FreeItem(entry, !GetNode().IsActiveInHierarchy());
    }
    UpdateVisibility();
}

bool AddressableImage::IsLoaded() const {
    return _item && !_item->Handle.IsDone();
}

Task<> AddressableImage::WaitLoad() {
    if (!IsLoaded())
        co_return;
    // The result is dropped, so a waiter learns that the load has ended but not whether it worked;
    // a cancellation still reaches it.
    co_await Loaded(_item);
}

// With nothing on its way the callback runs inside this call, before it returns.
void AddressableImage::WaitLoad(std::function<void()> callback) {
    if (!IsLoaded()) {
        callback();
        return;
    }
    WaitLoad().OnDone(std::move(callback));
}

Task<SpritePtr> AddressableImage::GetLoadTask() {
    if (!_item)
        co_return nullptr;
    // Holding the entry gives the caller the sprite of the key it asked about, even if the image
    // moves to another key during the wait.
    const SpriteItem::Ptr entry = _item;
    co_await WaitLoad();
    SpritePtr sprite;
    entry->GetTarget(sprite);
    co_return sprite;
}

void AddressableImage::ApplySprite(SpritePtr sprite) {
    SetSprite(std::move(sprite));
    if (GetSprite() && Has(FittingFlags, fitting_mode::SET_NATIVE_SIZE))
        SetNativeSize();
    UpdateVisibility();
}

AddressableImage& AddressableImage::SetFittingMode(FittingMode mode) {
    // Replaces all the flags rather than adding to them.
    FittingFlags = mode;
    Image::Fitting = Has(mode, fitting_mode::STRETCH) ? Fit::Stretch : Fit::Natural;
    return *this;
}

void AddressableImage::UpdateVisibility() {
    SetEnabled(GetSprite() != nullptr);
}

Rect AddressableImage::SpriteRect() const {
    const Rect area = GetNode().LocalRect();
    const SpritePtr& sprite = GetSprite();
    if (!sprite)
        return area;
    const float width = area.Size().x;
    const float height = area.Size().y;
    const Vec2 size = sprite->Size();
    float a = size.x;
    float b = size.y;
    if (Has(FittingFlags, fitting_mode::STRETCH))
        return area;
    const bool expand = Has(FittingFlags, fitting_mode::STRETCH_EXPAND);
    // A sprite larger than the area is shrunk to fit unless NO_STRETCH is set; a smaller one keeps
    // its size unless a ratio flag asks for more.
    const bool fitted = Has(FittingFlags, fitting_mode::STRETCH_RATIO) || expand ||
                        (!Has(FittingFlags, fitting_mode::NO_STRETCH) && (a > width || b > height));
    if (fitted) {
        if (a * a + b * b > 0) {
            const float ratio = a / b;
            // A 200 by 100 sprite in a 100 by 100 area has ratio 2 against 1: fitted it becomes
            // 100 by 50, expanded it stays 200 by 100 and covers the area.
            if (expand ? ratio < width / height : ratio > width / height) {
                a = width;
                b = width / ratio;
            } else {
                a = height * ratio;
                b = height;
            }
        } else {
            a = width;
            b = height;
        }
    }
    // LEFT wins over RIGHT and TOP over BOTTOM; with neither of a pair the sprite is centred.
    const float kx = Has(FittingFlags, fitting_mode::LEFT)    ? 0.0f
                     : Has(FittingFlags, fitting_mode::RIGHT) ? 1.0f
                                                              : 0.5f;
    const float ky = Has(FittingFlags, fitting_mode::TOP)      ? 1.0f
                     : Has(FittingFlags, fitting_mode::BOTTOM) ? 0.0f
                                                               : 0.5f;
    // The spare room is negative when an expanded sprite overflows: 200 wide in 100 and centred,
    // it starts 50 before the left edge.
    return Rect::FromSize(area.min + Vec2(kx * (width - a), ky * (height - b)), {a, b});
}

} // namespace vm::game
