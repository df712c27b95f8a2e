/*
 * Drives the panels laid over a fight: the in-screen dialogs, the rating counters, the round
 * banner and the incoming damage. The dialogs, the banner and the damage panel animate the scale
 * of their own node, and clear its running tweens before they open, so that an older one does not
 * pull against the new. A dialog's shrink or a banner's wait can outlast the showing it belongs
 * to, so a state or a showing number tells the late step whether it still applies. The rating
 * panel keeps no figures and reads them afresh at each refresh.
 */
#include "game/combat/screen/hud_panels.h"

#include "base/log.h"
#include "engine/input/long_press.h"
#include "engine/script/legibility.h"
#include "engine/text/text_label.h"
#include "engine/tween/tween.h"
#include "game/ui/sound_manager.h"
#include "kit/lang.h"
#include "kit/quorvane.h"
#include "rules/combat/engine/combat_env.h"
#include "rules/config/conf.h"
#include "rules/game_rules.h"
#include "rules/model/rating/rating_competition_env.h"

namespace vm::game {
namespace {

constexpr std::string_view RoundSound = "Sounds/UI/LevelUp";

} // namespace

// The dialogs inside the screen.

void InScreenDialog::Show() {
    SoundManager::PlayOneShot(m_OpenSettingsEvent);
    Node& node = GetNode();
    Tweens::KillAll(&node);
    node.SetActive(true);
    _state = State::Shown;
    node.SetLocalScale(0.85f);
    Tweens::Scale(node, 1, ShowSeconds).SetEase(Ease::OutBack);
}

void InScreenDialog::Hide() {
    // Leaves the node at full size, since a shrink cut short would otherwise leave its scale
    // behind.
    Tweens::KillAll(&GetNode());
    GetNode().SetLocalScale(1);
    GetNode().SetActive(false);
    _state = State::Hidden;
}

void InScreenDialog::PlayHide() {
    if (_state != State::Shown)
        return;
    _state = State::Hiding;
    Node& node = GetNode();
    const Ref<InScreenDialog> self(*this);
    Tweens::Scale(node, 0.85f, ShowSeconds).SetEase(Ease::InQuad).OnComplete([self] {
        // Acts only while the state is still Hiding: a Show during the shrink sets it to Shown,
        // and the dialog must then stay up.
        if (self && self->_state == State::Hiding)
            self->Hide();
    });
}

void InScreenDialog::LeavePressed() const {
    SoundManager::PlayOneShot(m_ButtonPressSettingsEvent);
}

void PauseDialog::ClosePressed() {
    // PlayHide makes the same check, but the close sound comes before it and would play again on a
    // press during the shrink.
    if (!IsShowing())
        return;
    SoundManager::PlayOneShot(m_CloseSettingsEvent);
    PlayHide();
}

// The rating panel.

bool RatingInfoPanel::CanShow(const CombatEnv& env, bool combatMode) {
    return env.BoardMap() && env.IsRatingMap() && combatMode && env.InCombat();
}

bool RatingInfoPanel::TryShow(const CombatEnv& env, bool combatMode) {
    const bool can = CanShow(env, combatMode);
    if (can && !GetNode().IsActive())
        GetNode().SetActive(true);
    else if (!can && GetNode().IsActive())
        GetNode().SetActive(false);
    // Counts each call that finds the panel allowed, even when it is already active: three such
    // calls in a row add 3.
    if (can)
        ++ShowedCounter;
    return can;
}

void RatingInfoPanel::Refresh(const CombatEnv& env) {
    RefreshRound(env);
    RefreshDamage();
}

std::string RatingInfoPanel::RoundText(int current, int max) {
    const std::string text = Lang::getReplaceString(
        "lb_round_cur_max", {{"__CUR__", std::to_string(current)}, {"__MAX__", std::to_string(max)}});
    // An empty text or one that starts with '#' counts as missing. It is reported and the numbers
    // are put after it, so '#x' with 3 and 10 gives '#x (3/10)'.
    if (!text.empty() && !text.starts_with('#'))
        return text;
    Quorvane::ReportError("RatingInfoPanel", "RefreshRound: bad text: '" + text + "'");
    return fmt::format("{0} ({1}/{2})", text, current, max);
}

void RatingInfoPanel::RefreshRound(const CombatEnv& env) {
    m_RoundText->SetText(RoundText(env.TurnCounter(), Conf::RatingCompetitionReferences.BossFinalRound));
}

void RatingInfoPanel::RefreshDamage() {
    m_DamageText->SetText(std::to_string(GameRules::RatingCompetitionEnv().CurCombatSumDamage()));
}

// The round banner.

std::string RoundPanel::TextFor(const CombatEnv& env) {
    if (env.IsRatingAndFinalRound())
        return Lang::GetString("lb_round_final");
    return Lang::getReplaceString("lb_round", "__VALUE__", std::to_string(env.Round()));
}

void RoundPanel::Show(const std::string& text) {
    GetNode().SetActive(true);
    _sound1Played = false;
    m_RoundText->SetText(text);
    // Each showing gets its own number and Hide raises it too. If showing 1 is still waiting when
    // showing 2 starts, it finds 2 in _showing after its delay and ends without shrinking the new
    // banner.
    PlayShow(++_showing).Forget();
}

void RoundPanel::Hide() {
    ++_showing;
    Tweens::KillAll(&GetNode());
    GetNode().SetActive(false);
}

Task<> RoundPanel::PlayShow(int showing) {
    Node& node = GetNode();
    Tweens::KillAll(&node);
    node.SetLocalScale(0.6f);
    co_await Tweens::Scale(node, 1, 0.3f).SetEase(Ease::OutBack);
    AnimEvent_PlaySound(1);
    co_await Delay(ShownSeconds);
    if (showing != _showing)
        co_return;
    co_await Tweens::Scale(node, 0, 0.25f).SetEase(Ease::InBack);
    // The banner goes by itself at the end of its way out.
    if (showing == _showing)
        Hide();
}

void RoundPanel::AnimEvent_PlaySound(int variance) {
    if (variance != 1) {
        Log::Error("AnimEvent_PlaySound: bad variance: '{}', this: {}", variance, GetNode().Name());
        return;
    }
    if (_sound1Played)
        return;
    _sound1Played = true;
    SoundManager::PlayOneShot(RoundSound);
}

// The incoming damage.

void IncomingDamagePanel::PlayAnimation(bool show) {
    _status = show ? Status::Show : Status::Hide;
    Node& node = GetNode();
    Tweens::KillAll(&node);
    // It keeps its room in the row, so that nothing beside it moves.
    Tweens::Scale(node, show ? 1.f : 0.f, AnimationSeconds).SetEase(show ? Ease::OutBack : Ease::InBack);
    // Its number is read at the size it pops in to, not on the way.
    node.GetOrAdd<script::RestingScale>().Scale = show ? 1.f : 0.f;
    // Comes after _status is set, because that decides whether the long press is enabled.
    RefreshLPH();
}

void IncomingDamagePanel::RefreshLPH() {
    if (LongPress* press = GetNode().Get<LongPress>())
        press->SetEnabled(_status == Status::Show);
}

void IncomingDamagePanel::SetValue(int value, const std::optional<std::string>& text) {
    m_Text->SetText(text ? *text : std::to_string(value));
}

} // namespace vm::game
