/*
 * Reads masteries, spheres, class bonuses and blessings from table rows, turning their text into
 * effects. Most effects stay descriptions from CombatEffectDesc::Parse, a class bonus names a stat
 * and an amount, and a blessing also builds its effect at once, so that a bad row fails on
 * loading.
 */
#include "rules/config/bonuses.h"

#include "rules/combat/effects/combat_helper.h"
#include "rules/config/conf.h"
#include "rules/config/csv.h"

namespace vm {

void VOCombatMastery::Assign(const CSV& row) {
    Kind = row.GetString("kind");
    Rarity = row.GetRarity("rarity");
    Effect = CombatEffectDesc::Parse(row.GetString("effect"));
    MapIdRequirement = row.GetInt("map_id_requirement");
    EnableInRating = row.GetBool("enable_in_rating");
}

void VOCombatSphere::Assign(const CSV& row) {
    Kind = row.GetString("kind");
    // A sphere without a cost is an error, not a free sphere.
    Cost = Require(row.GetCost("cost"), "The cost");
    Effect = CombatEffectDesc::Parse(row.GetString("effect"));
    EnableInRating = row.GetBool("enable_in_rating");
}

std::optional<VOClassBonusEffect> VOClassBonusEffect::Parse(std::string_view str) {
    constexpr std::string_view stats[] = {"damage", "defence", "magick", "health"};
    // Paired with the stats by index, so both arrays must keep the same order and length. "defence
    // 5" finds index 1 and gives ModifyDefence with 5.
    constexpr EffectMechanic mechanics[] = {EffectMechanic::ModifyDamage, EffectMechanic::ModifyDefence,
                                            EffectMechanic::ModifyMagick, EffectMechanic::ModifyMaxHealth};
    if (str.empty())
        return std::nullopt;
    const std::vector<std::string> words = Split(str, ' ');
    if (words.size() != 2)
        Fail("Bonus Effect is incorrect");
    return VOClassBonusEffect{mechanics[CSV::WordIndex("stat", words[0], stats)], ParseInt(words[1])};
}

void VOClassBonus::Assign(const CSV& row) {
    Kind = row.GetString("kind");
    Level = row.GetInt("level");
    // Empty columns add nothing, so if only bonus2 is filled, its effect comes first in the list.
    for (const char* column : {"bonus1", "bonus2"})
        if (const auto effect = VOClassBonusEffect::Parse(row.GetString(column)))
            Effects.push_back(*effect);
    Spellbox = row.GetString("spellbox");
    if (const std::string action = row.GetString("action"); !action.empty())
        Action = VOCombatSpellAction::Parse(action, row.GetString("action_value"));
}

void VOBlessingBonus::Assign(const CSV& row) {
    Kind = row.GetString("kind");
    Level = row.GetInt("level");
    Effect = CombatEffectDesc::Parse(row.GetString("effect"));
    // A kind that is not permanent skips creation and so reaches the same failure below as an
    // effect that could not be created.
    if (Conf::IsPermanentEffect(Effect.Kind))
        ApplicableEffect = CombatHelper::CreateEffect(Effect, false);
    if (!ApplicableEffect)
        Fail("VOBlessingBonus: cant create effect");
    Requirement = row.GetInt("requirement");
}

} // namespace vm
