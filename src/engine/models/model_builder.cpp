/*
 * Turns a model's description into live nodes and components, and looks up the properties it
 * leaves on them. Building goes down the tree and adds a component only where the description asks
 * for it. The root's own transform, name and active state are not applied here, so they stay the
 * caller's.
 */
#include "base/frame_loop.h"
#include "base/text.h"
#include "engine/animation/animator.h"
#include "engine/models/decorations.h"
#include "engine/models/model.h"
#include "engine/models/model_properties.h"
#include "engine/particles/particle_system.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/rotation.h"

namespace vm {
namespace {

/// Keeps its node turned like the main camera.
class FaceCamera : public Component {
    void OnLateUpdate() override {
        if (const Camera* camera = Camera::Main())
            GetNode().SetRotation(camera->GetNode().Rotation());
    }
};

} // namespace

void BuildModel(const ModelNode& model, Node& node) {
    // The mesh and the particles go on before the effects, because some of those look for them on
    // the node when they are created.
    if (model.mesh)
        node.Add<MeshRenderer>(model.mesh, model.material);
    if (!model.emitters.empty())
        node.Add<ParticleSystem>(model.emitters).playsWhenEnabled = model.playsAtOnce;
    if (!model.properties.empty())
        node.Add<ModelProperties>(model.properties);
    if (model.spin != Vec3(0))
        node.Add<RotateEffect>(model.spin, model.spinsFromRandom);
    if (model.floats)
        node.Add<CellContentFloatingEffect>();
    if (model.rocks)
        node.Add<CellContentRotatingEffect>();
    if (model.upright)
        node.Add<FixedRotateEffect>();
    if (model.scroll != 0)
        node.Add<WaterfallEffect>(model.scroll);
    if (model.onlyAtQuality)
        node.Add<QualityDependantEffect>(*model.onlyAtQuality);
    if (model.facesCamera)
        node.Add<FaceCamera>();
    for (const ModelNode& part : model.children) {
        Node& child = node.AddChild(part.name);
        // Posed before its components are added, since the bob and the rocking take their base
        // from the pose they find.
        child.SetLocalPosition(part.position);
        child.SetLocalRotation(part.rotation);
        child.SetLocalScale(part.scale);
        child.SetActive(part.isActive);
        BuildModel(part, child);
    }
    // Added after the recursion, when the whole subtree exists.
    if (model.animations)
        node.Add<Animator>(model.animations);
}

const ModelProperties& ModelProperties::Of(const Node& node) {
    // Shared by the nodes without properties, so the returned reference outlives the call.
    static const ModelProperties none{{}};
    const ModelProperties* properties = node.Get<ModelProperties>();
    return properties ? *properties : none;
}

std::string ModelProperties::Text(std::string_view name, std::string_view fallback) const {
    const auto found = _values.find(name);
    return found == _values.end() ? std::string(fallback) : found->second;
}

float ModelProperties::Number(std::string_view name, float fallback) const {
    // The fallback serves only a missing name; a value that is present is parsed.
    return Has(name) ? ParseFloat(Text(name)) : fallback;
}

} // namespace vm
