/*
 * Keeps the tree of nodes and drives the life of their components. Structural changes first update
 * parent links and active flags, then SyncComponents compares each component's state with those
 * flags and runs OnEnabled or OnDisabled on a difference. Nodes of a template stay asleep while it
 * is built, and Wake then lays them out, creates their components and starts them. Destroyed nodes
 * and removed components are handed to Scene, which frees them later, so pointers to them last
 * through the hooks in between.
 */
#include "engine/scene/node.h"

#include "base/collections.h"
#include "base/guarded.h"
#include "engine/scene/scene.h"
#include "engine/ui/layout.h"

namespace vm {

void Component::SetEnabled(bool enabled) {
    _enabled = enabled;
    SyncRunning();
}

bool Component::IsActive() const {
    return _node->IsActive();
}

void Component::SetActive(bool active) {
    _node->SetActive(active);
}

void Component::RemoveFromNode() {
    // The flag goes up first, so a second call, even from OnDisabled, does nothing, and
    // SyncRunning sees that the component must stop. It stays in the node's list until
    // Scene::FreeDiscarded, but Get no longer finds it.
    if (std::exchange(_removed, true))
        return;
    SyncRunning();
    Scene::Discard(*this);
}

void Component::DestroyNode() {
    _node->Destroy();
}

void Component::Create() {
    // The flag is set before the hook, so a component that was created by Attach during
    // CreateComponents is not created again when the loop reaches it.
    if (!_removed && !std::exchange(_created, true))
        Guarded([&] { OnCreated(); });
}

void Component::SyncRunning() {
    const bool shouldRun = _created && _enabled && !_removed && _node->_activeInHierarchy;
    // The new state is stored before the hook runs, so a hook that disables its own component
    // causes one nested OnDisabled and no endless recursion.
    if (std::exchange(_running, shouldRun) == shouldRun)
        return;
    if (shouldRun)
        Scene::Enlist(*this);
    Guarded([&] { shouldRun ? OnEnabled() : OnDisabled(); });
}

void Component::NotifyDestroyed() {
    // Components that never had OnCreated get no OnDestroyed, and clearing the flag keeps a second
    // call from repeating it.
    if (std::exchange(_created, false))
        Guarded([&] { OnDestroyed(); });
}

Node::~Node() = default;

Node& Node::Create(std::string name, const NodeRef& parent) {
    return (parent.IsUnset() ? Scene::Root() : *parent).AddChild(std::move(name));
}

Node& Node::AddChild(std::string name) {
    auto child = std::make_unique<Node>(std::move(name));
    // A child of a node still being built sleeps too, so its components wait for Wake.
    child->_awake = _awake;
    child->_layer = _layer;
    return Adopt(std::move(child));
}

Node& Node::Adopt(std::unique_ptr<Node> child) {
    Node& node = *_children.emplace_back(std::move(child));
    // The parent link must be in place before MarkActive reads it. Adopt changes flags but enables
    // nothing; SetParent calls SyncComponents for that.
    node._parent = this;
    node.MarkActive();
    node.UpdateRect();
    Notify(&Component::OnChildrenChanged);
    return node;
}

std::unique_ptr<Node> Node::Detach() {
    const auto place = _parent->_children.begin() + SiblingIndex();
    // Ownership is taken out before the erase, which would otherwise free this node. There must be
    // a parent.
    std::unique_ptr<Node> self = std::move(*place);
    _parent->_children.erase(place);
    MarkMoved();
    std::exchange(_parent, nullptr)->Notify(&Component::OnChildrenChanged);
    return self;
}

void Node::Destroy() {
    // The root has no parent and so cannot be destroyed.
    if (_destroyed || !_parent)
        return;
    // With the flag set, MarkActive turns the whole subtree inactive, and OnDisabled runs while
    // the node is still attached to its parent.
    _destroyed = true;
    MarkActive();
    SyncComponents();

    // It keeps its pose, for the children that are moved off it before the frame ends.
    const Vec3 position = Position();
    const Quat rotation = Rotation();
    const Vec3 scale = WorldScale();
    // Scene now owns the node, which keeps `this` alive for the lines below.
    Scene::Discard(Detach());
    // Without a parent the anchors span nothing, so the delta must hold the full size: a node 280
    // wide from a span of 300 and a delta of -20 now needs a delta of 280.
    _sizeDelta = _size;
    SetWorldPose(position, rotation, scale);
}

void Node::DestroyChildren() {
    for (Node* child : Children())
        child->Destroy();
}

bool Node::IsDestroyed() const {
    // Only the top of a destroyed tree carries the flag. A child moved out to a living parent
    // therefore no longer counts as destroyed.
    return _destroyed || (_parent && _parent->IsDestroyed());
}

void Node::ExpireTree() {
    Visit([](Node& node) {
        node.Expire();
        for (const auto& component : node._components)
            component->Expire();
    });
}

std::string Node::FullName() const {
    // The root's name is left out: Button under Menu under the root gives "Menu/Button".
    return _parent && _parent->_parent ? _parent->FullName() + "/" + _name : _name;
}

void Node::SetActive(bool active) {
    if (std::exchange(_active, active) == active)
        return;
    // Flags change throughout the subtree before any hook runs, so hooks see the final state.
    MarkActive();
    SyncComponents();
    if (_parent)
        _parent->Notify(&Component::OnChildrenChanged);
}

void Node::MarkActive() {
    const bool active = _active && !_destroyed && (!_parent || _parent->_activeInHierarchy);
    // An unchanged flag ends the descent, since the children's flags depend on nothing else above
    // them.
    if (std::exchange(_activeInHierarchy, active) != active)
        for (const auto& child : _children)
            child->MarkActive();
}

// Hooks may add components and move children, hence the indices and the copies in the walks below.
void Node::SyncComponents() {
    for (std::size_t i = 0; i < _components.size(); ++i)
        _components[i]->SyncRunning();
    for (Node* child : Children())
        child->SyncComponents();
}

void Node::CreateComponents() {
    for (Node* child : Children())
        child->CreateComponents();
    _awake = true;
    for (std::size_t i = 0; i < _components.size(); ++i)
        _components[i]->Create();
}

void Node::Notify(void (Component::*hook)()) {
    // Growth of the list during a hook may move the pointers, but `component` refers to the object
    // itself and stays valid.
    for (std::size_t i = 0; i < _components.size(); ++i)
        if (Component& component = *_components[i]; component._running)
            Guarded([&] { (component.*hook)(); });
}

void Node::Wake() {
    // Layout comes first so that OnCreated sees final sizes. All nodes are then marked awake
    // before any hook, so a component that a hook adds anywhere in the tree is created at once.
    Layout::RebuildNew(*this);
    Visit([](Node& node) { node._awake = true; });
    CreateComponents();
    SyncComponents();
}

Component& Node::Attach(std::unique_ptr<Component> added) {
    Component& component = *_components.emplace_back(std::move(added));
    component._node = this;
    // The node is set by now, so the hook may use GetNode. No Guarded surrounds it: an exception
    // reaches the caller of Add.
    component.OnAttached();
    if (_awake) {
        component.Create();
        component.SyncRunning();
    }
    return component;
}

void Node::SetLayer(int layer, bool withChildren) {
    _layer = layer;
    if (withChildren)
        for (const auto& child : _children)
            child->SetLayer(layer);
}

void Node::SetParent(const NodeRef& parent, bool keepWorldPose) {
    Node& target = parent.IsUnset() ? Scene::Root() : *parent;
    if (_destroyed || &target == _parent)
        return;
    // Checked before Detach, so a refused move leaves the tree as it was.
    if (target.IsInside(*this))
        Fail("Cannot move \"{}\" into itself", FullName());
    // The pose is read now because it depends on the old parent.
    const Vec3 position = Position();
    const Quat rotation = Rotation();
    const Vec3 scale = WorldScale();
    const Vec2 size = _size;
    target.Adopt(Detach());
    if (keepWorldPose) {
        SetSize(size);
        SetWorldPose(position, rotation, scale);
    }
    // A subtree built asleep wakes on joining an awake parent. The sync below then acts on
    // whatever the move changed; between two active parents nothing is disabled or enabled, as
    // Detach leaves the active flags alone.
    if (target._awake && !_awake)
        Wake();
    SyncComponents();
}

bool Node::IsInside(const Node& ancestor) const {
    return this == &ancestor || (_parent && _parent->IsInside(ancestor));
}

Node& Node::Child(int index) const {
    return *At(_children, index);
}

std::vector<Node*> Node::Children() const {
    std::vector<Node*> children;
    children.reserve(_children.size());
    for (const auto& child : _children)
        children.push_back(child.get());
    return children;
}

Node* Node::Find(std::string_view name) const {
    for (const auto& child : _children) {
        if (child->_name == name)
            return child.get();
        const std::size_t length = child->_name.size();
        // For "a/b", a child named a is searched for "b" at any depth, and other children for the
        // whole "a/b".
        const bool leads = name.size() > length && name[length] == '/' && name.starts_with(child->_name);
        if (Node* found = child->Find(leads ? name.substr(length + 1) : name))
            return found;
    }
    return nullptr;
}

void Node::Visit(const std::function<void(Node&)>& visitor, bool includeInactive) {
    visitor(*this);
    for (const auto& child : _children)
        if (includeInactive || child->_active)
            child->Visit(visitor, includeInactive);
}

int Node::SiblingIndex() const {
    return _parent ? IndexWhere(_parent->_children, [&](const auto& child) { return child.get() == this; }) : 0;
}

void Node::SetSiblingIndex(int index) {
    if (!_parent)
        return;
    const auto siblings = _parent->_children.begin();
    const int from = SiblingIndex();
    // The clamp is what lets SetAsLastSibling pass IntMax.
    const int to = Clamp(index, 0, _parent->ChildCount() - 1);
    if (from == to)
        return;
    // The others keep their order: in A B C D, moving 0 to 2 gives B C A D, and moving 3 to 1
    // gives A D B C.
    if (from < to)
        std::rotate(siblings + from, siblings + from + 1, siblings + to + 1);
    else
        std::rotate(siblings + to, siblings + from, siblings + from + 1);
    _parent->Notify(&Component::OnChildrenChanged);
}

void Node::PlaceBelow(const Node& sibling) {
    const int index = sibling.SiblingIndex();
    // Taking the node out from before the sibling shifts that sibling down by one. In A B C D,
    // placing A below C uses index 1 and gives B A C D. Both must have the same parent.
    SetSiblingIndex(SiblingIndex() < index ? index - 1 : index);
}

Node& Prefab::Instantiate(const NodeRef& parent) const {
    Node& node = Node::Create(_name, parent);
    // The node inherited this flag from its parent, so false means an enclosing template is still
    // being built and its Wake will cover this node.
    const bool isOutermost = std::exchange(node._awake, false);
    try {
        BuildInto(node);
    } catch (...) {
        node.Destroy();
        throw;
    }
    // The builder may have moved the node under an awake parent, in which case SetParent has
    // already woken it.
    if (isOutermost && !node._awake)
        node.Wake();
    return node;
}

void Prefab::BuildInto(Node& node) const {
    if (!_builder)
        Fail("The template for \"{}\" is missing", node.FullName());
    _builder(node);
}

} // namespace vm
