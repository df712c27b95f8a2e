/*
 * Keeps a hero's level bonuses, worn items and combat effects, and turns heroes and items into
 * save records. UpdateLevelBonuses reads the upgrade rows into ability levels and merged effect
 * descriptions; UpdateSpecialEffects joins those with the built-in passive, item and set effects
 * and passes the result to _effectsController, which answers the stat bonus queries. The first
 * must therefore run before the second whenever the level changes. Equipping or removing an item
 * changes only its slot, so the bonuses stay as they were until UpdateSpecialEffects runs.
 */
#include "rules/model/hero.h"

#include "base/record.h"
#include "base/text.h"
#include "kit/quorvane.h"
#include "rules/combat/effects/combat_helper.h"
#include "rules/config/conf.h"
#include "rules/config/references.h"
#include "rules/model/user_env.h"
#include "rules/save/base_storage.h"

namespace vm {
namespace {

// The slot number is the enum's own value, while allEquipmentTypes lends only its size here. The
// types' values must therefore stay within 0 to 6, in whatever order that array lists them. A
// negative value turns into a huge unsigned one and fails the same check.
std::size_t SlotOf(EquipmentType type) {
    const auto index = static_cast<std::size_t>(type);
    if (index >= Hero::allEquipmentTypes.size())
        Fail("Argument out of range: type {}", static_cast<int>(type));
    return index;
}

std::string PartWord(HeroSkinType type) {
    return ToLower(EnumName(type));
}

// GetSkin and SetSkin treat whatever is neither Body nor Head as the weapon, so this check keeps a
// wrong value from reading or overwriting WeaponSkin.
void CheckPart(HeroSkinType type) {
    if (static_cast<int>(type) < 0 || static_cast<int>(type) > static_cast<int>(HeroSkinType::Weapon))
        Fail("Argument out of range: type {}", static_cast<int>(type));
}

std::optional<int> IndexOf(const Hero& hero, EquipmentType type) {
    const EquipmentPtr& item = hero.GetEquipmentByType(type);
    return item ? std::optional(item->ItemIndex()) : std::nullopt;
}

} // namespace

// Kind "hr_knight_holy" with skin "gold" and the body part gives "sk_hr_knight_holy_gold_body".
std::string HeroSkin::GetSkinPath(std::string_view heroKind, std::string_view skinKind, HeroSkinType type) {
    CheckPart(type);
    return fmt::format("sk_{}_{}_{}", heroKind, skinKind, PartWord(type));
}

std::string HeroSkin::GetDefaultSkin(HeroSkinType type) const {
    CheckPart(type);
    return fmt::format("sk_{}_default_{}", HeroKind, PartWord(type));
}

std::string HeroSkin::GetSkin(HeroSkinType type) const {
    CheckPart(type);
    const std::string& chosen = type == HeroSkinType::Body   ? BodySkin
                                : type == HeroSkinType::Head ? HeadSkin
                                                             : WeaponSkin;
    // The stored text is returned whole, in place of the full path that GetDefaultSkin would
    // build; it is not a bare skin kind.
    return chosen.empty() ? GetDefaultSkin(type) : chosen;
}

// Setting an empty text brings the part back to its default skin.
void HeroSkin::SetSkin(HeroSkinType type, std::string skin) {
    CheckPart(type);
    (type == HeroSkinType::Body ? BodySkin : type == HeroSkinType::Head ? HeadSkin : WeaponSkin) = std::move(skin);
}

void HeroSkin::Fields(Record& record) {
    NullableText(record, "HeroKind", HeroKind);
    NullableText(record, "BodySkin", BodySkin);
    NullableText(record, "HeadSkin", HeadSkin);
    NullableText(record, "WeaponSkin", WeaponSkin);
}

HeroPtr Hero::Create(std::string kind, int level, int playerLevel) {
    auto hero = std::make_shared<Hero>();
    hero->HeroData = Conf::GetHero(kind, playerLevel);
    // The kind is copied here and read above before the next line moves it away.
    hero->Skin.HeroKind = kind;
    hero->Kind = std::move(kind);
    hero->Level = level;
    hero->UpdateLevelBonuses();
    hero->UpdateSpecialEffects();
    return hero;
}

HeroPtr Hero::Clone(const Deps_UpdateHeroesPassives& deps) const {
    auto copy = std::make_shared<Hero>();
    copy->Kind = Kind;
    copy->Level = Level;
    copy->HeroData = HeroData;
    // Only the pointers are copied: equipping the clone leaves this hero alone, but a change to an
    // item itself shows in both.
    copy->_slots = _slots;
    copy->UpdateLevelBonuses();
    copy->UpdateSpecialEffects();
    // The clone's class passives start empty and are computed from the given dependencies, which
    // need not be those this hero was computed with.
    UserEnv::UpdateHeroesPassiveEffects(deps, copy.get());
    return copy;
}

// HeroData stays as it is, because it follows the player's level and not the hero's.
void Hero::LevelUpHero() {
    ++Level;
    UpdateLevelBonuses();
    UpdateSpecialEffects();
}

void Hero::UpdateLevelBonuses() {
    // Everything is rebuilt from the rows. Without this reset, a second call would add the same
    // effect numbers again.
    ActiveAbilityLevel = 0;
    PassiveAbilityAvailable = false;
    ClassBonusLevel = 0;
    HeroLevelEffectDescs.clear();
    for (const HeroUpgrade* upgrade : Conf::GetHeroUpgrades(Kind, Level)) {
        switch (upgrade->Variant) {
        case HeroUpgradeVariant::Active:
            // The highest value wins whatever the order of the rows: 1, 3, 2 gives 3.
            ActiveAbilityLevel = std::max(ActiveAbilityLevel, upgrade->IntValue);
            break;
        case HeroUpgradeVariant::Passive:
            PassiveAbilityAvailable = true;
            break;
        case HeroUpgradeVariant::Class:
            // GetClassBonusLevel adds one to this, so a hero without such rows reports 1.
            ClassBonusLevel = std::max(ClassBonusLevel, upgrade->IntValue);
            break;
        case HeroUpgradeVariant::Effect:
            if (upgrade->EffectDesc)
                AddLevelEffect(*upgrade->EffectDesc);
            break;
        default:
            Fail("Argument out of range: hero upgrade variant {}", static_cast<int>(upgrade->Variant));
        }
    }
}

// Merges effects of one kind into a single description by adding their numbers position by
// position: held {5, 2} and a row with {3} give {8, 2}.
void Hero::AddLevelEffect(const CombatEffectDesc& desc) {
    CombatEffectDesc* held =
        FindWhere(HeroLevelEffectDescs, [&](const CombatEffectDesc& own) { return own.Kind == desc.Kind; });
    if (!held) {
        // Later rows add into this entry, so it starts from a copy of the row's description.
        HeroLevelEffectDescs.push_back(desc.GetCopy());
        return;
    }
    // An upgrade adds only the numbers that the held description has.
    for (std::size_t i = 0; i < held->Values.size() && i < desc.Values.size(); ++i)
        held->Values[i] += desc.Values[i];
}

// The flag comes from UpdateLevelBonuses, so that must have run first. A kind not named here gets
// no description even when the flag is set.
void Hero::AddPassiveAbilityDescs() {
    if (!PassiveAbilityAvailable)
        return;
    if (Kind == "hr_knight_holy") {
        _specialEffectDescs.push_back(References::PASSIVE_ABILITY_KNIGHT_HOLY_EFFECT_DESC_1());
        _specialEffectDescs.push_back(References::PASSIVE_ABILITY_KNIGHT_HOLY_EFFECT_DESC_2());
    } else if (Kind == "hr_mage_fire") {
        _specialEffectDescs.push_back(References::PASSIVE_ABILITY_MAGE_FIRE_EFFECT_DESC());
    } else if (Kind == "hr_paladin_endurance") {
        _specialEffectDescs.push_back(References::PASSIVE_ABILITY_PALADIN_ENDURANCE_EFFECT_DESC());
    }
}

void Hero::AddEquipmentDescs() {
    OrderedMap<std::string, int> sets;
    for (const EquipmentPtr& item : GetEquipments()) {
        if (!item->EquipmentData) {
            Quorvane::ReportError("[BarracksEnv]", fmt::format("item.EquipmentData == null at {} {}/{}/{}", item->Type,
                                                               item->Kind, item->Level, item->Fusion));
            // An item without its row gives no effects and does not count towards a set.
            continue;
        }
        AppendAll(_specialEffectDescs, item->EquipmentData->SpecialEffectDescArr);
        if (!item->EquipmentData->Set.empty())
            ++sets[item->EquipmentData->Set];
    }
    for (const auto& [kind, count] : sets) {
        const VOSet& set = Conf::GetSet(kind);
        // The set's effect is added once, however many pieces exceed the amount: with an amount of
        // 3, two pieces give nothing, and three or four give one effect.
        if (count >= set.Amount && set.SpecialEffectDesc)
            _specialEffectDescs.push_back(*set.SpecialEffectDesc);
    }
}

void Hero::UpdateSpecialEffects() {
    _specialEffectDescs.clear();
    _levelUpEffects.clear();
    AddPassiveAbilityDescs();
    AddEquipmentDescs();
    EffectList effects;
    // Level effects are not in the list yet. They are appended in the next loop, after this one
    // has finished, so that none is created twice.
    for (const CombatEffectDesc& desc : _specialEffectDescs)
        if (EffectPtr effect = CombatHelper::CreateEffect(desc, true))
            effects.push_back(std::move(effect));
    for (const CombatEffectDesc& desc : HeroLevelEffectDescs) {
        // The description is listed even when no effect comes of it.
        _specialEffectDescs.push_back(desc);
        if (EffectPtr effect = CombatHelper::CreateEffect(desc, true)) {
            // This copy has to come before the move below, which gives the pointer away.
            _levelUpEffects.push_back(effect);
            effects.push_back(std::move(effect));
        }
    }
    _effectsController.CalcUnitEffects(effects);
}

const EquipmentPtr& Hero::GetEquipmentByType(EquipmentType type) const {
    return _slots[SlotOf(type)];
}

// Replaces whatever the slot held. A type outside the slots is ignored here, while
// GetEquipmentByType fails on it; fromLoadContent only goes into the report.
void Hero::EquipItem(EquipmentPtr item, bool fromLoadContent) {
    if (!item) {
        Quorvane::ReportError("[Hero]",
                              fmt::format("EquipItem == null, fromLoadContent={}", fromLoadContent ? "True" : "False"));
        return;
    }
    const auto index = static_cast<std::size_t>(item->Type);
    if (index < _slots.size())
        _slots[index] = std::move(item);
}

void Hero::RemoveItemByType(EquipmentType type) {
    const auto index = static_cast<std::size_t>(type);
    if (index < _slots.size())
        _slots[index].reset();
}

// Empty slots are left out, so callers such as the totals below use the items without a null
// check.
std::vector<EquipmentPtr> Hero::GetEquipments() const {
    std::vector<EquipmentPtr> items;
    for (EquipmentType type : allEquipmentTypes)
        if (const EquipmentPtr& item = GetEquipmentByType(type))
            items.push_back(item);
    return items;
}

bool Hero::HaveEquipmentWithIndex(int index) const {
    return std::any_of(_slots.begin(), _slots.end(),
                       [index](const EquipmentPtr& item) { return item && item->ItemIndex() == index; });
}

int Hero::GetSetCount(std::string_view setKind) const {
    int count = 0;
    for (const EquipmentPtr& item : GetEquipments())
        count += item->EquipmentData && item->EquipmentData->Set == setKind ? 1 : 0;
    return count;
}

std::vector<const VOSet*> Hero::GetCompleteSets() const {
    std::vector<const VOSet*> complete;
    for (const EquipmentPtr& item : GetEquipments()) {
        if (!item->EquipmentData || item->EquipmentData->Set.empty())
            continue;
        const VOSet* set = &Conf::GetSet(item->EquipmentData->Set);
        // Each piece leads to its set again, so without the first test a set of three would be
        // listed three times. The comparison is by address, which relies on Conf giving the same
        // row for the same kind.
        if (!Contains(complete, set) && GetSetCount(set->Kind) >= set->Amount)
            complete.push_back(set);
    }
    return complete;
}

// This and the totals below sum the items' own numbers; bonuses from effects come separately,
// through GetStatMechanicBonus.
int Hero::TotalEquipmentDamage() const {
    int total = 0;
    for (const EquipmentPtr& item : GetEquipments())
        total += item->Damage();
    return total;
}

int Hero::TotalEquipmentHealth() const {
    int total = 0;
    for (const EquipmentPtr& item : GetEquipments())
        total += item->Heal();
    return total;
}

int Hero::TotalEquipmentArmor() const {
    int total = 0;
    for (const EquipmentPtr& item : GetEquipments())
        total += item->Armor();
    return total;
}

int Hero::TotalEquipmentMagickDamage() const {
    int total = 0;
    for (const EquipmentPtr& item : GetEquipments())
        total += item->MagickDamage();
    return total;
}

float Hero::TotalEquipmentCriticalChance() const {
    float total = 0;
    for (const EquipmentPtr& item : GetEquipments())
        total += item->CriticalChance();
    return total;
}

float Hero::TotalEquipmentCriticalDamage() const {
    float total = 0;
    for (const EquipmentPtr& item : GetEquipments())
        total += item->CriticalDamage();
    return total;
}

int Hero::TotalEquipmentLuck() const {
    int total = 0;
    for (const EquipmentPtr& item : GetEquipments())
        total += item->Luck();
    return total;
}

int Hero::TotalEquipmentPower() const {
    int total = 0;
    for (const EquipmentPtr& item : GetEquipments())
        total += item->Power();
    return total;
}

// The answer dates from the last UpdateSpecialEffects.
int Hero::GetStatMechanicBonus(EffectMechanic mechanic) const {
    return _effectsController.GetMechanicValue(mechanic);
}

int Hero::GetUnconditionalStatMechanicBonus(EffectMechanic mechanic) const {
    return _effectsController.GetUnconditionalMechanicValue(mechanic);
}

// Reads the class passives' own controller, which UpdateSpecialEffects does not touch.
int Hero::GetPassiveEffectValue(EffectMechanic mechanic) const {
    return PassiveEffectsController.GetMechanicValue(mechanic);
}

// Items are saved by inventory index only, and an empty slot leaves its index unset. What an item
// is goes into EquipmentSave.
HeroSave HeroSave::FromHero(const Hero& hero) {
    HeroSave save;
    save.kind = hero.Kind;
    save.level = hero.Level;
    save.skin = hero.Skin;
    save.helmetIndex = IndexOf(hero, EquipmentType::Helmet);
    save.glovesIndex = IndexOf(hero, EquipmentType::Gloves);
    save.armorIndex = IndexOf(hero, EquipmentType::Armor);
    save.weaponIndex = IndexOf(hero, EquipmentType::Weapon);
    save.accessoryIndex = IndexOf(hero, EquipmentType::Accessory);
    // Boots are kept under the name legs, here and in the record.
    save.legsIndex = IndexOf(hero, EquipmentType::Boots);
    save.specialIndex = IndexOf(hero, EquipmentType::Special);
    save.OLD_passiveUpgradesCounter = hero.OLD_passiveUpgradesCounter;
    return save;
}

// The order differs from that of allEquipmentTypes: weapon 12 and boots 5 give {12, 5}, as the
// weapon comes before the legs.
std::vector<int> HeroSave::WornIndexes() const {
    std::vector<int> indexes;
    for (const std::optional<int>& index :
         {helmetIndex, armorIndex, weaponIndex, glovesIndex, accessoryIndex, legsIndex, specialIndex})
        if (index)
            indexes.push_back(*index);
    return indexes;
}

void HeroSave::Fields(Record& record) {
    NullableText(record, "kind", kind);
    record("level", level);
    record("skin", skin);
    record("helmetIndex", helmetIndex);
    record("glovesIndex", glovesIndex);
    record("armorIndex", armorIndex);
    record("weaponIndex", weaponIndex);
    record("accessoryIndex", accessoryIndex);
    record("legsIndex", legsIndex);
    record("specialIndex", specialIndex);
    // The record's key lacks the OLD_ prefix of the member.
    record("passiveUpgradesCounter", OLD_passiveUpgradesCounter);
}

EquipmentSave EquipmentSave::FromEquipment(const Equipment& item) {
    // The values are matched to the members by position, so the order must follow the struct's
    // declaration; swapping level and fusion there would still compile.
    return {item.ItemIndex(), item.Kind, item.Level, item.Fusion};
}

void EquipmentSave::Fields(Record& record) {
    record("index", index);
    NullableText(record, "kind", kind);
    record("level", level);
    record("fusion", fusion);
}

} // namespace vm
