/*
 * Checks the Animator as a state machine: which state it is in, which entries and exits it
 * reports, which clip events it raises and where it leaves the nodes it moves. The fixture builds
 * a small figure with one arm and records the reports of that figure alone. Play and SetTrigger
 * only make a request, and the next Advance or frame carries it out, so tests often call
 * Advance(0) to enter a state without moving its time. The expected lists also fix the order in
 * which reports arrive.
 */
#include "base/frame_loop.h"
#include "engine/animation/animator.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "support/engine/engine_fixture.h"

#include <gmock/gmock.h>

namespace vm {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

/// A figure as the board uses it: a silent idle and walk, reporting hit, attack and death.
AnimationSet Figure() {
    // Key times are fractions of the clip's length, not seconds. Smoothing is off so that the
    // position in between is a plain proportion that a test can work out.
    AnimationTrack lunge{.node = "Arm", .channel = Channel::Move, .keys = {{0, Vec3(0)}, {1, Vec3(0, 0, 2)}}};
    lunge.isSmooth = false;
    return {
        {.name = "Idle", .length = 1, .loops = true, .reports = false},
        {.name = "Walk", .length = 0.5f, .loops = true, .reports = false, .whileSet = "Moving"},
        {.name = "Attack",
         .length = 0.5f,
         .tracks = {lunge},
         .events = {{.time = 0.4f, .name = "Impact", .argument = 0}, {.time = 0.6f, .name = "Impact", .argument = 1}}},
        {.name = "Hit", .length = 0.25f, .triggers = {"Hit*"}},
        {.name = "Death", .length = 0.5f, .next = std::string(AnimationClip::End)},
    };
}

// The members are initialised in this order: the arm exists before the animator that drives it,
// and the animator before the subscriptions that compare against it.
struct Animating : test::EngineTest {
    Node& node = Node::Create("Figure");
    Node& arm = node.AddChild("Arm");
    Animator& animator = node.Add<Animator>(Figure());
    std::vector<std::string> reports;
    Connection entered = Animator::StateEntered().Subscribe(
        [this](Animator& a, const AnimatorStateInfo& state) { Report(a, "enter ", state); });
    Connection exited = Animator::StateExited().Subscribe(
        [this](Animator& a, const AnimatorStateInfo& state) { Report(a, "exit ", state); });

    void Report(Animator& from, const char* what, const AnimatorStateInfo& state) {
        // The events are shared by all animators, so those of any other figure are dropped here.
        if (&from == &animator)
            reports.push_back(what + state.name);
    }
};

TEST_F(Animating, OnlyMarkedStatesReportAndEachIsLeftByItself) {
    Frames(10);
    animator.SetBool("Moving", true);
    Frames(10);
    EXPECT_EQ(animator.CurrentState().name, "Walk");
    // Walk runs only while Moving is set, so it gives way to Idle in the next frame instead of
    // finishing its loop. Neither state reports, which leaves the list empty.
    animator.SetBool("Moving", false);
    Frames(1);
    EXPECT_EQ(animator.CurrentState().name, "Idle");
    EXPECT_THAT(reports, IsEmpty());

    // HitLeft is no state's name: it matches the pattern Hit* of the Hit clip.
    animator.SetTrigger("HitLeft");
    Frames(1);
    EXPECT_THAT(reports, ElementsAre("enter Hit"));
    Frames(20);
    EXPECT_THAT(reports, ElementsAre("enter Hit", "exit Hit"));
    EXPECT_EQ(animator.CurrentState().name, "Idle");
}

TEST_F(Animating, DeathIsLeftIntoASilentEndThatHoldsThePose) {
    animator.Play("Death");
    animator.Advance(0);
    EXPECT_THAT(reports, ElementsAre("enter Death"));
    EXPECT_TRUE(animator.HasState("Death"));
    EXPECT_FALSE(animator.HasState("Flying"));
    Frames(40);
    EXPECT_THAT(reports, ElementsAre("enter Death", "exit Death"));
    EXPECT_EQ(animator.CurrentState().name, AnimationClip::End);
    // A flag that would start Walk from Idle has no effect in the end state, so a dead figure does
    // not get up.
    animator.SetBool("Moving", true);
    Frames(10);
    EXPECT_EQ(animator.CurrentState().name, AnimationClip::End);
    EXPECT_THAT(reports, ElementsAre("enter Death", "exit Death"));
}

TEST_F(Animating, PlayingIdleWithAZeroStepReportsTheOldExitAtOnce) {
    animator.Play("Attack");
    Frames(3);
    reports.clear();
    // The request alone leaves the animator in transition. The zero step completes it, which
    // reports the exit of Attack before its clip has run out; entering Idle adds no report because
    // Idle is silent.
    animator.Play("Idle");
    EXPECT_TRUE(animator.IsInTransition());
    animator.Advance(0);
    EXPECT_THAT(reports, ElementsAre("exit Attack"));
    EXPECT_EQ(animator.CurrentState().name, "Idle");
    EXPECT_FALSE(animator.IsInTransition());
    // The lunge is taken back with the state.
    EXPECT_EQ(arm.LocalPosition(), Vec3(0));
}

TEST_F(Animating, ClipEventsCarryTheirArgumentEvenWhenAFrameStepsOverThem) {
    std::vector<std::pair<std::string, int>> events;
    const Connection connection = animator.ClipEventRaised.Subscribe(
        [&](const std::string& name, int argument) { events.emplace_back(name, argument); });
    animator.Play("Attack");
    animator.Advance(0);
    animator.Advance(0.1f);
    // 0.1 s of a 0.5 s clip is 0.2 of its length, and 0.2 of the way to z = 2 is 0.4.
    EXPECT_NEAR(arm.LocalPosition().z, 0.4f, 1e-4f);
    EXPECT_NEAR(animator.CurrentState().normalizedTime, 0.2f, 1e-5f);
    EXPECT_FLOAT_EQ(animator.CurrentState().length, 0.5f);
    EXPECT_THAT(events, IsEmpty());
    // The events lie at 0.4 and 0.6 of the clip, which is 0.2 s and 0.3 s. This single step goes
    // from 0.1 s to 0.4 s and must raise both, in order of time.
    animator.Advance(0.3f);
    EXPECT_THAT(events,
                ElementsAre(std::pair<std::string, int>("Impact", 0), std::pair<std::string, int>("Impact", 1)));
    // Running past the end finishes the state without raising the events again.
    animator.Advance(1);
    EXPECT_EQ(events.size(), 2u);
    EXPECT_THAT(reports, ElementsAre("enter Attack", "exit Attack"));
}

TEST_F(Animating, AHandlerMayDestroyTheFigureThatReportsToIt) {
    // The reference turns null when the figure is destroyed, so the handler acts on this figure
    // only while it lives.
    const Ref<Animator> handle(animator);
    const Connection connection = Animator::StateExited().Subscribe([&](Animator& a, const AnimatorStateInfo&) {
        if (&a == handle.Get())
            a.DestroyNode();
    });
    animator.Play("Hit");
    Frames(30);
    EXPECT_FALSE(handle);
    // The exit is still recorded, since the fixture subscribed before the handler that destroys
    // the figure.
    EXPECT_THAT(reports, ElementsAre("enter Hit", "exit Hit"));
    EXPECT_THAT(log.exceptions, IsEmpty());
}

TEST_F(Animating, RebindGoesBackToTheRestPoseWithoutAReport) {
    // The arm is moved after the animator was made but before anything plays, and this position is
    // what Rebind restores, not the one at creation.
    arm.SetLocalPosition({1, 0, 0});
    animator.Play("Attack");
    Frames(10);
    EXPECT_GT(arm.LocalPosition().z, 0);
    reports.clear();
    animator.Rebind();
    EXPECT_EQ(animator.CurrentState().name, "Idle");
    EXPECT_EQ(arm.LocalPosition(), Vec3(1, 0, 0));
    Frames(5);
    EXPECT_THAT(reports, IsEmpty());

    // At speed 0 the requested state is still entered, but its time stays at 0 and it never ends.
    animator.speed = 0;
    animator.Play("Hit");
    Frames(30);
    EXPECT_EQ(animator.CurrentState().name, "Hit");
    EXPECT_EQ(animator.CurrentState().normalizedTime, 0);
}

TEST_F(Animating, AUiAnimatorFadesThroughAGroupAndMovesTheRect) {
    Node& panel = Node::Create("Panel");
    Node& label = panel.AddChild("Label");
    label.Add<Image>().SetAlpha(0.5f);
    // This track names no node and so acts on the panel itself. The test adds no CanvasGroup
    // there; the animator has to supply it.
    AnimationTrack fade{.channel = Channel::Fade, .keys = {{0, Vec3(0)}, {1, Vec3(1)}}};
    AnimationTrack slide{.node = "Label", .channel = Channel::Move, .keys = {{0, Vec3(0, -50, 0)}, {1, Vec3(0)}}};
    fade.isSmooth = slide.isSmooth = false;
    Animator& shower = panel.Add<Animator>(AnimationSet{{.name = "Hidden", .loops = true, .reports = false},
                                                        {.name = "Show", .length = 1, .tracks = {fade, slide}}});
    shower.Play("Show");
    shower.Advance(0);
    shower.Advance(0.25f);
    ASSERT_NE(panel.Get<CanvasGroup>(), nullptr);
    EXPECT_NEAR(panel.Get<CanvasGroup>()->Alpha, 0.25f, 1e-4f);
    // The fade works through the group, so the image's own alpha keeps its 0.5.
    EXPECT_FLOAT_EQ(label.Get<Image>()->Alpha(), 0.5f);
    // A quarter of the way from -50 to 0 is -37.5.
    EXPECT_NEAR(label.AnchoredPosition().y, -37.5f, 1e-3f);
    shower.Advance(1);
    EXPECT_FLOAT_EQ(panel.Get<CanvasGroup>()->Alpha, 1);
    EXPECT_EQ(label.AnchoredPosition(), Vec2(0));
}

TEST_F(Animating, TriggersQueueOneAtATimeAndCanBeTakenBack) {
    animator.SetTrigger("Attack");
    animator.SetTrigger("HitBack");
    // Attack is already waiting, so asking again adds nothing: the reports show it once, followed
    // by the Hit that was queued behind it.
    animator.SetTrigger("Attack");
    Frames(1);
    EXPECT_EQ(animator.CurrentState().name, "Attack");
    Frames(40);
    EXPECT_THAT(reports, ElementsAre("enter Attack", "exit Attack", "enter Hit", "exit Hit"));

    reports.clear();
    animator.SetTrigger("Hit");
    animator.ResetTrigger("Hit");
    Frames(5);
    EXPECT_THAT(reports, IsEmpty());
    // The name is tested against the patterns too, so any name that begins with Hit is accepted.
    EXPECT_TRUE(animator.HasTrigger("HitAnything"));
    EXPECT_FALSE(animator.HasTrigger("Jump"));
}

TEST_F(Animating, UnknownNamesAreWarnedOfAndChangeNothing) {
    animator.Play("Fly");
    animator.SetTrigger("Jump");
    Frames(1);
    EXPECT_EQ(animator.CurrentState().name, "Idle");
    // One warning comes from the unknown state and one from the unknown trigger. A set without any
    // clip is refused outright, since there would be no state to start in.
    EXPECT_EQ(log.warnings.size(), 2u);
    EXPECT_THROW(Node::Create("Empty").Add<Animator>(AnimationSet{}), Error);
}

} // namespace
} // namespace vm
