/*
 * Shows a small panel with an amount against its capacity at a given node, over a clear full-size
 * button that closes it on a tap. One shared instance is reused: Show fills and opens it, a tap
 * plays the closing tween, and that tween's end hides the node. Opening and closing share one
 * tween handle, so each stops the running tween before starting its own.
 */
#include "game/screens/hub/castle_resource_hint.h"

#include "engine/input/input.h"
#include "engine/text/text_label.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "game/ui/ui_factory.h"

namespace vm::game {

using namespace ui;

namespace {

/// Whether the node is the owner or lies under it, as the picture or the text of a button does.
bool IsWithin(const Node& node, const Node& owner) {
    for (const Node* step = &node; step; step = step->Parent())
        if (step == &owner)
            return true;
    return false;
}

} // namespace

Element CastleResourceHint::Build() {
    return Box({Tappable(Solid(Color::Rgb(0).WithAlpha(0))).Bind(m_HideButton).Name("ResourceHintHide").Stretch(),
                Panel(theme::Tooltip, {Label("", theme::Strong).Bind(m_ProgressbarText).Name("ResourceHintText")})
                    .Bind(m_ProgressbarPanel)
                    .Name("ResourceHintPanel")
                    .HugWidth()
                    .HugHeight()
                    .Pivot({0.5f, 1})})
        .Stretch()
        .Name("CastleResourceHint");
}

CastleResourceHint* CastleResourceHint::Instance() {
    // Built on the first call that finds an InfoUI; until then the result is null, so callers must
    // check it.
    static Ref<CastleResourceHint> instance;
    if (!instance && UIFactory::InfoUI()) {
        instance = Ref<CastleResourceHint>(View<CastleResourceHint>().Instantiate(NodeRef(*UIFactory::InfoUI())));
        instance->Init();
    }
    return instance.Get();
}

void CastleResourceHint::OnCreated() {
    // Taken before any tween flattens the panel, as both animations need the full height.
    m_ProgressbarPanelScale = m_ProgressbarPanel->LocalScale();
    m_HideButton->Clicked.Add(this, [this] { OnHideClicked(); });
}

void CastleResourceHint::OnDisabled() {
    Stop();
}

void CastleResourceHint::Init() {
    GetNode().SetActive(false);
}

void CastleResourceHint::Stop() {
    // The member is emptied before Kill, so the opening tween's OnKill finds nothing left to
    // reset.
    if (m_Sequence)
        std::exchange(m_Sequence, std::nullopt)->Kill();
}

void CastleResourceHint::Show(const Node& anchor, int value, int capacity, std::vector<Ref<PushButton>> buttons) {
    m_ForcedClickableButtons = std::move(buttons);
    GetNode().SetActive(true);
    GetNode().SetAsLastSibling();
    m_ProgressbarPanel->SetPosition(anchor.Position());
    m_ProgressbarText->SetText(fmt::format("{}/{}", value, capacity));
    // The last closing tap switched this off.
    m_HideButton->GetNode().Get<Graphic>()->RaycastTarget = true;
    Stop();
    m_ProgressbarPanel->SetLocalScale(Vec3(m_ProgressbarPanelScale.x, 0, m_ProgressbarPanelScale.z));
    m_Sequence = Tweens::Scale(*m_ProgressbarPanel, m_ProgressbarPanelScale, AnimationSeconds)
                     .SetEase(Ease::OutBounce)
                     .OnKill([this] { m_Sequence.reset(); });
}

void CastleResourceHint::OnHideClicked() {
    // Further taps during the closing animation must not start it again.
    m_HideButton->GetNode().Get<Graphic>()->RaycastTarget = false;
    Stop();
    // A tap may interrupt the opening halfway; closing still starts from full height.
    m_ProgressbarPanel->SetLocalScale(m_ProgressbarPanelScale);
    m_Sequence = Tweens::Scale(*m_ProgressbarPanel, Vec3(m_ProgressbarPanelScale.x, 0, m_ProgressbarPanelScale.z),
                               AnimationSeconds)
                     .SetEase(Ease::OutBounce)
                     .OnComplete([this] { Hide(); });
    // Hits form the outer loop, so their order decides, not the list's: with A and B listed and B
    // hit first, only B is pressed.
    if (m_ForcedClickableButtons.empty())
        return;
    // The closing tap also presses the front-most listed button under it, as if the hint had not been there.
    for (const Hit& hit : Input::RaycastAll(Input::PointerPosition()))
        for (const Ref<PushButton>& button : m_ForcedClickableButtons)
            if (button && hit.node && IsWithin(*hit.node, button->GetNode())) {
                button->Clicked();
                return;
            }
}

void CastleResourceHint::Hide() {
    m_ForcedClickableButtons.clear();
    GetNode().SetActive(false);
}

} // namespace vm::game
