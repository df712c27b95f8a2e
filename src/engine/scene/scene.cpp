/*
 * Owns the root and the lists that drive components each frame. Running components are enlisted
 * once, and every pass drops those that stopped, died or no longer want the hook. An update runs
 * outstanding OnStart hooks, then OnUpdate, then tweens. Discarded nodes and components wait until
 * the end of the frame, where FreeDiscarded runs their last hooks before freeing them.
 */
#include "engine/scene/scene.h"

#include "base/frame_loop.h"
#include "engine/input/input.h"
#include "engine/tween/tween.h"
#include "engine/ui/layout.h"

namespace vm {
namespace {

struct SceneState {
    Node root{"Scene"};
    // Refs, not pointers, so an entry whose component was freed reads as null and is swept out.
    std::vector<Ref<Component>> updating;
    std::vector<Ref<Component>> lateUpdating;
    std::vector<std::unique_ptr<Node>> discardedNodes;
    std::vector<Ref<Component>> discardedComponents;
    std::vector<Connection> frameHooks;
    float loadProgress = 1;
};

SceneState& State() {
    static SceneState state;
    return state;
}

} // namespace

Node& Scene::Root() {
    SceneState& state = State();
    // The list doubles as the mark of being subscribed. Reset empties it, and the next call to
    // Root subscribes again.
    if (state.frameHooks.empty()) {
        state.frameHooks.push_back(FrameLoop::Update().Subscribe(Update));
        state.frameHooks.push_back(FrameLoop::LateUpdate().Subscribe(
            [] { RunHooks(State().lateUpdating, &Component::_lateUpdate, &Component::OnLateUpdate); }));
        state.frameHooks.push_back(FrameLoop::EndOfFrame().Subscribe([] {
            // Freeing comes before the layout, so changes made by OnDestroyed are laid out in the
            // same frame.
            FreeDiscarded();
            Layout::Flush();
        }));
    }
    return state.root;
}

// The template is taken by value, as the coroutine needs it after its waits, when the caller's may
// be gone.
Task<Ref<Node>> Scene::Load(Prefab scene) {
    State().loadProgress = 0;
    co_await NextFrame();
    for (Node* node : Root().Children())
        if (!node->SurvivesLoad)
            node->Destroy();
    State().loadProgress = 0.5f;
    // This wait lets the end of the frame free the old nodes before the new ones are built.
    co_await NextFrame();
    State().loadProgress = 1;
    co_return scene.Instantiate();
}

float Scene::LoadProgress() {
    return State().loadProgress;
}

void Scene::Reset() {
    SceneState& state = State();
    Input::Reset();
    // Hooks run by the destruction may add nodes to the root, so this repeats until a round leaves
    // none. Nodes with SurvivesLoad go too.
    do {
        state.root.DestroyChildren();
        FreeDiscarded();
    } while (state.root.ChildCount() > 0);
    Tweens::Reset();
    Layout::Flush();
    state.updating.clear();
    state.lateUpdating.clear();
    state.frameHooks.clear();
    state.loadProgress = 1;
}

int Scene::NodeCount() {
    // Starts at -1 to leave out the root. Destroyed trees are already detached and not counted.
    int count = -1;
    Root().Visit([&](Node&) { ++count; });
    return count;
}

void Scene::Enlist(Component& component) {
    // `listed` prevents a double entry when a component is stopped and restarted before the next
    // sweep. Once the default OnUpdate has cleared `wanted`, enabling the component again adds
    // nothing.
    if (component._update.wanted && !std::exchange(component._update.listed, true))
        State().updating.emplace_back(component);
    if (component._lateUpdate.wanted && !std::exchange(component._lateUpdate.listed, true))
        State().lateUpdating.emplace_back(component);
}

void Scene::Discard(std::unique_ptr<Node> node) {
    State().discardedNodes.push_back(std::move(node));
}

void Scene::Discard(Component& component) {
    State().discardedComponents.emplace_back(component);
}

void Scene::Update() {
    auto& updating = State().updating;
    // The size is read anew on each pass, so a component enabled by another's OnStart starts in
    // this frame too.
    for (std::size_t i = 0; i < updating.size(); ++i) {
        Component* component = updating[i].Get();
        if (component && component->_running && !std::exchange(component->_started, true))
            Guarded([&] { component->OnStart(); });
    }
    RunHooks(updating, &Component::_update, &Component::OnUpdate);
    Tweens::Update();
}

void Scene::RunHooks(std::vector<Ref<Component>>& list, Component::FrameHook Component::* state,
                     void (Component::*hook)()) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        Component* component = list[i].Get();
        // A component enlisted by an OnUpdate is reached here but has not started, so its first
        // update waits for the next frame.
        if (component && component->_running && component->_started)
            Guarded([&] { (component->*hook)(); });
    }
    std::erase_if(list, [&](const Ref<Component>& entry) {
        Component* component = entry.Get();
        if (!component)
            return true;
        Component::FrameHook& frameHook = component->*state;
        // Clearing `listed` along with the entry lets Enlist add the component again later.
        frameHook.listed = frameHook.wanted && component->_running;
        return !frameHook.listed;
    });
}

void Scene::FreeDiscarded() {
    SceneState& state = State();
    // OnDestroyed may discard more, so this goes on until both lists are empty. Each round swaps
    // the lists out, so hooks append to fresh ones.
    while (!state.discardedComponents.empty() || !state.discardedNodes.empty()) {
        for (const auto& entry : std::exchange(state.discardedComponents, {})) {
            if (Component* component = entry.Get()) {
                component->NotifyDestroyed();
                auto& siblings = component->_node->_components;
                // The search follows the hook, which may itself have added components and moved
                // the list's storage.
                const auto place = std::ranges::find(siblings, component, &std::unique_ptr<Component>::get);
                const auto freed = std::move(*place);
                siblings.erase(place);
                freed->Expire();
            }
        }
        const auto nodes = std::exchange(state.discardedNodes, {});
        // All OnDestroyed hooks of the round's nodes run before any of these trees expires, so
        // they can still follow Refs to one another. The nodes are freed when `nodes` goes out of
        // scope.
        for (const auto& node : nodes)
            for (Component* component : node->GetAllInChildren<Component>())
                component->NotifyDestroyed();
        for (const auto& node : nodes)
            node->ExpireTree();
    }
}

} // namespace vm
