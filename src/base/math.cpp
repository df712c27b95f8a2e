/*
 * Converts colours from and to hex text, one byte per channel in the order red, green, blue,
 * alpha.
 */
#include "base/math.h"

#include "base/crypto.h"

namespace vm {

std::optional<Color> Color::TryParse(std::string_view text) {
    if (text.starts_with('#'))
        text.remove_prefix(1);
    std::string digits(text);
    if (text.size() == 3)
        digits = {text[0], text[0], text[1], text[1], text[2], text[2]};
    // Three digits are doubled by now, so "F80" is "FF8800" and becomes the opaque "FF8800FF".
    if (digits.size() == 6)
        digits += "FF";
    const auto bytes = FromHex(digits);
    if (!bytes || bytes->size() != 4)
        return std::nullopt;
    const auto channel = [&](int index) { return static_cast<float>((*bytes)[index]) / 255; };
    return Color{channel(0), channel(1), channel(2), channel(3)};
}

std::string Color::ToHex() const {
    // A channel of 0.5 gives 127.5, which rounds to 128 and prints as "80"; NaN gives 0.
    const auto byte = [](float channel) { return RoundToInt(Clamp01(channel) * 255); };
    return fmt::format("{:02X}{:02X}{:02X}{:02X}", byte(r), byte(g), byte(b), byte(a));
}

} // namespace vm
