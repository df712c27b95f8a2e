#pragma once

#include "base/collections.h"
#include "base/math.h"
#include "base/random.h"

#include <string>
#include <string_view>

namespace vm {

/// Text colours, packed as 0xRRGGBBAA.
enum class RGBAColor : std::uint32_t {
    Black = 0x000000FF,
    Red = 0xE74A3EFF,
    PureRed = 0xFF0000FF,
    Green = 0x4E9A16FF,
    Blue = 0x2F6CC9FF,
    Purple = 0xB03BC5FF,
    White = 0xFFFFFFFF,
    CostAvailable = 0x382F26FF,
    CostUnavailable = 0xB9472DFF,
    FontBase = 0x372F26FF,
    FontStats = 0x18DB00FF,
};

/// The draws, percentages and number texts that rules and screens share.
class Utils {
public:
    static vm::Random& Random() { return vm::Random::ForUtils(); }
    static int RandomNext() { return Random().Next(); }
    /// Draws nothing for a chance of zero or less.
    static bool TestPercent(int percent) { return percent > 0 && Random().Next(100) < percent; }
    /// Always draws.
    static bool TestPercent(float percent) { return Random().NextDouble() * 100 < percent; }
    /// Zero for an empty range.
    template <class Range>
    static int RandomIndex(const Range& range) {
        return Random().Next(SizeOf(range));
    }

    /// Before rounding. The product wraps around at 32 bits.
    static float ExactValueOfPercent(int value, int percent);
    /// Rounds up.
    static int ValueOfPercent(int value, int percent) { return CeilToInt(ExactValueOfPercent(value, percent)); }
    static float ValueOfPercent(float value, float percent) { return std::ceil(value * percent / 100); }
    /// Cannot overflow, but may round an exact result up by one: 60% of 25 gives 16.
    static int ValueOfPercent_FixBig(int value, int percent);
    static int ValueOfPercentFloor(int value, int percent) { return FloorToInt(ExactValueOfPercent(value, percent)); }

    static std::string ColoredString(std::string_view str, RGBAColor color);
    static std::string GetColoredString(std::string_view s, Color color);
    /// 0.8 is 80%.
    static std::string GetSizedString(std::string_view s, float sizePercent);
    /// Only the opening tag.
    static std::string CalcBlockableTextTag(Color textColor, Color blockedColor, bool isOk);
    /// Above the limit, 15500 becomes "15K".
    static std::string ConvertNumberToPrettyString(double number, double maxNonConvertibleNumber = 9999);
    /// "[dd : ][hh : ]mm : ss" from seconds.
    static std::string GetTimeLeftFormat1String(double timeLeft);
    /// Rounds down to one decimal and leaves out ".0".
    static std::string FloatToStringSingleDigit(float value);
    static Color ToColor(std::uint32_t value, float alpha = 1) { return Color::Rgb(value, alpha); }
    static double ParseTime(std::string_view data);

    /// The "mailto:" link of a prepared message to support.
    static std::string GetContactSupportLink(std::string_view device, std::string_view appVersion);
};

} // namespace vm
