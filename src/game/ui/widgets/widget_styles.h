#pragma once

#include "engine/ui/graphic.h"
#include "engine/ui/theme.h"
#include "game/ui/widgets/ui_text.h"
#include "rules/config/cost.h"

/// The shared text styles of the widgets, made once from the theme.
namespace vm::game::styles {

/// An amount on a cost panel or counter.
UITextStylePtr Amount();
/// An amount that the player cannot pay.
UITextStylePtr NotEnough();
/// The chosen and the other entries of a menu.
UITextStylePtr Active();
UITextStylePtr Inactive();

/// Draws a price's number in the colour of what cannot be paid while the player holds less than it, else in normal;
/// says whether it can be paid.
bool MarkPrice(Graphic& text, const VOCost& price, Color normal);
/// The same for a price on a button, whose frame turns quiet too: the red number would not read on a bright one.
void MarkPrice(Node& button, Graphic& text, const VOCost& price, const ui::theme::Frame& frame);

/// Shows the catalogue's sprite of that key, or nothing when there is none: kinds may come from other players.
void LoadIcon(Image& image, const std::string& key);

} // namespace vm::game::styles
