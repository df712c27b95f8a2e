#pragma once

#include "base/math.h"
#include "rules/config/spells.h"

#include <memory>
#include <span>

namespace vm {

VM_ENUM(CanCastVariance, CanCast, CantCastActionPoints, CantCastNoTarget, CantCastDisabled, CantCastFrozen,
        CantCastExileEmpty);

/// The texts of a card's hint popup.
struct CardHint {
    std::string Title;
    std::string Desc;
    /// Icons inside the title: a character position and a sprite each.
    std::vector<std::pair<int, std::string>> TitleSprites;
};

/// A card as the player sees it: its row at its level, with the numbers that its caster would give it.
struct SpellCardData {
    using Patterns = std::vector<std::pair<std::string, std::string>>;
    /// The number of a parameter that has no limit.
    static constexpr int Infinite = IntMax;

    /// 0 for a card that is only on offer.
    int PlayerSpellIndex = 0;
    const VOCombatPlayerSpell* SpellData = nullptr;
    std::shared_ptr<const IReadOnlyCombatUnit> Caster;
    /// How far the card's level is above the one in the player's library.
    int SpellLevelBonus = 0;
    CanCastVariance CanCast = CanCastVariance::CanCast;

    /// The two actions whose numbers are printed on the face; either may be null.
    std::pair<const VOCombatSpellAction*, const VOCombatSpellAction*> GetParamActions() const;
    /// The face hides a number of 0 or less.
    int GetParamValue(const VOCombatSpellAction* action, bool& isPercent) const;
    /// A name in the status atlas, or "".
    static std::string GetParamIcon(const VOCombatSpellAction* action);
    /// An effect shows its first number on the face only when it has at least two.
    static bool IsShowEffectParam(std::span<const int> values, int& value);

    /// The daily quests that playing the card advances by one.
    static std::vector<DailyQuestTask> CardUseQuests(const VOCombatPlayerSpell& spell);

    /// The text key of why a card cannot be played now; "" for one that can.
    static std::string_view ReasonKey(CanCastVariance canCast);
    /// Why the card cannot be played, if so, and its description, with arrows where compareData differs.
    std::string CreateHint(const VOCombatSpell* compareData = nullptr) const;
    CardHint GetHintData() const;

    /// The description of any spell.
    static std::string CreateHint(const IReadOnlyCombatUnit& caster, const VOCombatSpell& spell,
                                  std::optional<Color> color = {});
    static Patterns CreateHintPatterns(const IReadOnlyCombatUnit& caster, const VOCombatSpell& spell,
                                       const VOCombatSpell* compareData, std::optional<Color> color);
    static std::string CreateActionString(int value, std::optional<int> compared, std::optional<Color> color);
    static std::string CreateActionString(std::string text, std::optional<Color> color);
};

} // namespace vm
