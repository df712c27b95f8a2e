#pragma once

#include "base/event.h"
#include "engine/ui/graphic.h"

namespace vm {
class Camera;
}

namespace vm::game {

/// A frozen, downscaled picture of the main camera behind full-screen screens, so that the scene behind them need not
/// be drawn live.
class FixedCameraFrameView : public Component {
public:
    Ref<RawImage> m_RawImage;
    float downScale = 10;

    /// With doFrame, takes a new picture first.
    void Show(bool doFrame);
    /// With clear, drops the picture.
    void Hide(bool clear);
    /// Shows it, taking a picture only when it holds none.
    void TryShow();
    bool IsShown() const { return GetNode().IsActive(); }
    bool HasPicture() const { return static_cast<bool>(_renderTexture); }
    /// The size of a picture of the main camera: downScale times fewer pixels each way, halves to the even neighbour.
    Vec2i PictureSize() const;
    static Vec2i PictureSize(Vec2i cameraPixels, float downScale);
    /// How many pictures it has taken.
    int Renders() const { return _renders; }

protected:
    void OnDestroyed() override;

private:
    void TakePicture();
    void DropPicture();

    TexturePtr _renderTexture;
    int _renders = 0;
};

/// Renders what its camera sees once into a new texture shown by a raw image.
class UIObjectSampler : public Component {
public:
    Ref<Camera> m_Camera;
    Ref<Node> m_Container;

    Node* Container() const { return m_Container.Get(); }

    /// A new raw image of that size under the parent.
    static RawImage& CreateRawImage(Node& parent, float sizeX, float sizeY);
    /// The image owns the texture from then on.
    void SampleToTexture(RawImage& target);
    /// The size of a sample for a target: its rectangle's, truncated.
    static Vec2i SampleSize(const RawImage& target);
};

/// Turns a flat sprite in the scene about its x axis to face the main camera.
class Art2DComponent : public Component {
public:
    Event<> RotationUpdated;

    void UpdateRotation();

protected:
    void OnCreated() override;
    void OnEnabled() override;

private:
    void OnLateUpdate() override;

    Vec3 _lastCamera{std::numeric_limits<float>::quiet_NaN()};
};

} // namespace vm::game
