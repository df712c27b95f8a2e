#pragma once

#include "rules/config/enums.h"
#include "rules/config/table.h"

#include <optional>
#include <span>
#include <vector>

namespace vm {

class Record;

/// An effect as tables write it and saves store it: a kind and its numbers, such as "poison 5 2".
struct CombatEffectDesc {
    /// The kind that wraps another effect: "postatk_effchance <chance> <effect text>".
    static constexpr const char* PostAttackChanceKind = "postatk_effchance";

    std::string Kind;
    std::vector<int> Values;
    std::optional<OrderedMap<std::string, int>> Args;
    /// State that the effect keeps between saves, or the text of the wrapped effect. Null until something is kept.
    std::optional<std::string> SaveData;
    /// The unit index of the fighter that made the effect.
    std::optional<int> CasterId;

    static CombatEffectDesc Parse(std::string_view text);
    /// A kind and numbers only: there is no wrapped effect in this form.
    static CombatEffectDesc Parse(std::span<const std::string> words);

    /// A null SaveData is empty in the copy.
    CombatEffectDesc GetCopy() const;
    /// SaveData, or empty when it is null.
    const std::string& SaveText() const;
    std::string ToString() const;
    void Fields(Record& record);
    bool operator==(const CombatEffectDesc&) const = default;
};

/// The category and the look of one kind of effect.
struct VOCombatEffect : VOEqual {
    static constexpr bool KeepsRepeatedKeys = true;

    std::string Kind;
    EffectCategory Category = EffectCategory::Permanent;
    std::string VFX;
    std::string Icon;
    VOSpellHitType HitType = VOSpellHitType::None;
    bool IsPercent = false;
    /// Shown on spell cards in place of Icon, unless empty.
    std::string ExtraIcon;

    void Assign(const CSV& row);
    RowKey Key() const { return Kind; }
    bool IsNegative() const {
        return Category == EffectCategory::Negative || Category == EffectCategory::NegativeLocked;
    }
    bool CheckEffectDesc(const CombatEffectDesc& desc) const { return desc.Kind == Kind; }
};

} // namespace vm
