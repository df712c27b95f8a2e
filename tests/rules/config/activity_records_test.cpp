/*
 * Runs short CSV texts through the table reader and checks the typed rows, or the message when a
 * row is refused. ReadRows is the path for good input and Fault turns a ConfError into text that
 * can be matched. The last two tests work on lookups instead: prices chosen by index from a key
 * and value table, and VIP bonuses chosen by player level.
 */
#include "rules/config/activity_records.h"
#include "rules/config/csv.h"
#include "rules/config/references_vip.h"
#include "support/base/sandbox.h"

#include <gmock/gmock.h>

namespace vm {
namespace {

template <class Row>
Table<Row> ReadRows(std::string_view text) {
    return CSV::ReadTable<Row>("rows.csv", text);
}

// Only ConfError becomes text; another exception escapes and fails the test. Clean reading gives
// "no fault", so success can be compared too.
template <class Row>
std::string Fault(std::string_view text) {
    try {
        ReadRows<Row>(text);
    } catch (const ConfError& error) {
        return error.what();
    }
    return "no fault";
}

TEST(ActivityRecords, ReadsTaskValuesWithThousandsSuffixes) {
    // An empty cell counts as 1 and is not an error.
    EXPECT_EQ(VOProfileTask::ParseValue(""), 1);
    EXPECT_EQ(VOProfileTask::ParseValue("250"), 250);
    EXPECT_EQ(VOProfileTask::ParseValue("10k"), 10000);
    EXPECT_EQ(VOProfileTask::ParseValue("2kk"), 2'000'000);
    EXPECT_EQ(VOProfileTask::ParseValue("2m"), 2'000'000);
    // Refused are an unknown suffix, a fraction, a suffix without digits, and 3000kk, which is
    // 3,000,000,000 and more than a 32-bit int holds.
    for (const char* bad : {"3x", "1.5k", "k", "3000kk"})
        EXPECT_ANY_THROW(VOProfileTask::ParseValue(bad)) << bad;
}

TEST(ActivityRecords, QuestTasksAreExactWords) {
    const auto quests = ReadRows<VODailyQuest>("task,count\nkill_enemies,5\nwatch_ads,1");
    EXPECT_EQ(quests[0].Task, DailyQuestTask::KillEnemies);
    EXPECT_EQ(quests[1].Task, DailyQuestTask::WatchAds);
    // Case matters, and an empty task is refused as well instead of falling back to a default.
    EXPECT_THAT(Fault<VODailyQuest>("task,count\nKill_Enemies,5"), testing::StartsWith("rows.csv:2: "));
    EXPECT_THAT(Fault<VODailyQuest>("task,count\n,5"), testing::StartsWith("rows.csv:2: "));
    EXPECT_THAT(Fault<VODiceDailyQuest>("task,count,rewards\nkill_enemies,5,gold 1"),
                testing::HasSubstr("VODiceDailyQuest expects 2 Rewards"));
    EXPECT_EQ(Fault<VODiceDailyQuest>("task,count,rewards\nkill_enemies,5,gold 1;event_point 3"), "no fault");
}

TEST(ActivityRecords, EventDatesAreThreeHoursAheadOfUniversalTime) {
    const auto events = ReadRows<VODailyEvent>("event_id,start,end\nev,01.03.2025_00:00,02.03.2025_00:00");
    // Midnight on 1 March less three hours is 21:00 on 28 February, as 2025 is not a leap year.
    EXPECT_EQ(events[0].EventStart, DateTime::FromDate(2025, 2, 28, 21));
    EXPECT_THAT(Fault<VODailyEvent>("event_id,start,end\nev,,02.03.2025_00:00"),
                testing::HasSubstr("ParseDateTime: incorrect format for string"));
}

TEST(EventRecords, ReadsDefaultsAndDropsRewardsOfTheSameFirstPlace) {
    test::Sandbox sandbox;
    // The row has no limit column, so Limit shows its default of 1.
    EXPECT_EQ(ReadRows<VODiceShopExchangeItem>("number,reward,price\n1,gold 5,event_coin 3")[0].Limit, 1);
    const auto pass =
        ReadRows<VOSeasonPassItem>("kind,level,free_pass,paid_pass_2,is_chest\np,1,gold 5,,0\np,2,gold 5,,x");
    EXPECT_EQ(pass[0].PaidPass2, std::nullopt);
    // In is_chest a 0 reads as false, while the x of the second row reads as true.
    EXPECT_FALSE(pass[0].IsChest);
    EXPECT_TRUE(pass[1].IsChest);
    // Both rows start at place 1, so only one is kept even though their last places differ.
    EXPECT_EQ(ReadRows<VORatingCompetitionReward>("min_place,max_place,reward\n1,1,gold 5\n1,3,gold 1").size(), 1u);
    EXPECT_THAT(Fault<VORatingCompetitionBoss>("boss,final_action,biome\nen_old_tusk,,forest"),
                testing::EndsWith("bad s: ''"));
    // An empty cell gives a list with one empty string, not an empty list, so code that counts
    // immunities must allow for it.
    EXPECT_EQ(ReadRows<VORatingCompetitionSeason>("index,boss,immunities\n3,b1,")[0].Immunities,
              std::vector<std::string>{""});
}

TEST(ActivityRecords, RatingSettingsPriceNicknamesAndShowThemselves) {
    const VOReferences table("refs.csv", "key,value\nnickname_price,0;crystal 50\nattempt_price,free;ads;crystal 20\n");
    VORatingCompetitionReferences references;
    references.NicknamePriceArr = table.GetVOCostArr("nickname_price");
    references.AttemptPriceArr = table.GetPriceArr("attempt_price");
    // A price of 0 is read as no price at all. Indexes past the end take the last entry, so 7
    // gives crystal 50, while a negative index gives none.
    EXPECT_EQ(references.GetNicknamePriceOrNull(0), std::nullopt);
    EXPECT_EQ(references.GetNicknamePriceOrNull(1), VOCost("crystal", 50));
    EXPECT_EQ(references.GetNicknamePriceOrNull(7), VOCost("crystal", 50));
    EXPECT_EQ(references.GetNicknamePriceOrNull(-1), std::nullopt);
    // The attempt_price cell lists three prices, and each stands for one attempt.
    EXPECT_EQ(references.MaxAttempts(), 3);
    EXPECT_EQ(VOReferences::GetCostArrStr({VOCost("gold", 5), std::nullopt}), "Length: 2, Items: 'gold:5;null'");
    EXPECT_EQ(VOReferences::GetPriceArrStr(references.AttemptPriceArr),
              "Length: 3, Items: 'Free:null;Ads:null;Resource:crystal:20'");
}

TEST(ReferencesVip, TakesTheHighestLevelAtOrBelowThePlayers) {
    using Res = ReferencesVip::GetVipRes;
    const auto same = [](const Res& a, const Res& b) {
        return a.value == b.value && a.passedCount == b.passedCount && a.isCur == b.isCur;
    };
    // The fields are the bonus, the number of table levels reached, and whether the player stands
    // exactly on the level that gives the bonus. Level 7 keeps the bonus of level 5 but loses the
    // last flag.
    EXPECT_TRUE(same(ReferencesVip::GET_VIP_ENERGY_LIMIT_DELTA(5), {30, 5, true}));
    EXPECT_TRUE(same(ReferencesVip::GET_VIP_ENERGY_LIMIT_DELTA(7), {30, 5, false}));
    EXPECT_TRUE(same(ReferencesVip::GET_VIP_ENERGY_LIMIT_DELTA(0), {}));
    // Below the first level with a bonus the result is the default one. Level 3 has none and level
    // 5 is past the first step, so that step is at 4.
    EXPECT_TRUE(same(ReferencesVip::GET_VIP_SELECT_MASTERY_EXTRA_SLOTS(3), {}));
    EXPECT_TRUE(same(ReferencesVip::GET_VIP_SELECT_MASTERY_EXTRA_SLOTS(5), {1, 1, false}));
    EXPECT_TRUE(same(ReferencesVip::GET_VIP_MINE_SPEED_PERCENTS(2), {20, 1, true}));
    EXPECT_TRUE(same(ReferencesVip::GET_VIP_LEVEL_PERCENTS(3, "mdust"), {30, 3, true}));
    EXPECT_TRUE(same(ReferencesVip::GET_VIP_LEVEL_PERCENTS(3, "gold"), {}));
    // The pair is absent until the player's level reaches an entry; level 4 falls just short of 5.
    EXPECT_EQ(ReferencesVip::GET_VIP_MIN_FOR(VipBonusType::VIP_MIN_FOR_RESURRECTION, 4).second, std::nullopt);
    const auto [res, pair] = ReferencesVip::GET_VIP_MIN_FOR(VipBonusType::VIP_MIN_FOR_RESURRECTION, 5);
    EXPECT_EQ(res.value, 1);
    EXPECT_EQ(pair, std::pair(5, 1));
}

} // namespace
} // namespace vm
