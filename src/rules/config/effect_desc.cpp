/*
 * Turns the text of an effect into a kind with numbers, and writes it out again for messages. Text
 * enters through the string form of Parse, which splits it and leaves the numbers to the word
 * form; the tail of a wrapping effect stays unparsed in SaveData. The table row that gives an
 * effect kind its category and look is read here too, and it is tied to a description only by an
 * equal Kind.
 */
#include "rules/config/effect_desc.h"

#include "base/record.h"
#include "rules/config/csv.h"
#include "rules/config/spells.h"

namespace vm {

CombatEffectDesc CombatEffectDesc::Parse(std::string_view text) {
    const std::vector<std::string> words = Split(text, ' ');
    if (At(words, 0) != PostAttackChanceKind)
        return Parse(words);
    if (words.size() <= 2) {
        CombatEffectDesc desc = Parse(words);
        desc.SaveData.emplace();
        return desc;
    }
    // Only the kind and the chance are read as numbers here: "postatk_effchance 30 poison 5 2"
    // gives Values {30} and SaveData "poison 5 2".
    CombatEffectDesc desc = Parse(std::span(words).first(2));
    desc.SaveData = Join({words.begin() + 2, words.end()}, " ");
    return desc;
}

CombatEffectDesc CombatEffectDesc::Parse(std::span<const std::string> words) {
    CombatEffectDesc desc{At(words, 0)};
    for (const std::string& word : words.subspan(1))
        desc.Values.push_back(ParseInt(word));
    return desc;
}

CombatEffectDesc CombatEffectDesc::GetCopy() const {
    CombatEffectDesc copy = *this;
    // Equality tells a null SaveData from an empty one, so a copy filled in here no longer equals
    // its source.
    if (!copy.SaveData)
        copy.SaveData.emplace();
    return copy;
}

const std::string& CombatEffectDesc::SaveText() const {
    // Static, so that the returned reference outlives the call.
    static const std::string empty;
    return SaveData ? *SaveData : empty;
}

std::string CombatEffectDesc::ToString() const {
    std::vector<std::string> args;
    if (Args)
        for (const auto& [name, value] : *Args)
            args.push_back(fmt::format("{}:{}", name, value));
    return fmt::format("[CombatEffectDesc: Kind: '{}', Values: '{}', Args: '{}', SaveData: '{}', CasterId: '{}']", Kind,
                       fmt::join(Values, ","), Join(args, ","), SaveText(), CasterId ? std::to_string(*CasterId) : "");
}

void CombatEffectDesc::Fields(Record& record) {
    record("Kind", Kind);
    record("Values", Values);
    record("Args", Args);
    record("SaveData", SaveData);
    record("CasterId", CasterId);
}

void VOCombatEffect::Assign(const CSV& row) {
    Kind = row.GetString("kind");
    // The words stand in the order of EffectCategory, with the empty word in the place of
    // Blessing.
    Category = row.GetWord<EffectCategory>(
        "category", {"permanent", "positive", "negative", "negative_locked", "mastery", "sphere", "", "passive"});
    VFX = row.GetString("vfx");
    Icon = row.GetString("icon");
    HitType = VOCombatSpell::ParseSpellHitType(row.GetString("hit_type"));
    IsPercent = row.GetBool("is_percent");
    ExtraIcon = row.GetString("extra_icon");
}

} // namespace vm
