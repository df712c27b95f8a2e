/*
 * Runs the activation of what stands on a cell. The clip's named events pass from the animator
 * through the prefab component to the view, which answers them by starting a dissolve and a
 * particle burst. PlayAnimation ends with the clip and hands back a second task that completes
 * once both parts have finished. The surprise variant only swaps the burst and the sound, and
 * DecorateCellContents attaches the components to the models.
 */
#include "game/combat/board/cell_content_view.h"

#include "base/error.h"
#include "base/log.h"
#include "engine/animation/animator.h"
#include "engine/assets/catalogue.h"
#include "engine/models/model_properties.h"
#include "engine/particles/particle_system.h"
#include "game/combat/board/anim_wait.h"
#include "game/ui/sound_manager.h"

namespace vm::game {
namespace {

constexpr float DissolveSeconds = 2.0f;
constexpr double BurstTimeout = 4;

// Waits a frame before the first count, since a burst that has just been started may have no live
// particle yet and would seem over at once. A burst that is gone also ends the wait.
Task<> WaitBurstEnd(Ref<ParticleSystem> burst) {
    co_await NextFrame();
    co_await WaitWhile([burst] { return burst && burst->LiveCount() > 0; });
}

} // namespace

// The animator must already be on the node here, because this is the one place its clip events are
// hooked up. Other event names are ignored.
void CellContentPrefab::OnCreated() {
    if (Animator* animator = GetAnimator())
        animator->ClipEventRaised.Add(this, [this](const std::string& name, int) {
            if (name == "PlayVFX")
                PlayVFX();
            else if (name == "PlayDissolve")
                PlayDissolve();
        });
}

Animator* CellContentPrefab::GetAnimator() const {
    return GetNode().Get<Animator>();
}

bool CellContentPrefab::HaveActivationAnim() const {
    const Animator* animator = GetAnimator();
    return animator && animator->HasState("activate");
}

Task<> CellContentPrefab::PlayAnimation() {
    Animator* animator = GetAnimator();
    if (!animator)
        co_return;
    // The alternative clip needs both the flag and the state; a model without "activate2" falls
    // back to "activate".
    const std::string trigger = UseAlternativeAnimation && animator->HasState("activate2") ? "activate2" : "activate";
    co_await PlayAndAwait(*animator, trigger);
}

CellContentPrefab* CellContentView::Content() const {
    return GetNode().Get<CellContentPrefab>();
}

// Idle effects are told apart by node name alone, so a burst named anything but "Burst" or
// "BadBurst" would be counted as idle and stopped with them.
std::vector<ParticleSystem*> CellContentView::BackgroundVFX() const {
    std::vector<ParticleSystem*> idle;
    for (ParticleSystem* system : GetNode().GetAllInChildren<ParticleSystem>())
        if (system->GetNode().Name() != "Burst" && system->GetNode().Name() != "BadBurst")
            idle.push_back(system);
    return idle;
}

void CellContentView::StopBackgroundVFX() const {
    for (ParticleSystem* system : BackgroundVFX())
        system->Stop();
}

ParticleSystem* CellContentView::GetActivationVFX() const {
    Node* burst = GetNode().Find(m_ActivationVFX);
    return burst ? burst->Get<ParticleSystem>() : nullptr;
}

std::string CellContentView::GetActivationSound() const {
    // Each content's recipe names its own sound; a chest's creak for one that does not.
    return ModelProperties::Of(GetNode()).Text("sound", m_ActivationSound);
}

// A bad surprise without its own burst node falls back to the ordinary one. IsSurpriseGood is read
// when the burst part starts, and for the sound as PlayAnimation begins, so it must be set before
// that call.
ParticleSystem* SurpriseCellContentView::GetActivationVFX() const {
    if (IsSurpriseGood)
        return CellContentView::GetActivationVFX();
    Node* burst = GetNode().Find(m_BadActivationVFX);
    return burst ? burst->Get<ParticleSystem>() : CellContentView::GetActivationVFX();
}

std::string SurpriseCellContentView::GetActivationSound() const {
    return IsSurpriseGood ? CellContentView::GetActivationSound()
                          : ModelProperties::Of(GetNode()).Text("badSound", m_BadActivationSound);
}

// Runs once per view: _secondary is never reset, so a second call fails.
Task<Task<>> CellContentView::PlayAnimation() {
    if (_secondary)
        Fail("secondary task already exists");
    _secondary.emplace();
    const Task<> secondary = _secondary->GetTask();
    SoundManager::PlayOneShot(GetActivationSound());
    CellContentPrefab* content = Content();
    // Without an animated part no clip event can come, so both parts start now and the first end
    // does not wait for them.
    if (!content || !content->GetAnimator()) {
        RunDissolvePart().Forget();
        RunVfxPart().Forget();
        co_return secondary;
    }
    // Subscribed before the clip starts so that an early event is not lost, and removed after it
    // so that later ones start nothing.
    content->PlayVFXEvent.Add(this, [this] { RunVfxPart().Forget(); });
    content->PlayDissolveEvent.Add(this, [this] { RunDissolvePart().Forget(); });
    co_await content->PlayAnimation();
    content->PlayVFXEvent.Remove(this);
    content->PlayDissolveEvent.Remove(this);
    // A clip that raised no event for a part gets that part started at its end; otherwise the
    // second task would never complete.
    if (!_vfxStart)
        RunVfxPart().Forget();
    if (!_dissolveStart)
        RunDissolvePart().Forget();
    co_return secondary;
}

// A content with no renderers counts as dissolved at once, which lets the second end depend on the
// burst alone.
Task<> CellContentView::RunDissolvePart() {
    _dissolveStart = true;
    std::vector<Ref<MeshRenderer>> renderers = RenderersUnder(GetNode());
    if (!renderers.empty())
        co_await PlayDissolveEffect(std::move(renderers), DissolveSeconds, "OnPlayDissolve(" + GetNode().Name() + ")");
    _dissolveComplete = true;
    CheckSecondaryPart();
}

Task<> CellContentView::RunVfxPart() {
    _vfxStart = true;
    if (ParticleSystem* burst = GetActivationVFX()) {
        burst->Play();
        // Held as a Ref across the wait, where the particle system may be destroyed. After the
        // 4-second limit a burst still alive is only logged, and the part counts as complete so
        // the second end still comes.
        const Ref<ParticleSystem> watched(*burst);
        // The burst ends when it has no live particle left.
        if (!co_await WithTimeout(WaitBurstEnd(watched), BurstTimeout))
            Log::Warning("The burst of {} did not end", GetNode().Name());
    }
    _vfxComplete = true;
    CheckSecondaryPart();
}

// Called by each part as it finishes; only the later one finds both flags set. If both start
// together, the dissolve takes 2 seconds and the burst is cut off at 4, the second end comes after
// about 4.
void CellContentView::CheckSecondaryPart() {
    if (_secondary && _dissolveComplete && _vfxComplete)
        _secondary->SetResult();
}

void DecorateCellContents() {
    Catalogue::Decorate("Objects/CombatBase/Contents/*", [](Node& node) {
        // A content with a bad burst is a secret's.
        if (node.Find("BadBurst"))
            node.Add<SurpriseCellContentView>();
        else
            node.Add<CellContentView>();
        // The animator sits on the model's root, so the animated part is the root too.
        if (node.Get<Animator>())
            node.Add<CellContentPrefab>();
    });
}

} // namespace vm::game
