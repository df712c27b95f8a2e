#pragma once

#include "base/task.h"
#include "engine/ui/builder.h"
#include "rules/combat/spells/spell_card_data.h"

namespace vm::game {

class SpellCardBase;

/// One card being upgraded during a run: it shows the card as it was, glows, and turns into the upgraded card.
class UpgradeCardPanel : public Component {
public:
    static constexpr float GlowSeconds = 0.9f;

    ui::Element Build();
    void Init(const SpellCardData& before, const SpellCardData& after);
    /// Ends when the glow has passed; the face changes halfway through.
    Task<> PlayAnim();
    void UpgradeEvent();

    SpellCardBase& Face() const { return *m_SpellCard; }

private:
    Ref<SpellCardBase> m_SpellCard;
    Ref<Node> m_BgTransform;
    Ref<Image> _glow;
    std::optional<SpellCardData> upgradeData;
};

} // namespace vm::game
