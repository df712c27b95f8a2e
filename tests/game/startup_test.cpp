/*
 * Launches the whole game against a server and checks what a player meets between starting it and
 * reaching the first open section. Each test starts the game, steps it with PlayUntil until a
 * condition holds or the limit runs out, then reads what the shell leaves behind:
 * Preloader::Instance, GameEnv, Preferences and the fixture's log. A null Preloader::Instance is
 * the sign that the loading screen has gone. A relaunch within a test is StopGame, Scene::Reset
 * and StartGame, in that order, so that the second launch meets what the first one left.
 */
#include "base/frame_loop.h"
#include "base/guarded.h"
#include "base/paths.h"
#include "base/preferences.h"
#include "engine/assets/catalogue.h"
#include "engine/assets/sprite.h"
#include "engine/scene/scene.h"
#include "engine/scene/screen.h"
#include "engine/text/text_label.h"
#include "game/shell/game_env.h"
#include "game/shell/preloader.h"
#include "game/shell/preloader_intro.h"
#include "game/shell/shell.h"
#include "game/shell/tutorial_panel.h"
#include "game/ui/dialogs.h"
#include "game/ui/option_dialog.h"
#include "kit/lang.h"
#include "kit/quorvane.h"
#include "rules/save/save_manager.h"
#include "server/http_server.h"

#include "game_launch_fixture.h"

#include <gmock/gmock.h>

namespace vm::game {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

/// Whole launches of the game on its own server, from an empty data folder.
class StartupTest : public GameLaunchTest {
protected:
    // Null while there is no loading screen, so the tests dereference it only after IntroShown has
    // held.
    static PreloaderIntro* Intro() {
        return Preloader::Instance ? Preloader::Instance->GetNode().GetInChildren<PreloaderIntro>() : nullptr;
    }

    // Falls back to an empty string at each missing link, so it can be polled before the loading
    // screen or its label exists and streamed into a failure message.
    static std::string StepText() {
        const Node* info = Preloader::Instance ? Preloader::Instance->GetNode().Find("InfoText") : nullptr;
        const TextLabel* label = info ? info->Get<TextLabel>() : nullptr;
        return label ? label->GetText() : std::string();
    }

    // Being present is not enough: the node must be active together with its ancestors, so a comic
    // that exists but is hidden counts as not shown.
    static bool IntroShown() {
        const PreloaderIntro* intro = Intro();
        return intro && intro->GetNode().IsActiveInHierarchy();
    }
};

TEST_F(StartupTest, TheComicPlaysOnceThenTheFirstSectionOpens) {
    StartGame({});
    ASSERT_TRUE(PlayUntil(IntroShown)) << "the comic did not show";
    // The section is ready behind the loading screen while the comic plays.
    EXPECT_EQ(GameEnv::GetCurrentSectionId(), GameSectionId::Castle);
    EXPECT_NE(GameEnv::CurrentSection(), nullptr);
    EXPECT_EQ(Intro()->Frame(), 1);

    // Pages count from 1 and the first is already up, so the presses numbered 2 to TotalFrames
    // turn the pages and the last one, TotalFrames + 1, leaves the final page.
    for (int page = 2; page <= PreloaderIntro::TotalFrames + 1; ++page) {
        // A condition that never holds turns PlayUntil into a plain wait for its whole limit, so
        // the false result is expected and ignored.
        PlayUntil([] { return false; }, 1);
        ASSERT_TRUE(IntroShown());
        Intro()->NextImageButton();
    }
    ASSERT_TRUE(PlayUntil([] { return Preloader::Instance == nullptr; }, 5)) << "the loading screen stayed";
    EXPECT_TRUE(Preloader::PreloadComplete);
    EXPECT_EQ(Preferences::GetInt("SHOW_INTRO"), 1);
    EXPECT_EQ(Preferences::GetInt("DEVICE_QUALITY"), 1);

    StopGame();
    Scene::Reset();
    StartGame({});
    bool comicSeen = false;
    ASSERT_TRUE(PlayUntil([&] {
        // Latched while polling, because the comic could come and go before the launch is over,
        // and a single look at the end would miss it.
        comicSeen = comicSeen || IntroShown();
        // A null Instance alone could also mean that the loading screen is not up yet, so the
        // section must exist as well.
        return Preloader::Instance == nullptr && GameEnv::CurrentSection() != nullptr;
    })) << "the second launch did not reach its section";
    EXPECT_FALSE(comicSeen);
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(log.exceptions.empty()) << log.exceptions.front();
    // The tables that the first launch left are not taken for a configuration that came too late.
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
}

TEST_F(StartupTest, AnAssetThatCannotBeHadWhileLoadingTakesTheScreenAndIsLoggedOnceStarted) {
    StartGame({});
    ASSERT_TRUE(PlayUntil(IntroShown));
    // Both requests throw to the caller as well as reaching the loading screen. The keys differ so
    // that the label can show which of the two errors it holds.
    EXPECT_THROW(Catalogue::Get<Sprite>("UI/NoSuchPicture"), std::exception);
    EXPECT_THROW(Catalogue::Get<Sprite>("UI/NoOtherPicture"), std::exception);
    Play(0.1);
    // The first error is kept, and the loading goes on under it.
    EXPECT_THAT(StepText(), testing::HasSubstr("UI/NoSuchPicture"));
    EXPECT_EQ(Preloader::Instance->PreloadCaughtException(), StepText());
    Intro()->Skip();
    ASSERT_TRUE(PlayUntil([] { return Preloader::Instance == nullptr; }, 10)) << "the loading screen stayed";
    EXPECT_NE(GameEnv::CurrentSection(), nullptr);

    // With the loading screen gone, the same kind of failure has to end up in the log instead.
    EXPECT_THROW(Catalogue::Get<Sprite>("UI/LaterPicture"), std::exception);
    ASSERT_FALSE(log.warnings.empty());
    EXPECT_THAT(log.warnings.back(), testing::HasSubstr("key: 'UI/LaterPicture'"));
}

TEST_F(StartupTest, ClosingSavesFirstAndAnUnhandledExceptionEndsInTheErrorAlert) {
    StartGame({});
    ASSERT_TRUE(PlayUntil(IntroShown));
    Intro()->Skip();
    ASSERT_TRUE(PlayUntil([] { return Preloader::Instance == nullptr; }, 5));

    // The exception must not get past Guarded, or the test would end here; one frame later it has
    // become exactly one open dialog.
    Guarded([] { throw std::runtime_error("the well ran dry"); });
    Frame();
    ASSERT_EQ(Dialogs::OpenCount(), 1u);

    // A change that the save manager would write only seconds later is on disk once the window closes.
    GameRules::CompleteTutorialFlag(TutorialFlag::BuildCamp);
    // The test plays no frame between the change and the stop, so it gives a delayed save no time
    // to run first.
    StopGame();
    Scene::Reset();
    StartGame({});
    ASSERT_TRUE(PlayUntil([] { return Preloader::Instance == nullptr && GameEnv::CurrentSection() != nullptr; }));
    EXPECT_TRUE(GameRules::IsTutorialFlagCompleted(TutorialFlag::BuildCamp));
}

TEST_F(StartupTest, APlayerWhoseEverySaveIsDamagedIsToldOnceThatANewGameBeganAndWhereTheFilesAre) {
    // The first use follows an explicit StopGame, so stopping a game that is already stopped has
    // to be harmless.
    const auto launch = [] {
        StopGame();
        Scene::Reset();
        StartGame({});
        return PlayUntil([] { return Preloader::Instance == nullptr && GameEnv::CurrentSection() != nullptr; });
    };
    // Entries of the list may be empty references, hence the check before the dereference. Dialogs
    // of other types are left out, so the matchers below judge the option dialogs alone.
    const auto alerts = [] {
        std::vector<std::string> texts;
        for (const Ref<BaseDialog>& dialog : BaseDialog::List())
            if (const auto* alert = dialog ? dynamic_cast<const OptionDialog*>(&*dialog) : nullptr)
                texts.push_back(alert->Text());
        return texts;
    };
    StartGame({});
    ASSERT_TRUE(PlayUntil(IntroShown));
    Intro()->Skip();
    ASSERT_TRUE(PlayUntil([] { return Preloader::Instance == nullptr; }, 5));
    GameRules::CompleteTutorialFlag(TutorialFlag::BuildCamp);
    // Read while the game still runs, because the ID is the stem of the save's file names: the ID
    // plus ".data", ".copy" and ".bak".
    const std::string lostId = GameRules::Saves().Filesystem->ID();
    StopGame();

    // The local file, its copy and its backup torn, and the server's store gone.
    const Path saves = folder / "saves";
    // The game has to be stopped by now, or its closing save could replace the torn files with
    // good ones.
    for (const char* extension : {".data", ".copy", ".bak"})
        WriteFileDurably(saves / (lostId + extension), AsBytes("torn"));
    std::filesystem::remove_all(folder / "server");
    ASSERT_TRUE(launch());
    EXPECT_FALSE(GameRules::IsTutorialFlagCompleted(TutorialFlag::BuildCamp)) << "a new game";
    EXPECT_THAT(alerts(), ElementsAre(HasSubstr(saves.string()))) << "told where the files are";
    EXPECT_EQ(HidesTutorial::Shown(), 1) << "the new game's tutorial waits under the message";
    EXPECT_TRUE(std::filesystem::exists(saves / (lostId + ".data.bad1")));

    GameRules::CompleteTutorialFlag(TutorialFlag::BuildCamp);
    ASSERT_TRUE(launch());
    EXPECT_TRUE(GameRules::IsTutorialFlagCompleted(TutorialFlag::BuildCamp)) << "the new game is kept";
    EXPECT_THAT(alerts(), IsEmpty()) << "and the player is told only once";
}

TEST_F(StartupTest, AStoredQualityOutOfRangeIsClampedAndTheComicCanBeSkipped) {
    // Stored before the launch so that loading finds -3; the lowest level is 0, and the clamped
    // value is written back to the preferences.
    Preferences::SetInt("DEVICE_QUALITY", -3);
    StartGame({});
    ASSERT_TRUE(PlayUntil(IntroShown));
    EXPECT_EQ(Preferences::GetInt("DEVICE_QUALITY"), 0);
    Intro()->Skip();
    ASSERT_TRUE(PlayUntil([] { return Preloader::Instance == nullptr; }, 5));
    // Skipping leaves the same mark as paging through the whole comic.
    EXPECT_EQ(Preferences::GetInt("SHOW_INTRO"), 1);
}

TEST_F(StartupTest, AnUnreachableServerHoldsTheLabelUntilItIsUp) {
    const Path serverFolder = folder / "outside";
    // Declared outside the block to outlive the probe, whose destruction at the block's end frees
    // the port before the game tries it.
    std::string url, key;
    {
        // A port that was free a moment ago, and the key of the server that will take it.
        const server::HttpServer probe({.dataFolder = serverFolder});
        url = probe.Url();
        key = probe.SigningKey();
    }
    // In place before the launch, so that the game already holds the key of the server that later
    // opens the same serverFolder.
    WriteFileDurably(folder / "signing.key", AsBytes(key));
    std::vector<std::string> reports;
    // Subscribed before the launch so that no early report is missed, and filtered by group so
    // that other reports cannot upset the exact comparison below.
    const Connection reported = Quorvane::ErrorReported().Subscribe([&](const kit::ErrorReport& report) {
        if (report.group == "[Preloader]")
            reports.push_back(report.condition);
    });
    StartGame({.serverUrl = url});
    ASSERT_TRUE(PlayUntil([] { return StepText() == Lang::GetString("preload_qv2"); }, 30)) << StepText();
    // Waiting on without a server shows that the label and the absent section are a lasting state,
    // not a moment between two attempts.
    PlayUntil([] { return false; }, 10);
    EXPECT_EQ(StepText(), Lang::GetString("preload_qv2"));
    EXPECT_EQ(GameEnv::CurrentSection(), nullptr);
    // Reported once, at the sixth failure, however long it goes on.
    EXPECT_EQ(reports, std::vector<std::string>{"Failed QV Init 5 times"});

    // The last colon is the one before the port, as the scheme has a colon too: a URL ending in
    // ":8080" gives 8080.
    const int port = std::stoi(url.substr(url.rfind(':') + 1));
    const server::HttpServer outside({.dataFolder = serverFolder, .port = port});
    ASSERT_TRUE(PlayUntil([] { return IntroShown(); }, 120)) << StepText();
    EXPECT_EQ(GameEnv::GetCurrentSectionId(), GameSectionId::Castle);
    Intro()->Skip();
    PlayUntil([] { return Preloader::Instance == nullptr; }, 5);
    // Stopped here because the server is a local that dies at the end of this body, and the game
    // should not outlast it.
    StopGame();
}

} // namespace
} // namespace vm::game
