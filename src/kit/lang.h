#pragma once

#include "base/enum_names.h"

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vm::kit {

VM_ENUM(Locale, EN, RU, DE, FR, PL, ZH, ES, LT, LV, IT, JA, VI, PT, KO, TR, FA, AR, UA, ID, CZ);

/// The texts that the player reads. Every JSON file in data/lang/<LOCALE> goes into the locale's one table, which is
/// loaded on first use. A missing key gives "#" and the key.
class Lang {
public:
    using Locale = kit::Locale;
    enum class TIME_TYPE { MINUTE, HOUR, DAY, SECOND };
    using Table = std::map<std::string, std::string, std::less<>>;
    using Replacements = std::vector<std::pair<std::string, std::string>>;

    static constexpr std::string_view k_ApplicationLanguage = "Settings.Player.Language.v2";

    static Locale locale();
    /// Remembers the choice and drops the table.
    static void SetLocale(Locale locale);
    static std::vector<Locale> EnabledLocales();
    static Locale SystemLocale();
    /// From an ISO 639-1 code.
    static Locale SystemLanguageToLocale(std::string_view language);
    static Locale DefaultLocaleIfNotExists(Locale locale);
    /// Drops the table; the next use chooses the locale again.
    static void Reset();

    /// Valid until the locale changes.
    static const Table& dictionary();
    /// A file that cannot be read, an array and a repeated key are logged as errors; the rest is kept.
    static Table LoadTable(Locale locale);

    static std::string GetString(std::string_view key);
    static std::string GetStringOrDefault(std::string_view key, std::string_view defaultText);
    static bool isKey(std::string_view key);
    static std::string GetPatternString(std::string_view key, std::string_view pattern, std::string_view replacement,
                                        bool isReplaceKey = false);
    static std::string getReplaceString(std::string_view key, std::string_view pattern, std::string_view replacement);
    /// Each replacement applies to the result of those before it.
    static std::string getReplaceString(std::string_view key, const Replacements& replacements);
    /// The texts of keys that are separated by spaces.
    static std::string GetMultiString(std::string_view keys);
    static std::string GetSoundName(std::string_view sound);

    static std::string getTimeString(int count, TIME_TYPE unit);
    static std::string getTimeShortString(TIME_TYPE unit);
    static std::string getRUNumeralWord(std::string_view stem, int count, std::span<const std::string_view> endings);

    /// Which form a counted word takes in the locale: 0 for one, 1 for a few (Russian 2-4, 22-24...), 2 for many
    /// (Russian 5-20, 11-14, 25...). Languages with two forms use 0 and 2. Every counted word of the game, times
    /// included, takes its form from here.
    static int PluralForm(std::int64_t count, Locale locale);
    /// A text's counted words are written as "{one/few/many}" ("{turn/turns}" in English) right after the
    /// placeholder of their number: "for __VALUE2__ {turn/turns}". Filling the text puts each in the form of the
    /// first number of its placeholder's value, so a compared "3 (▲4)" counts 3. A group after no placeholder agrees
    /// with the last number written before it, and with none it takes the many form.
    static std::string ResolvePlurals(std::string_view text);
    /// Every counted-word group of the text in the form of the count, for a word that stands apart from its number,
    /// as a name beside its count: "{Common Shard/Common Shards}" of 3 is "Common Shards".
    static std::string PluralsOf(std::string_view text, std::int64_t count);
    /// "1d 1h", "1h 1m" or "1m 1s".
    static std::string getTimeDesc(std::int64_t seconds, bool useDay = true, bool useMinutes = false);
};

} // namespace vm::kit

namespace vm {
using kit::Lang;
} // namespace vm
