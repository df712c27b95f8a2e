/*
 * Builds an enemy from its table row or from a save, scales its numbers, and runs its cycle of
 * planning and charging a special. The multipliers act on health, damage and shields, while the
 * defence stays as the row has it. CalcNextTurn stores a plan that looks one turn of charge ahead,
 * and OnNewTurn then adds that charge and refills the shield. Planning can itself set the charge
 * back, so the calls depend on each other's order. GetSave and the second constructor mirror each
 * other, except that the effects are left for the caller to restore.
 */
#include "rules/combat/units/combat_enemy.h"

#include "base/collections.h"
#include "base/record.h"
#include "rules/combat/spells/base_spell.h"
#include "rules/config/enemies.h"
#include "rules/config/references.h"

namespace vm {
namespace {

constexpr int FullCharge = References::ENEMY_SPELL_CHARGE_REQUIRED;

// Rounds up once, after both multipliers: 15 with 0.5 and 1.1 is 8.25 and gives 9. Rounding after
// each step could give a different number.
int Scaled(float baseMod, int value, float addMod) {
    return CeilToInt(baseMod * static_cast<float>(value) * addMod);
}

} // namespace

// A new member of the save has to be listed here, filled in GetSave and read in the loading
// constructor, or it is lost between runs.
void CombatEnemySave::Fields(Record& record) {
    record("UnitId", UnitId);
    record("Kind", Kind);
    record("m_RewardApplies", m_RewardApplies);
    record("m_UnitPosition", m_UnitPosition);
    record("m_BaseModHealth", m_BaseModHealth);
    record("m_AddModHealth", m_AddModHealth);
    record("m_BaseModDamage", m_BaseModDamage);
    record("m_AddModDamage", m_AddModDamage);
    record("m_SpellCharge", m_SpellCharge);
    record("m_CurrentHealth", m_CurrentHealth);
    record("m_CurrentShield", m_CurrentShield);
    record("m_TurnCount", m_TurnCount);
    record("m_NextTurn", m_NextTurn);
    record("Effects", Effects);
    record("Immunities", Immunities);
}

// An override that holds an empty list still counts as given, and leaves the enemy with no
// immunities instead of drawing them from the row.
CombatEnemy::CombatEnemy(const VOCombatEnemy& enemy, bool rewardApplies, CombatUnitPosition position,
                         std::shared_ptr<BaseEnemySpell> spell, float baseModHealth, float addModHealth,
                         float baseModDamage, float addModDamage,
                         std::optional<std::vector<std::string>> overrideImmunities)
    : _enemy(enemy), _rewardApplies(rewardApplies), _baseModHealth(baseModHealth), _addModHealth(addModHealth),
      _baseModDamage(baseModDamage), _addModDamage(addModDamage), _position(position), _spell(std::move(spell)),
      _immunities(overrideImmunities ? std::move(*overrideImmunities) : enemy.CalcNewImmunities()) {
    // The order matters: the shield is computed from the current defence, which ResetStats sets,
    // and is topped up from the 0 set here.
    SetHealthAndShield(BaseHealth(), 0);
    ResetStats();
    CalcEnemyShield();
}

CombatEnemy::CombatEnemy(const VOCombatEnemy& enemy, std::shared_ptr<BaseEnemySpell> spell, const CombatEnemySave& data)
    : CombatUnit(data.UnitId), _enemy(enemy), _rewardApplies(data.m_RewardApplies),
      _baseModHealth(data.m_BaseModHealth), _addModHealth(data.m_AddModHealth), _baseModDamage(data.m_BaseModDamage),
      _addModDamage(data.m_AddModDamage), _position(data.m_UnitPosition), _spell(std::move(spell)),
      _immunities(data.Immunities ? *data.Immunities : enemy.CalcNewImmunities()), _turnCount(data.m_TurnCount),
      _nextTurn(data.m_NextTurn) {
    // The range test relies on the order of the enum, with RearLeft as the first enemy place and
    // RearCenter as the last.
    if (_position < CombatUnitPosition::RearLeft || _position > CombatUnitPosition::RearCenter)
        Fail("The saved enemy {} stands at the unknown place {}", Kind(), static_cast<int>(_position));
    if (!IsDefined(_nextTurn))
        Fail("The saved enemy {} has the unknown plan {}", Kind(), _nextTurn);
    SetSpellCharge(data.m_SpellCharge);
    // The shield is taken as saved, with no call of CalcEnemyShield, since topping it up here
    // would give back on loading what the fight had already worn down.
    SetHealthAndShield(data.m_CurrentHealth, data.m_CurrentShield);
    ResetStats();
}

// The immunities are written even when they came from the row, so that loading does not draw a new
// set.
CombatEnemySave CombatEnemy::GetSave() const {
    CombatEnemySave save{.UnitId = UnitIndex(),
                         .Kind = Kind(),
                         .m_RewardApplies = _rewardApplies,
                         .m_UnitPosition = _position,
                         .m_BaseModHealth = _baseModHealth,
                         .m_AddModHealth = _addModHealth,
                         .m_BaseModDamage = _baseModDamage,
                         .m_AddModDamage = _addModDamage,
                         .m_SpellCharge = SpellCharge(),
                         .m_CurrentHealth = CurrentHealth(),
                         .m_CurrentShield = CurrentShield(),
                         .m_TurnCount = _turnCount,
                         .m_NextTurn = _nextTurn,
                         .Effects = {},
                         .Immunities = _immunities};
    for (const EffectPtr& effect : Effects())
        save.Effects.push_back(effect->GetSaveTotal());
    return save;
}

const std::string& CombatEnemy::Kind() const {
    return _enemy.Kind;
}

const std::string& CombatEnemy::Class() const {
    static const std::string name = "enemy";
    return name;
}

bool CombatEnemy::IsBoss() const {
    return _enemy.Type == VOCombatEnemyType::Boss;
}

bool CombatEnemy::IsElite() const {
    return _enemy.Type == VOCombatEnemyType::Elite;
}

bool CombatEnemy::IsTotem() const {
    return _enemy.IsTotem();
}

bool CombatEnemy::IsMimic() const {
    return _enemy.IsMimic();
}

bool CombatEnemy::IsEventable() const {
    return _enemy.IsEventable();
}

// While Madness lasts, freeze and stun are refused whatever the list says. The refusal ends with
// the effect, as nothing is added to the list.
bool CombatEnemy::CheckEffectImmunity(std::string_view kind) const {
    if (HaveEffectMechanic(EffectMechanic::Madness) && (kind == "freeze" || kind == "stun"))
        return true;
    return Contains(_immunities, kind);
}

// Keeps negative effects ahead of the others, in order of arrival within each group: a negative D
// added to negatives A, B and a positive C gives A, B, D, C.
bool CombatEnemy::GoesBefore(const BaseEffect& added, const BaseEffect& present) const {
    return added.EffectData().IsNegative() && !present.EffectData().IsNegative();
}

int CombatEnemy::BaseHealth() const {
    return Scaled(_baseModHealth, _enemy.Health, _addModHealth);
}

int CombatEnemy::BaseDamage() const {
    return Scaled(_baseModDamage, _enemy.Damage, _addModDamage);
}

// Left unscaled, because CalcShieldValue applies the multipliers when the defence becomes a
// shield. Scaling here as well would count them twice.
int CombatEnemy::BaseDefence() const {
    return _enemy.Defence;
}

void CombatEnemy::ResetStats() {
    SetBaseStats();
    OverrideCurrentEvasion.reset();
}

int CombatEnemy::CalcShield(int value) const {
    int shield = value;
    // Each bonus is taken from the original value, so bonuses do not compound: two effects that
    // each return 10 for a value of 100 make 120. The multipliers then apply to the whole sum.
    for (const EffectMechanicValue& entry : GetEffectsController().EntriesOf(EffectMechanic::ModifyDefence))
        shield += entry.Effect->ModifyUnitStatPercent(*this, entry.Mechanic, value, entry.Value());
    return CalcShieldValue(shield);
}

int CombatEnemy::CalcShieldValue(int value) const {
    return Scaled(_baseModHealth, value, _addModHealth);
}

void CombatEnemy::CalcEnemyShield() {
    // Only the missing part is added: with 15 due and 6 left, the shield gains 9. A shield already
    // above the due amount is kept, as the difference is floored at 0.
    if (CurrentDefence() > 0)
        ApplyShield(std::max(0, CalcShieldValue(CurrentDefence()) - CurrentShield()));
}

bool CombatEnemy::IsSpecialAttacking() const {
    return _spell && _spell->SpellData().IsAttackSpell;
}

// Counts the charge that the coming OnNewTurn will add, because the plan is made before it. If 100
// were required, a charge of 80 with 20 a turn would be enough.
bool CombatEnemy::CanUseSpecialOnNextTurn() const {
    return SaturatingAdd(SpellCharge(), _enemy.SpecialTurn) >= FullCharge;
}

void CombatEnemy::SkipSpecial() {
    // The turn's gain is subtracted in advance: with a requirement of 100 and a gain of 20, the
    // charge becomes 30 and the next OnNewTurn makes it 50.
    SetSpellCharge((FullCharge + 1) / 2 - _enemy.SpecialTurn);
}

void CombatEnemy::ApplySpellCharge(bool fromHit) {
    if (_spell)
        SetSpellCharge(
            std::min(FullCharge, SaturatingAdd(SpellCharge(), fromHit ? _enemy.SpecialHit : _enemy.SpecialTurn)));
}

void CombatEnemy::SpendSpellCharge() {
    // A special planned on the look-ahead can be paid for only after OnNewTurn has added the
    // charge.
    if (SpellCharge() < FullCharge)
        Fail("Not enough spell charge");
    SetSpellCharge(0);
}

CombatEnemyTurn CombatEnemy::CalcNextTurn(bool isWait, bool canUseSpecial) {
    return _nextTurn = ChooseTurn(isWait, canUseSpecial);
}

// The order of the tests is the priority. A totem never attacks, and a mad enemy attacks even when
// told to wait.
CombatEnemyTurn CombatEnemy::ChooseTurn(bool isWait, bool canUseSpecial) {
    using enum CombatEnemyTurn;
    const bool silenced = HaveEffectMechanic(EffectMechanic::CantCastAbility);
    if (IsTotem())
        return silenced ? Wait : Special;
    if (HaveEffectMechanic(EffectMechanic::Madness))
        return Attack;
    if (isWait)
        return Wait;
    if (_spell && !silenced && CanUseSpecialOnNextTurn()) {
        if (canUseSpecial)
            return Special;
        // This changes the charge while planning, so a second call in the same turn may no longer
        // find the special ready. The enemy attacks instead.
        SkipSpecial();
    }
    return Attack;
}

void CombatEnemy::OnNewTurn(bool) {
    ApplySpellCharge(false);
    CalcEnemyShield();
}

} // namespace vm
