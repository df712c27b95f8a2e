#include "rules/config/effect_desc.h"

#include "base/record.h"
#include "rules/config/csv.h"
#include "rules/config/spells.h"

namespace vm {

CombatEffectDesc CombatEffectDesc::Parse(std::string_view text) {
    const std::vector<std::string> words = Split(text, ' ');
    if (words[0] != PostAttackChanceKind || words.size() <= 2)
        return Parse(words);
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

std::string CombatEffectDesc::ToString() const {
    std::vector<std::string> args;
    if (Args)
        for (const auto& [name, value] : *Args)
            args.push_back(fmt::format("{}:{}", name, value));
    return fmt::format("[CombatEffectDesc: Kind: '{}', Values: '{}', Args: '{}', SaveData: '{}', CasterId: '{}']", Kind,
                       fmt::join(Values, ","), Join(args, ","), SaveData, CasterId ? std::to_string(*CasterId) : "");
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
    Category = row.GetWord<EffectCategory>(
        "category", {"permanent", "positive", "negative", "negative_locked", "mastery", "sphere", "", "passive"});
    VFX = row.GetString("vfx");
    Icon = row.GetString("icon");
    HitType = VOCombatSpell::ParseSpellHitType(row.GetString("hit_type"));
    IsPercent = row.GetBool("is_percent");
    ExtraIcon = row.GetString("extra_icon");
}

} // namespace vm
