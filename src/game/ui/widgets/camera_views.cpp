/*
 * Renders still pictures of what a camera sees into textures for raw images, and turns flat
 * sprites towards the main camera. The frame view keeps its picture between showings until it is
 * dropped, so a hidden view can come back without rendering again. The sampler hands its texture
 * straight to the target and keeps none.
 */
#include "game/ui/widgets/camera_views.h"

#include "engine/platform/window.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/scene/screen.h"

namespace vm::game {

Vec2i FixedCameraFrameView::PictureSize(Vec2i cameraPixels, float downScale) {
    return {RoundToInt(static_cast<float>(cameraPixels.x) / downScale),
            RoundToInt(static_cast<float>(cameraPixels.y) / downScale)};
}

Vec2i FixedCameraFrameView::PictureSize() const {
    // The main camera fills the window; without one, the screen.
    const Vec2i pixels = Window::IsOpen() ? Window::Size() : Vec2i(Screen::Width(), Screen::Height());
    return PictureSize(pixels, downScale);
}

void FixedCameraFrameView::TakePicture() {
    // The old picture goes before the checks, so with no camera or an empty size the view ends up
    // holding none, and a later TryShow from hidden tries again.
    DropPicture();
    const Camera* camera = Camera::Main();
    const Vec2i size = PictureSize();
    if (!camera || size.x <= 0 || size.y <= 0)
        return;
    _renderTexture = Renderer::Snapshot(*camera, size);
    ++_renders;
    if (m_RawImage)
        m_RawImage->SetTexture(_renderTexture);
}

void FixedCameraFrameView::DropPicture() {
    if (m_RawImage)
        m_RawImage->SetTexture(nullptr);
    _renderTexture.reset();
}

void FixedCameraFrameView::Show(bool doFrame) {
    // A view that was hidden is still inactive while the picture is taken, so it is switched on
    // only afterwards.
    if (doFrame)
        TakePicture();
    GetNode().SetActive(true);
}

void FixedCameraFrameView::Hide(bool clear) {
    GetNode().SetActive(false);
    if (clear)
        DropPicture();
}

void FixedCameraFrameView::TryShow() {
    if (!IsShown())
        Show(!HasPicture());
}

void FixedCameraFrameView::OnDestroyed() {
    DropPicture();
}

RawImage& UIObjectSampler::CreateRawImage(Node& parent, float sizeX, float sizeY) {
    Node& node = parent.AddChild("RawImage");
    node.SetSize({sizeX, sizeY});
    return node.Add<RawImage>();
}

Vec2i UIObjectSampler::SampleSize(const RawImage& target) {
    const Vec2 size = target.GetNode().Size();
    return {TruncateToInt(size.x), TruncateToInt(size.y)};
}

void UIObjectSampler::SampleToTexture(RawImage& target) {
    // A side below one unit truncates to 0; the target then keeps the texture it had.
    const Vec2i size = SampleSize(target);
    if (!m_Camera || size.x <= 0 || size.y <= 0)
        return;
    target.SetTexture(Renderer::Snapshot(*m_Camera, size));
}

void Art2DComponent::OnCreated() {
    Vec3 scale = GetNode().LocalScale();
    scale.x = -scale.x;
    GetNode().SetLocalScale(scale);
}

void Art2DComponent::OnEnabled() {
    UpdateRotation();
}

// The stored position starts as NaN, which compares unequal to everything, so the first check
// passes. Only the camera's position counts: turning it in place, or moving the sprite, does not
// trigger an update here.
void Art2DComponent::OnLateUpdate() {
    // Only when the camera has moved.
    if (const Camera* camera = Camera::Main(); camera && camera->GetNode().Position() != _lastCamera)
        UpdateRotation();
}

void Art2DComponent::UpdateRotation() {
    const Camera* camera = Camera::Main();
    if (!camera)
        return;
    Node& node = GetNode();
    const Vec3 eye = camera->GetNode().Position();
    _lastCamera = eye;
    // The target takes the sprite's own x, so the look direction has no x part and the sprite
    // tilts without turning sideways.
    node.LookAt({node.Position().x, eye.y, eye.z});
    RotationUpdated.RaiseGuarded();
}

} // namespace vm::game
