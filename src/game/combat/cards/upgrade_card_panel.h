#pragma once

#include "base/task.h"
#include "engine/ui/builder.h"
#include "rules/combat/spells/spell_card_data.h"

namespace vm {
class TextLabel;
}

namespace vm::game {

class SpellCardBase;

/// "Level 1 → 2" for a card raised from one row to the next.
std::string UpgradeLevelText(const VOCombatPlayerSpell& before, const VOCombatPlayerSpell& after);
/// One text for each number that the level raised, in the numbers that the card shows, such as "Damage: 9 → 10"; a
/// share of the hero's attack or health that the card still rounds to the same number says that the share grew, as
/// "Damage 10: 100% → 105% of the hero's attack". Without a hero, in the table's own terms.
std::vector<std::string> UpgradeGainTexts(const SpellCardData& before, const SpellCardData& after);

/// One card being upgraded during a run: it shows the card as it was, glows, and turns into the upgraded card, which
/// it then holds up with what the level changed, for a face may round two levels to the same numbers.
class UpgradeCardPanel : public Component {
public:
    static constexpr float GlowSeconds = 0.9f;
    /// How long the upgraded card stays up with its gains before it goes back to the deck.
    static constexpr float ShowSeconds = 1.2f;

    ui::Element Build();
    void Init(const SpellCardData& before, const SpellCardData& after);
    /// Ends when the upgraded card has been shown; the face changes at the height of the glow.
    Task<> PlayAnim();
    void UpgradeEvent();

    SpellCardBase& Face() const { return *m_SpellCard; }
    /// The level the card rose from and to, and each number that grew, one a line.
    std::string GainsText() const;

private:
    /// The veil stands only while the dim does: the card flying in or back leaves the screen bright.
    void ShowVeil(bool shown);

    Ref<SpellCardBase> m_SpellCard;
    Ref<Node> m_BgTransform, _gains;
    Ref<Image> _glow, _dim;
    float _dimAlpha = 0;
    Ref<TextLabel> _levelText, _gainsText;
    std::optional<SpellCardData> upgradeData;
    std::string _level, _lines;
};

} // namespace vm::game
