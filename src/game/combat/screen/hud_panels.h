#pragma once

#include "base/task.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"

#include <functional>
#include <optional>
#include <string>

namespace vm {
class TextLabel;
class CombatEnv;
} // namespace vm

namespace vm::game {

/// A dialog that lies inside the combat screen rather than on the dialog stack: it opens with a sound and a swell and
/// closes with a shrink. It sounds like the settings, which it stands in for during a fight.
class InScreenDialog : public Component {
public:
    static constexpr float ShowSeconds = 0.2f;

    std::string m_OpenSettingsEvent = "Sounds/UI/Open";
    std::string m_ButtonPressSettingsEvent = "UI/ButtonPress";

    /// With the open sound.
    void Show();
    /// Hides it at once.
    void Hide();
    /// Shrinks it away, unless it is not fully shown: a second press while it goes plays nothing twice.
    void PlayHide();
    bool IsShowing() const { return _state == State::Shown; }
    /// The sound of its leave button.
    void LeavePressed() const;

private:
    enum class State { Hidden, Shown, Hiding };
    State _state = State::Hidden;
};

/// The pause dialog: leave the level, or close it.
class PauseDialog : public InScreenDialog {
public:
    std::string m_CloseSettingsEvent = "Sounds/UI/Close";

    /// The close button: its sound, and the dialog shrinks away; nothing while it is not fully shown.
    void ClosePressed();
};

/// Shown when a rating season closes during its fight: the fight can only be left.
class RatingTimeOverDialog : public InScreenDialog {};

/// The round and the damage dealt so far in a rating fight.
class RatingInfoPanel : public Component {
public:
    void Bind(Ref<TextLabel> round, Ref<TextLabel> damage) {
        m_RoundText = std::move(round);
        m_DamageText = std::move(damage);
    }
    static bool CanShow(const CombatEnv& env, bool combatMode);
    /// Shows it when it can, counting each showing; hides it otherwise.
    bool TryShow(const CombatEnv& env, bool combatMode);
    void Refresh(const CombatEnv& env);
    void RefreshRound(const CombatEnv& env);
    void RefreshDamage();
    /// The round text, or a plain one when its text is missing.
    static std::string RoundText(int current, int max);
    int ShowedCounter = 0;

private:
    Ref<TextLabel> m_RoundText, m_DamageText;
};

/// The banner of a new round in a rating fight: it swells in, stays a moment and goes by itself.
class RoundPanel : public Component {
public:
    static constexpr float ShownSeconds = 1.4f;

    void Bind(Ref<TextLabel> text) { m_RoundText = std::move(text); }
    void Show(const std::string& text);
    void Hide();
    /// The banner's sound, once a showing; any other variance is an error in the animation.
    void AnimEvent_PlaySound(int variance);
    /// The text of the round banner for the fight's turn.
    static std::string TextFor(const CombatEnv& env);

private:
    Task<> PlayShow(int showing);

    Ref<TextLabel> m_RoundText;
    bool _sound1Played = false;
    int _showing = 0;
};

/// What the enemies will deal the hero next, on the hero panel. It shows for the player's turn and goes at its end;
/// its hint is held open only while it is shown.
class IncomingDamagePanel : public Component {
public:
    enum class Status { Unset, Show, Hide };
    static constexpr float AnimationSeconds = 0.25f;

    void Bind(Ref<TextLabel> text) { m_Text = std::move(text); }
    void PlayAnimation(bool show);
    /// The text when given, else the number.
    void SetValue(int value, const std::optional<std::string>& text = std::nullopt);
    Status CurStatus() const { return _status; }

private:
    void RefreshLPH();

    Ref<TextLabel> m_Text;
    Status _status = Status::Unset;
};

} // namespace vm::game
