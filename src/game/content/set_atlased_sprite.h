#pragma once

#include "engine/assets/catalogue.h"
#include "engine/ui/graphic.h"
#include "game/content/addressable_image.h"

namespace vm::game {

/// Puts one sprite of an atlas on an image while it is enabled, loading it once and giving it back when destroyed.
class SetAtlasedSprite : public Component {
public:
    /// Sprite renderers are not part of this engine's scene, so only images can take the sprite.
    enum class Target { Unset, Image, SpriteRenderer };

    Target m_Target = Target::Image;
    /// The image on this node when unset.
    Ref<Image> m_Image;
    FixAssetReferenceSprite m_AtlasedSpriteRef;

    const SpritePtr& LoadedSprite() const { return _loadedSprite; }
    /// How many loads it has started.
    int LoadCount() const { return _loads; }

protected:
    void OnEnabled() override;
    void OnDestroyed() override;

private:
    Task<> Complete(AssetHandle<Sprite> handle);
    void OnCompleted();
    void Release();
    Image* TargetImage() const;
    SpritePtr GetTargetSprite() const;
    void SetTargetSprite(SpritePtr sprite);

    AssetHandle<Sprite> _handle;
    SpritePtr _loadedSprite;
    bool _waiting = false;
    int _loads = 0;
};

} // namespace vm::game
