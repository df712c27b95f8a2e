#include "game/combat/cards/upgrade_card_panel.h"

#include "engine/scene/screen.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "game/combat/cards/spell_card_base.h"

namespace vm::game {

using namespace ui;

Element UpgradeCardPanel::Build() {
    return Box({Solid(theme::Dim).Name("UpgradeBg").Bind(m_BgTransform).PassThrough(),
                Icon(theme::art::Rays, 520).Tint(theme::Gold).Bind(_glow).Opacity(1).PassThrough(),
                View<SpellCardBase>().Bind(m_SpellCard)})
        .Size(SpellCardBase::Size)
        .Name("UpgradeCardPanel");
}

void UpgradeCardPanel::Init(const SpellCardData& before, const SpellCardData& after) {
    m_SpellCard->Assign(before, true, false);
    upgradeData = after;
    // The dim covers the screen wherever the panel flies.
    const Vec2 screen = Screen::Size() / GetNode().WorldScale().x;
    m_BgTransform->SetSize(screen * 1.5f);
    _glow->SetAlpha(0);
}

Task<> UpgradeCardPanel::PlayAnim() {
    const float half = GlowSeconds / 2;
    co_await Tweens::NewSequence()
        .Insert(0, Tweens::Fade(_glow, 1, half))
        .Insert(0, Tweens::Scale(m_SpellCard.Get(), 1.15f, half))
        .InsertCallback(half, [this] { UpgradeEvent(); })
        .Insert(half, Tweens::Fade(_glow, 0, half))
        .Insert(half, Tweens::Scale(m_SpellCard.Get(), 1, half))
        .Play();
}

void UpgradeCardPanel::UpgradeEvent() {
    if (upgradeData)
        m_SpellCard->Assign(*upgradeData, true, false);
}

} // namespace vm::game
