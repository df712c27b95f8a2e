/*
 * Holds small stateless helpers that round percentages, wrap text in colour and size tags, and
 * format numbers and times for display. The tag helpers differ in how the colour is given, as a
 * packed RGBAColor or as a Color. Words that depend on the language come from Lang.
 */
#include "rules/util/utils.h"

#include "base/date_time.h"
#include "base/text.h"
#include "kit/lang.h"
#include "kit/quorvane.h"
#include "rules/config/conf_utils.h"
#include "rules/config/references.h"

namespace vm {
float Utils::ExactValueOfPercent(int value, int percent) {
    // Multiplying as unsigned makes the wrap-around well defined, where signed overflow would not
    // be.
    const int product = static_cast<int>(static_cast<unsigned>(value) * static_cast<unsigned>(percent));
    return static_cast<float>(product) / 100;
}

int Utils::ValueOfPercent_FixBig(int value, int percent) {
    return CeilToInt(static_cast<float>(percent) / 100 * static_cast<float>(value));
}

std::string Utils::ColoredString(std::string_view str, RGBAColor color) {
    // The fixed width of eight digits keeps leading zeros, so Black comes out as 000000FF with the
    // alpha still last.
    return fmt::format("<color=#{:08X}>{}</color>", static_cast<std::uint32_t>(color), str);
}

std::string Utils::GetColoredString(std::string_view s, Color color) {
    return fmt::format("<color=#{}>{}</color>", color.ToHex(), s);
}

std::string Utils::GetSizedString(std::string_view s, float sizePercent) {
    return fmt::format("<size={}%>{}</size>", TruncateToInt(sizePercent * 100), s);
}

std::string Utils::CalcBlockableTextTag(Color textColor, Color blockedColor, bool isOk) {
    return fmt::format("<color=#{}>", (isOk ? textColor : blockedColor).ToHex());
}

std::string Utils::ConvertNumberToPrettyString(double number, double maxNonConvertibleNumber) {
    // Each language shortens in its own words: "15K", "15 тыс.".
    if (number > maxNonConvertibleNumber)
        for (const auto& [unit, key] : {std::pair{1e9, "num_billions"}, {1e6, "num_millions"}, {1e3, "num_thousands"}})
            if (std::abs(number) >= unit)
                return Lang::getReplaceString(key, "__VALUE__", fmt::format("{}", std::floor(number / unit)));
    return fmt::format("{}", number);
}

std::string Utils::GetTimeLeftFormat1String(double timeLeft) {
    // Rejects NaN and infinity before they reach the conversion to a time span.
    if (!std::isfinite(timeLeft))
        Fail("The time left is not a number");
    // A time that has already run out shows as "00 : 00".
    const TimeSpan left = TimeSpan::FromSeconds(std::max(timeLeft, 0.0));
    std::string text;
    if (left.Days() > 0)
        text += fmt::format("{:02} : ", left.Days());
    // Hours are kept once there are days, even when zero: 86400 seconds give "01 : 00 : 00 : 00".
    if (left.Days() > 0 || left.Hours() > 0)
        text += fmt::format("{:02} : ", left.Hours());
    return text + fmt::format("{:02} : {:02}", left.Minutes(), left.Seconds());
}

std::string Utils::FloatToStringSingleDigit(float value) {
    // Rounding goes towards minus infinity, so -0.25 becomes -0.3.
    return fmt::format("{}", std::floor(value * 10) / 10);
}

double Utils::ParseTime(std::string_view data) {
    return ConfUtils::ParseTime(data);
}

std::string Utils::GetContactSupportLink(std::string_view device, std::string_view appVersion) {
    const std::string body = Lang::getReplaceString("user_feedback_body", {{"__DEVICE__", std::string(device)},
                                                                           {"__APP_VERSION__", std::string(appVersion)},
                                                                           {"__SUPPORT_ID__", Quorvane::SupportID()}});
    // Each part is encoded separately, so an "&" or a line break in the translated text cannot cut
    // the link short.
    return fmt::format("mailto:{}?subject={}&body={}", PercentEncode(References::SUPPORT_EMAIL()),
                       PercentEncode(Lang::GetString("user_feedback_subject")), PercentEncode(body));
}

} // namespace vm
