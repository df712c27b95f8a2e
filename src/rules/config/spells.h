#pragma once

#include "rules/config/effect_desc.h"
#include "rules/config/requirement.h"

#include <variant>

namespace vm {

class IReadOnlyCombatUnit;

/// One number of a spell action.
struct SpellActionValue {
    int Value = 0;

    int ApplyAsPhysicalModifier(int power) const;
    int ApplyAsMagicalModifier(int power) const;
};

/// The two numbers of holy damage, lifesteal damage and the return from exile.
struct SpellActionDoubleValue {
    int Value = 0;
    int Value2 = 0;

    int ApplyAsPhysicalModifier(int power, bool useSecondValue = false) const;
    int ApplyAsMagicalModifier(int power, bool useSecondValue = false) const;
    /// A percent of the physical power, raised further by a share of the magical one.
    int ApplyAsHolyModifier(int physicalPower, int magicalPower) const;
};

/// The kind and the count of summoned enemies.
struct SpellActionKindValue {
    std::string Kind;
    int Value = 0;
};

/// An effect whose numbers still have to be scaled by whoever casts it.
struct SpellActionEffectValue {
    std::string Kind;
    std::vector<SpellActionValue> Values;

    /// Throws for an unknown kind, and for more numbers than the kind takes.
    static SpellActionEffectValue Parse(std::span<const std::string> words);
    static SpellActionEffectValue FromDesc(const CombatEffectDesc& desc) {
        SpellActionEffectValue value{desc.Kind, {}};
        for (int number : desc.Values)
            value.Values.push_back({number});
        return value;
    }

    CombatEffectDesc CreateCombatEffectDesc(const IReadOnlyCombatUnit& caster) const;
    CombatEffectDesc CreateCombatEffectDesc(int damage, int magickDamage, std::optional<int> casterId) const;
};

/// Numbers that a spell's own code reads by position.
struct SpellActionCustomValue {
    std::vector<SpellActionValue> Values;

    int GetValue(int index) const { return At(Values, index).Value; }
    int ApplyAsPhysicalModifier(int power, int index) const { return At(Values, index).ApplyAsPhysicalModifier(power); }
    int ApplyAsMagicalModifier(int power, int index) const { return At(Values, index).ApplyAsMagicalModifier(power); }
};

using ISpellActionValue = std::variant<SpellActionValue, SpellActionDoubleValue, SpellActionKindValue,
                                       SpellActionEffectValue, SpellActionCustomValue>;

/// Whether the action is one of the five that hit.
bool IsDamageAction(SpellAction action);

/// One verb of a spell with its numbers. The verb decides which form the value has.
struct VOCombatSpellAction {
    SpellAction Action = SpellAction::PhysicalDamageTarget;
    ISpellActionValue ActionValue;

    static VOCombatSpellAction Parse(std::string_view actionStr, std::string_view valueStr);

    /// The value in that form, or null.
    template <class T>
    const T* TryAs() const {
        return std::get_if<T>(&ActionValue);
    }
    template <class T>
    const T& As() const {
        return Require(TryAs<T>(), "A spell action value of that form");
    }
};

/// The animation and the visual effects of one kind of spell.
struct SpellConfig {
    std::string Kind;
    std::string Animation;
    std::string CastVFX;
    std::string TargetVFX;

    void Fields(Record& record);
};

/// The looks of one family of spells.
struct SpellsConfig {
    std::vector<SpellConfig> m_Spells;

    const SpellConfig* Find(std::string_view kind) const;
    void Fields(Record& record);
};

/// What cards, active abilities and enemy spells have in common.
struct VOCombatSpell : VOEqual {
    std::string Kind;
    TRarity Rarity = TRarity::Common;
    /// The action columns as written; ParseSpellActions turns them into Actions.
    std::vector<std::string> RawActions;
    std::vector<std::string> RawValues;
    /// In the order in which they run: damage, effects, heals, the others, custom.
    std::vector<VOCombatSpellAction> Actions;
    VOSpellHitType HitType = VOSpellHitType::None;
    std::string Animation;
    std::string CastVFX;
    std::string TargetVFX;

    static VOSpellHitType ParseSpellHitType(std::string_view str);

    void Assign(const CSV& row);
    void AssignBaseSpellData(const CSV& row);
    void ParseSpellActions();
    void ParseSpellsConfig(const SpellConfig* config);
    bool IsCustom() const;
};

/// A spell card at one level.
struct VOCombatPlayerSpell : VOCombatSpell {
    int Level = 0;
    /// In action points.
    int Cost = 0;
    VOSpellReusable Reusable = VOSpellReusable::Single;
    /// The classes and the hero kinds that may use the card; empty means all.
    std::vector<std::string> HeroClass;
    std::vector<std::string> HeroSubclass;
    /// For having the card at this level.
    std::optional<VORequirement> Requirement;
    /// For being offered it during a run.
    std::optional<VORequirement> DropRequirement;
    PlayerTargeting Targeting = PlayerTargeting::None;
    VOSpellType Type = VOSpellType::None;
    bool Enabled = false;
    /// May be put into the starting deck.
    bool Selectable = false;
    int Power = 0;

    static PlayerTargeting ParseSpellTargeting(std::string_view str);

    void Assign(const CSV& row);
    RowKey Key() const { return {Kind, Level}; }
    bool IsOkHeroClass(std::string_view heroClass) const { return HeroClass.empty() || Contains(HeroClass, heroClass); }
    bool IsOkHeroClassSubclass(std::string_view heroKind) const {
        return HeroSubclass.empty() || Contains(HeroSubclass, heroKind);
    }
    bool IsFailedHeroClass(std::string_view heroClass) const { return !IsOkHeroClass(heroClass); }
    bool IsFailedHeroSubclass(std::string_view heroKind) const { return !IsOkHeroClassSubclass(heroKind); }
};

/// A hero's active ability at one level.
struct VOCombatPlayerActiveSpell : VOCombatSpell {
    int Level = 0;
    PlayerTargeting Targeting = PlayerTargeting::None;
    std::optional<VORequirement> Requirement;

    void Assign(const CSV& row);
    RowKey Key() const { return {Kind, Level}; }
};

/// An enemy's special spell at one rarity.
struct VOCombatEnemySpell : VOCombatSpell {
    EnemyTargeting Targeting = EnemyTargeting::All;
    std::string AbilityIcon;
    bool IsAttackSpell = false;

    void Assign(const CSV& row);
    RowKey Key() const { return {Kind, Rarity}; }
};

} // namespace vm
