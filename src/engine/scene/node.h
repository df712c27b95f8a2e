#pragma once

#include "base/math.h"
#include "engine/scene/component.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vm {

/// Converts to the index of a vector's component.
enum Axis { Horizontal, Vertical };

/// Distances inwards from the edges of a rectangle.
struct Insets {
    float left = 0, bottom = 0, right = 0, top = 0;

    static constexpr Insets All(float value) { return {value, value, value, value}; }
    static constexpr Insets Sides(float x, float y) { return {x, y, x, y}; }
    static Insets From(Vec4 v) { return {v.x, v.y, v.z, v.w}; }

    Vec4 ToVec4() const { return {left, bottom, right, top}; }
    Vec2 Total() const { return {left + right, bottom + top}; }
    Rect Shrink(const Rect& rect) const { return {rect.min + Vec2(left, bottom), rect.max - Vec2(right, top)}; }
    bool operator==(const Insets&) const = default;
};

/// A weak handle to a node that can be made from the node or from any of its components, however they are held.
class NodeRef : public Ref<Node> {
public:
    NodeRef() = default;
    NodeRef(std::nullptr_t) {}
    NodeRef(Node* node);
    NodeRef(Node& node) : NodeRef(&node) {}
    NodeRef(const Ref<Node>& node) : Ref(node) {}
    NodeRef(const Component* component) : NodeRef(component ? &component->GetNode() : nullptr) {}
    NodeRef(const Component& component) : NodeRef(&component) {}
    template <std::derived_from<Component> T>
    NodeRef(const Ref<T>& component) : NodeRef(static_cast<const Component*>(component.Get())) {}

    /// Never pointed to anything, as opposed to pointing to something destroyed.
    bool IsUnset() const { return Token() == AliveToken(); }
};

/// An object of the scene: a place in the tree, a 3D transform, a rectangle (of no size unless it is UI) and
/// components.
///
/// Space is left-handed with y up and z forward. On a screen canvas, world units are screen units.
class Node final : public Object {
public:
    explicit Node(std::string name) : _name(std::move(name)) {}
    ~Node() override;

    /// A new last child of the parent, or of the scene's root.
    static Node& Create(std::string name, const NodeRef& parent = {});
    Node& AddChild(std::string name);

    /// Detaches and disables it at once. Until the end of the frame its Refs can still be followed and its children
    /// moved elsewhere; then OnDestroyed runs and every Ref, task, tween and subscription of the tree ends.
    void Destroy();
    void DestroyChildren();
    /// Destroy was called on it or on an ancestor.
    bool IsDestroyed() const;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    /// The names from the top of the scene down, joined by "/".
    std::string FullName() const;

    bool IsActive() const { return _active; }
    bool IsActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    /// The render layer, which new children inherit.
    int Layer() const { return _layer; }
    void SetLayer(int layer, bool withChildren = true);
    /// Keeps a top-level node through Scene::Load.
    bool SurvivesLoad = false;

    Node* Parent() const { return _parent; }
    /// Makes it the last child. Without `keepWorldPose` it keeps its anchored position, rotation and scale.
    void SetParent(const NodeRef& parent, bool keepWorldPose = false);
    /// True for the node itself too.
    bool IsInside(const Node& ancestor) const;
    int ChildCount() const { return static_cast<int>(_children.size()); }
    Node& Child(int index) const;
    /// A copy, safe to walk while the tree changes.
    std::vector<Node*> Children() const;
    const std::vector<std::unique_ptr<Node>>& ChildList() const { return _children; }
    /// The first descendant of that name, inactive ones included; "a/b" looks for b under a.
    Node* Find(std::string_view name) const;
    /// Visits the node and its descendants in hierarchy order. The visitor must not change the tree.
    void Visit(const std::function<void(Node&)>& visitor, bool includeInactive = true);

    /// Later siblings are drawn over earlier ones.
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(IntMax); }
    void PlaceBelow(const Node& sibling);

    template <std::derived_from<Component> T, class... Args>
    T& Add(Args&&... args) {
        return static_cast<T&>(Attach(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    /// The first component of that class or interface, or null.
    template <class T>
    T* Get() const {
        for (const auto& component : _components)
            if (T* match = As<T>(*component))
                return match;
        return nullptr;
    }
    template <class T>
    T& GetOrAdd() {
        T* existing = Get<T>();
        return existing ? *existing : Add<T>();
    }
    template <class T>
    std::vector<T*> GetAll() const {
        std::vector<T*> found;
        Collect(found);
        return found;
    }
    /// These three start at the node itself, which counts even if it is inactive.
    template <class T>
    T* GetInParents() const {
        for (const Node* node = this; node; node = node->_parent)
            if (T* match = node->Get<T>())
                return match;
        return nullptr;
    }
    template <class T>
    T* GetInChildren(bool includeInactive = true) const {
        T* match = Get<T>();
        for (std::size_t i = 0; !match && i < _children.size(); ++i)
            if (includeInactive || _children[i]->_active)
                match = _children[i]->GetInChildren<T>(includeInactive);
        return match;
    }
    template <class T>
    std::vector<T*> GetAllInChildren(bool includeInactive = true) {
        std::vector<T*> found;
        Visit([&](Node& node) { node.Collect(found); }, includeInactive);
        return found;
    }
    const std::vector<std::unique_ptr<Component>>& ComponentList() const { return _components; }

    Vec3 LocalPosition() const;
    void SetLocalPosition(Vec3 position);
    Quat LocalRotation() const { return _rotation; }
    void SetLocalRotation(Quat rotation);
    /// Degrees, applied in the order z, x, y.
    Vec3 LocalEuler() const;
    void SetLocalEuler(Vec3 degrees);
    Vec3 LocalScale() const { return _scale; }
    void SetLocalScale(Vec3 scale);
    void SetLocalScale(float scale) { SetLocalScale(Vec3(scale)); }

    Vec3 Position() const { return WorldMatrix()[3]; }
    void SetPosition(Vec3 position);
    Quat Rotation() const;
    void SetRotation(Quat rotation);
    Vec3 Euler() const;
    void SetEuler(Vec3 degrees);
    Vec3 WorldScale() const;
    Vec3 Forward() const { return Rotation() * Vec3(0, 0, 1); }
    Vec3 Right() const { return Rotation() * Vec3(1, 0, 0); }
    Vec3 Up() const { return Rotation() * Vec3(0, 1, 0); }
    void LookAt(Vec3 point, Vec3 up = {0, 1, 0});

    const Mat4& WorldMatrix() const;
    Vec3 TransformPoint(Vec3 local) const { return WorldMatrix() * Vec4(local, 1); }
    /// An axis of scale 0 gives 0.
    Vec3 InverseTransformPoint(Vec3 world) const;

    /// Fractions of the parent's rectangle; (0,0) is its bottom left.
    Vec2 AnchorMin() const { return _anchorMin; }
    Vec2 AnchorMax() const { return _anchorMax; }
    void SetAnchors(Vec2 min, Vec2 max);
    void SetAnchorMin(Vec2 min) { SetAnchors(min, _anchorMax); }
    void SetAnchorMax(Vec2 max) { SetAnchors(_anchorMin, max); }
    Vec2 Pivot() const { return _pivot; }
    void SetPivot(Vec2 pivot);
    Vec2 AnchoredPosition() const { return _anchoredPosition; }
    void SetAnchoredPosition(Vec2 position);
    /// The size beyond the span of the anchors.
    Vec2 SizeDelta() const { return _sizeDelta; }
    void SetSizeDelta(Vec2 delta);
    /// From the anchors to the bottom left and top right corners.
    Vec2 OffsetMin() const { return _anchoredPosition - _sizeDelta * _pivot; }
    Vec2 OffsetMax() const { return OffsetMin() + _sizeDelta; }
    void SetOffsets(Vec2 min, Vec2 max);
    void SetOffsetMin(Vec2 min) { SetOffsets(min, OffsetMax()); }
    void SetOffsetMax(Vec2 max) { SetOffsets(OffsetMin(), max); }
    /// Covers the parent, less the margins.
    void Stretch(Insets margins = {});

    Vec2 Size() const { return _size; }
    float Width() const { return _size.x; }
    float Height() const { return _size.y; }
    /// These keep the anchors.
    void SetSize(Vec2 size);
    void SetSize(Axis axis, float size);
    void SetWidth(float width) { SetSize(Horizontal, width); }
    void SetHeight(float height) { SetSize(Vertical, height); }

    /// Around the pivot.
    Rect LocalRect() const { return Rect::FromSize(-_size * _pivot, _size); }
    /// Bottom left, top left, top right, bottom right.
    std::array<Vec3, 4> WorldCorners() const;
    Rect WorldRect() const { return WorldBounds(LocalRect()); }
    Rect WorldBounds(const Rect& local) const;

private:
    friend class Component;
    friend class Prefab;
    friend class Scene;

    template <class T>
    static T* As(Component& component) {
        return component._removed ? nullptr : dynamic_cast<T*>(&component);
    }
    template <class T>
    void Collect(std::vector<T*>& found) const {
        for (const auto& component : _components)
            if (T* match = As<T>(*component))
                found.push_back(match);
    }

    Component& Attach(std::unique_ptr<Component> component);
    Node& Adopt(std::unique_ptr<Node> child);
    std::unique_ptr<Node> Detach();
    void Wake();
    void CreateComponents();
    void MarkActive();
    void SyncComponents();
    void Notify(void (Component::*hook)());
    void ExpireTree();

    Vec2 AnchorPoint() const;
    void SetWorldPose(Vec3 position, Quat rotation, Vec3 scale);
    void UpdateRect();
    void MarkMoved();

    std::string _name;
    Node* _parent = nullptr;
    std::vector<std::unique_ptr<Node>> _children;
    std::vector<std::unique_ptr<Component>> _components;

    Vec2 _anchorMin{0.5f};
    Vec2 _anchorMax{0.5f};
    Vec2 _pivot{0.5f};
    Vec2 _anchoredPosition{0};
    Vec2 _sizeDelta{0};
    Vec2 _size{0};
    float _depth = 0;
    Quat _rotation{1, 0, 0, 0};
    Vec3 _scale{1};
    mutable Mat4 _world{1};
    mutable bool _moved = true;

    int _layer = 0;
    bool _active = true;
    bool _activeInHierarchy = true;
    bool _awake = true;
    bool _destroyed = false;
};

inline NodeRef::NodeRef(Node* node) : Ref(node) {}

} // namespace vm
