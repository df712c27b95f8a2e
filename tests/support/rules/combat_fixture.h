#pragma once

#include "rules/combat/effects/combat_helper.h"
#include "rules/combat/engine/combat_env.h"
#include "rules/combat/units/combat_enemy.h"
#include "rules/combat/units/combat_hero.h"
#include "rules/config/enemies.h"
#include "rules/model/hero.h"
#include "support/rules/effects_fixture.h"
#include "support/rules/player_fixture.h"

namespace vm::test {

/// A fight saved in progress against these enemies: the hero at 100 health with three action points, two attack cards
/// in the deck and a third in the hand.
inline CombatContextSave SavedFight(std::vector<CombatEnemySave> enemies) {
    CombatContextSave context;
    context.heroHealth = 100;
    context.playerDeckList = {{"sp_attack", 1}, {"sp_attack", 2}};
    FightSave& fight = context.fight.emplace();
    fight.m_CurrentActionPoints = fight.m_CurrentMaxActionPoints = 3;
    fight.playerHandList = {{"sp_attack", 3}};
    fight.enemyList = std::move(enemies);
    return context;
}

/// The player's models with a fight engine over them, a row for every effect kind, and fighters made to order.
class CombatFixture : public PlayerFixture {
protected:
    CombatFixture() {
        AddEffectRows();
        VOHero paladin;
        paladin.Kind = "hr_paladin";
        paladin.Class = "paladin";
        paladin.Level = 1;
        paladin.Health = 100;
        paladin.Damage = 10;
        paladin.ActionPoints = 3;
        Conf::HeroList.Add(paladin);
        enemyRow.Kind = "en_wolf";
        enemyRow.Health = 100;
        enemyRow.Damage = 10;
        CombatUnit::ResetGlobalIndexCount();
    }

    std::shared_ptr<CombatHero> MakeHero(std::string kind = "hr_paladin") {
        auto hero = std::make_shared<CombatHero>(Hero::Create(std::move(kind), 1, 1), blessing.CampBlessing);
        hero->UpdateStats(env);
        return hero;
    }
    std::shared_ptr<CombatEnemy> MakeEnemy(const VOCombatEnemy& row) {
        auto enemy = std::make_shared<CombatEnemy>(row, true, CombatUnitPosition::FrontCenter, nullptr, 1.f, 1.f, 1.f,
                                                   1.f, std::vector<std::string>{});
        enemy->UpdateStats(env);
        return enemy;
    }
    std::shared_ptr<CombatEnemy> MakeEnemy() { return MakeEnemy(enemyRow); }
    /// A wolf of a saved fight, at that place with that much health, about to attack.
    static CombatEnemySave SavedWolf(int unitId, CombatUnitPosition position, int health) {
        return {.UnitId = unitId,
                .Kind = "en_wolf",
                .m_RewardApplies = true,
                .m_UnitPosition = position,
                .m_BaseModHealth = 1,
                .m_AddModHealth = 1,
                .m_BaseModDamage = 1,
                .m_AddModDamage = 1,
                .m_CurrentHealth = health,
                .m_NextTurn = CombatEnemyTurn::Attack};
    }

    static CombatEffectDesc Desc(std::string kind, std::vector<int> values, std::string saveData = {}) {
        return MakeDesc(std::move(kind), std::move(values), std::move(saveData));
    }
    /// The messages that wait for the next action.
    std::vector<std::string> Messages() {
        env.TryShowAccumulatedMessages();
        std::vector<std::string> texts;
        if (env.IsActions())
            for (const CombatActionMessage& message : env.Actions().back().ActionMessages)
                texts.push_back(message.Message);
        env.ResetActions();
        return texts;
    }

    CombatEnv env{user, blessing};
    VOCombatEnemy enemyRow;
};

} // namespace vm::test
