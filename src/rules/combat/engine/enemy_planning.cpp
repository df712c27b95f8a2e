// What each enemy will do in the coming enemy turn.
#include "base/collections.h"
#include "base/log.h"
#include "kit/quorvane.h"
#include "rules/combat/engine/combat_env.h"
#include "rules/combat/spells/base_spell.h"
#include "rules/game_rules.h"
#include "rules/util/utils.h"

namespace vm {
namespace {

using Attackers = std::vector<CombatEnemy*>;

// Chooses the coming turn of the enemies that have base damage. PlanEnemiesTurn first advances the
// round if asked, then plans totems apart and shuffles the other attackers. Up to three attackers
// are planned in that random order by PlanInTurn. With more, they are split by column into three
// active ones and a waiting rest, from which one may still be called on. Both ways share one rule:
// once an attacker has taken its special, later ones in the pass are not offered theirs.
void LogPlan(const CombatEnemy& enemy) {
    Log::Info("Next Turn: {}/{}: {}", EnumName(enemy.UnitPosition()), enemy.Kind(), EnumName(enemy.NextTurn()));
}

/// Plans in order; only the first to take its special may use it.
void PlanInTurn(const Attackers& attackers) {
    bool specialTaken = false;
    for (CombatEnemy* enemy : attackers) {
        // CalcNextTurn has to stay on the left of the "or": behind specialTaken it would be
        // short-circuited, and the enemies after the first special would get no plan.
        specialTaken = enemy->CalcNextTurn(false, !specialTaken) == CombatEnemyTurn::Special || specialTaken;
        LogPlan(*enemy);
    }
}

struct Column {
    CombatUnitPosition front, rear;
};

} // namespace

// Gives the first boss in list order, or null; callers have to handle a fight without one.
CombatEnemy* CombatEnv::FindBoss() const {
    for (const auto& enemy : m_Enemies)
        if (enemy->IsBoss())
            return enemy.get();
    return nullptr;
}

void CombatEnv::PlanEnemiesTurn(bool isCounter) {
    // A call without isCounter plans again inside the same round: the counter, the rating boss's
    // modifier and the round statistics stay as they are.
    if (isCounter) {
        ++unitTurnCounter;
        if (IsRatingMap()) {
            if (CombatEnemy* boss = FindBoss()) {
                // The modifier is set after the counter has gone up and before any planning, and
                // UpdateStats then brings it into the boss's numbers.
                boss->SetAddModDamage(CalcEnemyModDamageRatingBoss());
                boss->UpdateStats(*this);
            } else {
                Quorvane::ReportError("CombatEnv", "PlanEn..: null ratingBoss");
            }
            GameRules::SendFactToStat("CombatEnv", IsRatingAndFinalRound() ? "RatingRoundFinal" : "RatingRound",
                                      {{"num", std::to_string(unitTurnCounter)}});
            DebugRatingCombatAction(CombatActionType::Round, unitTurnCounter);
        }
    }

    Attackers attackers;
    int totems = 0;
    for (const auto& enemy : m_Enemies) {
        // An enemy without base damage gets no new plan here and takes up none of the three active
        // places.
        if (enemy->BaseDamage() == 0)
            continue;
        // Totems may use their special whatever the others do, and they don't count towards the
        // limit of three.
        if (enemy->IsTotem()) {
            enemy->CalcNextTurn(false, true);
            ++totems;
        } else {
            attackers.push_back(enemy.get());
        }
    }
    std::vector<std::pair<int, CombatEnemy*>> keyed;
    // The shuffle pairs each attacker with a random key and sorts by the key alone, so pointer
    // values have no say in the order and equal keys keep list order.
    for (CombatEnemy* enemy : attackers)
        keyed.emplace_back(Utils::RandomNext(), enemy);
    StableSortBy(keyed, &std::pair<int, CombatEnemy*>::first);
    for (std::size_t i = 0; i < keyed.size(); ++i)
        attackers[i] = keyed[i].second;
    Log::Info("Plan Enemies Turn, turn: {}, enemy count: {}, totem count: {}", unitTurnCounter, attackers.size(),
              totems);

    if (attackers.size() <= 3) {
        PlanInTurn(attackers);
        return;
    }

    // One attacker per column acts; the others mostly wait.
    Attackers active;
    Attackers inactive;
    using enum CombatUnitPosition;
    for (const Column column :
         {Column{FrontLeft, RearLeft}, Column{FrontCenter, RearCenter}, Column{FrontRight, RearRight}}) {
        const auto at = [&](CombatUnitPosition position) -> CombatEnemy* {
            for (CombatEnemy* enemy : attackers)
                if (enemy->UnitPosition() == position)
                    return enemy;
            return nullptr;
        };
        CombatEnemy* front = at(column.front);
        CombatEnemy* rear = at(column.rear);
        // A column with a single attacker always sends it; an empty column adds nobody.
        if (!front || !rear) {
            if (front || rear)
                active.push_back(front ? front : rear);
            continue;
        }
        // The one with fewer turns behind it acts: with front at 2 and rear at 1, the rear goes. A
        // tie goes to the rear in round 1 of the turn order hint, otherwise to a coin toss.
        bool rearActs;
        if (front->TurnCount() != rear->TurnCount())
            rearActs = rear->TurnCount() < front->TurnCount();
        else if (IsTutorialFlagActiveAndCellOk(TutorialFlag::TurnOrderHint) && unitTurnCounter == 1)
            rearActs = true;
        else
            rearActs = Utils::Random().Next(2) != 0;
        active.push_back(rearActs ? rear : front);
        inactive.push_back(rearActs ? front : rear);
    }
    // Attackers that stand nowhere in a column are left out of the turn, as those beyond the six places.
    if (inactive.empty())
        Fail("calcSideEnemies resulted in no inactiveEnemies");
    // Two full columns and an empty one give two active and two waiting. One of the waiting with
    // the fewest turns is moved over, which makes three active and one waiting.
    if (active.size() <= 2) {
        int least = IntMax;
        for (const CombatEnemy* enemy : inactive)
            least = std::min(least, enemy->TurnCount());
        Attackers candidates;
        for (CombatEnemy* enemy : inactive)
            if (enemy->TurnCount() == least)
                candidates.push_back(enemy);
        CombatEnemy* chosen = candidates[static_cast<std::size_t>(Utils::RandomIndex(candidates))];
        active.push_back(chosen);
        std::erase(inactive, chosen);
    }
    if (active.size() != 3)
        Fail("calcSideEnemies resulted in incorrect active enemies");

    bool specialTaken = false;
    bool supportSpecial = false;
    for (CombatEnemy* enemy : active) {
        // supportSpecial notes that the special taken is not an attack, so one attacker fewer
        // strikes this turn.
        if (enemy->CalcNextTurn(false, !specialTaken) == CombatEnemyTurn::Special) {
            specialTaken = true;
            supportSpecial = supportSpecial || !enemy->IsSpecialAttacking();
        }
        LogPlan(*enemy);
    }

    CombatEnemy* acting = nullptr;
    bool actingUsesSpecial = false;
    // A support special is made up for by a random waiting enemy, which acts without its special.
    // If nobody took a special, a waiting enemy with a ready support special may use it. After an
    // attacking special, all of them wait.
    if (supportSpecial) {
        acting = inactive[static_cast<std::size_t>(Utils::RandomIndex(inactive))];
    } else if (!specialTaken) {
        Attackers candidates;
        for (CombatEnemy* enemy : inactive)
            if (enemy->CanUseSpecialOnNextTurn() && !enemy->IsSpecialAttacking())
                candidates.push_back(enemy);
        if (!candidates.empty()) {
            acting = candidates[static_cast<std::size_t>(Utils::RandomIndex(candidates))];
            actingUsesSpecial = true;
        }
    }
    for (CombatEnemy* enemy : inactive) {
        if (enemy == acting)
            enemy->CalcNextTurn(false, actingUsesSpecial);
        else
            enemy->CalcNextTurn(true, false);
        LogPlan(*enemy);
    }
}

} // namespace vm
