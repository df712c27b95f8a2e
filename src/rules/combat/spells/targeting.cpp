/*
 * Decides which units a player's card may hit and which of them a given drop does hit.
 * GetUnitTargets builds the candidates from the living units, and GetSelectedUnits narrows that
 * list by the drop position and marks the primary targets; both must be given the same targeting.
 * PreviewCast runs the two in that order and adds damage numbers, while GetPassedEnemies gives the
 * reason why an enemy was left out. Two conditions run through it all: whether a living enemy
 * provokes, and whether the spell has a Kill action.
 */
#include "rules/combat/spells/targeting.h"

#include "rules/combat/engine/combat_env.h"
#include "rules/combat/spells/spell_card_data.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace vm {
namespace {

using Pos = CombatUnitPosition;

// Guards against numbers cast to the enum from outside its range. It takes RandomEnemy5 for the
// last value, so a targeting added after it would be rejected here.
void CheckTargeting(PlayerTargeting targeting) {
    const int value = static_cast<int>(targeting);
    if (value < 0 || value > static_cast<int>(PlayerTargeting::RandomEnemy5))
        throw std::out_of_range("targeting: " + std::to_string(value));
}

// A Kill action makes the whole spell unable to aim at totems, mimics, bosses and elites; the
// result becomes the filter's simple flag.
bool HasKillAction(const VOCombatSpell& spell) {
    return std::ranges::any_of(spell.Actions,
                               [](const VOCombatSpellAction& action) { return action.Action == SpellAction::Kill; });
}

bool HasEffectOf(const CombatUnit& unit, EffectCategory category) {
    return !unit.GetEffectsByCategory(category).empty();
}

} // namespace

SpellTargeting::SpellTargeting(const CombatEnv& env) : _hero(env.PlayerHero()), _enemies(env.Enemies()) {}

// The two conditions add up. If the only provoking enemy is a boss and the spell kills, the others
// fail the first test and the boss fails the second, so nobody can be targeted.
bool SpellTargeting::EnemyIsTargetable(const CombatUnit& unit, bool provokeActive, bool simpleEnemyActive) {
    if (provokeActive && !unit.HaveEffectMechanic(EffectMechanic::Provoke))
        return false;
    return !simpleEnemyActive || !(unit.IsTotem() || unit.IsMimic() || unit.IsBoss() || unit.IsElite());
}

// Only living enemies count, so provocation ends with the death of the last unit that has it.
bool SpellTargeting::IsProvoked() const {
    return std::ranges::any_of(_enemies, [](const EnemyPtr& enemy) {
        return enemy && enemy->IsAlive() && enemy->HaveEffectMechanic(EffectMechanic::Provoke);
    });
}

// Null means that the slot is empty or its unit is dead. Callers pass the result on to a Filter
// without testing it first.
UnitPtr SpellTargeting::GetUnitByPosition(CombatUnitPosition position) const {
    for (const EnemyPtr& enemy : _enemies)
        if (enemy && enemy->IsAlive() && enemy->UnitPosition() == position)
            return enemy;
    return nullptr;
}

// The condition is evaluated before this call, so callers that look into the hero must test _hero
// themselves; the test here covers HeroIf(true).
SpellTargeting::Units SpellTargeting::HeroIf(bool condition) const {
    if (condition && _hero)
        return {_hero};
    return {};
}

SpellTargeting::Units SpellTargeting::AllEnemies(Filter filter) const {
    Units units;
    for (const EnemyPtr& enemy : _enemies)
        if (enemy && enemy->IsAlive() && filter(enemy))
            units.push_back(enemy);
    return units;
}

SpellTargeting::Units SpellTargeting::ColumnEnemies(Filter filter, bool frontProtects) const {
    Units units;
    for (const ArenaColumn& column : ArenaColumns) {
        const UnitPtr front = GetUnitByPosition(column.Front);
        const UnitPtr rear = GetUnitByPosition(column.Rear);
        const bool frontPasses = filter(front);
        const bool rearPasses = filter(rear);
        // A front unit that fails the filter shields nobody. With a provoking enemy behind one
        // that does not provoke, the front one is left out and the rear one can be hit; the same
        // goes for a simple enemy behind a boss when the spell kills.
        if (frontPasses)
            units.push_back(front);
        // A front unit that can be hit shields the one behind it.
        if (rearPasses && !(frontProtects && frontPasses))
            units.push_back(rear);
    }
    return units;
}

SpellTargeting::Units SpellTargeting::RowEnemies(const Row& preferred, const Row& other, Filter filter) const {
    // A row spell hits the whole row, bosses included; only provoke can turn it away from a row.
    const auto fill = [&](const Row& row, Units& units) {
        Units present;
        for (CombatUnitPosition position : row)
            if (UnitPtr unit = GetUnitByPosition(position))
                present.push_back(std::move(unit));
        // Returns before units is touched, so a refused row leaves nothing behind. One passing
        // unit is enough to admit the entire row, including those in it that do not provoke.
        if (filter.provoke && std::ranges::none_of(present, filter))
            return false;
        units.insert(units.end(), present.begin(), present.end());
        // An empty row counts as a failure too, which sends a front-row card to the rear row once
        // the front is cleared. If both rows fail, the result is empty.
        return !present.empty();
    };
    Units units;
    if (!fill(preferred, units))
        fill(other, units);
    return units;
}

// Gives every unit the card could be dropped on, or would hit, before a position is chosen. An
// empty list means that the card has no target now.
SpellTargeting::Units SpellTargeting::GetUnitTargets(PlayerTargeting targeting, const VOCombatSpell& spellData) const {
    CheckTargeting(targeting);
    const bool provoke = IsProvoked();
    const bool simple = HasKillAction(spellData);
    const Filter filter{provoke, simple};
    const Filter ignoringProvoke{false, simple};
    static constexpr Row front{Pos::FrontLeft, Pos::FrontCenter, Pos::FrontRight};
    static constexpr Row rear{Pos::RearLeft, Pos::RearCenter, Pos::RearRight};

    switch (targeting) {
    case PlayerTargeting::None:
        return {};
    case PlayerTargeting::AnyEnemy:
    case PlayerTargeting::AnySimpleEnemy:
        // Both targetings follow the same rule: the limit to simple enemies comes from the spell's
        // Kill action and not from AnySimpleEnemy itself.
        return AllEnemies(filter);
    case PlayerTargeting::AnyEnemyNotTotem: {
        Units units = AllEnemies(filter);
        std::erase_if(units, [](const UnitPtr& unit) { return unit->IsTotem(); });
        return units;
    }
    case PlayerTargeting::AllEnemies:
    case PlayerTargeting::RandomEnemy1:
    case PlayerTargeting::RandomEnemy2:
    case PlayerTargeting::RandomEnemy3:
    case PlayerTargeting::RandomEnemy4:
    case PlayerTargeting::RandomEnemy5:
        // Provocation does not shrink the list here. For RandomEnemy2 to RandomEnemy5 it matters
        // later, when GetSelectedUnits picks the primary target.
        return AllEnemies(ignoringProvoke);
    case PlayerTargeting::Hero:
        return HeroIf(true);
    case PlayerTargeting::WoundedHero:
        return HeroIf(_hero && _hero->CurrentHealth() < _hero->CurrentMaxHealth());
    case PlayerTargeting::NegativeEffectHero:
        return HeroIf(_hero && HasEffectOf(*_hero, EffectCategory::Negative));
    case PlayerTargeting::PositiveEffectEnemy:
    case PlayerTargeting::PositiveEffectAllEnemies: {
        Units units = AllEnemies(targeting == PlayerTargeting::PositiveEffectEnemy ? filter : ignoringProvoke);
        std::erase_if(units, [](const UnitPtr& unit) { return !HasEffectOf(*unit, EffectCategory::Positive); });
        return units;
    }
    case PlayerTargeting::EnemyVerticalLine:
        // Returns the passing units of all columns, with no shielding; GetSelectedUnits keeps the
        // one column that the card is dropped on.
        return ColumnEnemies(filter, false);
    case PlayerTargeting::EnemyFrontRow:
        return RowEnemies(front, rear, filter);
    case PlayerTargeting::EnemyRearRow:
        return RowEnemies(rear, front, filter);
    case PlayerTargeting::Enemy:
        return ColumnEnemies(filter, true);
    case PlayerTargeting::ApRecovery:
        return HeroIf(_hero && _hero->CurrentActionPoints() < _hero->CurrentMaxActionPoints());
    }
    return {};
}

std::vector<SpellTargeting::Passed> SpellTargeting::GetPassedEnemies(PlayerTargeting targeting,
                                                                     const VOCombatSpell& spellData) const {
    CheckTargeting(targeting);
    std::vector<Passed> passed;
    // Only a card aimed at one foe, or one column, is turned aside; the others hit what they hit.
    if (targeting != PlayerTargeting::AnyEnemy && targeting != PlayerTargeting::AnySimpleEnemy &&
        targeting != PlayerTargeting::AnyEnemyNotTotem && targeting != PlayerTargeting::EnemyVerticalLine &&
        targeting != PlayerTargeting::Enemy)
        return passed;
    const bool provoke = IsProvoked();
    const Filter filter{provoke, HasKillAction(spellData)};
    const Filter open{false, filter.simple};
    const Units targets = GetUnitTargets(targeting, spellData);
    for (const ArenaColumn& column : ArenaColumns) {
        const UnitPtr front = GetUnitByPosition(column.Front);
        for (const UnitPtr& unit : {front, GetUnitByPosition(column.Rear)}) {
            // The open filter ignores provocation, so it drops only units that the Kill action
            // rules out; those get no reason, since neither taunt nor guard is what stops them.
            if (!unit || !open(unit) || std::ranges::find(targets, unit) != targets.end())
                continue;
            // Provocation is tested first, so a rear unit that is both shielded and lacking
            // Provoke is reported as taunted. With no provocation, a column with two living
            // ordinary enemies and targeting Enemy reports the rear one as guarded. A totem left
            // out by AnyEnemyNotTotem matches neither branch unless provocation also excludes it.
            if (provoke && !filter(unit))
                passed.push_back({unit, TauntedKey});
            else if (targeting == PlayerTargeting::Enemy && unit != front && filter(front))
                passed.push_back({unit, GuardedKey});
        }
    }
    return passed;
}

bool SpellTargeting::NeedsSlot(PlayerTargeting targeting) {
    // Only these hit the same units wherever the card is dropped.
    switch (targeting) {
    case PlayerTargeting::None:
    case PlayerTargeting::AllEnemies:
    case PlayerTargeting::PositiveEffectAllEnemies:
    case PlayerTargeting::EnemyFrontRow:
    case PlayerTargeting::EnemyRearRow:
    case PlayerTargeting::RandomEnemy1:
        return false;
    // Includes RandomEnemy2 to RandomEnemy5, whose list is fixed but whose primary target depends
    // on the drop, and the hero targetings, for which GetSelectedUnits looks up the unit at the
    // drop position.
    default:
        return true;
    }
}

// Expects the targets that GetUnitTargets returned for the same targeting, as it does not check
// again whether a unit may be hit.
UnitSelections SpellTargeting::GetSelectedUnits(const Units& targets, PlayerTargeting targeting,
                                                CombatUnitPosition selectedTarget) const {
    CheckTargeting(targeting);
    const bool provoke = IsProvoked();
    const auto standsAt = [](CombatUnitPosition position) {
        return [position](const UnitPtr& unit) { return unit && unit->UnitPosition() == position; };
    };
    // Keeps all targets in their order and lets the given predicate mark the primary ones. It
    // dereferences each unit, so the list must not contain null.
    const auto every = [&](auto primary) {
        UnitSelections selections;
        for (const UnitPtr& unit : targets)
            selections.push_back({unit, primary(*unit)});
        return selections;
    };

    switch (targeting) {
    case PlayerTargeting::None:
        return {};
    case PlayerTargeting::AnyEnemy:
    case PlayerTargeting::AnySimpleEnemy:
    case PlayerTargeting::AnyEnemyNotTotem:
    case PlayerTargeting::Hero:
    case PlayerTargeting::WoundedHero:
    case PlayerTargeting::NegativeEffectHero:
    case PlayerTargeting::PositiveEffectEnemy:
    case PlayerTargeting::Enemy:
    case PlayerTargeting::ApRecovery: {
        // The drop must land exactly on a valid target; a shielded, taunted or dead unit is not in
        // the list and leads to the exception.
        const auto found = std::ranges::find_if(targets, standsAt(selectedTarget));
        if (found == targets.end())
            throw std::invalid_argument("No target stands at " + EnumName(selectedTarget));
        return {{*found, true}};
    }
    case PlayerTargeting::AllEnemies:
    case PlayerTargeting::PositiveEffectAllEnemies:
    case PlayerTargeting::EnemyFrontRow:
    case PlayerTargeting::EnemyRearRow:
    case PlayerTargeting::RandomEnemy1:
        return every([](const CombatUnit&) { return true; });
    case PlayerTargeting::EnemyVerticalLine: {
        // Either slot of a column selects the same units. A position outside all columns throws,
        // whereas a column without valid targets gives an empty selection.
        const auto column = std::ranges::find_if(
            ArenaColumns, [&](const ArenaColumn& candidate) { return candidate.Holds(selectedTarget); });
        if (column == ArenaColumns.end())
            throw std::out_of_range("selectedTarget: " + std::to_string(static_cast<int>(selectedTarget)));
        UnitSelections selections;
        for (const UnitPtr& unit : targets)
            if (unit && column->Holds(unit->UnitPosition()))
                selections.push_back({unit, true});
        return selections;
    }
    case PlayerTargeting::RandomEnemy2:
    case PlayerTargeting::RandomEnemy3:
    case PlayerTargeting::RandomEnemy4:
    case PlayerTargeting::RandomEnemy5: {
        // Without provocation the drop itself must be on a living target: otherwise no entry is
        // marked primary, and MultihitSpell::Cast fails when it looks for one.
        CombatUnitPosition primary = selectedTarget;
        if (provoke) {
            std::vector<CombatUnitPosition> provoking;
            // Collects the provoking units only. A drop on FrontLeft while just RearRight provokes
            // moves the primary mark to RearRight; all the other targets stay in the selection as
            // possible later hits.
            for (const UnitPtr& unit : targets)
                if (unit && EnemyIsTargetable(*unit, true, false))
                    provoking.push_back(unit->UnitPosition());
            // When the only provoking enemy cannot be aimed at, the drop stays where it was.
            if (!provoking.empty())
                primary = OverridePositionToClosest(provoking, selectedTarget);
        }
        return every([primary](const CombatUnit& unit) { return unit.UnitPosition() == primary; });
    }
    }
    return {};
}

// Computes what a drop would do without changing any unit. Exceptions for a bad drop position come
// through from GetSelectedUnits.
CastPreview SpellTargeting::PreviewCast(const SpellCardData& card, CombatUnitPosition selectedTarget) const {
    const VOCombatPlayerSpell& spell = Require(card.SpellData, "The card's row");
    CastPreview preview;
    preview.Selection = GetSelectedUnits(GetUnitTargets(spell.Targeting, spell), spell.Targeting, selectedTarget);
    for (const CombatUnitSelection& selection : preview.Selection) {
        const CombatUnit& unit = *selection.SelectedUnit;
        // The hero stays in the selection but gets no damage entries.
        if (unit.IsHero())
            continue;
        const int raw = CombatEnv::GetSpellRawDamage(card, unit);
        const int tick = CombatEnv::GetSpellDotTickRawDamage(card, unit);
        preview.RawDamage.emplace_back(unit.UnitIndex(), raw);
        // The delta is negative and includes one tick of damage over time, while RawDamage holds
        // the hit alone: a raw hit of 30 with a tick of 5 is stored as 30 there and as -35 here.
        preview.CastDeltas.Entries.emplace_back(unit.UnitIndex(), -SaturatingAdd(raw, tick));
    }
    return preview;
}

std::optional<int> SpellTargeting::PreviewArmor(const CombatUnit& hero, const VOCombatPlayerSpell& spell,
                                                std::optional<int> passiveShield) {
    // A given passive shield, even 0, takes precedence over the spell's actions and is added as it
    // is: 10 shield and a passive 4 give 14. An action's value goes through CalcShield first.
    if (passiveShield)
        return SaturatingAdd(hero.CurrentShield(), *passiveShield);
    // Only the first ShieldSelf action counts. A spell without one returns nullopt, which is
    // distinct from a preview equal to the current shield.
    for (const VOCombatSpellAction& action : spell.Actions)
        if (action.Action == SpellAction::ShieldSelf)
            return SaturatingAdd(hero.CurrentShield(), hero.CalcShield(action.As<SpellActionValue>().Value));
    return std::nullopt;
}

CombatUnitPosition SpellTargeting::OverridePositionToClosest(std::span<const CombatUnitPosition> available,
                                                             CombatUnitPosition selected) {
    using List = std::vector<Pos>;
    // For each drop position, three lists from nearest to farthest that together name all six
    // positions once. The first must be spelled List{...}: with a bare brace there, the compiler
    // would take it as the initializer of std::array's inner array and reject the other two.
    static const std::map<Pos, std::array<List, 3>> priorities{
        {Pos::RearLeft,
         {List{Pos::RearLeft}, {Pos::FrontLeft, Pos::RearCenter, Pos::FrontCenter}, {Pos::FrontRight, Pos::RearRight}}},
        {Pos::FrontLeft,
         {List{Pos::FrontLeft}, {Pos::RearLeft, Pos::RearCenter, Pos::FrontCenter}, {Pos::RearRight, Pos::FrontRight}}},
        {Pos::RearRight,
         {List{Pos::RearRight}, {Pos::FrontRight, Pos::RearCenter, Pos::FrontCenter}, {Pos::RearLeft, Pos::FrontLeft}}},
        {Pos::FrontRight,
         {List{Pos::FrontRight}, {Pos::RearRight, Pos::FrontCenter, Pos::RearCenter}, {Pos::FrontLeft, Pos::RearLeft}}},
        {Pos::FrontCenter,
         {List{Pos::FrontCenter}, {Pos::FrontLeft, Pos::FrontRight, Pos::RearCenter}, {Pos::RearLeft, Pos::RearRight}}},
        {Pos::RearCenter,
         {List{Pos::RearCenter}, {Pos::RearLeft, Pos::RearRight, Pos::FrontCenter}, {Pos::FrontLeft, Pos::FrontRight}}},
    };
    const auto lists = priorities.find(selected);
    if (lists == priorities.end())
        throw std::out_of_range("selected: " + std::to_string(static_cast<int>(selected)));
    // The order of the table decides, not the order of available. With RearCenter and FrontCenter
    // on offer, a drop on FrontRight goes to FrontCenter, but one on RearRight goes to RearCenter.
    for (const List& list : lists->second)
        for (Pos position : list)
            if (std::ranges::find(available, position) != available.end())
                return position;
    // As each row of the table covers all six positions, this is reached when available is empty,
    // which is why GetSelectedUnits tests for that before calling.
    throw std::runtime_error("OverridePositionToClosest: possible position not found");
}

} // namespace vm
