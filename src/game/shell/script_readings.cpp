#include "game/shell/script_readings.h"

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
    /// The keys of each whole text.
    std::unordered_multimap<std::string, std::string> keys;
    std::vector<FilledText> filled;
};

const std::regex& Blank() {
    static const std::regex blank("__[A-Z0-9_]+__");
    return blank;
}

/// The pattern of a text with blanks; a group of counted words takes any of its forms.
FilledText FilledFrom(const std::string& key, const std::string& text) {
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    static const std::regex forms(R"(\\\{([^{}/]+(?:/[^{}/]+)+)\\\})");
    FilledText filled{key, {}, {}};
    std::string pattern;
    std::size_t from = 0;
    for (auto match = std::sregex_iterator(text.begin(), text.end(), Blank()); match != std::sregex_iterator();
         ++match) {
        pattern += std::regex_replace(text.substr(from, match->position() - from), special, R"(\$&)");
        pattern += "(.+?)";
        filled.blanks.push_back(match->str());
        from = match->position() + match->length();
    }
    pattern += std::regex_replace(text.substr(from), special, R"(\$&)");
    // "\{turn/turns\}" becomes "(?:turn|turns)".
    std::string alternatives;
    std::size_t at = 0;
    for (auto match = std::sregex_iterator(pattern.begin(), pattern.end(), forms); match != std::sregex_iterator();
         ++match) {
        alternatives +=
            pattern.substr(at, match->position() - at) + "(?:" + ReplaceAll((*match)[1].str(), "/", "|") + ")";
        at = match->position() + match->length();
    }
    filled.pattern = std::regex(alternatives + pattern.substr(at));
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
                index.keys.emplace(Trim(PlainRichText(Lang::ResolvePlurals(text))), key);
        }
        return index;
    }();
    return texts;
}

std::vector<std::string> WholeReadings(const std::string& written) {
    std::vector<std::string> readings;
    const auto [begin, end] = English().keys.equal_range(written);
    for (auto entry = begin; entry != end; ++entry)
        if (Lang::isKey(entry->second))
            readings.push_back(Lang::ResolvePlurals(Lang::GetString(entry->second)));
    return readings;
}

bool HasLetters(std::string_view text) {
    return std::ranges::any_of(text, [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

/// A text such as "Only for the Paladin class" read as the same key's text, its blanks filled with the words written
/// there, or with their own readings when they are a key's whole text too ("Paladin" as "Паладин"). A blank is sure
/// when it takes a number or such a key's text; else, as a name that is the same in every language, it may be too
/// much of the text ("Lv. 1 ▶ Lv. 2" as "Lv. __VALUE__"), so such readings come last.
std::vector<std::string> FilledReadings(const std::string& written, bool sure) {
    std::vector<std::string> readings;
    for (const FilledText& filled : English().filled) {
        std::smatch match;
        if (!std::regex_match(written, match, filled.pattern) || !Lang::isKey(filled.key))
            continue;
        std::string text = Trim(PlainRichText(Lang::GetString(filled.key)));
        bool isSure = true;
        for (std::size_t i = 0; i < filled.blanks.size(); ++i) {
            const std::string words = match[i + 1].str();
            const std::vector<std::string> own = WholeReadings(words);
            isSure = isSure && (!own.empty() || !HasLetters(words));
            text = ReplaceAll(text, filled.blanks[i], own.empty() ? words : Trim(PlainRichText(own.front())));
        }
        if (isSure == sure)
            readings.push_back(Lang::ResolvePlurals(text));
    }
    return readings;
}

std::optional<std::string> SureReading(const std::string& written) {
    std::vector<std::string> readings = WholeReadings(written);
    if (readings.empty())
        readings = FilledReadings(written, true);
    return readings.empty() ? std::nullopt : std::optional(Trim(PlainRichText(readings.front())));
}

/// A text that the game puts together from several keys, such as "Lv. 1 ▶ Lv. 2", read part by part: the longest
/// parts that read first, with what lies between them (no letters) kept.
std::optional<std::string> ReadingByParts(const std::string& written) {
    const auto isGlue = [&](std::size_t at) { return at == written.size() || !HasLetters(written.substr(at, 1)); };
    std::string result;
    for (std::size_t at = 0; at < written.size();) {
        if (!HasLetters(written.substr(at, 1))) {
            result += written[at++];
            continue;
        }
        std::optional<std::string> part;
        std::size_t end = written.size() + 1;
        while (!part && --end > at)
            if (isGlue(end) && !(at == 0 && end == written.size()))
                part = SureReading(written.substr(at, end - at));
        if (!part)
            return std::nullopt;
        result += *part;
        at = end;
    }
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
    std::vector<std::string> readings = WholeReadings(asked.second);
    for (std::string& reading : FilledReadings(asked.second, true))
        readings.push_back(std::move(reading));
    if (readings.empty())
        if (std::optional<std::string> parts = ReadingByParts(asked.second))
            readings.push_back(std::move(*parts));
    if (readings.empty())
        readings = FilledReadings(asked.second, false);
    return known.emplace(asked, std::move(readings)).first->second;
}

} // namespace

void AddScriptReadings() {
    script::SetTextReadings(ShownReadings);
}

} // namespace vm::game
