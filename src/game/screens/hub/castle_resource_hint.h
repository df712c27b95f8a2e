#pragma once

#include "engine/tween/tween.h"
#include "engine/ui/builder.h"

namespace vm::game {

/// The tooltip that tells how full a stored castle resource is; a tap anywhere closes it, and may press one of the
/// buttons it was given under that tap.
class CastleResourceHint : public Component {
public:
    static constexpr float AnimationSeconds = 1;

    ui::Element Build();
    /// Made once on the screen's info layer.
    static CastleResourceHint* Instance();

    void Init();
    void Show(const Node& anchor, int value, int capacity, std::vector<Ref<PushButton>> buttons = {});
    void Hide();

    Ref<Node> m_ProgressbarPanel;
    Ref<TextLabel> m_ProgressbarText;
    Ref<PushButton> m_HideButton;
    Vec3 m_ProgressbarPanelScale{1};
    std::optional<Tween> m_Sequence;
    std::vector<Ref<PushButton>> m_ForcedClickableButtons;

protected:
    void OnCreated() override;
    void OnDisabled() override;

private:
    void OnHideClicked();
    void Stop();
};

} // namespace vm::game
