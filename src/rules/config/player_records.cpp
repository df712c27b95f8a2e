/*
 * Turns rows of the config tables into typed records. Each Assign takes one CSV row and copies its
 * columns, by name, into the fields; the record's inline Key is built from those fields, so it
 * means nothing until Assign has run. Hero upgrades and buildings go further: the content of the
 * row decides which of their fields are filled.
 */
#include "rules/config/player_records.h"

#include "rules/combat/effects/combat_helper.h"
#include "rules/config/conf.h"
#include "rules/config/csv.h"

namespace vm {

void VOExp::Assign(const CSV& row) {
    Value = row.GetInt("value");
}

void VOHero::Assign(const CSV& row) {
    Kind = row.GetString("kind");
    Class = row.GetString("class");
    Level = row.GetInt("level");
    Damage = row.GetInt("damage");
    DamageMagicK = row.GetInt("damage_magic_k");
    Defence = row.GetInt("defence");
    Health = row.GetInt("health");
    CriticalChance = row.GetInt("crit");
    CriticalDamage = row.GetInt("crit_damage");
    ActionPoints = row.GetInt("action_points");
    Luck = row.GetInt("luck");
    Power = row.GetInt("power");
}

void VOHeroSkin::Assign(const CSV& row) {
    Kind = row.GetString("kind");
    Type = row.GetWord<HeroSkinType>("type", {"body", "head", "weapon"});
    Skin = row.GetString("skin");
    OverrideIcon = row.GetString("override_icon");
    Pack = row.GetString("pack");
}

// Kind and PriceType are not declared in this struct but inherited. ParsePriceType gets the whole
// row, not one column's text.
void VOHeroRequirements::Assign(const CSV& row) {
    Kind = row.GetString("kind");
    Requirement = row.GetRequirement("requirement");
    PriceType = VOShopItem::ParsePriceType(row);
    Price = row.GetCost("price");
    SoonInGame = row.GetBool("soon");
}

// Tries the three keywords first and reads any other text as a combat effect, so a misspelt
// keyword ends up in CombatEffectDesc::Parse. IntValue stays 0 on every path.
HeroUpgrade VOHeroUpgrade::ParseHeroUpgrade(std::string_view text) {
    if (text == "active")
        return {HeroUpgradeVariant::Active};
    if (text == "passive")
        return {HeroUpgradeVariant::Passive};
    if (text == "class")
        return {HeroUpgradeVariant::Class};
    HeroUpgrade upgrade{HeroUpgradeVariant::Effect, 0, CombatEffectDesc::Parse(text)};
    if (Conf::IsPermanentEffect(upgrade.EffectDesc->Kind))
        upgrade.Effect = CombatHelper::CreateEffect(*upgrade.EffectDesc, false);
    // One check covers two failures: the kind is not permanent, so nothing was created, or
    // CreateEffect gave back null.
    if (!upgrade.Effect)
        Fail("VOHeroUpgrade: cant create effect");
    return upgrade;
}

void VOHeroUpgrade::Assign(const CSV& row) {
    Kind = row.GetString("kind");
    Level = row.GetInt("level");
    Card = row.GetInt("card");
    Upgrade = ParseHeroUpgrade(row.GetString("upgrade"));
}

void VOHeroCard::Assign(const CSV& row) {
    Kind = row.GetString("kind");
    DropRequirement = row.GetRequirement("drop_requirement");
}

void VOHeroPassiveUpgrade::Assign(const CSV& row) {
    Class = row.GetString("class");
    PassiveLevel = row.GetInt("passive_level");
    // Only the description is kept here; unlike ParseHeroUpgrade, no BaseEffect is built from it.
    Effect = CombatEffectDesc::Parse(row.GetString("effect"));
}

void VOBuilding::Assign(const CSV& row) {
    Kind = row.GetString("kind");
    Level = row.GetInt("level");
    UpgradeRequirement = row.GetRequirement("unlocks");
    UpgradeTime = row.GetTime("upgrade_time");
    UpgradeCost = row.GetCostList("price");
    Storage = row.GetCostList("storage");
    NewFeatureKey = row.GetString("new_feature_key");
    // The storage column is read twice: as a list for every building, and as a single cost for
    // MiningStorage when mining_speed is there too. Otherwise MiningSpeed and MiningStorage keep
    // their defaults.
    IsGarbageBuilding = row.HasColumn("mining_speed") && row.HasColumn("storage");
    if (IsGarbageBuilding) {
        MiningSpeed = row.GetInt("mining_speed");
        MiningStorage = row.GetCost("storage");
    }
}

// Key is the Kind alone, so two rows of one Kind with different Steps would share a key.
void VOPower::Assign(const CSV& row) {
    Kind = row.GetString("kind");
    Step = row.GetInt("step");
    Power = row.GetInt("power");
}

void VOProfileItem::Assign(const CSV& row) {
    Kind = row.GetString("kind");
    DescKey = row.GetString("desc_key");
    EventId = row.GetString("event_id");
}

void VONewsItem::Assign(const CSV& row) {
    Id = row.GetInt("id");
    Date = row.GetString("date");
    DescKey = row.GetString("desc_key");
}

} // namespace vm
