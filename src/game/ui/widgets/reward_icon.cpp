/*
 * Shows icons for kinds given by name. The reward icon picks a layout by the kind's prefix,
 * applies it and loads the picture; the sphere view looks its kind up in the configuration and
 * keeps the effect, which a press then describes in the shared hint panel until release.
 */
#include "game/ui/widgets/reward_icon.h"

#include "game/ui/hint_panel.h"
#include "game/ui/widgets/widget_styles.h"
#include "rules/config/bonuses.h"
#include "rules/config/conf.h"
#include "rules/config/cost.h"
#include "rules/util/lang_helper.h"

namespace vm::game {
namespace {

void Fill(std::optional<RewardIconSettings>& settings, const RewardIconSettings& defaults) {
    // The tolerance treats a nearly zero size as unset. The settings are replaced whole, so a
    // position given without a size is lost too.
    if (!settings || glm::length(settings->Size) < 0.00001f)
        settings = defaults;
}

} // namespace

void RewardIcon::OnCreated() {
    if (!m_Icon)
        return;
    // Taken from the icon as it was built, because Assign overwrites both values.
    _defaultSettings = {m_Icon->GetNode().Size(), m_Icon->GetNode().AnchoredPosition()};
    Fill(m_HeroCardSettings, _defaultSettings);
    Fill(m_SpellCardSettings, _defaultSettings);
}

const RewardIconSettings& RewardIcon::SettingsOf(const std::string& kind) const {
    if (kind.starts_with(VOCost::HeroCardPrefix) || kind == VOCost::HeroCardRandom)
        return m_HeroCardSettings ? *m_HeroCardSettings : _defaultSettings;
    if (kind.starts_with(VOCost::SpellCardPrefix))
        return m_SpellCardSettings ? *m_SpellCardSettings : _defaultSettings;
    return _defaultSettings;
}

void RewardIcon::Assign(const std::string& kind) {
    _kind = kind;
    if (!m_Icon)
        return;
    const RewardIconSettings& settings = SettingsOf(kind);
    Node& icon = m_Icon->GetNode();
    // Size and position are set for every kind, so a reused widget that last showed a card returns
    // to the default layout.
    icon.SetSize(settings.Size);
    icon.SetAnchoredPosition(settings.Position);
    styles::LoadIcon(*m_Icon, VOCost::GetCostPath(kind, true));
}

ui::Of<RewardIcon> RewardIcon::Template(float size) {
    using namespace ui;
    // Cards are upright: narrower and taller than the square of the other kinds.
    const RewardIconSettings card{{size * 0.72f, size}, {0, 0}};
    // With a size of 100 the icon starts at 80, while the card layout is 72 by 100.
    return BoxPanel(theme::Slot, {ui::Icon(size * 0.8f).Name("Icon")})
        .Size(size)
        .Tint(theme::Lilac)
        .Name("RewardIcon")
        .With<RewardIcon>()
        .Do([card](RewardIcon& reward) {
            reward.m_Icon = reward.GetNode().Find("Icon")->Get<Image>();
            reward.m_HeroCardSettings = card;
            reward.m_SpellCardSettings = card;
        });
}

void SphereView::Assign(const std::string& kind) {
    // An unknown kind is an error, raised before the stored effect or the icon changes.
    const VOCombatSphere* sphere = Conf::GetCombatSphere(kind);
    if (!sphere)
        Fail("No combat sphere '{}'", kind);
    // Kept as a copy, so that a press needs no second lookup.
    _effectDesc = sphere->Effect;
    if (m_Icon)
        styles::LoadIcon(*m_Icon, "Icons/Spheres/" + _effectDesc.Kind + ".png");
}

void SphereView::OnPointerDown(PointerEvent&) {
    HintPanel* hint = HintPanel::Instance();
    if (!hint)
        return;
    HintTarget target{&GetNode(), 0.57f, true, Conf::UISettings.SpellCardHintTextSpritesColor};
    hint->Show({}, LangHelper::GetEffect(_effectDesc, nullptr, {}, false), HintYAnchor::Bottom, 0, target,
               HintPanelViewType::A, 1);
}

void SphereView::OnPointerUp(PointerEvent&) {
    if (HintPanel* hint = HintPanel::Instance())
        hint->Hide();
}

} // namespace vm::game
