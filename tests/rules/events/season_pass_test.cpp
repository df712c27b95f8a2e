/*
 * Plays season passes through the event and hero rules: points come in, levels are passed, rewards
 * are taken or mailed, and paid tracks are bought. The fixture adds the level rows first; a pass
 * then goes from points to collection, and an event pass may be ended after that. The tests follow
 * a pass through its live record, the lists returned by the take and buy calls, and the player's
 * purse and mail. An event pass has to be created before it takes points, whereas a hero pass
 * appears with its first completed cell.
 */
#include "rules/events/events_world.h"

namespace vm {
namespace {

constexpr std::string_view DicePass = "ev_season_pass_winter";

struct SeasonPass : test::EventsFixture {
    SeasonPass() {
        // Five plain levels, and a hero ladder that ends on a chest.
        for (int level = 1; level <= 5; ++level)
            Conf::DiceSeasonPassItems.Add(
                Level(std::string(DicePass), level, {"gold", 10 * level}, VOCost("mdust", 1)));
        // A hero level costs one point. The final true on level 3 makes it the chest, and level 2
        // has no paid reward, so the ladder has a gap in its paid cells.
        Conf::HeroSeasonPassItems.Add(Level("hr_knight", 1, {"gold", 1}, VOCost("crystal", 1)));
        Conf::HeroSeasonPassItems.Add(Level("hr_knight", 2, {"gold", 2}));
        Conf::HeroSeasonPassItems.Add(Level("hr_knight", 3, {"exp", 5}, VOCost("crystal", 3), true));
    }

    const SeasonPassData& Dice() { return passes.GetActiveSeasonPass(DicePass); }
    int Gold() const { return user.GetCost("gold"); }
};

TEST_F(SeasonPass, PointsCarryOverAndAFinishedLadderTakesNoMore) {
    EXPECT_THROW(passes.CompleteCell(DicePass, 50), std::exception) << "an event pass is made only by its event";
    passes.CreateActiveSeasonPass(DicePass, "winter");
    EXPECT_TRUE(passes.CompleteCell(DicePass, 50));
    // A level costs 80 points: 50 + 50 = 100 passes one and leaves 20. The next 250 make 270,
    // which pays for three more levels and leaves 30.
    EXPECT_TRUE(passes.CompleteCell(DicePass, 50));
    EXPECT_EQ(Dice().PassedCounter, 1);
    EXPECT_EQ(Dice().CompleteCellPoints, 20);
    EXPECT_TRUE(passes.CompleteCell(DicePass, 250));
    EXPECT_EQ(Dice().PassedCounter, 4);
    EXPECT_EQ(Dice().CompleteCellPoints, 30);
    // One level is left, so 1030 points pay 80 for it and the other 950 stay on the pass. The
    // refused call that follows leaves them untouched.
    EXPECT_TRUE(passes.CompleteCell(DicePass, 1000));
    EXPECT_EQ(Dice().PassedCounter, 5);
    EXPECT_FALSE(passes.CompleteCell(DicePass, 80)) << "the last level is no chest";
    EXPECT_EQ(Dice().CompleteCellPoints, 950);
}

TEST_F(SeasonPass, OnlyUnlockedTracksPayAndEachLevelPaysOnce) {
    passes.CreateActiveSeasonPass(DicePass, "winter");
    // 160 points are exactly two levels, so the takes below deal with levels 1 and 2.
    passes.CompleteCell(DicePass, 160);
    int changes = 0;
    const Connection heard = passes.SeasonPassChanged.Subscribe([&] { ++changes; });
    const std::optional<std::vector<VOCost>> first = passes.TakeRewards(std::string(DicePass), false);
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, (std::vector<VOCost>{{"gold", 10}, {"gold", 20}})) << "the paid tracks are locked";
    EXPECT_EQ(Gold(), 30);
    const std::optional<std::vector<VOCost>> again = passes.TakeRewards(std::string(DicePass), false);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->empty());
    EXPECT_EQ(changes, 2) << "an empty take still tells the screens";

    // Track 1 can't be bought. Buying track 2 on an active pass returns no list: it unlocks the
    // track and leaves the rewards to the next take.
    EXPECT_THROW(passes.BuyPaidTrack(std::string(DicePass), SeasonPassStatus::Active, 1), std::exception);
    EXPECT_FALSE(passes.BuyPaidTrack(std::string(DicePass), SeasonPassStatus::Active, 2));
    EXPECT_THROW(passes.BuyPaidTrack(std::string(DicePass), SeasonPassStatus::Active, 2), std::exception);
    // The bought track pays from level 1, not from the moment of purchase, and the gold already
    // taken isn't paid again.
    EXPECT_EQ(*passes.TakeRewards(std::string(DicePass), false), (std::vector<VOCost>{{"mdust", 1}, {"mdust", 1}}));
    EXPECT_FALSE(SeasonPassEnv::HasUncollected(Dice()));
}

TEST_F(SeasonPass, AHeroChestOpensOncePerPointAndReopens) {
    for (int map = 0; map < 3; ++map)
        EXPECT_TRUE(passes.CompleteCell_Hero("hr_knight"));
    // This reference is read again after later calls, so it must keep showing the live record.
    const SeasonPassData& knight = passes.GetActiveSeasonPass("hr_knight");
    EXPECT_EQ(knight.PassedCounter, 3) << "reaching the chest costs no point";
    EXPECT_EQ(knight.CompleteCellPoints, 1);
    passes.CompleteCell_Hero("hr_knight");
    passes.CompleteCell_Hero("hr_knight");
    EXPECT_EQ(knight.PassedCounter, 3);
    EXPECT_EQ(knight.CompleteCellPoints, 3);

    // Three points open the chest three times. The counter then steps back from 3 to 2, and the
    // collected count stands at 2 as well, so the next win reaches the chest anew without paying
    // the two golds again.
    const std::vector<VOCost> rewards = *passes.TakeRewards("hr_knight", false);
    EXPECT_EQ(rewards, (std::vector<VOCost>{{"gold", 1}, {"gold", 2}, {"exp", 5}, {"exp", 5}, {"exp", 5}}));
    EXPECT_EQ(knight.PassedCounter, 2);
    EXPECT_EQ(knight.CompleteCellPoints, 0);
    EXPECT_EQ(knight.Tracks->at(0).CollectedCounter, 2);

    passes.CompleteCell_Hero("hr_knight");
    EXPECT_EQ(*passes.TakeRewards("hr_knight", false), (std::vector<VOCost>{{"exp", 5}}));
}

TEST_F(SeasonPass, AFairChestIsReachedWithoutSpendingAndOpensOncePerWholeChestOfPoints) {
    const std::string spring = "ev_season_pass_spring";
    Conf::DiceSeasonPassItems.Add(Level(spring, 1, {"gold", 1}));
    Conf::DiceSeasonPassItems.Add(Level(spring, 2, {"gold", 2}));
    Conf::DiceSeasonPassItems.Add(Level(spring, 3, {"crystal", 5}, VOCost("mdust", 1), true));
    passes.CreateActiveSeasonPass(spring, "spring");
    const SeasonPassData& pass = passes.GetActiveSeasonPass(spring);
    // 160 points pay for the two plain levels and leave nothing, so 199 more is one short of the
    // chest.
    passes.CompleteCell(spring, 160);
    passes.CompleteCell(spring, 199);
    EXPECT_EQ(pass.PassedCounter, 2) << "the chest wants 200";
    passes.CompleteCell(spring, 1);
    EXPECT_EQ(pass.PassedCounter, 3);
    EXPECT_EQ(pass.CompleteCellPoints, 200) << "reaching the chest spends nothing";
    // 200 + 450 = 650 points hold three whole chests of 200, and the take leaves the remaining 50.
    // Adding 150 later makes 200 again, enough for one more opening.
    passes.CompleteCell(spring, 450);
    EXPECT_EQ(pass.PassedCounter, 3);

    EXPECT_EQ(*passes.TakeRewards(spring, false),
              (std::vector<VOCost>{{"gold", 1}, {"gold", 2}, {"crystal", 5}, {"crystal", 5}, {"crystal", 5}}));
    EXPECT_EQ(pass.PassedCounter, 2) << "back before the chest, to open it again";
    EXPECT_EQ(pass.CompleteCellPoints, 50);
    passes.CompleteCell(spring, 150);
    EXPECT_EQ(*passes.TakeRewards(spring, false), (std::vector<VOCost>{{"crystal", 5}}));
}

TEST_F(SeasonPass, AnEndedPassMailsWhatAnUnlockedTrackHadEarned) {
    const int dust = user.GetCost("mdust");
    passes.CreateActiveSeasonPass(DicePass, "winter");
    passes.CompleteCell(DicePass, 240);
    passes.TakeRewards(std::string(DicePass), true, "FinishDiceEvent");
    passes.ChangeActiveToEnded(DicePass);
    EXPECT_EQ(passes.GetActiveSeasonPassOrNull(DicePass), nullptr);
    EXPECT_THROW(passes.CompleteCell(DicePass, 80), std::exception) << "an ended pass takes no points";
    ASSERT_EQ(user.PendingRewardsList().size(), 1u);
    EXPECT_EQ(user.PendingRewardsList()[0].Rewards, (std::vector<VOCost>{{"gold", 10}, {"gold", 20}, {"gold", 30}}));

    // Buying on an ended pass returns a list, unlike on an active one, because the earned rewards
    // are handed out with the purchase.
    const std::optional<std::vector<VOCost>> late =
        passes.BuyPaidTrack(std::string(DicePass), SeasonPassStatus::Ended, 3);
    ASSERT_TRUE(late);
    EXPECT_TRUE(late->empty()) << "track 3 pays from the empty second paid cell";
    const std::vector<VOCost> paid = *passes.BuyPaidTrack(std::string(DicePass), SeasonPassStatus::Ended, 2);
    EXPECT_EQ(paid, (std::vector<VOCost>{{"mdust", 1}, {"mdust", 1}, {"mdust", 1}}));
    // Summing over the parcels makes the check hold whether the late dust joins the first parcel
    // or gets its own.
    int mailed = 0;
    for (const PendingRewardsData& parcel : user.PendingRewardsList())
        for (const VOCost& reward : parcel.Rewards)
            mailed += reward.Kind == "mdust" ? reward.Count() : 0;
    EXPECT_EQ(mailed, 3);
    EXPECT_EQ(user.GetCost("mdust"), dust) << "mailed, not credited";
}

TEST_F(SeasonPass, TheFileKeepsPassesAndTracksAndTakesNullForNone) {
    passes.CreateActiveSeasonPass(DicePass, "winter");
    passes.CompleteCell(DicePass, 100);
    passes.TakeRewards(std::string(DicePass), false);
    passes.CompleteCell_Hero("hr_knight");
    ExpectStableRoundTrip();
    EXPECT_EQ(Dice().EventId, "winter");
    EXPECT_EQ(Dice().CompleteCellPoints, 20);
    EXPECT_EQ(passes.GetActiveSeasonPass("hr_knight").Tracks, std::nullopt) << "tracks stay null until needed";
    passes.LoadBytes(ToBytes(R"({"ContentVersion":1,"SeasonPasses":null})"));
    EXPECT_TRUE(passes.SeasonPasses().empty());
}

} // namespace
} // namespace vm
