#pragma once

#include "engine/ui/builder.h"

#include <functional>
#include <string>

namespace vm {
class Image;
class TextLabel;
} // namespace vm

/// The pieces that the shop's dialog, cells and carousel share; no other screen includes this.
namespace vm::game::shop {

constexpr float CellWidth = 300;
constexpr float RewardIconSize = 120;
constexpr float BoxIconSize = 200;
constexpr float LootBoxWidth = 960;

/// The sprite, or a star where the kind has no picture, so that no cell stays blank.
void SetIcon(Image& image, const std::string& key);
/// The price pill of a button: an icon and a number.
ui::Element PriceRow(Ref<Image>& icon, Ref<TextLabel>& text);
/// A long press on the icon tells what the reward is; the kind is read when the press starts.
ui::Element WithHint(ui::Element icon, std::function<std::string()> kind);
/// A box's picture in the shop's atlas.
std::string BoxIcon(const std::string& kind);

} // namespace vm::game::shop
