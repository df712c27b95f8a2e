#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace vm {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Vec2i = glm::ivec2;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr float Pi = 3.14159265358979f;
inline constexpr int IntMax = std::numeric_limits<int>::max();
inline constexpr int IntMin = std::numeric_limits<int>::min();

/// Unlike std::clamp it takes reversed bounds: the lower one is tested first.
template <class T>
constexpr T Clamp(T value, T low, T high) {
    return value < low ? low : value > high ? high : value;
}
constexpr float Clamp01(float value) {
    return value > 0 ? (value < 1 ? value : 1) : 0;
}
template <class T>
constexpr T Lerp(const T& from, const T& to, float t) {
    return from + (to - from) * t;
}
/// Where the value lies between the two, from 0 to 1; 0 if they are equal.
constexpr float InverseLerp(float from, float to, float value) {
    return from == to ? 0 : Clamp01((value - from) / (to - from));
}

constexpr int SaturateToInt(std::int64_t value) {
    return static_cast<int>(Clamp<std::int64_t>(value, IntMin, IntMax));
}
constexpr int SaturatingAdd(int a, int b) {
    return SaturateToInt(std::int64_t{a} + b);
}
constexpr int SaturatingMultiply(int a, int b) {
    return SaturateToInt(std::int64_t{a} * b);
}

// These stop at the ends of int's range and give 0 for NaN, where a cast would be undefined.
inline int TruncateToInt(double value) {
    return std::isnan(value) ? 0 : static_cast<int>(Clamp<double>(value, IntMin, IntMax));
}
inline int FloorToInt(double value) {
    return TruncateToInt(std::floor(value));
}
inline int CeilToInt(double value) {
    return TruncateToInt(std::ceil(value));
}
/// Halves go to the even neighbour.
inline int RoundToInt(double value) {
    return TruncateToInt(std::nearbyint(value));
}

/// Red, green, blue and straight alpha from 0 to 1. The default is white.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    static constexpr Color Rgb(std::uint32_t hex, float alpha = 1) {
        return {static_cast<float>(hex >> 16 & 255) / 255, static_cast<float>(hex >> 8 & 255) / 255,
                static_cast<float>(hex & 255) / 255, alpha};
    }
    static constexpr Color White() { return {}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    /// Reads "#RGB", "#RRGGBB" or "#RRGGBBAA"; the "#" may be left out.
    static std::optional<Color> TryParse(std::string_view text);

    /// "RRGGBBAA" in upper case, with no "#".
    std::string ToHex() const;
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    Vec4 ToVec4() const { return {r, g, b, a}; }

    bool operator==(const Color&) const = default;
    constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color operator*(float k) const { return {r * k, g * k, b * k, a * k}; }
};

/// An axis-aligned rectangle with y up.
struct Rect {
    Vec2 min{0};
    Vec2 max{0};

    static Rect FromSize(Vec2 corner, Vec2 size) { return {corner, corner + size}; }

    Vec2 Size() const { return max - min; }
    float Width() const { return max.x - min.x; }
    float Height() const { return max.y - min.y; }
    Vec2 Center() const { return (min + max) * 0.5f; }
    bool IsEmpty() const { return max.x <= min.x || max.y <= min.y; }
    bool Contains(Vec2 point) const {
        return point.x >= min.x && point.x < max.x && point.y >= min.y && point.y < max.y;
    }
    /// Touching edges do not count.
    bool Overlaps(const Rect& o) const {
        return o.max.x > min.x && o.min.x < max.x && o.max.y > min.y && o.min.y < max.y;
    }
    Rect Intersection(const Rect& o) const { return {glm::max(min, o.min), glm::min(max, o.max)}; }
    /// Whether the other lies within this one, letting it stand out by up to the margin on each side.
    bool Holds(const Rect& o, float margin = 0) const {
        return o.min.x >= min.x - margin && o.min.y >= min.y - margin && o.max.x <= max.x + margin &&
               o.max.y <= max.y + margin;
    }

    bool operator==(const Rect&) const = default;
};

} // namespace vm
