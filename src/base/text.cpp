/*
 * Splits, parses, converts, classifies and escapes text held as UTF-8 in plain byte strings.
 * Decoding goes through NextCharacter, which moves a byte position forward and turns malformed
 * input into U+FFFD; NextWellFormed wraps it for callers that must tell such input from a real
 * U+FFFD. Case mapping and counting decode the whole text into code points first, while splitting
 * and trimming work on bytes. QuoteText and UnquoteText are a pair, so a change to the escapes of
 * one needs the same change in the other. The only state kept between calls is a locale built on
 * first use.
 */
#include "base/text.h"

#include "base/collections.h"
#include "base/error.h"

#include <array>
#include <charconv>
#include <clocale>
#include <cwctype>

namespace vm {
namespace {

// ASCII only, so a byte search for these can't hit the middle of a multi-byte character. U+00A0 is
// therefore not trimmed and does not separate words, although IsWhiteSpace accepts it.
constexpr std::string_view Blanks = " \t\r\n\v\f";
constexpr char32_t Replacement = 0xFFFD;

// The result is a view into the caller's text, valid only as long as that is. The characters are a
// set of single bytes, not a prefix or suffix.
std::string_view Trimmed(std::string_view text, std::string_view characters) {
    const auto first = text.find_first_not_of(characters);
    return first == std::string_view::npos ? "" : text.substr(first, text.find_last_not_of(characters) - first + 1);
}

template <class T>
std::optional<T> TryParseNumber(std::string_view text) {
    text = Trimmed(text, Blanks);
    // std::from_chars takes a minus but no plus, so one plus is dropped here. "+-5" keeps its plus
    // and fails; without the second test it would read as -5.
    if (text.starts_with('+') && !text.starts_with("+-"))
        text.remove_prefix(1);
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Reading must stop exactly at the end, so "12a" fails, as does "12.5" read as an int. The
    // finite test turns away "inf" and "nan", which from_chars accepts for floating-point types.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

template <class T>
T ParseNumber(std::string_view text) {
    if (const auto value = TryParseNumber<T>(text))
        return *value;
    // The message quotes the text as it was passed in, blanks included, since TryParseNumber trims
    // only its own copy of the view.
    Fail("\"{}\" is not a {}", text, std::integral<T> ? "whole number" : "number");
}

/// Unicode's character classes, whatever the player's locale is.
locale_t Unicode() {
    // Built once and kept for the life of the process. Passing it to the _l functions leaves the
    // global locale untouched.
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    return locale;
}

// Maps one code point to one code point, so a change that needs more letters, such as "ß" to "SS",
// can't happen here. Malformed bytes come back as an encoded U+FFFD.
std::string MapCharacters(std::string_view text, wint_t (*map)(wint_t, locale_t)) {
    std::u32string characters = DecodeUtf8(text);
    for (char32_t& character : characters)
        character = map(character, Unicode());
    return EncodeUtf8(characters);
}

} // namespace

std::vector<std::string> Split(std::string_view text, std::string_view separator) {
    std::vector<std::string> pieces;
    // An empty separator is found at 0 every time and would remove nothing, so it must end the
    // loop before the search. The text then comes back as a single piece.
    for (std::size_t at; !separator.empty() && (at = text.find(separator)) != std::string_view::npos;) {
        pieces.emplace_back(text.substr(0, at));
        text.remove_prefix(at + separator.size());
    }
    // What follows the last separator is always added, even when empty, so the result has at least
    // one piece: "" gives one empty string.
    pieces.emplace_back(text);
    return pieces;
}

std::vector<std::string> Split(std::string_view text, char separator) {
    return Split(text, std::string_view(&separator, 1));
}

std::vector<std::string> SplitWords(std::string_view text) {
    std::vector<std::string> words;
    for (auto begin = text.find_first_not_of(Blanks); begin != std::string_view::npos;) {
        const auto end = text.find_first_of(Blanks, begin);
        // For the last word `end` is npos; substr cuts the oversized length to what is left, and
        // the next search from npos finds nothing, which ends the loop.
        words.emplace_back(text.substr(begin, end - begin));
        begin = text.find_first_not_of(Blanks, end);
    }
    return words;
}

std::string Join(const std::vector<std::string>& pieces, std::string_view separator) {
    return fmt::format("{}", fmt::join(pieces, separator));
}

std::string Trim(std::string_view text, std::string_view characters) {
    return std::string(Trimmed(text, characters));
}

// One pass from left to right that doesn't search what it inserted: "aaa" with "aa" replaced by
// "b" splits into "" and "a" and gives "ba". An empty `from` leaves the text unchanged.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    return Join(Split(text, from), to);
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    // Each side has its own position because the two cases of a letter can differ in byte length:
    // U+023A takes two bytes, its lower case U+2C65 three.
    std::size_t inA = 0, inB = 0;
    while (inA < a.size() && inB < b.size())
        if (towlower_l(NextCharacter(a, inA), Unicode()) != towlower_l(NextCharacter(b, inB), Unicode()))
            return false;
    return inA == a.size() && inB == b.size();
}

std::string PercentEncode(std::string_view text) {
    std::string encoded;
    for (const unsigned char byte : text) {
        // IsLetter takes a code point, so without the limit of 128 the lone byte 0xE9 would pass
        // as the letter U+00E9. "é" is written byte by byte as "%C3%A9".
        if (byte < 128 && (IsLetter(byte) || IsDigit(byte) ||
                           std::string_view("-._~").find(static_cast<char>(byte)) != std::string_view::npos))
            encoded += static_cast<char>(byte);
        else
            encoded += fmt::format("%{:02X}", byte);
    }
    return encoded;
}

std::uint32_t StableHash(std::string_view text) {
    std::uint32_t hash = 2166136261;
    // Unsigned bytes keep values above 0x7F from being sign-extended into the hash. The product
    // wraps modulo 2^32.
    for (const unsigned char byte : text)
        hash = (hash ^ byte) * 16777619;
    return hash;
}

// A value out of the type's range gives nothing: "2147483648" fails here but is read by
// TryParseInt64.
std::optional<int> TryParseInt(std::string_view text) {
    return TryParseNumber<int>(text);
}
std::optional<std::int64_t> TryParseInt64(std::string_view text) {
    return TryParseNumber<std::int64_t>(text);
}
std::optional<float> TryParseFloat(std::string_view text) {
    return TryParseNumber<float>(text);
}
std::optional<double> TryParseDouble(std::string_view text) {
    return TryParseNumber<double>(text);
}
int ParseInt(std::string_view text) {
    return ParseNumber<int>(text);
}
std::int64_t ParseInt64(std::string_view text) {
    return ParseNumber<std::int64_t>(text);
}
float ParseFloat(std::string_view text) {
    return ParseNumber<float>(text);
}
double ParseDouble(std::string_view text) {
    return ParseNumber<double>(text);
}

char32_t NextCharacter(std::string_view text, std::size_t& position) {
    // The position must lie inside the text, or `at` throws. It moves forward by at least one byte
    // on every call, which is what lets the callers' loops end.
    const auto lead = static_cast<unsigned char>(text.at(position++));
    // The leading one bits give the sequence's length: none for ASCII, two to four for a lead
    // byte. A single one marks a continuation byte out of place.
    const int length = std::countl_one(lead);
    if (length == 0)
        return lead;
    if (length == 1 || length > 4)
        return Replacement;
    // The shift binds before the mask, which keeps the lead byte's payload bits. For "€", bytes E2
    // 82 AC, the length is 3 and the mask 0x0F, so the value grows from 0x2 to 0x82 to 0x20AC.
    char32_t character = lead & 0x7F >> length;
    for (int i = 1; i < length; ++i) {
        // The byte that breaks a sequence is not consumed, so it starts the next character: E2
        // followed by "A" gives U+FFFD and then "A".
        if (position == text.size() || (text[position] & 0xC0) != 0x80)
            return Replacement;
        character = character << 6 | (text[position++] & 0x3F);
    }
    // The least value that needs two, three or four bytes. Anything lower is an overlong form,
    // such as C0 80 for zero, and is rejected.
    constexpr char32_t Smallest[] = {0x80, 0x800, 0x10000};
    const bool surrogate = character >= 0xD800 && character <= 0xDFFF;
    return character < Smallest[length - 2] || character > 0x10FFFF || surrogate ? Replacement : character;
}

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string characters;
    for (std::size_t position = 0; position < text.size();)
        characters += NextCharacter(text, position);
    return characters;
}

std::string EncodeUtf8(std::u32string_view characters) {
    std::string text;
    for (const char32_t character : characters) {
        // The number of continuation bytes. U+20AC has two: the lead is 0xE0 | 0x2 = E2, then the
        // loop writes 82 and AC, highest bits first.
        const int tail = character < 0x80 ? 0 : character < 0x800 ? 1 : character < 0x10000 ? 2 : 3;
        constexpr unsigned char Lead[] = {0, 0xC0, 0xE0, 0xF0};
        text += static_cast<char>(Lead[tail] | character >> 6 * tail);
        for (int i = tail - 1; i >= 0; --i)
            text += static_cast<char>(0x80 | (character >> 6 * i & 0x3F));
    }
    return text;
}

namespace {

/// The character at the position, or nothing when the bytes there are malformed; steps over them either way.
std::optional<char32_t> NextWellFormed(std::string_view text, std::size_t& position) {
    const std::size_t start = position;
    const char32_t character = NextCharacter(text, position);
    if (character == Replacement && text.substr(start, position - start) != "\xEF\xBF\xBD")
        return std::nullopt;
    return character;
}

} // namespace

bool IsUtf8(std::string_view text) {
    for (std::size_t position = 0; position < text.size();)
        if (!NextWellFormed(text, position))
            return false;
    return true;
}

bool IsFormatCharacter(char32_t c) {
    // Both ends of a range are included.
    constexpr std::pair<char32_t, char32_t> Ranges[] = {
        {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},   {0x070F, 0x070F},
        {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},   {0x200B, 0x200F},   {0x202A, 0x202E},
        {0x2060, 0x2064},   {0x2066, 0x206F},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD},
        {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
        {0xE0020, 0xE007F}};
    return FindWhere(Ranges, [c](const auto& range) { return c >= range.first && c <= range.second; }) != nullptr;
}

bool DrawsNothing(char32_t c) {
    // Hangul and braille fillers, the grapheme joiner, Khmer's silent vowels and the variation selectors.
    constexpr std::pair<char32_t, char32_t> Blank[] = {
        {0x0085, 0x0085}, {0x034F, 0x034F}, {0x115F, 0x1160}, {0x17B4, 0x17B5}, {0x180B, 0x180F}, {0x2007, 0x2007},
        {0x202F, 0x202F}, {0x2800, 0x2800}, {0x3164, 0x3164}, {0xFE00, 0xFE0F}, {0xFFA0, 0xFFA0}, {0xE0100, 0xE01EF}};
    // The table only adds to the other two tests, so an overlap such as U+180E does no harm.
    return IsWhiteSpace(c) || IsFormatCharacter(c) ||
           FindWhere(Blank, [c](const auto& range) { return c >= range.first && c <= range.second; }) != nullptr;
}

// Malformed bytes decode to U+FFFD, which counts as showing something.
bool IsInvisibleText(std::string_view text) {
    for (std::size_t position = 0; position < text.size();)
        if (!DrawsNothing(NextCharacter(text, position)))
            return false;
    return true;
}

// Not the opposite of DrawsNothing: the space and the variation selectors are printable here and
// yet draw nothing.
bool IsPrintable(char32_t character) {
    const bool isControl = character < 0x20 || (character >= 0x7F && character <= 0x9F);
    const bool isLineBreak = character == 0x2028 || character == 0x2029;
    return !isControl && !isLineBreak && !IsFormatCharacter(character);
}

bool IsPrintableText(std::string_view text) {
    for (std::size_t position = 0; position < text.size();) {
        const std::optional<char32_t> character = NextWellFormed(text, position);
        if (!character || !IsPrintable(*character))
            return false;
    }
    return true;
}

std::string EscapeUnprintable(std::string_view text) {
    std::string escaped;
    for (std::size_t position = 0; position < text.size();) {
        const std::size_t start = position;
        const std::optional<char32_t> character = NextWellFormed(text, position);
        const std::string_view bytes = text.substr(start, position - start);
        if (!character) {
            for (const unsigned char byte : bytes)
                escaped += fmt::format("\\x{:02x}", byte);
        } else if (*character == U'\\') {
            escaped += "\\\\";
        } else if (!IsPrintable(*character)) {
            const auto code = static_cast<std::uint32_t>(*character);
            // U+0085 and a malformed byte 85 both become \x85, so this form is for reading and
            // can't be turned back into the original bytes.
            escaped += code < 0x100 ? fmt::format("\\x{:02x}", code) : fmt::format("\\u{{{:04x}}}", code);
        } else {
            escaped += bytes;
        }
    }
    return escaped;
}

std::string QuoteText(std::string_view text, int digits) {
    std::string quoted = "\"";
    for (std::size_t position = 0; position < text.size();) {
        const std::size_t start = position;
        const std::optional<char32_t> character = NextWellFormed(text, position);
        const std::string_view bytes = text.substr(start, position - start);
        // A byte is a character of its own only below 0x80; above, it is one of a malformed sequence.
        if (!character || (*character < 0x80 && !IsPrintable(*character))) {
            for (const unsigned char byte : bytes)
                quoted += fmt::format("\\x{:02x}", byte);
        } else if (digits > 0 || !IsPrintable(*character) || (DrawsNothing(*character) && *character != U' ')) {
            quoted += fmt::format("\\u{{{:0{}x}}}", static_cast<std::uint32_t>(*character), std::max(digits, 4));
        } else {
            if (*character == U'\\' || *character == U'"')
                quoted += '\\';
            quoted += bytes;
        }
    }
    return quoted + '"';
}

namespace {

// All of the digits must be used and fit 32 bits. Leading zeros are fine, which the wider
// spellings of QuoteText rely on.
std::optional<std::uint32_t> ParseHex(std::string_view digits) {
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

} // namespace

std::optional<std::string> UnquoteText(std::string_view text) {
    // The length test keeps a lone quote from serving as both the opening and the closing one.
    if (text.size() < 2 || !text.starts_with('"') || !text.ends_with('"'))
        return std::nullopt;
    text = text.substr(1, text.size() - 2);
    std::string bytes;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '"')
            return std::nullopt;
        if (text[at] != '\\') {
            bytes += text[at];
            continue;
        }
        // `at` stays on the backslash, and each branch adds the number of characters after it; the
        // loop's own step then moves past the last one.
        const std::string_view rest = text.substr(at + 1);
        if (rest.starts_with('\\') || rest.starts_with('"')) {
            bytes += rest[0];
            at += 1;
        } else if (const auto byte = rest.starts_with('x') ? ParseHex(rest.substr(1, 2)) : std::nullopt;
                   byte && rest.size() >= 3) {
            bytes += static_cast<char>(*byte);
            at += 3;
        } else if (const std::size_t close = rest.find('}');
                   rest.starts_with("u{") && close != std::string_view::npos) {
            const auto code = ParseHex(rest.substr(2, close - 2));
            // A surrogate or too large a code would be encoded into bytes that NextCharacter takes
            // for malformed.
            if (!code || *code > 0x10FFFF || (*code >= 0xD800 && *code <= 0xDFFF))
                return std::nullopt;
            bytes += EncodeUtf8(std::u32string(1, static_cast<char32_t>(*code)));
            at += close + 1;
        } else {
            return std::nullopt;
        }
    }
    return bytes;
}

// Counts code points, so a letter followed by a combining accent is two. Each malformed sequence
// counts as one.
std::size_t CharacterCount(std::string_view text) {
    return DecodeUtf8(text).size();
}

std::size_t Utf16Length(std::string_view text) {
    std::size_t length = 0;
    for (const char32_t character : DecodeUtf8(text))
        length += character < 0x10000 ? 1 : 2;
    return length;
}

// Cuts between code points, never inside one; a count beyond the end gives the whole text.
// Malformed bytes come out as U+FFFD.
std::string FirstCharacters(std::string_view text, std::size_t count) {
    return EncodeUtf8(DecodeUtf8(text).substr(0, count));
}

std::string ToLower(std::string_view text) {
    return MapCharacters(text, towlower_l);
}
std::string ToUpper(std::string_view text) {
    return MapCharacters(text, towupper_l);
}
bool IsLetter(char32_t character) {
    return iswalpha_l(character, Unicode());
}
bool IsDigit(char32_t character) {
    return character >= '0' && character <= '9';
}
bool IsAnyDigit(char32_t character) {
    // The zero of each run of ten decimal digits outside ASCII.
    static constexpr std::array<char32_t, 37> Zeros = {
        0x0660, 0x06F0, 0x07C0, 0x0966, 0x09E6, 0x0A66, 0x0AE6, 0x0B66, 0x0BE6, 0x0C66, 0x0CE6, 0x0D66, 0x0DE6,
        0x0E50, 0x0ED0, 0x0F20, 0x1040, 0x1090, 0x17E0, 0x1810, 0x1946, 0x19D0, 0x1A80, 0x1A90, 0x1B50, 0x1BB0,
        0x1C40, 0x1C50, 0xA620, 0xA8D0, 0xA900, 0xA9D0, 0xA9F0, 0xAA50, 0xABF0, 0xFF10, 0x104A0};
    return IsDigit(character) || std::ranges::any_of(Zeros, [character](char32_t zero) {
               // U+0663 matches the zero 0x0660, as it lies below 0x066A.
               return character >= zero && character < zero + 10;
           });
}

bool IsWhiteSpace(char32_t character) {
    // iswspace_l leaves out no-break spaces, so U+00A0 is tested by itself.
    return character == 0xA0 || iswspace_l(character, Unicode());
}

} // namespace vm
