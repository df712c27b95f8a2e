/*
 * Builds small trees of nodes, runs a few frames and checks which component hooks ran, in what
 * order, and what is left. Several tests write into a journal of strings, cleared between steps,
 * so that one comparison shows both the order and the absence of calls. Destroying marks and
 * detaches a node at once but frees it only as the frame ends. A plain reference to a destroyed
 * node must therefore not be used after the next Frames call, while a Ref can still be asked.
 */
#include "base/frame_loop.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween.h"
#include "support/engine/engine_fixture.h"

#include <gmock/gmock.h>

namespace vm {
namespace {

using test::HookRecorder;
using testing::ElementsAre;
using testing::IsEmpty;

struct SceneTree : test::EngineTest {
    std::vector<std::string> journal;
};

/// Has only a start and a late update, so it is off the update list from its first frame.
class LateOnly : public Component {
public:
    explicit LateOnly(std::vector<std::string>& journal) : _journal(journal) {}

protected:
    void OnStart() override { _journal.push_back("late-only:start"); }
    void OnLateUpdate() override { _journal.push_back("late-only:late"); }

private:
    std::vector<std::string>& _journal;
};

TEST_F(SceneTree, HooksRunInLifecycleOrderAndCreatedReachesInactiveChildrenFirst) {
    const Prefab panel("Panel", [&](Node& node) {
        node.Add<HookRecorder>("parent", journal);
        Node& hidden = node.AddChild("Hidden");
        hidden.SetActive(false);
        hidden.Add<HookRecorder>("hidden", journal);
        // Nothing but OnAttached may run while the template is half built.
        EXPECT_THAT(journal, IsEmpty());
    });
    Node& node = panel.Instantiate();
    // Children hear of their creation before the parent does; the hidden one gets no enabled call
    // while it is inactive.
    EXPECT_THAT(journal, ElementsAre("hidden:created", "parent:created", "parent:enabled"));

    journal.clear();
    node.Add<LateOnly>(journal);
    Frames(2);
    // Both starts come before the first update, and within a frame the updates come before the
    // late updates. The second frame has no starts, as each component is started once.
    EXPECT_THAT(journal, ElementsAre("parent:start", "late-only:start", "parent:update", "parent:late",
                                     "late-only:late", "parent:update", "parent:late", "late-only:late"));

    journal.clear();
    node.Child(0).SetActive(true);
    node.Destroy();
    // These calls come from SetActive and Destroy themselves, with no frame in between; on the way
    // out the parent is disabled before its child.
    EXPECT_THAT(journal, ElementsAre("hidden:enabled", "parent:disabled", "hidden:disabled"));
    journal.clear();
    Frames(1);
    EXPECT_THAT(journal, ElementsAre("parent:destroyed", "hidden:destroyed"));
}

/// Notes what its node's rectangle and place are when it is created.
class SizeProbe : public Component {
public:
    Vec2 size{-1};
    Vec3 position{-1};

protected:
    void OnCreated() override {
        size = GetNode().Size();
        position = GetNode().Position();
    }
};

TEST_F(SceneTree, CreatedSeesResolvedRectanglesEvenWhenHidden) {
    Node& parent = Node::Create("Holder");
    parent.SetSize({400, 300});
    SizeProbe* probe = nullptr;
    const Prefab bar("Bar", [&](Node& node) {
        node.SetAnchors(Vec2(0), Vec2(1));
        node.SetSizeDelta({-100, -200});
        node.SetActive(false);
        Node& fill = node.AddChild("Fill");
        fill.SetAnchors({0, 0}, {0.5f, 1});
        fill.SetPivot({0, 0.5f});
        probe = &fill.Add<SizeProbe>();
    });
    bar.Instantiate(parent);
    ASSERT_NE(probe, nullptr);
    // Stretched over 400 × 300 with a delta of (-100, -200), the bar is 300 × 100, and Fill takes
    // half its width: 150 × 100. The bar is centred on 0, so its left edge, where Fill's pivot
    // sits, is at -150.
    EXPECT_EQ(probe->size, Vec2(150, 100));
    EXPECT_FLOAT_EQ(probe->position.x, -150);
}

TEST_F(SceneTree, DestroyDetachesAtOnceAndEndsRefsAtTheEndOfTheFrame) {
    Node& parent = Node::Create("Parent");
    Node& doomed = parent.AddChild("Doomed");
    Node& kept = doomed.AddChild("Kept");
    const Ref<Node> doomedRef(doomed), keptRef(kept);

    doomed.Destroy();
    EXPECT_EQ(parent.ChildCount(), 0);
    EXPECT_TRUE(doomed.IsDestroyed());
    EXPECT_TRUE(kept.IsDestroyed());
    EXPECT_FALSE(kept.IsActiveInHierarchy());
    ASSERT_TRUE(doomedRef);
    // Until the frame ends a child can still be saved from the destroyed tree.
    kept.SetParent(parent);
    Frames(1);
    EXPECT_FALSE(doomedRef);
    EXPECT_EQ(doomedRef.Get(), nullptr);
    // The reference doomed dangles by now, so only the Ref may be used; reaching through it throws
    // instead of reading freed memory.
    EXPECT_THROW((void)doomedRef->Name(), Error);
    ASSERT_TRUE(keptRef);
    EXPECT_FALSE(keptRef->IsDestroyed());
    EXPECT_TRUE(keptRef->IsActiveInHierarchy());
    EXPECT_EQ(Scene::NodeCount(), 2);

    EXPECT_TRUE(NodeRef().IsUnset());
    // A handle whose node has died still counts as set; that keeps it apart from one that was
    // never given a node.
    EXPECT_FALSE(NodeRef(doomedRef).IsUnset());
}

/// Destroys its own node from whichever place the test picks, and goes on afterwards.
class SelfDestroyer : public Component {
public:
    enum class From { Update, Task, Tween, Event };

    SelfDestroyer(From from, Event<>& event, std::vector<std::string>& journal)
        : _from(from), _event(event), _journal(journal) {}

    // After DestroyNode the coroutine runs on to its next co_await. By the following frame its
    // owner is gone, so the task is dropped there and the last line must never be written.
    Task<> DestroyInTask() {
        co_await NextFrame();
        DestroyNode();
        _journal.push_back("task goes on");
        co_await NextFrame();
        _journal.push_back("task resumed after its owner died");
    }

protected:
    void OnCreated() override {
        if (_from == From::Task)
            DestroyInTask().Forget();
        if (_from == From::Tween)
            Tweens::Scale(GetNode(), 2, 1).OnUpdate([this] { Finish("tween"); });
        // Passing this ties the listener to the component, so that the event lets go of it when
        // the component dies.
        if (_from == From::Event)
            _event.Add(this, [this] { Finish("event"); });
    }
    void OnUpdate() override {
        if (_from == From::Update)
            Finish("update");
    }
    void OnDestroyed() override { _journal.push_back("destroyed"); }

private:
    // The node can still give its name after DestroyNode, since it lives until the frame ends. A
    // second call finds it marked as destroyed and leaves a "ran again" entry, which the test
    // forbids.
    void Finish(const char* where) {
        if (GetNode().IsDestroyed()) {
            _journal.push_back(std::string(where) + " ran again");
            return;
        }
        DestroyNode();
        _journal.push_back(std::string(where) + " goes on with " + GetNode().Name());
    }

    From _from;
    Event<>& _event;
    std::vector<std::string>& _journal;
};

TEST_F(SceneTree, AnOwnerMayDestroyItselfFromItsHookTaskTweenOrHandler) {
    using From = SelfDestroyer::From;
    const std::vector<std::pair<From, const char*>> cases{
        {From::Update, "update goes on with Owner"},
        {From::Task, "task goes on"},
        {From::Tween, "tween goes on with Owner"},
        {From::Event, "event goes on with Owner"},
    };
    for (const auto& [from, expected] : cases) {
        SCOPED_TRACE(expected);
        // The components hold references to these two locals, so both nodes must be gone before
        // the round ends; the node count of 0 below checks that.
        Event<> event;
        std::vector<std::string> events;
        Node& node = Node::Create("Owner");
        node.Add<SelfDestroyer>(from, event, events);
        // The child destroys itself on its update too. If its parent has already gone in the same
        // frame, the child's update must be skipped, or it would note that it "ran again".
        node.AddChild("Child").Add<SelfDestroyer>(From::Update, event, events);
        for (int frame = 0; frame < 4; ++frame) {
            Frames(1);
            // Raised after the frame, so the event case destroys its node between two frames and
            // the next one frees it. The later raises would show up a listener that was left
            // behind.
            event();
        }
        EXPECT_THAT(events, testing::Contains(expected));
        EXPECT_THAT(events, testing::Not(testing::Contains(testing::HasSubstr("again"))));
        EXPECT_THAT(events, testing::Not(testing::Contains(testing::HasSubstr("after its owner"))));
        // One entry for the owner and one for its child: neither is missed or told twice.
        EXPECT_EQ(std::ranges::count(events, std::string("destroyed")), 2);
        EXPECT_EQ(event.ListenerCount(), 0u);
        EXPECT_EQ(Scene::NodeCount(), 0);
        EXPECT_EQ(FrameLoop::TaskCount(), 0u);
        EXPECT_EQ(Tweens::ActiveCount(), 0);
    }
    EXPECT_THAT(log.exceptions, IsEmpty());
}

/// Throws from the hooks that the test names.
class Thrower : public Component {
public:
    explicit Thrower(int* updates) : _updates(updates) {}

protected:
    void OnCreated() override { Fail("created failed"); }
    void OnUpdate() override {
        // Counted before the failure, so a total of 2 shows that a hook which threw is called
        // again in the next frame.
        ++*_updates;
        Fail("update failed");
    }

private:
    int* _updates;
};

TEST_F(SceneTree, AnExceptionInAHookIsLoggedAndTheFrameGoesOn) {
    int updates = 0;
    Node& node = Node::Create("Faulty");
    node.Add<Thrower>(&updates);
    node.Add<HookRecorder>("next", journal);
    Frames(2);
    EXPECT_EQ(updates, 2);
    EXPECT_THAT(journal, testing::Contains("next:update"));
    EXPECT_THAT(log.exceptions, ElementsAre("created failed", "update failed", "update failed"));
}

TEST_F(SceneTree, DisabledComponentsAndInactiveNodesGetNoFrameHooks) {
    Node& node = Node::Create("Node");
    auto& recorder = node.Add<HookRecorder>("a", journal);
    recorder.SetEnabled(false);
    // The component is already disabled, so this call must not add a second "a:disabled".
    recorder.SetEnabled(false);
    Frames(1);
    EXPECT_THAT(journal, ElementsAre("a:created", "a:enabled", "a:disabled"));

    journal.clear();
    node.SetActive(false);
    recorder.SetEnabled(true);
    Frames(1);
    EXPECT_THAT(journal, IsEmpty());
    node.SetActive(true);
    Frames(1);
    // The enabled entry comes from SetActive itself; start had been held back until this first
    // frame in which the component runs.
    EXPECT_THAT(journal, ElementsAre("a:enabled", "a:start", "a:update", "a:late"));
    EXPECT_TRUE(recorder.IsRunning());
}

TEST_F(SceneTree, FindsByPathAndKeepsSiblingOrder) {
    Node& root = Node::Create("Root");
    Node& a = root.AddChild("A");
    Node& b = root.AddChild("B");
    Node& c = root.AddChild("C");
    b.AddChild("Leaf").SetActive(false);
    a.SetActive(false);
    a.AddChild("Leaf");

    // Both A and B hold a Leaf; the search takes the first in sibling order, even though A is
    // inactive.
    EXPECT_EQ(root.Find("Leaf"), &a.Child(0));
    EXPECT_EQ(root.Find("B/Leaf"), &b.Child(0));
    EXPECT_EQ(Scene::Find("Root/C"), &c);
    EXPECT_EQ(root.Find("Missing"), nullptr);

    c.SetAsFirstSibling();
    // Below means earlier in the list. A already stands just before B, so the order stays C, A, B.
    a.PlaceBelow(b);
    const auto names = [&] {
        std::vector<std::string> result;
        for (Node* child : root.Children())
            result.push_back(child->Name());
        return result;
    };
    EXPECT_THAT(names(), ElementsAre("C", "A", "B"));
    // Moving B to the front gives B, C, A, and sending C to the end gives B, A, C.
    b.SetSiblingIndex(0);
    c.SetAsLastSibling();
    EXPECT_THAT(names(), ElementsAre("B", "A", "C"));
    EXPECT_EQ(c.SiblingIndex(), 2);
    // The new parent is a descendant of root, so the move would close a loop in the tree.
    EXPECT_THROW(root.SetParent(a.Child(0)), Error);
}

struct Marker : Component {};
struct Other : Component {};

TEST_F(SceneTree, ComponentSearchCoversInactiveChildrenAndParents) {
    Node& top = Node::Create("Top");
    top.Add<Other>();
    Node& hidden = top.AddChild("Hidden");
    hidden.SetActive(false);
    auto& first = hidden.AddChild("Deep").Add<Marker>();
    auto& second = top.AddChild("Shown").Add<Marker>();

    EXPECT_EQ(top.GetInChildren<Marker>(), &first);
    EXPECT_EQ(top.GetInChildren<Marker>(false), &second);
    EXPECT_THAT(top.GetAllInChildren<Marker>(), ElementsAre(&first, &second));
    EXPECT_EQ(first.GetNode().GetInParents<Other>(), top.Get<Other>());
    EXPECT_EQ(top.GetInParents<Marker>(), nullptr);

    // Taken while second is alive, because the component is freed at the end of the frame and can
    // no longer lead to its node.
    Node& shown = second.GetNode();
    const Ref<Marker> handle(second);
    second.RemoveFromNode();
    EXPECT_EQ(top.GetInChildren<Marker>(false), nullptr);
    EXPECT_TRUE(handle);
    Frames(1);
    EXPECT_FALSE(handle);
    EXPECT_EQ(shown.ComponentList().size(), 0u);
}

TEST_F(SceneTree, LoadReplacesAllButSurvivorsAndReportsProgress) {
    Node::Create("Old");
    Node::Create("Kept").SurvivesLoad = true;
    const Task<Ref<Node>> loading = Scene::Load(Prefab("New", [](Node& node) { node.AddChild("Inside"); }));
    EXPECT_LT(Scene::LoadProgress(), 1);
    Frames(3);
    ASSERT_TRUE(loading.IsDone());
    EXPECT_EQ(Scene::LoadProgress(), 1);
    EXPECT_EQ(Scene::Find("Old"), nullptr);
    EXPECT_NE(Scene::Find("Kept"), nullptr);
    EXPECT_EQ(loading.Result().Get(), Scene::Find("New"));
}

TEST_F(SceneTree, TimeScaleChangesScaledTimeOnly) {
    FrameLoop::SetTimeScale(1.25f);
    // Ticked by hand so that the step is known: 0.1 s × 1.25 = 0.125 s of scaled time.
    FrameLoop::Tick(0.1);
    EXPECT_FLOAT_EQ(FrameLoop::DeltaTime(), 0.125f);
    EXPECT_FLOAT_EQ(FrameLoop::UnscaledDeltaTime(), 0.1f);
}

TEST_F(SceneTree, ZeroScaleGivesNoNaN) {
    Node& parent = Node::Create("Flat");
    parent.SetLocalScale(Vec3(1, 0, 1));
    Node& child = parent.AddChild("Child");
    child.SetLocalPosition({1, 2, 3});
    // A scale of 0 in y cannot be undone by dividing, so the offset of 1 in y has no true inverse;
    // the test asks only for a result without NaN.
    const Vec3 local = parent.InverseTransformPoint(child.Position() + Vec3(0, 1, 0));
    EXPECT_FALSE(glm::any(glm::isnan(local)));
    EXPECT_FALSE(glm::any(glm::isnan(child.WorldScale())));
    EXPECT_FALSE(glm::any(glm::isnan(child.Euler())));
}

} // namespace
} // namespace vm
