/*
 * Turns the rows of the spell tables into spells and scales their numbers by the powers of whoever
 * casts them. Loading has two stages: an Assign copies a row's cells and keeps the action columns
 * as text, and ParseSpellActions turns that text into typed values in running order. The action
 * word decides which form of ISpellActionValue is built, so a reader has to ask for the matching
 * form. ParseSpellsConfig adds the looks separately. Words become enum members by their position
 * in a list, which ties the lists to the order of the enums.
 */
#include "rules/config/spells.h"

#include "base/log.h"
#include "base/record.h"
#include "kit/quorvane.h"
#include "rules/combat/effects/combat_helper.h"
#include "rules/combat/units/combat_unit.h"
#include "rules/config/conf_utils.h"
#include "rules/config/csv.h"
#include "rules/config/references.h"

namespace vm {
namespace {

// Upper bound for the numbered action columns. The scan in AssignBaseSpellData ends sooner, at the
// first number that has no column.
constexpr int MaxActionColumns = 98;

// Each list of words is in the order of its enum.
constexpr std::string_view ActionWords[] = {"phys_damage",
                                            "magick_damage",
                                            "holy_damage",
                                            "phys_shield_damage",
                                            "phys_lifesteal_damage",
                                            "effect_target",
                                            "effect_self",
                                            "heal_self",
                                            "heal_target",
                                            "shield_self",
                                            "shield_target",
                                            "recover_ap",
                                            "summon",
                                            "exile",
                                            "cleanse",
                                            "kill",
                                            "custom"};
// ParseSpellTargeting casts the position to PlayerTargeting, so "none" gives 0 and "hero" gives 5.
// A word inserted in the middle shifts all that follow and needs the same insertion in the enum.
constexpr std::string_view TargetingWords[] = {"none",
                                               "any_enemy",
                                               "any_simple_enemy",
                                               "any_enemy_not_totem",
                                               "all_enemies",
                                               "hero",
                                               "wounded_hero",
                                               "negative_effect_hero",
                                               "positive_effect_enemy",
                                               "positive_effect_all_enemies",
                                               "enemy_vertical_line",
                                               "enemy_front_row",
                                               "enemy_rear_row",
                                               "enemy",
                                               "ap_recovery",
                                               "random_enemy_1",
                                               "random_enemy_2",
                                               "random_enemy_3",
                                               "random_enemy_4",
                                               "random_enemy_5"};
// Looked up with a fallback to position 0, so a word that is not listed reads as the first member
// instead of stopping the load.
constexpr std::string_view HitTypeWords[] = {"",         "fire",   "cold", "poison",  "ignite",
                                             "spoilage", "freeze", "holy", "bleeding"};
constexpr std::string_view SpellTypeWords[] = {"", "physical", "magic"};

// Sort key for ParseSpellActions. The comparisons rely on the order of SpellAction: damage comes
// first, then effects, then heals. A shield gets 3, and so does a summon; custom gets 4 and runs
// last. A new action gets its priority from where it stands in the enum.
int GetActionPriority(const VOCombatSpellAction& action) {
    if (action.Action <= SpellAction::PhysicalLifestealDamageTarget)
        return 0;
    if (action.Action <= SpellAction::EffectSelf)
        return 1;
    if (action.Action <= SpellAction::HealTarget)
        return 2;
    return action.Action == SpellAction::Custom ? 4 : 3;
}

// One number per word, in order; no words give an empty list, which effects and custom actions may
// have.
std::vector<SpellActionValue> ParseValues(std::span<const std::string> words) {
    std::vector<SpellActionValue> values;
    for (const std::string& word : words)
        values.push_back({ParseInt(word)});
    return values;
}

// Builds the variant form that belongs to the action, which is what later TryAs and As calls
// depend on. For holy damage "120 30" becomes Value 120 and Value2 30, while "120" alone fails. An
// action without a case of its own takes exactly one number.
ISpellActionValue ParseActionValue(SpellAction action, std::string_view text) {
    const std::vector<std::string> words = Split(text, ' ');
    const auto expectWords = [&](std::size_t count) {
        if (words.size() != count)
            Fail("Bad combat spell value");
    };
    switch (action) {
    case SpellAction::HolyDamageTarget:
    case SpellAction::PhysicalLifestealDamageTarget:
    case SpellAction::ReturnFromExile:
        expectWords(2);
        return SpellActionDoubleValue{ParseInt(words[0]), ParseInt(words[1])};
    case SpellAction::EffectTarget:
    case SpellAction::EffectSelf:
        // No fixed count is expected here, because the number of values depends on the kind of
        // effect; Parse checks it.
        return SpellActionEffectValue::Parse(words);
    case SpellAction::SummonEnemy:
        expectWords(2);
        return SpellActionKindValue{words[0], ParseInt(words[1])};
    case SpellAction::Custom:
        // A custom action may come without numbers. Testing the text itself keeps ParseInt away
        // from whatever Split makes of an empty string.
        return text.empty() ? SpellActionCustomValue{} : SpellActionCustomValue{ParseValues(words)};
    default:
        expectWords(1);
        return SpellActionValue{ParseInt(words[0])};
    }
}

} // namespace

// Lists the same actions that GetActionPriority puts first. A new damage action has to be added
// here and also placed in the enum no later than PhysicalLifestealDamageTarget, or the two will
// disagree.
bool IsDamageAction(SpellAction action) {
    switch (action) {
    case SpellAction::PhysicalDamageTarget:
    case SpellAction::MagicalDamageTarget:
    case SpellAction::HolyDamageTarget:
    case SpellAction::PhysicalShieldDamageTarget:
    case SpellAction::PhysicalLifestealDamageTarget:
        return true;
    default:
        return false;
    }
}

// Here the table's number is the percent and the power is the base: Value 120 with power 50 gives
// 60.
int SpellActionValue::ApplyAsPhysicalModifier(int power) const {
    return ConfUtils::ValueOfPercent(power, Value);
}

// The roles are swapped compared with the physical version: the table's number is the base and the
// power is the percent, so Value 40 with power 150 gives 60.
int SpellActionValue::ApplyAsMagicalModifier(int power) const {
    return ConfUtils::ValueOfPercent(Value, power);
}

int SpellActionDoubleValue::ApplyAsPhysicalModifier(int power, bool useSecondValue) const {
    return ConfUtils::ValueOfPercent(power, useSecondValue ? Value2 : Value);
}

int SpellActionDoubleValue::ApplyAsMagicalModifier(int power, bool useSecondValue) const {
    return ConfUtils::ValueOfPercent(useSecondValue ? Value2 : Value, power);
}

// Uses the first value only; Value2 plays no part. If the scale were 0.5, Value 100 with physical
// power 80 and magical power 40 would give 80, then a bonus of 20 percent, 96 in all.
int SpellActionDoubleValue::ApplyAsHolyModifier(int physicalPower, int magicalPower) const {
    const int physical = ApplyAsPhysicalModifier(physicalPower);
    const int bonusPercent = TruncateToInt(static_cast<float>(magicalPower) * References::HOLY_DAMAGE_MAGICK_SCALE);
    return physical + ConfUtils::ValueOfPercent(physical, bonusPercent);
}

// The first word is the kind and the rest are its numbers. Fewer numbers than the kind has
// modifiers are accepted, more are not: a kind with two modifiers takes none, one or two.
SpellActionEffectValue SpellActionEffectValue::Parse(std::span<const std::string> words) {
    const std::string& kind = At(words, 0);
    if (words.size() - 1 > CombatHelper::GetEffectModifiers(kind).size())
        Fail("Bad combat spell value");
    return {kind, ParseValues(words.subspan(1))};
}

// Takes the caster's powers as they are at this moment; later changes to the caster do not alter
// the numbers in the result.
CombatEffectDesc SpellActionEffectValue::CreateCombatEffectDesc(const IReadOnlyCombatUnit& caster) const {
    return CreateCombatEffectDesc(caster.CurrentDamage(), caster.CurrentMagicDamage(), caster.UnitIndex());
}

CombatEffectDesc SpellActionEffectValue::CreateCombatEffectDesc(int damage, int magickDamage,
                                                                std::optional<int> casterId) const {
    CombatEffectDesc desc{.Kind = Kind, .CasterId = casterId};
    const auto& modifiers = CombatHelper::GetEffectModifiers(Kind);
    for (const SpellActionValue& value : Values) {
        // The count of values already written serves as the index of the current one, so each
        // branch below must push exactly one number. Otherwise the following values would be
        // scaled by the wrong modifier.
        const SpellValueModifier modifier = At(modifiers, SizeOf(desc.Values));
        if (modifier == SpellValueModifier::Magick)
            desc.Values.push_back(value.ApplyAsMagicalModifier(magickDamage));
        else if (modifier == SpellValueModifier::Physical)
            desc.Values.push_back(value.ApplyAsPhysicalModifier(damage));
        else
            desc.Values.push_back(value.Value);
    }
    return desc;
}

// The action is resolved first because the value text cannot be read without knowing which form it
// has.
VOCombatSpellAction VOCombatSpellAction::Parse(std::string_view actionStr, std::string_view valueStr) {
    const auto action = static_cast<SpellAction>(CSV::WordIndex("action", actionStr, ActionWords));
    return {action, ParseActionValue(action, valueStr)};
}

void SpellConfig::Fields(Record& record) {
    record("Kind", Kind);
    record("Animation", Animation);
    record("CastVFX", CastVFX);
    record("TargetVFX", TargetVFX);
}

// Compares kinds exactly and returns a pointer into m_Spells, so it must not be kept across
// changes to that vector.
const SpellConfig* SpellsConfig::Find(std::string_view kind) const {
    return FindWhere(m_Spells, [&](const SpellConfig& config) { return config.Kind == kind; });
}

void SpellsConfig::Fields(Record& record) {
    record("m_Spells", m_Spells);
}

// A listed word gives its position, "poison" for example 3; for an unlisted one the negative index
// is raised to 0.
VOSpellHitType VOCombatSpell::ParseSpellHitType(std::string_view str) {
    return static_cast<VOSpellHitType>(std::max(0, IndexOf(HitTypeWords, str)));
}

// Not virtual: derived rows hide it and call it explicitly. Active abilities call
// AssignBaseSpellData instead, so their Rarity and HitType keep the defaults.
void VOCombatSpell::Assign(const CSV& row) {
    AssignBaseSpellData(row);
    Rarity = row.GetRarity("rarity");
    HitType = ParseSpellHitType(row.GetString("hit_type"));
}

// Appends to the raw lists without clearing them, so it expects a freshly made row.
void VOCombatSpell::AssignBaseSpellData(const CSV& row) {
    Kind = row.GetString("kind");
    for (int i = 1; i <= MaxActionColumns; ++i) {
        const std::string number = std::to_string(i);
        if (!row.HasColumn("action" + number))
            break;
        // A blank action is skipped together with its value, which keeps the two raw lists
        // aligned. With action2 blank, action3 and value3 both land at index 1.
        if (std::string action = row.GetString("action" + number); !action.empty()) {
            RawActions.push_back(std::move(action));
            RawValues.push_back(row.GetString("value" + number));
        }
    }
}

// No Assign here calls this, so Actions stays empty until it has run. It may be repeated, since it
// clears the old result and leaves the raw texts untouched.
void VOCombatSpell::ParseSpellActions() {
    Actions.clear();
    for (int i = 0; i < SizeOf(RawActions); ++i)
        Actions.push_back(VOCombatSpellAction::Parse(RawActions[i], At(RawValues, i)));
    // The sort must be stable so that actions of equal priority keep their column order:
    // heal_self, phys_damage, effect_target, magick_damage becomes phys_damage, magick_damage,
    // effect_target, heal_self.
    StableSortBy(Actions, GetActionPriority);
}

void VOCombatSpell::ParseSpellsConfig(const SpellConfig* config) {
    // The plain attack looks like whoever makes it.
    if (Kind == "sm_attack")
        return;
    // A missing config is not an error: the looks stay as they were, and just an admin gets a
    // warning.
    if (config) {
        Animation = config->Animation;
        CastVFX = config->CastVFX;
        TargetVFX = config->TargetVFX;
    } else if (Quorvane::IsAdmin()) {
        Log::Warning("(ad) Spell Config not found for {}", Kind);
    }
}

// Reads the parsed Actions, so it answers false for any spell before ParseSpellActions.
bool VOCombatSpell::IsCustom() const {
    return std::ranges::count(Actions, SpellAction::Custom, &VOCombatSpellAction::Action) > 0;
}

PlayerTargeting VOCombatPlayerSpell::ParseSpellTargeting(std::string_view str) {
    return static_cast<PlayerTargeting>(CSV::WordIndex("targeting", str, TargetingWords));
}

void VOCombatPlayerSpell::Assign(const CSV& row) {
    VOCombatSpell::Assign(row);
    Level = row.GetInt("level");
    Cost = row.GetInt("cost");
    // Kind and Level are read before this check so that the message can name the row by both parts
    // of its key.
    if (Cost < 0)
        Fail("Cost cant be less than 0 {}/{}", Kind, Level);
    Reusable = static_cast<VOSpellReusable>(row.GetInt("reusable"));
    HeroClass = row.GetList("class");
    HeroSubclass = row.GetList("subclass");
    // A subclass narrows a class, so it needs one. Both lists empty means that every hero may use
    // the card.
    if (HeroClass.empty() && !HeroSubclass.empty())
        Fail("VOCombatSpell has subclass but no class: {}/{}", Kind, Level);
    Requirement = row.GetRequirement("requirement");
    DropRequirement = row.GetRequirement("drop_requirement");
    Targeting = ParseSpellTargeting(row.GetString("targeting"));
    Type = static_cast<VOSpellType>(std::max(0, IndexOf(SpellTypeWords, row.GetString("type"))));
    Enabled = row.GetBool("enabled");
    Selectable = row.GetBool("selectable");
    Power = row.GetInt("power");
}

// Reads no rarity, hit type or cost; Kind and Level together form the key.
void VOCombatPlayerActiveSpell::Assign(const CSV& row) {
    AssignBaseSpellData(row);
    Level = row.GetInt("level");
    Targeting = VOCombatPlayerSpell::ParseSpellTargeting(row.GetString("targeting"));
    Requirement = row.GetRequirement("requirement");
}

// The base Assign also fills Rarity, which is part of this row's key, so it cannot be replaced by
// AssignBaseSpellData.
void VOCombatEnemySpell::Assign(const CSV& row) {
    VOCombatSpell::Assign(row);
    Targeting = row.GetWord<EnemyTargeting>("targeting", {"all", "ally_or_self", "boss", "enemy", "self"});
    AbilityIcon = row.GetString("icon");
    IsAttackSpell = row.GetBool("is_attack");
}

} // namespace vm
