#pragma once

#include "engine/text/text_style.h"

#include <string_view>

/// The one source of colours, type, sizes and frames: deep blue-violet panels, parchment and gold.
namespace vm::ui::theme {

inline constexpr Color Night = Color::Rgb(0x150F2B);
inline constexpr Color Violet = Color::Rgb(0x352A6B);
inline constexpr Color Lilac = Color::Rgb(0xC3B8EE);
inline constexpr Color Cream = Color::Rgb(0xFFF4DC);
inline constexpr Color Gold = Color::Rgb(0xFFD56B);
inline constexpr Color Ink = Color::Rgb(0x45290F);
inline constexpr Color Good = Color::Rgb(0x93E86B);
inline constexpr Color Bad = Color::Rgb(0xFF7566);
/// Good and bad news on parchment.
inline constexpr Color GoodInk = Color::Rgb(0x2F7519);
inline constexpr Color BadInk = Color::Rgb(0xAD1F15);
/// Behind a dialog.
inline constexpr Color Dim = Night.WithAlpha(0.74f);
/// The tint of something that is not to be had yet.
inline constexpr Color Locked = Color::Rgb(0x77738C);

// Tints for bars, glows and the pale frames.
inline constexpr Color Red = Color::Rgb(0xF2503F);
inline constexpr Color Amber = Color::Rgb(0xFFB835);
inline constexpr Color Green = Color::Rgb(0x72D549);
inline constexpr Color Blue = Color::Rgb(0x4FB2FF);
inline constexpr Color Purple = Color::Rgb(0xB673FF);

/// From common to ancient.
inline constexpr std::array Rarities{Color::Rgb(0xAEB6C8), Blue, Purple, Amber, Red};
constexpr Color RarityColor(int rarity) {
    return Rarities[static_cast<std::size_t>(Clamp(rarity, 0, 4))];
}
/// The rarity's colour drawn toward cream, for its name on the dark panels, where the deeper hues sink.
constexpr Color RarityTextColor(int rarity) {
    return RarityColor(rarity) * 0.6f + Cream * 0.4f;
}

inline constexpr Color TextShadow = Night.WithAlpha(0.6f);
inline constexpr TextStyle Banner{Font::Black, 96, Gold, 0.09f, Color::Rgb(0x3B1606), TextShadow};
inline constexpr TextStyle Title{Font::Black, 60, Cream, 0.08f, Color::Rgb(0x4A0F1C), TextShadow};
inline constexpr TextStyle Heading{Font::Black, 48, Gold, 0.06f, Night, TextShadow};
inline constexpr TextStyle Body{Font::Regular, 40, Cream};
inline constexpr TextStyle Strong{Font::Bold, 42, Cream, 0, Night, TextShadow};
inline constexpr TextStyle Caption{Font::Regular, 34, Lilac};
inline constexpr TextStyle Flavor{Font::Italic, 36, Lilac};
/// Over scenes, icons and bars.
inline constexpr TextStyle Outlined{Font::Bold, 38, Cream, 0.11f, Night};
inline constexpr TextStyle Number{Font::Black, 42, Cream, 0.11f, Night};
inline constexpr TextStyle Small{Font::Bold, 30, Cream, 0.11f, Night};
inline constexpr TextStyle ButtonText{Font::Black, 46, Cream, 0.085f, Night.WithAlpha(0.9f)};
// On parchment.
inline constexpr TextStyle InkHeading{Font::Black, 46, Ink};
inline constexpr TextStyle InkBody{Font::Regular, 38, Ink};
inline constexpr TextStyle InkCaption{Font::Regular, 32, Color::Rgb(0x76552F)};

/// The least size that a player's words are drawn at, in reference units, after every shrink and scale: on the
/// smallest phone an em under this is too few pixels to read.
inline constexpr float LeastWordSize = 30;
/// A lone number on a badge or counter, with at most signs beside its digits, reads at a glance a little smaller.
inline constexpr float LeastNumberSize = 26;
/// The least size for a text: LeastNumberSize for a lone number, digits with at most signs and spaces beside them,
/// and LeastWordSize for anything else.
float LeastSizeFor(std::string_view plainText);

/// The developer's log console: small plain lines on a dark see-through strip.
inline constexpr TextStyle ConsoleText{Font::Regular, 30, Cream};
inline constexpr Color ConsoleStrip = Night.WithAlpha(0.84f);

inline constexpr float GapSmall = 10;
inline constexpr float Gap = 20;
inline constexpr float GapLarge = 36;
inline constexpr float IconSmall = 52;
inline constexpr float IconMedium = 84;
inline constexpr float IconLarge = 160;
/// A close cross: large enough for a fingertip on a phone, in a dialog's corner or a panel's header alike.
inline constexpr float CloseSize = 104;
inline constexpr float DialogWidth = 980;
inline constexpr float FieldHeight = 96;
inline constexpr float BarHeight = 48;
inline constexpr Vec2 ButtonSize{340, 120};

/// A nine-slice picture and the room that its rim needs.
struct Frame {
    const char* sprite;
    Insets padding;
};

inline constexpr Frame DialogPanel{"UI/Theme/dialog", {52, 56, 52, 52}};
/// A raised tile on a dialog: a list row, an offer.
inline constexpr Frame Card{"UI/Theme/card", Insets::All(24)};
inline constexpr Frame GoldCard{"UI/Theme/card_gold", Insets::All(26)};
/// A dark hollow, as behind a list.
inline constexpr Frame Well{"UI/Theme/well", Insets::All(20)};
inline constexpr Frame Parchment{"UI/Theme/parchment", Insets::Sides(38, 32)};
inline constexpr Frame Tooltip{"UI/Theme/tooltip", Insets::Sides(32, 26)};
/// A dark capsule for a counter over a scene.
inline constexpr Frame Pill{"UI/Theme/pill", Insets::Sides(22, 6)};
/// A band across the screen with gold edges, for top and bottom menus.
inline constexpr Frame Band{"UI/Theme/band", Insets::Sides(24, 20)};
inline constexpr Frame Ribbon{"UI/Theme/ribbon", {110, 34, 110, 14}};
/// Pale, to be tinted: an item's square in its rarity's colour, a plain rounded box, and a glowing selection rim.
inline constexpr Frame Slot{"UI/Theme/slot", Insets::All(16)};
inline constexpr Frame Rounded{"UI/Theme/rounded", Insets::All(16)};
inline constexpr Frame Selection{"UI/Theme/selection", Insets::All(16)};

inline constexpr Insets ButtonPadding{36, 22, 36, 10};
/// Go on, confirm, claim.
inline constexpr Frame Primary{"UI/Theme/button_green", ButtonPadding};
inline constexpr Frame Secondary{"UI/Theme/button_blue", ButtonPadding};
/// Buy, upgrade.
inline constexpr Frame Premium{"UI/Theme/button_gold", ButtonPadding};
inline constexpr Frame Danger{"UI/Theme/button_red", ButtonPadding};
inline constexpr Frame Quiet{"UI/Theme/button_violet", ButtonPadding};

/// Keys of the small pictures that every screen may need. Those up to Dot are white, to be tinted.
namespace art {
inline constexpr const char* Circle = "UI/Theme/circle";
inline constexpr const char* Glow = "UI/Theme/glow";
inline constexpr const char* Rays = "UI/Theme/rays";
/// Opaque at the bottom, clear at the top.
inline constexpr const char* Fade = "UI/Theme/fade";
inline constexpr const char* BarFill = "UI/Theme/bar_fill";
inline constexpr const char* Dot = "UI/Theme/dot";
inline constexpr const char* Backdrop = "UI/Theme/backdrop";
inline constexpr const char* BarTrack = "UI/Theme/bar_track";
inline constexpr const char* Medallion = "UI/Theme/medallion";
/// The handle of a slider.
inline constexpr const char* Knob = "UI/Theme/knob";
inline constexpr const char* Badge = "UI/Theme/badge";
inline constexpr const char* Divider = "UI/Theme/divider";
inline constexpr const char* Close = "UI/Theme/close";
inline constexpr const char* Check = "UI/Theme/check";
inline constexpr const char* Plus = "UI/Theme/plus";
inline constexpr const char* Info = "UI/Theme/info";
inline constexpr const char* Lock = "UI/Theme/lock";
inline constexpr const char* Star = "UI/Theme/star";
inline constexpr const char* ArrowLeft = "UI/Theme/arrow_left";
inline constexpr const char* ArrowRight = "UI/Theme/arrow_right";
inline constexpr const char* ArrowUp = "UI/Theme/arrow_up";
inline constexpr const char* ArrowDown = "UI/Theme/arrow_down";
} // namespace art

} // namespace vm::ui::theme
