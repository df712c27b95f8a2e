#pragma once

#include "base/task.h"
#include "engine/scene/prefab.h"

namespace vm {

/// The one tree of nodes. It joins the frame loop on first use and runs, each frame: OnStart and OnUpdate, tweens,
/// waiting tasks, OnLateUpdate, then destruction and layout.
class Scene {
public:
    static Node& Root();
    /// The first node of that name, or null.
    static Node* Find(std::string_view name) { return Root().Find(name); }

    /// Over the next frames, replaces every top-level node that does not survive loads with the template's.
    static Task<Ref<Node>> Load(Prefab scene);
    /// From 0 to 1.
    static float LoadProgress();

    /// Destroys every node now, and forgets tweens and input.
    static void Reset();
    /// Nodes in the tree, for leak checks.
    static int NodeCount();

private:
    friend class Component;
    friend class Node;

    static void Enlist(Component& component);
    static void Discard(std::unique_ptr<Node> node);
    static void Discard(Component& component);
    static void Update();
    static void RunHooks(std::vector<Ref<Component>>& list, Component::FrameHook Component::* state,
                         void (Component::*hook)());
    static void FreeDiscarded();
};

} // namespace vm
