/*
 * Names the fixed choices shared by the rules and the config tables, and holds no logic. The order
 * of enumerators can matter: equipment code casts a position in a list to EquipmentType, and row
 * readers write their column words in enumerator order. Names matter as well, because the upturn
 * and forging rows build their keys from EnumName.
 */
#pragma once

#include "base/enum_names.h"

namespace vm {

/// `All` stands for "draw a rarity" in rewards and loot.
VM_ENUM(TRarity, Common, Rare, Epic, Legend, Ancient, All);
VM_ENUM(CombatDifficulty, Normal, Hard, Heroic);
VM_ENUM(CombatUnitPosition, RearLeft, FrontLeft, RearRight, FrontRight, FrontCenter, RearCenter, Hero);

// Numbered by hand, so a value is not a position: X1_5 stands second but is 10. The name list that
// follows repeats the enumerators and has to change with them.
enum class GameSpeedType { X1 = 0, X1_5 = 10, X2 = 20 };
VM_ENUM_NAMES(GameSpeedType, X1, X1_5, X2);
// Numbering starts at 1, so a zero-initialized value is neither Fb nor Vk.
enum class SocialNetworkType { Fb = 1, Vk = 2 };
VM_ENUM_NAMES(SocialNetworkType, Fb, Vk);

/// The extra buttons under an offer during a run.
enum class ExtraButtonType {
    // Being zero, this is what a value-initialized button holds.
    Unset = 0,
    GenerateForAds = 10,
    GenerateForPrice = 11,
    GenerateForVip = 12,
    GetGoldForAds = 20,
    RemoveCard = 30
};
VM_ENUM_NAMES(ExtraButtonType, Unset, GenerateForAds, GenerateForPrice, GenerateForVip, GetGoldForAds, RemoveCard);

VM_ENUM(BoardCellType, EditorBlank, Empty, Start, ClassBonus, SpellBox, Trap, Buff, Chest, Enemy, ShopSphere, ShopSpell,
        Secret, CardLevelUp, PrizeChest, DeathToken);
VM_ENUM(VOBoardEnemyType, Empty, Common, Boss, HardCommon, HardBoss, Mimic, BossMimic, Elite);
VM_ENUM(BoardMapType, Regular, Bonus, RatingCompetition);
VM_ENUM(BoardMapBiome, Forest, Icecrown, Badlands, Morrowind, Outland, Japan);
VM_ENUM(BoardTrapType, RemoveSpell, DamagePercent, ApplyEffect);
VM_ENUM(BuffType, Effect, HealPercent);

// VOCombatEffect::Assign lists its words in this order. Negative and NegativeLocked both count as
// negative there, and the special effects of equipment must be Permanent.
VM_ENUM(EffectCategory, Permanent, Positive, Negative, NegativeLocked, Mastery, Sphere, Blessing, Passive);
VM_ENUM(VOSpellHitType, None, Fire, Cold, Poison, Ignite, Spoilage, Freeze, Holy, Bleeding);
// The "type" words in VOCombatEnemy::Assign follow this order.
VM_ENUM(VOCombatEnemyType, Any, Melee, Range, Boss, Elite);
VM_ENUM(SpellAction, PhysicalDamageTarget, MagicalDamageTarget, HolyDamageTarget, PhysicalShieldDamageTarget,
        PhysicalLifestealDamageTarget, EffectTarget, EffectSelf, HealSelf, HealTarget, ShieldSelf, ShieldTarget,
        RecoverAP, SummonEnemy, ReturnFromExile, Cleanse, Kill, Custom);
/// Whether a number of an effect is taken as written or as a percent of the caster's magic or physical damage.
VM_ENUM(SpellValueModifier, None, Magick, Physical);
VM_ENUM(VOSpellReusable, Single, Reusable, Exile);
VM_ENUM(VOSpellType, None, Physical, Magic);
VM_ENUM(PlayerTargeting, None, AnyEnemy, AnySimpleEnemy, AnyEnemyNotTotem, AllEnemies, Hero, WoundedHero,
        NegativeEffectHero, PositiveEffectEnemy, PositiveEffectAllEnemies, EnemyVerticalLine, EnemyFrontRow,
        EnemyRearRow, Enemy, ApRecovery, RandomEnemy1, RandomEnemy2, RandomEnemy3, RandomEnemy4, RandomEnemy5);
VM_ENUM(EnemyTargeting, All, AllyOrSelf, Boss, Enemy, Self);

// The prefix tests in equipment.cpp follow this order and their index is cast to this type, so a
// new type needs a test at the same place.
VM_ENUM(EquipmentType, Weapon, Gloves, Accessory, Helmet, Armor, Boots, Special);
// VOForging::Assign lists its words in this order.
VM_ENUM(ForgingType, Random, Specific, Weapon);
VM_ENUM(HeroSkinType, Body, Head, Weapon);
VM_ENUM(HeroUpgradeVariant, Active, Passive, Class, Effect);
VM_ENUM(HeroPassiveType, Unset, Spellbox, Masteries);

VM_ENUM(PriceType, Unset, Free, Ads, Resource, InAppPurchase);
VM_ENUM(VOShopItemPriceType, Default, InAppPurchase, ShowAds);
VM_ENUM(VOShopLootBoxType, Unset, Default, SpellCard, MagicDust, HeroCard);
VM_ENUM(VOShopDailyOfferType, Weight, NextRarityFromPrevSlot);
VM_ENUM(DailyQuestTask, UseMagickCards, UsePhysicalCards, UseFreeCards, UseHealingCards, KillEnemies, KillBosses,
        OpenCardChests, OpenEquipChests, CompleteContracts, CompleteLevels, IgniteEnemies, PoisonEnemies, FreezeEnemies,
        StunEnemies, ActivateBlessings, WatchAds);
VM_ENUM(FinalActionType, Unset, Nothing, MaxDamage);

} // namespace vm
