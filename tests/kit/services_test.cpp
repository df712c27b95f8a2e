/*
 * Drives the kit's services from start to result and checks what comes out: records in the sink,
 * the game's save, stored counters, ad callbacks and formatted texts. The fixture holds the shared
 * state, so a replacement in services has to be set before Launch(). Several calls only queue
 * work, and Play() moves time on so that it is carried out. The two fakes stand in for an ad
 * network, and the test itself fires the ad's callbacks in the order its case needs.
 */
#include "base/preferences.h"
#include "kit/ads/mediation_agent.h"
#include "support/kit/kit_fixture.h"

namespace vm::test {
namespace {

using kit::Advertisement;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::SizeIs;
using Services = KitFixture;

TEST_F(Services, SecondLaunchKeepsTheProfileAndCountsTheSession) {
    Launch();
    // Kept from the first run, because the support ID after the relaunch must still contain this
    // same profile.
    const std::string profile = Quorvane::SProfileId();
    EXPECT_TRUE(Quorvane::IsNewProfile());
    Play(11);
    Launch();
    EXPECT_EQ(Quorvane::SupportID(), fmt::format("d'{}'##p'{}'#g'{}'", Quorvane::DeviceId(), profile, game.save->ID()));
    EXPECT_EQ(Quorvane::SessionId(), 1);
    EXPECT_EQ(Quorvane::InGameTime(), 10);
}

TEST_F(Services, EarlyEventsAndReportsWaitForTheStartAndKeepTheirOrder) {
    Quorvane::SendEvent("first");
    Quorvane::ReportError("Shop", "no such offer");
    Quorvane::SendLevelUp(3, true);
    // Set after the level-up was sent, yet that event must carry max_level 7: the callback is
    // asked when the held event goes out, not when it is queued.
    Quorvane::SetCurrentLevelCallback([] { return 7; });
    EXPECT_THAT(sandbox.log.errors, ElementsAre("[Shop] no such offer"));
    Quorvane::Start(settings, services);
    // Start() alone delivers nothing. The held events go out during the Play() below, ahead of
    // QV_SEND_HELLO.
    EXPECT_THAT(sink->Find("metrics", "event"), SizeIs(0));
    Play(0.1);

    std::vector<std::string> names;
    for (const Json& event : sink->Find("metrics", "event"))
        names.push_back(event["name"].AsString());
    EXPECT_THAT(names, ElementsAre("first", "LevelUp", "QV_SEND_HELLO"));
    EXPECT_THAT(sink->Find("metrics", "error"), SizeIs(1));
    EXPECT_EQ(sink->Find("attribution", "event").at(0)["parameters"].ToText(),
              R"({"in_game_time":"0","max_level":"7","level":"3"})");
}

TEST_F(Services, AnalyticsLogIsCapped) {
    kit::JsonLinesSink log(sandbox.folder / "log", 500);
    for (int i = 0; i < 100; ++i)
        log.Write("metrics", "event", {{"number", i}});
    EXPECT_THAT(*ReadFileText(sandbox.folder / "log"), HasSubstr("\"number\":99}\n"));
    // Both files count: twice the 500 given to the sink, with 300 to spare. file_size throws on a
    // missing file, so log.1 has to exist as well.
    EXPECT_LT(file_size(sandbox.folder / "log") + file_size(sandbox.folder / "log.1"), 1300u);
}

TEST_F(Services, TransactionsRefuseLowerProgressAndUnreadOverwrites) {
    Launch();
    game.Save("250", 5);
    // Progress 4 after a saved 5 is a step back, so the gold of 1 must not replace 250.
    game.Save("1", 4);
    EXPECT_FALSE(game.save->Begin()) << "the refused transaction was left open";
    EXPECT_EQ(game.Gold(), "250");

    Play(1);
    StartKit();
    // Keeps the filesystem without reading the stored save. Its own save has progress 6, above the
    // stored 5, so the refusal cannot come from the progress.
    struct Careless : TinyGame {
        void InitializationSuccess(std::shared_ptr<IFilesystem> filesystem) override { save = filesystem; }
    } careless;
    kit::Storage::InitializeAsync(careless);
    Play(1);
    careless.Save("0", 6);
    EXPECT_FALSE(careless.save->Begin()) << "the storage has stopped";
    Launch();
    EXPECT_EQ(game.Gold(), "250");
}

TEST_F(Services, SimulatedVideoRewardsOnlyTheLatestShow) {
    Launch();
    std::vector<std::string> calls;
    // The second call comes before time moves, so this callback must never run.
    Advertisement::ShowRewardedVideo([&](const auto&) { calls.push_back("replaced"); });
    Advertisement::ShowRewardedVideo([&](const auto&) { calls.push_back("reward"); }, "Home_Screen",
                                     [&] { calls.push_back("closed"); });
    Play(1);
    EXPECT_THAT(calls, ElementsAre("reward", "closed"));
    EXPECT_EQ(sink->Find("attribution", "event").at(0)["token"], "ad_views_1");
    Advertisement::SetEnabled(false);
    EXPECT_FALSE(Advertisement::IsRewardedVideoAvailable());
}

// An ad driven by hand: Show() reports Displayed at once, and the test calls Closed, Rewarded or
// DisplayFailed itself. It is ready from the first Load() on, and the count reveals reloads.
struct FakeAd : kit::IMediatedAd {
    int loads = 0;

    void Load() override { ++loads; }
    bool IsReady() const override { return loads > 0; }
    void Show(const std::optional<std::string>&) override { Displayed(); }
};

struct FakeMediation : kit::IAdMediation {
    // Not owned: CreateRewarded() hands the ad to its caller, so the pointer is good only while
    // that caller keeps the ad.
    FakeAd* video = nullptr;

    void SetMetaData(std::string_view, std::string_view) override {}
    void Start(const std::string&, const std::string&) override { Started(); }
    void LaunchTestSuite() override {}
    std::unique_ptr<kit::IMediatedAd> CreateRewarded(const std::string&) override {
        auto ad = std::make_unique<FakeAd>();
        video = ad.get();
        return ad;
    }
    std::unique_ptr<kit::IMediatedAd> CreateInterstitial(const std::string&) override { return nullptr; }
    std::unique_ptr<kit::IMediatedAd> CreateBanner(const std::string&, kit::BannerSize, Anchor) override {
        return nullptr;
    }
};

TEST_F(Services, MediatedVideoPaysARewardThatComesAfterTheCloseAndReloads) {
    const auto mediation = std::make_shared<FakeMediation>();
    services.adMediation = mediation;
    Launch();
    int paid = 0;
    Advertisement::ShowRewardedVideo([&](const kit::RewardedVideoReward& reward) { paid += reward.Amount; });
    // The close comes before the reward here, and the reward must still be paid. The second
    // Rewarded() belongs to no open show, so the total stays 5 and not 10.
    mediation->video->Closed();
    mediation->video->Rewarded("gems", 5);
    mediation->video->Rewarded("gems", 5);
    EXPECT_EQ(paid, 5);
    EXPECT_EQ(mediation->video->loads, 2);
}

TEST_F(Services, CompletedViewsOfEitherKindAreCountedOnTheDeviceAndTellEachMilestoneOnce) {
    Launch();
    // Other events may reach attribution too, so only the tokens of the view milestones are picked
    // out.
    const auto milestones = [&] {
        std::vector<std::string> tokens;
        for (const Json& event : sink->Find("attribution", "event"))
            if (event["token"].AsString().starts_with("ad_views_"))
                tokens.push_back(event["token"].AsString());
        return tokens;
    };
    // Each show gets time to finish, since a new show would replace a pending one and its view
    // would be lost.
    for (int i = 0; i < 4; ++i) {
        Advertisement::ShowRewardedVideo([](const auto&) {});
        Play(0.2);
    }
    // The interstitial adds to the same counter: four videos and this one make 5, the second
    // milestone.
    Advertisement::ShowInterstitialAd();
    Play(0.2);
    EXPECT_EQ(Preferences::GetInt("qv_ad_view"), 5);
    Advertisement::ShowRewardedVideo([](const auto&) {});
    Play(0.2);
    EXPECT_EQ(Preferences::GetInt("qv_ad_view"), 6);
    EXPECT_THAT(milestones(), ElementsAre("ad_views_1", "ad_views_5"));
}

TEST_F(Services, AVideoThatFailsToShowPaysNothingAndReportsOnlyToAWaitingCaller) {
    const auto mediation = std::make_shared<FakeMediation>();
    services.adMediation = mediation;
    Launch();
    const auto events = [&] { return sink->Find("metrics", "event").size(); };
    int paid = 0, failed = 0;
    const auto pay = [&](const kit::RewardedVideoReward&) { ++paid; };
    Advertisement::ShowRewardedVideo(pay);
    // Taken after the show, so that the events of the show itself are not mistaken for a failure
    // report.
    const std::size_t before = events();
    mediation->video->DisplayFailed({3, "no fill"});
    mediation->video->Rewarded("gems", 1);
    EXPECT_EQ(events(), before) << "no one waits for the failure";
    // With a failure callback the first DisplayFailed() is reported, and it ends the show: the
    // repeat and the late reward change nothing.
    Advertisement::ShowRewardedVideo(pay, "Shop", {}, [&] { ++failed; });
    mediation->video->DisplayFailed({3, "no fill"});
    mediation->video->DisplayFailed({3, "no fill"});
    mediation->video->Rewarded("gems", 1);
    EXPECT_EQ(paid, 0);
    EXPECT_EQ(failed, 1);
    ASSERT_EQ(events(), before + 2) << "the show's start and one failure";
    EXPECT_EQ(sink->Find("metrics", "event").back()["name"].AsString(), "ad_view_result");
}

TEST_F(Services, LanguageFallsBackAndFormatsTimes) {
    // Negative time is shown as zero, and only the two largest units are kept: 90060 s is 1 d 1 h
    // 1 min and loses its minute.
    const std::pair<int, const char*> durations[] = {
        {-5, "0s"}, {61, "1m 1s"}, {3600, "1h"}, {3661, "1h 1m"}, {90060, "1d 1h"}};
    for (const auto& [seconds, text] : durations)
        EXPECT_EQ(Lang::getTimeDesc(seconds), text);
    EXPECT_EQ(Lang::GetMultiString("user_feedback_subject nothing"), "Vellmoor feedback #nothing");

    Lang::SetLocale(Lang::Locale::UA);
    EXPECT_EQ(Lang::GetString("user_feedback_subject"), "Отзыв о Vellmoor");
    EXPECT_EQ(Lang::getTimeDesc(86460, true, true), "1д 1м");
    // The word follows the last digit, except for numbers ending in 11: 22 goes with 2, but 111
    // takes the form of 5.
    const std::pair<int, const char*> days[] = {{1, "день"}, {22, "дня"}, {5, "дней"}, {111, "дней"}, {30, "дней"}};
    for (const auto& [count, word] : days)
        EXPECT_EQ(Lang::getTimeString(count, Lang::TIME_TYPE::DAY), word);
}

} // namespace
} // namespace vm::test
