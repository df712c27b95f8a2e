#include "game/screens/castle/widgets/lock_button.h"

#include "engine/ui/controls.h"
#include "game/shell/game_env.h"
#include "rules/util/lang_helper.h"

namespace vm::game {

using namespace ui;

Element LockButton::Build() {
    Element face =
        Panel(theme::Card, {Icon(_iconKey, TileSize.x * 0.5f), Label(_titleKey, theme::Strong)}).Gap(theme::GapSmall);
    Element locked = Panel(theme::Well, {Icon(theme::art::Lock, TileSize.x * 0.35f).Tint(theme::Locked),
                                         Label(_titleKey, theme::Caption)})
                         .Gap(theme::GapSmall)
                         .Stretch()
                         .Name(_name + "Locked")
                         .Bind(m_ButtonLocked)
                         .Hittable();
    return Box({Tappable(std::move(face)).Bind(m_Button).Name(_name).Stretch(), std::move(locked)}).Size(TileSize);
}

void LockButton::OnCreated() {
    HintComponent& hint = m_ButtonLocked->GetOrAdd<HintComponent>();
    hint.Init(*this);
    hint.YAnchor = HintYAnchor::Top;
    hint.SetTarget(HintTarget{NodeRef(*m_ButtonLocked), 0.57f});
    _hint = Ref<HintComponent>(hint);
}

void LockButton::OnDestroyed() {
    m_Sequence.Kill();
}

void LockButton::AddListener(std::function<void()> action) {
    m_Button->Clicked.Add(this, std::move(action));
}

void LockButton::SetUnlock(bool unlocked) {
    m_Button->GetNode().SetActive(unlocked);
    m_ButtonLocked->SetActive(!unlocked);
    if (_hint)
        _hint->IsHintEnabled = !unlocked && m_Requirement.Variance != VORequirement::UNKNOWN;
}

void LockButton::GetHintData(std::string& title, std::string& desc) {
    title.clear();
    desc = LangHelper::GetRequirement(m_Requirement);
}

void LockButton::PlayUnlockAnim() {
    m_Sequence.Kill();
    Node& button = m_Button->GetNode();
    button.SetAsLastSibling();
    button.SetActive(true);
    m_ButtonLocked->SetActive(true);
    const Vec3 home = GetNode().Position();
    if (const Ref<Node>& root = GameEnv::MainUI())
        button.SetPosition(root->Position());
    button.SetLocalScale(1);
    const Sequence sequence = Tweens::NewSequence();
    sequence.Insert(0, Tweens::Scale(button, 2, 1).SetEase(Ease::OutBounce));
    sequence.Insert(1, Tweens::Move(button, home, 1).SetEase(Ease::OutBounce));
    sequence.Insert(1, Tweens::Scale(button, 1, 1).SetEase(Ease::OutBounce));
    sequence.OnComplete([this] { m_ButtonLocked->SetActive(false); });
    sequence.OnKill([this] { m_Sequence = {}; });
    sequence.SetOwner(this);
    m_Sequence = sequence;
    sequence.Play();
}

} // namespace vm::game
