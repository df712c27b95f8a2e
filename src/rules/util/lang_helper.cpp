#include "rules/util/lang_helper.h"

#include "base/log.h"
#include "kit/quorvane.h"
#include "rules/config/conf.h"
#include "rules/model/user_env.h"
#include "rules/util/utils.h"

namespace vm {
namespace {

using Locale = Lang::Locale;

// Each entry pairs the name shown with its sort order. The orders go up in tens, which leaves room
// to place a language between two others.
const OrderedMap<Locale, LangHelper::LocaleInfo>& SupportedLocales() {
    static const OrderedMap<Locale, LangHelper::LocaleInfo> locales{
        {Locale::CZ, {"Česky", 10}},     {Locale::ZH, {"Chinese", 20}},      {Locale::DE, {"Deutsch", 30}},
        {Locale::EN, {"English", 40}},   {Locale::ES, {"Espanol", 50}},      {Locale::FR, {"Francais", 60}},
        {Locale::ID, {"Indonesia", 70}}, {Locale::IT, {"Italiano", 80}},     {Locale::JA, {"Japanese", 90}},
        {Locale::PL, {"Polski", 100}},   {Locale::PT, {"Portugues", 110}},   {Locale::RU, {"Русский", 120}},
        {Locale::TR, {"Turkce", 130}},   {Locale::UA, {"Український", 140}},
    };
    return locales;
}

/// The effect that a description is about: the wrapped one, if there is one.
CombatEffectDesc Unwrapped(const CombatEffectDesc& effect) {
    // A post-attack chance effect carries another effect as text, which is parsed anew at each
    // call. Other kinds come back as a plain copy.
    return effect.Kind == CombatEffectDesc::PostAttackChanceKind ? CombatEffectDesc::Parse(effect.SaveText()) : effect;
}

Lang::Replacements Numbered(const std::vector<std::string>& values) {
    Lang::Replacements replacements;
    for (const std::string& value : values)
        replacements.emplace_back(LangHelper::ValuePlaceholder(SizeOf(replacements) + 1), value);
    return replacements;
}

} // namespace

OrderedMap<Locale, LangHelper::LocaleInfo> LangHelper::EnabledLocales() {
    // The selector offers what the kit enabled when it was first asked, for the rest of the process.
    static const OrderedMap<Locale, LocaleInfo> enabled = [] {
        OrderedMap<Locale, LocaleInfo> locales;
        for (const Locale locale : Lang::EnabledLocales()) {
            // A locale without an entry is logged but still offered, under its code between
            // question marks. Its order of 999 is above the highest one listed, 140.
            if (!SupportedLocales().contains(locale))
                Log::Warning("lang not found in SupportedLocales, lang: '{}'", locale);
            locales[locale] = SupportedLocales().ValueOr(locale, {fmt::format("?{}?", locale), 999});
        }
        return locales;
    }();
    return enabled;
}

std::string LangHelper::GetString(std::string_view key) {
    try {
        // Profile items take their names from the user model, so they are tried before the
        // language texts.
        if (UserEnv::IsProfileItem(key))
            return UserEnv::GetProfileItemCommonName(key, true);
        return Lang::GetString(key);
    } catch (const std::exception& error) {
        Quorvane::ReportError(error, fmt::format("LangHelper: GetString, key: '{}'", key));
        return fmt::format("!{}!", key);
    }
}

std::string LangHelper::GetCountedName(std::string_view kind, std::int64_t count) {
    const std::string key = std::string(kind) + "_counted";
    // For the kind "shard" this looks for "shard_counted" and picks the plural form for the count.
    // The fallback goes through this class's GetString, so it covers profile items and catches
    // failures, which the counted branch does not.
    return Lang::isKey(key) ? Lang::PluralsOf(Lang::GetString(key), count) : GetString(kind);
}

std::string LangHelper::getTimeDesc(int seconds, bool useDay, bool useMinutes) {
    try {
        return Lang::getTimeDesc(seconds, useDay, useMinutes);
    } catch (const std::exception& error) {
        Quorvane::ReportError(error, "LangHelper: getTimeDesc");
        // The raw number still tells the player something: 90 gives "90s".
        return fmt::format("{}s", seconds);
    }
}

std::string LangHelper::GetRegionLockString(int value, std::string_view customLangKey) {
    return Lang::getReplaceString(customLangKey.empty() ? "req_region" : customLangKey, "__VALUE__",
                                  std::to_string(value));
}

// onlyName changes the BUILD case alone, and customLevelLangKey the LEVEL case alone.
std::string LangHelper::GetRequirement(const VORequirement& requirement, bool onlyName,
                                       std::string_view customLevelLangKey) {
    switch (requirement.Variance) {
    case VORequirement::LEVEL:
        return GetRegionLockString(requirement.IntValue, customLevelLangKey);
    case VORequirement::BUILD: {
        const std::string name = Lang::GetString(requirement.StringValue);
        // A level of 1 or less asks just for the building to exist, so the level is left out of
        // the text.
        if (requirement.IntValue <= 1)
            return onlyName ? name : Lang::getReplaceString("req_build", "__VALUE__", name);
        // A building that stands already is raised, not built.
        return Lang::getReplaceString(onlyName ? "lb_building_level" : "req_build_level",
                                      {{"__NAME__", name}, {"__LEVEL__", std::to_string(requirement.IntValue)}});
    }
    case VORequirement::SUBS1:
        return Lang::GetString("lb_subscription_required");
    case VORequirement::HERO_CARD:
        return Lang::getReplaceString("req_hero_card", "__VALUE__", Lang::GetString(requirement.StringValue));
    // A Variance without a case of its own gets this general text instead of an error.
    default:
        return Lang::GetString("req_unknown");
    }
}

// Any one of the requirements is enough, so the lines are joined by the word for "or". The dash is
// added when there are several; a single requirement reads as plain text.
std::string LangHelper::GetRequirementAny(std::span<const VORequirement> requirements) {
    std::vector<std::string> lines;
    for (const VORequirement& requirement : requirements)
        lines.push_back((requirements.size() > 1 ? "-" : "") + GetRequirement(requirement));
    return Join(lines, fmt::format("\n\n{}\n\n", Lang::GetString("or")));
}

std::string LangHelper::GetEffect(const CombatEffectDesc& effect, const CombatEffectDesc* upgrade,
                                  std::string_view customKey, bool isPercent) {
    const CombatEffectDesc shown = Unwrapped(effect);
    // Gains are matched by position, so the upgrade must list its values in the same order as the
    // effect.
    const std::vector<int> upgraded = upgrade ? Unwrapped(*upgrade).Values : std::vector<int>();
    std::vector<std::string> values;
    for (std::size_t i = 0; i < shown.Values.size(); ++i) {
        const int value = shown.Values[i];
        values.push_back(fmt::format("{}{}", value, isPercent ? "%" : ""));
        // With isPercent, 10 against an upgraded 15 gives "10%" and then a coloured "▲5". Equal or
        // lower values add nothing, and an upgrade with fewer values is allowed.
        if (i < upgraded.size() && upgraded[i] > value)
            values.back() += Utils::ColoredString(fmt::format("▲{}", upgraded[i] - value), RGBAColor::FontStats);
    }

    Lang::Replacements replacements = Numbered(values);
    std::string key = effect.Kind;
    // A wrapped effect has a key made of both kinds, the wrapper's and then the inner one's. The
    // numbered values come from the inner effect, while __CHANCE__ is the wrapper's own first
    // value.
    if (effect.Kind == CombatEffectDesc::PostAttackChanceKind) {
        key += "_" + shown.Kind;
        replacements.emplace_back("__CHANCE__", std::to_string(At(effect.Values, 0)));
    }
    // A custom key replaces the text but receives the same replacements, __CHANCE__ included.
    return Lang::getReplaceString(customKey.empty() ? key : customKey, replacements);
}

std::string LangHelper::GetClassBonus(const VOClassBonus& bonus) {
    std::vector<std::string> values;
    // The fold over the comma operator adds its arguments from left to right, which keeps the
    // numbering stable.
    const auto add = [&](const auto&... more) { (values.push_back(fmt::to_string(more)), ...); };
    for (const VOClassBonusEffect& effect : bonus.Effects)
        add(effect.Value);
    // The action's values follow those of the effects: with two effects, a SpellActionDoubleValue
    // fills __VALUE3__ and __VALUE4__. The last lambda accepts the remaining action types and adds
    // nothing, so a new type with numbers needs its own branch to appear in the text.
    if (bonus.Action)
        std::visit(Overloaded{[&](const SpellActionValue& value) { add(value.Value); },
                              [&](const SpellActionDoubleValue& value) { add(value.Value, value.Value2); },
                              [&](const SpellActionKindValue& value) { add(value.Kind, value.Value); },
                              [](const auto&) {}},
                   bonus.Action->ActionValue);
    return Lang::getReplaceString(fmt::format("class_bonus_{}_flytext", bonus.Kind), Numbered(values));
}

LangHelper::CardTitle LangHelper::GetCardTitle(std::string_view kind, int level, bool coloredName) {
    // The row for this kind and level supplies the rarity and reusability used below.
    const VOCombatPlayerSpell& spell =
        Require(Conf::GetCombatPlayerSpell(kind, level), fmt::format("Level {} of the spell {}", level, kind));
    CardTitle title{Lang::GetString(kind)};
    // The colour is applied to the translated name, so Name then holds markup as well as text.
    if (coloredName)
        title.Name = Conf::UISettings.GetCardColoredName(title.Name, spell.Rarity);
    if (spell.Reusable == VOSpellReusable::Single || spell.Reusable == VOSpellReusable::Exile) {
        const auto& item = Conf::UISettings.GetSpellReusableItem(spell.Reusable);
        title.ReusableLabel = Utils::GetColoredString(Lang::GetString(item.LangKey), item.Color);
        title.ReusableName = ToLower(EnumName(spell.Reusable));
    } else if (spell.Reusable != VOSpellReusable::Reusable) {
        // An unexpected value is logged, and the card keeps its name with both label fields empty.
        Log::Error("unexpected Reusable: '{}', args: '{}:{}'", spell.Reusable, kind, level);
    }
    return title;
}

// Language texts must use exactly this form, as Numbered fills them by it.
std::string LangHelper::ValuePlaceholder(int number) {
    return fmt::format("__VALUE{}__", number);
}

} // namespace vm
