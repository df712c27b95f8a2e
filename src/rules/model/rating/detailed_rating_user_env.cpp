/*
 * Copies a player's build into plain save structures and keeps the best rating fight. FromHero
 * flattens a live hero, the Fields methods name what is stored, and DetailedRatingUserEnv holds
 * one fight behind a shared pointer, next to its state. TryChangeBestCombat swaps in a better
 * fight but leaves BestCombatState alone, so its caller has to set that. Saving and loading copy
 * the fight by value.
 */
#include "rules/model/rating/detailed_rating_user_env.h"

#include "base/error.h"
#include "rules/model/player_links.h"

namespace vm {

void RatingCompetitionUserSave::Fields(Record& record) {
    record("HeroLevel", HeroLevel);
    record("Exp", Exp);
    record("CurPower", CurPower);
    record("MaxPower", MaxPower);
    record("PassiveUpgradesCounter", PassiveUpgradesCounter);
}

RatingCompetitionHeroSave RatingCompetitionHeroSave::FromHero(const Hero& hero) {
    RatingCompetitionHeroSave save;
    save.Kind = hero.Kind;
    save.Level = hero.Level;
    save.Skin = hero.Skin;
    // An empty slot is stored as nullopt, because there is no item to dereference.
    const auto slot = [&](EquipmentType type) -> std::optional<EquipmentSave> {
        const EquipmentPtr& item = hero.GetEquipmentByType(type);
        return item ? std::optional(EquipmentSave::FromEquipment(*item)) : std::nullopt;
    };
    save.Accessory = slot(EquipmentType::Accessory);
    save.Armor = slot(EquipmentType::Armor);
    save.Gloves = slot(EquipmentType::Gloves);
    save.Helmet = slot(EquipmentType::Helmet);
    // The save calls this slot Legs, while the hero's equipment type is Boots.
    save.Legs = slot(EquipmentType::Boots);
    save.Special = slot(EquipmentType::Special);
    save.Weapon = slot(EquipmentType::Weapon);
    return save;
}

void RatingCompetitionHeroSave::Fields(Record& record) {
    record("Kind", Kind);
    record("Level", Level);
    record("Skin", Skin);
    record("Accessory", Accessory);
    record("Armor", Armor);
    record("Gloves", Gloves);
    record("Helmet", Helmet);
    record("Legs", Legs);
    record("Special", Special);
    record("Weapon", Weapon);
}

void RatingCompetitionSpellSave::Fields(Record& record) {
    record("Kind", Kind);
    record("Level", Level);
}

void CombatAction::Fields(Record& record) {
    record("Timestamp", Timestamp);
    record("Type", Type);
    record("Value", Value);
}

void RatingCompetitionCombatSave::Fields(Record& record) {
    record("User", User);
    record("HeroKind", HeroKind);
    record("Heroes", Heroes);
    record("BlessingSave", BlessingSave);
    record("SumDamage", SumDamage);
    record("SelectedSpells", SelectedSpells);
    record("CombatActions", CombatActions);
}

void DetailedRatingUserSave::Fields(Record& record) {
    record("BestCombat", BestCombat);
    record("BestCombatState", BestCombatState);
    BaseStorageContent::Fields(record);
}

bool DetailedRatingUserEnv::TryChangeBestCombat(RatingCompetitionCombatSave combat, std::string_view reason) {
    // A tie keeps the fight that got there first.
    if (_bestCombat && _bestCombat->SumDamage >= combat.SumDamage)
        return false;
    // Reported before the move below, while the new fight can still be read and the old sum is
    // still held.
    PlayerLinks::Fact("DetailedRatingUserEnv", "ChangeBestCombat",
                      {{"old", _bestCombat ? std::to_string(_bestCombat->SumDamage) : std::string()},
                       {"new", std::to_string(combat.SumDamage)},
                       {"heroKind", combat.HeroKind},
                       {"reason", std::string(reason)}});
    // A new object is made instead of overwriting the old one, so whoever still holds the former
    // pointer keeps an unchanged fight.
    _bestCombat = std::make_shared<RatingCompetitionCombatSave>(std::move(combat));
    return true;
}

void DetailedRatingUserEnv::SaveContent(DetailedRatingUserSave& save) const {
    if (_bestCombat)
        save.BestCombat = *_bestCombat;
    else
        save.BestCombat.reset();
    save.BestCombatState = BestCombatState;
}

void DetailedRatingUserEnv::LoadContent(const DetailedRatingUserSave& save) {
    // Makes a fresh copy, so the env does not share the fight with the save. ResetContent passes
    // an empty save through here, which leaves a null fight and the state None.
    _bestCombat = save.BestCombat ? std::make_shared<RatingCompetitionCombatSave>(*save.BestCombat) : nullptr;
    BestCombatState = save.BestCombatState;
}

} // namespace vm
