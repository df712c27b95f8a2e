#include "game/shell/script_readings.h"

#include "base/collections.h"
#include "base/text.h"
#include "engine/script/script_targets.h"
#include "engine/text/text_layout.h"
#include "kit/lang.h"

#include <regex>
#include <unordered_map>

namespace vm::game {
namespace {

/// An English text with blanks such as "Level __VALUE__", as a label shows it, matched by a pattern that takes each
/// blank's words.
struct FilledText {
    std::string key;
    std::regex pattern;
    std::vector<std::string> blanks;
};

struct EnglishTexts {
    /// The keys of each whole text, in each form of its counted words, and of the same in small letters.
    std::unordered_multimap<std::string, std::string> keys;
    std::unordered_multimap<std::string, std::string> lowerKeys;
    std::vector<FilledText> filled;
};

const std::regex& Blank() {
    static const std::regex blank(R"(__[A-Z0-9_]+__|\{[0-9]\})");
    return blank;
}

/// A group of counted words such as "{turn/turns}".
const std::regex& Forms() {
    static const std::regex forms(R"(\{([^{}/]+(?:/[^{}/]+)+)\})");
    return forms;
}

/// The text with each group of counted words in its form of that number, or its last.
std::string InForm(const std::string& text, std::size_t form) {
    std::string result;
    std::size_t at = 0;
    for (auto match = std::sregex_iterator(text.begin(), text.end(), Forms()); match != std::sregex_iterator();
         ++match) {
        const std::vector<std::string> words = Split((*match)[1].str(), '/');
        result += text.substr(at, match->position() - at) + words[std::min(form, words.size() - 1)];
        at = match->position() + match->length();
    }
    return result + text.substr(at);
}

/// Every form that a text's counted words take: one, few and many.
std::vector<std::string> EveryForm(const std::string& text) {
    std::vector<std::string> forms;
    for (std::size_t form = 0; form < 3; ++form)
        if (std::string one = Trim(PlainRichText(InForm(text, form))); !Contains(forms, one))
            forms.push_back(std::move(one));
    return forms;
}

/// The pattern of a text with blanks; a group of counted words takes any of its forms.
FilledText FilledFrom(const std::string& key, const std::string& text) {
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    const auto escaped = [](const std::string& part) {
        std::string pattern;
        std::size_t at = 0;
        for (auto match = std::sregex_iterator(part.begin(), part.end(), Forms()); match != std::sregex_iterator();
             ++match) {
            pattern += std::regex_replace(part.substr(at, match->position() - at), special, R"(\$&)");
            std::vector<std::string> words = Split((*match)[1].str(), '/');
            for (std::string& word : words)
                word = std::regex_replace(word, special, R"(\$&)");
            pattern += "(?:" + Join(words, "|") + ")";
            at = match->position() + match->length();
        }
        return pattern + std::regex_replace(part.substr(at), special, R"(\$&)");
    };
    FilledText filled{key, {}, {}};
    std::string pattern;
    std::size_t from = 0;
    for (auto match = std::sregex_iterator(text.begin(), text.end(), Blank()); match != std::sregex_iterator();
         ++match) {
        pattern += escaped(text.substr(from, match->position() - from)) + "(.+?)";
        filled.blanks.push_back(match->str());
        from = match->position() + match->length();
    }
    filled.pattern = std::regex(pattern + escaped(text.substr(from)));
    return filled;
}

const EnglishTexts& English() {
    static const EnglishTexts texts = [] {
        EnglishTexts index;
        for (const auto& [key, text] : Lang::LoadTable(kit::Locale::EN)) {
            const std::string plain = Trim(PlainRichText(text));
            if (std::regex_search(plain, Blank()))
                index.filled.push_back(FilledFrom(key, plain));
            else
                for (const std::string& form : EveryForm(text)) {
                    index.keys.emplace(form, key);
                    index.lowerKeys.emplace(ToLower(form), key);
                }
        }
        return index;
    }();
    return texts;
}

bool HasLetters(std::string_view text) {
    return std::ranges::any_of(text, [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

std::vector<std::string> SureReadings(const std::string& written, int depth);

/// A key's text read in its own letters, or a text that the game writes in small or capital letters read in those.
std::vector<std::string> WholeReadings(const std::string& written) {
    std::vector<std::string> readings;
    const auto add = [&](const auto& index, const std::string& text, const auto& letters) {
        const auto [begin, end] = index.equal_range(text);
        for (auto entry = begin; entry != end; ++entry)
            if (Lang::isKey(entry->second))
                for (const std::string& form : EveryForm(Lang::GetString(entry->second)))
                    if (std::string reading = letters(form); !Contains(readings, reading))
                        readings.push_back(std::move(reading));
    };
    add(English().keys, written, [](const std::string& text) { return text; });
    const std::string lower = ToLower(written);
    if (readings.empty() && HasLetters(written) && written == lower)
        add(English().lowerKeys, lower, [](const std::string& text) { return ToLower(text); });
    if (readings.empty() && HasLetters(written) && written == ToUpper(written))
        add(English().lowerKeys, lower, [](const std::string& text) { return ToUpper(text); });
    return readings;
}

/// A text such as "Only for the Paladin class" read as the same key's text, its blanks filled with the words written
/// there, or with their own readings when they read too ("Paladin" as "Паладин"). A blank is sure when it takes a
/// number or words that read; else, as a name that is the same in every language, it may take too much of the text
/// ("Lv. 1 ▶ Lv. 2" as "Lv. __VALUE__"), so such readings come last.
std::vector<std::string> FilledReadings(const std::string& written, bool sure, int depth) {
    constexpr std::size_t MostReadings = 16;
    std::vector<std::string> readings;
    for (const FilledText& filled : English().filled) {
        std::smatch match;
        if (!std::regex_match(written, match, filled.pattern) || !Lang::isKey(filled.key))
            continue;
        std::vector<std::string> texts{Trim(PlainRichText(Lang::GetString(filled.key)))};
        bool isSure = true;
        for (std::size_t i = 0; i < filled.blanks.size(); ++i) {
            const std::string words = match[i + 1].str();
            std::vector<std::string> own = depth > 0 ? SureReadings(words, depth - 1) : WholeReadings(words);
            isSure = isSure && (!own.empty() || !HasLetters(words));
            if (own.empty())
                own.push_back(words);
            std::vector<std::string> next;
            for (const std::string& text : texts)
                for (const std::string& reading : own)
                    if (next.size() < MostReadings)
                        next.push_back(ReplaceAll(text, filled.blanks[i], reading));
            texts = std::move(next);
        }
        if (isSure == sure)
            for (const std::string& text : texts)
                if (std::string reading = Lang::ResolvePlurals(text); !Contains(readings, reading))
                    readings.push_back(std::move(reading));
    }
    return readings;
}

std::vector<std::string> SureReadings(const std::string& written, int depth) {
    std::vector<std::string> readings = WholeReadings(written);
    for (const std::string& filled : FilledReadings(written, true, depth))
        if (std::string reading = Trim(PlainRichText(filled)); !Contains(readings, reading))
            readings.push_back(std::move(reading));
    return readings;
}

/// A text that the game puts together from several keys, such as "Lv. 1 ▶ Lv. 2", read part by part: the longest
/// parts that read first, and what reads as no key kept as it is, if it has no letters or `keepWords` allows.
std::optional<std::string> ReadingByParts(const std::string& written, bool keepWords) {
    const auto isLetter = [&](std::size_t at) { return HasLetters(written.substr(at, 1)); };
    const auto isEnd = [&](std::size_t at) { return at == written.size() || !isLetter(at); };
    std::map<std::size_t, std::optional<std::string>> rests;
    const auto rest = [&](std::size_t at, const auto& self) -> std::optional<std::string> {
        if (at == written.size())
            return std::string();
        if (const auto known = rests.find(at); known != rests.end())
            return known->second;
        std::optional<std::string> reading;
        for (std::size_t end = written.size(); end > at && !reading; --end) {
            if (!isEnd(end) || (at == 0 && end == written.size()))
                continue;
            if (const std::vector<std::string> part = SureReadings(written.substr(at, end - at), 1); !part.empty())
                if (const std::optional<std::string> after = self(end, self))
                    reading = part.front() + *after;
        }
        if (!reading && (!isLetter(at) || keepWords)) {
            std::size_t end = at + 1;
            while (isLetter(at) && !isEnd(end))
                ++end;
            if (const std::optional<std::string> after = self(end, self))
                reading = written.substr(at, end - at) + *after;
        }
        return rests[at] = reading;
    };
    return rest(0, rest);
}

/// A time such as "2h 29m" in the language's own short units.
std::optional<std::string> TimeReading(const std::string& written) {
    static const std::regex time(R"(\d+[dhms]( \d+[dhms])*)");
    if (!std::regex_match(written, time))
        return std::nullopt;
    using Unit = Lang::TIME_TYPE;
    const std::map<char, Unit> units = {{'d', Unit::DAY}, {'h', Unit::HOUR}, {'m', Unit::MINUTE}, {'s', Unit::SECOND}};
    std::string result;
    for (const char c : written)
        result += units.contains(c) ? Lang::getTimeShortString(units.at(c)) : std::string(1, c);
    return result;
}

std::vector<std::string> ShownReadings(std::string_view written) {
    if (Lang::locale() == kit::Locale::EN)
        return {};
    // A wait asks again every frame.
    static std::map<std::pair<kit::Locale, std::string>, std::vector<std::string>> known;
    const std::pair<kit::Locale, std::string> asked{Lang::locale(), std::string(written)};
    if (const auto found = known.find(asked); found != known.end())
        return found->second;
    std::vector<std::string> readings = SureReadings(asked.second, 2);
    if (std::optional<std::string> time = TimeReading(asked.second))
        readings.push_back(std::move(*time));
    for (const bool keepWords : {false, true})
        if (readings.empty())
            if (std::optional<std::string> parts = ReadingByParts(asked.second, keepWords);
                parts && *parts != asked.second)
                readings.push_back(std::move(*parts));
    if (readings.empty())
        readings = FilledReadings(asked.second, false, 1);
    return known.emplace(asked, std::move(readings)).first->second;
}

} // namespace

void AddScriptReadings() {
    script::SetTextReadings(ShownReadings);
}

} // namespace vm::game
