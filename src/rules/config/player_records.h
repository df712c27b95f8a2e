#pragma once

#include "rules/config/effect_desc.h"
#include "rules/config/shop_records.h"

#include <memory>

namespace vm {

class BaseEffect;

/// One rung of an experience ladder.
struct VOExp : VOEqual {
    int Value = 0;

    void Assign(const CSV& row);
    RowKey Key() const { return Value; }
};

/// A hero's stats from a level on.
struct VOHero : VOEqual {
    std::string Kind;
    std::string Class;
    int Level = 0;
    int Damage = 0;
    int DamageMagicK = 0;
    int Health = 0;
    int Defence = 0;
    int CriticalChance = 0;
    int CriticalDamage = 0;
    int ActionPoints = 0;
    int Luck = 0;
    int Power = 0;

    void Assign(const CSV& row);
    RowKey Key() const { return {Kind, Level}; }
};

/// One skin for a part of a hero.
struct VOHeroSkin : VOEqual {
    std::string Kind;
    HeroSkinType Type = HeroSkinType::Body;
    std::string Skin;
    std::string OverrideIcon;
    std::string Pack;

    void Assign(const CSV& row);
    RowKey Key() const { return {Kind + ',' + Skin, Type}; }
};

/// How a hero is unlocked.
struct VOHeroRequirements : VOEqual, IShopItem {
    std::optional<VORequirement> Requirement;
    std::optional<VOCost> Price;
    /// Shown, but not to be had yet.
    bool SoonInGame = false;

    void Assign(const CSV& row);
    RowKey Key() const { return Kind; }
};

/// What one hero level brings.
struct HeroUpgrade {
    HeroUpgradeVariant Variant = HeroUpgradeVariant::Active;
    /// Counts a hero's Active upgrades from 1, and likewise its Class upgrades.
    int IntValue = 0;
    std::optional<CombatEffectDesc> EffectDesc;
    std::shared_ptr<BaseEffect> Effect;
};

/// The price in hero cards of one hero level, and its upgrade.
struct VOHeroUpgrade : VOEqual {
    std::string Kind;
    int Level = 0;
    int Card = 0;
    HeroUpgrade Upgrade;

    static HeroUpgrade ParseHeroUpgrade(std::string_view text);

    void Assign(const CSV& row);
    RowKey Key() const { return {Kind, Level}; }
};

/// A hero card that can drop as loot.
struct VOHeroCard : VOEqual {
    std::string Kind;
    std::optional<VORequirement> DropRequirement;

    void Assign(const CSV& row);
    RowKey Key() const { return Kind; }
};

/// One step of a class's passive upgrades.
struct VOHeroPassiveUpgrade : VOEqual {
    std::string Class;
    int PassiveLevel = 0;
    CombatEffectDesc Effect;

    void Assign(const CSV& row);
    RowKey Key() const { return {Class, PassiveLevel}; }
};

/// One level of a building, with the requirement, time and price of reaching it.
struct VOBuilding : VOEqual {
    std::string Kind;
    int Level = 0;
    std::optional<VORequirement> UpgradeRequirement;
    double UpgradeTime = 0;
    std::vector<VOCost> UpgradeCost;
    std::vector<VOCost> Storage;
    std::string NewFeatureKey;
    /// It mines a resource.
    bool IsGarbageBuilding = false;
    /// Seconds for one unit.
    int MiningSpeed = 0;
    std::optional<VOCost> MiningStorage;

    void Assign(const CSV& row);
    RowKey Key() const { return {Kind, Level}; }
};

/// The power rating that each Step of a hero stat is worth.
struct VOPower : VOEqual {
    std::string Kind;
    int Step = 0;
    int Power = 0;

    void Assign(const CSV& row);
    RowKey Key() const { return Kind; }
};

/// An avatar, frame, banner, ribbon or status for the player's profile.
struct VOProfileItem : VOEqual {
    std::string Kind;
    std::string DescKey;
    std::string EventId;

    void Assign(const CSV& row);
    RowKey Key() const { return Kind; }
    bool IsEventable() const { return !EventId.empty(); }
};

/// One entry of the news. The last row is the newest.
struct VONewsItem : VOEqual {
    int Id = 0;
    std::string Date;
    std::string DescKey;

    void Assign(const CSV& row);
    RowKey Key() const { return Id; }
};

} // namespace vm
