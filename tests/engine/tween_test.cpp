/*
 * Steps tweens and sequences frame by frame and reads back what they did to a node and in what
 * order their callbacks ran. Sixty frames make one second, so a tween of 0.25 s ends after 15. A
 * single tween starts as soon as it is made, while a sequence takes its members over and stands
 * still until Play. Finished or killed ones leave the active count, but their handles can still be
 * asked. The tests share a node and a list of callback texts, so the order of that list is the
 * order of the calls.
 */
#include "base/frame_loop.h"
#include "engine/render/camera.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween.h"
#include "support/engine/engine_fixture.h"

#include <gmock/gmock.h>

namespace vm {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

struct Tweening : test::EngineTest {
    Node& node = Node::Create("Target");
    std::vector<std::string> calls;

    // The text is copied into the callback, but calls is reached through this, so a noted callback
    // may run only while the fixture lives.
    std::function<void()> Note(std::string text) {
        return [this, text] { calls.push_back(text); };
    }
    float X() const { return node.LocalPosition().x; }
};

TEST_F(Tweening, ASingleTweenPlaysAtOnceAndLinearly) {
    const Tween tween = Tweens::LocalMoveX(node, 10, 1).OnComplete(Note("complete"));
    EXPECT_TRUE(tween.IsPlaying());
    Frames(15);
    // 15 frames are a quarter of the one second, and a linear move from 0 to 10 has then done 2.5.
    EXPECT_NEAR(X(), 2.5f, 1e-3f);
    Frames(15);
    EXPECT_NEAR(X(), 5, 1e-3f);
    Frames(30);
    EXPECT_FLOAT_EQ(X(), 10);
    EXPECT_THAT(calls, ElementsAre("complete"));
    // The handle outlives the tween: once complete it reports inactive, and the tween no longer
    // counts.
    EXPECT_FALSE(tween.IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(Tweening, ASequenceWaitsForPlayAndAnEmptyOneCompletes) {
    const Sequence sequence = Tweens::NewSequence().Append(Tweens::LocalMoveX(node, 10, 0.5f));
    Frames(30);
    // The move would have ended in these 30 frames if it had started by itself. Being appended
    // leaves it waiting for the sequence.
    EXPECT_EQ(X(), 0);
    sequence.Play();
    Frames(30);
    EXPECT_FLOAT_EQ(X(), 10);

    const Sequence empty = Tweens::NewSequence();
    // With no members there is no time to play, so the first frame after Play already completes
    // it.
    empty.OnComplete(Note("empty done")).Play();
    Frames(1);
    EXPECT_THAT(calls, ElementsAre("empty done"));
}

TEST_F(Tweening, AMemberReadsItsStartWhenItsTurnComes) {
    // Two scale tweens stacked on one node: the second goes on from where the first left it.
    const Sequence sequence = Tweens::NewSequence()
                                  .Append(Tweens::Scale(node, 2, 0.5f))
                                  .Insert(0.5f, Tweens::Scale(node, 1.5f, 0.5f))
                                  .InsertCallback(0.25f, Note("quarter"));
    sequence.Play();
    // The second tween starts at 0.5 and lasts 0.5, which makes 1. The callback at 0.25 lies
    // inside and adds nothing.
    EXPECT_FLOAT_EQ(sequence.Duration(), 1);
    Frames(45);
    // 45 frames are 0.75 s, halfway through the second tween: from the 2 left by the first towards
    // 1.5 gives 1.75.
    EXPECT_NEAR(node.LocalScale().x, 1.75f, 1e-3f);
    Frames(20);
    EXPECT_FLOAT_EQ(node.LocalScale().x, 1.5f);
    EXPECT_THAT(calls, ElementsAre("quarter"));
}

TEST_F(Tweening, ADelayedTweenReadsItsStartWhenTheDelayEnds) {
    Tweens::LocalMoveX(node, 10, 1).SetDelay(0.5f);
    Frames(15);
    // Moved halfway through the delay. The waiting tween must neither overwrite this nor hold on
    // to an older start.
    node.SetLocalPosition({6, 0, 0});
    Frames(15);
    EXPECT_NEAR(X(), 6, 1e-3f);
    Frames(30);
    // Half a second after the delay the move is halfway from 6 to 10, which is 8. A start read at
    // creation, 0, would give 5.
    EXPECT_NEAR(X(), 8, 1e-3f);
}

TEST_F(Tweening, PlayingBackwardsUndoesAndFiresTheCallbackAtTimeZero) {
    // The callback at the start shows or hides what the sequence moves, as the direction says.
    bool shown = false, showing = true;
    const Sequence sequence = Tweens::NewSequence()
                                  .InsertCallback(0, [&] { shown = showing; })
                                  .Insert(0, Tweens::LocalMoveX(node, 10, 0.25f));
    // A sequence that ends is normally dropped. This one has to stay active at its end, or there
    // would be nothing to play backwards.
    sequence.SetAutoKill(false);
    sequence.PlayForward();
    Frames(30);
    EXPECT_TRUE(shown);
    EXPECT_FLOAT_EQ(X(), 10);
    EXPECT_TRUE(sequence.IsActive());

    showing = false;
    sequence.PlayBackwards();
    // The way back takes 15 frames. After 5 the play head has not reached time zero, so the
    // callback there has not run and shown keeps its value.
    Frames(5);
    EXPECT_GT(X(), 0);
    EXPECT_TRUE(shown);
    Frames(30);
    EXPECT_FLOAT_EQ(X(), 0);
    // Reaching time zero from the right runs the callback again, and it now reads the changed
    // showing, which it holds by reference.
    EXPECT_FALSE(shown);
    EXPECT_FALSE(sequence.IsPlaying());

    // Forward and back again, cut short: the callback at the start still runs on the way back.
    showing = true;
    sequence.PlayForward();
    // Three frames are 0.05 s of 0.25 s, so the sequence turns round long before its end.
    Frames(3);
    EXPECT_TRUE(shown);
    showing = false;
    sequence.PlayBackwards();
    Frames(10);
    EXPECT_FALSE(shown);
    EXPECT_FLOAT_EQ(X(), 0);

    // A jump to the start with callbacks runs it too, when the play head is on the start already, whichever way it
    // went last.
    for (const bool forward : {false, true}) {
        showing = true;
        // This only sets the direction last taken. Pausing before a frame has run leaves the play
        // head on zero.
        forward ? sequence.PlayForward() : sequence.PlayBackwards();
        sequence.Pause();
        // Set by hand to the opposite of showing, so that only the callback run by Goto can clear
        // it.
        shown = true;
        showing = false;
        sequence.Goto(0, true);
        EXPECT_FALSE(shown);
        EXPECT_FLOAT_EQ(X(), 0);
    }
    // Shown again after a hide at the start.
    showing = true;
    sequence.PlayForward();
    Frames(1);
    EXPECT_TRUE(shown);
}

TEST_F(Tweening, RewindAndRestartGoBackToTheStartValues) {
    // The inner sequence becomes a member of the outer one and fills 0.25 to 0.5 s, so playing or
    // rewinding the outer one carries it along.
    const Sequence inner = Tweens::NewSequence().Append(Tweens::LocalMoveY(node, 3, 0.25f));
    const Sequence outer = Tweens::NewSequence()
                               .InsertCallback(0, Note("start"))
                               .Append(Tweens::LocalMoveX(node, 2, 0.25f))
                               .Append(inner)
                               .InsertCallback(0.5f, Note("end"));
    outer.SetAutoKill(false);
    outer.Play();
    Frames(40);
    EXPECT_EQ(node.LocalPosition(), Vec3(2, 3, 0));
    EXPECT_THAT(calls, ElementsAre("start", "end"));

    // Rewind restores the start values of the nested members too and stops there. Unlike Goto with
    // callbacks, it does not run the callback at zero.
    outer.Rewind();
    EXPECT_EQ(node.LocalPosition(), Vec3(0));
    EXPECT_FALSE(outer.IsPlaying());
    EXPECT_THAT(calls, ElementsAre("start", "end"));
    // Restart goes on playing from the start, so both callbacks are noted a second time.
    outer.Restart();
    Frames(40);
    EXPECT_EQ(node.LocalPosition(), Vec3(2, 3, 0));
    EXPECT_THAT(calls, ElementsAre("start", "end", "start", "end"));
}

TEST_F(Tweening, KillStopsWithoutCompletingUnlessAskedTo) {
    const Tween first = Tweens::LocalMoveX(node, 10, 1).OnComplete(Note("complete 1")).OnKill(Note("kill 1"));
    Frames(30);
    // A plain Kill leaves the node where it is, at 5 after half the time, and runs the kill
    // callback without the complete one.
    first.Kill();
    Frames(30);
    EXPECT_NEAR(X(), 5, 1e-3f);
    EXPECT_THAT(calls, ElementsAre("kill 1"));
    // Play on a killed tween does nothing. It does not come back to life.
    first.Play();
    EXPECT_FALSE(first.IsActive());

    calls.clear();
    const Tween second = Tweens::LocalMoveX(node, 20, 1).OnComplete(Note("complete 2")).OnKill(Note("kill 2"));
    Frames(1);
    // With true the tween first jumps to its end value, although just one frame has passed, and
    // completes before it is killed.
    second.Kill(true);
    EXPECT_FLOAT_EQ(X(), 20);
    EXPECT_THAT(calls, ElementsAre("complete 2", "kill 2"));
}

TEST_F(Tweening, ATweenDiesWithItsTargetAndReleasesItsAwaiter) {
    Node& target = Node::Create("Doomed");
    const NodeRef handle(target);
    const Tween tween = Tweens::Scale(target, 3, 1).OnComplete(Note("complete"));
    // The task must finish even though the tween never completes, or a coroutine waiting on a
    // destroyed node would wait forever.
    const Task<> awaited = tween.ToTask();
    Frames(10);
    target.Destroy();
    Frames(2);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_TRUE(awaited.IsDone());
    EXPECT_THAT(calls, IsEmpty());
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    // Tweens on what is already gone are empty handles.
    EXPECT_FALSE(Tweens::Scale(handle, 1, 1).IsActive());
}

TEST_F(Tweening, ASequenceSkipsAMemberWhoseTargetDiedAndGoesOn) {
    Node& doomed = Node::Create("Doomed");
    const Sequence sequence = Tweens::NewSequence()
                                  .Append(Tweens::Scale(doomed, 2, 0.5f))
                                  .Join(Tweens::LocalMoveX(node, 4, 0.5f))
                                  .AppendCallback(Note("after"));
    sequence.OnComplete(Note("complete")).Play();
    Frames(10);
    // Dies 10 frames into a 30-frame step. The joined move still reaches 4, and what comes after
    // keeps its time.
    doomed.Destroy();
    Frames(40);
    EXPECT_FLOAT_EQ(X(), 4);
    EXPECT_THAT(calls, ElementsAre("after", "complete"));

    // With an owner that dies, nothing more of it runs.
    Node& owner = Node::Create("Owner");
    const Sequence owned = Tweens::NewSequence().AppendInterval(0.2f).AppendCallback(Note("owned"));
    owned.SetOwner(&owner).Play();
    // The owner goes before the interval of 12 frames is over, so the callback is never reached,
    // although the sequence moves no node of the owner's.
    owner.Destroy();
    Frames(30);
    EXPECT_THAT(calls, ElementsAre("after", "complete"));
    EXPECT_FALSE(owned.IsActive());
}

TEST_F(Tweening, AnEndlessRestartLoopKeepsGoingAndIsNeverComplete) {
    const Tween spin = Tweens::LocalMoveX(node, 1, 0.5f).SetLoops(Tween::Forever, LoopType::Restart);
    // 1215 frames are 20.25 s, or 40.5 rounds of half a second, so x is halfway through a round.
    // The tolerance is wider because rounding adds up over so many steps.
    Frames(60 * 20 + 15);
    EXPECT_NEAR(X(), 0.5f, 0.02f);
    EXPECT_TRUE(spin.IsPlaying());
    // An endless loop has no end to jump to, so Complete leaves it playing.
    spin.Complete();
    EXPECT_TRUE(spin.IsPlaying());

    node.SetLocalPosition(Vec3(0));
    // The tween has no target here and hands its value to the function. The spin above still moves
    // x, so the checks look at y.
    const Tween yoyo = Tweens::Value(nullptr, 0, 1, 0.5f, [this](float v) {
                           node.SetLocalPosition({0, v, 0});
                       }).SetLoops(2, LoopType::Yoyo);
    Frames(45);
    // At 0.75 s the second loop is half done and runs back from 1, which gives 0.5. At 1 s it is
    // back at 0.
    EXPECT_NEAR(node.LocalPosition().y, 0.5f, 1e-3f);
    Frames(30);
    EXPECT_FLOAT_EQ(node.LocalPosition().y, 0);
    EXPECT_FALSE(yoyo.IsActive());
}

TEST_F(Tweening, ACallbackMayPauseTheSequenceUntilPlayedAgain) {
    // Declared before it is assigned because the callback refers to this variable and uses it only
    // when it runs.
    Sequence sequence;
    sequence = Tweens::NewSequence()
                   .Append(Tweens::LocalMoveX(node, 4, 0.5f))
                   .AppendCallback([&] { sequence.Pause(); })
                   .Append(Tweens::LocalMoveX(node, 8, 0.5f));
    sequence.OnComplete(Note("complete")).Play();
    // 90 frames would cover the whole second of play, but the pause holds the sequence between the
    // two moves.
    Frames(90);
    EXPECT_FLOAT_EQ(X(), 4);
    EXPECT_FALSE(sequence.IsPlaying());
    // Play goes on behind the callback. If it ran again, the sequence would pause once more and
    // never reach 8.
    sequence.Play();
    Frames(40);
    EXPECT_FLOAT_EQ(X(), 8);
    EXPECT_THAT(calls, ElementsAre("complete"));
}

// The handles are taken by value, so they live in the coroutine across its waits, whereas the list
// is a pointer and must outlive it. The second one is a sequence and needs Play before the wait,
// or the wait would not end.
Task<> AwaitBoth(Tween first, Sequence second, std::vector<std::string>* calls) {
    co_await first;
    calls->push_back("first");
    second.Play();
    co_await second;
    calls->push_back("second");
}

TEST_F(Tweening, TweensAndSequencesCanBeAwaited) {
    const Task<> task = AwaitBoth(Tweens::LocalMoveX(node, 1, 0.25f),
                                  Tweens::NewSequence().Append(Tweens::LocalMoveX(node, 2, 0.25f)), &calls);
    // The first tween ends after 15 frames and the second starts only then, so 20 frames finish
    // one and 40 finish both.
    Frames(20);
    EXPECT_THAT(calls, ElementsAre("first"));
    Frames(20);
    EXPECT_THAT(calls, ElementsAre("first", "second"));
    EXPECT_TRUE(task.IsDone());

    // Cancelling the wait kills the tween.
    const Tween slow = Tweens::LocalMoveX(node, 5, 10);
    slow.ToTask().Cancel();
    Frames(1);
    EXPECT_FALSE(slow.IsActive());
}

TEST_F(Tweening, AShakeStaysNearItsRestAndEndsThere) {
    node.SetLocalPosition({3, 4, 5});
    const Tween shake = Tweens::Shake(node, 0.75f, 0.25f, 10, 90, false);
    float farthest = 0;
    for (int frame = 0; frame < 50; ++frame) {
        Frames(1);
        farthest = std::max(farthest, glm::distance(node.LocalPosition(), Vec3(3, 4, 5)));
    }
    // The lower bound proves that the node moved at all. Without it, a shake that did nothing
    // would pass the other checks.
    EXPECT_GT(farthest, 0.1f);
    EXPECT_LE(farthest, 0.25f + 1e-4f);
    // Compared exactly: by now the 0.75 s are over, and the node is back on its rest position
    // without any remainder.
    EXPECT_EQ(node.LocalPosition(), Vec3(3, 4, 5));
    EXPECT_FALSE(shake.IsActive());
}

TEST_F(Tweening, TheFieldOfViewTweensLikeAnyTarget) {
    Camera& camera = node.Add<Camera>();
    camera.fieldOfView = 40;
    Tweens::FieldOfView(camera, 60, 0.5f);
    Frames(15);
    EXPECT_NEAR(camera.fieldOfView, 50, 1e-3f);
    Frames(20);
    EXPECT_FLOAT_EQ(camera.fieldOfView, 60);
}

TEST_F(Tweening, RealTimeTweensIgnoreTheTimeScale) {
    FrameLoop::SetTimeScale(0);
    // At a time scale of 0 this one still covers half its way in 30 frames, while the ordinary
    // tween below does not move.
    Tweens::LocalMoveX(node, 10, 1).UseRealTime();
    Tweens::LocalMoveY(node, 10, 1);
    Frames(30);
    EXPECT_NEAR(X(), 5, 1e-3f);
    EXPECT_EQ(node.LocalPosition().y, 0);
}

TEST_F(Tweening, ACallbackThatThrowsIsLoggedAndTheTweenGoesOn) {
    Tweens::LocalMoveX(node, 10, 0.05f).OnUpdate([] { Fail("bad step"); }).OnComplete([] { Fail("bad end"); });
    Frames(4);
    EXPECT_FLOAT_EQ(X(), 10);
    // 0.05 s take three frames, and the update callback throws in each, including the last, before
    // the complete callback throws. None of it stops the move or keeps the tween alive.
    EXPECT_THAT(log.exceptions, ElementsAre("bad step", "bad step", "bad step", "bad end"));
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

} // namespace
} // namespace vm
