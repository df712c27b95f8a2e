#pragma once

#include "base/error.h"
#include "base/math.h"

#include <memory>
#include <string>
#include <vector>

namespace vm {

/// One line of a recipe file, `word argument... name=value...`, with the lines indented under it.
struct Statement {
    struct Option {
        std::string name;
        std::string value;
        mutable bool wasRead = false;
    };

    std::string word;
    std::vector<std::string> arguments;
    std::vector<Option> options;
    std::vector<Statement> children;
    std::shared_ptr<const std::string> file;
    int line = 0;

    /// Throws an error that names the file and the line.
    [[noreturn]] void Reject(std::string_view problem) const;
    /// Rejects any option here or below that nothing has read, which is most likely misspelt.
    void RejectUnread() const;

    const std::string& Argument(std::size_t index) const;
    const std::string* Find(std::string_view name) const;
    std::string Text(std::string_view name, std::string_view fallback = "") const;
    float Number(std::string_view name, float fallback) const;
    int Count(std::string_view name, int fallback, int low, int high) const;
    bool Flag(std::string_view name, bool fallback = false) const { return Number(name, fallback ? 1 : 0) != 0; }
    Vec2 Range(std::string_view name, Vec2 fallback) const;
    Vec2 Pair(std::string_view name, Vec2 fallback) const;
    Vec3 Vector(std::string_view name, Vec3 fallback) const;

    float ToNumber(std::string_view text) const;
    std::vector<float> ToNumbers(std::string_view text) const;
    /// "a..b", or one number for both ends.
    Vec2 ToRange(std::string_view text) const;
    /// One number stands for all components.
    Vec2 ToPair(std::string_view text) const;
    Vec3 ToVector(std::string_view text) const;
    /// "#c84", then any of "*0.7" (darker), "*1.3" (lighter) and "/0.5" (opacity).
    Color ToColor(std::string_view text) const;
    std::vector<Color> ToColors(std::string_view text) const;
};

/// Throws, naming the place, if the text is malformed.
std::vector<Statement> ParseRecipes(std::string_view text, std::string fileName);

/// Whether the text fits a pattern in which `*` stands for any run of characters, and what each `*` stood for.
bool MatchesPattern(std::string_view pattern, std::string_view text, std::vector<std::string>* captures = nullptr);

/// The value at `t`, from 0 to 1, of a line through evenly spaced stops.
template <class T>
T SampleStops(const std::vector<T>& stops, float t) {
    if (stops.size() == 1)
        return stops[0];
    const float place = Clamp01(t) * static_cast<float>(stops.size() - 1);
    const std::size_t index = std::min(static_cast<std::size_t>(place), stops.size() - 2);
    return Lerp(stops[index], stops[index + 1], place - static_cast<float>(index));
}

} // namespace vm
