/*
 * Exercises the kit's settings, its start and per-frame work, and the network checker, with time
 * moved by hand through FrameLoop::Tick or Play. Settings tests write a JSON file into a sandbox
 * or apply JSON directly. The KitObject tests call StartKit and then run frames, because the start
 * completes in a frame and work queued from other threads is taken up frame by frame. Sessions,
 * play time and the profile id are checked in Preferences too, since they have to last beyond one
 * start.
 */
#include "base/frame_loop.h"
#include "base/paths.h"
#include "base/preferences.h"
#include "base/task.h"
#include "kit/network_checker.h"
#include "kit/settings.h"
#include "support/kit/kit_fixture.h"

#include <thread>

namespace vm::test {
namespace {

using kit::QuorvaneSettings;
using testing::ElementsAre;
using testing::IsEmpty;
using KitObject = KitFixture;

// The text is taken by value because a coroutine may run after its caller's string is gone. The
// vector is only pointed to and must outlive the task.
Task<> Note(std::vector<std::string>* notes, std::string note) {
    notes->push_back(std::move(note));
    co_return;
}

TEST(KitSettings, BuildInfoNeedsAllFourKeysAndThePatchOnlyItsOwn) {
    Sandbox sandbox;
    QuorvaneSettings settings;
    QuorvaneSettings::ApplyBuildInfo(
        settings,
        Json::Parse(R"({"ApplicationIdentifier":"game.x","Version":"2.1","BuildNumber":"77","Platform":"A"})"));
    EXPECT_EQ(settings.appIdentifier, "game.x");
    EXPECT_EQ(settings.buildVersion, "2.1");
    EXPECT_EQ(settings.buildNumber, "77");
    EXPECT_EQ(settings.platform, "A");
    // The same JSON without "Platform" is refused.
    EXPECT_ANY_THROW(QuorvaneSettings::ApplyBuildInfo(
        settings, Json::Parse(R"({"ApplicationIdentifier":"game.x","Version":"2.1","BuildNumber":"77"})")));

    QuorvaneSettings::ApplyPatch(settings, Json::Parse("{}"));
    EXPECT_THAT(sandbox.log.warnings, IsEmpty());
    // An unknown field is only warned about, and the known one beside it still takes effect.
    QuorvaneSettings::ApplyPatch(settings, Json::Parse(R"({"metricsApiKey":"k1","colour":"red"})"));
    EXPECT_EQ(settings.metricsApiKey, "k1");
    EXPECT_THAT(sandbox.log.warnings, ElementsAre("QuorvaneSettingsPatch unknown field 'colour'"));
    // A patch has to be a JSON object; an array throws.
    EXPECT_ANY_THROW(QuorvaneSettings::ApplyPatch(settings, Json::Parse("[1]")));
}

TEST(KitSettings, BuildWithoutBuildInfoKeepsItsOwnIdentity) {
    const Sandbox sandbox;
    WriteFileDurably(sandbox.folder / "QuorvaneSettings.json",
                     AsBytes(R"({"appIdentifier":"own.id","buildNumber":"5","platform":"RuStore"})"));
    const QuorvaneSettings settings = QuorvaneSettings::Load(sandbox.folder.Get());
    EXPECT_EQ(settings.appIdentifier, "own.id");
    EXPECT_EQ(settings.buildNumber, "5");
    EXPECT_EQ(settings.platform, "RuStore");
    EXPECT_EQ(settings.networkConnectionCheckInterval, 5) << "what the file leaves out keeps its default";
    EXPECT_FLOAT_EQ(settings.saveRequestDelay, 0.5f);
}

TEST(KitSettings, TheTestersListIsReadFromTheSettingsAndMatchesADeviceOrElseAnAccount) {
    const Sandbox sandbox;
    WriteFileDurably(sandbox.folder / "QuorvaneSettings.json", AsBytes(R"({"adminWhitelist": {
        "DeviceIds": [{"Id": "dev-b", "Comment": "tablet"}, {"Id": "dev-a", "Comment": ""}, {"Id": ""}],
        "SocialIds": [{"Id": "g:42", "Comment": "lead"}]}})"));
    // The order of the file is kept, and so is the entry with an empty id.
    const kit::AdminWhitelist list = QuorvaneSettings::Load(sandbox.folder.Get()).adminWhitelist;
    EXPECT_THAT(list.Device_ids(), ElementsAre("dev-b", "dev-a", ""));
    EXPECT_THAT(list.Social_ids(), ElementsAre("g:42"));
    EXPECT_EQ(list.m_DeviceIds[0].Comment, "tablet");

    // Ids are compared whole and exactly: neither other case, a trailing space nor the beginning
    // "g:4" of "g:42" matches. An empty device id is not listed either, although the list holds an
    // empty entry.
    const struct {
        const char* device;
        const char* social;
        bool listed;
    } cases[] = {
        {"dev-a", "", true},      {"dev-x", "g:42", true}, {"DEV-A", "G:42", false},
        {"dev-a ", "g:4", false}, {"", "", false},         {"dev-x", "", false},
    };
    for (const auto& each : cases)
        EXPECT_EQ(list.CheckInWhitelist(each.device, each.social), each.listed) << each.device << " / " << each.social;

    const kit::AdminWhitelist shipped = QuorvaneSettings::Load(Paths::Content() / "kit").adminWhitelist;
    EXPECT_TRUE(shipped.m_DeviceIds.empty() && shipped.m_SocialIds.empty()) << "a shipped build names no tester";
}

TEST(KitSettings, EventNamesAndUnknownNumbers) {
    using kit::QuorvaneEvents::Event;
    // 11 and -1 have no event of their own and show that a number on either side of the known ones
    // gets the common name instead of failing.
    const std::pair<int, std::string_view> names[] = {
        {0, "LevelUp"},       {1, "TutorialCompletion"}, {2, "TutorialStep"},     {3, "SpentCredits"},
        {10, "GAME_STARTED"}, {11, "QV_UNKNOWN_EVENT"},  {-1, "QV_UNKNOWN_EVENT"}};
    for (const auto& [number, name] : names)
        EXPECT_EQ(kit::QuorvaneEvents::ToString(static_cast<Event>(number)), name) << number;
}

TEST_F(KitObject, SessionsAreCountedFromZeroAndPlayTimeInStepsOfFive) {
    for (int session = 0; session < 3; ++session) {
        StartKit();
        FrameLoop::Tick(0.01);
        EXPECT_EQ(Quorvane::SessionId(), session);
        // The default of -1 tells a missing entry from the first session, which is 0.
        EXPECT_EQ(Preferences::GetInt("SESSION_ID", -1), session);
    }
    ASSERT_TRUE(Quorvane::Initialized());
    // Twelve seconds in one frame bring the time to 5 and the other seven are lost. The count then
    // starts afresh: 4.9 is not enough, and 0.2 more makes 5.1 and the next step, 10.
    FrameLoop::Tick(12);
    EXPECT_EQ(Quorvane::InGameTime(), 5) << "a long frame counts as one step, and its overshoot is dropped";
    FrameLoop::Tick(4.9);
    EXPECT_EQ(Quorvane::InGameTime(), 5);
    FrameLoop::Tick(0.2);
    EXPECT_EQ(Quorvane::InGameTime(), 10);
    EXPECT_EQ(Preferences::GetInt("IN_GAME_TIME"), 10);
}

TEST_F(KitObject, WorkFromOtherThreadsIsSpreadOverFramesInItsOrder) {
    StartKit();
    // The kit learns which thread is the main one from the first frame, so before that even this
    // thread does not count.
    EXPECT_FALSE(Quorvane::IsMainThread()) << "no frame has run yet";
    FrameLoop::Tick(0.01);
    EXPECT_TRUE(Quorvane::IsMainThread());

    std::vector<std::string> notes;
    bool onMainThread = true;
    // The thread is joined before the next frame, so all five pieces of work are waiting when it
    // runs. Each lambda copies its name, since the loop variable is gone by then.
    std::thread([&] {
        onMainThread = Quorvane::IsMainThread();
        for (const char* action : {"a1", "a2", "a3"})
            Quorvane::RunInMainThread([&notes, action] { notes.emplace_back(action); });
        for (const char* routine : {"r1", "r2"})
            Quorvane::StartCoroutineInMainThread([&notes, routine] { return Note(&notes, routine); });
    }).join();
    EXPECT_FALSE(onMainThread);
    EXPECT_THAT(notes, IsEmpty());
    FrameLoop::Tick(0.01);
    // A frame takes one coroutine and one action, the coroutine first, although the actions were
    // queued earlier. Three frames thus give r1 a1, then r2 a2, then a3 alone.
    EXPECT_THAT(notes, ElementsAre("r1", "a1"));
    FrameLoop::Tick(0.01);
    FrameLoop::Tick(0.01);
    EXPECT_THAT(notes, ElementsAre("r1", "a1", "r2", "a2", "a3"));

    // A failing action is not tried again, and the next frame goes on with the next one.
    Quorvane::RunInMainThread([] { Fail("broken"); });
    Quorvane::RunInMainThread([&notes] { notes.emplace_back("after"); });
    // This frame uses up the failing action and the next one runs "after". The third frame further
    // down shows that nothing is run twice.
    FrameLoop::Tick(0.01);
    FrameLoop::Tick(0.01);
    EXPECT_EQ(notes.back(), "after");
    FrameLoop::Tick(0.01);
    EXPECT_EQ(std::ranges::count(notes, "after"), 1);
}

TEST_F(KitObject, WaitingWorkRunsInOrderAtTheEndOfTheStart) {
    StartKit();
    std::vector<std::string> notes;
    Quorvane::WhenInitialized([&] { notes.emplace_back("first"); });
    Quorvane::WhenInitialized([&] { notes.emplace_back("second"); });
    // Asked for before the start is complete, the review has to wait for it and then takes one
    // more frame to answer.
    Quorvane::ShowReviewWindow([&](bool shown) { notes.push_back(fmt::format("review {}", shown)); });
    EXPECT_THAT(notes, IsEmpty());
    FrameLoop::Tick(0.01);
    EXPECT_THAT(notes, ElementsAre("first", "second")) << "the review answers a frame later";
    FrameLoop::Tick(0.01);
    EXPECT_THAT(notes, ElementsAre("first", "second", "review false"));
    // Once the kit is initialized the callback runs inside the call itself, with no frame in
    // between.
    Quorvane::WhenInitialized([&] { notes.emplace_back("at once"); });
    EXPECT_EQ(notes.back(), "at once");
}

TEST_F(KitObject, StartWaitsWhilePlatformServicesAreNotReady) {
    StartKit();
    // Has to come before the first frame, in which the start would otherwise complete.
    Quorvane::SetPlatformSDKReady(false);
    bool ran = false;
    Quorvane::WhenInitialized([&] { ran = true; });
    Play(1);
    EXPECT_EQ(Quorvane::SessionId(), 0) << "the session is still counted";
    EXPECT_FALSE(Quorvane::Initialized());
    EXPECT_FALSE(ran);
}

TEST_F(KitObject, RepeatedPauseReportsPauseTheSessionOnce) {
    Launch();
    int paused = 0;
    int resumed = 0;
    const Connection onPause = Quorvane::ApplicationPaused().Subscribe([&] { ++paused; });
    const Connection onResume = Quorvane::ApplicationResumed().Subscribe([&] { ++resumed; });
    // Only a change of state is reported: the first, third and fifth calls change it, which makes
    // two pauses and one resume.
    for (bool state : {true, true, false, false, true})
        Quorvane::OnApplicationPause(state);
    EXPECT_EQ(paused, 2);
    EXPECT_EQ(resumed, 1);
}

TEST_F(KitObject, AdminCallbacksRunOnceWhenAdminModeBegins) {
    int runs = 0;
    Quorvane::OnAdminActivated([&] { ++runs; });
    // Adds 100 where the other callback adds 1, so the sum tells which of them ran.
    Quorvane::AdminServiceAwake([&] { runs += 100; });
    Quorvane::SetIsAdmin(false);
    EXPECT_EQ(runs, 0);
    Quorvane::SetIsAdmin(true);
    Quorvane::SetIsAdmin(true);
    // The callback of AdminServiceAwake, registered before admin mode began, has not run, and the
    // second SetIsAdmin(true) has not repeated the other one.
    EXPECT_EQ(runs, 1);
    Quorvane::OnAdminActivated([&] { ++runs; });
    Quorvane::AdminServiceAwake([&] { runs += 100; });
    // With admin mode already on, both callbacks run as they are registered: 1 + 1 + 100.
    EXPECT_EQ(runs, 102);
}

TEST_F(KitObject, OlderProfileIdIsKeptAsItWasWritten) {
    const std::string older = "A0B1C2D3-E4F5-0617-2839-4A5B6C7D8E9F";
    Preferences::SetString("UUID", older);
    // The second start shows that the first neither rewrote the older id nor moved it to the newer
    // key.
    for (int run = 0; run < 2; ++run) {
        StartKit();
        // The text keeps its capital letters, while ProfileId gives the value parsed from it.
        EXPECT_EQ(Quorvane::SProfileId(), older);
        EXPECT_EQ(Quorvane::ProfileId(), Guid::TryParse(older));
        EXPECT_FALSE(Quorvane::IsNewProfile());
        EXPECT_FALSE(Preferences::HasKey("PROFILE_ID"));
    }
}

TEST_F(KitObject, DamagedProfileIdIsReplacedAndTheNewOneKept) {
    Preferences::SetString("PROFILE_ID", "not a guid");
    StartKit();
    EXPECT_TRUE(Quorvane::IsNewProfile());
    EXPECT_THAT(sandbox.log.errors, ElementsAre("The stored profile id is no GUID and is replaced"));
    const std::string stored = Preferences::GetString("PROFILE_ID");
    // The stored text is parsed and written out again before comparing, because Stringify may
    // order the groups differently from the text that TryParse reads.
    EXPECT_EQ(Quorvane::SProfileId(), GuidExt::Stringify(*Guid::TryParse(stored)));
    StartKit();
    EXPECT_FALSE(Quorvane::IsNewProfile());
    EXPECT_EQ(Preferences::GetString("PROFILE_ID"), stored);
}

TEST_F(KitObject, DeviceClockAndKind) {
    kit::DeviceKind kind = kit::DeviceKind::Unknown;
    Quorvane::GetDeviceKind([&](kit::DeviceKind answer) { kind = answer; });
    // The answer has already arrived when GetDeviceKind returns.
    EXPECT_EQ(kind, kit::DeviceKind::Mobile);
    const std::int64_t boot = Clock::Now().UnixSeconds() - Quorvane::DeviceUptime();
    // The clock and the uptime are read at slightly different moments, so one second of difference
    // is allowed.
    EXPECT_NEAR(Quorvane::DeviceBootTime(), boot, 1);
}

// Lets a test switch the connection through a flag that the checker asks for, and records what its
// three signals report in one list, so that their order can be checked as well. The connections
// are declared last and so are destroyed first, before the list that their callbacks write to.
struct NetworkChecker : KitFixture {
    bool connected = true;
    kit::NetworkConnectionChecker checker{[this] { return connected; }};
    std::vector<std::string> heard;
    std::vector<Connection> connections;

    NetworkChecker() {
        connections.push_back(checker.ConnectionStatusChanged.Subscribe(
            [this](bool state) { heard.push_back(fmt::format("changed {}", state)); }));
        connections.push_back(checker.ConnectionLost.Subscribe([this] { heard.emplace_back("lost"); }));
        connections.push_back(checker.ConnectionRestored.Subscribe([this] { heard.emplace_back("restored"); }));
    }
};

TEST_F(NetworkChecker, ChangesAreHeardAtTheNextCheckAndNotTheStateAtStart) {
    // Set before any frame has run, so the checker takes "not connected" as its starting state.
    connected = false;
    checker.SetInterval(1);
    checker.Activate();
    FrameLoop::Tick(0.5);
    FrameLoop::Tick(0.5);
    EXPECT_THAT(heard, IsEmpty()) << "the state at start is no change";

    connected = true;
    FrameLoop::Tick(0.5);
    connected = false;
    // With 0.5 and 0.6 the interval of one second is over, but by then the flag is back at its old
    // value and the check sees no difference.
    FrameLoop::Tick(0.6);
    EXPECT_THAT(heard, IsEmpty()) << "a change that reverts before the check";

    connected = true;
    FrameLoop::Tick(0.5);
    EXPECT_THAT(heard, IsEmpty());
    // Completes the second since the last check. The general signal comes before the one for the
    // direction of the change.
    FrameLoop::Tick(0.5);
    EXPECT_THAT(heard, ElementsAre("changed true", "restored"));
    connected = false;
    FrameLoop::Tick(1);
    EXPECT_THAT(heard, ElementsAre("changed true", "restored", "changed false", "lost"));
}

TEST_F(NetworkChecker, RunsEveryFrameAtIntervalZeroAndNeverWhenTheGameStands) {
    // The checker notes its starting state in this frame, while still connected and not yet
    // active. Without it the starting state would be "not connected", and the first "changed
    // false" below would never come.
    FrameLoop::Tick(0.1);
    connected = false;
    checker.SetInterval(0);
    FrameLoop::Tick(0.1);
    EXPECT_THAT(heard, IsEmpty()) << "not active yet";
    checker.Activate();
    FrameLoop::Tick(0.1);
    connected = true;
    FrameLoop::Tick(0.1);
    EXPECT_THAT(heard, ElementsAre("changed false", "lost", "changed true", "restored"));

    heard.clear();
    checker.SetInterval(1);
    // At scale 0 the twenty frames of half a second add up to no game time, so the interval never
    // runs out, although the connection is already gone.
    FrameLoop::SetTimeScale(0);
    connected = false;
    for (int frame = 0; frame < 20; ++frame)
        FrameLoop::Tick(0.5);
    EXPECT_THAT(heard, IsEmpty());
    FrameLoop::SetTimeScale(1);
    // One second of running time is enough for the loss to be noticed.
    FrameLoop::Tick(1);
    EXPECT_THAT(heard, ElementsAre("changed false", "lost"));
}

} // namespace
} // namespace vm::test
