/*
 * Tests the event service, the layer above the dice rules that charges prices, pays rewards, feeds
 * the season pass and asks for a save. Where the rules throw, the service answers with a receipt
 * that tests as false. Each test runs in a launched game session over a save held in memory, so
 * launching again on the same save acts as a restart. The tables have to be filled before the
 * launch, because opening the event reads them.
 */
#include "kit/storage/filesystem.h"
#include "rules/config/conf.h"
#include "rules/game_rules.h"
#include "rules/game_session.h"
#include "rules/model/events/dice_event_env.h"
#include "rules/model/events/event_service.h"
#include "rules/model/events/season_pass_env.h"
#include "rules/model/user_env.h"
#include "rules/save/signal.h"
#include "support/rules/player_fixture.h"

namespace vm::test {
namespace {

constexpr const char* Pass = "ev_season_pass_harvest";

/// A launch over the small tables with a dice event that runs from yesterday to tomorrow noon.
class EventServiceTest : public testing::Test {
protected:
    EventServiceTest() {
        LoadSmallTables();
        AddEventTables();
        Boot();
    }
    // The session is destroyed before the tables are reset, so that nothing in it outlives the
    // rows it works with.
    ~EventServiceTest() override {
        session.reset();
        Conf::Reset();
    }

    static void AddEventTables() {
        VODiceEvent event;
        event.EventId = "harvest";
        event.EventStart = DateTime::FromDate(2027, 3, 9);
        event.EventEnd = DateTime::FromDate(2027, 3, 11, 12);
        event.SeasonPassKind = Pass;
        Conf::DiceEvents.Add(event);
        // Each of the 30 cells pays one gold, since these tests look at dice, receipts and saves
        // and not at board rewards.
        for (int cell = 0; cell < 30; ++cell) {
            VODiceBoardElement row;
            row.Cell = cell;
            row.Reward = VOCost("gold", 1);
            Conf::DiceBoardElements.Add(row);
        }
        VODiceDailyQuest quest;
        quest.Task = DailyQuestTask::KillBosses;
        quest.TaskCount = 1;
        // 100 points are more than the 80 that the first pass level takes, so one claim shows both
        // a finished level and a remainder.
        quest.Rewards = {{VOCost::EVENT_DICE, 3}, {VOCost::EVENT_POINT, 100}};
        Conf::DiceDailyQuests.Add(quest);
        for (int level = 1; level <= 3; ++level) {
            VOSeasonPassItem row;
            row.Kind = Pass;
            row.Level = level;
            row.FreePass = {{"mdust", 10 * level}};
            Conf::DiceSeasonPassItems.Add(row);
        }
        VODiceShopOfferItem offer;
        offer.Kind = "harvest_ad";
        offer.EventId = "harvest";
        offer.PriceType = VOShopItemPriceType::ShowAds;
        offer.Reward = {{VOCost::EVENT_DICE, 2}};
        Conf::DiceShopOfferItems.Add(offer);
        // The same object is changed and added again, so the second offer has the same advert
        // price and reward and differs in kind and event alone.
        offer.Kind = "other_event_ad";
        offer.EventId = "winter";
        Conf::DiceShopOfferItems.Add(offer);
        for (int number : {1, 2}) {
            VODiceShopExchangeItem row;
            row.Number = number;
            row.Reward = VOCost("mdust", 5 * number);
            row.Limit = 1;
            // Row 1 costs 40 coins and row 2 costs 80, each tradable once, so a balance of 50 can
            // pay for the first but not the second.
            row.Price = VOCost(VOCost::EVENT_COIN, 40 * number);
            Conf::DiceShopExchangeItems.Add(row);
        }
    }

    // Called a second time, this is a restart: the session is launched again from whatever was
    // last written to the save, and the event is looked up anew.
    void Boot() {
        Launch(session, save);
        Dice().CalcCurrentDiceEvent(true);
    }

    // The helpers look the environments up on each call, so they follow the current session after
    // a second Boot. A reference kept across a restart would not.
    UserEnv& User() { return GameRules::UserEnv(); }
    DiceEventEnv& Dice() { return GameRules::DiceEventEnv(); }
    int Count(std::string_view kind) { return User().GetCost(kind); }

    Sandbox sandbox;
    // Held outside the session so that the saved data survives when the session is reset.
    std::shared_ptr<kit::MemoryFilesystem> save = std::make_shared<kit::MemoryFilesystem>();
    std::optional<GameSession> session;
};

TEST_F(EventServiceTest, AQuestGivesDiceAndClimbsTheEventsPass) {
    EXPECT_FALSE(EventService::TakeQuestReward(DailyQuestTask::KillBosses)) << "not done yet";
    Dice().TryProgressTask(DailyQuestTask::KillBosses, 1);
    const Receipt receipt = EventService::TakeQuestReward(DailyQuestTask::KillBosses);
    ASSERT_TRUE(receipt);
    EXPECT_EQ(Count(VOCost::EVENT_DICE), 3);
    const SeasonPassData& pass = GameRules::SeasonPassEnv().GetActiveSeasonPass(Pass);
    // The claim's 100 points pay 80 for level 1 and leave 20 towards the next.
    EXPECT_EQ(pass.PassedCounter, 1);
    EXPECT_EQ(pass.CompleteCellPoints, 20);
    EXPECT_TRUE(GameRules::Saves().IsSavePending());
    EXPECT_FALSE(EventService::TakeQuestReward(DailyQuestTask::KillBosses)) << "a double tap pays once";
    EXPECT_EQ(Count(VOCost::EVENT_DICE), 3);

    const int dust = Count("mdust");
    EXPECT_TRUE(EventService::TakePassRewards(Pass));
    // One level was climbed, so its 10 mdust is paid. The second call has nothing left to take and
    // is refused.
    EXPECT_EQ(Count("mdust"), dust + 10);
    EXPECT_FALSE(EventService::TakePassRewards(Pass));
}

TEST_F(EventServiceTest, OnlyAQuestsFirstPointsClimbThePassAndOnlyWhileTheEventHasOne) {
    Conf::DiceDailyQuests.begin()->Rewards = {{VOCost::EVENT_POINT, 90}, {VOCost::EVENT_POINT, 70}};
    // The open event was built from the old rows, so the content is reset and looked up again
    // before the changed rewards count.
    Dice().ResetContent();
    Dice().CalcCurrentDiceEvent(true);
    Dice().TryProgressTask(DailyQuestTask::KillBosses, 1);
    ASSERT_TRUE(EventService::TakeQuestReward(DailyQuestTask::KillBosses));
    EXPECT_EQ(Count(VOCost::EVENT_POINT), 160) << "both are paid as points";
    const SeasonPassData& pass = GameRules::SeasonPassEnv().GetActiveSeasonPass(Pass);
    EXPECT_EQ(pass.PassedCounter, 1);
    // 90 points less the 80 for a level leave 10; the 70 of the second row never reach the pass.
    EXPECT_EQ(pass.CompleteCellPoints, 10) << "only the first went to the pass";

    // The same event without a pass in a later version of the tables: the points are still paid.
    Conf::DiceEvents.begin()->SeasonPassKind.clear();
    // The reset also clears the quest's progress, which is why the same quest can be done and
    // claimed a second time.
    Dice().ResetContent();
    Dice().CalcCurrentDiceEvent(true);
    Dice().TryProgressTask(DailyQuestTask::KillBosses, 1);
    ASSERT_TRUE(EventService::TakeQuestReward(DailyQuestTask::KillBosses));
    // 160 from the first claim and 160 from this one. The pass still shows 10 because the event no
    // longer names it.
    EXPECT_EQ(Count(VOCost::EVENT_POINT), 320);
    EXPECT_EQ(pass.CompleteCellPoints, 10);
    EXPECT_TRUE(GameRules::Saves().IsSavePending());
}

TEST_F(EventServiceTest, DiceCostCrystalsUpToTheDaysLimit) {
    User().SetCost(VOCost::Crystal, 0);
    EXPECT_EQ(EventService::BuyDice(2).refusalKey, "lb_not_enough_crystal");
    // A purchase refused for lack of crystals must not use up the day's limit.
    EXPECT_EQ(Dice().PurchasedDiceCounter(), 0);
    User().SetCost(VOCost::Crystal, 300);
    EXPECT_EQ(EventService::DicePrice(10), VOCost(VOCost::Crystal, 250));
    ASSERT_TRUE(EventService::BuyDice(10));
    EXPECT_EQ(Count(VOCost::Crystal), 50);
    EXPECT_EQ(Count(VOCost::EVENT_DICE), 10);
    EXPECT_EQ(EventService::DiceLeftToBuy(), 0);
    // The 50 crystals left would cover another die at 250 for ten, so it is the day's limit that
    // refuses and nothing is charged.
    EXPECT_FALSE(EventService::BuyDice(1));
    EXPECT_EQ(Count(VOCost::Crystal), 50);

    const DiceRollReceipt roll = EventService::RollDice();
    ASSERT_TRUE(roll.receipt);
    EXPECT_GE(roll.shownFace, 1);
    EXPECT_EQ(Count(VOCost::EVENT_DICE), 9);
    // Rolls the nine dice left after the single roll. With none left, the next call returns a
    // refusal and does not throw.
    EXPECT_TRUE(EventService::RollAllDices());
    EXPECT_EQ(Count(VOCost::EVENT_DICE), 0);
    EXPECT_FALSE(EventService::RollAllDices());
}

TEST_F(EventServiceTest, TheShopTradesCoinsAndAdvertsOfItsOwnEvent) {
    const std::vector<DiceOffer> offers = EventService::Offers();
    // Both offers are in the table, but just the one whose EventId matches the running event is
    // listed, and the other cannot be taken by name either.
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0].Conf->Kind, "harvest_ad");
    EXPECT_FALSE(EventService::TakeAdsOffer("other_event_ad"));
    EXPECT_TRUE(EventService::TakeAdsOffer("harvest_ad"));
    EXPECT_EQ(Count(VOCost::EVENT_DICE), 2);
    EXPECT_FALSE(EventService::TakeAdsOffer("harvest_ad"));
    EXPECT_TRUE(EventService::Offers()[0].IsPurchased);

    User().SetCost(VOCost::EVENT_COIN, 50);
    // Row 2 costs 80 and the player has 50.
    EXPECT_EQ(EventService::Exchange(2).refusalKey, "lb_not_enough_event_coin");
    EXPECT_EQ(Dice().GetShopExchangeItemOrNull(2), nullptr) << "a refused trade counts nothing";
    const int dust = Count("mdust");
    ASSERT_TRUE(EventService::Exchange(1));
    EXPECT_EQ(Count(VOCost::EVENT_COIN), 10);
    EXPECT_EQ(Count("mdust"), dust + 5);
    // 100 coins are more than the price of 40, so the refusal below can come from the limit alone,
    // and the coins must stay untouched.
    User().SetCost(VOCost::EVENT_COIN, 100);
    EXPECT_FALSE(EventService::Exchange(1)) << "sold out";
    EXPECT_EQ(Count(VOCost::EVENT_COIN), 100);
    const std::vector<ShopExchangeItemData> rows = EventService::ExchangeRows();
    ASSERT_EQ(rows.size(), 2u);
    // Sold-out rows move to the end, so row 2 comes before row 1, which has reached its limit.
    EXPECT_EQ(rows[0].RowNumber, 2);
    EXPECT_TRUE(rows[1].IsMaxLimit);
}

TEST_F(EventServiceTest, NothingIsSoldOnceTheEventIsOverAndARestartKeepsTheBoard) {
    User().SetCost(VOCost::EVENT_DICE, 2);
    ASSERT_TRUE(EventService::RollDice().receipt);
    const int cell = Dice().CurrentCell();
    GameRules::Saves().SaveNow();

    Boot();
    EXPECT_EQ(Dice().CurrentCell(), cell);
    EXPECT_EQ(Count(VOCost::EVENT_DICE), 1);
    ASSERT_NE(GameRules::SeasonPassEnv().GetActiveSeasonPassOrNull(Pass), nullptr);
    // Resuming the same event changes nothing worth writing, so a plain restart must not ask for a
    // save.
    EXPECT_FALSE(GameRules::Saves().IsSavePending());

    // Two days on is past the event's end. Moving the clock does nothing by itself; the update
    // lets the due timer run.
    Clock::Advance(TimeSpan::FromDays(2));
    Signal::Env().Update();
    EXPECT_EQ(Dice().CurrentEvent(), nullptr);
    EXPECT_TRUE(GameRules::Saves().IsSavePending()) << "the end has mailed rewards and cleared resources";
    EXPECT_EQ(Count(VOCost::EVENT_DICE), 0) << "the end takes the event's dice away";
    // A die is put back after the end, so the refused roll is due to the missing event and not to
    // an empty stock.
    User().SetCost(VOCost::EVENT_DICE, 1);
    EXPECT_FALSE(EventService::RollDice().receipt);
    EXPECT_FALSE(EventService::BuyDice(1));
    EXPECT_EQ(Count(VOCost::EVENT_DICE), 1);
}

TEST_F(EventServiceTest, AFairThatEndedWhileTheGameWasClosedEndsAtTheNextLaunch) {
    Dice().TryProgressTask(DailyQuestTask::KillBosses, 1);
    ASSERT_TRUE(EventService::TakeQuestReward(DailyQuestTask::KillBosses));
    User().SetCost(VOCost::EVENT_COIN, 30);
    GameRules::Saves().SaveNow();
    // The session is closed before the clock moves, so no timer can end the event and the next
    // launch has to notice it.
    session.reset();

    Clock::Advance(TimeSpan::FromDays(3));
    Boot();
    EXPECT_EQ(Dice().CurrentEvent(), nullptr);
    for (const char* kind : {VOCost::EVENT_COIN, VOCost::EVENT_DICE, VOCost::EVENT_POINT})
        EXPECT_EQ(Count(kind), 0) << kind;
    EXPECT_EQ(GameRules::SeasonPassEnv().GetActiveSeasonPassOrNull(Pass), nullptr);
    ASSERT_EQ(User().PendingRewardsList().size(), 1u) << "the level the quest climbed goes to the mailbox";
    // The quest's 100 points finished level 1, whose 10 mdust was not collected in time, so it
    // arrives by mail.
    EXPECT_EQ(User().PendingRewardsList()[0].Rewards, (std::vector<VOCost>{{"mdust", 10}}));
    EXPECT_TRUE(GameRules::Saves().IsSavePending());
}

} // namespace
} // namespace vm::test
