// What the HUD shows of the coming enemy turn, and the snapshots that actions carry.
#include "base/collections.h"
#include "kit/quorvane.h"
#include "rules/combat/engine/combat_env.h"
#include "rules/combat/spells/base_spell.h"
#include "rules/config/conf.h"
#include "rules/model/user_env.h"
#include "rules/util/utils.h"

namespace vm {
namespace {

void ReportUnhandledSpell(const BaseEnemySpell& spell) {
    Quorvane::ReportError("[CombatEnv]", "CalcIncomingHealthDelta: unhandled enemy spell: " + spell.SpellData().Kind);
}

/// One unit's running value: its shield less what is predicted to reach it.
struct Prediction {
    const CombatUnit* unit;
    // Below zero it is health lost: a shield of 10 less a hit of 15 leaves -5. Above zero it is
    // shield left over.
    int value;
    // Once false, the unit no longer acts in the forecast and gets no bonus or healing from
    // allies.
    bool alive;
    // Percentages given by specials earlier in the order, used when this unit's own attack is
    // reached.
    std::vector<int> damageBonuses;

    // At least one point must remain: health 4 with a value of -4 counts as dead.
    bool Survives() const { return SaturatingAdd(unit->CurrentHealth(), value) >= 1; }
    void Hit(const CombatUnit& target, int damage) { value = SaturatingAdd(value, -target.CalcRawDamage(damage)); }
};

// Each entry is a separate hit through CalcRawDamage, so it eats into the shield before it counts
// as lost health.
void PredictDamageOverTime(Prediction& prediction) {
    for (const EffectMechanicValue& entry :
         prediction.unit->GetEffectsController().EntriesOf(EffectMechanic::DamageOverTime))
        prediction.Hit(*prediction.unit, entry.Value());
}

// Applies a special to the caster and those after it in turn order. Enemies before it are left as
// they are, so a damage bonus reaches only attacks still to come.
void PredictSpecialOnAll(const CombatEnemy& caster, const BaseEnemySpell& spell, std::vector<Prediction>& enemies,
                         std::size_t from) {
    for (const VOCombatSpellAction& action : spell.SpellData().Actions) {
        if (action.Action == SpellAction::EffectTarget && action.As<SpellActionEffectValue>().Kind == "damage") {
            const CombatEffectDesc desc = action.As<SpellActionEffectValue>().CreateCombatEffectDesc(caster);
            for (std::size_t i = from; i < enemies.size(); ++i)
                if (enemies[i].alive)
                    enemies[i].damageBonuses.push_back(At(desc.Values, 0));
        } else if (action.Action == SpellAction::HealTarget) {
            for (std::size_t i = from; i < enemies.size(); ++i) {
                Prediction& ally = enemies[i];
                if (!ally.alive)
                    continue;
                const int maxHealth = ally.unit->CurrentMaxHealth();
                const int heal = Utils::ValueOfPercent(maxHealth, action.As<SpellActionValue>().Value);
                const int current = ally.unit->CurrentHealth() + ally.value - ally.unit->CurrentShield();
                // Healing is cut at the maximum: an untouched enemy with 90 of 100 health and a
                // heal of 20 gains 10, not 20.
                ally.value += std::min(SaturatingAdd(current, heal), maxHealth) - current;
            }
        } else {
            ReportUnhandledSpell(spell);
        }
    }
}

// Adds up what each action of the spell takes from the hero. Physical and magical damage use
// different stats of the caster, and a custom action brings its own calculation.
void PredictSpecialOnHero(const CombatEnemy& caster, const BaseEnemySpell& spell, Prediction& hero) {
    for (const VOCombatSpellAction& action : spell.SpellData().Actions) {
        switch (action.Action) {
        case SpellAction::PhysicalDamageTarget:
            hero.Hit(*hero.unit, action.As<SpellActionValue>().ApplyAsPhysicalModifier(caster.CurrentDamage()));
            break;
        case SpellAction::MagicalDamageTarget:
            hero.Hit(*hero.unit, action.As<SpellActionValue>().ApplyAsMagicalModifier(caster.CurrentMagicDamage()));
            break;
        // These kinds add nothing to the forecast. They are listed so that they do not fall
        // through to the error report.
        case SpellAction::HolyDamageTarget:
        case SpellAction::PhysicalShieldDamageTarget:
        case SpellAction::PhysicalLifestealDamageTarget:
        case SpellAction::EffectTarget:
            break;
        case SpellAction::Custom:
            hero.Hit(*hero.unit, spell.CustomCalcIncomingDamage(caster));
            break;
        default:
            ReportUnhandledSpell(spell);
        }
    }
}

} // namespace

// Plays the coming enemy turn on local predictions, in the same order as EnemyNewTurn, and changes
// nothing in the fight. An earlier enemy can therefore strengthen or heal a later one. Without a
// hero the result is empty.
HealthDeltas CombatEnv::CalcIncomingHealthDelta(const HealthDeltas& preview) const {
    HealthDeltas result;
    if (!m_PlayerHero)
        return result;
    Prediction hero{m_PlayerHero.get(), m_PlayerHero->CurrentShield(), true, {}};
    PredictDamageOverTime(hero);

    std::vector<Prediction> enemies;
    for (const auto& enemy : m_Enemies) {
        // The previewed change is applied before anyone acts: a shield of 5 and a preview of -12
        // start at -7. An enemy that would already be dead takes no turn.
        Prediction& prediction = enemies.emplace_back(
            Prediction{enemy.get(), SaturatingAdd(preview.Of(enemy->UnitIndex()), enemy->CurrentShield()), true, {}});
        prediction.alive = prediction.Survives();
    }

    for (std::size_t i = 0; i < enemies.size(); ++i) {
        Prediction& prediction = enemies[i];
        const CombatEnemy& caster = *m_Enemies[i];
        // An enemy whose turn has begun this round is skipped, or its effects and its blow would
        // be counted twice.
        if (!prediction.alive || Contains(m_EnemyHadTurnIndexes, caster.UnitIndex()))
            continue;
        const CombatEnemyTurn plan = caster.NextTurn();
        // Damage over time comes before the action, as in the real turn, so an enemy it kills does
        // no harm.
        PredictDamageOverTime(prediction);
        if (!prediction.Survives()) {
            prediction.alive = false;
            continue;
        }
        const bool incapacitated = caster.HaveEffectMechanic(EffectMechanic::Incapacitated);
        if (plan == CombatEnemyTurn::Attack && !incapacitated) {
            // Punishment strikes the attacker before its own blow is counted. If that kills it,
            // the hero takes nothing from it.
            const int punishment = m_PlayerHero->GetMechanicValue(EffectMechanic::PunishmentDamage);
            if (punishment > 0)
                prediction.Hit(caster, punishment);
            if (!prediction.Survives()) {
                prediction.alive = false;
                continue;
            }
        }
        // An incapacitated enemy has still taken its damage over time above. Only its action is
        // dropped.
        if (incapacitated || plan == CombatEnemyTurn::Wait)
            continue;
        if (plan == CombatEnemyTurn::Special) {
            const BaseEnemySpell* spell = caster.Spell();
            if (!spell)
                continue;
            if (spell->Targeting() == EnemyTargeting::All)
                PredictSpecialOnAll(caster, *spell, enemies, i);
            else if (spell->Targeting() == EnemyTargeting::Enemy)
                PredictSpecialOnHero(caster, *spell, hero);
        } else if (plan == CombatEnemyTurn::Attack) {
            int hit = caster.CurrentDamage();
            // The bonuses compound: 100 with 10 and then 20 percent becomes 110 and then 132, not
            // 130.
            for (int percent : prediction.damageBonuses)
                hit = SaturatingAdd(hit, Utils::ValueOfPercent(hit, percent));
            hero.Hit(*m_PlayerHero, hit);
        } else {
            Quorvane::ReportError("[CombatEnv]",
                                  fmt::format("CalcIncomingHealthDelta: unhandled enemy turn: {}", EnumName(plan)));
        }
    }

    // The hero's entry comes first, then one for each enemy, including those predicted to die.
    result.Entries.emplace_back(m_PlayerHero->UnitIndex(), hero.value);
    for (const Prediction& prediction : enemies)
        result.Entries.emplace_back(prediction.unit->UnitIndex(), prediction.value);
    return result;
}

UpdateHeroData CombatEnv::CreateUpdateHeroData() const {
    if (!m_PlayerHero)
        return {};
    const int level = _user.GetCost("mastery_level");
    float progress = 1;
    // Progress is the share of the way between two thresholds: with 100 behind, 250 ahead and 175
    // held, it is 75 / 150 = 0.5. Level 0 counts from zero, and without a row for the level the
    // bar stays full at 1.
    if (const VOExp* next = Conf::GetMasteryExp(level)) {
        const VOExp* previous = level > 0 ? Conf::GetMasteryExp(level - 1) : nullptr;
        const int from = previous ? previous->Value : 0;
        progress = static_cast<float>(_user.GetCost("mastery_exp") - from) / static_cast<float>(next->Value - from);
    }
    return UpdateHeroData::Create(*m_PlayerHero, level, progress);
}

// An enemy can still be in the list with no health left, and such entries are kept out of the
// snapshot.
std::vector<UpdateEnemyData> CombatEnv::CreateUpdateEnemyData() const {
    std::vector<UpdateEnemyData> enemies;
    for (const auto& enemy : m_Enemies)
        if (enemy->CurrentHealth() > 0)
            enemies.push_back(UpdateEnemyData::Create(*enemy));
    return enemies;
}

} // namespace vm
