/*
 * Loads one sprite on first enable and puts it on an image. OnEnabled shows a sprite it already
 * holds, or starts a load and lets one waiter follow it; both ways of finishing meet in
 * OnCompleted, which shows the result or releases everything. The handle keeps the load, while
 * _loadedSprite is what later enables show again.
 */
#include "game/content/set_atlased_sprite.h"

#include "base/log.h"

namespace vm::game {

Image* SetAtlasedSprite::TargetImage() const {
    return m_Image ? m_Image.Get() : GetNode().Get<Image>();
}

SpritePtr SetAtlasedSprite::GetTargetSprite() const {
    if (m_Target != Target::Image) {
        Log::Error("bad m_Target: '{}', this: {}", static_cast<int>(m_Target), GetNode().Name());
        return nullptr;
    }
    const Image* image = TargetImage();
    return image ? image->GetSprite() : nullptr;
}

void SetAtlasedSprite::SetTargetSprite(SpritePtr sprite) {
    if (m_Target != Target::Image) {
        Log::Error("bad m_Target: '{}', this: {}", static_cast<int>(m_Target), GetNode().Name());
        return;
    }
    // Remembered even without an image, so that the next enable can try again.
    _loadedSprite = sprite;
    if (Image* image = TargetImage())
        image->SetSprite(std::move(sprite));
}

void SetAtlasedSprite::OnEnabled() {
    if (_loadedSprite) {
        if (GetTargetSprite() != _loadedSprite)
            SetTargetSprite(_loadedSprite);
        return;
    }
    // A valid handle means that a load was started already, so switching the component off and on
    // meanwhile starts no second one.
    if (!_handle.IsValid()) {
        _handle = Catalogue::Load<Sprite>(m_AtlasedSpriteRef.RuntimeKey());
        ++_loads;
    }
    if (_handle.IsDone())
        OnCompleted();
    else if (!std::exchange(_waiting, true))
        Complete(_handle).Forget();
}

Task<> SetAtlasedSprite::Complete(AssetHandle<Sprite> handle) {
    try {
        co_await handle;
    } catch (const TaskCancelled&) {
        throw;
    } catch (const std::exception&) {
        // The completion below tells the failure from the handle.
    }
    _waiting = false;
    OnCompleted();
}

void SetAtlasedSprite::OnCompleted() {
    if (_handle.IsValid() && !_handle.HasFailed()) {
        if (SpritePtr sprite = _handle.Result()) {
            SetTargetSprite(std::move(sprite));
            return;
        }
    }
    Release();
}

void SetAtlasedSprite::Release() {
    if (m_Target == Target::Image)
        if (Image* image = TargetImage())
            image->SetSprite(nullptr);
    // By now the image has let go of the sprite, so the handle can give the asset back.
    _loadedSprite = nullptr;
    _handle.Release();
}

void SetAtlasedSprite::OnDestroyed() {
    Release();
}

} // namespace vm::game
