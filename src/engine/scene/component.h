#pragma once

#include "base/object.h"

#include <cstdint>

namespace vm {

class Node;

/// A piece of behaviour on a node, which owns it. Every hook runs under a catch that reports and goes on.
class Component : public Object {
public:
    Node& GetNode() const { return *_node; }

    bool IsEnabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    /// Enabled, on a node that is active in the hierarchy: the time between OnEnabled and OnDisabled.
    bool IsRunning() const { return _running; }

    /// Shorthands for the node's own active flag.
    bool IsActive() const;
    void SetActive(bool active);

    /// Stops this component at once and frees it at the end of the frame. Its node stays.
    void RemoveFromNode();
    /// Destroys the node that it is on.
    void DestroyNode();

    /// What the UI's drawing and hit-testing make of a component, so that they need no cast on each node.
    enum class UiRole : std::uint8_t { None, Graphic, Canvas, Group, RectMask, SpriteMask };
    UiRole GetUiRole() const { return _uiRole; }

protected:
    Component() = default;
    explicit Component(UiRole role) : _uiRole(role) {}

    /// Runs inside Node::Add, while a template may still be half built.
    virtual void OnAttached() {}
    /// Runs once, on inactive nodes too. In a template: after all is built and laid out, children before parents.
    virtual void OnCreated() {}
    virtual void OnEnabled() {}
    /// Runs once, before the first OnUpdate.
    virtual void OnStart() {}
    virtual void OnDisabled() {}
    /// Runs at the end of the frame in which it was destroyed, while the rest of the destroyed tree still exists.
    virtual void OnDestroyed() {}
    /// The node's rectangle changed size. This and the next two reach running components only.
    virtual void OnResized() {}
    /// A child was added, removed, moved among its siblings, shown or hidden.
    virtual void OnChildrenChanged() {}
    virtual void OnChildResized() {}

private:
    friend class Node;
    friend class Scene;

    // Override these like the others. The defaults take the component off the frame's list, so idle ones cost nothing.
    virtual void OnUpdate() { _update.wanted = false; }
    virtual void OnLateUpdate() { _lateUpdate.wanted = false; }

    void Create();
    void SyncRunning();
    void NotifyDestroyed();

    struct FrameHook {
        bool wanted = true;
        bool listed = false;
    };

    Node* _node = nullptr;
    FrameHook _update;
    FrameHook _lateUpdate;
    UiRole _uiRole = UiRole::None;
    bool _enabled = true;
    bool _created = false;
    bool _running = false;
    bool _started = false;
    bool _removed = false;
};

} // namespace vm
