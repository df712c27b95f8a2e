#include "base/frame_loop.h"
#include "base/http.h"
#include "base/paths.h"
#include "base/preferences.h"
#include "engine/assets/catalogue.h"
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

#include <gtest/gtest.h>

namespace vm::game {
namespace {

/// The loading screen on the game's own server, with a launch of the rules that the test chooses.
class PreloaderTest : public testing::Test, public test::Sandbox {
protected:
    PreloaderTest() {
        Quorvane::Reset();
        Screen::SetSize({540, 960});
        Preferences::Open(folder / "preferences.json");
        Catalogue::Open(Paths::Content());
        host.emplace();
        Quorvane::Start(host->Settings());
        TextLabel::SetTranslator([](std::string_view key) { return Lang::GetString(key); });
    }
    ~PreloaderTest() override {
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

    void Start() {
        Node& loading = Node::Create("Loading");
        loading.Add<Canvas>();
        ui::View<Preloader>(PreloaderHooks{
                                .createSession = [this](const BootOptions& options) -> GameSession& {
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

    void Play(double seconds, const std::function<void()>& eachFrame = {}) {
        for (double played = 0; played < seconds; played += 1.0 / 30) {
            Http::WaitForReplies(5);
            FrameLoop::Tick(1.0 / 30);
            if (eachFrame)
                eachFrame();
        }
    }

    static std::string Shown(std::string_view name) {
        const Node* node = Preloader::Instance ? Preloader::Instance->GetNode().Find(name) : nullptr;
        const TextLabel* label = node ? node->Get<TextLabel>() : nullptr;
        return label ? label->GetText() : std::string();
    }

    std::optional<server::GameHost> host;
    std::unique_ptr<GameSession> session;
    std::optional<ConfSource> tables;
    bool handedOver = false;
};

TEST_F(PreloaderTest, TheDevelopersFrameWaitShowsTheTablesStepThatIsOtherwiseTooQuickToSee) {
    for (const bool wait : {false, true}) {
        SCOPED_TRACE(wait ? "waiting" : "not waiting");
        Preloader::SetCheatWaitNextFrame(wait);
        EXPECT_EQ(Preloader::CheatWaitNextFrame(), wait);
        handedOver = false;
        Start();
        bool seen = false;
        Play(10, [&] { seen = seen || Shown("InfoText") == Lang::GetString("preload_conf_client"); });
        EXPECT_EQ(seen, wait);
        EXPECT_TRUE(handedOver);
        Scene::Reset();
        session.reset();
        Conf::Reset();
    }
}

TEST_F(PreloaderTest, BrokenTablesStopStartUpNamingTheFile) {
    const ConfSource shipped = Conf::FolderSource(Paths::Content() / "conf");
    tables = [shipped](const std::string& path) -> std::optional<std::string> {
        if (path.starts_with("building"))
            return "kind,level,unlocks,upgrade_time,price,storage,new_feature_key\nbl_town_hall,first,,5M,mdust "
                   "300,mdust 5000,\n";
        return shipped(path);
    };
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
    EXPECT_NE(std::ranges::find(log.exceptions, "TryShow..: AppUpdateRequired"), log.exceptions.end());
}

TEST_F(PreloaderTest, MissingContentOffersARetryThatGoesOnWithTheSameStart) {
    const Path empty = folder / "no_content";
    std::filesystem::create_directories(empty);
    Catalogue::Open(empty);
    Start();
    Play(3);
    EXPECT_FALSE(handedOver);
    const Node* prompt = Preloader::Instance->GetNode().Find("UpdateErrorDialog");
    ASSERT_NE(prompt, nullptr);
    ASSERT_TRUE(prompt->IsActiveInHierarchy()) << "no retry was offered";
    EXPECT_EQ(Shown("InfoText"), Lang::GetString("preload_assets"));
    EXPECT_TRUE(std::ranges::any_of(log.errors, [](const std::string& line) {
        return line.find("InitAssetCatalogTask: failed") != std::string::npos;
    }));

    // A retry that fails again asks again; once the content is there, start-up goes on from where it waited.
    Preloader::Instance->GetNode().Find("Retry")->Get<PushButton>()->Clicked();
    Play(1);
    EXPECT_TRUE(prompt->IsActiveInHierarchy());
    Catalogue::Open(Paths::Content());
    Preloader::Instance->GetNode().Find("Retry")->Get<PushButton>()->Clicked();
    Play(10);
    EXPECT_FALSE(prompt->IsActiveInHierarchy());
    EXPECT_TRUE(handedOver);
}

TEST_F(PreloaderTest, TheLoadingScreenAndItsPromptsFitEveryScreenShape) {
    for (const Vec2i window : {Vec2i(540, 960), Vec2i(540, 1200), Vec2i(768, 1024)}) {
        SCOPED_TRACE(window.y);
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
            if (std::string_view(name) == "UpdateErrorDialog") {
                screen.Find("UpdateAppDialog")->SetActive(false);
                screen.Find(name)->Get<UpdateErrorDialog>()->Show(nullptr);
            }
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

TEST_F(PreloaderTest, AStartedLaunchHandsOverOnce) {
    Start();
    Play(10);
    EXPECT_TRUE(handedOver);
    EXPECT_EQ(Shown("Version"), Preloader::VisibleBuildVersion);
}

} // namespace
} // namespace vm::game
