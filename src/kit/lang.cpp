/*
 * Gives the game its texts in the player's language, with values filled in and words put into the
 * right plural form. Lookups go through Current, which on first use chooses a locale and loads its
 * JSON files into one flat table; SetLocale and Reset drop that pair, and the next lookup builds
 * it again. A text with values passes through ReplaceCounted, which also settles the plural group
 * right behind a value, and then through ResolvePlurals for the groups that are left. The time
 * functions use words held in the code instead of the table.
 */
#include "kit/lang.h"

#include "base/collections.h"
#include "base/log.h"
#include "base/paths.h"
#include "base/preferences.h"
#include "kit/quorvane.h"
#include "kit/settings.h"

namespace vm::kit {
namespace {

// The locale is kept with its table so that the plural rules fit the language of the texts.
struct LoadedLanguage {
    Locale locale;
    Lang::Table table;
};

std::optional<LoadedLanguage>& Slot() {
    static std::optional<LoadedLanguage> language;
    return language;
}

Locale ChooseLocale() {
    const auto saved = static_cast<Locale>(Preferences::GetInt(Lang::k_ApplicationLanguage, -1));
    const Locale wanted = IsDefined(saved) ? saved : Lang::SystemLocale();
    for (Locale candidate : {wanted, Lang::DefaultLocaleIfNotExists(wanted)})
        if (Contains(Lang::EnabledLocales(), candidate))
            return candidate;
    return Locale::EN;
}

const LoadedLanguage& Current() {
    if (!Slot()) {
        const Locale locale = ChooseLocale();
        // LoadTable is handed the locale because asking Lang::locale() while the slot is still
        // empty would lead back here without end.
        Slot() = LoadedLanguage{locale, Lang::LoadTable(locale)};
    }
    return *Slot();
}

/// Nested objects only group the texts: a key is the member's own name.
void AddTexts(const Json& object, const Path& file, Lang::Table& table) {
    for (const auto& [key, value] : object.AsObject()) {
        // The groups and files of a language share one table, so a key must be unique across them;
        // when it is repeated, the text added first stays. Values that are neither objects, arrays
        // nor strings are passed over without a message.
        if (value.IsObject())
            AddTexts(value, file, table);
        else if (value.IsArray())
            Log::Error("{}: \"{}\" is an array", file.string(), key);
        else if (value.IsString() && !table.emplace(key, value.AsString()).second)
            Log::Error("{}: the key \"{}\" is repeated", file.string(), key);
    }
}

/// The words for minute, hour, day and second.
using UnitWords = std::array<std::string_view, 4>;

struct TimeWords {
    UnitWords one;
    /// Left empty where the words do not change.
    UnitWords many;
};

// The order of the words must match the values of TIME_TYPE, which getTimeString uses as the
// index. A locale without a case here gets the English words; Russian is handled before this is
// called.
TimeWords TimeWordsOf(Locale locale) {
    switch (locale) {
    case Locale::DE:
        return {{"minute", "stunde", "tag", "sekunde"}, {"minuten", "stunden", "tage", "sekunden"}};
    case Locale::FR:
        return {{"minute", "heure", "jour", "seconde"}, {"minutes", "heures", "jours", "secondes"}};
    case Locale::PL:
        return {{"minuta", "godzina", "dzień", "sekunda"}, {"minuty", "godziny", "dni", "sekundy"}};
    case Locale::ZH:
        return {{"分鐘", "小時", "日", "秒"}};
    case Locale::ES:
        return {{"minuto", "hora", "dìa", "segundo"}, {"minutos", "horas", "dìas", "segundos"}};
    case Locale::LT:
        return {{"min.", "val.", "d.", "s."}};
    case Locale::LV:
        return {{"minūte", "stunda", "diena", "sekunde"}, {"minūtes", "stundas", "dienas", "sekundes"}};
    case Locale::IT:
        return {{"minuti", "ore", "giorni", "secondi"}};
    case Locale::JA:
        return {{"分", "時間", "日", "秒"}};
    case Locale::VI:
        return {{"phút", "giờ", "ngày", "giây"}};
    case Locale::PT:
        return {{"minuto", "hora", "dia", "segundo"}, {"minutos", "horas", "dias", "segundos"}};
    case Locale::KO:
        return {{"분", "시간", "일", "초"}};
    case Locale::TR:
        return {{"dakika", "saat", "gün", "saniye"}};
    default:
        return {{"minute", "hour", "day", "second"}, {"minutes", "hours", "days", "seconds"}};
    }
}

/// A group of forms: "{" and "}" around two or more words separated by "/", none of them holding a brace.
struct PluralGroup {
    // An empty list of forms means that no group was found.
    std::size_t begin = std::string_view::npos, end = 0;
    std::vector<std::string_view> forms;
};

PluralGroup PluralGroupAt(std::string_view text, std::size_t at) {
    if (at >= text.size() || text[at] != '{')
        return {};
    // Looking for either brace turns down an outer brace that holds another one: in "{a{b/c}}"
    // nothing starts at 0, but the caller goes on to find the group at 2.
    const std::size_t close = text.find_first_of("{}", at + 1);
    if (close == std::string_view::npos || text[close] != '}')
        return {};
    const std::string_view inner = text.substr(at + 1, close - at - 1);
    // A single word in braces, such as "{name}", is no group and stays in the text.
    if (inner.find('/') == std::string_view::npos)
        return {};
    PluralGroup group{at, close + 1, {}};
    // Forms may be empty: "{/s}" gives "" and "s". They are views into the text, which must
    // outlive the group.
    for (std::size_t from = 0;;) {
        const std::size_t slash = inner.find('/', from);
        group.forms.push_back(inner.substr(from, slash == std::string_view::npos ? slash : slash - from));
        if (slash == std::string_view::npos)
            break;
        from = slash + 1;
    }
    return group;
}

std::string_view FormOf(const PluralGroup& group, std::optional<std::int64_t> count) {
    // Without a number the word reads as for many; a form that a language leaves out falls to the last one it has.
    const int form = count ? Lang::PluralForm(*count, Lang::locale()) : 2;
    // Form 2 takes the last entry, so "{cup/cups}" works with two forms as well as a full set of
    // three. The group must not be empty, or size() - 1 would wrap around.
    const std::size_t index = std::min<std::size_t>(form == 2 ? group.forms.size() - 1 : form, group.forms.size() - 1);
    return group.forms[index];
}

/// The digits of a number, with the tags of a rich text skipped: a coloured value still counts.
std::optional<std::int64_t> NumberIn(std::string_view text, bool last) {
    std::optional<std::int64_t> found;
    bool inTag = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '<')
            inTag = true;
        else if (c == '>')
            inTag = false;
        if (inTag || c < '0' || c > '9')
            continue;
        // The cap keeps a long run of digits from overflowing. Anything above it counts as the cap
        // itself.
        std::int64_t value = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
            value = std::min<std::int64_t>(value * 10 + (text[i] - '0'), 1'000'000'000'000);
        found = value;
        if (!last)
            return found;
        // Steps back because the loop moves on by one, which would otherwise skip the character
        // after the digits, perhaps the "<" that opens a tag.
        --i;
    }
    return found;
}

/// Replaces the pattern, putting a group of forms that follows it (after at most one space, or one no-break space) into
/// the form of the replacement's number.
std::string ReplaceCounted(std::string_view text, std::string_view pattern, std::string_view replacement) {
    // An empty pattern would be found at the same place for ever.
    if (pattern.empty())
        return std::string(text);
    std::string result;
    // The outer optional tells whether the replacement has been searched yet, the inner one
    // whether it holds a number. The search is made once, and only if a group follows.
    std::optional<std::optional<std::int64_t>> count;
    std::size_t from = 0;
    // The search goes on in the source text and not in the result, so a replacement that contains
    // the pattern is not replaced again.
    for (std::size_t at = text.find(pattern); at != std::string_view::npos; at = text.find(pattern, from)) {
        result.append(text.substr(from, at - from)).append(replacement);
        from = at + pattern.size();
        if (from < text.size() && text[from] == '%') {
            // A sign right after a compared value belongs to both of its numbers: "40% (▲42%)", not "40 (▲42)%".
            const std::size_t open = replacement.find(" (");
            if (open != std::string_view::npos && replacement.ends_with(')')) {
                // Takes back the replacement just added and writes it anew in pieces. With "40
                // (▲42)" these are "40", "%", " (▲42" and "%)"; the sign in the text is then
                // skipped, as it has been written already.
                result.resize(result.size() - replacement.size());
                result.append(replacement.substr(0, open))
                    .append("%")
                    .append(replacement.substr(open, replacement.size() - open - 1))
                    .append("%)");
                ++from;
            }
        }
        // A no-break space binds a number to its word so that a line never ends between them.
        constexpr std::string_view NoBreakSpace = "\u00A0";
        const std::string_view space = text.substr(from).starts_with(' ')            ? " "
                                       : text.substr(from).starts_with(NoBreakSpace) ? NoBreakSpace
                                                                                     : "";
        const PluralGroup group = PluralGroupAt(text, from + space.size());
        // The space has not been consumed yet, so it is copied later with the rest of the text.
        if (group.forms.empty())
            continue;
        if (!count)
            count = NumberIn(replacement, false);
        // "N {cup/cups}" with "3" for N becomes "3 cups" in English.
        result.append(space).append(FormOf(group, *count));
        from = group.end;
    }
    return result.append(text.substr(from));
}

/// Each {one/few/many} group of a text in the form that `countFor` gives, from the text made so far.
template <typename CountFor>
std::string ReplacePluralGroups(std::string_view text, const CountFor& countFor) {
    std::string result;
    std::size_t from = 0;
    // Braces that form no group are stepped over one at a time and reach the result unchanged.
    for (std::size_t at = text.find('{'); at != std::string_view::npos; at = text.find('{', at + 1)) {
        const PluralGroup group = PluralGroupAt(text, at);
        if (group.forms.empty())
            continue;
        result.append(text.substr(from, at - from));
        result.append(FormOf(group, countFor(std::string_view(result))));
        from = group.end;
        // The loop adds one, so the search resumes right behind the group.
        at = group.end - 1;
    }
    return result.append(text.substr(from));
}

} // namespace

Locale Lang::locale() {
    return Current().locale;
}

// The choice is saved first and the language dropped, so the next lookup reads it back through
// ChooseLocale. A locale that is not enabled is saved too, but another one is then used in its
// place.
void Lang::SetLocale(Locale newLocale) {
    if (newLocale == locale())
        return;
    Preferences::SetInt(k_ApplicationLanguage, static_cast<int>(newLocale));
    Reset();
}

std::vector<Locale> Lang::EnabledLocales() {
    return QuorvaneSettings::Instance().langs;
}

Locale Lang::SystemLocale() {
    return SystemLanguageToLocale(Quorvane::SystemLanguage());
}

// Expects a bare lower-case code, as Quorvane::SystemLanguage gives it; a code not listed, or an
// empty one, gives EN.
Locale Lang::SystemLanguageToLocale(std::string_view language) {
    using enum Locale;
    static const OrderedMap<std::string_view, Locale> locales = {
        {"ar", AR}, {"be", RU}, {"zh", ZH}, {"cs", CZ}, {"fo", FA}, {"fr", FR}, {"de", DE},
        {"id", ID}, {"it", IT}, {"ja", JA}, {"ko", KO}, {"lv", LV}, {"lt", LT}, {"pl", PL},
        {"pt", PT}, {"ru", RU}, {"es", ES}, {"tr", TR}, {"uk", UA}, {"vi", VI}};
    return locales.ValueOr(language, EN);
}

Locale Lang::DefaultLocaleIfNotExists(Locale locale) {
    return locale == Locale::UA ? Locale::RU : Locale::EN;
}

// References obtained from dictionary() are invalid after this.
void Lang::Reset() {
    Slot().reset();
}

const Lang::Table& Lang::dictionary() {
    return Current().table;
}

Lang::Table Lang::LoadTable(Locale locale) {
    Table table;
    for (const Path& file : ListFiles(Paths::Content() / "lang" / EnumName(locale))) {
        // Caught file by file, so that one broken file does not keep the others from loading.
        try {
            if (file.extension() == ".json")
                AddTexts(Json::Parse(ReadFileText(file).value_or("")), file, table);
        } catch (const std::exception& error) {
            Log::Error("{}: {}", file.string(), error.what());
        }
    }
    return table;
}

// A missing key shows up on screen as itself: "play" reads "#play".
std::string Lang::GetString(std::string_view key) {
    return GetStringOrDefault(key, "#" + std::string(key));
}

std::string Lang::GetStringOrDefault(std::string_view key, std::string_view defaultText) {
    const auto entry = dictionary().find(key);
    return entry == dictionary().end() ? std::string(defaultText) : entry->second;
}

bool Lang::isKey(std::string_view key) {
    return dictionary().contains(key);
}

std::string Lang::GetPatternString(std::string_view key, std::string_view pattern, std::string_view replacement,
                                   bool isReplaceKey) {
    return getReplaceString(key, pattern, isReplaceKey ? GetString(replacement) : std::string(replacement));
}

// Values go in before the remaining plurals are resolved, since the forms depend on those numbers.
// For a missing key the "#" text is returned untouched.
std::string Lang::getReplaceString(std::string_view key, std::string_view pattern, std::string_view replacement) {
    return isKey(key) ? ResolvePlurals(ReplaceCounted(GetString(key), pattern, replacement)) : GetString(key);
}

std::string Lang::getReplaceString(std::string_view key, const Replacements& replacements) {
    std::string text = GetString(key);
    if (!isKey(key))
        return text;
    // The patterns are applied in their given order to the text made so far, so a later one also
    // matches inside what an earlier one put in. Plurals wait until the end because a group may
    // depend on any of the values.
    for (const auto& [pattern, replacement] : replacements)
        text = ReplaceCounted(text, pattern, replacement);
    return ResolvePlurals(text);
}

// The nearest number before a group decides: in "3 boxes, 1 {key/keys}" it is 1, giving "key" in
// English. With no number before it, the group takes its last form.
std::string Lang::ResolvePlurals(std::string_view text) {
    return ReplacePluralGroups(text, [](std::string_view before) { return NumberIn(before, true); });
}

// The given count holds for all groups, whatever numbers the text itself contains.
std::string Lang::PluralsOf(std::string_view text, std::int64_t count) {
    return ReplacePluralGroups(text, [count](std::string_view) { return std::optional(count); });
}

// Gives 0 for one, 1 for few and 2 for many; few occurs only in Russian and Ukrainian.
int Lang::PluralForm(std::int64_t count, Locale locale) {
    const std::int64_t n = count < 0 ? -count : count;
    // French and Portuguese count nought as one; the other languages with two forms only one itself.
    if (locale == Locale::FR || locale == Locale::PT)
        return n < 2 ? 0 : 2;
    if (locale != Locale::RU && locale != Locale::UA)
        return n == 1 ? 0 : 2;
    const std::int64_t lastTwo = n % 100, last = n % 10;
    // Tested before the last digit, which would mislead here: 12 and 112 are many although they
    // end in 2, while 22 is few and 21 is one.
    if (lastTwo >= 11 && lastTwo <= 14)
        return 2;
    return last == 1 ? 0 : last >= 2 && last <= 4 ? 1 : 2;
}

std::string Lang::GetMultiString(std::string_view keys) {
    std::vector<std::string> texts = Split(keys, ' ');
    for (std::string& text : texts)
        text = GetString(text);
    return Join(texts, " ");
}

// Russian uses the bare name, and languages not listed share the English sound: "hello" becomes
// "hello_fr" in French and "hello_en" in Polish.
std::string Lang::GetSoundName(std::string_view sound) {
    using enum Locale;
    static const OrderedMap<Locale, std::string> suffixes = {
        {RU, ""}, {DE, "_de"}, {FR, "_fr"}, {ES, "_es"}, {IT, "_it"}};
    return std::string(sound) + suffixes.ValueOr(locale(), "_en");
}

// Returns the word alone, without the number.
std::string Lang::getTimeString(int count, TIME_TYPE unit) {
    const auto index = static_cast<std::size_t>(unit);
    if (locale() == Locale::RU) {
        // Rows follow the units and columns the plural forms: 3 hours join "час" and "а" into
        // "часа", 5 days join "д" and "ней" into "дней".
        constexpr UnitWords stems = {"минут", "час", "д", "секунд"};
        constexpr std::string_view endings[][3] = {
            {"а", "ы", ""}, {"", "а", "ов"}, {"ень", "ня", "ней"}, {"а", "ы", ""}};
        return getRUNumeralWord(stems.at(index), count, endings[index]);
    }
    const TimeWords words = TimeWordsOf(locale());
    return std::string(PluralForm(count, locale()) == 0 || words.many.at(index).empty() ? words.one.at(index)
                                                                                        : words.many.at(index));
}

std::string Lang::getTimeShortString(TIME_TYPE unit) {
    const std::string word = getTimeString(1, unit);
    // These three languages keep the whole word, as in "時間"; elsewhere the first letter is enough,
    // as in "m" for minute.
    return Contains(std::array{Locale::ZH, Locale::JA, Locale::KO}, locale()) ? word : FirstCharacters(word, 1);
}

// The endings are listed as one, few, many. Without endings the stem is returned as it is.
std::string Lang::getRUNumeralWord(std::string_view stem, int count, std::span<const std::string_view> endings) {
    if (endings.empty())
        return std::string(stem);
    return fmt::format("{}{}", stem, At(endings, PluralForm(count, Locale::RU)));
}

// Units that come to nought are left out, and nought or negative seconds give "0s" in English.
// 90061 seconds with both flags give "1d 1h 1m", without useDay "25h 1m". The useMinutes flag
// matters only when days are shown.
std::string Lang::getTimeDesc(std::int64_t seconds, bool useDay, bool useMinutes) {
    std::vector<std::string> parts;
    const auto add = [&](std::int64_t count, TIME_TYPE unit) {
        if (count > 0)
            parts.push_back(std::to_string(count) + getTimeShortString(unit));
    };
    if (useDay && seconds >= 86400) {
        add(seconds / 86400, TIME_TYPE::DAY);
        add(seconds % 86400 / 3600, TIME_TYPE::HOUR);
        add(useMinutes ? seconds % 3600 / 60 : 0, TIME_TYPE::MINUTE);
    } else {
        add(seconds / 3600, TIME_TYPE::HOUR);
        add(seconds % 3600 / 60, TIME_TYPE::MINUTE);
        // Seconds appear only below an hour: 125 gives "2m 5s", but 3725 gives "1h 2m".
        add(seconds < 3600 ? seconds % 60 : 0, TIME_TYPE::SECOND);
    }
    return parts.empty() ? "0" + getTimeShortString(TIME_TYPE::SECOND) : Join(parts, " ");
}

} // namespace vm::kit
