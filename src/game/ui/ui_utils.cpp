/*
 * Small static helpers that set up hints, element visibility and info buttons from the arguments
 * they are given, keeping no state between calls.
 */
#include "game/ui/ui_utils.h"

#include "engine/ui/controls.h"
#include "game/ui/hint_panel.h"
#include "rules/game_rules.h"

namespace vm::game {

void UIUtils::ShowHint(IHintData& card, const Ref<Node>& cardTransform, std::optional<Color> textSpritesColor) {
    HintPanel* panel = HintPanel::Instance();
    if (!panel)
        return;
    const HintTarget target{.Transform = cardTransform,
                            .OffsetFactor = 0.57f,
                            .UseTextSprites = true,
                            .TextSpriteColorOverride = textSpritesColor};
    panel->Show(card, HintYAnchor::Bottom, 0, target);
}

void UIUtils::RefreshElemActive_Spell(const std::optional<std::string>& kind, Image* elem) {
    // A missing kind hides the image just as a kind without the prefix does; a null image is
    // ignored.
    if (elem)
        elem->GetNode().SetActive(kind && kind->starts_with("sp_"));
}

bool UIUtils::IsShowInfoButtonNotification(const VORequirement& requirement, int viewedVersion, int referencesVersion) {
    // Versions that are equal give no badge, as with 3 viewed and 3 referenced, and the
    // requirement is then not checked at all.
    return viewedVersion < referencesVersion && GameRules::CheckRequirement(requirement);
}

void UIUtils::RefreshInfoButton(PushButton& button, Node* notification, const VORequirement& requirement,
                                int viewedVersion, int referencesVersion) {
    const bool usable = GameRules::CheckRequirement(requirement);
    button.SetInteractable(usable);
    if (notification)
        notification->SetActive(usable && IsShowInfoButtonNotification(requirement, viewedVersion, referencesVersion));
}

std::string UIUtils::KeepTogether(std::string text) {
    static constexpr std::string_view NoBreakSpace = "\u00A0";
    // The search resumes past the inserted bytes, of which UTF-8 needs two: in "1h 20m" the space
    // at 2 is replaced and the search goes on at 4, the "2".
    for (std::size_t at = text.find(' '); at != std::string::npos; at = text.find(' ', at + NoBreakSpace.size()))
        text.replace(at, 1, NoBreakSpace);
    return text;
}

} // namespace vm::game
