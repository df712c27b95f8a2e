/*
 * Resumes fights from saved runs and checks what the engine makes of them: damage and rebounds,
 * effects that tick, the planning of enemy turns, rewards, card levels, and the saving and
 * reloading of the run itself. Most tests build a saved fight, pass it to Start and then look
 * enemies up by their saved unit number. The save tests go through the engine's own loading
 * instead, where a context is first held and later turned into a fight.
 */
#include "base/record.h"
#include "kit/lang.h"
#include "rules/combat/spells/base_spell.h"
#include "support/rules/combat_fixture.h"

namespace vm::test {
namespace {

/// A fight resumed from a saved run on the first map: the hero and enemies at the places given.
class FightTest : public CombatFixture {
protected:
    FightTest() {
        VOBoardMapBalance balance;
        balance.MapId = 1;
        // Base factors of 1 let the enemy rows keep their own numbers in the fight.
        balance.BaseDamage = balance.BaseHealth = 1;
        Conf::BalancesDict[CombatDifficulty::Normal].Add(balance);
        // Enough health for forty casts: at 9 a hit and 5 a rebound, no enemy comes near dying and
        // dropping out of the lookup.
        enemyRow.Health = 1000;
        Conf::CombatEnemies.Add(enemyRow);
        // Both the round trip of every effect kind and the upgrade of an old knight's bonus refer
        // to this row as "hr_knight,1".
        VOClassBonus bonus;
        bonus.Kind = "hr_knight";
        bonus.Level = 1;
        bonus.Effects = {{EffectMechanic::ModifyDamage, 10}};
        Conf::ClassBonuses.Add(bonus);
        // With a damage of 10, each 10 percent of a card's damage value is worth one point, so 90
        // hits for 9.
        for (VOHero& row : Conf::HeroList)
            row.Damage = 10;
    }

    static CombatEnemySave EnemyAt(CombatUnitPosition position, int unitId, int health = 1000) {
        return SavedWolf(unitId, position, health);
    }
    void Start(const CombatContextSave& context) {
        // As the game does before it loads a run into its engine, so that a test may start several.
        CombatUnit::ResetGlobalIndexCount();
        PlayerSpell::ResetGlobalIndexCount();
        env.InitRegular(1, CombatDifficulty::Normal, &context);
    }
    // A resumed enemy takes its UnitIndex from the saved unit number, so tests can name enemies by
    // the numbers they put in the save.
    CombatEnemy& EnemyOf(int unitId) {
        for (const auto& enemy : env.Enemies())
            if (enemy->UnitIndex() == unitId)
                return *enemy;
        Fail("No enemy {}", unitId);
    }
    UnitAction HeroCasts(std::vector<VOCombatSpellAction> actions, std::vector<int> targets) {
        // A deque does not move its elements when it grows at the end, so a reference to an
        // earlier card stays valid after later casts.
        auto& card = cards.emplace_back();
        card.Kind = "sp_test";
        card.Actions = std::move(actions);
        UnitSelections selections;
        // The list is still empty when the first selection is built, so the first target, and no
        // other, is flagged as the one aimed at.
        for (int target : targets)
            selections.push_back({EnemyOf(target).shared_from_this(), selections.empty()});
        return CombatHelper::CreateSpell(card)->Cast(env, *env.PlayerHero(), selections);
    }
    std::string SaveText() { return ToJson(env.GetNewSave()).ToText(); }

    std::deque<VOCombatPlayerSpell> cards;
};

TEST_F(FightTest, AReboundGoesToTheEnemyBesideTheOneHit) {
    using enum CombatUnitPosition;
    Start(SavedFight({EnemyAt(RearLeft, 11), EnemyAt(FrontLeft, 12), EnemyAt(FrontRight, 13)}));
    env.AddEffect(*env.PlayerHero(), Desc("rebound_mastery", {80}), true, false);
    int rebounds = 0;
    // At a chance of one half, forty casts all ending the same way has a likelihood of about 2 in
    // a million million, so the bounds at the end do not make the test flicker.
    for (int i = 0; i < 40; ++i) {
        const int before = EnemyOf(12).CurrentHealth();
        const UnitAction action =
            HeroCasts({{SpellAction::PhysicalDamageTarget, SpellActionValue{90}}}, {11}); // 9 of the hero's 10
        // Unchanged health on the neighbour means this cast did not rebound, and there is nothing
        // more to check.
        if (EnemyOf(12).CurrentHealth() == before)
            continue;
        ++rebounds;
        EXPECT_EQ(before - EnemyOf(12).CurrentHealth(), 5); // half of 9, rounded up
        // The rebound is filed under the enemy first hit, as a second line that names the unit it
        // went on to.
        const auto& lines = *action.actionAttackData[0].Data.Find(11);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[1].UnitId, 12);
    }
    // The enemy aimed at takes its full 9 from each cast, whether or not the hit rebounds: 1000 -
    // 360 = 640.
    EXPECT_EQ(EnemyOf(11).CurrentHealth(), 1000 - 40 * 9);
    // FrontRight is no neighbour of RearLeft, and it stays untouched as long as a neighbour can
    // take the rebound.
    EXPECT_EQ(EnemyOf(13).CurrentHealth(), 1000);
    // The chance is capped at 50: neither never nor always.
    EXPECT_GT(rebounds, 0);
    EXPECT_LT(rebounds, 40);
}

TEST_F(FightTest, DamageOverTimeTicksOnEachSideAtItsOwnStep) {
    using enum CombatUnitPosition;
    Start(SavedFight({EnemyAt(FrontCenter, 11)}));
    CombatEnemy& enemy = EnemyOf(11);
    CombatHero& hero = *env.PlayerHero();
    // The first value is the damage of each tick and the last is the number of ticks.
    env.AddEffect(enemy, Desc("spoilage", {12, 10, 2}), false, false);
    env.AddEffect(hero, Desc("spoilage", {7, 10, 2}), false, false);
    hero.ApplyShield(50);

    env.ProcessNewTurnUnitEffects(enemy);
    // The start of a turn hurts the enemy but not the hero, whose effects tick at the end of the
    // turn.
    env.ProcessNewTurnUnitEffects(hero);
    EXPECT_EQ(enemy.CurrentHealth(), 988);
    EXPECT_EQ(hero.CurrentHealth(), 100);
    env.ProcessEndTurnUnitEffects(hero);
    EXPECT_EQ(hero.CurrentHealth(), 93);
    // The tick goes straight to health; a shield of 50 would otherwise have swallowed all 7.
    EXPECT_EQ(hero.CurrentShield(), 50);
    env.ProcessEndTurnUnitEffects(hero);
    EXPECT_EQ(hero.CurrentHealth(), 86);
    // Two ticks use up the duration of 2, so the effect is gone after 100 - 7 - 7 = 86.
    EXPECT_TRUE(hero.Effects().empty());
}

TEST_F(FightTest, ALockedHarmThatUsesUpTheShieldLeavesTheRestOfTheTurnSound) {
    // The locked category makes the ignite a different class of harm from the poison added below,
    // which stays as configured.
    Conf::CombatEffects.FindForEdit(std::string("ignite"))->Category = EffectCategory::NegativeLocked;
    Start(SavedFight({EnemyAt(CombatUnitPosition::FrontCenter, 11)}));
    CombatHero& hero = *env.PlayerHero();
    env.AddEffect(hero, Desc("magickshield", {}), false, false);
    env.AddEffect(hero, Desc("ignite", {5, 3}), false, false);
    env.AddEffect(hero, Desc("poison", {4, 3}), false, false);
    // The magic shield is spent, and so removed, while the hero's effects are still being worked
    // through. The pass has to go on over the changed list and still reach the poison.
    EXPECT_NO_THROW(env.ProcessEndTurnUnitEffects(hero));
    EXPECT_FALSE(hero.HaveEffectMechanic(EffectMechanic::SoakNextHazard));
    // The shield soaks the ignite's 5 and only the poison's 4 gets through. Both harms still have
    // turns left, so two effects remain.
    EXPECT_EQ(hero.CurrentHealth(), 96);
    EXPECT_EQ(hero.Effects().size(), 2u);
}

TEST_F(FightTest, TheHudForeseesTheEnemiesTurn) {
    using enum CombatUnitPosition;
    Start(SavedFight({EnemyAt(FrontLeft, 11), EnemyAt(FrontRight, 12, 30)}));
    env.AddEffect(EnemyOf(12), Desc("spoilage", {50, 0, 2}), false, false);
    env.PlayerHero()->ApplyShield(4);
    const HealthDeltas deltas = env.CalcIncomingHealthDelta();
    // The shield counts as a gain and the hit as a loss: 4 - 10 = -6. Only one of the two enemies
    // is reckoned with, because the spoilage of 50 kills the one with 30 health before it can
    // strike.
    EXPECT_EQ(deltas.Of(env.PlayerHero()->UnitIndex()), 4 - 10);
    EXPECT_EQ(deltas.Of(11), 0);
    // The forecast gives the whole damage of the tick and does not stop at the 30 health the enemy
    // has.
    EXPECT_EQ(deltas.Of(12), -50);

    env.AddEffect(*env.PlayerHero(), Desc("punishment", {1000, 2}), false, false);
    // The punishment is enough to kill the remaining attacker before its hit lands, which leaves
    // the 4 points of shield alone in the sum.
    EXPECT_EQ(env.CalcIncomingHealthDelta().Of(env.PlayerHero()->UnitIndex()), 4);
}

TEST_F(FightTest, EveryEffectKindSurvivesTheRunSave) {
    CombatContextSave context = SavedFight({EnemyAt(CombatUnitPosition::RearCenter, 11)});
    for (const std::string& kind : CombatHelper::EffectKinds()) {
        CombatEffectDesc desc;
        desc.Kind = kind;
        const std::size_t count = CombatHelper::GetEffectModifiers(kind).size();
        // Values differ from one another so that a swapped or lost one shows in the text. A kind
        // with three modifiers gets 0, 3, 4, and a kind with a single one gets 2.
        for (std::size_t i = 0; i < count; ++i)
            desc.Values.push_back(i == 0 && count > 1 ? 0 : static_cast<int>(i) + 2);
        // These kinds keep part of their state as text, each in its own format, and need one that
        // can be read back.
        if (kind == "class_bonus")
            desc.SaveData = "hr_knight,1";
        else if (kind == "holy_stack")
            desc.SaveData = "8,9";
        else if (kind == "persistence_mastery")
            desc.SaveData = "[11,2]";
        else if (kind == "postatk_effchance")
            desc.SaveData = "poison 4 2";
        // The caster is the enemy in this same save, so the number refers to a unit that exists
        // after loading.
        desc.CasterId = 11;
        context.heroEffects.push_back(desc);
        context.fight->enemyList[0].Effects.push_back(desc);
    }
    Start(context);
    // An equal count shows that no kind was refused, merged with another or expired while the run
    // was loaded.
    ASSERT_EQ(env.PlayerHero()->Effects().size(), CombatHelper::EffectKinds().size());
    const std::string saved = SaveText();

    CombatSave read;
    ReadJson(Json::Parse(saved), read);
    // As the game does before it loads a run into its engine.
    CombatUnit::ResetGlobalIndexCount();
    PlayerSpell::ResetGlobalIndexCount();
    // A second engine starts without anything left over from the first, so whatever it holds has
    // come through the text.
    CombatEnv resumed{user, blessing};
    resumed.InitRegular(1, CombatDifficulty::Normal, &*read.Context);
    // Comparing the whole text catches any written field that is lost, changed or reordered on the
    // way.
    EXPECT_EQ(ToJson(resumed.GetNewSave()).ToText(), saved);
    EXPECT_EQ(resumed.PlayerHand().at(0).SpellIndex(), 3);
    EXPECT_EQ(resumed.Enemies().at(0)->Effects().size(), env.Enemies().at(0)->Effects().size());
}

TEST_F(FightTest, ASavedRunIsKeptOnlyWhenItFitsItsMapAndResumedOnce) {
    CombatSave save;
    save.mapId = 2;
    save.Context = SavedFight({EnemyAt(CombatUnitPosition::FrontCenter, 11)});
    // Loading only holds the run as a context. The fight begins with InitFromContext, which may
    // happen much later.
    env.InitFromNewSave(save);
    ASSERT_TRUE(env.HaveContext());
    // A save written before the resume keeps the run.
    EXPECT_EQ(ToJson(env.GetNewSave()).ToText(), ToJson(save).ToText());
    env.InitFromContext();
    EXPECT_FALSE(env.HaveContext());
    EXPECT_TRUE(env.InCombat());
    // The saved mapId of 2 leads to the map whose Id is 1; the two numbers are not
    // interchangeable.
    EXPECT_EQ(env.BoardMap()->Id, 1);
    EXPECT_EQ(env.Enemies().size(), 1u);

    // Row 9 does not exist on this map, so the run is dropped quietly and no map stays loaded
    // either.
    save.Context->m_CurrentPositionY = 9;
    env.InitFromNewSave(save);
    EXPECT_FALSE(env.HaveContext());
    EXPECT_FALSE(env.BoardMap());

    save.mapType = static_cast<BoardMapType>(7);
    // An unknown map type is treated more strictly than a bad position: it throws instead of
    // dropping the run.
    EXPECT_THROW(env.InitFromNewSave(save), std::out_of_range);
}

TEST_F(FightTest, ARunThatCannotResumeIsDroppedRatherThanTriedAtEveryStart) {
    CombatSave save;
    save.mapId = 2;
    save.Context = SavedFight({});
    // The fixture's saved fight already has a card with index 3 in hand, so this one repeats an
    // index that has to be unique.
    save.Context->playerDeckList.push_back({"sp_attack", 3});
    env.InitFromNewSave(save);
    EXPECT_THROW(env.InitFromContext(), std::exception);
    // A failed resume must give up the context as well, and must not leave a map or a hero from
    // the half-loaded run behind.
    EXPECT_FALSE(env.HaveContext());
    EXPECT_FALSE(env.BoardMap());
    EXPECT_FALSE(env.PlayerHero());
}

TEST_F(FightTest, WithFourAttackersOnePerColumnActs) {
    using enum CombatUnitPosition;
    std::vector<CombatEnemySave> enemies = {EnemyAt(FrontLeft, 11), EnemyAt(RearLeft, 12), EnemyAt(FrontCenter, 13),
                                            EnemyAt(FrontRight, 14)};
    // Units 11 and 12 share the left column. The one with fewer turns behind it goes first, so 12
    // attacks and 11 waits; 13 and 14 have their columns to themselves.
    enemies[0].m_TurnCount = 2;
    enemies[1].m_TurnCount = 1;
    Start(SavedFight(enemies));
    env.PlanEnemiesTurn(true);
    // Planning with true moves the turn counter on; the next test plans ten times with false and
    // finds it still at 0.
    EXPECT_EQ(env.TurnCounter(), 1);
    EXPECT_EQ(EnemyOf(11).NextTurn(), CombatEnemyTurn::Wait);
    for (int acting : {12, 13, 14})
        EXPECT_EQ(EnemyOf(acting).NextTurn(), CombatEnemyTurn::Attack) << acting;
}

TEST_F(FightTest, FiveAttackersLeaveTwoWaiting) {
    using enum CombatUnitPosition;
    Start(SavedFight({EnemyAt(FrontLeft, 11), EnemyAt(RearLeft, 12), EnemyAt(FrontCenter, 13), EnemyAt(RearCenter, 14),
                      EnemyAt(FrontRight, 15)}));
    // Turn counts are equal here, so the test leaves open which of a pair waits. It repeats the
    // planning to see that the numbers hold each time.
    for (int round = 0; round < 10; ++round) {
        env.PlanEnemiesTurn(false);
        int waiting = 0;
        for (const auto& enemy : env.Enemies())
            waiting += enemy->NextTurn() == CombatEnemyTurn::Wait;
        // The left and centre columns hold two enemies each and send one, so two wait while three
        // attack.
        EXPECT_EQ(waiting, 2);
        EXPECT_EQ(EnemyOf(15).NextTurn(), CombatEnemyTurn::Attack);
    }
    EXPECT_EQ(env.TurnCounter(), 0);
}

TEST_F(FightTest, TotemsAndHarmlessEnemiesPlanApart) {
    VOCombatEnemy totem = enemyRow;
    // The row is a wolf's in all but its kind, so the kind alone makes it plan a special turn.
    totem.Kind = "en_totem_storm";
    Conf::CombatEnemies.Add(totem);
    VOCombatEnemy harmless = enemyRow;
    harmless.Kind = "en_sheep";
    // Without damage an enemy has nothing to attack with, and planning leaves it at the wait it
    // was saved with.
    harmless.Damage = 0;
    Conf::CombatEnemies.Add(harmless);
    std::vector<CombatEnemySave> enemies = {EnemyAt(CombatUnitPosition::RearLeft, 11),
                                            EnemyAt(CombatUnitPosition::RearRight, 12)};
    enemies[0].Kind = "en_totem_storm";
    enemies[1].Kind = "en_sheep";
    enemies[1].m_NextTurn = CombatEnemyTurn::Wait;
    Start(SavedFight(enemies));
    env.PlanEnemiesTurn(true);
    EXPECT_EQ(EnemyOf(11).NextTurn(), CombatEnemyTurn::Special);
    EXPECT_EQ(EnemyOf(12).NextTurn(), CombatEnemyTurn::Wait);
}

TEST_F(FightTest, AnOldKnightsClassBonusIsBroughtUpToDate) {
    // This save has the older form of the effect, with the class as part of the kind and two
    // values instead of the text naming class and level.
    const std::string text = R"({"ContentVersion": 1, "mapType": 0, "mapId": 2, "difficulty": 0,
        "Context": {"heroHealth": 80, "heroEffects": [{"Kind": "class_bonus_knight", "Values": [3, 4]}]}})";
    env.LoadBytes(ByteView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    ASSERT_TRUE(env.HaveContext());
    env.InitFromContext();
    ASSERT_EQ(env.PlayerHero()->Effects().size(), 1u);
    const CombatEffectDesc saved = env.PlayerHero()->Effects().front()->GetSaveTotal();
    EXPECT_EQ(saved.Kind, "class_bonus");
    EXPECT_EQ(saved.SaveData, "hr_knight,1");
    // The mechanic comes from the bonus row set up in the constructor, which shows that the new
    // text was looked up and not merely stored.
    EXPECT_TRUE(env.PlayerHero()->HaveEffectMechanic(EffectMechanic::ModifyDamage));
}

TEST_F(FightTest, AResourcesBonusRaisesOnlyMagicDustAndRoundsUp) {
    Start(SavedFight({EnemyAt(CombatUnitPosition::FrontCenter, 10)}));
    // The rewards are worked out anew at each call, so the same lambda shows the state after each
    // added effect.
    const auto rewards = [&] {
        std::vector<std::pair<std::string, int>> counts;
        for (const VOCost& cost : env.TryApplyEffectResourcesBonus({VOCost("mdust", 50), VOCost("gold", 100)}))
            counts.emplace_back(cost.Kind, cost.Count());
        return counts;
    };
    using Counts = std::vector<std::pair<std::string, int>>;
    EXPECT_EQ(rewards(), (Counts{{"mdust", 50}, {"gold", 100}}));
    env.AddEffect(*env.PlayerHero(), Desc("resources_blessing", {20}), false, true);
    // 20 percent of 50 is 10, and the gold in the same list is left alone.
    EXPECT_EQ(rewards(), (Counts{{"mdust", 60}, {"gold", 100}}));
    // A second bonus adds its percent to the first, and a part of a dust counts as a whole one.
    env.AddEffect(*env.PlayerHero(), Desc("resources", {1}), false, true);
    // 21 percent of 50 is 10.5, and the sum of 60.5 is taken up to 61.
    EXPECT_EQ(rewards(), (Counts{{"mdust", 61}, {"gold", 100}}));
}

// The library's level, the hero's bonus and the run's upgrades add up, to the card's top level and no further.
TEST_F(FightTest, ACardsLevelInARunAddsTheHerosBonusAndItsUpgradesUpToItsTop) {
    Conf::CombatSpellsMaxLevels["sp_attack"] = 3;
    Conf::CombatSpellsMaxLevels["sp_fire"] = 3;
    struct Case {
        int library;
        std::vector<int> bonuses;
        int upgrades;
        // The first is the level of the kind, from library and bonuses; the second adds the
        // upgrades bought for one card.
        int kindLevel, cardLevel;
    };
    // The fourth case would reach 2 + 5 = 7 and stops at 3. In the fifth, the kind stands at 1 + 1
    // = 2 and the single upgrade lifts only the card, to 3.
    for (const Case& c : {Case{1, {}, 0, 1, 1}, Case{1, {1}, 0, 2, 2}, Case{1, {1, 1}, 0, 3, 3}, Case{2, {5}, 0, 3, 3},
                          Case{1, {1}, 1, 2, 3}, Case{1, {}, 2, 1, 3}}) {
        SCOPED_TRACE(testing::Message() << c.library << " + " << c.bonuses.size() << " bonuses + " << c.upgrades);
        user.SpellLevels["sp_attack"] = c.library;
        // A new start clears the bonuses and upgrades of the case before.
        Start(SavedFight({EnemyAt(CombatUnitPosition::FrontCenter, 11)}));
        for (int bonus : c.bonuses)
            env.AddEffect(*env.PlayerHero(), Desc("lvcard_equipment", {bonus}), false, true);
        // This copy is made before the upgrades and still reports them below, so they are found
        // through the card's index and are not part of the card itself.
        const PlayerSpell card = env.PlayerDeck().front();
        for (int i = 0; i < c.upgrades; ++i)
            env.CardLevelUp(card.SpellIndex(), false);
        EXPECT_EQ(env.GetSpellLevel("sp_attack"), c.kindLevel);
        EXPECT_EQ(env.GetSpellLevel(card), c.cardLevel);
        EXPECT_EQ(env.GetSpellRow(card).Level, c.cardLevel);
        // A card at its top is offered no upgrade.
        const bool offered = std::ranges::any_of(
            env.GetCardLevelUpList(), [&](const PlayerSpell& each) { return each.SpellIndex() == card.SpellIndex(); });
        EXPECT_EQ(offered, c.cardLevel < 3);
        EXPECT_EQ(user.SpellLevels["sp_attack"], c.library) << "the library keeps its own level";
    }
}

// A chest's count grows by the summed percent, rounded up; the table keeps its own count.
TEST_F(FightTest, ATreasureBonusRaisesAChestsRewardRoundedUp) {
    VOBoardChest chest;
    chest.Kind = "gold1";
    chest.Value = VOCost(VOCost::Gold, 15);
    Conf::BoardChests.Add(chest);
    // The cell names its chest by kind, and the reward is looked up in the table from there.
    const VOBoardCell cell(BoardCellType::Chest, "gold1", 0, 0);
    struct Case {
        std::vector<int> bonuses;
        int count;
    };
    // 15 raised by 10 percent is 16.5, which becomes 17; by 10 + 5 percent it is 17.25, which
    // becomes 18.
    for (const Case& c : {Case{{}, 15}, Case{{10}, 17}, Case{{10, 5}, 18}, Case{{100}, 30}}) {
        SCOPED_TRACE(c.count);
        Start(SavedFight({EnemyAt(CombatUnitPosition::FrontCenter, 11)}));
        for (int bonus : c.bonuses)
            env.AddEffect(*env.PlayerHero(), Desc("treasure_equipment", {bonus}), false, true);
        EXPECT_EQ(env.CalcChestReward(cell), VOCost(VOCost::Gold, c.count));
    }
    EXPECT_EQ(Conf::GetBoardChest("gold1")->Value.Count(), 15);
}

} // namespace
} // namespace vm::test
