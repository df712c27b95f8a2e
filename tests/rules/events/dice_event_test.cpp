/*
 * Runs the dice event rules against a small hand-built set of tables and a clock that the tests
 * move themselves. A typical test lets CalcCurrentDiceEvent open the event the clock falls in,
 * gives the player dice, then rolls, shops or does quests and checks resources, season pass,
 * mailbox and recorded facts. The tables are static state filled by the fixture's constructor, so
 * a test that edits a row does so before the CalcCurrentDiceEvent call that should see it. Rolls
 * are random, so the checks rest on sums and ranges rather than on particular faces.
 */
#include "rules/events/events_world.h"

#include <numeric>

namespace vm {
namespace {

constexpr const char* WinterPass = "ev_season_pass_winter";

// Strings are taken by value and moved into the row. Fields not named here, such as
// EventStartRequirement, keep their defaults until a test sets them.
VODiceEvent EventRow(std::string id, DateTime start, DateTime end, std::string pass) {
    VODiceEvent row;
    row.EventId = std::move(id);
    row.EventStart = start;
    row.EventEnd = end;
    row.SeasonPassKind = std::move(pass);
    return row;
}

struct DiceEvent : test::EventsFixture {
    // Cells are numbered 0 to 40, so a lap is 40 steps, which the rules split over 11 rolls.
    static constexpr int Cells = 41;

    DiceEvent() {
        // The clock stands at 2027-03-10T09:00Z, inside the first event.
        Conf::DiceEvents.Add(
            EventRow("winter", DateTime::FromDate(2027, 3, 9), DateTime::FromDate(2027, 3, 12, 12), WinterPass));
        // Spring opens one second after winter closes. This leaves no room for a pause between
        // them, which is what the tests of a direct switch depend on.
        Conf::DiceEvents.Add(EventRow("spring", DateTime::FromDate(2027, 3, 12, 12, 0, 1),
                                      DateTime::FromDate(2027, 3, 14), "ev_season_pass_spring"));
        for (int cell = 0; cell < Cells; ++cell) {
            VODiceBoardElement row;
            row.Cell = cell;
            // The gold on a cell equals its number, so the gold paid by a roll shows where it
            // landed: cell 7 pays 7.
            row.Reward = VOCost("gold", cell);
            Conf::DiceBoardElements.Add(row);
        }
        // This is the single daily quest, so Quests() has one entry and index 0 is safe to read
        // once an event is open.
        VODiceDailyQuest quest;
        quest.Task = DailyQuestTask::KillEnemies;
        quest.TaskCount = 5;
        quest.Rewards = {{VOCost::EVENT_DICE, 3}, {VOCost::EVENT_POINT, 80}};
        Conf::DiceDailyQuests.Add(quest);
        // Both passes pay 100, 200 and 300 gold for levels 1 to 3, so the amounts in a mailed
        // reward show which levels were reached.
        for (const char* pass : {WinterPass, "ev_season_pass_spring"})
            for (int level = 1; level <= 3; ++level)
                Conf::DiceSeasonPassItems.Add(Level(pass, level, {"gold", 100 * level}));
        // The two offers differ in how long a purchase lasts: the advert one comes back each day,
        // while the plain one stays bought for the rest of the event.
        VODiceShopOfferItem advert;
        advert.Kind = "dice_ad_offer";
        advert.PriceType = VOShopItemPriceType::ShowAds;
        advert.Reward = {{VOCost::EVENT_DICE, 2}};
        Conf::DiceShopOfferItems.Add(advert);
        VODiceShopOfferItem plain;
        plain.Kind = "dice_plain_offer";
        plain.Reward = {{"crystal", 5}};
        Conf::DiceShopOfferItems.Add(plain);
        for (int number : {1, 2}) {
            VODiceShopExchangeItem row;
            row.Number = number;
            row.Reward = VOCost("mdust", 10 * number);
            // Row 1 may be traded twice. A limit of 0 on row 2 means no limit, not sold out.
            row.Limit = number == 1 ? 2 : 0;
            row.Price = VOCost(VOCost::EVENT_COIN, 50);
            Conf::DiceShopExchangeItems.Add(row);
        }
    }

    int Count(std::string_view kind) const { return user.GetCost(kind); }
    // Adds up the gold rows and skips other kinds, so the event coins that come with a roll do not
    // disturb the sum.
    static int Gold(const std::vector<VOCost>& rewards) {
        int gold = 0;
        for (const VOCost& reward : rewards)
            gold += reward.Kind == "gold" ? reward.Count() : 0;
        return gold;
    }
};

TEST(DiceRolls, ALapAlwaysAddsUpToTheCellsLeft) {
    // A nonzero "only" is the face that each roll must show because the sum leaves no choice: 66
    // cells in 11 moves needs all sixes, 11 in 11 needs all ones. Zero means that several splits
    // are possible and just the range is checked.
    struct Case {
        int cells, moves, only;
    };
    for (const Case c :
         {Case{40, 11, 0}, Case{66, 11, 6}, Case{11, 11, 1}, Case{12, 3, 0}, Case{18, 3, 6}, Case{5, 1, 5}}) {
        // The split is random, so each case is drawn twenty times to give a bad sum or face more
        // chances to appear.
        for (int draw = 0; draw < 20; ++draw) {
            const std::vector<int> rolls = DiceEventEnv::GenerateRollSequence(c.cells, c.moves);
            ASSERT_EQ(static_cast<int>(rolls.size()), c.moves);
            EXPECT_EQ(std::accumulate(rolls.begin(), rolls.end(), 0), c.cells);
            for (int roll : rolls) {
                EXPECT_GE(roll, 1);
                EXPECT_LE(roll, 6);
                if (c.only)
                    EXPECT_EQ(roll, c.only);
            }
        }
    }
}

TEST(DiceRolls, TheLapBonusRaisesPlainRewardsOnly) {
    // The bonus is a percentage and the result is a whole number: 7 gold at 15 is 8.05 and gives
    // 8, and 100 mdust at 200 gives 300. Crystals, chest keys and hero cards keep their count, so
    // 7 crystals at 50 stay 7.
    struct Case {
        const char* kind;
        int count, bonus, expected;
    };
    for (const Case c :
         {Case{"gold", 7, 15, 8}, Case{"gold", 7, 0, 7}, Case{"mdust", 100, 200, 300}, Case{"crystal", 7, 50, 7},
          Case{"key_lb_chest_1", 2, 50, 2}, Case{"hr_knight", 3, 50, 3}, Case{"hero_card_random", 2, 50, 2}})
        EXPECT_EQ(DiceEventEnv::ScaleDiceRewards({c.kind, c.count}, c.bonus).Count(), c.expected) << c.kind;
}

TEST_F(DiceEvent, AnEventStartsWithItsPassAndQuestsAndEndsIntoTheMailbox) {
    int refreshes = 0;
    const Connection heard = dice.DiceEventRefreshEvent.Subscribe([&] { ++refreshes; });
    dice.CalcCurrentDiceEvent(true);
    ASSERT_NE(dice.CurrentEvent(), nullptr);
    EXPECT_EQ(LastFact("DiceEventEnv.EventStarted"), (FactArgs{{"eventId", "winter"}}));
    ASSERT_NE(passes.GetActiveSeasonPassOrNull(WinterPass), nullptr);
    ASSERT_EQ(dice.Quests().size(), 1u);
    // Asking again while the same event is open must be harmless: no second start fact and no
    // second refresh for listeners.
    dice.CalcCurrentDiceEvent(true);
    EXPECT_EQ(FactCount("DiceEventEnv.EventStarted"), 1) << "the same event again changes nothing";
    EXPECT_EQ(refreshes, 1);

    int questRefreshes = 0;
    const Connection quests = dice.DailyQuestRefreshEvent.Subscribe([&] { ++questRefreshes; });
    // Three of five is progress without completion, so listeners are not told and the reward is
    // still refused with an exception.
    dice.TryProgressTask(DailyQuestTask::KillEnemies, 3);
    EXPECT_EQ(questRefreshes, 0);
    EXPECT_THROW(dice.TakeTaskReward(DailyQuestTask::KillEnemies), std::exception);
    // 3 + 4 is 7, but the counter stops at 5. The second call arrives on a finished quest and must
    // not report completion or refresh again.
    dice.TryProgressTask(DailyQuestTask::KillEnemies, 4);
    dice.TryProgressTask(DailyQuestTask::KillEnemies, 4);
    EXPECT_EQ(dice.Quests()[0].TaskCount, 5);
    EXPECT_EQ(FactCount("DiceEventEnv.DailyQuestTaskComplete"), 1);
    EXPECT_EQ(questRefreshes, 1);
    EXPECT_TRUE(dice.DailyQuestHasUnclaimedRewards());
    EXPECT_EQ(dice.TakeTaskReward(DailyQuestTask::KillEnemies),
              (std::vector<VOCost>{{VOCost::EVENT_DICE, 3}, {VOCost::EVENT_POINT, 80}}));
    EXPECT_THROW(dice.TakeTaskReward(DailyQuestTask::KillEnemies), std::exception);

    // 170 points finish two levels of the winter pass, worth 100 and 200 gold, and nobody collects
    // them before the event closes.
    passes.CompleteCell(WinterPass, 170);
    user.ChangeCost(VOCost::EVENT_COIN, 40);
    user.ChangeCost(VOCost::EVENT_DICE, 2);
    const int gold = Count("gold");
    // Three days on is 2027-03-13T09:00Z, inside spring. The test does not call
    // CalcCurrentDiceEvent here, so the switch has to come from the timer.
    Pass(3 * 86'400);
    EXPECT_EQ(dice.CurrentEvent()->EventId, "spring") << "the end timer looked again";
    EXPECT_FALSE(HasFact("DiceEventEnv.EventEnded")) << "one event straight after another ends none";
    EXPECT_EQ(Count(VOCost::EVENT_COIN), 40);
    EXPECT_EQ(passes.GetActiveSeasonPassOrNull(WinterPass), nullptr) << "but the old pass is closed";
    EXPECT_EQ(refreshes, 2) << "and the open screens hear of the new event";
    ASSERT_EQ(user.PendingRewardsList().size(), 1u);
    EXPECT_EQ(user.PendingRewardsList()[0].Rewards, (std::vector<VOCost>{{"gold", 100}, {"gold", 200}}));
    // Uncollected pass rewards wait in the mailbox as one entry and are not added to the player's
    // gold directly.
    EXPECT_EQ(Count("gold"), gold);

    passes.CompleteCell("ev_season_pass_spring", 80);
    // This moves to 2027-03-15T09:00Z, after spring, with no event to follow. Now the end is
    // reported and the event's resources are cleared, unlike at the direct switch above.
    Pass(2 * 86'400);
    EXPECT_EQ(dice.CurrentEvent(), nullptr);
    const FactArgs ended = LastFact("DiceEventEnv.EventEnded");
    // The 80 points finished one spring level, so the fact reports a single reward. It is the
    // second mailbox entry, next to winter's.
    EXPECT_EQ(ended, (FactArgs{{"eventId", "spring"},
                               {"spKind", "ev_season_pass_spring"},
                               {"spTakeRewardsOk", "1"},
                               {"spTakeRewardsLen", "1"}}));
    for (const char* kind : {VOCost::EVENT_COIN, VOCost::EVENT_DICE, VOCost::EVENT_POINT})
        EXPECT_EQ(Count(kind), 0) << kind;
    EXPECT_EQ(user.PendingRewardsList().size(), 2u);
    EXPECT_EQ(refreshes, 3);
}

// The lap, the day and the shop belong to their event; the dice and coins won are the player's and stay.
TEST_F(DiceEvent, AFairStraightAfterAnotherStartsItsOwnLapDayAndShopOnTheSameDay) {
    Pass(2 * 86'400 + 2 * 3600); // 2027-03-12T11:00Z, an hour before the winter ends, in the same quest day as spring
    dice.CalcCurrentDiceEvent(true);
    ASSERT_EQ(dice.CurrentEvent()->EventId, "winter");
    // Eleven of the 13 dice finish a lap and the twelfth moves off the first cell, so there is
    // both a finished lap and a position to lose. One die is left.
    user.ChangeCost(VOCost::EVENT_DICE, 13);
    for (int roll = 0; roll < 12; ++roll)
        dice.RollDice();
    ASSERT_EQ(dice.CurrentCycle(), 1);
    ASSERT_GT(dice.CurrentCell(), 0);
    dice.TryProgressTask(DailyQuestTask::KillEnemies, 5);
    // BuyDice counts towards the daily limit and returns the dice as a cost without adding them to
    // the player, which is why the count further down is 1 and not 11.
    dice.BuyDice(10, true);
    dice.BuyShopOfferItem("dice_plain_offer");
    // Two trades use up row 1, so a third would throw if its counter outlived the event.
    dice.ShopExchangeItem(1);
    dice.ShopExchangeItem(1);
    dice.SeenAddDice();
    dice.SeenDailyQuest();
    // Read after the rolls and trades, so a later difference can come just from the switch of
    // events.
    const int coins = Count(VOCost::EVENT_COIN);
    int refreshes = 0, saves = 0;
    const Connection heard = dice.DiceEventRefreshEvent.Subscribe([&] { ++refreshes; });
    PlayerLinks::Get().Save = [&](SaveProgress) { ++saves; };

    // This reaches 12:00:02, one second into spring. The quest day turns at 21:00Z, so the resets
    // below are caused by the new event and not by a new day.
    Pass(3600 + 2);
    ASSERT_EQ(dice.CurrentEvent()->EventId, "spring");
    EXPECT_EQ(refreshes, 1);
    EXPECT_GE(saves, 1) << "the old pass's rewards were mailed";
    // The one start on record is winter's. A direct switch adds neither a start fact nor an end
    // fact.
    EXPECT_EQ(FactCount("DiceEventEnv.EventStarted"), 1);
    EXPECT_FALSE(HasFact("DiceEventEnv.EventEnded"));
    EXPECT_EQ(dice.CurrentCell(), 0);
    EXPECT_EQ(dice.GetCycleBonus(), 0);
    ASSERT_EQ(dice.Quests().size(), 1u);
    EXPECT_EQ(dice.Quests()[0].TaskCount, 0);
    EXPECT_FALSE(dice.DailyQuestHasUnclaimedRewards());
    EXPECT_TRUE(dice.HasAddDiceNotification());
    EXPECT_TRUE(dice.HasDailyQuestsNotification());
    EXPECT_TRUE(dice.IsOkBuyDiceLimit(10));
    // A null entry means that nothing was bought in this event: records are dropped at the switch,
    // not kept with a zero count.
    EXPECT_EQ(dice.GetShopOfferItemOrNull("dice_plain_offer"), nullptr);
    EXPECT_EQ(dice.GetShopExchangeItemOrNull(1), nullptr);
    EXPECT_NO_THROW(dice.ShopExchangeItem(1)) << "a row sold out in the last event is on sale again";
    EXPECT_EQ(Count(VOCost::EVENT_DICE), 1);
    EXPECT_EQ(Count(VOCost::EVENT_COIN), coins);
    // The new lap is whole: eleven rolls from the first cell end it.
    user.ChangeCost(VOCost::EVENT_DICE, 10);
    // One die left over plus ten makes eleven, enough for one lap. Had any of winter's position or
    // rolls remained, the lap would not end exactly here.
    dice.RollAllDices();
    EXPECT_EQ(dice.CurrentCycle(), 1);
    EXPECT_EQ(dice.CurrentCell(), 0);
}

// With the row gone, the end has to work from what the player still holds: the pass is closed, its
// one finished level is mailed and the coins are cleared.
TEST_F(DiceEvent, AnEventWhoseRowLeftTheTableStillEndsItsPassAndClearsItsResources) {
    dice.CalcCurrentDiceEvent(true);
    passes.CompleteCell(WinterPass, 80);
    user.ChangeCost(VOCost::EVENT_COIN, 40);
    // A new version of the tables no longer lists the event that this save belongs to.
    Conf::DiceEvents.clear();
    dice.CalcCurrentDiceEvent(true);
    EXPECT_EQ(dice.CurrentEvent(), nullptr);
    EXPECT_EQ(passes.GetActiveSeasonPassOrNull(WinterPass), nullptr);
    ASSERT_EQ(user.PendingRewardsList().size(), 1u);
    EXPECT_EQ(user.PendingRewardsList()[0].Rewards, (std::vector<VOCost>{{"gold", 100}}));
    EXPECT_EQ(Count(VOCost::EVENT_COIN), 0);
    EXPECT_EQ(LastFact("DiceEventEnv.EventEnded")[0], (std::pair<std::string, std::string>{"eventId", "winter"}));
}

TEST_F(DiceEvent, AFairWhoseStartRequirementIsNotMetCountsAsNoneAndEndsWhatWasHeldForIt) {
    // The first row is winter, the one open at the starting clock. The fixture's requirementsMet
    // flag stands in for the player's level.
    Conf::DiceEvents.begin()->EventStartRequirement = VORequirement::CreateLevelRequirement(7);
    requirementsMet = false;
    dice.CalcCurrentDiceEvent(true);
    EXPECT_EQ(dice.CurrentEvent(), nullptr);
    EXPECT_FALSE(HasFact("DiceEventEnv.EventStarted"));
    EXPECT_EQ(passes.GetActiveSeasonPassOrNull(WinterPass), nullptr);

    requirementsMet = true;
    dice.CalcCurrentDiceEvent(true);
    ASSERT_NE(dice.CurrentEvent(), nullptr);
    // One die is rolled and one kept, so the forced end has unspent dice, earned coins and a board
    // position to take away.
    user.ChangeCost(VOCost::EVENT_DICE, 2);
    dice.RollDice();
    ASSERT_GT(dice.CurrentCell(), 0);
    // A player who no longer meets it, as after a progress reset, loses the fair and what it gave.
    requirementsMet = false;
    dice.CalcCurrentDiceEvent(true);
    EXPECT_EQ(dice.CurrentEvent(), nullptr);
    EXPECT_EQ(LastFact("DiceEventEnv.EventEnded")[0], (std::pair<std::string, std::string>{"eventId", "winter"}));
    EXPECT_EQ(Count(VOCost::EVENT_DICE), 0);
    EXPECT_EQ(Count(VOCost::EVENT_COIN), 0);
    EXPECT_EQ(passes.GetActiveSeasonPassOrNull(WinterPass), nullptr);
    requirementsMet = true;
    dice.CalcCurrentDiceEvent(true);
    EXPECT_EQ(dice.CurrentCell(), 0) << "met again, the fair starts afresh";
    // Here the fair starts after a time with none, so it is reported as a new start, unlike a
    // direct switch.
    EXPECT_EQ(FactCount("DiceEventEnv.EventStarted"), 2);
}

TEST_F(DiceEvent, ElevenRollsFinishALapAndPayCoinsForEveryCell) {
    dice.CalcCurrentDiceEvent(true);
    user.ChangeCost(VOCost::EVENT_DICE, 11);
    const int gold = Count("gold");
    int paid = 0;
    for (int roll = 0; roll < 11; ++roll) {
        const int before = dice.CurrentCell();
        const DiceRoll result = dice.RollDice();
        // The eleventh roll lands on cell 40 and the lap wraps at once, so CurrentCell already
        // reads 0 and the landing cell has to be filled in by hand.
        const int landed = roll == 10 ? Cells - 1 : dice.CurrentCell();
        // The last roll may show a higher face than the steps it moves, so for that one the face
        // is just a lower-bounded value. The first ten must match exactly.
        EXPECT_GE(result.shownFace, landed - before);
        if (roll < 10)
            EXPECT_EQ(result.shownFace, landed - before);
        // A roll from cell 3 to cell 7 pays 7 gold and 4 * 4 = 16 coins. The last roll still pays
        // a plain 40 gold, because the 5 percent bonus earned by the lap applies after it.
        EXPECT_EQ(result.rewards, (std::vector<VOCost>{{"gold", landed}, {VOCost::EVENT_COIN, 4 * (landed - before)}}));
        paid += landed;
    }
    EXPECT_EQ(Count("gold") - gold, paid);
    EXPECT_EQ(dice.CurrentCell(), 0);
    EXPECT_EQ(dice.CurrentCycle(), 1);
    EXPECT_EQ(dice.GetCycleBonus(), 5);
    // Coins follow steps and not landings, so a lap brings 4 * 40 = 160 however the rolls fall.
    EXPECT_EQ(Count(VOCost::EVENT_COIN), 4 * (Cells - 1));
    EXPECT_EQ(Count(VOCost::EVENT_DICE), 0);
    EXPECT_THROW(dice.RollDice(), std::exception);
    EXPECT_THROW(dice.RollAllDices(), std::exception);
}

TEST_F(DiceEvent, EveryCardOfARandomDrawIsPaid) {
    // With the same reward on each cell, the result does not depend on where the roll lands.
    for (VODiceBoardElement& row : Conf::DiceBoardElements)
        row.Reward = VOCost(VOCost::HeroCardRandom, 3);
    for (const char* kind : {"hr_knight", "hr_mage"}) {
        VOHeroCard card;
        card.Kind = kind;
        Conf::HeroCards.Add(card);
    }
    // The comparer is static and captures this fixture, so it is cleared at the end of the test
    // and must not outlive it.
    VOCost::Comparer = [this](const std::string& kind) { return user.GetCost(kind); };
    dice.CalcCurrentDiceEvent(true);
    user.ChangeCost(VOCost::EVENT_DICE, 1);
    const int before = Count("hr_knight") + Count("hr_mage");
    const DiceRoll roll = dice.RollDice();
    int cards = 0;
    // The three cards may be split over both heroes and come in separate rows, so they are added
    // up by prefix. The roll's coins are left out.
    for (const VOCost& reward : roll.rewards)
        if (reward.Kind.starts_with("hr_"))
            cards += reward.Count();
    EXPECT_EQ(cards, 3);
    EXPECT_EQ(Count("hr_knight") + Count("hr_mage"), before + 3);
    VOCost::Comparer = nullptr;
}

TEST_F(DiceEvent, RollingAllDiceMergesRewardsAndSpendsEveryDie) {
    dice.CalcCurrentDiceEvent(true);
    user.ChangeCost(VOCost::EVENT_DICE, 3);
    const int gold = Count("gold");
    const std::vector<VOCost> rewards = dice.RollAllDices();
    // Three rolls would give three gold rows and three coin rows; merged by kind they are two,
    // gold first.
    ASSERT_EQ(rewards.size(), 2u);
    // Three rolls move at most 18 of the 40 steps, so no lap can end and the cell equals the steps
    // taken. Landing on 4, 6 and 9 gives 19 gold and 36 coins.
    const int moved = dice.CurrentCell();
    EXPECT_EQ(rewards[1], VOCost(VOCost::EVENT_COIN, 4 * moved));
    EXPECT_EQ(Count("gold") - gold, Gold(rewards));
    EXPECT_EQ(Count(VOCost::EVENT_DICE), 0);
}

TEST_F(DiceEvent, AStaleLapStartsAgainFromTheFirstCell) {
    dice.CalcCurrentDiceEvent(true);
    DiceEventSave save = dice.GetNewSave();
    // From cell 10 there are 30 steps left, and after 8 of 11 rolls there are 3 rolls left. Three
    // dice reach 18 at most, so the lap cannot be finished; it is logged and restarted.
    save.CurrentCell = 10;
    save.CurrentRoll = 8;
    save.CurrentCycle = 40;
    dice.InitFromNewSave(save);
    dice.CalcCurrentDiceEvent(true);
    EXPECT_THAT(sandbox.log.errors, testing::Contains(testing::HasSubstr("cells are too few or many: cl=30,ml=3")));
    EXPECT_EQ(dice.CurrentCell(), 0);
    user.ChangeCost(VOCost::EVENT_DICE, 11);
    dice.RollAllDices();
    EXPECT_EQ(dice.CurrentCycle(), 40) << "the count stops at its cap";
    // Each counted lap adds 5, so the cap of 40 laps holds the bonus at 200.
    EXPECT_EQ(dice.GetCycleBonus(), 200);
}

TEST_F(DiceEvent, TheDayTurnsAtTwentyOneUtcForDiceAndAdvertOffers) {
    dice.CalcCurrentDiceEvent(true);
    // Zero dice is not a valid purchase, even with the whole day's limit free.
    EXPECT_FALSE(dice.IsOkBuyDiceLimit(0));
    EXPECT_EQ(dice.BuyDice(6, true), VOCost(VOCost::EVENT_DICE, 6));
    EXPECT_EQ(dice.BuyDice(4, true), VOCost(VOCost::EVENT_DICE, 4));
    // 6 + 4 uses the day's limit of ten, so one more die is refused.
    EXPECT_THROW(dice.BuyDice(1, true), std::exception);
    EXPECT_EQ(dice.BuyShopOfferItem("dice_ad_offer"), (std::vector<VOCost>{{VOCost::EVENT_DICE, 2}}));
    EXPECT_EQ(dice.BuyShopOfferItem("dice_plain_offer"), (std::vector<VOCost>{{"crystal", 5}}));
    EXPECT_THROW(dice.BuyShopOfferItem("dice_ad_offer"), std::exception);
    dice.SeenAddDice();
    EXPECT_FALSE(dice.HasAddDiceNotification());

    // The clock starts at 09:00Z. The counter must still hold in the last second before 21:00 and
    // be clear on the next one.
    Pass(12 * 3600 - 1); // 20:59:59
    EXPECT_EQ(dice.PurchasedDiceCounter(), 10);
    Pass(1);
    EXPECT_EQ(dice.PurchasedDiceCounter(), 0);
    EXPECT_FALSE(dice.GetShopOfferItemOrNull("dice_ad_offer")->IsPurchased);
    // The day's turn gives back the advert offer but not the plain one, which is sold once per
    // event.
    EXPECT_TRUE(dice.GetShopOfferItemOrNull("dice_plain_offer")->IsPurchased);
    EXPECT_TRUE(dice.HasAddDiceNotification());
    EXPECT_TRUE(dice.HasShopAdsOfferNotification());
    dice.TryProgressTask(DailyQuestTask::KillEnemies, 2);
    Pass(86'400);
    EXPECT_EQ(dice.Quests()[0].TaskCount, 0) << "the next day turns without a screen shown";
}

TEST_F(DiceEvent, TheExchangeKeepsItsLimits) {
    dice.CalcCurrentDiceEvent(true);
    // The player has no coins here and the trade still succeeds: this layer counts trades against
    // the limit and leaves the price to its caller.
    EXPECT_EQ(dice.ShopExchangeItem(1), (std::vector<VOCost>{{"mdust", 10}}));
    dice.ShopExchangeItem(1);
    EXPECT_THROW(dice.ShopExchangeItem(1), std::exception);
    for (int i = 0; i < 5; ++i)
        dice.ShopExchangeItem(2);
    EXPECT_EQ(dice.GetShopExchangeItemOrNull(2)->PurchasesCounter, 5);
    // Row 3 is not in the table, and an unknown number throws rather than being ignored.
    EXPECT_THROW(dice.ShopExchangeItem(3), std::exception);
    EXPECT_TRUE(DiceEventEnv::ShopExchangeItem_IsMaxLimit(2, 2));
    EXPECT_FALSE(DiceEventEnv::ShopExchangeItem_IsMaxLimit(9, 0));
}

TEST_F(DiceEvent, ALoadKeepsTheLapAndTheDayAndDrawsNewRolls) {
    dice.CalcCurrentDiceEvent(true);
    user.ChangeCost(VOCost::EVENT_DICE, 4);
    for (int i = 0; i < 4; ++i)
        dice.RollDice();
    dice.TryProgressTask(DailyQuestTask::KillEnemies, 2);
    dice.BuyShopOfferItem("dice_ad_offer");
    dice.ShopExchangeItem(1);
    passes.CompleteCell(WinterPass, 90);
    const int cell = dice.CurrentCell();
    // Saves and loads with a lap, a quest, purchases and pass points all partly done, so each has
    // something to lose.
    ExpectStableRoundTrip();
    dice.CalcCurrentDiceEvent(true);
    EXPECT_EQ(dice.CurrentCell(), cell);
    EXPECT_EQ(dice.Quests()[0].TaskCount, 2);
    EXPECT_EQ(FactCount("DiceEventEnv.EventStarted"), 1);
    // 4 rolls before the load and 7 after make the 11 of a lap. The new rolls must add up to 40
    // minus the loaded cell, or the lap would not end here.
    user.ChangeCost(VOCost::EVENT_DICE, 7);
    dice.RollAllDices();
    EXPECT_EQ(dice.CurrentCycle(), 1) << "the rest of the lap was drawn from the loaded cell";
    ExpectStableRoundTrip();
}

} // namespace
} // namespace vm
