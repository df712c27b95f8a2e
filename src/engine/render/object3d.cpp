/*
 * Gives a UI raw image a live picture of one unit's model, using a child camera that draws into a
 * texture the image displays. AssignTargetImage has to come first, since AssignObjectPrefab throws
 * while there is no texture. Each new assignment drops the previous load, task and model, and the
 * new model arrives through a coroutine, so Object() stays empty until its prefab has loaded.
 */
#include "engine/render/object3d.h"

#include "base/error.h"

namespace vm {

Camera* Object3D::GetCamera() const {
    return _camera ? _camera->Get<Camera>() : nullptr;
}

Node& Object3D::Container() {
    if (!ObjectContainer)
        ObjectContainer = &GetNode().AddChild("Container");
    return *ObjectContainer;
}

void Object3D::AssignTargetImage(RawImage& image) {
    if (_renderTexture)
        Fail("Cant override render target");
    const Vec2 size = image.GetNode().Size();
    _renderTexture = std::make_shared<Texture>(Vec2i(static_cast<int>(size.x), static_cast<int>(size.y)));
    Node& eye = GetNode().AddChild("Camera");
    Camera& camera = eye.Add<Camera>(_renderTexture);
    camera.layerMask = 1u << ModelLayer;
    // An alpha below 1 makes the renderer treat this camera as a cut-out, and the UI behind the
    // model stays visible.
    camera.background = Color{0, 0, 0, 0};
    _camera = &eye;
    image.SetTexture(_renderTexture);
}

void Object3D::AssignObjectPrefab(const std::string& objectName, Vec3 localPosition) {
    if (!_renderTexture)
        Fail("Cant find render target");
    // The running task goes too, or it could resume later and put a second model under the
    // container.
    _objectLoader.Release();
    if (_showing)
        _showing->Cancel();
    if (_object)
        _object->Destroy();
    _object = nullptr;
    if (objectName.empty())
        return;
    _objectLoader = Catalogue::Load<Prefab>(fmt::format("Units/{}/{}.prefab", objectName, objectName));
    Container().SetLocalEuler({0, 180, 0});
    _showing = ShowWhenLoaded(localPosition);
    _showing->Forget();
}

Task<> Object3D::ShowWhenLoaded(Vec3 position) {
    const std::shared_ptr<const Prefab> prefab = co_await _objectLoader;
    Node& container = Container();
    Node& model = prefab->Instantiate(container);
    container.SetPosition(position);
    model.SetLayer(ModelLayer);
    model.SetLocalScale(model.LocalScale() * ModelScale);
    _object = &model;
}

void Object3D::OnDestroyed() {
    _objectLoader.Release();
    if (_showing)
        _showing->Cancel();
    if (_object)
        _object->Destroy();
    _renderTexture.reset();
}

} // namespace vm
