/*
 * Plays the castle through a launched game: a building is tapped, its dialog is read and pressed,
 * and the level, the timer and the player's purse are compared. Enter has to come first, since it
 * launches the game, skips the tutorial and sets the progress and the dust that the other helpers
 * build on. Time is virtual, so Play runs frames while Clock::Advance jumps over hours at once.
 * The later tests leave the castle and come back, because pending alerts, contracts and rewards
 * are dealt with on that return.
 */
#include "base/date_time.h"
#include "engine/scene/scene.h"
#include "engine/text/text_label.h"
#include "engine/ui/controls.h"
#include "game/screens/castle/castle_section.h"
#include "game/screens/castle/castle_upgrade_dialog.h"
#include "game/screens/castle/offer_dialog.h"
#include "game/screens/hub/info_dialogs.h"
#include "game/screens/region/player_level_up_dialog.h"
#include "game/settings/debug_element.h"
#include "game/shell/main_object.h"
#include "game/shell/tutorial_panel.h"
#include "game/ui/dialogs.h"
#include "game/ui/option_dialog.h"
#include "game/ui/widgets/cost_panel.h"
#include "game_launch_fixture.h"
#include "kit/lang.h"
#include "kit/quorvane.h"
#include "rules/config/conf.h"
#include "rules/model/activities/profile_task_env.h"
#include "rules/model/castle_env.h"
#include "rules/model/castle_upgrades.h"
#include "rules/model/navigation.h"
#include "rules/model/shop/entity_ads_views_helper.h"
#include "rules/model/shop/shop_env.h"
#include "rules/model/user_env.h"
#include "rules/util/lang_helper.h"

namespace vm::game {
namespace {

using Mode = CastleUpgradeDialog::Mode;

/// The castle of a player past the tutorial who has won the first `won` maps and holds 300 dust.
class CastleMediatorTest : public GameLaunchTest {
protected:
    ~CastleMediatorTest() override {
        for (const auto& [row, seconds] : _upgradeTimes)
            row->UpgradeTime = seconds;
        for (const auto& [row, key] : _featureKeys)
            row->NewFeatureKey = key;
    }

    /// Change a row of the tables for this test only.
    void SetUpgradeTime(const std::string& kind, int level, int seconds) {
        VOBuilding& row = Row(kind, level);
        _upgradeTimes.emplace_back(&row, row.UpgradeTime);
        row.UpgradeTime = seconds;
    }
    void SetNewFeatureKey(const std::string& kind, int level, std::string key) {
        VOBuilding& row = Row(kind, level);
        _featureKeys.emplace_back(&row, row.NewFeatureKey);
        row.NewFeatureKey = std::move(key);
    }

    // The order matters: there is no player to change before the launch, and the building panels
    // are refreshed last because progress and dust were set directly and not through the castle.
    void Enter(int won = 1) {
        Launch();
        // Several tests jump by an hour or more, which is possible only on a clock that the test
        // itself moves.
        ASSERT_TRUE(Clock::IsVirtual());
        TutorialPanel::DebugSkipTutorial().Forget();
        Play(1);
        // The stored id is that of the next map, one past the last one won: after one win it is 2,
        // and with none it is 1.
        GameEnv::UserEnv().GetProgress(CombatDifficulty::Normal).SetMapId(won + 1);
        GameEnv::UserEnv().SetCost(VOCost::MagicDust, 300);
        Castle().UpdateBuildingPanels(GameEnv::GameTime());
    }

    static CastleSection& Castle() {
        return Require(dynamic_cast<CastleSection*>(GameEnv::CurrentSection()), "the castle");
    }
    static Building& Camp() { return *GameEnv::CastleEnv().GetBuilding(CastleEnv::BL_CAMP); }

    /// Taps the building and waits for its dialog.
    static CastleUpgradeDialog& Open(const std::string& kind) {
        Castle().OnClickBuilding(kind);
        Play(1);
        return Require(Castle().OpenDialog(), "the building's dialog");
    }

    /// Comes back to the castle from the moors, `away` seconds later.
    static void ReturnAfter(double away) {
        // The clock is moved while the moors are shown, so the castle has no frame in which to see
        // an upgrade run out. It has to find that out when it is entered again.
        GameEnv::ShowRegion();
        Play(2);
        Clock::Advance(TimeSpan::FromSeconds(away));
        GameEnv::ShowCastle().Forget();
        Play(2);
    }

    /// Every text that flies up now, in the order of the scene.
    static std::vector<std::string> AllFlying() {
        std::vector<std::string> texts;
        Scene::Root().Visit(
            [&](Node& node) {
                if (node.Name() == "FlightText")
                    if (const TextLabel* label = node.GetInChildren<TextLabel>())
                        texts.push_back(label->GetText());
            },
            false);
        return texts;
    }

    // Reads just one flying text and gives an empty string when none is up. Where several may fly
    // together, AllFlying is the one to use.
    static std::string Flying() {
        const Node* node = Scene::Find("FlightText");
        const TextLabel* label = node ? node->GetInChildren<TextLabel>() : nullptr;
        return label ? label->GetText() : std::string();
    }

    /// Puts the building at that level at once.
    static Building& Built(const std::string& kind, int level) {
        Building& building = *GameEnv::CastleEnv().GetBuilding(kind);
        // The level has to be set first, as both the building's data and its look in the castle
        // are brought up to date from it.
        building.Level = level;
        CastleEnv::InitBuildingData(building);
        Castle().UpdateBuilding(building);
        return building;
    }

private:
    static VOBuilding& Row(const std::string& kind, int level) {
        // This is the live row that the game reads, not a copy, so a change takes effect without
        // reloading the tables.
        return Require(Conf::BuildingList.FindForEdit({kind, level}), "the building's row");
    }

    // Pairs of a row and the value it had just before a change. The destructor writes through
    // these pointers, so the rows must stay at their addresses until then.
    std::vector<std::pair<VOBuilding*, int>> _upgradeTimes;
    std::vector<std::pair<VOBuilding*, std::string>> _featureKeys;
};

TEST_F(CastleMediatorTest, ABuildLeavesTheDialogRunsOnItsTimerAndWaitsForTheCompletePress) {
    Enter();
    CastleUpgradeDialog& dialog = Open(CastleEnv::BL_CAMP);
    EXPECT_EQ(dialog.CurrentMode(), Mode::Upgrade);
    EXPECT_EQ(dialog.m_UpgradeButtonText->GetText(), Lang::GetString("bt_build"));
    dialog.m_UpgradeButton->Clicked();
    Play(1);
    EXPECT_EQ(Castle().OpenDialog(), nullptr) << "an unguided build closes its dialog";
    EXPECT_TRUE(Camp().IsUpgrading());
    // The price is taken at the press and not at completion: 300 dust less 100 for the first
    // level.
    EXPECT_EQ(GameEnv::UserEnv().GetCost(VOCost::MagicDust), 200);
    EXPECT_EQ(Castle().SignalCount(), 1);

    // Open while its time runs out, the dialog turns to Complete once, with no way out but through it.
    CastleUpgradeDialog& running = Open(CastleEnv::BL_CAMP);
    // The same tap gives another mode now, because the mode follows from the state of the
    // building.
    EXPECT_EQ(running.CurrentMode(), Mode::Speedup);
    // Within the last minute it is free, and an advert would finish it.
    EXPECT_EQ(running.m_ResSpeedupPrice->GetText(), "0");
    EXPECT_EQ(running.m_AdsSpeedupLabel->GetText(), Lang::GetString("bt_watch_ad"));
    EXPECT_EQ(running.m_LevelLabel->GetText().find("<size=150%>1</size>"), 0u) << "it heads for level 1";
    // One second more than what is left puts the clock safely past the end. The frames after it
    // let the castle notice and turn the open dialog over.
    Clock::Advance(TimeSpan::FromSeconds(castle_rules::UpgradeTimeLeft(Camp(), GameEnv::GameTime()) + 1));
    Play(2);
    EXPECT_EQ(running.CurrentMode(), Mode::Complete);
    EXPECT_FALSE(running.CloseBt->GetNode().IsActive());
    EXPECT_TRUE(Camp().ReadyToComplete);
    // Time running out only marks the building as ready. The level goes from 0 to 1 in the handler
    // of the press below, so a player who stays away loses nothing but waits.
    EXPECT_EQ(Camp().Level, 0) << "the level waits for the press";
    EXPECT_EQ(Castle().SignalCount(), 0);

    running.m_CompleteButton->Clicked();
    Play(2);
    EXPECT_EQ(Castle().OpenDialog(), nullptr);
    EXPECT_EQ(Camp().Level, 1);
    EXPECT_FALSE(Camp().IsUpgrading());
    // The button's word depends on the level: at 0 it offers to build, from 1 on to upgrade.
    EXPECT_EQ(Open(CastleEnv::BL_CAMP).m_UpgradeButtonText->GetText(), Lang::GetString("bt_upgrade"));
}

TEST_F(CastleMediatorTest, TheSpeedupPanelMakesRoomForItsTimerBarBelowTheGains) {
    Enter();
    Open(CastleEnv::BL_CAMP).m_UpgradeButton->Clicked();
    Play(1);
    CastleUpgradeDialog& dialog = Open(CastleEnv::BL_CAMP);
    ASSERT_EQ(dialog.CurrentMode(), Mode::Speedup);
    ASSERT_TRUE(dialog.m_ImprovementPanel->IsActiveInHierarchy());
    const Rect panel = dialog.m_SpeedupPanel->WorldRect();
    const Rect gains = dialog.m_ImprovementPanel->WorldRect();
    EXPECT_FALSE(panel.Overlaps(gains));
    // A bar that the panel does not measure spills out of it, over the gains above and the labels below.
    for (const Node* part : {&dialog.m_SpeedupBar->GetNode(), &dialog.m_SpeedupTimeText->GetNode(),
                             &dialog.m_ResSpeedupLabel->GetNode(), &dialog.m_ResSpeedupButton->GetNode()}) {
        // Just the vertical span is compared, since the panel stacks its parts and a wrong height
        // shows at its top or bottom edge.
        const Rect rect = part->WorldRect();
        EXPECT_TRUE(rect.min.y >= panel.min.y && rect.max.y <= panel.max.y)
            << part->Name() << " spans " << rect.min.y << ".." << rect.max.y << " in a panel of " << panel.min.y << ".."
            << panel.max.y;
    }
    // Two parts can both lie inside the panel and still cover one another, so the bar and the
    // label under it are compared directly.
    EXPECT_FALSE(dialog.m_SpeedupBar->GetNode().WorldRect().Overlaps(dialog.m_ResSpeedupLabel->GetNode().WorldRect()));
}

TEST_F(CastleMediatorTest, TheLevelFollowsItsNumberInSmallLettersInEveryLanguage) {
    Enter();
    for (const auto& [locale, word] : {std::pair{kit::Locale::EN, "level"}, std::pair{kit::Locale::RU, "уровень"}}) {
        // The language is set before the dialog opens, and the dialog is closed at the end of the
        // pass, so the next one fills its labels anew.
        kit::Lang::SetLocale(locale);
        CastleUpgradeDialog& dialog = Open(CastleEnv::BL_CAMP);
        // The camp stands at level 0, so the 1 is the level the build leads to. The number is
        // enlarged by its tag while the word keeps the label's own size.
        EXPECT_EQ(dialog.m_LevelLabel->GetText(), std::string("<size=150%>1</size> ") + word);
        dialog.Close();
        Play(1);
    }
}

TEST_F(CastleMediatorTest, AnUpgradeThatEndedWhileTheCastleWasAwayIsReadyOnReturnWithNoTimer) {
    Enter();
    Open(CastleEnv::BL_CAMP).m_UpgradeButton->Clicked();
    Play(1);
    ASSERT_TRUE(Camp().IsUpgrading());
    // An hour is far longer than the camp's first build, so the upgrade ends while the castle is
    // not shown.
    ReturnAfter(3600);
    EXPECT_TRUE(Camp().ReadyToComplete);
    // An upgrade found finished on entry must not start a timer as well, or it would be reported a
    // second time.
    EXPECT_EQ(Castle().SignalCount(), 0);
    const CastleBuildingPanel& panel = Require(Castle().Panel(CastleEnv::BL_CAMP), "the camp's panel");
    EXPECT_TRUE(panel.m_ReadyToCompleteIcon->IsActive());
    EXPECT_EQ(Open(CastleEnv::BL_CAMP).CurrentMode(), Mode::Complete);
}

TEST_F(CastleMediatorTest, TimeMovedOnByADeveloperEndsTheUpgradesItPassesWhileTheCastleIsShown) {
    Enter();
    Open(CastleEnv::BL_CAMP).m_UpgradeButton->Clicked();
    Play(1);
    ASSERT_EQ(Castle().SignalCount(), 1);
    // The time is moved first and the event raised after it, so whoever hears the event already
    // reads the new time.
    GameEnv::UserEnv().ForwardTime(3600);
    GameEnv::TimeForwarded()();
    Play(1.5);
    EXPECT_TRUE(Camp().ReadyToComplete);
    EXPECT_EQ(Castle().SignalCount(), 0);
    EXPECT_TRUE(Require(Castle().Panel(CastleEnv::BL_CAMP), "the camp's panel").m_ReadyToCompleteIcon->IsActive());
}

TEST_F(CastleMediatorTest, EachOfThreeAdvertsTakesAnHourOffAndAFourthPressSaysTheLimitIsReached) {
    Enter();
    // Four hours leave room for three adverts of an hour each with an hour still to run, so the
    // limit is reached before the upgrade ends.
    SetUpgradeTime(CastleEnv::BL_CAMP, 1, 4 * 3600);
    // With this in force a press is paid out without a video to watch and close, so the loop below
    // needs just a short wait for each view.
    GameEnv::ShopEnv().ActivateNoAdsForever();
    Open(CastleEnv::BL_CAMP).m_UpgradeButton->Clicked();
    Play(1);
    CastleUpgradeDialog& dialog = Open(CastleEnv::BL_CAMP);
    ASSERT_EQ(dialog.CurrentMode(), Mode::Speedup);
    // Four hours left: two crystals a minute, and the advert takes one hour off.
    EXPECT_EQ(dialog.m_ResSpeedupPrice->GetText(), "480");
    EXPECT_EQ(dialog.m_AdsSpeedupLabel->GetText(), LangHelper::getTimeDesc(3600, false, false));

    const double started = Camp().UpgradeStartTime;
    for (int view = 1; view <= 3; ++view) {
        dialog.m_AdsSpeedupButton->Clicked();
        Play(1.2);
        // An advert moves the start back and leaves the duration alone: after the second view the
        // start lies 7200 seconds before the original one.
        EXPECT_DOUBLE_EQ(Camp().UpgradeStartTime, started - 3600 * view) << "view " << view;
    }
    EXPECT_EQ(Camp().SpeedupUpgradeAdsViewsHelper().AdsViewsCounter, 3);
    EXPECT_EQ(dialog.m_AdsSpeedupLabel->GetText(), Lang::GetString("lb_ads_limit"));
    // The button stays pressable at the limit on purpose: the press is what brings up the text
    // that explains it.
    EXPECT_TRUE(dialog.m_AdsSpeedupButton->IsInteractable());
    dialog.m_AdsSpeedupButton->Clicked();
    EXPECT_EQ(Flying(), Lang::GetString("rewatch_time") + "\n(3/3)");
    EXPECT_DOUBLE_EQ(Camp().UpgradeStartTime, started - 3 * 3600) << "no advert was played";

    // The count is kept over a relaunch, and a completion clears it.
    Relaunch();
    Play(1);
    EXPECT_EQ(Camp().SpeedupUpgradeAdsViewsHelper().AdsViewsCounter, 3);
    // Three of the four hours are gone by adverts, so one second over an hour is enough to pass
    // the end.
    Clock::Advance(TimeSpan::FromSeconds(3601));
    Play(2);
    ASSERT_TRUE(Camp().ReadyToComplete);
    Open(CastleEnv::BL_CAMP).m_CompleteButton->Clicked();
    Play(2);
    EXPECT_EQ(Camp().Level, 1);
    // The count belongs to a single upgrade. If it outlived the completion, the next level would
    // start with its adverts used up.
    EXPECT_EQ(Camp().SpeedupUpgradeAdsViewsHelper().AdsViewsCounter, 0);
}

TEST_F(CastleMediatorTest, AnAdvertThatPaysAfterTheUpgradeWasCompletedTakesNothingOffAndClearsItsCount) {
    Enter();
    GameEnv::UserEnv().SetCost(VOCost::Crystal, 100);
    Open(CastleEnv::BL_CAMP).m_UpgradeButton->Clicked();
    Play(1);
    // The press is made on a running upgrade, so the video starts for an upgrade that still
    // exists. It is what happens before the video closes that makes its reward late.
    Open(CastleEnv::BL_CAMP).m_AdsSpeedupButton->Clicked();
    Play(0.5);
    FakeRewardedVideoDialog& video = Require(Main::Instance->FakeVideo(), "the stand-in video");
    ASSERT_TRUE(video.GetNode().IsActiveInHierarchy());
    // While the video plays the upgrade is finished for crystals and completed.
    castle_rules::SpeedupUpgradeForCost(GameEnv::UserEnv(), Camp(), GameEnv::GameTime());
    Castle().UpgradeComplete(CastleEnv::BL_CAMP, true);
    ASSERT_EQ(Camp().Level, 1);

    std::vector<std::string> facts;
    // Subscribed after the completion, so the list holds just what the end of the video sends.
    const Connection heard =
        Quorvane::EventSent().Subscribe([&](const std::string& key, const Json::Members&) { facts.push_back(key); });
    video.Close();
    Play(3);
    // Exactly one of the two events may be sent: the failure, and not the success beside it. The
    // advert must not add to the count either, or the next upgrade would begin one view short.
    EXPECT_NE(std::ranges::find(facts, "[CastleBuildingDlg] SpeedupUpgradeFail"), facts.end());
    EXPECT_EQ(std::ranges::find(facts, "[CastleBuildingDlg] SpeedupUpgrade"), facts.end());
    EXPECT_EQ(Camp().SpeedupUpgradeAdsViewsHelper().AdsViewsCounter, 0);
    EXPECT_FALSE(Camp().IsUpgrading());
    EXPECT_EQ(Camp().Level, 1);
}

TEST_F(CastleMediatorTest, ACollectIntoAFullVaultTellsNoughtAndKeepsTheOutputInTheMine) {
    Enter(6);
    Building& mine = Built(CastleEnv::BL_MINE_POWER, 1);
    const double now = GameEnv::GameTime();
    // The mine has worked for an hour and was last emptied ten minutes ago, long enough for its
    // collect button to be up again.
    mine.MiningStartTime = now - 3600;
    mine.MiningCollectTime = now - 600;
    // Worked out before the press as the amount to expect in the mine afterwards. It must be above
    // zero, since an empty mine would tell nought for another reason.
    const int made = mine.StorageAccumulatedTotal(now);
    ASSERT_GT(made, 0);
    // The dust is set to exactly what the vault holds, so there is no room for even a part of the
    // output.
    const int full = GameEnv::CastleEnv().GetCostStorage(VOCost::MagicDust);
    GameEnv::UserEnv().SetCost(VOCost::MagicDust, full);
    Castle().UpdateBuildingPanels(now);
    const CastleBuildingPanel& panel = Require(Castle().Panel(CastleEnv::BL_MINE_POWER), "the mine's panel");
    ASSERT_TRUE(panel.m_MiningButton->GetNode().IsActive());

    panel.m_MiningButton->Clicked();
    Play(0.2);
    // Two texts fly from one press, the amount and the reason, so they are looked for in the whole
    // list and in no fixed order.
    const std::vector<std::string> flying = AllFlying();
    EXPECT_NE(std::ranges::find(flying, "0"), flying.end());
    EXPECT_NE(std::ranges::find(flying, Lang::GetString("desc_warehouse_full")), flying.end());
    EXPECT_EQ(GameEnv::UserEnv().GetCost(VOCost::MagicDust), full);
    // What did not fit is moved to the mine's own store, so the full amount is still there after
    // the collect time has moved on.
    EXPECT_EQ(mine.MiningStored, made);
    EXPECT_FALSE(panel.m_MiningButton->GetNode().IsActive()) << "the next collect waits its interval";
}

TEST_F(CastleMediatorTest, ABuildingAtItsTopLevelOffersNoUpgradeAndNamesTheFeatureAfterItsOwn) {
    Enter(6);
    Built(CastleEnv::BL_CAMP, 2);
    Castle().UpdateBuildingPanels(GameEnv::GameTime());
    const CastleBuildingPanel& panel = Require(Castle().Panel(CastleEnv::BL_CAMP), "the camp's panel");
    // The panel may be hidden as a whole or be up for another reason. Either way the upgrade icon
    // must not be visible.
    EXPECT_FALSE(panel.GetNode().IsActive() && panel.m_UpgradeIcon->IsActive());
    CastleUpgradeDialog& dialog = Open(CastleEnv::BL_CAMP);
    EXPECT_EQ(dialog.CurrentMode(), Mode::Empty);
    EXPECT_FALSE(dialog.m_UpgradePanel->IsActive());
    EXPECT_FALSE(dialog.m_SpeedupPanel->IsActive());
    EXPECT_FALSE(dialog.m_CompletePanel->IsActive());
    EXPECT_TRUE(dialog.CloseBt->GetNode().IsActive());
    // No text for the key after the camp's last: the default one.
    EXPECT_EQ(dialog.m_NewFeatureLabel->GetText(), Lang::GetString("lb_new_feature_default"));
    // The label is filled when the dialog opens, so the open one has to go before the changed key
    // can be seen.
    Dialogs::CloseAllDialogs();
    Play(1);
    SetNewFeatureKey(CastleEnv::BL_CAMP, 2, "nf_library_slot_7");
    EXPECT_EQ(Open(CastleEnv::BL_CAMP).m_NewFeatureLabel->GetText(), Lang::GetString("nf_library_slot_8"));

    const Building& camp = Camp();
    // The next key is the old one with its last number raised by one, wherever that number stands:
    // in a9b12c the 12 becomes 13 while the 9 and the c stay. 99 grows to 100, and a key without a
    // number, or an empty one, gives the default.
    for (const auto& [key, next] :
         std::vector<std::pair<std::string, std::string>>{{"nf_forge_3", "nf_forge_4"},
                                                          {"a9b12c", "a9b13c"},
                                                          {"nf_camp_99", "nf_camp_100"},
                                                          {"nf_camp", "lb_new_feature_default"},
                                                          {"", "lb_new_feature_default"}}) {
        SetNewFeatureKey(CastleEnv::BL_CAMP, 2, key);
        EXPECT_EQ(CastleUpgradeDialog::CalcNewFeatureKey(camp, nullptr), next) << key;
    }
}

TEST_F(CastleMediatorTest, AContractOnReturnTakesThePlaceOfThePopUpsButNotOfTheDifficultyAlert) {
    Enter(7);
    int contracts = 0;
    NavigationState& navigation = GameEnv::Navigation();
    // The contract is a callback left for the castle. It must be called once and then cleared, or
    // it would open again at the next return.
    navigation.ShowContract = [&] { ++contracts; };
    navigation.ShowOffer = true;
    navigation.NewDifficultyAlert = NewDifficultyAlertData{false, CombatDifficulty::Normal, CombatDifficulty::Hard};
    ReturnAfter(7 * 3600);
    EXPECT_EQ(contracts, 1);
    EXPECT_FALSE(navigation.ShowContract);
    // The contract pushes the offer and the news aside, but the offer's flag stays set so that a
    // later return can still show it.
    EXPECT_EQ(Dialogs::FindDialog<OfferDialog>(), nullptr);
    EXPECT_EQ(Dialogs::FindDialog<NewsDialog>(), nullptr);
    EXPECT_TRUE(navigation.ShowOffer) << "the offer is still owed";
    const OptionDialog& alert = Require(Dialogs::FindDialog<OptionDialog>(), "the alert");
    EXPECT_EQ(alert.Text(),
              Lang::getReplaceString("msg_unlocked_next_difficulty", "__VALUE__", Lang::GetString("diff_hard")));
    // The alert is cleared once it is shown, unlike the offer, which was held back.
    EXPECT_FALSE(navigation.NewDifficultyAlert);
}

TEST_F(CastleMediatorTest, ANewPlayerLevelOnReturnHoldsBackTheCastlesPopUpsUntilItCloses) {
    Enter();
    GameEnv::ShowRegion();
    Play(2);
    // The experience is gained while the moors are shown, so it is the entry to the castle that
    // finds the new level.
    GameEnv::UserEnv().ChangeCost(VOCost::Exp, 150);
    NavigationState& navigation = GameEnv::Navigation();
    navigation.NewDifficultyAlert = NewDifficultyAlertData{false, CombatDifficulty::Normal, CombatDifficulty::Hard};
    GameEnv::ShowCastle().Forget();
    Play(2);
    PlayerLevelUpDialog* levelUp = Dialogs::FindDialog<PlayerLevelUpDialog>();
    ASSERT_NE(levelUp, nullptr);
    EXPECT_EQ(Dialogs::FindDialog<OptionDialog>(), nullptr);
    EXPECT_TRUE(navigation.NewDifficultyAlert) << "the alert waits";
    levelUp->Close();
    // Closing takes some frames, so the test plays until the dialog is gone, for at most ten
    // seconds. The second after it gives the waiting alert time to open.
    ASSERT_TRUE(PlayUntil([] { return Dialogs::FindDialog<PlayerLevelUpDialog>() == nullptr; }, 10));
    Play(1);
    EXPECT_NE(Dialogs::FindDialog<OptionDialog>(), nullptr);
    EXPECT_FALSE(navigation.NewDifficultyAlert);
}

TEST_F(CastleMediatorTest, TheAlertsOfAWonCampaignNameItsDifficulties) {
    Enter();
    const std::string normal = Lang::GetString("diff_normal"), hard = Lang::GetString("diff_hard");
    const std::string tryNext =
        Lang::getReplaceString("msg_try_next_difficulty", {{"__VALUE1__", normal}, {"__VALUE2__", hard}});
    struct Case {
        std::optional<NewDifficultyAlertData> opened;
        std::optional<FinalLevelAlertData> ended;
        std::string text;
    };
    // The first flag picks the text. A newly opened difficulty with it set suggests trying the
    // next one, where the contract test, with it unset, reads that one was unlocked. For the final
    // level it is the other way round: unset suggests the next difficulty, set says that more
    // regions are to come.
    for (const Case& c :
         {Case{NewDifficultyAlertData{true, CombatDifficulty::Normal, CombatDifficulty::Hard}, std::nullopt, tryNext},
          Case{std::nullopt, FinalLevelAlertData{false, CombatDifficulty::Normal, CombatDifficulty::Hard}, tryNext},
          Case{std::nullopt, FinalLevelAlertData{true, CombatDifficulty::Heroic, CombatDifficulty::Heroic},
               Lang::GetString("msg_regions_coming_soon")}}) {
        // Both fields are written on each pass, so an alert left from the case before cannot
        // answer for this one.
        GameEnv::Navigation().NewDifficultyAlert = c.opened;
        GameEnv::Navigation().FinalLevelAlert = c.ended;
        ReturnAfter(1);
        OptionDialog* alert = Dialogs::FindDialog<OptionDialog>();
        ASSERT_NE(alert, nullptr) << c.text;
        EXPECT_EQ(alert->Text(), c.text);
        Dialogs::CloseAllDialogs();
        Play(1);
    }
}

TEST_F(CastleMediatorTest, ElevenWaitingRewardsAreToldAtAReturnAndTheRestWaitForTheNext) {
    Enter();
    std::vector<std::string> reports;
    const Connection heard = Quorvane::ErrorReported().Subscribe(
        [&](const kit::ErrorReport& report) { reports.push_back(report.condition); });
    auto& pending = GameEnv::ProfileTaskEnv().OnShowCastlePendingActions;
    // The amounts run from 1 to 14 so that a reward can be known by its count. Eleven are told, 1
    // to 11, which leaves three with 12 at the front.
    for (int i = 0; i < 14; ++i)
        pending.push_back({VOCost(VOCost::Crystal, i + 1)});
    ReturnAfter(1);
    ASSERT_EQ(pending.size(), 3u);
    EXPECT_EQ(pending.front().front().Count(), 12) << "the oldest went first";
    // Stopping at the limit is reported as an error too, with the index it had reached. The rest
    // stay queued and are not lost.
    EXPECT_NE(std::ranges::find(reports, "TryLateProfileTaskActions: failed, big i: '11'"), reports.end());
    ReturnAfter(1);
    EXPECT_TRUE(pending.empty());
}

TEST_F(CastleMediatorTest, AnUpgradePressedShortPulsesOnlyWhatIsMissing) {
    Enter();
    struct Case {
        const char* name;
        int won;
        int dust;
        bool requirementPulses, costPulses;
    };
    // One thing is missing in each case: 50 dust against a price of 100 with the map won, then
    // enough dust with no map won. A pulse on the wrong line would show in either.
    for (const Case& c : {Case{"short of dust", 1, 50, false, true}, Case{"locked", 0, 300, true, false}}) {
        SCOPED_TRACE(c.name);
        GameEnv::UserEnv().GetProgress(CombatDifficulty::Normal).SetMapId(c.won + 1);
        GameEnv::UserEnv().SetCost(VOCost::MagicDust, c.dust);
        CastleUpgradeDialog& dialog = Open(CastleEnv::BL_CAMP);
        // Locked, the build looks shut; short of dust it does not, as the dust may come.
        EXPECT_EQ(dialog.m_UpgradeButton->NormalColor == dialog.m_UpgradeButton->DisabledColor, c.requirementPulses);
        dialog.m_UpgradeButton->Clicked();
        // The pulse is a short swell, so the scales are read 0.3 seconds in, while the line is
        // still larger than 1.
        Play(0.3);
        EXPECT_FALSE(Camp().IsUpgrading());
        EXPECT_EQ(GameEnv::UserEnv().GetCost(VOCost::MagicDust), c.dust);
        const Node& cost = Require(dialog.m_CostPanel->ActiveItems().at(0), "the dust line").GetNode();
        EXPECT_EQ(dialog.m_RequirementLabel->GetNode().LocalScale().x > 1, c.requirementPulses);
        EXPECT_EQ(cost.LocalScale().x > 1, c.costPulses);
        Dialogs::CloseAllDialogs();
        Play(1);
    }
}

} // namespace

TEST_F(CastleMediatorTest, TheSpeedupNamesFinishingNowOnceWhetherOrNotTheAdvertFinishesToo) {
    struct Case {
        int seconds;
        bool advertFinishes;
    };
    Enter();
    // An advert takes an hour off. Two hours are more than that, so an hour would remain, while
    // 300 seconds are covered in full.
    for (const Case& c : {Case{7200, false}, Case{300, true}}) {
        // The camp is not completed between the passes, so its level stays 0 and this is the same
        // row both times. The second pass shortens the upgrade that is already running.
        SetUpgradeTime(CastleEnv::BL_CAMP, Camp().Level + 1, c.seconds);
        // The build is started on the first pass and still runs on the second, where the dialog
        // would have no upgrade to press.
        if (!Camp().IsUpgrading()) {
            Open(CastleEnv::BL_CAMP).m_UpgradeButton->Clicked();
            Play(1);
        }
        CastleUpgradeDialog& dialog = Open(CastleEnv::BL_CAMP);
        ASSERT_EQ(dialog.CurrentMode(), Mode::Speedup) << c.seconds;
        // Adds one for each label that is both visible and has this text. A hidden second copy is
        // allowed, two on view are not.
        int shown = 0;
        for (TextLabel* label : dialog.m_SpeedupPanel->GetAllInChildren<TextLabel>(false))
            shown += label->GetNode().IsActiveInHierarchy() && label->GetText() == Lang::GetString("lb_fully");
        EXPECT_EQ(shown, 1) << c.seconds << " s left";
        // The advert's face says what it takes off, or "Watch" when it finishes the upgrade too: never its mark alone.
        EXPECT_TRUE(dialog.m_AdsSpeedupLabel->GetNode().IsActiveInHierarchy()) << c.seconds;
        EXPECT_EQ(dialog.m_AdsSpeedupLabel->GetText(),
                  c.advertFinishes ? Lang::GetString("bt_watch_ad") : LangHelper::getTimeDesc(3600, false, false))
            << c.seconds;
        dialog.Close();
        Play(1);
    }
}

} // namespace vm::game
