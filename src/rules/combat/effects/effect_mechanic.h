/*
 * Names the shared vocabulary in which effect recipes declare what they do and by which the
 * effects of a holder are indexed.
 */
#pragma once

#include "base/enum_names.h"

namespace vm {

/// What an effect does. Effects only declare mechanics; each rule step asks a unit for the ones that matter to it.
VM_ENUM(EffectMechanic, Duration, ModifyDamage, ModifyDefence, ModifyMagick, ModifyMaxActionPoints, ModifyMaxHealth,
        ModifyLifesteal, ModifyEvasion, ModifyCritChance, ModifyCritDamage, ModifyLuck, ModifyMasteryEffect,
        OnHealDouble, OnHealBlocked, OnHitDecreaseDamage, OnHitIncreaseDamage, OnActivation, OnDeactivation,
        DamageOverTime, Incapacitated, CantCastAbility, PunishmentDamage, ExtraLife, Invulnerability, DamageImmunity,
        Madness, Provoke, BeforeAttackPersistence, BeforeAttackPatronage, AfterAttackForcewave, AfterAttackRebound,
        AfterAttackFireWeapon, AfterAttackIceWeapon, AfterAttackToxicWeapon, AfterAttackChanceEffect, SoakNextHazard,
        SoakNextTrap, TrapInvulnerability, ActionPointsPenalty, ActionPointsHighCost, MasteryExp, Discount, SpellLevel,
        Treasure, FastStart, CardHunter, Resources, DropGoldForKill, MasteryExpForKill, FreezeHand, StackCounter,
        HealthPassive, DamagePassive, MagickPassive, DefencePassive, CritChancePassive, CritDamagePassive, LuckPassive);

// LuckPassive has to stay the last name, and the values must run from 0 without gaps.
// EffectsController sizes its array with this count and uses the mechanic as the index, so a name
// added after LuckPassive would point past the end.
inline constexpr int EffectMechanicCount = static_cast<int>(EffectMechanic::LuckPassive) + 1;

} // namespace vm
