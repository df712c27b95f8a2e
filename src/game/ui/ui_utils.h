#pragma once

#include "base/math.h"
#include "base/object.h"

#include <optional>
#include <string>

namespace vm {
struct VORequirement;
class Image;
class Node;
class PushButton;
} // namespace vm

namespace vm::game {

class IHintData;

/// The shared helpers of hints, element visibility and the badges of info buttons.
class UIUtils {
public:
    /// A card's hint below it, with its icons in the cards' hint colour.
    static void ShowHint(IHintData& card, const Ref<Node>& cardTransform, std::optional<Color> textSpritesColor);
    /// Shows the image only for a spell card kind.
    static void RefreshElemActive_Spell(const std::optional<std::string>& kind, Image* elem);
    static bool IsShowInfoButtonNotification(const VORequirement& requirement, int viewedVersion,
                                             int referencesVersion);
    /// Usable when the requirement is met; the badge shows a newer text than the player has seen.
    static void RefreshInfoButton(PushButton& button, Node* notification, const VORequirement& requirement,
                                  int viewedVersion, int referencesVersion);
    /// The text with its spaces made non-breaking, so that a countdown set in a sentence wraps whole.
    static std::string KeepTogether(std::string text);
};

} // namespace vm::game
