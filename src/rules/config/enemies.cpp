/*
 * Reads enemy rows, turning the short texts of their reactions into typed data, and builds the
 * descriptions shown for those reactions. Each reaction text first passes through Reaction, which
 * checks its family and strips it, so the parsers see the effect or action name as the first word.
 * Malformed text ends in Fail while the row is being read, not later in a fight. Descriptions
 * share one helper that fills numbered placeholders in a localized text.
 */
#include "rules/config/enemies.h"

#include "rules/config/conf_utils.h"
#include "rules/config/csv.h"
#include "rules/util/lang_helper.h"
#include "rules/util/utils.h"

namespace vm {
namespace {

/// A reaction's text: "effect" or "action", then the words that say which.
struct Reaction {
    std::string family;
    std::vector<std::string> words;

    Reaction(std::string_view text, std::string_view trigger, std::initializer_list<std::string_view> families)
        : words(Split(text, ' ')) {
        // Two words are the minimum, so words[0] still exists after the family is erased and the
        // parsers can read it unchecked.
        if (words.size() < 2)
            Fail("incorrect {} effect: {}", trigger, text);
        family = words[0];
        if (!Contains(families, family))
            Fail("incorrect {} type: {}", trigger, text);
        // "effect poison 5 2" leaves family "effect" and words {"poison", "5", "2"}.
        words.erase(words.begin());
    }
};

OnSpawnEffect ParseOnSpawn(std::string_view text) {
    const Reaction reaction(text, "onspawn", {"effect"});
    // Both parsers get the same words. The word form of Parse is the one called, so a wrapped
    // effect text is not split off into SaveData here.
    return {CombatEffectDesc::Parse(reaction.words), SpellActionEffectValue::Parse(reaction.words)};
}

std::shared_ptr<const OnHitBase> ParseOnHit(std::string_view text) {
    const Reaction reaction(text, "onhit", {"effect", "action"});
    if (reaction.family == "effect") {
        auto effect = std::make_shared<OnHitEffect>();
        effect->EffectDesc = CombatEffectDesc::Parse(reaction.words);
        effect->EffectValue = SpellActionEffectValue::Parse(reaction.words);
        return effect;
    }
    if (reaction.words[0] == "vampirism") {
        auto action = std::make_shared<OnHitActionVampirism>();
        action->Values = CombatEffectDesc::Parse(reaction.words).Values;
        return action;
    }
    if (reaction.words[0] != "steal_gold")
        Fail("cant parse on hit action {}", reaction.words[0]);
    auto action = std::make_shared<OnHitActionStealGold>();
    action->Values = CombatEffectDesc::Parse(reaction.words).Values;
    // The amount is required because Values[0] is read next; the heal is optional.
    if (action->Values.empty())
        Fail("steal_gold needs an amount: {}", text);
    // "action steal_gold 5 2" gives goldValue 5 and healPerGoldValue 2, so stealing 5 coins makes
    // HealPercent 10. Values keeps both numbers as well, because the description is built from it.
    action->goldValue = action->Values[0];
    action->healPerGoldValue = action->Values.size() > 1 ? action->Values[1] : 0;
    return action;
}

OnDeathActionSpawn ParseOnDeath(std::string_view text) {
    const Reaction reaction(text, "ondeath", {"action"});
    if (reaction.words[0] != "spawn")
        Fail("cant parse on death action {}", reaction.words[0]);
    // The name "spawn" is itself one of the three words: "action spawn en_totem_x 2" leaves
    // {"spawn", "en_totem_x", "2"}.
    if (reaction.words.size() < 3)
        Fail("spawn needs an enemy kind and a count: {}", text);
    return {reaction.words[1], ParseInt(reaction.words[2])};
}

std::string Describe(std::string_view key, const std::vector<std::string>& values, Color baseColor, Color valueColor) {
    // Without values the text is returned plain, and neither colour is applied.
    if (values.empty())
        return Lang::GetString(key);
    Lang::Replacements replacements;
    // Placeholders count from 1 in the order of the values, since the size is read before the new
    // entry is added. Each value is coloured first and the whole text afterwards, so the value
    // colour lies inside the base colour.
    for (const std::string& value : values)
        replacements.emplace_back(LangHelper::ValuePlaceholder(SizeOf(replacements) + 1),
                                  Utils::GetColoredString(value, valueColor));
    return Utils::GetColoredString(Lang::getReplaceString(key, replacements), baseColor);
}

} // namespace

OnHitBase::~OnHitBase() = default;

std::string OnHitAction::GetRichDescription(Color baseColor, Color valueColor) const {
    std::vector<std::string> values;
    for (const int value : Values)
        values.push_back(std::to_string(value));
    return Describe(Kind(), values, baseColor, valueColor);
}

std::string OnHitActionStealGold::Kind() const {
    return "steal_gold";
}

std::string OnHitActionVampirism::Kind() const {
    return "vampirism";
}

std::string OnDeathActionSpawn::GetRichDescription(Color baseColor, Color valueColor) const {
    // The localized enemy name fills placeholder 1 and the count fills placeholder 2.
    return Describe(Kind(), {Lang::GetString(SpawnKind), std::to_string(SpawnCount)}, baseColor, valueColor);
}

void VOCombatEnemy::Assign(const CSV& row) {
    Kind = row.GetString("kind");
    Type = row.GetWord<VOCombatEnemyType>("type", {"any", "melee", "range", "boss", "elite"});
    Damage = row.GetInt("damage");
    Defence = row.GetInt("defence");
    Health = row.GetInt("health");
    SpecialTurn = row.GetInt("special_turn");
    SpecialHit = row.GetInt("special_hit");
    Special = row.GetString("special");
    SpecialRarity = row.GetRarity("special_rarity");
    ImmunityList = row.GetList("immunity");
    RandomImmunityList = row.GetList("random_immunity");
    // An empty cell leaves the reaction unset, and that is how an enemy without one is told apart.
    if (const std::string text = row.GetString("on_spawn"); !text.empty())
        OnSpawn = ParseOnSpawn(text);
    if (const std::string text = row.GetString("on_hit"); !text.empty())
        OnHit = ParseOnHit(text);
    if (const std::string text = row.GetString("on_death"); !text.empty())
        OnDeath = ParseOnDeath(text);
    // The text is tested first so that a written 0 stays distinct from no override.
    if (!row.GetString("select_effect_scale").empty())
        OverrideSelectEffectScale = row.GetFloat("select_effect_scale");
}

std::vector<std::string> VOCombatEnemy::CalcNewImmunities() const {
    std::vector<std::string> immunities = ImmunityList;
    std::vector<std::string> candidates = RandomImmunityList;
    // Draws are made without replacement from a copy, so the row itself does not change. With no
    // fixed immunities and candidates {"fire", "cold", "poison"} two of the three are taken; a
    // shorter list simply ends the loop early.
    for (int draws = ImmunityList.empty() ? 2 : 1; draws > 0 && !candidates.empty(); --draws) {
        const auto drawn = candidates.begin() + ConfUtils::RandomIndex(candidates);
        // The value must be copied out before erase, which invalidates the iterator.
        immunities.push_back(*drawn);
        candidates.erase(drawn);
    }
    return immunities;
}

void VOEventableEnemy::Assign(const CSV& row) {
    // The base columns are read only through this explicit call.
    VOCombatEnemy::Assign(row);
    Event = row.GetString("event");
    KillDrop = row.GetCostList("kill_drop");
    WinDrop = row.GetCostList("win_drop");
}

} // namespace vm
