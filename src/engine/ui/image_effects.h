#pragma once

#include "engine/ui/graphic.h"

namespace vm {

/// Shows a soft, blurred silhouette of a sprite instead of the sprite itself: a glow or an outline to lay behind it.
class OutlineImage : public Image {
public:
    /// The blur, in pixels of the working picture.
    float Sigma = 10;
    /// Pixels between the blur's samples: more reaches further with the same work.
    float ScaleOffset = 4;
    /// Strengthens the silhouette's opacity.
    float MultiplyValue = 1;
    /// Halves the picture this many times before blurring.
    int Downsample = 0;
    /// Blurs over a transparent border of one pixel, so that opaque edges do not smear outwards.
    bool FixClampBorders = false;

    /// Shows the blurred silhouette of the sprite; none shows nothing.
    void ShowOutlineOf(SpritePtr source);
    void ShowOutlineOfKey(std::string_view key);
    const SpritePtr& Source() const { return _source; }

    /// The white silhouette of a picture, blurred across and then down, at the picture's size.
    static Bitmap Blur(const Bitmap& picture, float sigma, float scaleOffset, float multiplyValue, int downsample,
                       bool fixClampBorders);

protected:
    void OnDestroyed() override;

private:
    SpritePtr _source;
};

/// An image that draws only where the sprite mask above it does not, cutting its shape out of that mask.
class CutoutMaskImage : public Image {
public:
    CutoutMaskImage() { CutsOutOfMask = true; }
};

/// Lets only the fully opaque points of the image on its node take hits, then leaves.
class AlphaHit : public Component {
protected:
    void OnStart() override;
};

} // namespace vm
