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
    /// A secret's content plays the bad burst and sound when its surprise turns out bad.
    bool IsSurpriseGood = true;
    bool IsSurprise = false;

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

    std::optional<CompletionSource<>> _secondary;
    bool _dissolveStart = false, _dissolveComplete = false;
    bool _vfxStart = false, _vfxComplete = false;
};

/// Puts the two content components on every content model when it is made.
void DecorateCellContents();

} // namespace vm::game
