/*
 * Finds what lies under a screen point, first in the UI and then among the colliders. The canvas
 * layers are walked from last to first and each tree with its children before their parent, so UI
 * hits come out front to back with no sorting. Collider hits come from a ray through the viewpoint
 * and are sorted by distance. Both kinds must pass the same veto check, which climbs from the node
 * to the root.
 */
#include "base/collections.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace vm {
namespace {

using Role = Component::UiRole;

bool IsVetoed(const Node& node, Vec2 point) {
    for (const Node* step = &node; step; step = step->Parent())
        for (const auto& component : step->ComponentList()) {
            if (!component->IsRunning())
                continue;
            if (component->GetUiRole() == Role::Group && !static_cast<CanvasGroup&>(*component).BlocksRaycasts)
                return true;
            const auto* filter = dynamic_cast<const IRaycastFilter*>(component.get());
            if (filter && !filter->IsRaycastLocationValid(point))
                return true;
        }
    return false;
}

/// The point in the node's plane, looking straight into the screen; nothing if the node is seen edge on.
std::optional<Vec2> PointOn(const Node& node, Vec2 point) {
    const Mat4& world = node.WorldMatrix();
    const glm::mat2 axes{Vec2(world[0]), Vec2(world[1])};
    // With a determinant near zero the axes have no usable inverse. That also covers a node scaled
    // to nothing, which then cannot be hit.
    if (std::abs(glm::determinant(axes)) < 1e-9f)
        return std::nullopt;
    return glm::inverse(axes) * (point - Vec2(world[3]));
}

bool Covers(const Node& node, const Graphic* graphic, Vec2 point) {
    const auto local = PointOn(node, point);
    return local && (graphic ? graphic->IsHit(*local) : node.LocalRect().Contains(*local));
}

void CollectUiHits(Node& node, const Node& layer, Vec2 point, std::vector<Hit>& hits) {
    bool childrenShow = true;
    bool isHit = false;
    for (const auto& component : node.ComponentList()) {
        const Role role = component->IsRunning() ? component->GetUiRole() : Role::None;
        // A nested canvas with its own sorting is left out with all below it. The comparison with
        // the layer lets a walk that starts at such a canvas go on.
        if (role == Role::Canvas && &node != &layer && static_cast<Canvas&>(*component).OverrideSorting)
            return;
        if (role == Role::RectMask)
            childrenShow &= static_cast<RectMask&>(*component).WorldClip().Contains(point);
        else if (role == Role::SpriteMask)
            childrenShow &= Covers(node, nullptr, point) != static_cast<SpriteMask&>(*component).Inverted;
        else if (role == Role::Graphic && static_cast<Graphic&>(*component).RaycastTarget)
            isHit |= Covers(node, static_cast<Graphic*>(component.get()), point);
    }
    for (int i = node.ChildCount() - 1; childrenShow && i >= 0; --i)
        if (node.Child(i).IsActive())
            CollectUiHits(node.Child(i), layer, point, hits);
    // Pushed after the children, since they lie in front of their parent.
    if (isHit && !IsVetoed(node, point))
        hits.push_back({&node, {point, 0}});
}

std::vector<Hit> UiHits(Vec2 point) {
    Layout::Flush();
    std::vector<Hit> hits;
    const std::vector<Canvas*> layers = Canvas::Layers();
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer)
        if (!(*layer)->IsInWorld())
            CollectUiHits((*layer)->GetNode(), (*layer)->GetNode(), point, hits);
    return hits;
}

std::vector<Hit> WorldHits(Vec2 point) {
    std::vector<Hit> hits;
    if (!Input::Viewpoint())
        return hits;
    const Ray ray = Input::Viewpoint()->ScreenPointToRay(point);
    for (const Collider* collider : Collider::All())
        if (const auto distance = collider->Intersect(ray); distance && !IsVetoed(collider->GetNode(), point))
            hits.push_back({&collider->GetNode(), ray.At(*distance)});
    // The sort is stable, so colliders at the same distance keep their order from the list.
    StableSortBy(hits, [&](const Hit& hit) { return glm::distance(ray.origin, hit.worldPosition); });
    return hits;
}

} // namespace

Hit Input::Raycast(Vec2 point) {
    std::vector<Hit> hits = UiHits(point);
    if (hits.empty())
        hits = WorldHits(point);
    return hits.empty() ? Hit() : hits.front();
}

std::vector<Hit> Input::RaycastAll(Vec2 point) {
    std::vector<Hit> hits = UiHits(point);
    // UI hits stay ahead of the colliders, however near those are.
    AppendAll(hits, WorldHits(point));
    return hits;
}

bool Input::IsOverUi(Vec2 point) {
    return !UiHits(point).empty();
}

} // namespace vm
