#pragma once

#include "rules/combat/actions/snapshots.h"
#include "rules/combat/units/combat_enemy.h"

#include <span>

namespace vm {

struct SpellCardData;
struct VOCombatPlayerSpell;
struct VOCombatSpell;

/// What a card that is being aimed would do to the enemies it selects.
struct CastPreview {
    UnitSelections Selection;
    /// The damage of the hit itself, by unit index.
    std::vector<std::pair<int, int>> RawDamage;
    /// The hit and one tick of its lingering damage, as losses: the preview that the incoming deltas take.
    HealthDeltas CastDeltas;
};

/// Where the player may aim a spell, and whom it then hits. It looks at the living fighters as they are at each call.
class SpellTargeting {
public:
    using Units = std::vector<UnitPtr>;

    explicit SpellTargeting(const CombatEnv& env);
    /// The list must outlive this.
    SpellTargeting(UnitPtr hero, const std::vector<EnemyPtr>& enemies) : _hero(std::move(hero)), _enemies(enemies) {}

    /// The units on which the spell may be dropped.
    Units GetUnitTargets(PlayerTargeting targeting, const VOCombatSpell& spellData) const;
    /// An enemy that a card aimed at one foe passes over for another, and the text key of why.
    struct Passed {
        UnitPtr Unit;
        std::string_view Reason;
    };
    static constexpr std::string_view GuardedKey = "lb_target_guarded", TauntedKey = "lb_target_taunted";
    /// The living enemies that the card would reach but for a taunt elsewhere or a unit standing in front of them.
    std::vector<Passed> GetPassedEnemies(PlayerTargeting targeting, const VOCombatSpell& spellData) const;
    /// What a drop on the target at that place hits.
    UnitSelections GetSelectedUnits(const Units& targets, PlayerTargeting targeting,
                                    CombatUnitPosition selectedTarget) const;

    /// What a drop of the card on the slot would do. The hero is never previewed, even when the card reaches it.
    CastPreview PreviewCast(const SpellCardData& card, CombatUnitPosition selectedTarget) const;
    /// The hero's armour while the card is held: its shield with the paladin's passive or the card's own shield
    /// added, or nothing when the card adds none.
    static std::optional<int> PreviewArmor(const CombatUnit& hero, const VOCombatPlayerSpell& spell,
                                           std::optional<int> passiveShield);

    /// Whether a drop must be on one of the targets; the others hit what they hit wherever the card lands.
    static bool NeedsSlot(PlayerTargeting targeting);
    static bool EnemyIsTargetable(const CombatUnit& unit, bool provokeActive, bool simpleEnemyActive);
    static CombatUnitPosition OverridePositionToClosest(std::span<const CombatUnitPosition> available,
                                                        CombatUnitPosition selected);

private:
    struct Filter {
        bool provoke;
        bool simple;

        bool operator()(const UnitPtr& unit) const { return unit && EnemyIsTargetable(*unit, provoke, simple); }
    };
    using Row = std::array<CombatUnitPosition, 3>;

    bool IsProvoked() const;
    UnitPtr GetUnitByPosition(CombatUnitPosition position) const;
    Units HeroIf(bool condition) const;
    Units AllEnemies(Filter filter) const;
    Units ColumnEnemies(Filter filter, bool frontProtects) const;
    Units RowEnemies(const Row& preferred, const Row& other, Filter filter) const;

    UnitPtr _hero;
    const std::vector<EnemyPtr>& _enemies;
};

/// One of the arena's three columns.
struct ArenaColumn {
    CombatUnitPosition Front;
    CombatUnitPosition Rear;

    bool Holds(CombatUnitPosition position) const { return position == Front || position == Rear; }
};

/// From left to right.
inline constexpr std::array<ArenaColumn, 3> ArenaColumns{{
    {CombatUnitPosition::FrontLeft, CombatUnitPosition::RearLeft},
    {CombatUnitPosition::FrontCenter, CombatUnitPosition::RearCenter},
    {CombatUnitPosition::FrontRight, CombatUnitPosition::RearRight},
}};

} // namespace vm
