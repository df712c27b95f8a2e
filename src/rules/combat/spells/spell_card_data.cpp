/*
 * Turns the actions of a spell row into what a card shows: a pair of headline parameters with
 * icons, the numbered values in its description, and a hint that may open with the reason the card
 * can't be cast. GetParamActions picks the headline pair, and its pointers are what GetParamValue
 * and GetParamIcon take. The description takes another path: PlaceholderNumbers lists the numbers
 * of one action, CreateHintPatterns numbers them across the whole spell, and CreateHint puts them
 * into the localised text. Both paths get damage, healing and shields from MainNumber, so the
 * headline and the description agree for the same caster.
 */
#include "rules/combat/spells/spell_card_data.h"

#include "kit/lang.h"
#include "rules/combat/effects/combat_helper.h"
#include "rules/combat/spells/base_spell.h"
#include "rules/combat/units/combat_unit.h"
#include "rules/config/conf.h"
#include "rules/util/lang_helper.h"
#include "rules/util/utils.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

namespace vm {
namespace {

bool IsValueAction(SpellAction action) {
    return IsDamageAction(action) || action == SpellAction::HealSelf;
}

// These fill a headline slot that the value actions leave free. HealTarget is not listed, although
// MainNumber can give its number.
bool IsSupportAction(SpellAction action) {
    switch (action) {
    case SpellAction::EffectTarget:
    case SpellAction::EffectSelf:
    case SpellAction::ShieldSelf:
    case SpellAction::ShieldTarget:
    case SpellAction::RecoverAP:
        return true;
    default:
        return false;
    }
}

bool IsEffectAction(SpellAction action) {
    return action == SpellAction::EffectTarget || action == SpellAction::EffectSelf;
}

// Decided by the mechanics of the effect kind, not by its name. GetParamValue and GetParamIcon
// both ask this, so an immunity gets its special value and the shield icon together.
bool GivesDamageImmunity(std::string_view effectKind) {
    return Contains(CombatHelper::GetEffectMechanics(effectKind), EffectMechanic::DamageImmunity);
}

/// The number that a value, lifesteal, shield or heal action shows for the caster; none for other forms.
std::optional<int> MainNumber(const IReadOnlyCombatUnit& caster, const VOCombatSpellAction& action) {
    // Null when the action holds another form of value; the cases below then break out to the
    // empty result instead of reading a wrong form.
    const auto* single = action.TryAs<SpellActionValue>();
    // The card must say what the cast will deal, so it reckons with the fight's own sums.
    if (IsDamageAction(action.Action))
        return TryCalcActionDamage(action, caster);
    switch (action.Action) {
    case SpellAction::HealSelf:
        // The row holds a share of the caster's current maximum health, so the number shown moves
        // with that maximum. RecoverAP and HealTarget below show the row's number unscaled.
        if (single)
            return Utils::ValueOfPercent(caster.CurrentMaxHealth(), single->Value);
        break;
    case SpellAction::ShieldSelf:
    case SpellAction::ShieldTarget:
        if (single)
            return caster.CalcShield(single->Value);
        break;
    case SpellAction::RecoverAP:
    case SpellAction::HealTarget:
        if (single)
            return single->Value;
        break;
    default:
        break;
    }
    return std::nullopt;
}

std::optional<int> SecondNumber(const VOCombatSpellAction& action) {
    if (const auto* pair = action.TryAs<SpellActionDoubleValue>())
        return pair->Value2;
    return std::nullopt;
}

// The values come from the description built for this caster, not straight from the row, so they
// can differ between casters.
std::vector<int> EffectNumbers(const IReadOnlyCombatUnit& caster, const VOCombatSpellAction& action) {
    if (const auto* effect = action.TryAs<SpellActionEffectValue>())
        return effect->CreateCombatEffectDesc(caster).Values;
    return {};
}

std::vector<int> CustomNumbers(const VOCombatSpellAction& action) {
    std::vector<int> numbers;
    if (const auto* custom = action.TryAs<SpellActionCustomValue>())
        for (const SpellActionValue& value : custom->Values)
            numbers.push_back(value.Value);
    return numbers;
}

/// The numbers of one action's placeholders, in order. Summons are text and come apart.
std::vector<std::optional<int>> PlaceholderNumbers(const IReadOnlyCombatUnit& caster,
                                                   const VOCombatSpellAction& action) {
    // An empty entry still holds its place. Dropping it would shift the placeholders of all later
    // numbers in the spell.
    std::vector<std::optional<int>> numbers;
    const auto addAll = [&](const std::vector<int>& values) {
        for (int value : values)
            numbers.emplace_back(value);
    };
    switch (action.Action) {
    case SpellAction::PhysicalDamageTarget:
    case SpellAction::MagicalDamageTarget:
    case SpellAction::PhysicalShieldDamageTarget:
    case SpellAction::HealSelf:
    case SpellAction::HealTarget:
    case SpellAction::ShieldSelf:
    case SpellAction::ShieldTarget:
    case SpellAction::RecoverAP:
        numbers.push_back(MainNumber(caster, action));
        break;
    // These two take two placeholders, even when the action holds no pair: the second entry is
    // then empty and is shown as 0.
    case SpellAction::HolyDamageTarget:
    case SpellAction::PhysicalLifestealDamageTarget:
        numbers.push_back(MainNumber(caster, action));
        numbers.push_back(SecondNumber(action));
        break;
    case SpellAction::EffectTarget:
    case SpellAction::EffectSelf:
        addAll(EffectNumbers(caster, action));
        break;
    case SpellAction::Custom:
        addAll(CustomNumbers(action));
        break;
    // These add no numbers here. CreateHintPatterns handles SummonEnemy before it gets this far,
    // as its first placeholder is a name.
    case SpellAction::SummonEnemy:
    case SpellAction::ReturnFromExile:
    case SpellAction::Cleanse:
    case SpellAction::Kill:
        break;
    // A new action must be given a case above, even if it has no numbers; otherwise building the
    // description of a spell that uses it throws.
    default:
        throw std::out_of_range("SpellAction: " + std::to_string(static_cast<int>(action.Action)));
    }
    return numbers;
}

} // namespace

// The pointers lead into SpellData->Actions, so they hold only as long as that row does. Either
// may be null, and the first can be null while the second is set.
std::pair<const VOCombatSpellAction*, const VOCombatSpellAction*> SpellCardData::GetParamActions() const {
    std::pair<const VOCombatSpellAction*, const VOCombatSpellAction*> params{nullptr, nullptr};
    if (!SpellData)
        return params;
    std::vector<const VOCombatSpellAction*> values, supports;
    for (const VOCombatSpellAction& action : SpellData->Actions) {
        if (IsValueAction(action.Action))
            values.push_back(&action);
        else if (IsSupportAction(action.Action))
            supports.push_back(&action);
    }
    if (!values.empty())
        params.first = values[0];
    if (values.size() > 1)
        params.second = values[1];
    // The second slot is filled before the first. One value action and one shield give {value,
    // shield}; a lone shield gives {null, shield}; two supports without a value action give
    // {second support, first support}. With two value actions the supports are not used at all.
    for (const VOCombatSpellAction* action : supports) {
        if (!params.second)
            params.second = action;
        else if (!params.first)
            params.first = action;
    }
    return params;
}

// An effect needs at least two values to have a number worth showing, and the first is the one
// shown: {5, 2} gives 5 and true, while {2} gives 0 and false.
bool SpellCardData::IsShowEffectParam(std::span<const int> values, int& value) {
    value = values.size() >= 2 ? values[0] : 0;
    return values.size() >= 2;
}

int SpellCardData::GetParamValue(const VOCombatSpellAction* action, bool& isPercent) const {
    // Set before any return, so the caller never reads a stale flag.
    isPercent = false;
    if (!action || !Caster)
        return 0;
    if (IsEffectAction(action->Action)) {
        const auto& effect = action->As<SpellActionEffectValue>();
        // Checked before the values are looked at, so an immunity with a single value still gives
        // Infinite and not 0.
        if (GivesDamageImmunity(effect.Kind))
            return Infinite;
        int value = 0;
        if (!IsShowEffectParam(effect.CreateCombatEffectDesc(*Caster).Values, value))
            return 0;
        const VOCombatEffect* row = Conf::GetCombatEffect(effect.Kind);
        // Without a row for the effect the number is still returned, as a plain one.
        isPercent = row && row->IsPercent;
        return value;
    }
    // Effects have returned above, so the support actions that get here are the shields and
    // RecoverAP. A number that can't be worked out becomes 0.
    if (IsValueAction(action->Action) || IsSupportAction(action->Action))
        return MainNumber(*Caster, *action).value_or(0);
    return 0;
}

std::string SpellCardData::GetParamIcon(const VOCombatSpellAction* action) {
    if (!action)
        return {};
    switch (action->Action) {
    case SpellAction::PhysicalDamageTarget:
        return "damage";
    case SpellAction::MagicalDamageTarget:
        return "magic_damage";
    case SpellAction::HolyDamageTarget:
        return "holy_damage";
    case SpellAction::PhysicalShieldDamageTarget:
        return "phys_shield_damage";
    case SpellAction::PhysicalLifestealDamageTarget:
        return "phys_lifesteal_damage";
    case SpellAction::HealSelf:
        return "healing";
    case SpellAction::ShieldSelf:
    case SpellAction::ShieldTarget:
        return "shield";
    case SpellAction::RecoverAP:
        return "od";
    case SpellAction::EffectTarget:
    case SpellAction::EffectSelf: {
        const auto& effect = action->As<SpellActionEffectValue>();
        if (GivesDamageImmunity(effect.Kind))
            return "shield";
        const VOCombatEffect* row = Conf::GetCombatEffect(effect.Kind);
        if (!row)
            return {};
        // The extra icon wins when the row has one; the ordinary icon is the fallback.
        return !row->ExtraIcon.empty() ? row->ExtraIcon : row->Icon;
    }
    default:
        return {};
    }
}

// One card can count for two quests: a Magic card that costs 0 gives UseMagickCards and
// UseFreeCards. A card of another type counts only if it is free.
std::vector<DailyQuestTask> SpellCardData::CardUseQuests(const VOCombatPlayerSpell& spell) {
    std::vector<DailyQuestTask> quests;
    if (spell.Type == VOSpellType::Magic)
        quests.push_back(DailyQuestTask::UseMagickCards);
    else if (spell.Type == VOSpellType::Physical)
        quests.push_back(DailyQuestTask::UsePhysicalCards);
    if (spell.Cost == 0)
        quests.push_back(DailyQuestTask::UseFreeCards);
    return quests;
}

// With 10 and a compared 12 the text is "10 (▲12)", the bracket's content in green; with a
// compared 8 it is "10 (▼8)", in red. Equal or absent numbers add no bracket. The given colour
// applies to the first number only.
std::string SpellCardData::CreateActionString(int value, std::optional<int> compared, std::optional<Color> color) {
    std::string text = CreateActionString(std::to_string(value), color);
    if (!compared || *compared == value)
        return text;
    const bool rises = *compared > value;
    return fmt::format("{} ({})", text,
                       Utils::ColoredString(fmt::format("{}{}", rises ? "\u25B2" : "\u25BC", *compared),
                                            rises ? RGBAColor::Green : RGBAColor::Red));
}

std::string SpellCardData::CreateActionString(std::string text, std::optional<Color> color) {
    return color ? Utils::GetColoredString(text, *color) : std::move(text);
}

SpellCardData::Patterns SpellCardData::CreateHintPatterns(const IReadOnlyCombatUnit& caster, const VOCombatSpell& spell,
                                                          const VOCombatSpell* compareData,
                                                          std::optional<Color> color) {
    Patterns patterns;
    const auto add = [&](std::string text) {
        // Numbering starts at 1 and runs on across actions, so the order of calls to add must
        // match the order of placeholders in the text. Holy damage followed by a shield takes 1
        // and 2, then 3.
        patterns.emplace_back(LangHelper::ValuePlaceholder(SizeOf(patterns) + 1), std::move(text));
    };
    for (std::size_t i = 0; i < spell.Actions.size(); ++i) {
        const VOCombatSpellAction& action = spell.Actions[i];
        // A summon takes two placeholders, the localised name and then the count, and neither is
        // compared with the other row.
        if (action.Action == SpellAction::SummonEnemy) {
            const auto& summon = action.As<SpellActionKindValue>();
            add(CreateActionString(Lang::GetString(summon.Kind), color));
            add(CreateActionString(summon.Value, std::nullopt, color));
            continue;
        }
        const std::vector<std::optional<int>> numbers = PlaceholderNumbers(caster, action);
        // An upgrade that has fewer actions or values leaves the rest uncompared.
        std::vector<std::optional<int>> compared;
        // Actions are paired by their place in the row, and only if they are of the same kind, so
        // damage is never set against a shield.
        if (compareData && i < compareData->Actions.size() && compareData->Actions[i].Action == action.Action)
            compared = PlaceholderNumbers(caster, compareData->Actions[i]);
        for (std::size_t n = 0; n < numbers.size(); ++n) {
            const std::optional<int> other = n < compared.size() ? compared[n] : std::nullopt;
            add(CreateActionString(numbers[n].value_or(0), other, color));
        }
    }
    return patterns;
}

std::string SpellCardData::CreateHint(const IReadOnlyCombatUnit& caster, const VOCombatSpell& spell,
                                      std::optional<Color> color) {
    return Lang::getReplaceString(spell.Kind + "_desc", CreateHintPatterns(caster, spell, nullptr, color));
}

std::string_view SpellCardData::ReasonKey(CanCastVariance canCast) {
    switch (canCast) {
    case CanCastVariance::CanCast:
        return {};
    case CanCastVariance::CantCastDisabled:
        return "lb_disabled";
    case CanCastVariance::CantCastActionPoints:
        return "lb_not_enough_ap";
    case CanCastVariance::CantCastNoTarget:
        return "lb_no_target";
    case CanCastVariance::CantCastFrozen:
        return "lb_card_frozen";
    case CanCastVariance::CantCastExileEmpty:
        return "lb_exile_empty";
    }
    return {};
}

std::string SpellCardData::CreateHint(const VOCombatSpell* compareData) const {
    std::string hint;
    if (const std::string_view reason = ReasonKey(CanCast); !reason.empty()) {
        // Too few points is the reason a player meets most: it stands out in red.
        const std::string text = Lang::GetString(reason);
        hint +=
            CanCast == CanCastVariance::CantCastActionPoints ? "<color=#ad1f15>" + text + "</color>\n" : text + "\n";
    }
    // Without a spell or a caster the hint holds just the reason, if there is one, and the closing
    // line break.
    if (SpellData && Caster)
        hint += Lang::getReplaceString(SpellData->Kind + "_desc",
                                       CreateHintPatterns(*Caster, *SpellData, compareData, std::nullopt));
    return hint + "\n";
}

CardHint SpellCardData::GetHintData() const {
    CardHint hint;
    if (!SpellData)
        return hint;
    const LangHelper::CardTitle title = LangHelper::GetCardTitle(SpellData->Kind, SpellData->Level, true);
    hint.Title = title.Name;
    if (!title.ReusableLabel.empty()) {
        hint.Title += "\n" + title.ReusableLabel + " ";
        // The position is taken after the label and its trailing space have been added, so the
        // sprite belongs at the very end of the title. Adding more text before this line would
        // move it.
        hint.TitleSprites.emplace_back(SizeOf(hint.Title), "UI/CardCover/tepe_card_" + title.ReusableName);
    }
    hint.Desc = CreateHint();
    return hint;
}

} // namespace vm
