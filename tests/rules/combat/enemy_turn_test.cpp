/*
 * Plays enemy turns through the combat engine on a small board of its own. The constructor fills
 * the configuration tables with the map, its balance and rewards, two enemy kinds and the attack
 * they use; Start then puts a row and a list of enemies into the context and resumes the fight
 * from it. The tests read the outcome from the hero, the enemy list and the recorded actions.
 */
#include "support/rules/combat_fixture.h"

namespace vm::test {
namespace {

/// A fight on a board of six rows, whose cells from the second on hold enemies; the last one is the final fight.
class EnemyTurnTest : public CombatFixture {
protected:
    EnemyTurnTest() {
        VOBoardMap map;
        map.Id = 9;
        map.Cells.emplace_back(BoardCellType::Start, "", 0, 0);
        for (int y = 1; y <= 5; ++y)
            map.Cells.emplace_back(BoardCellType::Enemy, "000400", 0, y);
        Conf::BoardMaps.Add(map);
        VOBoardMapBalance balance;
        balance.MapId = 9;
        balance.BaseDamage = balance.BaseHealth = 1;
        // Growth is 0.1 for each full step of two rows, so row 1 leaves an enemy as it is, row 3
        // gives 1.1 and row 5 gives 1.2. The values expected below rest on this.
        balance.AddHealth = balance.AddDamage = 0.1f;
        balance.GainStep = 2;
        Conf::BalancesDict[CombatDifficulty::Normal].Add(balance);
        VOMapRewards rewards;
        rewards.MapId = 9;
        Conf::RewardsDict[CombatDifficulty::Normal].Add(rewards);

        Conf::CombatEnemies.Add(enemyRow);
        VOCombatEnemy spider = enemyRow;
        spider.Kind = "en_spider_summon";
        spider.Health = 20;
        Conf::CombatEnemies.Add(spider);
        VOCombatEnemySpell attack;
        attack.Kind = "sm_attack";
        attack.Targeting = EnemyTargeting::Enemy;
        attack.Actions = {{SpellAction::PhysicalDamageTarget, SpellActionValue{100}}};
        Conf::CombatEnemySpells.Add(attack);
    }

    void Start(int row, std::vector<CombatEnemySave> enemies) {
        context.m_CurrentPositionY = row;
        context.heroHealth = 100;
        FightSave& fight = context.fight.emplace();
        fight.enemyList = std::move(enemies);
        env.InitRegular(9, CombatDifficulty::Normal, &context);
    }
    static CombatEnemySave Wolf(int unitId, CombatUnitPosition position) { return SavedWolf(unitId, position, 100); }
    CombatEnemy& First() { return *env.Enemies().front(); }

    CombatContextSave context;
};

TEST_F(EnemyTurnTest, EnemiesGrowAlongTheBoardAndAtItsEnd) {
    Start(5, {});
    const VOBoardCell& last = *env.BoardMap()->GetCell(0, 5);
    // Two steps of 0.1, a surprise and the final fight.
    EXPECT_FLOAT_EQ(env.CalcEnemyModHealth(last, VOBoardEnemyType::HardCommon), 1.584f);
    // Damage starts from the same 1.2 but is raised by a further 1.56, where health is raised by
    // 1.32.
    EXPECT_FLOAT_EQ(env.CalcEnemyModDamage(last, VOBoardEnemyType::HardCommon), 1.872f);
    // A boss on the last cell gets the growth of the board and nothing more.
    EXPECT_FLOAT_EQ(env.CalcEnemyModHealth(last, VOBoardEnemyType::Boss), 1.2f);
    EXPECT_FLOAT_EQ(env.CalcEnemyModHealth(*env.BoardMap()->GetCell(0, 1), VOBoardEnemyType::Common), 1.f);
}

TEST_F(EnemyTurnTest, AnEnemyCarriesOutItsPlanUnlessHeldBack) {
    Start(1, {Wolf(11, CombatUnitPosition::FrontCenter)});
    env.EnemyTurn(First());
    EXPECT_EQ(env.PlayerHero()->CurrentHealth(), 90);
    EXPECT_EQ(First().TurnCount(), 1);
    EXPECT_TRUE(env.Actions().back().Is<UnitAction>());

    // A stunned enemy neither hits nor has the turn counted, so both numbers stay as the first
    // turn left them.
    env.AddEffect(First(), Desc("stun", {2}), false, false);
    env.EnemyTurn(First());
    EXPECT_EQ(env.PlayerHero()->CurrentHealth(), 90);
    EXPECT_EQ(First().TurnCount(), 1);
}

TEST_F(EnemyTurnTest, ASpawnerGivesWayToItsSummonsWhenItsTimeRunsOut) {
    Start(3, {Wolf(11, CombatUnitPosition::FrontCenter), Wolf(12, CombatUnitPosition::RearLeft)});
    // The values ask for two spiders after one turn, so the single turn below is enough to bring
    // them in.
    env.AddEffect(First(), Desc("spawn_en_spider_summon", {2, 1}), false, false);
    env.ResetActions();
    // The pointer is copied because the turn takes the spawner out of the list; a mere reference
    // to the list's element would not keep the unit alive until the turn ends.
    const auto spawner = env.Enemies().front();
    env.EnemyTurn(*spawner);

    ASSERT_EQ(env.Enemies().size(), 3u);
    // Unit 12 moves up to the front once the spawner is gone, and the summons are appended behind
    // it.
    EXPECT_EQ(env.Enemies()[0]->UnitIndex(), 12);
    std::vector<CombatUnitPosition> places;
    for (std::size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(env.Enemies()[i]->Kind(), "en_spider_summon");
        EXPECT_EQ(env.Enemies()[i]->CurrentHealth(), 22); // 20 one step up the board
        places.push_back(env.Enemies()[i]->UnitPosition());
    }
    EXPECT_NE(places[0], places[1]);
    EXPECT_FALSE(Contains(places, CombatUnitPosition::RearLeft));
    ASSERT_GE(env.Actions().size(), 3u);
    // The spawner's removal is recorded before the arrival, and one last action brings both
    // summons.
    EXPECT_TRUE(env.Actions()[env.Actions().size() - 2].Is<RemoveEnemyAction>());
    EXPECT_EQ(std::get<SpawnEnemyAction>(env.Actions().back().Record).Enemies.size(), 2u);
}

TEST_F(EnemyTurnTest, ADeathThatSpawnsBringsItsKindIn) {
    Start(1, {Wolf(11, CombatUnitPosition::FrontCenter)});
    const OnDeathActionSpawn onDeath{"en_spider_summon", 2};
    EXPECT_FALSE(onDeath.ApplyAction(env, First()).empty());
    // The action is applied directly, without a death, so the wolf is still listed and still holds
    // its place.
    ASSERT_EQ(env.Enemies().size(), 3u);
    EXPECT_EQ(env.Enemies()[2]->Kind(), "en_spider_summon");
    EXPECT_NE(env.Enemies()[1]->UnitPosition(), CombatUnitPosition::FrontCenter);
}

} // namespace
} // namespace vm::test
