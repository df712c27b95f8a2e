/*
 * Plays the moment a card gains a level, from its old face to its new one. Init puts the old card
 * on the face, keeps the new one aside and prepares the texts, so it has to run before PlayAnim,
 * whose timeline calls UpgradeEvent at mid-glow to swap the face and reveal those texts. The text
 * builders compare two card models and need no panel. The dim, its veil and the glow start
 * switched off in Init and are driven by PlayAnim alone.
 */
#include "game/combat/cards/upgrade_card_panel.h"

#include "base/text.h"
#include "engine/scene/screen.h"
#include "engine/text/text_label.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/veil.h"
#include "game/combat/cards/spell_card_base.h"
#include "kit/lang.h"
#include "rules/combat/spells/card_upgrade_gains.h"

namespace vm::game {

using namespace ui;

namespace {

std::string Number(int value, bool percent) {
    return std::to_string(value) + (percent ? "%" : "");
}

} // namespace

std::string UpgradeLevelText(const VOCombatPlayerSpell& before, const VOCombatPlayerSpell& after) {
    return Lang::getReplaceString(
        "upgrade_level", {{"__FROM__", std::to_string(before.Level)}, {"__TO__", std::to_string(after.Level)}});
}

// The list is empty when either card lacks its spell row, and also when the comparison finds no
// gain.
std::vector<std::string> UpgradeGainTexts(const SpellCardData& before, const SpellCardData& after) {
    std::vector<std::string> lines;
    if (!before.SpellData || !after.SpellData)
        return lines;
    const VOCombatPlayerSpell& was = *before.SpellData;
    const VOCombatPlayerSpell& now = *after.SpellData;
    // The upgraded card may come without a caster; it borrows the old card's in a copy, so that
    // both numbers are worked out for the same hero and differ only by the level.
    SpellCardData raised = after;
    if (!raised.Caster)
        raised.Caster = before.Caster;
    for (const CardUpgradeGain& gain : CardUpgradeGains(was, now)) {
        std::string from = Number(gain.From, gain.Percent), to = Number(gain.To, gain.Percent);
        // Only a share with a caster at hand is turned into the hero's numbers. Flat values keep
        // the row's own, and without a caster a share raised from 100 to 105 reads as "100%" and
        // "105%".
        if (gain.Percent && before.Caster) {
            bool percent = false;
            const int shownFrom = before.GetParamValue(&was.Actions.at(gain.Action), percent);
            const int shownTo = raised.GetParamValue(&now.Actions.at(gain.Action), percent);
            if (shownFrom == shownTo) {
                // "10 → 10" would read as a level that brings nothing: the share is what moved.
                lines.push_back(Lang::getReplaceString(gain.Key == "upgrade_gain_damage" ? "upgrade_gain_share_attack"
                                                                                         : "upgrade_gain_share_health",
                                                       {{"__NAME__", Lang::GetString(gain.Key)},
                                                        {"__VALUE__", std::to_string(shownTo)},
                                                        {"__FROM__", std::to_string(gain.From)},
                                                        {"__TO__", std::to_string(gain.To)}}));
                continue;
            }
            from = std::to_string(shownFrom);
            to = std::to_string(shownTo);
        }
        lines.push_back(Lang::getReplaceString(
            "upgrade_gain", {{"__NAME__", Lang::GetString(gain.Key)}, {"__FROM__", from}, {"__TO__", to}}));
    }
    return lines;
}

Element UpgradeCardPanel::Build() {
    // The dim is a veil, as under any pop-up laid over another screen, so that what it dims reads as behind the card.
    return Box({Solid(theme::Dim).Name("UpgradeBg").Bind(m_BgTransform).PassThrough().With<Veil>(),
                Icon(theme::art::Rays, 520).Tint(theme::Gold).Bind(_glow).Opacity(1).PassThrough(),
                View<SpellCardBase>().Bind(m_SpellCard),
                // Under the card, so that the card's own numbers stay in sight.
                Column({Literal("", theme::Heading).NoWrap().Name("UpgradeLevel").Bind(_levelText),
                        Literal("", theme::Outlined).Name("UpgradeGains").Bind(_gainsText)})
                    .Gap(theme::GapSmall)
                    .AlignMiddle()
                    .Width(SpellCardBase::Size.x * 2.5f)
                    .CenterAt(anchor::Bottom, 0, -120)
                    .Name("UpgradeGainsPanel")
                    .Bind(_gains)
                    .PassThrough()
                    .Hidden()})
        .Size(SpellCardBase::Size)
        .Name("UpgradeCardPanel");
}

void UpgradeCardPanel::Init(const SpellCardData& before, const SpellCardData& after) {
    m_SpellCard->Assign(before, true, false);
    upgradeData = after;
    // The dim covers the screen wherever the panel flies.
    const Vec2 screen = Screen::Size() / GetNode().WorldScale().x;
    // Dividing by the world scale gives the size in the panel's own units: at scale 0.5 a screen
    // 1000 wide needs 2000, and the factor 1.5 makes it 3000 to leave a margin.
    m_BgTransform->SetSize(screen * 1.5f);
    // The dim only stands while the card is up: a flying, shrinking panel would dim a patch of the screen.
    _dim = m_BgTransform->Get<Image>();
    // The built opacity has to be read before it is zeroed, as PlayAnim fades the dim back up to
    // it.
    _dimAlpha = _dim ? _dim->Alpha() : 0;
    if (_dim)
        _dim->SetAlpha(0);
    ShowVeil(false);
    _glow->SetAlpha(0);
    const VOCombatPlayerSpell* was = before.SpellData;
    const VOCombatPlayerSpell* now = after.SpellData;
    // Without both rows the level and the lines stay as they were, empty on a new panel; the face
    // still changes, and UpgradeEvent then leaves the gains hidden.
    if (!was || !now)
        return;
    _level = UpgradeLevelText(*was, *now);
    _lines = Join(UpgradeGainTexts(before, after), "\n");
    _levelText->SetText(_level);
    _gainsText->SetText(_lines);
    // An upgrade with no listed gain shows the level line alone.
    _gainsText->GetNode().SetActive(!_lines.empty());
}

std::string UpgradeCardPanel::GainsText() const {
    return _lines.empty() ? _level : _level + "\n" + _lines;
}

Task<> UpgradeCardPanel::PlayAnim() {
    // With GlowSeconds at 0.9 the glow peaks and the face changes at 0.45, the glow is gone at
    // 0.9, the card is held until 2.1, and the fade out ends at 2.325.
    const float half = GlowSeconds / 2;
    // The group fades both texts as one. It starts clear because the callback at the half
    // activates the node just as its fade in begins.
    const Ref<CanvasGroup> gains(&_gains->GetOrAdd<CanvasGroup>());
    gains->Alpha = 0;
    Sequence sequence = Tweens::NewSequence();
    ShowVeil(true);
    if (_dim)
        sequence.Insert(0, Tweens::Fade(_dim, _dimAlpha, half));
    sequence.Insert(0, Tweens::Fade(_glow, 1, half))
        .Insert(0, Tweens::Scale(m_SpellCard.Get(), 1.15f, half))
        .InsertCallback(half, [this] { UpgradeEvent(); })
        .Insert(half, Tweens::Fade(_glow, 0, half))
        .Insert(half, Tweens::Scale(m_SpellCard.Get(), 1, half))
        .Insert(half, Tweens::Fade(gains, 1, half))
        .AppendInterval(ShowSeconds);
    // Taken once, before the closing fades lengthen the sequence, so that the gains and the dim
    // leave together.
    const float out = sequence.Duration();
    sequence.Insert(out, Tweens::Fade(gains, 0, half / 2));
    if (_dim)
        sequence.Insert(out, Tweens::Fade(_dim, 0, half / 2));
    co_await sequence.Play();
    ShowVeil(false);
}

void UpgradeCardPanel::ShowVeil(bool shown) {
    if (Veil* veil = m_BgTransform->Get<Veil>())
        veil->SetEnabled(shown);
}

void UpgradeCardPanel::UpgradeEvent() {
    if (!upgradeData)
        return;
    m_SpellCard->Assign(*upgradeData, true, false);
    // The level text doubles as the sign that Init found both rows.
    _gains->SetActive(!_level.empty());
}

} // namespace vm::game
