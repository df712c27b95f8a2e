/*
 * Builds and runs the popup hint and the component that opens it on a press. HintComponent gathers
 * the texts on pointer down and passes them to the shared HintPanel, whose Show picks a look,
 * writes the words, sizes the container, places it and starts the slide. That order matters:
 * placement reads the finished size, and the animation runs towards the rest position that
 * placement records. The panel's active flag says whether the hint is meant to be up, while the
 * node stays active until the fade out ends. A running show count lets a delayed hide recognise
 * its own hint.
 */
#include "game/ui/hint_panel.h"

#include "base/frame_loop.h"
#include "base/log.h"
#include "engine/scene/screen.h"
#include "engine/text/text_label.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/hint_mark.h"
#include "engine/ui/layout.h"
#include "engine/ui/veil.h"
#include "game/content/text_sprite_manager.h"
#include "game/ui/base_dialog.h"
#include "game/ui/dialogs.h"
#include "game/ui/hint_place.h"

namespace vm::game {
namespace {

// Empty until Create has run, which is why Instance can return null and its callers test for that.
Ref<HintPanel>& Shared() {
    static Ref<HintPanel> panel;
    return panel;
}

// The position in Looks is the numeric value of HintPanelViewType, so the two must keep the same
// order.
struct Look {
    const ui::theme::Frame* frame;
    const TextStyle* title;
    const TextStyle* desc;
};

// A: the dark tooltip; B: parchment, for longer lore.
const std::array Looks{Look{&ui::theme::Tooltip, &ui::theme::Heading, &ui::theme::Body},
                       Look{&ui::theme::Parchment, &ui::theme::InkHeading, &ui::theme::InkBody}};

} // namespace

// Makes one hidden panel per look. The binds fill the containers, titles and descriptions in the
// order of Looks, so a single view index picks the matching three.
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

// Init runs before the panel is shared, so whoever gets it from Instance finds it hidden. A second
// call makes another panel and points the shared reference to that one.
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
                     std::optional<HintTarget> target, HintPanelViewType viewType, float widthFactor,
                     const std::optional<HintTitleSprites>& titleSprites) {
    // Counted on each call, even a repeat of the same hint, so a delayed hide that was started for
    // an earlier one no longer matches.
    ++_shows;
    // A hint speaks of something on the dialog on top, and stands over that dialog only: a veil that comes up later
    // covers it.
    const BaseDialog* top = Dialogs::TopOpen();
    GetNode().GetOrAdd<OverVeil>().Over = top ? &top->GetNode() : nullptr;
    // It speaks of its target, and stands beside it.
    GetNode().GetOrAdd<HintMark>().About = target && target->Transform ? target->Transform.Get() : nullptr;
    // From fully hidden the play starts at its beginning; otherwise it goes on from where it is.
    const bool fromHidden = !GetNode().IsActive();
    // The enum value becomes an index, so it is checked here before Container and the text setters
    // use it.
    _view = static_cast<int>(viewType);
    if (_view < 0 || static_cast<std::size_t>(_view) >= _containers.size())
        Fail("HintPanel has no view {}", _view);
    for (std::size_t i = 0; i < _containers.size(); ++i)
        _containers[i]->SetActive(static_cast<int>(i) == _view);
    Node& container = Container();
    // Zero marks a width that has not been measured yet. Each view is measured once, before the
    // width factor or FitToWords changes it; otherwise the factor would compound, with 0.5 turning
    // 400 into 200 and the next Show turning that into 100.
    if (_defaultWidths.size() < _containers.size())
        _defaultWidths.assign(_containers.size(), 0);
    float& width = _defaultWidths.at(static_cast<std::size_t>(_view));
    if (width == 0)
        width = container.Size().x;
    // Also undoes the narrowing that FitToWords did for the previous text, so a longer one gets
    // the full width again.
    container.SetSizeDelta({width * widthFactor, container.SizeDelta().y});
    GetNode().SetActive(true);

    // The words come first, then the layout at full width, then the narrowing. Place works from
    // the container's rectangle, so it has to come after all of them.
    SetTitle(title, titleSprites);
    SetDesc(desc, target);
    Layout::Rebuild(container);
    FitToWords(width * widthFactor);

    // A repeat of the last placement keeps it; a first use, a new look or a new place is placed.
    if (!_placedView || *_placedView != _view || yPos != _yPos || yAnchor != _yAnchor || target != _target)
        Place(yAnchor, yPos, target);
    if (fromHidden)
        container.Get<CanvasGroup>()->Alpha = 0;
    // A hint that is already up gets its new words without replaying the slide. One that is still
    // fading out has the flag cleared, so it is turned round here.
    if (!_isActive) {
        _isActive = true;
        Animate(true);
    }
}

// Narrows and never widens. With a widest of 400, padding of 40 and words 180 wide, the hint
// becomes 220; words 500 wide would need 540, are capped at 400, and the container stays as it is.
void HintPanel::FitToWords(float widest) {
    Node& container = Container();
    const std::size_t view = static_cast<std::size_t>(_view);
    TextLabel& desc = *_descs.at(view);
    TextLabel& title = *_titles.at(view);
    float words = desc.PreferredWidth();
    if (title.GetNode().IsActive())
        words = std::max(words, title.PreferredWidth());
    // A few words take a narrow hint, which then stands by what it tells of rather than across the screen.
    const LayoutGroup* group = container.Get<LayoutGroup>();
    const float rim = group ? group->Padding.Total().x : 0;
    // Rounded up so that the label does not get a fraction less than its words ask for.
    const float fitted = std::min(widest, std::ceil(words + rim));
    if (fitted >= container.Size().x)
        return;
    // The new width can change the layout inside, so it is rebuilt before anyone reads the size.
    container.SetSizeDelta({fitted, container.SizeDelta().y});
    Layout::Rebuild(container);
}

// An empty title switches its label off but leaves the former text in it, which is why FitToWords
// counts the title only while its node is active.
void HintPanel::SetTitle(const std::string& title, const std::optional<HintTitleSprites>& titleSprites) {
    TextLabel& label = *_titles.at(static_cast<std::size_t>(_view));
    label.GetNode().SetActive(!title.empty());
    if (title.empty())
        return;
    if (!titleSprites) {
        label.SetText(title);
        return;
    }
    TextSpriteData data{.String = title};
    for (const auto& [position, key] : *titleSprites)
        data.Sprites[position] = key;
    TextSpriteManager::AddSpritesToText(label, std::move(data));
}

// The tint override takes effect only together with UseTextSprites; plain text ignores it.
void HintPanel::SetDesc(const std::string& desc, const std::optional<HintTarget>& target) {
    TextLabel& label = *_descs.at(static_cast<std::size_t>(_view));
    if (target && target->UseTextSprites)
        TextSpriteManager::AddSpritesToText(label, {.String = desc, .OverrideTint = target->TextSpriteColorOverride});
    else
        label.SetText(desc);
}

void HintPanel::Show(IHintData& data, HintYAnchor yAnchor, int yPos, std::optional<HintTarget> target) {
    // The two interfaces are unrelated, so this cast finds an object that implements both, and its
    // richer texts are preferred.
    if (auto* extended = dynamic_cast<IHintDataEx*>(&data)) {
        const HintDataEx texts = extended->GetHintData();
        Show(texts.Title, texts.Desc, yAnchor, yPos, std::move(target), HintPanelViewType::A, 1, texts.TitleSprites);
        return;
    }
    std::string title, desc;
    data.GetHintData(title, desc);
    Show(title, desc, yAnchor, yPos, std::move(target));
}

void HintPanel::Hide() {
    if (!_isActive || !GetNode().IsActive())
        return;
    _isActive = false;
    // Released before anything showed: gone at once.
    if (Container().Get<CanvasGroup>()->Alpha <= 0) {
        // The fade runs on the group and the slide on the container, so both are stopped; a slide
        // in left running would go on behind a hidden panel.
        Tweens::KillAll(Container().Get<CanvasGroup>());
        Tweens::KillAll(&Container());
        GetNode().SetActive(false);
        return;
    }
    Animate(false);
}

// Does nothing while the panel is hidden. The mark is set first because MoveBeside reads it to
// learn what to stand beside.
void HintPanel::SpeaksOf(const Node& about) {
    if (!GetNode().IsActive())
        return;
    GetNode().GetOrAdd<HintMark>().About = &about;
    Node& container = Container();
    Tweens::KillAll(&container);
    // The hint may be in mid-slide, so it is put back at rest before measuring; otherwise the
    // slide's offset would end up in the new rest position.
    container.SetAnchoredPosition(_rest);
    MoveBeside(container, GetNode());
    _rest = container.AnchoredPosition();
    if (_isActive)
        Animate(true);
}

// Top anchors start 50 above the rest position and the others, Center included, 50 below. A rest
// of (0, -200) gives (0, -150) for Top.
Vec2 HintPanel::SlideStart() const {
    const bool fromAbove = _yAnchor == HintYAnchor::TopMiddle || _yAnchor == HintYAnchor::Top;
    return _rest + Vec2(0, fromAbove ? Slide : -Slide);
}

void HintPanel::Animate(bool in) {
    Node& container = Container();
    auto& group = *container.Get<CanvasGroup>();
    Tweens::KillAll(&group);
    Tweens::KillAll(&container);
    // Either way the play goes on from where it is, so a quick press and release reverses smoothly.
    const float left = in ? 1 - group.Alpha : group.Alpha;
    // The time shrinks with the fade that remains: at alpha 0.4, going in takes 0.6 of 0.15 s, or
    // 0.09 s, and going out takes 0.06 s.
    const float seconds = SlideSeconds * std::clamp(left, 0.0f, 1.0f);
    if (in) {
        // Only an invisible hint may jump to the start of the slide; a partly faded one would be
        // seen to leap.
        if (group.Alpha <= 0)
            container.SetAnchoredPosition(SlideStart());
        Tweens::Fade(Ref<CanvasGroup>(group), 1, seconds);
        Tweens::AnchoredMove(container, _rest, seconds);
        return;
    }
    // When the fade ends, the callback checks that the panel still exists and has not been made
    // active again before switching its node off.
    Ref<HintPanel> self(*this);
    Tweens::AnchoredMove(container, SlideStart(), seconds);
    Tweens::Fade(Ref<CanvasGroup>(group), 0, seconds).OnComplete([self] {
        if (self && !self->_isActive)
            self->GetNode().SetActive(false);
    });
}

void HintPanel::Place(HintYAnchor yAnchor, int yPos, const std::optional<HintTarget>& target) {
    // These keep what was asked for, not where the hint ended up, so that Show can compare the
    // next request with them.
    _yAnchor = yAnchor;
    _yPos = yPos;
    _target = target;
    _placedView = _view;
    Node& container = Container();
    float y = 0;
    switch (yAnchor) {
    case HintYAnchor::TopMiddle:
    case HintYAnchor::Top:
        container.SetAnchors({0.5f, 1}, {0.5f, 1});
        container.SetPivot({0.5f, yAnchor == HintYAnchor::Top ? 1.0f : 0.5f});
        // Measured down from the top edge, so 120 becomes -120. The other anchors count upwards
        // from the centre or the bottom.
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
    std::optional<Rect> about;
    if (target && target->Transform) {
        const Node& held = *target->Transform;
        // If the target cannot be seen, its own rectangle still guides the centring, but `about`
        // stays empty and PlaceBeside does not keep clear of it.
        about = SeenOnScreen(held);
        const Rect rect = about.value_or(held.WorldRect());
        // Replaces the height taken from yPos. A target from 100 to 180 with an offset factor of 1
        // gives 100 + 40 + 80 = 220.
        const float ty = rect.min.y + rect.Size().y * 0.5f + rect.Size().y * target->OffsetFactor;
        const Vec3 at = container.Position();
        // Centred over what it points at, as far as the screen's safe part lets it.
        const Rect safe = Screen::SafeArea();
        const float half = container.WorldRect().Width() / 2;
        const float low = safe.min.x + half + EdgeRoom, high = safe.max.x - half - EdgeRoom;
        // With a safe area from 0 to 1080 and a half width of 200, the centre may lie between 250
        // and 830, so a target at 100 gives 250. A hint too wide for that leaves low above high,
        // which std::clamp does not allow, so x is kept.
        const float tx = low <= high ? std::clamp(rect.Center().x, low, high) : at.x;
        container.SetPosition({tx, ty, at.z});
    }
    Fit(yAnchor);
    // Where it was asked to stand may lie on what it speaks of, the hero or other words: it moves beside them.
    const Rect wanted = container.WorldRect();
    const Rect chosen = PlaceBeside(GetNode(), wanted, about);
    if (chosen.min != wanted.min)
        container.SetPosition(container.Position() + Vec3(chosen.min - wanted.min, 0));
    // Read last, after every shift, and in anchored coordinates because Animate moves the anchored
    // position.
    _rest = container.AnchoredPosition();
}

// Corrects only the vertical overflow, the top edge first. A hint that sticks out just to the left
// or right is logged and left in place.
void HintPanel::Fit(HintYAnchor requested) {
    Node& container = Container();
    const Rect safe = Screen::SafeArea();
    const Rect rect = container.WorldRect();
    if (rect.min.x >= safe.min.x && rect.max.x <= safe.max.x && rect.min.y >= safe.min.y && rect.max.y <= safe.max.y)
        return;
    // The strip above the safe area: a screen 2400 high with a safe top at 2300 gives 100, and the
    // hint is set 150 below the edge.
    const float top = Screen::Size().y - safe.max.y;
    if (rect.max.y > safe.max.y) {
        container.SetAnchors({0.5f, 1}, {0.5f, 1});
        container.SetPivot({0.5f, requested == HintYAnchor::TopMiddle ? 0.5f : 1.0f});
        container.SetAnchoredPosition({container.AnchoredPosition().x, -(top + EdgeRoom)});
    } else if (rect.min.y < safe.min.y) {
        container.SetAnchors({0.5f, 0}, {0.5f, 0});
        container.SetPivot({0.5f, requested == HintYAnchor::BottomMiddle ? 0.5f : 0.0f});
        container.SetAnchoredPosition({container.AnchoredPosition().x, safe.min.y + EdgeRoom});
    } else {
        Log::Warning("Unexpected: Hint does not fit");
    }
}

void HintComponent::OnCreated() {
    // A source that was set beforehand is kept; otherwise the data component on the same node is
    // used.
    if (!DataRef)
        DataRef = GetNode().Get<HintDataComponent>();
}

void HintComponent::OnPointerDown(PointerEvent& /*event*/) {
    if (!IsHintEnabled)
        return;
    _pressedAt = FrameLoop::UnscaledTime();
    // A hide still waiting from an earlier tap must not cut this press short.
    if (const auto pending = std::exchange(_hideLater, std::nullopt); pending && !pending->IsDone())
        pending->Cancel();
    // The question marks stay when there is neither a delegate nor data.
    std::string title = "?", desc = "?";
    std::optional<HintTitleSprites> titleSprites;
    if (DelegateRef) {
        DelegateRef->Invoke(title, desc);
    } else if (auto* extended = dynamic_cast<IHintDataEx*>(DataRef)) {
        HintDataEx texts = extended->GetHintData();
        title = std::move(texts.Title);
        desc = std::move(texts.Desc);
        titleSprites = std::move(texts.TitleSprites);
    } else if (DataRef) {
        DataRef->GetHintData(title, desc);
    }
    // Raised after the texts are read but before the placement fields are, so a handler can still
    // change the position or target of this hint, but not its words.
    OnHintActivate.RaiseGuarded();
    int distance = YPosFunc ? YPosFunc() : YPos;
    // Adds how far the node lies below the top of the screen: at y 1800 on a screen 2400 high,
    // that is 600.
    if (Relative)
        distance += static_cast<int>(Screen::Size().y - Relative->Position().y);
    if (HintPanel* panel = HintPanel::Instance())
        panel->Show(title, desc, YAnchor, distance, Target, ViewType, WidthFactor, titleSprites);
}

void HintComponent::OnPointerUp(PointerEvent& /*event*/) {
    HintPanel* panel = HintPanel::Instance();
    if (!panel)
        return;
    // With StayAfterTap at 2, a press of 0.2 s leaves the hint up for two more seconds, while one
    // of 0.5 s hides it on release.
    if (StayAfterTap > 0 && IsHintEnabled && FrameLoop::UnscaledTime() - _pressedAt < TapSeconds) {
        _hideLater = HideLater(panel->ShowCount());
        return;
    }
    panel->Hide();
}

// Acts only when a tap has left a hide waiting. Cancelling that wait would leave the hint up, so
// it is hidden here instead.
void HintComponent::OnDisabled() {
    if (const auto pending = std::exchange(_hideLater, std::nullopt); pending && !pending->IsDone()) {
        pending->Cancel();
        if (HintPanel* panel = HintPanel::Instance())
            panel->Hide();
    }
}

// The count is taken at release: if it was 7 and another Show has made it 8 by the end of the
// wait, this hide does nothing.
Task<> HintComponent::HideLater(int shown) {
    co_await DelayReal(StayAfterTap);
    // Another hint that came up meanwhile keeps its own time.
    if (HintPanel* panel = HintPanel::Instance(); panel && panel->ShowCount() == shown)
        panel->Hide();
}

// A missing key gives an empty string, and an empty title makes the panel drop its title line.
void HintDataComponent::GetHintData(std::string& title, std::string& desc) {
    title = TitleKey ? TextLabel::Translate(*TitleKey) : std::string();
    desc = DescKey ? TextLabel::Translate(*DescKey) : std::string();
}

} // namespace vm::game
