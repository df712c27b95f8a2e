/*
 * Resolves a card's reach in two steps: GetUnitTargets lists the fighters the card can be played
 * on, and GetSelectedUnits narrows that list to those hit by a drop on one slot. Enemies are
 * gathered through the small helpers, which share two filters: provoke, set when a living enemy
 * carries that mechanic, and simple, set when the card has a Kill action. NeedsSlot tells which
 * targetings make the second step depend on the slot. Nothing is kept between calls, so both steps
 * must be given the same targeting.
 */
#include "rules/combat/control/unit_targeting.h"

#include "base/collections.h"
#include "rules/combat/engine/combat_env.h"

#include <stdexcept>

namespace vm {
namespace {

using enum CombatUnitPosition;
using Units = std::vector<UnitPtr>;

struct Flags {
    bool Provoke = false;
    bool Simple = false;
};

// Each flag only narrows the choice: with both false every unit passes, with both true a unit must
// be a provoker and a simple enemy.
bool IsTargetable(const CombatUnit& unit, bool provoke, bool simple) {
    return (!provoke || unit.HaveEffectMechanic(EffectMechanic::Provoke)) && (!simple || unit.IsSimpleEnemy());
}

// Dead enemies are skipped, so a slot whose fighter has fallen counts as empty and gives null.
// Callers must test the result.
UnitPtr At(const CombatEnv& env, CombatUnitPosition slot) {
    for (const auto& enemy : env.Enemies())
        if (enemy->IsAlive() && enemy->UnitPosition() == slot)
            return enemy;
    return nullptr;
}

// Appends in the order of env.Enemies(), not by slot. The extra test is a plain function pointer,
// so a lambda with captures cannot be passed; null means no further test.
void FillAll(const CombatEnv& env, Units& out, bool provoke, bool simple, bool (*extra)(const CombatUnit&) = nullptr) {
    for (const auto& enemy : env.Enemies())
        if (enemy->IsAlive() && IsTargetable(*enemy, provoke, simple) && (!extra || extra(*enemy)))
            out.push_back(enemy);
}

// Takes a row whole or not at all. Under provoke, one provoker in the row is enough to bring in
// its neighbours too, while a row without one is refused. False means that nothing was added, also
// for an empty row, and the caller then tries the other row.
bool FillRow(const CombatEnv& env, Units& out, std::array<CombatUnitPosition, 3> row, bool provoke, bool simple) {
    Units present;
    for (CombatUnitPosition slot : row)
        if (UnitPtr unit = At(env, slot))
            present.push_back(unit);
    if (provoke && std::ranges::none_of(present, [&](const UnitPtr& u) { return IsTargetable(*u, true, simple); }))
        return false;
    out.insert(out.end(), present.begin(), present.end());
    return !present.empty();
}

constexpr std::array FrontRow{FrontLeft, FrontCenter, FrontRight};
constexpr std::array RearRow{RearLeft, RearCenter, RearRight};
// The front slot comes first in each pair; the Enemy targeting relies on this to let the front
// fighter cover the rear one.
constexpr std::array<std::pair<CombatUnitPosition, CombatUnitPosition>, 3> Columns{
    std::pair{FrontLeft, RearLeft}, std::pair{FrontCenter, RearCenter}, std::pair{FrontRight, RearRight}};

bool HasPositive(const CombatUnit& unit) {
    return !unit.GetEffectsByCategory(EffectCategory::Positive).empty();
}

bool NotTotem(const CombatUnit& unit) {
    return !unit.IsTotem();
}

// Maps a slot to its column from left to right. A position outside the six enemy slots, such as
// one held by the hero, throws.
int Column(CombatUnitPosition slot) {
    switch (slot) {
    case RearLeft:
    case FrontLeft:
        return 0;
    case FrontCenter:
    case RearCenter:
        return 1;
    case RearRight:
    case FrontRight:
        return 2;
    default:
        throw std::out_of_range("selectedTarget");
    }
}

} // namespace

std::vector<UnitPtr> UnitTargeting::GetUnitTargets(const CombatEnv& env, const VOCombatPlayerSpell& spell) {
    // Worked out once for the whole board, because a single living provoker restricts the choice
    // among all the other enemies.
    const bool provoke = std::ranges::any_of(env.Enemies(), [](const auto& enemy) {
        return enemy->IsAlive() && enemy->HaveEffectMechanic(EffectMechanic::Provoke);
    });
    const bool simple = std::ranges::any_of(
        spell.Actions, [](const VOCombatSpellAction& action) { return action.Action == SpellAction::Kill; });
    // Dereferenced before the switch, so the environment must have a hero even for cards that
    // concern enemies only.
    const CombatHero& hero = *env.PlayerHero();
    Units out;
    switch (spell.Targeting) {
    case PlayerTargeting::None:
        break;
    case PlayerTargeting::AnyEnemy:
    case PlayerTargeting::AnySimpleEnemy:
        FillAll(env, out, provoke, simple);
        break;
    case PlayerTargeting::AnyEnemyNotTotem:
        FillAll(env, out, provoke, simple, NotTotem);
        break;
    // Provoke is deliberately passed as false: these cards reach everyone. For RandomEnemy2 to
    // RandomEnemy5 it takes effect later, when GetSelectedUnits picks the primary unit.
    case PlayerTargeting::AllEnemies:
    case PlayerTargeting::RandomEnemy1:
    case PlayerTargeting::RandomEnemy2:
    case PlayerTargeting::RandomEnemy3:
    case PlayerTargeting::RandomEnemy4:
    case PlayerTargeting::RandomEnemy5:
        FillAll(env, out, false, simple);
        break;
    case PlayerTargeting::Hero:
        out.push_back(env.PlayerHero());
        break;
    // A hero at full health gives an empty list, so the card has no target. The negative effect
    // and action point cases work the same way.
    case PlayerTargeting::WoundedHero:
        if (hero.CurrentHealth() < hero.CurrentMaxHealth())
            out.push_back(env.PlayerHero());
        break;
    case PlayerTargeting::NegativeEffectHero:
        if (!hero.GetEffectsByCategory(EffectCategory::Negative).empty())
            out.push_back(env.PlayerHero());
        break;
    case PlayerTargeting::PositiveEffectEnemy:
        FillAll(env, out, provoke, simple, HasPositive);
        break;
    case PlayerTargeting::PositiveEffectAllEnemies:
        FillAll(env, out, false, simple, HasPositive);
        break;
    case PlayerTargeting::EnemyVerticalLine:
        for (const auto& [front, rear] : Columns)
            for (CombatUnitPosition slot : {front, rear})
                if (UnitPtr unit = At(env, slot); unit && IsTargetable(*unit, provoke, simple))
                    out.push_back(unit);
        break;
    // Falls back to the other row when the wanted one is empty or lacks a needed provoker. With
    // three plain enemies in front and a provoker at RearCenter, the front row is refused and the
    // rear row is taken.
    case PlayerTargeting::EnemyFrontRow:
        if (!FillRow(env, out, FrontRow, provoke, simple))
            FillRow(env, out, RearRow, provoke, simple);
        break;
    case PlayerTargeting::EnemyRearRow:
        if (!FillRow(env, out, RearRow, provoke, simple))
            FillRow(env, out, FrontRow, provoke, simple);
        break;
    // Gives at most one unit per column, the rear one only if the front one is absent or not
    // targetable. With a plain enemy at FrontLeft and a provoker at RearLeft, the front fails the
    // provoke test and the rear is chosen.
    case PlayerTargeting::Enemy:
        for (const auto& [front, rear] : Columns) {
            UnitPtr first = At(env, front), second = At(env, rear);
            if (first && IsTargetable(*first, provoke, simple))
                out.push_back(first);
            else if (second && IsTargetable(*second, provoke, simple))
                out.push_back(second);
        }
        break;
    case PlayerTargeting::ApRecovery:
        if (hero.CurrentActionPoints() < hero.CurrentMaxActionPoints())
            out.push_back(env.PlayerHero());
        break;
    default:
        throw std::out_of_range("targeting");
    }
    return out;
}

// The targetings that end in false are those for which GetSelectedUnits ignores its slot argument.
// Keep the two switches in step when adding a targeting: a new value lands in the default here
// without an error, whereas GetUnitTargets throws.
bool UnitTargeting::NeedsSlot(PlayerTargeting targeting) {
    switch (targeting) {
    case PlayerTargeting::AnyEnemy:
    case PlayerTargeting::AnySimpleEnemy:
    case PlayerTargeting::AnyEnemyNotTotem:
    case PlayerTargeting::Hero:
    case PlayerTargeting::WoundedHero:
    case PlayerTargeting::NegativeEffectHero:
    case PlayerTargeting::PositiveEffectEnemy:
    case PlayerTargeting::Enemy:
    case PlayerTargeting::ApRecovery:
    case PlayerTargeting::EnemyVerticalLine:
    case PlayerTargeting::RandomEnemy2:
    case PlayerTargeting::RandomEnemy3:
    case PlayerTargeting::RandomEnemy4:
    case PlayerTargeting::RandomEnemy5:
        return true;
    default:
        return false;
    }
}

UnitSelections UnitTargeting::GetSelectedUnits(const std::vector<UnitPtr>& targets, PlayerTargeting targeting,
                                               CombatUnitPosition selectedTarget) {
    UnitSelections out;
    // Returns an iterator into targets, to be compared with targets.end() before use.
    const auto standing = [&](CombatUnitPosition slot) {
        return std::ranges::find_if(targets, [&](const UnitPtr& unit) { return unit->UnitPosition() == slot; });
    };
    switch (targeting) {
    case PlayerTargeting::None:
        break;
    case PlayerTargeting::AllEnemies:
    case PlayerTargeting::PositiveEffectAllEnemies:
    case PlayerTargeting::EnemyFrontRow:
    case PlayerTargeting::EnemyRearRow:
    case PlayerTargeting::RandomEnemy1:
        for (const UnitPtr& unit : targets)
            out.push_back({unit, true});
        break;
    // Only the column of the slot matters, so the slot itself may be empty as long as a target
    // stands in the same column.
    case PlayerTargeting::EnemyVerticalLine: {
        const int column = Column(selectedTarget);
        for (const UnitPtr& unit : targets)
            if (Column(unit->UnitPosition()) == column)
                out.push_back({unit, true});
        break;
    }
    // All targets are returned, but only the one on the primary slot is flagged true. If no target
    // stands there, every flag is false.
    case PlayerTargeting::RandomEnemy2:
    case PlayerTargeting::RandomEnemy3:
    case PlayerTargeting::RandomEnemy4:
    case PlayerTargeting::RandomEnemy5: {
        const bool provoke = std::ranges::any_of(
            targets, [](const UnitPtr& unit) { return unit->HaveEffectMechanic(EffectMechanic::Provoke); });
        CombatUnitPosition primary = selectedTarget;
        if (provoke) {
            std::vector<CombatUnitPosition> slots;
            for (const UnitPtr& unit : targets)
                if (unit->HaveEffectMechanic(EffectMechanic::Provoke))
                    slots.push_back(unit->UnitPosition());
            // The list holds at least one slot here, since provoke was found among the same
            // targets. A drop on a provoker keeps its slot, because the search begins with the
            // selected one.
            primary = OverridePositionToClosest(slots, selectedTarget);
        }
        for (const UnitPtr& unit : targets)
            out.push_back({unit, unit->UnitPosition() == primary});
        break;
    }
    // Single-target cards, the hero's included, since the hero is found by position in targets
    // like any other unit.
    default:
        if (const auto found = standing(selectedTarget); found != targets.end())
            out.push_back({*found, true});
        break;
    }
    return out;
}

CombatUnitPosition UnitTargeting::OverridePositionToClosest(const std::vector<CombatUnitPosition>& available,
                                                            CombatUnitPosition selected) {
    using Lists = std::array<std::vector<CombatUnitPosition>, 3>;
    Lists lists;
    // Each case orders all six slots in three rings: the slot itself, the nearby ones, then the
    // far ones. Order inside a ring settles ties and is not mirrored between left and right, so
    // replacing the tables with a computed distance would change some picks.
    switch (selected) {
    case RearLeft:
        lists = {{{RearLeft}, {FrontLeft, RearCenter, FrontCenter}, {FrontRight, RearRight}}};
        break;
    case FrontLeft:
        lists = {{{FrontLeft}, {RearLeft, RearCenter, FrontCenter}, {RearRight, FrontRight}}};
        break;
    case RearRight:
        lists = {{{RearRight}, {FrontRight, RearCenter, FrontCenter}, {RearLeft, FrontLeft}}};
        break;
    case FrontRight:
        lists = {{{FrontRight}, {RearRight, FrontCenter, RearCenter}, {FrontLeft, RearLeft}}};
        break;
    case FrontCenter:
        lists = {{{FrontCenter}, {FrontLeft, FrontRight, RearCenter}, {RearLeft, RearRight}}};
        break;
    case RearCenter:
        lists = {{{RearCenter}, {RearLeft, RearRight, FrontCenter}, {FrontLeft, FrontRight}}};
        break;
    default:
        throw std::out_of_range("selected");
    }
    // The tables set the priority, not the order of available. For RearLeft with RearRight and
    // FrontCenter available, the second ring yields FrontCenter before RearRight is looked at. The
    // failure below is reached only when available holds none of the six slots.
    for (const auto& list : lists)
        for (CombatUnitPosition slot : list)
            if (Contains(available, slot))
                return slot;
    Fail("OverridePositionToClosest: possible position not found");
}

} // namespace vm
