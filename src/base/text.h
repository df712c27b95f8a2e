#pragma once

#include <fmt/format.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

/// Fills "{0}", "{1}"... in a pattern known only at run time. A malformed pattern throws. Prefer fmt::format for
/// literals.
template <class... Args>
std::string Format(std::string_view pattern, const Args&... args) {
    return fmt::vformat(pattern, fmt::make_format_args(args...));
}

/// Keeps empty pieces: "a;" gives "a" and "".
std::vector<std::string> Split(std::string_view text, std::string_view separator);
std::vector<std::string> Split(std::string_view text, char separator);
/// The runs of text between white space.
std::vector<std::string> SplitWords(std::string_view text);
std::string Join(const std::vector<std::string>& pieces, std::string_view separator);
std::string Trim(std::string_view text, std::string_view characters = " \t\r\n\v\f");
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);
inline bool ContainsText(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
inline const char* BoolText(bool value) {
    return value ? "True" : "False";
}
/// Escapes everything but letters, digits and "-._~".
std::string PercentEncode(std::string_view text);
/// FNV-1a: the same on every run and machine.
std::uint32_t StableHash(std::string_view text);

// Numbers are read strictly and without the locale: white space around them and a sign are allowed, nothing else.
std::optional<int> TryParseInt(std::string_view text);
std::optional<std::int64_t> TryParseInt64(std::string_view text);
std::optional<float> TryParseFloat(std::string_view text);
std::optional<double> TryParseDouble(std::string_view text);
int ParseInt(std::string_view text);
std::int64_t ParseInt64(std::string_view text);
float ParseFloat(std::string_view text);
double ParseDouble(std::string_view text);

/// Reads the character at the byte position and steps over it. Malformed UTF-8 gives U+FFFD.
char32_t NextCharacter(std::string_view text, std::size_t& position);
std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view characters);
/// Well-formed UTF-8, as BSON and JSON readers require of every text.
bool IsUtf8(std::string_view text);
/// A character that draws nothing and only steers the text around it, such as a zero-width space, a byte order mark or
/// a direction mark, so that a text holding one can pass for another.
bool IsFormatCharacter(char32_t character);
/// White space, a filler or a format character: it takes a place, or none, but shows nothing.
bool DrawsNothing(char32_t character);
/// Empty, or nothing that shows.
bool IsInvisibleText(std::string_view text);
/// Neither a control character nor a format character, nor one that breaks a line.
bool IsPrintable(char32_t character);
/// Well-formed UTF-8 of printable characters.
bool IsPrintableText(std::string_view text);
/// The text written so that printing it cannot act on a terminal or pass for other lines: a malformed byte or an
/// unprintable character becomes \xNN or \u{NNNN}, and a backslash is doubled.
std::string EscapeUnprintable(std::string_view text);
/// The text in double quotes, written so that it reads back as exactly its bytes and shows what does not draw: a
/// malformed byte or a control character becomes \xNN, any other character that is unprintable or draws nothing but
/// the space \u{NNNN}, and a backslash or quote gets a backslash. With `digits`, every character is written as
/// \u{...} of that many digits at least: another spelling of the same text.
std::string QuoteText(std::string_view text, int digits = 0);
/// The bytes of a text that QuoteText wrote, in any of its spellings; nothing when the text is not in that form.
std::optional<std::string> UnquoteText(std::string_view text);
std::size_t CharacterCount(std::string_view text);
std::size_t Utf16Length(std::string_view text);
/// At most the first so many characters.
std::string FirstCharacters(std::string_view text, std::size_t count);
std::string ToLower(std::string_view text);
std::string ToUpper(std::string_view text);
bool IsLetter(char32_t character);
/// 0 to 9.
bool IsDigit(char32_t character);
/// A decimal digit of any script, as '٣' or '３'.
bool IsAnyDigit(char32_t character);
bool IsWhiteSpace(char32_t character);

/// Lets an unordered container with string keys be searched by string_view: use with std::equal_to<>.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};

} // namespace vm
