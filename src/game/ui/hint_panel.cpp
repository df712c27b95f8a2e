#include "game/ui/hint_panel.h"

#include "base/log.h"
#include "engine/scene/screen.h"
#include "engine/text/text_label.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"

namespace vm::game {
namespace {

Ref<HintPanel>& Shared() {
    static Ref<HintPanel> panel;
    return panel;
}

struct Look {
    const ui::theme::Frame* frame;
    const TextStyle* title;
    const TextStyle* desc;
};

// A: the dark tooltip; B: parchment, for longer lore.
const std::array Looks{Look{&ui::theme::Tooltip, &ui::theme::Heading, &ui::theme::Body},
                       Look{&ui::theme::Parchment, &ui::theme::InkHeading, &ui::theme::InkBody}};

} // namespace

ui::Element HintPanel::Build() {
    using namespace ui;
    Elements views;
    for (std::size_t i = 0; i < Looks.size(); ++i) {
        const Look& look = Looks[i];
        views.push_back(Panel(*look.frame, {Label(*look.title).Name("Title").Bind(_titles),
                                            Label(*look.desc).Name("Desc").Bind(_descs)})
                            .Name(fmt::format("View{}", static_cast<char>('A' + i)))
                            .Gap(theme::GapSmall)
                            .Width(theme::DialogWidth)
                            .HugHeight()
                            .With<CanvasGroup>()
                            .Bind(_containers)
                            .Hidden());
    }
    return Box(std::move(views)).Name("HintPanel").PassThrough();
}

HintPanel& HintPanel::Create(Node& root) {
    HintPanel& panel = ui::View<HintPanel>().ToPrefab().Instantiate(root);
    panel.GetNode().Stretch();
    panel.Init();
    Shared() = panel;
    return panel;
}

HintPanel* HintPanel::Instance() {
    return Shared() ? Shared().Get() : nullptr;
}

void HintPanel::Init() {
    _isActive = false;
    GetNode().SetActive(false);
}

std::string HintPanel::TitleText() const {
    return _titles.at(static_cast<std::size_t>(_view))->GetText();
}

std::string HintPanel::DescText() const {
    return _descs.at(static_cast<std::size_t>(_view))->GetText();
}

void HintPanel::Show(const std::string& title, const std::string& desc, HintYAnchor yAnchor, int yPos,
                     std::optional<HintTarget> target, HintPanelViewType viewType, float widthFactor) {
    _view = static_cast<int>(viewType);
    for (std::size_t i = 0; i < _containers.size(); ++i)
        _containers[i]->SetActive(static_cast<int>(i) == _view);
    Node& container = Container();
    if (_defaultWidths.size() < _containers.size())
        _defaultWidths.assign(_containers.size(), 0);
    float& width = _defaultWidths.at(static_cast<std::size_t>(_view));
    if (width == 0)
        width = container.Size().x;
    container.SetSizeDelta({width * widthFactor, container.SizeDelta().y});
    GetNode().SetActive(true);

    TextLabel& titleLabel = *_titles.at(static_cast<std::size_t>(_view));
    titleLabel.GetNode().SetActive(!title.empty());
    titleLabel.SetText(title);
    _descs.at(static_cast<std::size_t>(_view))->SetText(desc);
    Layout::Rebuild(container);

    if (yPos != _yPos || yAnchor != _yAnchor || target != _target || !_isActive)
        Place(yAnchor, yPos, target);
    if (!_isActive) {
        _isActive = true;
        Animate(true);
    }
}

void HintPanel::Show(IHintData& data, HintYAnchor yAnchor, int yPos, std::optional<HintTarget> target) {
    std::string title, desc;
    data.GetHintData(title, desc);
    Show(title, desc, yAnchor, yPos, std::move(target));
}

void HintPanel::Hide() {
    if (!_isActive || !GetNode().IsActive())
        return;
    _isActive = false;
    Animate(false);
}

void HintPanel::Animate(bool in) {
    Node& container = Container();
    auto& group = *container.Get<CanvasGroup>();
    Tweens::KillAll(&group);
    Tweens::KillAll(&container);
    const Vec2 rest = container.AnchoredPosition();
    if (in) {
        group.Alpha = 0;
        container.SetAnchoredPosition(rest - Vec2(0, Slide));
        Tweens::Fade(Ref<CanvasGroup>(group), 1, SlideSeconds);
        Tweens::AnchoredMove(container, rest, SlideSeconds);
        return;
    }
    Ref<HintPanel> self(*this);
    Tweens::Fade(Ref<CanvasGroup>(group), 0, SlideSeconds).OnComplete([self] {
        if (self && !self->_isActive)
            self->GetNode().SetActive(false);
    });
}

void HintPanel::Place(HintYAnchor yAnchor, int yPos, const std::optional<HintTarget>& target) {
    _yAnchor = yAnchor;
    _yPos = yPos;
    _target = target;
    Node& container = Container();
    float y = 0;
    switch (yAnchor) {
    case HintYAnchor::TopMiddle:
    case HintYAnchor::Top:
        container.SetAnchors({0.5f, 1}, {0.5f, 1});
        container.SetPivot({0.5f, yAnchor == HintYAnchor::Top ? 1.0f : 0.5f});
        y = -static_cast<float>(yPos);
        break;
    case HintYAnchor::Center:
        container.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        container.SetPivot({0.5f, 0.5f});
        y = static_cast<float>(yPos);
        break;
    default:
        container.SetAnchors({0.5f, 0}, {0.5f, 0});
        container.SetPivot({0.5f, yAnchor == HintYAnchor::BottomMiddle ? 0.5f : 0.0f});
        y = static_cast<float>(yPos);
        break;
    }
    container.SetAnchoredPosition({0, y});
    if (target && target->Transform) {
        const Node& held = *target->Transform;
        const Rect rect = held.WorldRect();
        const float ty = rect.min.y + rect.Size().y * 0.5f + rect.Size().y * target->OffsetFactor;
        const Vec3 at = container.Position();
        container.SetPosition({at.x, ty, at.z});
    }
    Fit(yAnchor);
}

void HintPanel::Fit(HintYAnchor requested) {
    Node& container = Container();
    const Rect safe = Screen::SafeArea();
    const Rect rect = container.WorldRect();
    if (rect.min.x >= safe.min.x && rect.max.x <= safe.max.x && rect.min.y >= safe.min.y && rect.max.y <= safe.max.y)
        return;
    const float top = Screen::Size().y - safe.max.y;
    if (rect.max.y > safe.max.y) {
        container.SetAnchors({0.5f, 1}, {0.5f, 1});
        container.SetPivot({0.5f, requested == HintYAnchor::TopMiddle ? 0.5f : 1.0f});
        container.SetAnchoredPosition({0, -(top + EdgeRoom)});
    } else if (rect.min.y < safe.min.y) {
        container.SetAnchors({0.5f, 0}, {0.5f, 0});
        container.SetPivot({0.5f, requested == HintYAnchor::BottomMiddle ? 0.5f : 0.0f});
        container.SetAnchoredPosition({0, safe.min.y + EdgeRoom});
    } else {
        Log::Warning("Unexpected: Hint does not fit");
    }
}

void HintComponent::OnCreated() {
    if (!DataRef)
        DataRef = GetNode().Get<HintDataComponent>();
}

void HintComponent::OnPointerDown(PointerEvent& /*event*/) {
    if (!IsHintEnabled)
        return;
    std::string title = "?", desc = "?";
    if (DelegateRef)
        DelegateRef(title, desc);
    else if (DataRef)
        DataRef->GetHintData(title, desc);
    OnHintActivate.RaiseGuarded();
    int distance = YPosFunc ? YPosFunc() : YPos;
    if (Relative)
        distance += static_cast<int>(Screen::Size().y - Relative->Position().y);
    if (HintPanel* panel = HintPanel::Instance())
        panel->Show(title, desc, YAnchor, distance, Target, ViewType, WidthFactor);
}

void HintComponent::OnPointerUp(PointerEvent& /*event*/) {
    if (HintPanel* panel = HintPanel::Instance())
        panel->Hide();
}

void HintDataComponent::GetHintData(std::string& title, std::string& desc) {
    title = TitleKey ? TextLabel::Translate(*TitleKey) : std::string();
    desc = DescKey ? TextLabel::Translate(*DescKey) : std::string();
}

} // namespace vm::game
