#include "base/date_time.h"
#include "base/random.h"
#include "base/record.h"
#include "rules/combat/control/bot_spending.h"
#include "rules/combat/control/run_bot.h"
#include "rules/combat/engine/combat_save.h"
#include "rules/combat/units/combat_enemy.h"
#include "rules/model/activities/bonus_map_env.h"
#include "rules/model/events/dice_event_env.h"
#include "rules/model/user_env.h"
#include "rules/run/shipped_run.h"
#include "rules/save/signal.h"

namespace vm::test {
namespace {

// Every row of the fair fields the same jester. A contract played in a later row meets that row's jester, and its
// drops are that row's: given drops of their own here, so that the first row's would tell.
TEST_F(ShippedRunTest, ALaterFairsJesterIsThatRowsAndDropsWhatItsRowSays) {
    Clock::Set(DateTime::FromDate(2031, 6, 10, 9, 0));
    Signal::Env().Update();
    UserEnv& user = GameRules::UserEnv();
    // The fair opens after level 7, and contracts well before.
    GrowPlayerThrough(7);
    DiceEventEnv& fair = GameRules::DiceEventEnv();
    fair.CalcCurrentDiceEvent(true);
    ASSERT_NE(fair.CurrentEvent(), nullptr);
    const std::string event = fair.CurrentEvent()->EventId;
    ASSERT_NE(event, Conf::DiceEvents.front().EventId) << "a later row runs";

    VOEventableEnemy* jester = nullptr;
    for (const VOEventableEnemy& row : Conf::CombatEventEnemies)
        if (row.Event == event)
            jester = const_cast<VOEventableEnemy*>(&row);
    ASSERT_NE(jester, nullptr) << event;
    ASSERT_EQ(Conf::CombatEventEnemies.Find(jester->Kind)->Event, Conf::DiceEvents.front().EventId)
        << "the kind is the first row's too";
    jester->KillDrop = {VOCost(VOCost::EVENT_COIN, 23)};
    jester->WinDrop = {VOCost(VOCost::EVENT_DICE, 2)};

    BonusMapEnv& contracts = GameRules::BonusMapEnv();
    contracts.CheckNewPositionForBonusMaps();
    BonusMapPtr contract;
    for (const BonusMapPtr& map : contracts.Maps())
        if (map->MapType == BonusMapDataSaveType::Ready)
            contract = map;
    ASSERT_TRUE(contract);

    const int coins = user.GetCost(VOCost::EVENT_COIN), dice = user.GetCost(VOCost::EVENT_DICE);
    bool won = false;
    for (std::uint64_t seed = 1; seed <= 10 && !won && !contract->IsOver(); ++seed) {
        Random::SeedAll(seed);
        contracts.BonusMapEntered(contract->MapPosition, false);
        GameRules::InitBonusBattle(contract->MapData, contract->MapPosition);
        RunController run(Env());
        RunBot bot(BotPolicy::Greedy, seed);
        // What the field showed of the event's foe while it stood; the fight is closed and opened again once it
        // stands, as a relaunch would.
        const VOCombatEnemy* met = nullptr;
        std::optional<CombatUnitPosition> slot;
        bool resumed = false;
        bot.AfterInput = [&](RunController&) {
            const auto standing = [&] {
                for (const auto& enemy : Env().Enemies())
                    if (enemy && enemy->IsEventable()) {
                        met = &enemy->Enemy();
                        slot = enemy->UnitPosition();
                        return true;
                    }
                return false;
            };
            if (!standing() || std::exchange(resumed, true))
                return;
            CombatSave reread;
            ReadJson(Json::Parse(ToJson(Env().GetNewSave()).ToText()), reread);
            GameRules::ResetGlobalIndexCount(false, true);
            Env().InitFromNewSave(reread);
            Env().InitFromContext();
            met = nullptr;
            EXPECT_TRUE(standing());
            EXPECT_EQ(met, jester) << "resumed as the running row's";
        };
        won = bot.Play(run).IsWin;
        run.Close();
        if (!won)
            continue;
        ASSERT_NE(met, nullptr) << "a contract's fourth fight brings the jester";
        EXPECT_EQ(met, jester) << "the running row's jester takes the field";
        EXPECT_EQ(slot, CombatUnitPosition::RearCenter);
        // Both wait with the contract's gains until they are taken.
        EXPECT_EQ(BonusMapEnv::GetCost(*contract, VOCost::EVENT_COIN), 23);
        EXPECT_EQ(BonusMapEnv::GetCost(*contract, VOCost::EVENT_DICE), 2);
        EXPECT_EQ(user.GetCost(VOCost::EVENT_COIN), coins);
        contracts.TakeBonusMapRewards(contract->MapPosition);
        EXPECT_EQ(user.GetCost(VOCost::EVENT_COIN), coins + 23);
        EXPECT_EQ(user.GetCost(VOCost::EVENT_DICE), dice + 2);
    }
    EXPECT_TRUE(won);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

} // namespace
} // namespace vm::test
