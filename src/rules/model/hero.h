#pragma once

#include "base/collections.h"
#include "rules/combat/effects/effects_controller.h"
#include "rules/config/effect_desc.h"
#include "rules/config/enums.h"
#include "rules/config/equipment.h"

#include <array>
#include <memory>

namespace vm {

class BlessingEnv;
class Hero;
class Record;
struct VOHero;

using EquipmentPtr = std::shared_ptr<Equipment>;
using HeroPtr = std::shared_ptr<Hero>;
using HeroMap = OrderedMap<std::string, HeroPtr>;
using PassiveCounters = OrderedMap<std::string, int>;

/// Whose heroes, class passives and blessing to compute with: the player's or a rival's. It owns none of them.
struct Deps_UpdateHeroesPassives {
    const HeroMap* Heroes = nullptr;
    const PassiveCounters* PassiveUpgradesCounter = nullptr;
    vm::BlessingEnv* BlessingEnv = nullptr;
};

/// The skin chosen for each part of a hero; an empty one stands for the default.
struct HeroSkin {
    std::string HeroKind;
    std::string BodySkin;
    std::string HeadSkin;
    std::string WeaponSkin;

    static std::string GetSkinPath(std::string_view heroKind, std::string_view skinKind, HeroSkinType type);
    std::string GetDefaultSkin(HeroSkinType type) const;
    std::string GetSkin(HeroSkinType type) const;
    void SetSkin(HeroSkinType type, std::string skin);
    void Fields(Record& record);
};

/// A playable hero with its level, gear and the effects of both. Nothing recomputes by itself: call
/// UpdateLevelBonuses after changing the level, and UpdateSpecialEffects after that or a change of gear.
class Hero {
public:
    /// The order of every walk over the slots.
    static constexpr std::array allEquipmentTypes{
        EquipmentType::Accessory, EquipmentType::Armor,   EquipmentType::Boots, EquipmentType::Gloves,
        EquipmentType::Helmet,    EquipmentType::Special, EquipmentType::Weapon};

    /// A bare hero with its row for the player's level and its bonuses computed.
    static HeroPtr Create(std::string kind, int level, int playerLevel);
    /// A copy for previews, which shares the items and has no skin.
    HeroPtr Clone(const Deps_UpdateHeroesPassives& deps) const;

    void LevelUpHero();
    void UpdateLevelBonuses();
    void UpdateSpecialEffects();
    int GetActiveAbilityLevel() const { return ActiveAbilityLevel; }
    bool IsPassiveAbilityAvailable() const { return PassiveAbilityAvailable; }
    int GetClassBonusLevel() const { return ClassBonusLevel + 1; }

    /// Null for an empty slot.
    const EquipmentPtr& GetEquipmentByType(EquipmentType type) const;
    void EquipItem(EquipmentPtr item, bool fromLoadContent = false);
    void RemoveItemByType(EquipmentType type);
    std::vector<EquipmentPtr> GetEquipments() const;
    bool HaveEquipmentWithIndex(int index) const;
    int GetSetCount(std::string_view setKind) const;
    /// The sets of which enough pieces are worn, in slot order.
    std::vector<const VOSet*> GetCompleteSets() const;

    int TotalEquipmentDamage() const;
    int TotalEquipmentHealth() const;
    int TotalEquipmentArmor() const;
    int TotalEquipmentMagickDamage() const;
    float TotalEquipmentCriticalChance() const;
    float TotalEquipmentCriticalDamage() const;
    int TotalEquipmentLuck() const;
    int TotalEquipmentPower() const;

    int GetStatMechanicBonus(EffectMechanic mechanic) const;
    /// As above, without the bonuses that hold only in some states of a fight.
    int GetUnconditionalStatMechanicBonus(EffectMechanic mechanic) const;
    int GetPassiveEffectValue(EffectMechanic mechanic) const;
    /// The built-in passive, then the effects of gear, sets and levels.
    const std::vector<CombatEffectDesc>& SpecialEffectDescList() const { return _specialEffectDescs; }
    const EffectList& LevelUpEffects() const { return _levelUpEffects; }

    std::string Kind;
    int Level = 0;
    HeroSkin Skin;
    /// The row for the player's level, not for this hero's own.
    const VOHero* HeroData = nullptr;
    /// The class passives; UserEnv::UpdateHeroesPassiveEffects fills it.
    EffectsController PassiveEffectsController;
    /// Old saves counted passive steps for each hero.
    int OLD_passiveUpgradesCounter = 0;
    int ActiveAbilityLevel = 0;
    bool PassiveAbilityAvailable = false;
    int ClassBonusLevel = 0;
    std::vector<CombatEffectDesc> HeroLevelEffectDescs;

private:
    void AddLevelEffect(const CombatEffectDesc& desc);
    void AddPassiveAbilityDescs();
    void AddEquipmentDescs();

    std::array<EquipmentPtr, allEquipmentTypes.size()> _slots;
    std::vector<CombatEffectDesc> _specialEffectDescs;
    EffectList _levelUpEffects;
    EffectsController _effectsController;
};

struct HeroSave {
    std::string kind;
    int level = 1;
    std::optional<HeroSkin> skin;
    std::optional<int> helmetIndex, glovesIndex, armorIndex, weaponIndex, accessoryIndex, legsIndex, specialIndex;
    int OLD_passiveUpgradesCounter = 0;

    static HeroSave FromHero(const Hero& hero);
    /// The inventory indexes of what is worn, in the order in which it is put on.
    std::vector<int> WornIndexes() const;
    void Fields(Record& record);
};

struct EquipmentSave {
    int index = 0;
    std::string kind;
    int level = 0;
    int fusion = 0;

    static EquipmentSave FromEquipment(const Equipment& item);
    void Fields(Record& record);
};

} // namespace vm
