// One enemy's turn: its plan carried out, and what runs out at its end.
#include "base/collections.h"
#include "rules/combat/effects/combat_helper.h"
#include "rules/combat/engine/combat_env.h"
#include "rules/combat/spells/base_spell.h"
#include "rules/config/conf.h"
#include "rules/util/utils.h"

#include <stdexcept>

namespace vm {
namespace {

// Carries out the plan an enemy was given, then handles the effects that run out as its turn ends.
// EnemyTurn calls EnemyTurnAction for the special or the plain attack, and both end in a spell
// cast whose result is queued as an action. Expired effects may replace the enemy with others
// through RemoveEnemy and SpawnEnemies. Primary wraps chosen units as main targets for those
// casts.
UnitSelections Primary(std::vector<UnitPtr> units) {
    UnitSelections targets;
    for (UnitPtr& unit : units)
        targets.push_back({std::move(unit), true});
    return targets;
}

} // namespace

void CombatEnv::EnemyTurn(CombatEnemy& enemy) {
    // The enemy may leave the fight on the way; keep it for the rest of its turn.
    const auto keep = enemy.shared_from_this();
    enemy.OnNewTurn(false);
    // An enemy that waits or is incapacitated skips NewTurnComplete as well as the action, yet its
    // effects below still run down.
    if (enemy.NextTurn() != CombatEnemyTurn::Wait && !enemy.HaveEffectMechanic(EffectMechanic::Incapacitated)) {
        EnemyTurnAction(enemy);
        enemy.NewTurnComplete();
    }
    for (const OnEffectDurationEndData& end : ProcessEndTurnUnitEffects(enemy)) {
        // Spawn is the one variant handled here; another value throws, so a new variant needs its
        // own branch.
        if (end.Variant != OnEffectDurationEndVariant::Spawn)
            throw std::out_of_range("Variant: " + std::to_string(static_cast<int>(end.Variant)));
        // An enemy that is already dead is not replaced by its spawn.
        if (enemy.CurrentHealth() <= 0)
            continue;
        // The place is read first and the enemy removed before spawning, so the newcomers find it
        // free. The empty list means that this removal pays nothing.
        const CombatUnitPosition place = enemy.UnitPosition();
        RemoveEnemy(enemy, {});
        SpawnEnemies(end.SpawnKind, end.SpawnCount, place);
    }
}

void CombatEnv::EnemyTurnAction(CombatEnemy& caster) {
    const auto self = std::static_pointer_cast<CombatUnit>(caster.shared_from_this());
    std::vector<UnitPtr> others;
    for (const auto& enemy : m_Enemies)
        if (enemy.get() != &caster)
            others.push_back(enemy);

    if (caster.NextTurn() == CombatEnemyTurn::Special) {
        BaseEnemySpell& spell = Require(caster.Spell(), "The enemy's special");
        std::vector<UnitPtr> targets;
        switch (spell.Targeting()) {
        case EnemyTargeting::All:
            // This list includes the caster, unlike others above.
            targets.assign(m_Enemies.begin(), m_Enemies.end());
            break;
        case EnemyTargeting::AllyOrSelf:
            // The caster is chosen just when it stands alone; with allies present the pick is
            // among them.
            targets.push_back(others.empty() ? self : others[static_cast<std::size_t>(Utils::RandomIndex(others))]);
            break;
        case EnemyTargeting::Boss:
            // Without a boss the target list stays empty, and the spell is still cast and its
            // charge spent.
            if (CombatEnemy* boss = FindBoss())
                targets.push_back(boss->shared_from_this());
            break;
        case EnemyTargeting::Enemy:
            targets.push_back(m_PlayerHero);
            break;
        case EnemyTargeting::Self:
            targets.push_back(self);
            break;
        default:
            throw std::out_of_range("Targeting: " + EnumName(spell.Targeting()));
        }
        // The action is queued after the cast has returned, so anything the cast queues itself
        // comes before it.
        UnitAction action = spell.Cast(*this, caster, Primary(std::move(targets)));
        caster.SpendSpellCharge();
        AddAction(std::move(action));
        return;
    }

    UnitPtr target = m_PlayerHero;
    if (caster.HaveEffectMechanic(EffectMechanic::Madness)) {
        // A mad enemy draws from the hero and the other enemies, not itself. With two allies the
        // list holds three units, one of them the hero; alone, it still hits the hero.
        others.insert(others.begin(), m_PlayerHero);
        target = others[static_cast<std::size_t>(Utils::RandomIndex(others))];
    }
    const auto attack =
        CombatHelper::CreateSpell(Require(Conf::GetCombatEnemySpell("sm_attack", TRarity::Common), "The plain attack"));
    // The looks are optional: a kind without a config row of its own attacks with the spell's
    // default ones.
    const SpellConfig* looks = Conf::GetEnemySpellConfig("sm_attack_" + caster.Kind());
    AddAction(looks ? attack->Cast(*this, caster, Primary({target}), *looks)
                    : attack->Cast(*this, caster, Primary({target})));
}

void CombatEnv::RemoveEnemy(CombatEnemy& enemy, Costs rewards) {
    const auto found = std::ranges::find_if(m_Enemies, [&](const auto& other) { return other.get() == &enemy; });
    if (found == m_Enemies.end())
        Fail("Enemy not found in CombatEnv enemies");
    // Holds the enemy past the erase, because the totem clean-up and the action at the end still
    // read it.
    const std::shared_ptr<CombatEnemy> removed = *found;
    m_Enemies.erase(found);
    if (removed->IsTotem()) {
        if (m_PlayerHero)
            TryRemoveCasterEffectsFromUnit(*removed, *m_PlayerHero);
        // Walks a copy of the list, so that the loop stays valid if taking effects off changes
        // m_Enemies.
        for (const auto& other : EnemyList(m_Enemies))
            TryRemoveCasterEffectsFromUnit(*removed, *other);
    }
    // Stats are refreshed after the totem's effects are gone, so the remaining units no longer
    // count them.
    for (const auto& other : m_Enemies)
        other->UpdateStats(*this);
    if (m_PlayerHero)
        m_PlayerHero->UpdateStats(*this);
    AddAction(RemoveEnemyAction{UpdateEnemyData::Create(*removed), std::move(rewards)});
}

} // namespace vm
