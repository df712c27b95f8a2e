/*
 * Keeps one recipe for each effect kind and builds live effects from them. A recipe joins a
 * builder function, the scaling of its values and the list of mechanics it declares, and the
 * registry stores it under the kind's name. The registry fills itself on first use and is only
 * read afterwards, so the references handed out stay good. To create an effect, a table row and a
 * recipe are looked up by the description's kind, the builder runs, and saved state is loaded
 * last.
 */
#include "rules/combat/effects/combat_helper.h"

#include "kit/quorvane.h"
#include "rules/combat/effects/attack_effects.h"
#include "rules/combat/effects/negative_effects.h"
#include "rules/combat/effects/stat_effects.h"
#include "rules/config/conf.h"

namespace vm {
namespace {

using enum EffectMechanic;
using enum SpellValueModifier;
using Mechanic = EffectMechanic;

/// Values are numbered from 1 here, as the tables' authors count them.
MechanicSource Value(int number, Mechanic mechanic) {
    // The shift turns the authors' count into a position in the description: Value(2, Duration)
    // reads position 1. Number must therefore be at least 1.
    return {mechanic, MechanicSource::From::Value, number - 1};
}
// The same shift as in Value. A description with a single value simply gets no mechanic for
// Optional(2, Duration), while Value(2, Duration) counts on the second value being there.
MechanicSource Optional(int number, Mechanic mechanic) {
    return {mechanic, MechanicSource::From::OptionalValue, number - 1};
}
/// A flag, or a number that the effect works out itself.
MechanicSource Own(Mechanic mechanic) {
    // The 0 is the cell's starting number and not a position, so it is not shifted.
    return {mechanic, MechanicSource::From::OwnCell, 0};
}
// Built directly, without the shift: the 1 is the duration itself, for kinds whose description
// carries none.
constexpr MechanicSource OneTurn{Duration, MechanicSource::From::OwnCell, 1};

template <class Effect>
EffectPtr Build(const VOCombatEffect& data, const CombatEffectDesc& desc, const BaseEffectFactory& factory) {
    // Each instantiation is a plain function with the Builder signature, so a recipe can hold the
    // class to build as a simple pointer.
    return std::make_shared<Effect>(data, desc, factory);
}

/// Every effect kind of the game.
class Registry {
public:
    // The mechanics repeat those in the factory without their sources, so that GetEffectMechanics
    // can return a reference instead of building a list on each call.
    struct Entry {
        BaseEffectFactory factory;
        std::vector<Mechanic> mechanics;
    };

    static const Registry& Instance() {
        static const Registry registry;
        return registry;
    }

    const std::vector<std::string>& Kinds() const { return _kinds; }
    const Entry* Find(std::string_view kind) const {
        // The string_view is looked up without building a string; this needs the transparent hash
        // and comparison given to the map.
        const auto found = _entries.find(kind);
        return found == _entries.end() ? nullptr : &found->second;
    }
    // Unlike Find, this treats an unknown kind as an error, and the dereference relies on Fail not
    // coming back. The second argument only words the message.
    const Entry& Get(std::string_view kind, std::string_view what) const {
        const Entry* entry = Find(kind);
        if (!entry)
            Fail("{} not found for: {}", what, kind);
        return *entry;
    }

private:
    using Modifiers = std::vector<SpellValueModifier>;
    using Mechanics = std::vector<MechanicSource>;

    Registry() {
        // The order of these calls is the order of Kinds, and so the order in which InitTemplates
        // builds the effects.
        AddStatKinds();
        AddAttackKinds();
        AddNegativeKinds();
        AddProtectiveKinds();
        AddRunBonusKinds();
        // Goes straight to Register because the Add helpers have no way to pass a spawn kind. The
        // first value is accepted but feeds no mechanic.
        Register("spawn_en_spider_summon",
                 {Build<SpawnEffect>, {None, None}, {Value(2, Duration)}, false, "en_spider_summon"});
    }

    // Takes names separated by spaces and gives each its own copy of one recipe. A name may be
    // registered only once: emplace would keep the first recipe, while the list of kinds would
    // hold the name twice.
    void Register(std::string_view kinds, const BaseEffectFactory& factory) {
        Entry entry{factory, {}};
        for (const MechanicSource& source : factory.Mechanics)
            entry.mechanics.push_back(source.Mechanic);
        for (const std::string& kind : SplitWords(kinds)) {
            _kinds.push_back(kind);
            _entries.emplace(kind, entry);
        }
    }
    template <class Effect = BaseEffect>
    void Add(std::string_view kinds, Modifiers modifiers, Mechanics mechanics) {
        // The two fields left out keep their defaults: no late duration update and no spawn kind.
        Register(kinds, {Build<Effect>, std::move(modifiers), std::move(mechanics)});
    }
    /// For kinds that must last through the other side's turn.
    void AddLate(std::string_view kinds, Modifiers modifiers, Mechanics mechanics) {
        Register(kinds, {Build<BaseEffect>, std::move(modifiers), std::move(mechanics), true});
    }
    /// For kinds whose one value feeds one mechanic.
    template <class Effect = BaseEffect>
    void Add(std::string_view kinds, Mechanic mechanic) {
        Add<Effect>(kinds, {None}, {Value(1, mechanic)});
    }

    void AddStatKinds() {
        // Here the duration is required, unlike for the kinds below. Values of 20 and 3 give
        // ModifyDamage 20 and Duration 3.
        Add("damage", {None, None}, {Value(1, ModifyDamage), Value(2, Duration)});
        Add("magickweapon damage_buff damage_mastery damage_sphere damage_equipment", {None, None},
            {Value(1, ModifyDamage), Optional(2, Duration)});
        Add("elementalpower magick_buff magick_mastery magick_sphere magick_equipment", {None, None},
            {Value(1, ModifyMagick), Optional(2, Duration)});
        Add("defence_buff defence defence_blessing defence_mastery defence_sphere defence_equipment", {None, None},
            {Value(1, ModifyDefence), Optional(2, Duration)});
        // Both mechanics read the same position, so a single value of 10 raises damage by 10 and
        // magick by 10. Several kinds below share a value in this way.
        Add("alldamage alldamage_blessing", {None}, {Value(1, ModifyDamage), Value(1, ModifyMagick)});
        Add("buffcompany", {None}, {Value(1, ModifyDamage), Value(1, ModifyDefence)});
        Add<SphereDamageEffect>("spheredmg_equipment", ModifyDamage);
        Add<MaxHealthPercentEffect>("health_buff life life_blessing extralife_equipment", ModifyMaxHealth);
        Add<MaxHealthPercentEffect>("allbooster_mastery allbooster_sphere allbooster_equipment", {None},
                                    {Value(1, ModifyMaxHealth), Value(1, ModifyDamage), Value(1, ModifyMagick),
                                     Value(1, ModifyDefence), Value(1, ModifyCritDamage)});
        // Accepts two values but declares no mechanic, so GetEffectMechanics gives an empty list
        // for this kind.
        Add<ClassBonusEffect>("class_bonus", {None, None}, {});

        Add("critchance critchance_blessing critchance_mastery critchance_sphere", ModifyCritChance);
        Add("critdamage critdamage_blessing critdamage_mastery critdamage_sphere", ModifyCritDamage);
        Add("critic_mastery critic_sphere", {None, None}, {Value(1, ModifyCritChance), Value(2, ModifyCritDamage)});
        Add("evasion_mastery evasion_sphere evasion_equipment", ModifyEvasion);
        Add("lifesteal_mastery lifesteal_sphere lifesteal_equipment", ModifyLifesteal);
        Add("luck_buff luck_mastery luck_sphere", ModifyLuck);
        Add("actionbonus actionbonus_sphere actionbonus_equipment", ModifyMaxActionPoints);
        Add("mastery_multi_equipment", ModifyMasteryEffect);

        Add<FullHealthEffect>("maxhpdmg_equipment", ModifyDamage);
        Add<FullHealthEffect>("maxhpmdmg_equipment", ModifyMagick);
        Add<FullHealthEffect>("maxhpcritch_equipment", ModifyCritChance);
        // The low health kinds accept two values, although only the first feeds a mechanic. The
        // full health kinds above accept just one.
        Add<LowHealthEffect>("minhpdmg_equipment", {None, None}, {Value(1, ModifyDamage)});
        Add<LowHealthEffect>("minhpmdmg_equipment", {None, None}, {Value(1, ModifyMagick)});
        Add<LowHealthEffect>("minhpcritch_equipment", {None, None}, {Value(1, ModifyCritChance)});

        Add("health_passive", HealthPassive);
        Add("damage_passive", DamagePassive);
        Add("magick_passive", MagickPassive);
        Add("defence_passive", DefencePassive);
        Add("critchance_passive", CritChancePassive);
        Add("critdamage_passive", CritDamagePassive);
        Add("luck_passive", LuckPassive);
    }

    void AddAttackKinds() {
        // Modifiers line up with values by position: Magick scales the damage in value 1, and None
        // leaves the duration in value 2 alone.
        Add<PunishmentEffect>("punishment", {Magick, None}, {Value(1, PunishmentDamage), Value(2, Duration)});
        Add<PersistenceMastery>("persistence_mastery persistence_sphere", BeforeAttackPersistence);
        Add<PatronageEffect>("patronage_mastery patronage_sphere", BeforeAttackPatronage);
        // The OnActivation flag has to be declared for the effect to be found under that mechanic;
        // the value carries only the strength.
        Add<FieldAttackEffect>("forcewave_mastery forcewave_sphere", {None},
                               {Own(OnActivation), Value(1, AfterAttackForcewave)});
        Add<FieldAttackEffect>("rebound_mastery rebound_sphere", {None},
                               {Own(OnActivation), Value(1, AfterAttackRebound)});
        Add<FireWeaponEffect>("fireweapon_mastery fireweapon_sphere fireweapon_equipment", {None, Magick, None},
                              {Value(1, AfterAttackFireWeapon)});
        Add<IceWeaponMastery>("iceweapon_mastery iceweapon_sphere iceweapon_equipment", {None, None},
                              {Value(1, AfterAttackIceWeapon)});
        Add<ToxicWeaponMastery>("toxicweapon_mastery toxicweapon_sphere", {None, Magick, None, None},
                                {Value(1, AfterAttackToxicWeapon)});
        // The class and the mechanic share a name, and the using enum above makes the bare name
        // mean the mechanic, so the class needs its vm prefix.
        Add<vm::AfterAttackChanceEffect>(CombatHelper::postatk_effchance, Mechanic::AfterAttackChanceEffect);
    }

    void AddNegativeKinds() {
        // Duration must stay the last mechanic, because DamageOverTimeEffect finds the duration to
        // prolong through the last entry. That is position 1 here and position 2 for spoilage.
        Add<DamageOverTimeEffect>("poison ignite", {Magick, None}, {Value(1, DamageOverTime), Value(2, Duration)});
        Add<DamageOverTimeEffect>("ignite_physical", {Physical, None}, {Value(1, DamageOverTime), Value(2, Duration)});
        Add<SpoilageEffect>("spoilage", {Magick, Magick, None},
                            {Value(1, DamageOverTime), Value(2, ModifyDamage), Value(3, Duration)});
        // Value 1 is a percent of health and has no mechanic. The damage gets its own cell, which
        // starts at 0 and is filled when the effect activates.
        Add<PoisonHealthEffect>("poison_health", {None, None},
                                {Own(OnActivation), Own(DamageOverTime), Value(2, Duration)});
        // Accepts no values at all. The first four cells start at 0 and are worked out from the
        // hits listed in SaveData.
        Add<HolyStackEffect>(
            HolyStackEffect::EffectKind, {},
            {Own(DamageOverTime), Own(ModifyDamage), Own(ModifyMagick), Own(OnHitIncreaseDamage), OneTurn});
        Add<BleedingStackEffect>(BleedingStackEffect::EffectKind, StackCounter);

        Add<IncapacitateEffect>("freeze stun", {None}, {Own(OnActivation), Own(Incapacitated), Value(1, Duration)});
        Add<SilenceEffect>("silence", {None}, {Own(CantCastAbility), Own(OnActivation), Value(1, Duration)});
        // Value 1 is the damage bonus, not a duration as for freeze and silence; the length is
        // fixed by OneTurn.
        Add<MadnessEffect>("madness", {None}, {Value(1, ModifyDamage), Own(Madness), Own(OnActivation), OneTurn});
        Add<FreezeHandEffect>("freeze_hand", {None, None},
                              {Own(OnDeactivation), Value(1, FreezeHand), Value(2, Duration)});
        Add("transformation", Duration);
        AddLate("burn_ap burn_ap_cell", {None, None}, {Value(1, ActionPointsPenalty), Optional(2, Duration)});
        Add("highapcost", {None}, {Own(ActionPointsHighCost), Value(1, Duration)});
        Add("blockhealing", {None}, {Own(OnHealBlocked), Value(1, Duration)});
        Add("deathmark", {None, None}, {Value(1, OnHitIncreaseDamage), Value(2, Duration)});
        // One value feeds both stats. It is given as a positive number, since Weakening flips the
        // sign of the result.
        Add<WeaknessEffect>("weakness", {None, None},
                            {Value(1, ModifyDamage), Value(1, ModifyMagick), Value(2, Duration)});
    }

    void AddProtectiveKinds() {
        Add("invulnerability", {None}, {Own(Invulnerability), Value(1, Duration)});
        AddLate("damage_immunity", {}, {Own(DamageImmunity), OneTurn});
        Add("magickshield", {}, {Own(SoakNextHazard)});
        AddLate("magickarmor", {None, None}, {Value(1, OnHitDecreaseDamage), Value(2, Duration)});
        Add("extralife", ExtraLife);
        Add("doubleheal_equipment", OnHealDouble);
        // Both kinds share a recipe: with a value the effect gets a Duration, without one the
        // mechanic is left out.
        AddLate("provoke_permanent provoke_duration", {None}, {Own(Provoke), Optional(1, Duration)});
    }

    void AddRunBonusKinds() {
        Add("discount_equipment", Discount);
        Add("treasure_equipment", Treasure);
        Add("resources resources_blessing", Resources);
        Add("lvcard_equipment", SpellLevel);
        Add("faststart_equipment", FastStart);
        Add("cardhunter_equipment", CardHunter);
        Add("drop_gold_for_kill", DropGoldForKill);
        Add("mastery_exp_equipment", MasteryExp);
        Add("mastery_exp_for_kill", MasteryExpForKill);
    }

    std::vector<std::string> _kinds;
    std::unordered_map<std::string, Entry, TextHash, std::equal_to<>> _entries;
};

const VOCombatEffect& RowOf(std::string_view kind) {
    const VOCombatEffect* row = Conf::GetCombatEffect(kind);
    if (!row)
        Fail("effect row not found for: {}", kind);
    return *row;
}

} // namespace

const std::vector<std::string>& CombatHelper::EffectKinds() {
    return Registry::Instance().Kinds();
}

bool CombatHelper::IsEffectKind(std::string_view kind) {
    // Uses Find, so an unknown name is an ordinary answer here and not a failure.
    return Registry::Instance().Find(kind) != nullptr;
}

const BaseEffectFactory& CombatHelper::GetEffectFactory(std::string_view kind) {
    return Registry::Instance().Get(kind, "effect factory").factory;
}

const std::vector<SpellValueModifier>& CombatHelper::GetEffectModifiers(std::string_view kind) {
    return Registry::Instance().Get(kind, "effect modifier").factory.SpellValueModifiers;
}

const std::vector<EffectMechanic>& CombatHelper::GetEffectMechanics(std::string_view kind) {
    return Registry::Instance().Get(kind, "effect mechanics").mechanics;
}

void CombatHelper::InitTemplates() {
    for (const std::string& kind : EffectKinds()) {
        const BaseEffectFactory& factory = GetEffectFactory(kind);
        CombatEffectDesc desc;
        desc.Kind = kind;
        // One zero for each accepted value, so that the positions named by the recipe exist.
        // Spoilage, for example, gets three.
        desc.Values.resize(factory.SpellValueModifiers.size());
        // The effect is dropped at once. The factory is called directly because
        // CombatHelper::CreateEffect would turn a failure into a report and a null, and loading
        // would carry on.
        factory.CreateEffect(RowOf(kind), desc);
    }
}

EffectPtr CombatHelper::CreateEffect(const CombatEffectDesc& desc, bool effectAppliedBeforeCombat) {
    try {
        // Both lookups stay inside the try, so a bad kind in a description costs one effect and
        // callers must be ready for null.
        const VOCombatEffect& row = RowOf(desc.Kind);
        EffectPtr effect = Registry::Instance().Get(desc.Kind, "effect").factory.CreateEffect(row, desc);
        effect->IsEffectAppliedBeforeCombat = effectAppliedBeforeCombat;
        // Runs after construction because it is virtual and must reach the override of the
        // finished class. Fresh holy stacks depend on it too: their first hits arrive as SaveData.
        effect->LoadSave();
        return effect;
    } catch (const std::exception& error) {
        Quorvane::ReportError("[CombatHelper]", fmt::format("CreateEffect failed with exception: {}", error.what()));
        return nullptr;
    }
}

} // namespace vm
