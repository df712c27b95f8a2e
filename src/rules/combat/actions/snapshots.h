#pragma once

#include "rules/config/enums.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vm {

class BaseEffect;
class CombatEnemy;
class CombatHero;
struct OnHitBase;
struct VOCombatEffect;
struct VOCombatEnemy;
enum class CombatEnemyTurn;

// What the HUD shows once an action has played. Pointers and text views lead only into the tables, which never change.

/// An effect as it stood when the snapshot was taken.
struct EffectSnapshot {
    static EffectSnapshot Create(const BaseEffect& effect);

    const VOCombatEffect* Data = nullptr;
    /// The stacks of a bleeding or holy stack.
    std::optional<int> Counter;
    /// The turns left, if the effect runs out.
    std::optional<int> Duration;
};

/// The hero panel's numbers.
struct UpdateHeroData {
    static UpdateHeroData Create(const CombatHero& hero, int masteryLevel, float masteryProgress);

    int UnitIndex = 0;
    std::string HeroKind;
    int MasteryLevel = 0;
    float MasteryProgress = 0;
    int CurrentActionPoints = 0;
    int MaxActionPoints = 0;
    int SpellCharge = 0;
    int CurrentHealth = 0;
    int MaxHealth = 0;
    int CurrentShield = 0;
    /// The harmful effects and those that run out.
    std::vector<EffectSnapshot> EffectList;
    bool HaveFreezeHandEffect = false;
    bool HaveDamageImmunity = false;
};

/// One enemy: all that its figure and its bar need.
struct UpdateEnemyData {
    static UpdateEnemyData Create(const CombatEnemy& enemy);
    static std::vector<std::string_view> GetNegativeEffectsList(const CombatEnemy& enemy);

    int UnitIndex = 0;
    const VOCombatEnemy* UnitConf = nullptr;
    CombatUnitPosition UnitPosition{};
    int CurrentHealth = 0;
    int MaxHealth = 0;
    int CurrentShield = 0;
    int MaxShield = 0;
    int CurrentDamage = 0;
    /// Icon names, as are the next two. No ability is an empty name.
    std::vector<std::string_view> NegativeEffectsList;
    std::string_view Ability;
    std::vector<std::string_view> ImmunityList;
    const OnHitBase* OnHit = nullptr;
    CombatEnemyTurn NextTurn{};
    std::vector<EffectSnapshot> Effects;
};

/// A change of health for some of the fighters, by unit index.
struct HealthDeltas {
    /// 0 for a unit with no entry.
    int Of(int unitIndex) const;

    std::vector<std::pair<int, int>> Entries;
};

/// The whole HUD at the moment an action was queued.
struct UpdateInterfaceData {
    UpdateHeroData UpdateHero;
    /// The living enemies only.
    std::vector<UpdateEnemyData> UpdateEnemy;
    /// Each unit's shield less the damage that will reach it before the player acts again.
    HealthDeltas UpdateIncomingHealthDeltaData;
    std::vector<int> HandFreezeIndexes;
};

} // namespace vm
