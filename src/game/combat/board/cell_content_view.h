#pragma once

#include "base/event.h"
#include "base/task.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"

#include <optional>
#include <string>

namespace vm {
class Animator;
class ParticleSystem;
} // namespace vm

namespace vm::game {

/// The animated part of what stands on a cell: its activation clip marks when the dissolve and the burst start.
class CellContentPrefab : public Component {
public:
    Event<> PlayVFXEvent;
    Event<> PlayDissolveEvent;
    /// Mimics play "activate2".
    bool UseAlternativeAnimation = false;

    bool HaveActivationAnim() const;
    Animator* GetAnimator() const;
    /// Ends when the activation clip ends.
    Task<> PlayAnimation();
    void PlayVFX() { PlayVFXEvent(); }
    void PlayDissolve() { PlayDissolveEvent(); }

protected:
    void OnCreated() override;
};

/// The root of what stands on a cell. Its activation ends twice: when its animation ends, and later when its dissolve
/// and its burst have both ended.
class CellContentView : public Component {
public:
    /// Its result is the second, later end.
    Task<Task<>> PlayAnimation();
    CellContentPrefab* Content() const;
    /// Idle effects, stopped before the activation.
    std::vector<ParticleSystem*> BackgroundVFX() const;
    void StopBackgroundVFX() const;
    bool IsActivated() const { return _secondary.has_value(); }

    /// Stand-ins for the two parts, so that a test can see them run.
    bool DissolveStarted() const { return _dissolveStart; }
    bool VfxStarted() const { return _vfxStart; }

protected:
    virtual ParticleSystem* GetActivationVFX() const;
    virtual std::string GetActivationSound() const;

private:
    Task<> RunDissolvePart();
    Task<> RunVfxPart();
    void CheckSecondaryPart();

    std::string m_ActivationSound{"Sounds/Board/ChestOpen"};
    /// The burst under the content, by name.
    std::string m_ActivationVFX{"Burst"};
    std::optional<CompletionSource<>> _secondary;
    bool _dissolveStart = false, _dissolveComplete = false;
    bool _vfxStart = false, _vfxComplete = false;
};

/// What stands on a secret cell: the burst and the sound of its reveal tell whether the surprise was good.
class SurpriseCellContentView : public CellContentView {
public:
    /// Set by the cell before the reveal.
    bool IsSurpriseGood = true;

protected:
    ParticleSystem* GetActivationVFX() const override;
    std::string GetActivationSound() const override;

private:
    std::string m_BadActivationSound{"Sounds/Board/SecretBad"};
    std::string m_BadActivationVFX{"BadBurst"};
};

/// Puts the two content components on every content model when it is made.
void DecorateCellContents();

} // namespace vm::game
