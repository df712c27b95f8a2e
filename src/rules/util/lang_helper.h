#pragma once

#include "base/collections.h"
#include "kit/lang.h"

#include <span>
#include <string>
#include <string_view>

namespace vm {

struct CombatEffectDesc;
struct VOClassBonus;
struct VORequirement;

/// Turns rows of the tables into texts in the player's language.
class LangHelper {
public:
    /// How the language selector lists a language.
    struct LocaleInfo {
        std::string Name;
        int Order = 0;
    };
    /// The title of a spell card. Reusable cards have no label.
    struct CardTitle {
        std::string Name;
        std::string ReusableLabel;
        /// "single", "exile" or "".
        std::string ReusableName;
    };

    /// Followed by a cost's kind.
    static constexpr const char* lb_not_enough_ = "lb_not_enough_";

    static OrderedMap<Lang::Locale, LocaleInfo> EnabledLocales();

    /// Also names profile items. A failure is reported and gives "!key!".
    static std::string GetString(std::string_view key);
    /// The name of a kind of thing as it reads beside a count of it, "+3 Common Shards", from the kind's text with
    /// "_counted" after it; a kind without one keeps its plain name.
    static std::string GetCountedName(std::string_view kind, std::int64_t count);
    static std::string getTimeDesc(int seconds, bool useDay = false, bool useMinutes = false);
    static std::string GetRegionLockString(int value, std::string_view customLangKey = {});
    static std::string GetRequirement(const VORequirement& requirement, bool onlyName = false,
                                      std::string_view customLevelLangKey = {});
    static std::string GetRequirementAny(std::span<const VORequirement> requirements);
    /// With an upgrade, each number that would rise is followed by its gain.
    static std::string GetEffect(const CombatEffectDesc& effect, const CombatEffectDesc* upgrade = nullptr,
                                 std::string_view customKey = {}, bool isPercent = false);
    static std::string GetClassBonus(const VOClassBonus& bonus);
    static CardTitle GetCardTitle(std::string_view kind, int level, bool coloredName);
    /// "__VALUE1__" for 1.
    static std::string ValuePlaceholder(int number);
};

} // namespace vm
