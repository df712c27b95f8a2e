/*
 * Turns the text of a recipe file into a tree of statements, then hands out their arguments and
 * options as typed values. ParseRecipes goes line by line: a LineReader reads the statements
 * within the line, and the indentation decides whose children they become. Values stay text until
 * an accessor converts them, and Find marks each option it is asked for. RejectUnread therefore
 * belongs after all the reading, when an unmarked option is one nobody wanted. Faults found here
 * end in Reject, which adds the file and line.
 */
#include "engine/assets/recipe.h"

#include "base/text.h"

#include <algorithm>

namespace vm {
namespace {

// Bounds two separate things: the colons followed within one line, and the indentation blocks open
// at once.
constexpr std::size_t MaxNesting = 32;

/// Options that only switch something on, which may be written bare: `loop` for `loop=1`.
constexpr std::string_view BareFlags[] = {"add",  "billboard", "flat",  "flip",   "linear",   "local",
                                          "loop", "mirror",    "plain", "radial", "symmetric"};

bool IsName(std::string_view text) {
    return !text.empty() && std::ranges::all_of(text, [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

/// Reads the statements of one line: `;` starts a sibling, and what follows a `:` are children.
class LineReader {
public:
    // The reader keeps only a reference to the place, which must outlive it. Each new statement
    // starts as a copy of it and so gets its file and line.
    LineReader(std::string_view text, const Statement& place) : _text(text), _place(place) {}

    // `a b: c; d` gives one statement `a` with argument `b` and the children `c` and `d`. The call
    // made for a colon reads to the end of the line, so a later `;` separates children and never
    // returns to the outer list.
    void ReadInto(std::vector<Statement>& list, std::size_t depth = 0) {
        if (depth > MaxNesting)
            _place.Reject("nested too deeply");
        bool isOpen = false;
        while (SkipToToken()) {
            if (_text[_at] == ';') {
                ++_at;
                isOpen = false;
            } else if (IsColon()) {
                // This also guards list.back() below, which needs a statement to exist. A `;`
                // closes the one before it, so `a; : b` is rejected too.
                if (!isOpen)
                    _place.Reject("nothing stands before the ':'");
                ++_at;
                ReadInto(list.back().children, depth + 1);
            } else if (isOpen) {
                AddToken(list.back());
            } else {
                list.push_back(_place);
                list.back().word = ReadToken();
                isOpen = true;
            }
        }
    }

private:
    // Positions past the end count as space, which lets callers look one character ahead and makes
    // a ':' at the end of a line a real colon. The '\r' covers files with Windows line ends.
    bool IsSpaceAt(std::size_t at) const { return at >= _text.size() || _text[at] == ' ' || _text[at] == '\r'; }
    bool IsColon() const { return _text[_at] == ':' && IsSpaceAt(_at + 1); }

    bool SkipToToken() {
        while (_at < _text.size() && IsSpaceAt(_at))
            ++_at;
        // A '#' starts a comment only when space follows, since `#c84` is a colour.
        return _at < _text.size() && !(_text[_at] == '#' && IsSpaceAt(_at + 1));
    }

    // Quotes vanish but protect spaces, ';' and ':' between them, so `name="two words"` becomes
    // `name=two words`. SkipToToken must have run first: it leaves a character that this loop
    // consumes, and without that ReadInto would not advance.
    std::string ReadToken() {
        std::string token;
        while (!IsSpaceAt(_at) && _text[_at] != ';' && !IsColon()) {
            if (_text[_at] != '"') {
                token += _text[_at++];
                continue;
            }
            const std::size_t end = _text.find('"', _at + 1);
            if (end == std::string_view::npos)
                _place.Reject("a quotation is not closed");
            token += _text.substr(_at + 1, end - _at - 1);
            _at = end + 1;
        }
        return token;
    }

    void AddToken(Statement& statement) {
        // Has to be noted before ReadToken drops the quotes. A token that opens with one is always
        // an argument, even `"a=b"` or `"loop"`.
        const bool isQuoted = _text[_at] == '"';
        std::string token = ReadToken();
        const std::size_t equals = token.find('=');
        // What stands before the '=' must be a name, which keeps `==`, `<=` and `!=` as arguments
        // for comparisons.
        if (!isQuoted && equals != std::string::npos && IsName(std::string_view(token).substr(0, equals)))
            statement.options.push_back({token.substr(0, equals), token.substr(equals + 1)});
        else if (!isQuoted && std::ranges::count(BareFlags, token) > 0)
            statement.options.push_back({std::move(token), "1"});
        else
            statement.arguments.push_back(std::move(token));
    }

    std::string_view _text;
    const Statement& _place;
    std::size_t _at = 0;
};

// Factors from 0 to 1 darken towards black and those above 1 blend towards white: 1.3 goes 0.3 of
// the way, and 2 or more is plain white. The original alpha is put back at the end.
Color Shade(Color color, float factor) {
    const Color shaded = factor <= 1 ? color * std::max(factor, 0.f) : Lerp(color, Color::White(), Clamp01(factor - 1));
    return shaded.WithAlpha(color.a);
}

} // namespace

// The stack holds the list that each open indentation adds to, innermost last. A list grows only
// while it is last, when no pointer to its elements' children is left on the stack, so
// reallocation leaves no dangling entry.
std::vector<Statement> ParseRecipes(std::string_view text, std::string fileName) {
    struct Block {
        std::size_t indent;
        std::vector<Statement>* statements;
    };
    std::vector<Statement> top;
    std::vector<Block> open{{0, &top}};
    // All statements of a file share this one string, so equal pointers mean the same file.
    Statement place{.file = std::make_shared<const std::string>(std::move(fileName))};
    for (const std::string& line : Split(text, '\n')) {
        ++place.line;
        if (ContainsText(line, "\t"))
            place.Reject("use spaces, not tabs");
        std::vector<Statement> read;
        LineReader(line, place).ReadInto(read);
        // Blank and comment lines leave before the indentation is looked at, so they may be
        // indented in any way.
        if (read.empty())
            continue;
        const std::size_t indent = line.find_first_not_of(' ');
        // Deeper lines go under the last statement of the list: after `a; b` that is `b`, after
        // `a: b` it is `a`.
        if (indent > open.back().indent && !open.back().statements->empty())
            open.push_back({indent, &open.back().statements->back().children});
        while (indent < open.back().indent)
            open.pop_back();
        // With indents 0, 4 and 2, the 2 closes the block of 4 and then differs from 0, so it is
        // rejected. An indented first line fails here as well, having no statement to go under.
        if (indent != open.back().indent || open.size() > MaxNesting)
            place.Reject("the indentation matches no line above");
        std::ranges::move(read, std::back_inserter(*open.back().statements));
    }
    return top;
}

// Each `*` tries the shortest run first and grows it until the rest fits: `a*b*` on `aXbYb`
// captures `X` and `Yb`. Captures are stored only once the whole rest has matched, from the last
// star back, hence the insertion at the front.
bool MatchesPattern(std::string_view pattern, std::string_view text, std::vector<std::string>* captures) {
    const std::size_t star = pattern.find('*');
    if (star == std::string_view::npos)
        return pattern == text;
    if (!text.starts_with(pattern.substr(0, star)))
        return false;
    for (std::size_t end = star; end <= text.size(); ++end) {
        if (!MatchesPattern(pattern.substr(star + 1), text.substr(end), captures))
            continue;
        if (captures)
            captures->emplace(captures->begin(), text.substr(star, end - star));
        return true;
    }
    return false;
}

void Statement::Reject(std::string_view problem) const {
    Fail("{}:{}: {}", file ? *file : "recipe", line, problem);
}

void Statement::RejectUnread() const {
    for (const Option& option : options)
        if (!option.wasRead)
            Reject(fmt::format("'{}' has no option '{}'", word, option.name));
    for (const Statement& child : children)
        child.RejectUnread();
}

const std::string& Statement::Argument(std::size_t index) const {
    if (index >= arguments.size())
        Reject(fmt::format("'{}' needs at least {} argument(s)", word, index + 1));
    return arguments[index];
}

// The last of several equal names wins, but all are marked as read, so RejectUnread does not
// complain about the earlier ones.
const std::string* Statement::Find(std::string_view name) const {
    const std::string* last = nullptr;
    for (const Option& option : options) {
        if (option.name == name) {
            option.wasRead = true;
            last = &option.value;
        }
    }
    return last;
}

std::string Statement::Text(std::string_view name, std::string_view fallback) const {
    const std::string* value = Find(name);
    return value ? *value : std::string(fallback);
}

float Statement::Number(std::string_view name, float fallback) const {
    const std::string* value = Find(name);
    return value ? ToNumber(*value) : fallback;
}

int Statement::Count(std::string_view name, int fallback, int low, int high) const {
    // Rounding comes before the range check, and the fallback has to pass that check as well.
    const int count = RoundToInt(Number(name, static_cast<float>(fallback)));
    if (count < low || count > high)
        Reject(fmt::format("'{}' must be from {} to {}", name, low, high));
    return count;
}

Vec2 Statement::Range(std::string_view name, Vec2 fallback) const {
    const std::string* value = Find(name);
    return value ? ToRange(*value) : fallback;
}

Vec2 Statement::Pair(std::string_view name, Vec2 fallback) const {
    const std::string* value = Find(name);
    return value ? ToPair(*value) : fallback;
}

Vec3 Statement::Vector(std::string_view name, Vec3 fallback) const {
    const std::string* value = Find(name);
    return value ? ToVector(*value) : fallback;
}

float Statement::ToNumber(std::string_view text) const {
    const std::optional<float> number = TryParseFloat(text);
    if (!number || !std::isfinite(*number))
        Reject(fmt::format("'{}' is not a number", text));
    return *number;
}

std::vector<float> Statement::ToNumbers(std::string_view text) const {
    std::vector<float> numbers;
    for (const std::string& piece : Split(text, ','))
        numbers.push_back(ToNumber(piece));
    return numbers;
}

// `0.5..2` gives {0.5, 2}. The ends keep their written order.
Vec2 Statement::ToRange(std::string_view text) const {
    const std::size_t dots = text.find("..");
    if (dots == std::string_view::npos)
        return Vec2(ToNumber(text));
    return {ToNumber(text.substr(0, dots)), ToNumber(text.substr(dots + 2))};
}

Vec2 Statement::ToPair(std::string_view text) const {
    const std::vector<float> numbers = ToNumbers(text);
    if (numbers.size() > 2)
        Reject(fmt::format("'{}' should be one number or two", text));
    return {numbers.front(), numbers.back()};
}

Vec3 Statement::ToVector(std::string_view text) const {
    const std::vector<float> numbers = ToNumbers(text);
    if (numbers.size() != 1 && numbers.size() != 3)
        Reject(fmt::format("'{}' should be one number or three", text));
    // Half the size is index 0 for one number and 1 for three, so a single number fills all
    // components.
    return {numbers.front(), numbers[numbers.size() / 2], numbers.back()};
}

// The changes apply from left to right: `#c84*0.7/0.5` is first darkened, then its alpha is
// halved.
Color Statement::ToColor(std::string_view text) const {
    std::size_t at = text.find_first_of("*/");
    std::optional<Color> color = Color::TryParse(text.substr(0, at));
    if (!color || !text.starts_with('#'))
        Reject(fmt::format("'{}' is not a colour", text));
    while (at != std::string_view::npos) {
        const std::size_t next = text.find_first_of("*/", at + 1);
        // When no sign follows, `next` is npos and the length becomes huge, which substr cuts at
        // the end of the text.
        const float factor = ToNumber(text.substr(at + 1, next - at - 1));
        color = text[at] == '*' ? Shade(*color, factor) : color->WithAlpha(Clamp01(color->a * factor));
        at = next;
    }
    return *color;
}

std::vector<Color> Statement::ToColors(std::string_view text) const {
    std::vector<Color> colors;
    for (const std::string& piece : Split(text, ','))
        colors.push_back(ToColor(piece));
    return colors;
}

} // namespace vm
