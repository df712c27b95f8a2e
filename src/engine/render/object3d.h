#pragma once

#include "base/task.h"
#include "engine/assets/catalogue.h"
#include "engine/render/camera.h"
#include "engine/scene/prefab.h"
#include "engine/ui/graphic.h"

namespace vm {

/// Shows one unit's model in a UI raw image, drawn by a camera of its own that sees only the model's layer.
class Object3D : public Component {
public:
    static constexpr int ModelLayer = 7;
    static constexpr float ModelScale = 1.15f;

    /// The model goes under it; with none, under a child made for it.
    Ref<Node> ObjectContainer;

    /// Draws into a texture of the image's size, once. Throws if there is a target already.
    void AssignTargetImage(RawImage& image);
    /// Replaces the model by the unit's, loaded by name, with its container at that world position. An empty name
    /// leaves none. Throws without a target.
    void AssignObjectPrefab(const std::string& objectName, Vec3 localPosition);

    /// The model shown, once loaded.
    const Ref<Node>& Object() const { return _object; }
    Camera* GetCamera() const;
    const TexturePtr& RenderTexture() const { return _renderTexture; }

protected:
    void OnDestroyed() override;

private:
    Node& Container();
    Task<> ShowWhenLoaded(Vec3 position);

    TexturePtr _renderTexture;
    Ref<Node> _camera;
    Ref<Node> _object;
    AssetHandle<Prefab> _objectLoader;
    std::optional<Task<>> _showing;
};

} // namespace vm
