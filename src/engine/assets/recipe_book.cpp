/*
 * Expands parsed recipes into plain statements by filling in variables, working out sums, and
 * running conditions, loops and macros. AddFile keeps each parsed file and registers its macros
 * and constants. Index then walks the top level and hands over entries whose body is still raw,
 * and Expand later runs that body under the scope saved with the entry. Both use an Expander,
 * which looks names up in the book as it runs, so files must be added before anything that needs
 * their definitions is run. Entries point into the book's files and must not outlive it.
 */
#include "engine/assets/recipe_book.h"

#include "base/log.h"
#include "base/random.h"
#include "base/text.h"

#include <algorithm>
#include <span>

namespace vm {

/// A link in the chain of variables. That of a macro call also holds the lines under the call.
struct RecipeBook::Scope {
    // Lookup goes outwards from here, so an inner value hides an outer one. Shared ownership lets
    // an entry keep its chain after Index has finished.
    std::shared_ptr<const Scope> outer;
    std::map<std::string, std::string, std::less<>> values;
    // Not owned. It stays null for the links made by `let` and `for`, which RunCallBody passes
    // over.
    const std::vector<Statement>* callBody = nullptr;
};

namespace {

// Stops a macro that calls itself before the stack runs out.
constexpr int MaxDepth = 64;
// Limits the steps of one Expander, and also the length of a single range in a loop.
constexpr int MaxStatements = 200'000;

bool IsNameCharacter(unsigned char c) {
    return std::isalnum(c) || c == '_';
}

/// Works out a sum such as "2*(1+sin(30))". Text that is no sum gives nothing.
class Calculator {
public:
    // The random source is borrowed from the expander, so each rand() moves that one sequence on.
    Calculator(std::string_view text, Random& random) : _text(text), _random(random) {}

    // Sum calls Product and Product calls Term, which gives the usual precedence. The whole text
    // must be used up and the result finite: `2)` and `1/0` both give nothing, and the caller then
    // keeps the text.
    std::optional<double> Result() {
        const double value = Sum();
        return _isValid && _at == _text.size() && std::isfinite(value) ? std::optional(value) : std::nullopt;
    }

private:
    // Moves on only if the character matches. The final ++_at is at least 1 and so counts as true.
    bool Take(char c) { return _at < _text.size() && _text[_at] == c && ++_at; }
    // Parsing goes on with a harmless 0, and Result throws the value away at the end.
    double Invalid() {
        _isValid = false;
        return 0;
    }

    // Works from left to right, so `10-4-3` is 3.
    double Sum() {
        for (double value = Product();;) {
            if (Take('+'))
                value += Product();
            else if (Take('-'))
                value -= Product();
            else
                return value;
        }
    }

    double Product() {
        for (double value = Term();;) {
            if (Take('*'))
                value *= Term();
            else if (Take('/'))
                value /= Term();
            else if (Take('%'))
                value = std::fmod(value, Term());
            else
                return value;
        }
    }

    // Reads a sign, a number, a bracket or a function call. Letters and digits are gathered first,
    // and a '(' after them decides whether they name a function; with no letters it is a plain
    // bracket. In `2*(1+sin(30))` the innermost call gives 0.5, the bracket 1.5 and the whole 3.
    double Term() {
        if (Take('-'))
            return -Term();
        const std::size_t start = _at;
        while (_at < _text.size() && (IsNameCharacter(_text[_at]) || _text[_at] == '.'))
            ++_at;
        const std::string_view word = _text.substr(start, _at - start);
        if (!Take('(')) {
            const std::optional<double> number = TryParseDouble(word);
            return number ? *number : Invalid();
        }
        const double first = Sum();
        // A second value that is left out counts as 0, so `rand(5)` lies between 0 and 5.
        const double second = Take(',') ? Sum() : 0;
        return Take(')') ? Call(word, first, second) : Invalid();
    }

    // Angles are in degrees. An unknown name makes the whole sum invalid, so text that merely
    // looks like a call survives unchanged.
    double Call(std::string_view name, double a, double b) {
        if (name.empty())
            return a;
        if (name == "sin" || name == "cos")
            return name == "sin" ? std::sin(glm::radians(a)) : std::cos(glm::radians(a));
        if (name == "min" || name == "max")
            return name == "min" ? std::min(a, b) : std::max(a, b);
        if (name == "rand")
            return a + (b - a) * _random.NextDouble();
        if (name == "abs")
            return std::abs(a);
        return name == "floor" ? std::floor(a) : Invalid();
    }

    std::string_view _text;
    Random& _random;
    std::size_t _at = 0;
    bool _isValid = true;
};

// A lone value is false if it is empty, `0` or `none`. Equality compares text, so `1` and `1.0`
// differ, while the other signs need numbers on both sides.
bool Compare(const Statement& test) {
    const std::string& left = test.Argument(0);
    if (test.arguments.size() == 1)
        return !left.empty() && left != "0" && left != "none";
    const std::string& sign = test.Argument(1);
    const std::string& right = test.Argument(2);
    if (sign == "==" || sign == "!=")
        return (left == right) == (sign == "==");
    const float difference = test.ToNumber(left) - test.ToNumber(right);
    if (sign != "<" && sign != ">" && sign != "<=" && sign != ">=")
        test.Reject(fmt::format("'{}' is no comparison", sign));
    // Equal numbers satisfy just the signs that end in '='. Otherwise the direction must agree:
    // for `3 >= 5` the difference is negative but the sign does not start with '<', so the result
    // is false.
    return difference == 0 ? sign.ends_with('=') : (difference < 0) == sign.starts_with('<');
}

// Searches the macro as written, at all depths, before any variable is filled in.
bool UsesBody(const Statement& statement) {
    return statement.word == "body" || std::ranges::any_of(statement.children, UsesBody);
}

// Ranges such as `1..3` include both ends, and a descending one gives no values. Anything else is
// split into words, so a quoted list or a variable holding one works as well.
std::vector<std::string> LoopValues(const Statement& loop) {
    if (loop.Argument(1) != "in")
        loop.Reject("write 'for NAME in VALUES'");
    std::vector<std::string> values;
    for (const std::string& value : std::span(loop.arguments).subspan(2)) {
        const std::vector<std::string> ends = Split(value, "..");
        const std::optional<int> first = TryParseInt(ends.front());
        const std::optional<int> last = TryParseInt(ends.back());
        if (ends.size() != 2 || !first || !last) {
            std::ranges::move(SplitWords(value), std::back_inserter(values));
            continue;
        }
        // Widened to 64 bits because the difference of two ints may overflow. The counter below is
        // wide for the same reason: it must be able to pass the largest int.
        if (std::int64_t{*last} - *first > MaxStatements)
            loop.Reject("the loop is too long");
        for (std::int64_t i = *first; i <= *last; ++i)
            values.push_back(std::to_string(i));
    }
    return values;
}

} // namespace

/// One run over some statements. With `take` it hands over the top-level entries; without, it goes all the way down.
class RecipeBook::Expander {
public:
    using ScopePtr = std::shared_ptr<const Scope>;
    using Output = std::vector<Statement>;

    Expander(const RecipeBook& book, std::uint64_t seed, std::function<void(Entry)> take = {})
        : _book(book), _random(seed), _take(std::move(take)) {}

    // The scope is a copy, so a `let` reaches later siblings and ends with this run. Errors are
    // caught at depth 0 only: there a bad statement is logged and the next one proceeds, while
    // deeper errors rise to that level or out of Expand.
    void Run(const std::vector<Statement>& statements, ScopePtr scope, Output& out, int depth) {
        // Starting with true makes an `else` without an `if` do nothing.
        bool tookBranch = true;
        for (const Statement& statement : statements) {
            if (depth > 0) {
                Step(statement, scope, tookBranch, out, depth);
                continue;
            }
            try {
                Step(statement, scope, tookBranch, out, depth);
            } catch (const Error& error) {
                Log::Error("{}", error.what());
            }
        }
    }

private:
    // Scope and tookBranch belong to the calling Run: `let` replaces the first for the siblings
    // that follow, and `else` reads what the last `if` left in the second.
    void Step(const Statement& raw, ScopePtr& scope, bool& tookBranch, Output& out, int depth) {
        if (depth > MaxDepth || ++_steps > MaxStatements)
            raw.Reject("the recipe does not end");
        // AddFile has already registered these. They must leave before Head, as the defaults of a
        // `def` may use parameters that have no value yet.
        if (depth == 0 && (raw.word == "def" || raw.word == "const"))
            return;
        // Each option adds its own link, so later ones can use earlier ones: `let a=2 b=$a*3`
        // makes b 6. Scopes already saved in entries are not changed.
        if (raw.word == "let") {
            for (const Statement::Option& option : raw.options)
                scope = With(scope, {{option.name, Value(option.value, raw, scope)}});
            return;
        }
        Statement head = Head(raw, scope);
        if (head.word == "if" || head.word == "else") {
            tookBranch = head.word == "if" ? Compare(head) : !tookBranch;
            if (tookBranch)
                Run(raw.children, scope, out, depth + 1);
        } else if (head.word == "for") {
            Loop(head, raw.children, scope, out, depth + 1);
        } else if (head.word == "body") {
            // The built-in words are tested before the macros, so a macro cannot replace them.
            RunCallBody(scope, out, depth + 1);
        } else if (const Statement* macro = FindMacro(head)) {
            Call(*macro, std::move(head), raw.children, scope, out, depth + 1);
        } else if (_take) {
            // Also reached from inside a top-level `if`, `for` or macro, which can therefore
            // produce entries. The body stays raw, and the scope goes along to work it out later.
            _take({std::move(head), &raw.children, scope});
        } else {
            Run(raw.children, scope, head.children, depth + 1);
            out.push_back(std::move(head));
        }
    }

    static ScopePtr With(ScopePtr outer, std::map<std::string, std::string, std::less<>> values) {
        return std::make_shared<const Scope>(Scope{std::move(outer), std::move(values)});
    }

    // Names and values are paired by their bars: `for a|b in x|1 y|2` runs twice, first with a as
    // x and b as 1. Each pass gets a fresh scope, so a `let` in one is not seen in the next.
    void Loop(const Statement& loop, const std::vector<Statement>& body, const ScopePtr& scope, Output& out,
              int depth) {
        const std::vector<std::string> names = Split(loop.Argument(0), '|');
        for (const std::string& value : LoopValues(loop)) {
            const std::vector<std::string> parts = Split(value, '|');
            if (parts.size() != names.size())
                loop.Reject(fmt::format("'{}' does not fit '{}'", value, loop.Argument(0)));
            std::map<std::string, std::string, std::less<>> values;
            for (std::size_t i = 0; i < names.size(); ++i)
                values[names[i]] = parts[i];
            Run(body, With(scope, std::move(values)), out, depth);
        }
    }

    // Finds the nearest macro call and runs its lines in the caller's scope, where the macro's own
    // parameters are not visible. A `body` among those lines thus means the call further out, not
    // this one again. Outside a macro nothing happens.
    void RunCallBody(ScopePtr scope, Output& out, int depth) {
        while (scope && !scope->callBody)
            scope = scope->outer;
        if (scope)
            Run(*scope->callBody, scope->outer, out, depth);
    }

    /// A file's own macro goes before one of the same name elsewhere.
    const Statement* FindMacro(const Statement& call) const {
        // Files are compared by pointer. Without a macro in the caller's own file, a name defined
        // twice elsewhere is ambiguous and rejected. Null means the statement is no call.
        const auto [first, last] = _book._macros.equal_range(call.word);
        for (auto macro = first; macro != last; ++macro)
            if (macro->second->file == call.file)
                return macro->second;
        if (first != last && std::next(first) != last)
            call.Reject(fmt::format("'{}' is defined in both {} and {}", call.word, *first->second->file,
                                    *std::next(first)->second->file));
        return first == last ? nullptr : first->second;
    }

    /// Takes from the call the options that are parameters, and leaves the others.
    ScopePtr Bind(const Statement& macro, Statement& call, const std::vector<Statement>& body, const ScopePtr& outer) {
        // Parameters without a default are bound first, then those with one. An option given by
        // name wins, and the remaining arguments fill the gaps in order: with parameters w and h,
        // `box 3 w=5` sets w to 5 and h to 3. Defaults are worked out in the scope being filled,
        // so they may use earlier parameters, and the caller's variables can be seen through it
        // too.
        const auto scope = std::make_shared<Scope>(Scope{outer, {}, &body});
        std::size_t next = 0;
        const auto bind = [&](const std::string& name, const std::string* fallback) {
            std::string value;
            if (const std::string* given = call.Find(name))
                value = *given;
            else if (next < call.arguments.size())
                value = call.arguments[next++];
            else if (fallback)
                value = Value(*fallback, macro, scope);
            else
                call.Reject(fmt::format("'{}' needs its '{}'", call.word, name));
            scope->values[name] = std::move(value);
        };
        // The first argument is the macro's own name.
        for (const std::string& name : std::span(macro.arguments).subspan(1))
            bind(name, nullptr);
        for (const Statement::Option& option : macro.options)
            bind(option.name, &option.value);
        if (next < call.arguments.size())
            call.Reject(fmt::format("too many arguments for '{}'", call.word));
        // The call was freshly built by Head, so just the options that Find took as parameters
        // carry the mark.
        std::erase_if(call.options, [](const Statement::Option& option) { return option.wasRead; });
        return scope;
    }

    /// Options that are no parameters, such as a place, go to a group around the result.
    void Call(const Statement& macro, Statement call, const std::vector<Statement>& body, const ScopePtr& outer,
              Output& out, int depth) {
        // Must come before the test for leftovers, because Bind removes the parameters from the
        // options.
        const ScopePtr scope = Bind(macro, call, body, outer);
        const bool isGrouped = !call.options.empty();
        // Entries are handed over one at a time and cannot be grouped, so here a leftover option
        // is an error.
        if (isGrouped && _take)
            call.RejectUnread();
        Output& target = isGrouped ? call.children : out;
        Run(macro.children, scope, target, depth);
        // Lines under a call whose macro has no `body` are not lost: they follow the macro's
        // result, in the caller's scope.
        if (!body.empty() && !UsesBody(macro))
            Run(body, outer, target, depth);
        if (isGrouped) {
            call.word = "group";
            call.arguments.clear();
            out.push_back(std::move(call));
        }
    }

    // Works out the statement's own line only and leaves the children empty. The file is carried
    // over, so calls written inside a macro prefer macros of that macro's file.
    Statement Head(const Statement& raw, const ScopePtr& scope) {
        Statement head{.word = Substitute(raw.word, raw, scope), .file = raw.file, .line = raw.line};
        for (const std::string& argument : raw.arguments)
            head.arguments.push_back(Value(argument, raw, scope));
        for (const Statement::Option& option : raw.options)
            head.options.push_back({option.name, Value(option.value, raw, scope)});
        return head;
    }

    // Constants come last, so any variable can hide one. They are kept as written: with the
    // constant `c=1+2`, `$c*3` becomes `1+2*3`, which is 7.
    const std::string& Lookup(std::string_view name, const Statement& place, const Scope* scope) const {
        for (; scope; scope = scope->outer.get())
            if (const auto found = scope->values.find(name); found != scope->values.end())
                return found->second;
        const auto constant = _book._constants.find(name);
        if (constant == _book._constants.end())
            place.Reject(fmt::format("'${}' is not defined", name));
        return constant->second;
    }

    // A name runs as far as its characters allow, so `$1` followed directly by a digit needs
    // `${1}`. Inserted text is not searched for further variables.
    std::string Substitute(std::string_view text, const Statement& place, const ScopePtr& scope) const {
        std::string result;
        for (std::size_t at = 0; at < text.size();) {
            if (text[at] != '$') {
                result += text[at++];
                continue;
            }
            const bool isBraced = text.substr(++at).starts_with('{');
            const std::size_t start = at += isBraced;
            while (at < text.size() && IsNameCharacter(text[at]))
                ++at;
            result += Lookup(text.substr(start, at - start), place, scope.get());
            at += isBraced;
        }
        return result;
    }

    /// Fills in the variables, then works out each sum between the commas, bars and ".." of the token.
    std::string Value(std::string_view token, const Statement& place, const ScopePtr& scope) {
        // Variables go in first, so commas and dots inside their values split the token as well.
        // `1+1,2*3..10/4` becomes `2,6..2.5`.
        const std::string text = Substitute(token, place, scope);
        std::string result;
        std::size_t start = 0;
        int brackets = 0;
        for (std::size_t at = 0; at < text.size(); ++at) {
            // Inside brackets nothing splits, which keeps the comma of `max(1,2)` within its sum.
            brackets += (text[at] == '(') - (text[at] == ')');
            const std::size_t gap = text[at] == ',' || text[at] == '|' ? 1 : text.compare(at, 2, "..") == 0 ? 2 : 0;
            if (gap == 0 || brackets != 0)
                continue;
            result += Calculate(text.substr(start, at - start)) + text.substr(at, gap);
            start = at + gap;
            // The loop's own ++at then lands on `start`. Both dots are skipped, so `1...5` splits
            // into `1` and `.5`.
            at = start - 1;
        }
        return result + Calculate(text.substr(start));
    }

    // Text without an operator after its first character comes back untouched, so `-3` is not
    // reformatted. The length limit also bounds how deep the calculator can recurse.
    std::string Calculate(std::string text) {
        constexpr std::size_t LongestSum = 400;
        if (text.size() > LongestSum ||
            (text.find_first_of("+-*/%(", 1) == std::string::npos && !text.starts_with('(')))
            return text;
        // The calculator cannot read a colour, so only the part after the first sign is worked
        // out: `#c84*(0.5+0.2)` becomes `#c84*0.7`.
        if (const std::size_t sign = text.find_first_of("*/"); text.starts_with('#') && text.ends_with(')'))
            return sign == std::string::npos ? text : text.substr(0, sign + 1) + Calculate(text.substr(sign + 1));
        const std::optional<double> value = Calculator(text, _random).Result();
        // Four decimals hide binary noise such as that of 0.1+0.2. Adding 0.0 turns -0 into 0,
        // because Compare would take the text `-0` for true.
        return value ? fmt::format("{}", std::round(*value * 1e4) / 1e4 + 0.0) : text;
    }

    const RecipeBook& _book;
    Random _random;
    std::function<void(Entry)> _take;
    int _steps = 0;
};

// Parsing comes first, so malformed text throws before anything is stored. The parsed files are
// kept because macros and entries point into them.
void RecipeBook::AddFile(std::string_view text, std::string fileName) {
    _files.push_back(std::make_unique<const std::vector<Statement>>(ParseRecipes(text, std::move(fileName))));
    for (const Statement& statement : *_files.back()) {
        if (statement.word == "def")
            _macros.emplace(statement.Argument(0), &statement);
        if (statement.word != "const")
            continue;
        // The first definition of a constant stays in force. Macros may share a name, which
        // FindMacro sorts out at the call.
        for (const Statement::Option& option : statement.options)
            if (!_constants.emplace(option.name, option.value).second)
                Log::Error("{}:{}: '{}' is already a constant", *statement.file, statement.line, option.name);
    }
}

// Each file gets a fresh expander and an empty scope, so its variables and random numbers do not
// depend on the other files. The output list stays empty, since entries go to `take`.
void RecipeBook::Index(const std::function<void(Entry)>& take) const {
    std::vector<Statement> unused;
    for (const auto& file : _files)
        Expander(*this, 1, take).Run(*file, nullptr, unused, 0);
}

// The captures go into a new scope on top of the entry's, which leaves the entry reusable. The
// seed comes from the first argument and the captures, so an asset gets the same random numbers
// whatever was expanded before it. The head must have that argument.
Statement RecipeBook::Expand(const Entry& entry, const std::vector<std::string>& captures) const {
    const auto scope = std::make_shared<Scope>(Scope{entry.scope});
    for (std::size_t i = 0; i < captures.size(); ++i)
        scope->values[std::to_string(i + 1)] = captures[i];
    Statement result = entry.head;
    const std::uint32_t seed = StableHash(result.Argument(0) + Join(captures, ""));
    // Starting at depth 1 lets errors reach the caller instead of being logged.
    Expander(*this, seed).Run(*entry.body, scope, result.children, 1);
    return result;
}

} // namespace vm
