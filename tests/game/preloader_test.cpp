/*
 * Drives the loading screen through whole launches, frame by frame, and checks the text it shows,
 * the facts it reports and whether it hands over to the game. The fixture opens preferences,
 * content and a game server, and gives the screen hooks that build the session and note the
 * hand-over. A test first sets up its content, tables or scripted provider, then calls Start or
 * StartWith, and moves time with Play. Tests that launch several times in a loop drop the scene
 * before the session, because the screen was handed a reference to that session.
 */
#include "base/frame_loop.h"
#include "base/http.h"
#include "base/paths.h"
#include "base/preferences.h"
#include "engine/assets/catalogue.h"
#include "engine/assets/content_updates.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "engine/scene/screen.h"
#include "engine/text/text_label.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "game/shell/preloader.h"
#include "game/shell/update_prompts.h"
#include "kit/lang.h"
#include "kit/quorvane.h"
#include "rules/config/conf.h"
#include "rules/game_session.h"
#include "server/game_host.h"
#include "support/base/sandbox.h"

#include <gmock/gmock.h>

namespace vm::game {
namespace {

using testing::Contains;
using testing::ElementsAre;

/// Content from a server that the test scripts: what is newer, how much is due, and which call fails how.
class ScriptedContent : public ContentProvider {
public:
    // The call is logged before it fails, and each failure uses up one from failingInits, so a
    // count of 2 gives two failures and then success. This is an ordinary error, unlike the
    // RemoteProviderError thrown by Call: the tests expect a retry prompt after this one and none
    // after the other.
    Task<> Initialize() override {
        Call("init");
        if (failingInits > 0) {
            --failingInits;
            Fail("The catalogue file is damaged");
        }
        co_return;
    }
    Task<std::vector<std::string>> CheckForCatalogUpdates() override {
        Call("check");
        co_return newCatalogs;
    }
    // Only the first catalogue is logged. The list must not be empty, since front() on an empty
    // vector is undefined.
    Task<> UpdateCatalogs(std::vector<std::string> catalogs) override {
        Call("update " + catalogs.front());
        co_return;
    }
    // The answer is the same for whichever label is asked. With 0 the tests expect no download
    // call to follow.
    Task<std::int64_t> GetDownloadSize(std::string label) override {
        Call("size " + label);
        co_return size;
    }
    // Progress is reported once, ahead of the wait, so a held download keeps showing downloaded
    // out of size. When Call throws, no progress is reported at all.
    Task<> DownloadDependencies(std::string label, Progress progress) override {
        Call("download " + label);
        progress(downloaded, size);
        if (gate)
            co_await gate->GetTask();
    }
    Task<> CleanBundleCache() override {
        Call("clean");
        co_return;
    }

    // With a name in here the content step is expected to go on to "update" and "clean"; left
    // empty, it goes straight from "check" to "size".
    std::vector<std::string> newCatalogs;
    // Counted in bytes, as is downloaded.
    std::int64_t size = 0;
    std::int64_t downloaded = 0;
    /// Holds the download until the test lets it end.
    std::optional<CompletionSource<>> gate;
    /// The call, by its first word, whose web request fails.
    std::string remoteFailure;
    int failingInits = 0;
    // One entry per call in the order made: the call's word, then its argument if it has one, as
    // in "update catalog_2".
    std::vector<std::string> calls;

private:
    // Logging comes before the throw, so after a failure the last entry of calls names the call
    // that failed.
    void Call(std::string call) {
        calls.push_back(call);
        // The match is by prefix, so "size" hits "size Main". The test for empty is needed because
        // every string starts with the empty one, and without it each call would fail.
        if (!remoteFailure.empty() && call.starts_with(remoteFailure))
            throw RemoteProviderError("Cannot connect to destination host");
    }
};

/// The loading screen on the game's own server, with a launch of the rules that the test chooses.
class PreloaderTest : public testing::Test, public test::Sandbox {
protected:
    // Order matters here: the server has to exist before Quorvane starts, because its settings
    // come from the host, and the content is opened before any screen is built.
    PreloaderTest() {
        Quorvane::Reset();
        Screen::SetSize({540, 960});
        Preferences::Open(folder / "preferences.json");
        Catalogue::Open(Paths::Content());
        host.emplace();
        Quorvane::Start(host->Settings());
        TextLabel::SetTranslator([](std::string_view key) { return Lang::GetString(key); });
    }
    // Takes things down from the user to the used: the client stops first, the scene goes before
    // the session that its screen refers to, and the host goes after both.
    ~PreloaderTest() override {
        // The setting is static, so it would otherwise carry over from one test into the next.
        Preloader::SetCheatWaitNextFrame(false);
        Quorvane::Stop();
        Scene::Reset();
        session.reset();
        host.reset();
        FrameLoop::Reset();
        Catalogue::Reset();
        Quorvane::Reset();
        TextLabel::SetTranslator(nullptr);
        // Broken tables must not stay behind for the next launch.
        Conf::Reset();
    }

    // Instantiates the screen under a fresh root node. The session does not come from here but
    // from the createSession hook, so it stays null until the screen calls that hook.
    void Start() {
        Node& loading = Node::Create("Loading");
        loading.Add<Canvas>();
        ui::View<Preloader>(PreloaderHooks{
                                .createSession = [this](const BootOptions& options) -> GameSession& {
                                    // The options arrive const, so a copy is changed. Tables is
                                    // overwritten in each launch, with an empty optional when the
                                    // test has set none.
                                    BootOptions chosen = options;
                                    chosen.Tables = tables;
                                    session = std::make_unique<GameSession>(chosen);
                                    return *session;
                                },
                                .loadScene = [] {},
                                .preloadComplete = [this](const std::string&) { handedOver = true; },
                            })
            .Instantiate(NodeRef(loading));
    }

    // Moves the game on in steps of a thirtieth of a second, so Play(10) is about 300 frames.
    // Replies are waited for ahead of each tick, and eachFrame runs after it, so the callback sees
    // what that frame has just drawn.
    void Play(double seconds, const std::function<void()>& eachFrame = {}) {
        for (double played = 0; played < seconds; played += 1.0 / 30) {
            Http::WaitForReplies(5);
            FrameLoop::Tick(1.0 / 30);
            if (eachFrame)
                eachFrame();
        }
    }

    // Gives an empty text when the screen, the node or its label is absent, so a callback can poll
    // it each frame without checks of its own. The node is looked up anew each time, and no
    // pointer is kept between frames.
    static std::string Shown(std::string_view name) {
        const Node* node = Preloader::Instance ? Preloader::Instance->GetNode().Find(name) : nullptr;
        const TextLabel* label = node ? node->Get<TextLabel>() : nullptr;
        return label ? label->GetText() : std::string();
    }

    /// Starts with the scripted content, a frame to see each step, and writes down each new step text.
    std::vector<std::string> StartWith(const std::shared_ptr<ScriptedContent>& content, double seconds) {
        // The provider must be in place before the screen exists, since the content step belongs
        // to the launch that Start sets off.
        ContentUpdates::SetProvider(content);
        Preloader::SetCheatWaitNextFrame(true);
        Start();
        std::vector<std::string> shown;
        // A text is added only when it differs from the last one kept: A, A, B, A is written down
        // as A, B, A. The first frame's text is kept even if it is empty.
        Play(seconds, [&] {
            if (const std::string text = Shown("InfoText"); shown.empty() || shown.back() != text)
                shown.push_back(text);
        });
        return shown;
    }

    // Builds the expected text with the screen's own ShowStep, so a test compares which step is
    // shown and does not repeat how it is laid out.
    static std::string HandleStep(std::string_view key) {
        return ShowStep(PreloaderStepType::Handle, Lang::GetString(key), 0).text;
    }

    // Also false when there is no screen or no such dialog, so a false answer alone does not prove
    // that start-up went well.
    bool ErrorPromptShown() const {
        const Node* prompt = Preloader::Instance ? Preloader::Instance->GetNode().Find("UpdateErrorDialog") : nullptr;
        return prompt && prompt->IsActiveInHierarchy();
    }

    // Names of the content step's events in the order sent, without their prefix: "[Preloader]
    // InitAssetCatalogTask_End" is kept as "InitAssetCatalogTask_End".
    std::vector<std::string> facts;
    // Declared after facts, so it is destroyed before the vector that its handler writes to.
    Connection factLog = Quorvane::EventSent().Subscribe([this](const std::string& name, const Json::Members&) {
        if (name.starts_with("[Preloader] InitAssetCatalogTask"))
            facts.push_back(name.substr(std::string_view("[Preloader] ").size()));
    });
    // Optional so that the constructor can create it after Quorvane::Reset and the destructor can
    // end it at a chosen point.
    std::optional<server::GameHost> host;
    // The fixture owns the session and the screen only gets a reference, so this must not be reset
    // while the screen is still in use.
    std::unique_ptr<GameSession> session;
    // Read when createSession runs, so a test has to set it before it calls Start.
    std::optional<ConfSource> tables;
    // Nothing in Start clears this, so a test that launches again after a hand-over has to do it.
    bool handedOver = false;
};

// The same launch runs twice, and the tables step must be visible exactly when the frame wait is
// on. Both runs must still reach the hand-over.
TEST_F(PreloaderTest, TheDevelopersFrameWaitShowsTheTablesStepThatIsOtherwiseTooQuickToSee) {
    for (const bool wait : {false, true}) {
        SCOPED_TRACE(wait ? "waiting" : "not waiting");
        Preloader::SetCheatWaitNextFrame(wait);
        EXPECT_EQ(Preloader::CheatWaitNextFrame(), wait);
        handedOver = false;
        Start();
        bool seen = false;
        // Once true, seen stays true, because the text is replaced as soon as the next step
        // begins.
        Play(10, [&] { seen = seen || Shown("InfoText") == Lang::GetString("preload_conf_client"); });
        EXPECT_EQ(seen, wait);
        EXPECT_TRUE(handedOver);
        Scene::Reset();
        session.reset();
        // The second pass has to load its tables again, as the first one did, or there would be no
        // such step to look for.
        Conf::Reset();
    }
}

TEST_F(PreloaderTest, BrokenTablesStopStartUpNamingTheFile) {
    const ConfSource shipped = Conf::FolderSource(Paths::Content() / "conf");
    // Paths that start with "building" get one broken row, whose level is the word "first"; the
    // rest come from the shipped folder. The shipped source is captured by value, so the wrapper
    // does not depend on this local variable.
    tables = [shipped](const std::string& path) -> std::optional<std::string> {
        if (path.starts_with("building"))
            return "kind,level,unlocks,upgrade_time,price,storage,new_feature_key\nbl_town_hall,first,,5M,mdust "
                   "300,mdust 5000,\n";
        return shipped(path);
    };
    // Capturing spans the whole launch, because the file's name is looked for in the error output
    // as well as on the screen.
    testing::internal::CaptureStderr();
    Start();
    Play(10);
    const std::string errors = testing::internal::GetCapturedStderr();

    EXPECT_FALSE(handedOver);
    ASSERT_NE(Preloader::Instance, nullptr) << "the loading screen must stay with the failure";
    EXPECT_TRUE(Shown("InfoText").starts_with(Lang::GetString("preload_conf_failed"))) << Shown("InfoText");
    EXPECT_NE(Shown("InfoText").find("building"), std::string::npos) << Shown("InfoText");
    EXPECT_NE(errors.find("building"), std::string::npos) << errors;
}

TEST_F(PreloaderTest, ASaveFromANewerGameStopsAtTheUpdatePrompt) {
    Start();
    bool told = false;
    Play(10, [&] {
        // The session is null until the screen has asked for it, so that is tested first. The told
        // flag makes sure the call is made once, although this runs each frame.
        if (!told && session && session->Saves().IsLoaded()) {
            told = true;
            session->Saves().NeedToUpdateApp(99);
        }
    });
    ASSERT_TRUE(told);
    EXPECT_FALSE(handedOver);
    const Node* prompt = Preloader::Instance->GetNode().Find("UpdateAppDialog");
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(prompt->IsActiveInHierarchy());
    EXPECT_EQ(Shown("UpdateText"), Lang::GetString("lb_update_app_required"));
    // A required update leaves no way on.
    EXPECT_FALSE(Preloader::Instance->GetNode().Find("Later")->IsActiveInHierarchy());
    // Nor has a build without a page for the newest one a button that would open nothing.
    EXPECT_FALSE(Preloader::Instance->GetNode().Find("Update")->IsActiveInHierarchy());
    // The entry is compared whole, so a change to the wording of the log breaks this check.
    EXPECT_NE(std::ranges::find(log.exceptions, "TryShow..: AppUpdateRequired"), log.exceptions.end());
}

TEST_F(PreloaderTest, MissingContentOffersARetryThatGoesOnWithTheSameStart) {
    const Path empty = folder / "no_content";
    std::filesystem::create_directories(empty);
    // Replaces the content that the fixture opened with a folder that exists but holds nothing.
    Catalogue::Open(empty);
    Start();
    Play(3);
    EXPECT_FALSE(handedOver);
    // This pointer is used again after both retries and after the hand-over, so the test relies on
    // the screen being kept and not built anew.
    const Node* prompt = Preloader::Instance->GetNode().Find("UpdateErrorDialog");
    ASSERT_NE(prompt, nullptr);
    ASSERT_TRUE(prompt->IsActiveInHierarchy()) << "no retry was offered";
    EXPECT_EQ(Shown("InfoText"), HandleStep("preload_assets"));
    EXPECT_TRUE(std::ranges::any_of(log.errors, [](const std::string& line) {
        return line.find("InitAssetCatalogTask: failed") != std::string::npos;
    }));

    // A retry that fails again asks again; once the content is there, start-up goes on from where it waited.
    Preloader::Instance->GetNode().Find("Retry")->Get<PushButton>()->Clicked();
    Play(1);
    EXPECT_TRUE(prompt->IsActiveInHierarchy());
    // The content has to be there before the click, as it is this retry that must find it.
    Catalogue::Open(Paths::Content());
    Preloader::Instance->GetNode().Find("Retry")->Get<PushButton>()->Clicked();
    Play(10);
    EXPECT_FALSE(prompt->IsActiveInHierarchy());
    EXPECT_TRUE(handedOver);
}

// Each window size gets a launch of its own. Both prompts must lie within the screen and none of
// their labels may overflow. The pictures saved along the way are for looking at; nothing here
// compares them.
TEST_F(PreloaderTest, TheLoadingScreenAndItsPromptsFitEveryScreenShape) {
    for (const Vec2i window : {Vec2i(540, 960), Vec2i(540, 1200), Vec2i(768, 1024)}) {
        SCOPED_TRACE(window.y);
        // The size is set before Start, so the screen is laid out for this shape from the
        // beginning.
        Screen::SetSize(Vec2(window));
        Start();
        Play(0.1);
        const auto save = [&](const std::string& name) {
            Renderer::Capture(window).SavePng(Path(testing::TempDir()) /
                                              fmt::format("vellmoor_preloader_{}_{}x{}.png", name, window.x, window.y));
        };
        save("loading");
        // A save from a newer game stops start-up at the update prompt, before the comic.
        bool told = false;
        Play(10, [&] {
            if (!told && session && session->Saves().IsLoaded()) {
                told = true;
                session->Saves().NeedToUpdateApp(99);
            }
        });
        Node& screen = Preloader::Instance->GetNode();
        for (const char* name : {"UpdateAppDialog", "UpdateErrorDialog"}) {
            SCOPED_TRACE(name);
            // This launch stops at the app update prompt, so the error prompt has to be brought up
            // by hand. The first one is hidden beforehand so that the two do not share a picture.
            if (std::string_view(name) == "UpdateErrorDialog") {
                screen.Find("UpdateAppDialog")->SetActive(false);
                screen.Find(name)->Get<UpdateErrorDialog>()->Show(nullptr);
            }
            // Gives the prompt a few frames to lay itself out before its rectangles are measured.
            Play(0.1);
            Node& prompt = *screen.Find(name);
            const Rect frame = prompt.Find("PromptPanel")->WorldRect();
            const Rect bounds = screen.WorldRect();
            EXPECT_GE(frame.min.x, bounds.min.x);
            EXPECT_LE(frame.max.x, bounds.max.x);
            EXPECT_GE(frame.min.y, bounds.min.y);
            EXPECT_LE(frame.max.y, bounds.max.y);
            for (TextLabel* label : prompt.GetAllInChildren<TextLabel>())
                EXPECT_FALSE(label->Overflows()) << label->GetText();
            save(name);
        }
        Scene::Reset();
        session.reset();
        Conf::Reset();
    }
}

TEST_F(PreloaderTest, TheContentStepUpdatesAndDownloadsOnlyWhatIsNew) {
    // The calls are what the provider must receive, in order; the steps are the language keys of
    // the texts the player must see, also in order.
    const struct {
        const char* name;
        std::vector<std::string> newCatalogs;
        std::int64_t size;
        std::vector<std::string> calls;
        std::vector<std::string> steps;
    } cases[] = {
        {"nothing new", {}, 0, {"init", "check", "size Main"}, {"preload_assets", "preload_check", "preload_getsize"}},
        {"a newer catalogue",
         {"catalog_2"},
         2048,
         {"init", "check", "update catalog_2", "clean", "size Main", "download Main"},
         {"preload_assets", "preload_check", "preload_catalogs", "preload_getsize", "preload_download"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto content = std::make_shared<ScriptedContent>();
        content->newCatalogs = c.newCatalogs;
        content->size = c.size;
        const std::vector<std::string> shown = StartWith(content, 10);
        EXPECT_EQ(content->calls, c.calls);
        std::vector<std::string> steps;
        // A key is added once for each recorded text that begins with its translation, so a step
        // whose text changed while it ran would be counted again. Texts of steps outside the case
        // are passed over.
        for (const std::string& text : shown)
            for (const std::string& key : c.steps)
                if (text.starts_with(Lang::GetString(key) + ":\n"))
                    steps.push_back(key);
        EXPECT_EQ(steps, c.steps);
        EXPECT_TRUE(handedOver);
        EXPECT_THAT(facts, ElementsAre("InitAssetCatalogTask_End"));
        facts.clear();
        handedOver = false;
        Scene::Reset();
        session.reset();
        Conf::Reset();
    }
}

TEST_F(PreloaderTest, TheContentDownloadShowsItsMegabytesAndPercent) {
    auto content = std::make_shared<ScriptedContent>();
    // 10485760 bytes are 10 MB and 5767168 are 5.5 MB. The label is expected to drop the half and
    // read 5MB, while the percentage comes from the bytes: 5767168 / 10485760 is 0.55.
    content->size = 10485760;
    content->downloaded = 5767168;
    // Without the gate the download would end at once and there would be no halfway state to look
    // at.
    content->gate.emplace();
    StartWith(content, 2);
    EXPECT_EQ(Shown("InfoText"), Lang::GetString("preload_download") + ":\n5MB/10MB (55%)");
    EXPECT_FLOAT_EQ(Preloader::Instance->GetNode().Find("Progress")->Find("Fill")->Get<Image>()->FillAmount(), 0.55f);
    EXPECT_FALSE(handedOver);

    // Lets the held download finish; the frames played next carry start-up on to the hand-over.
    content->gate->SetResult();
    Play(10);
    EXPECT_TRUE(handedOver);
}

TEST_F(PreloaderTest, AFailedWebRequestStopsTheContentStepForGood) {
    const struct {
        const char* call;
        const char* fact;
    } cases[] = {
        {"init", "InitAssetCatalogTask_initHandle_Stop"},         {"check", "InitAssetCatalogTask_catalogHandle_Stop"},
        {"update", "InitAssetCatalogTask_updateHandle_Stop"},     {"size", "InitAssetCatalogTask_sizeHandle_Stop"},
        {"download", "InitAssetCatalogTask_downloadHandle_Stop"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        auto content = std::make_shared<ScriptedContent>();
        // A newer catalogue and a size above zero are both needed, or the "update" and "download"
        // calls would not be reached and could not fail.
        content->newCatalogs = {"catalog_2"};
        content->size = 2048;
        content->remoteFailure = c.call;
        const std::vector<std::string> shown = StartWith(content, 5);
        // The whole list is compared, so the stop must be the one fact sent, with no "_End" after
        // it.
        EXPECT_EQ(facts, std::vector<std::string>{c.fact});
        EXPECT_FALSE(handedOver);
        EXPECT_FALSE(ErrorPromptShown()) << "a retry cannot reach a server that did not answer";
        // The request's own error takes the screen for as long as start-up waits, not for a frame.
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back(), "Cannot connect to destination host");
        // The last logged call must be the failing one. For "init" there is no space, so find
        // gives npos and substr returns the whole word.
        EXPECT_EQ(content->calls.back().substr(0, content->calls.back().find(' ')), c.call);
        facts.clear();
        Scene::Reset();
        session.reset();
    }
}

TEST_F(PreloaderTest, ARetryAfterAContentFailureRunsTheWholeStepAgainForTheSameStart) {
    auto content = std::make_shared<ScriptedContent>();
    content->failingInits = 2;
    StartWith(content, 2);
    ASSERT_TRUE(ErrorPromptShown());
    // A failed attempt reports the exception and then its end as well, so "_End" alone does not
    // mean success.
    EXPECT_THAT(facts, ElementsAre("InitAssetCatalogTask_Exception", "InitAssetCatalogTask_End"));
    EXPECT_FALSE(handedOver);

    // The second attempt fails too and asks again; the third goes on with the start that has been waiting.
    for (const bool last : {false, true}) {
        Preloader::Instance->GetNode().Find("Retry")->Get<PushButton>()->Clicked();
        Play(last ? 10 : 1);
        EXPECT_EQ(ErrorPromptShown(), !last);
    }
    // Each retry begins again at "init": two attempts fail there, and only the third gets as far
    // as "check" and "size".
    EXPECT_THAT(content->calls, ElementsAre("init", "init", "init", "check", "size Main"));
    EXPECT_EQ(std::ranges::count(facts, "InitAssetCatalogTask_Exception"), 2);
    EXPECT_EQ(facts.back(), "InitAssetCatalogTask_End");
    EXPECT_TRUE(handedOver);
}

// Among asset errors the first is kept, so "Icons/other" does not replace "Icons/missing". A
// failed web request does replace it, and the label must then show the new message.
TEST_F(PreloaderTest, AFailedWebRequestOfTheContentTakesTheScreenOverAnEarlierAssetError) {
    Start();
    ASSERT_NE(Preloader::Instance, nullptr);
    Preloader::CustomExceptionHandler("Icons/missing", Error("There is no asset 'Icons/missing'"));
    Preloader::CustomExceptionHandler("Icons/other", Error("There is no asset 'Icons/other'"));
    EXPECT_EQ(Preloader::Instance->PreloadCaughtException(), "There is no asset 'Icons/missing'");
    Preloader::CustomExceptionHandler("Main", RemoteProviderError("Request timeout"));
    EXPECT_THAT(Preloader::Instance->PreloadCaughtException(), testing::HasSubstr("Request timeout"));
    Play(0.1);
    EXPECT_THAT(Shown("InfoText"), testing::HasSubstr("Request timeout"));
}

TEST_F(PreloaderTest, AStartedLaunchHandsOverOnce) {
    Start();
    Play(10);
    EXPECT_TRUE(handedOver);
    // Read after the hand-over, which works because the loadScene hook does nothing and the
    // loading screen is still there.
    EXPECT_EQ(Shown("Version"), Preloader::VisibleBuildVersion);
}

} // namespace
} // namespace vm::game
