/*
 * Shows a hero's active ability as a round button with a charge ring and a pulsing shine, and
 * explains it in a hint panel. Assign stores the hero and spell, which GetHintData later turns
 * into the panel's texts. Holding the button or its frame raises HintRequested with the button,
 * and letting go raises it with null, the two values by which OnHint shows and hides the panel.
 * SetCharge moves the ring and switches the shine.
 */
#include "game/combat/cards/active_spell_button.h"

#include "engine/assets/catalogue.h"
#include "engine/assets/sprite.h"
#include "engine/input/long_press.h"
#include "engine/text/text_label.h"
#include "engine/ui/graphic.h"
#include "engine/ui/hint_mark.h"
#include "engine/ui/layout.h"
#include "game/combat/cards/spell_card_base.h"
#include "game/ui/hint_place.h"
#include "kit/lang.h"
#include "rules/combat/spells/spell_card_data.h"
#include "rules/combat/units/combat_unit.h"
#include "rules/config/conf.h"
#include "rules/util/utils.h"

#include <cmath>
#include <limits>

namespace vm::game {

using namespace ui;

namespace {

/// The ability's own picture when it has one, else the hero's portrait.
void LoadAbilityPicture(Image& image, const std::string& key, const std::string& fallback) {
    if (Catalogue::Exists<Sprite>(key))
        image.SetSpriteByKey(key);
    else
        LoadSprite(image, fallback);
}

// The tolerance is a millionth of the larger value, so 0.5 and 0.5000001 count as equal. The tiny
// fixed minimum keeps the strict comparison true for 0 against 0.
bool ApproximatelyEqual(float a, float b) {
    return std::abs(b - a) <
           std::max(1e-6f * std::max(std::abs(a), std::abs(b)), std::numeric_limits<float>::min() * 8);
}

} // namespace

// The ring is 124 wide and the picture 112, so once the ring lies behind it, 6 show on each side.
// The shine and the lock start hidden until SetShine and Assign call for them.
Element ActiveSpellButton::Build() {
    return Box({Tappable<UIButton>(Picture({}, Image::Fit::Cover).Bind(m_ActiveSpellButtonImage))
                    .Size(112)
                    .Name("AbilityBt")
                    .Bind(m_ActiveSpellButton),
                // The gauge hugs the medallion, a thin ring round its rim.
                Picture(theme::art::Circle)
                    .Tint(theme::Gold.WithAlpha(0.65f))
                    .Size(124)
                    .Bind(m_ActiveSpellRadialProgress)
                    .PassThrough(),
                // The shine of a full gauge stays within the panel's gold border above it.
                Icon(theme::art::Glow, 152).Tint(theme::Gold).Bind(m_ActiveSpellShine).PassThrough().Hidden(),
                Icon(theme::art::Lock, 60).At(anchor::BottomRight, 4, -4).Bind(m_LockIcon).PassThrough().Hidden()})
        .Size(140)
        .Name("ActiveSpellButton")
        // A button that cannot be pressed lets the pointer through: its frame still takes the hold, for the hint.
        .Hittable();
}

void ActiveSpellButton::OnCreated() {
    m_ActiveSpellRadialProgress->FillOrigin = Image::FillFrom::Clockwise;
    m_ActiveSpellRadialProgress->SetFillAmount(0);
    // The gauge is a ring behind the picture.
    m_ActiveSpellRadialProgress->GetNode().SetAsFirstSibling();
    // Held, it tells what the ability does and how it charges, whether or not it can be used now: the button takes
    // the hold while it can be pressed, its frame while it cannot.
    for (Node* node : {&m_ActiveSpellButton->GetNode(), &GetNode()}) {
        // A LongPress already on the node is reused with its own delay; 0.4 applies only to one
        // added here.
        LongPress& press = node->Get<LongPress>() ? *node->Get<LongPress>() : node->Add<LongPress>(0.4f);
        press.Held.Add(this, [this](PointerEvent&) { HintRequested(this); });
        // This comes with every release, even after a short tap, when it merely asks to hide a
        // hint that was not shown.
        node->GetOrAdd<PressEvents>().Up.Add(this, [this](PointerEvent&) { HintRequested(nullptr); });
    }
    // A tap that the disabled button lets through lands on the frame.
    GetNode().GetOrAdd<ClickEvents>().Clicked.Add(this, [this](PointerEvent&) {
        // The frame refuses a tap only while the button is disabled, so a working button's tap is
        // not also refused.
        if (!m_ActiveSpellButton->IsInteractable())
            RefusedTap();
    });
}

// The shine loops forever, so it has to be stopped along with the button whose images it drives.
void ActiveSpellButton::OnDestroyed() {
    chargeSequence.Kill();
    shineSequence.Kill();
}

// The button is dressed again only for the first hero, a hero of another kind, or on isForce. For
// the same kind, a changed spell or lock takes effect only with isForce. The hero must not be
// null, and the spell is kept by address, so it has to outlive its use here.
void ActiveSpellButton::Assign(std::shared_ptr<const IReadOnlyCombatUnit> hero, const VOCombatPlayerActiveSpell& spell,
                               bool isLocked, bool isForce) {
    if (!currentHero || currentHero->Kind() != hero->Kind() || isForce) {
        // Copied before the hero is moved from, since the picture paths below still need it.
        const std::string kind = hero->Kind();
        currentHero = std::move(hero);
        currentSpell = &spell;
        _isLocked = isLocked;
        const std::string portrait = "UI/Avatars1/" + kind + ".png";
        LoadAbilityPicture(*m_ActiveSpellButtonImage, "UI/Combat/UltHit/ult_bg_" + kind + ".png", portrait);
        // Ring and shine art is optional: without a picture for this kind the present sprite
        // stays.
        if (Catalogue::Exists<Sprite>("UI/Combat/UltHit/ult_progress_" + kind + ".png"))
            m_ActiveSpellRadialProgress->SetSpriteByKey("UI/Combat/UltHit/ult_progress_" + kind + ".png");
        if (Catalogue::Exists<Sprite>("UI/Combat/UltHit/ult_active_" + kind + ".png"))
            m_ActiveSpellShine->SetSpriteByKey("UI/Combat/UltHit/ult_active_" + kind + ".png");
        m_LockIcon->GetNode().SetActive(isLocked);
        m_ActiveSpellButtonImage->SetColor(isLocked ? theme::Locked : Color::White());
    }
    _isAssigned = true;
}

void ActiveSpellButton::SetCharge(float value) {
    if (ApproximatelyEqual(value, currentCharge))
        return;
    currentCharge = value;
    // The earlier fill is stopped so that two tweens never drive the ring at once.
    chargeSequence.Kill();
    chargeSequence = Tweens::Fill(m_ActiveSpellRadialProgress, value, ChargeSeconds);
    // The shine follows the new value at once, not the moving ring: 1 or more turns it on, 0.99
    // turns it off.
    SetShine(value >= 1);
}

// The sequence handle doubles as the on/off state, so asking for the present state changes nothing
// and a running pulse is not restarted.
void ActiveSpellButton::SetShine(bool on) {
    if (on == static_cast<bool>(shineSequence))
        return;
    if (!on) {
        shineSequence.Kill();
        // Emptying the handle marks the shine as off for the check at the top.
        shineSequence = {};
        m_ActiveSpellShine->GetNode().SetActive(false);
        return;
    }
    m_ActiveSpellShine->GetNode().SetActive(true);
    // Starts from clear, so the first pulse rises smoothly. One pulse lasts twice ShineSeconds.
    m_ActiveSpellShine->SetAlpha(0);
    shineSequence = Tweens::NewSequence()
                        .Append(Tweens::Fade(m_ActiveSpellShine, 1, ShineSeconds))
                        .Append(Tweens::Fade(m_ActiveSpellShine, 0, ShineSeconds))
                        .SetLoops(Tween::Forever)
                        .Play();
}

// Before Assign the hint comes back with all its texts unset. Locked is filled only for a locked
// ability, and OnHint hides that label when it is empty.
ActiveSpellHint ActiveSpellButton::GetHintData(Color color) const {
    ActiveSpellHint hint;
    if (!currentSpell || !currentHero)
        return hint;
    hint.Title = Lang::GetString(currentSpell->Kind);
    hint.ChargeTip = Utils::GetColoredString(Lang::GetString(currentHero->Kind() + "_active_charge"), color);
    hint.Description =
        Utils::GetColoredString(SpellCardData::CreateHint(*currentHero, *currentSpell, Color::White()), color);
    if (_isLocked)
        hint.Locked = Lang::GetString("active_spell_locked_hint");
    return hint;
}

Element ActiveSpellHintPanel::Build() {
    return Box({Panel(theme::Tooltip, {Literal("", theme::Heading).Bind(m_NameLabel),
                                       Literal("", theme::Caption).Bind(m_ChargeTipLabel),
                                       Literal("", theme::Body).Bind(m_RichDescriptionLabel),
                                       Literal("", theme::Strong).Tint(theme::Bad).Bind(m_LockedLabel)})
                    .Gap(theme::GapSmall)
                    .Width(theme::DialogWidth * 0.8f)
                    .Name("ActiveSpellHint")
                    .Bind(HintContent)})
        .Stretch()
        .PassThrough()
        .With<HintMark>()
        .Hidden();
}

void ActiveSpellHintPanel::OnHint(ActiveSpellButton* button) {
    GetNode().SetActive(button != nullptr);
    if (!button)
        return;
    const ActiveSpellHint hint = button->GetHintData(m_RichTextColor);
    m_NameLabel->SetText(hint.Title);
    m_ChargeTipLabel->SetText(hint.ChargeTip);
    m_LockedLabel->GetNode().SetActive(!hint.Locked.empty());
    m_LockedLabel->SetText(hint.Locked);
    m_RichDescriptionLabel->SetText(hint.Description);
    // The layout is rebuilt after the texts are set and before anything is placed, because the
    // panel's size depends on them.
    Layout::Rebuild(GetNode());
    // Above the button and what holds it, or under the button, by a little of the button's height.
    const Rect target = button->GetNode().WorldRect();
    Node& node = *HintContent;
    node.SetAnchors(Vec2(0.5f), Vec2(0.5f));
    const float h = target.Size().y;
    // The pivot is the edge next to the button: the bottom edge when the panel stands above and
    // grows upwards, the top edge when it hangs below.
    node.SetPivot({0.5f, m_UnderTarget ? 1.0f : 0.0f});
    const Vec3 at = node.Position();
    // The higher of the button and its holder counts. With a button from y 100 to 200 and a holder
    // reaching 230, the panel's bottom goes to 238; placed under the button, its top goes to 92.
    const float top = Holder ? std::max(target.max.y, Holder->WorldRect().max.y) : target.max.y;
    node.SetPosition({at.x, m_UnderTarget ? target.min.y - 0.08f * h : top + 0.08f * h, at.z});
    GetNode().Get<HintMark>()->About = &button->GetNode();
    MoveBeside(node, GetNode());
}

} // namespace vm::game
