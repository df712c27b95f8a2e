#include "game/ui/ui_factory.h"

#include "base/error.h"
#include "base/task.h"
#include "engine/render/camera.h"
#include "engine/scene/screen.h"
#include "engine/script/legibility.h"
#include "engine/text/text_label.h"
#include "engine/tween/tween.h"
#include "engine/ui/builder.h"
#include "engine/ui/canvas.h"
#include "engine/ui/hint_mark.h"
#include "engine/ui/layout.h"
#include "engine/ui/notice.h"
#include "engine/ui/veil.h"
#include "game/shell/camera_manager.h"
#include "game/ui/hint_place.h"
#include "game/ui/ui_button.h"

#include <algorithm>
#include <limits>

namespace vm::game {
namespace {

struct Roots {
    Ref<Node> canvas;
    Ref<Node> info;
    Prefab flightText;
    Prefab notice;
    /// The notices still on the screen.
    std::vector<Ref<Node>> notices;
    Ref<FixedCameraFrameView> frame;
    Ref<ScreenBlocker> blocker;
    Ref<FakeRewardedVideoDialog> fakeVideo;
    Event<> resized;
};

Roots& State() {
    static Roots roots;
    return roots;
}

Prefab ThemedFlightText() {
    using namespace ui;
    return Literal("", theme::Outlined)
        .Name("FlightText")
        .MaxSize(UIFactory::LineWidth, std::numeric_limits<float>::max())
        .Hug()
        .Pivot({0.5f, 0.5f})
        .With<OverVeil>()
        .Do([](OverVeil& lift) { lift.Everywhere = true; })
        .ToPrefab();
}

constexpr Vec2 NoticePadding{34, 14};
/// The room across the screen that a notice keeps within, even at the height of its pop.
constexpr float NoticeRoom = Screen::ReferenceSize.x - 2 * ui::theme::GapLarge;
/// The least that a notice pops in by: its widest plate at that scale just fills the room.
constexpr float NoticeLeastPop = NoticeRoom / (UIFactory::LineWidth + 2 * NoticePadding.x);

// A notice in the middle of the screen stands on a dark plate: bare, its letters run into the list or the buttons
// under it. On its plate it reads as a notice in front of the screen, meant to hide what it passes over for the
// moment it shows.
Prefab ThemedNotice() {
    using namespace ui;
    return RowPanel(theme::Pill, {Literal("", theme::Outlined)
                                      .Name("FlightTextLine")
                                      .MaxSize(UIFactory::LineWidth, std::numeric_limits<float>::max())})
        .Pad(NoticePadding.x, NoticePadding.y)
        .Name("FlightText")
        .Hug()
        .Pivot({0.5f, 0.5f})
        .PassThrough()
        .With<CanvasGroup>()
        .With<OverVeil>()
        .Do([](OverVeil& lift) { lift.Everywhere = true; })
        .With<HintMark>()
        .With<Notice>()
        .ToPrefab();
}

Prefab& NoticePrefab() {
    if (!State().notice)
        State().notice = ThemedNotice();
    return State().notice;
}

Vec3 ChoosePosition(const UIFactory::FlightOptions& options, Ref<Node>& parent) {
    if (options.customPosition)
        return *options.customPosition;
    if (options.worldTransform) {
        Node& under = parent ? *parent : *UIFactory::InfoUI();
        const Vec3 world = options.worldTransform->Position() + Vec3(0, 1, 0);
        Vec3 local{0};
        if (CameraManager::MainCamera()) {
            local = CameraManager::WorldToLocalPosition(under, world);
        } else {
            // A scene without the camera manager, as in a widget's own test: the plain main camera.
            const Vec3 screen = Camera::Main() ? Camera::Main()->WorldToScreenPoint(world) : world;
            local = under.InverseTransformPoint(Vec3(screen.x, screen.y, 0));
            local.z = 0;
        }
        if (options.yIndex >= 1)
            local.y += options.yIndexHeightFactor * (UIFactory::StackStep * static_cast<float>(options.yIndex));
        return local;
    }
    if (!parent) {
        parent = UIFactory::CanvasRoot();
        const Rect rect = parent->LocalRect();
        return {rect.min.x + rect.Size().x * 0.5f, rect.min.y + rect.Size().y * 0.5f, 0};
    }
    return {static_cast<float>(Screen::Width() / 2), static_cast<float>(Screen::Height() / 2), 0};
}

Task<> Fly(std::string value, UIFactory::FlightOptions options) {
    if (options.delay > 0)
        co_await Delay(options.delay);
    Ref<Node> parent = options.parent;
    Vec3 position = ChoosePosition(options, parent);
    Node& under = parent ? *parent : *UIFactory::InfoUI();
    // Texts over a fighter or at a point of their own are numbers and names in the scene; the rest are notices.
    const bool notice = options.notice || (!options.worldTransform && !options.customPosition);
    TextLabel& label = (notice ? NoticePrefab() : UIFactory::FlightTextPrefab()).Instantiate<TextLabel>(under);
    Node& node = notice ? *label.GetNode().Parent() : label.GetNode();
    if (notice) {
        std::erase_if(State().notices, [](const Ref<Node>& shown) { return !shown; });
        State().notices.emplace_back(node);
    }
    node.SetPivot(options.pivot);
    node.SetLocalPosition(position);
    label.SetOutlineColor(options.outlineColor);
    label.SetColor(options.textColor);
    label.SetText(std::move(value));
    if (notice) {
        // A notice stands beside what it speaks of and clear of the words it would pass over as it rises.
        node.Get<HintMark>()->About = options.about.Get();
        Layout::Rebuild(node);
        const Rect wanted = node.WorldRect();
        // Beside what it speaks of it stays where it is put; a notice of the whole screen rises as it goes.
        const float rise = options.about ? 0 : UIFactory::Rise * node.Parent()->WorldScale().y;
        const std::optional<Rect> about = options.about ? SeenOnScreen(*options.about) : std::nullopt;
        const Rect chosen = PlaceBeside(node, wanted, about, rise);
        node.SetPosition(node.Position() + Vec3(chosen.min - wanted.min, 0));
        position = node.LocalPosition();
    }
    float after = 0;
    if (options.isScale) {
        // A wide notice pops in less, so that it stays on the screen at the height of its pop too.
        float pop = UIFactory::PopScale;
        if (notice)
            pop =
                std::clamp(NoticeRoom / (std::min(label.PreferredWidth(), UIFactory::LineWidth) + 2 * NoticePadding.x),
                           NoticeLeastPop, pop);
        UIFactory::ShowEffect(node, UIFactory::PopSeconds, 0.1f, pop, Ref<Graphic>(label), false);
        after = UIFactory::PopSeconds;
    }
    if (!notice || !options.about)
        Tweens::LocalMoveY(node, position.y + UIFactory::Rise, UIFactory::RiseSeconds).SetDelay(after);
    Ref<Node> ref(node);
    Tween fade = notice ? Tweens::Fade(Ref<CanvasGroup>(*node.Get<CanvasGroup>()), 0.1f, UIFactory::FadeSeconds)
                        : Tweens::Fade(Ref<Graphic>(label), 0.1f, UIFactory::FadeSeconds);
    fade.SetDelay(after + UIFactory::RiseSeconds - UIFactory::FadeSeconds).OnComplete([ref] {
        if (ref)
            ref->Destroy();
    });
}

} // namespace

Ref<Node>& UIFactory::CanvasRoot() {
    return State().canvas;
}

Ref<Node>& UIFactory::InfoUI() {
    return State().info;
}

Prefab& UIFactory::FlightTextPrefab() {
    if (!State().flightText)
        State().flightText = ThemedFlightText();
    return State().flightText;
}

Ref<FixedCameraFrameView>& UIFactory::FixedCameraFrameView() {
    return State().frame;
}

Ref<ScreenBlocker>& UIFactory::ScreenBlocker() {
    return State().blocker;
}

Ref<FakeRewardedVideoDialog>& UIFactory::FakeRewardedVideoDialog() {
    return State().fakeVideo;
}

Event<>& UIFactory::OnResize() {
    return State().resized;
}

void UIFactory::Reset() {
    State().canvas = {};
    State().info = {};
    State().flightText = {};
    State().notice = {};
    State().notices.clear();
    State().frame = {};
    State().blocker = {};
    State().fakeVideo = {};
    State().resized.Clear();
}

Color UIFactory::RedTextColor() {
    return ui::theme::Bad;
}
Color UIFactory::BlueTextColor() {
    return ui::theme::Blue;
}
Color UIFactory::GreenTextColor() {
    return ui::theme::Good;
}
Color UIFactory::OrangeTextColor() {
    return ui::theme::Amber;
}
Color UIFactory::VioletTextColor() {
    return ui::theme::Purple;
}
Color UIFactory::YellowTextColor() {
    return ui::theme::Gold;
}
Color UIFactory::GreenOutlineColor() {
    return ui::theme::GoodInk;
}
Color UIFactory::RedOutlineColor() {
    return ui::theme::BadInk;
}
Color UIFactory::BleedingSpellHitColor() {
    return ui::theme::Red;
}

void UIFactory::FlightText(std::string value, FlightOptions options) {
    Fly(std::move(value), std::move(options)).Forget();
}

void UIFactory::FlightText(std::string value, bool isScale, Ref<Node> parent) {
    FlightText(std::move(value), FlightOptions{.isScale = isScale, .parent = std::move(parent)});
}

void UIFactory::ClearNotices() {
    for (const Ref<Node>& shown : std::exchange(State().notices, {}))
        if (shown)
            shown->Destroy();
}

void UIFactory::FlightError(std::string value) {
    FlightText(std::move(value), FlightOptions{.outlineColor = RedOutlineColor()});
}

void UIFactory::ShowEffect(const Ref<Node>& target, float duration, float startScale, float effectScale,
                           Ref<Graphic> isAlpha, bool isDestroy) {
    Node& node = *target;
    node.SetLocalScale(Vec3(startScale, startScale, 1));
    // Its text is read at the size that the pop leaves it at.
    node.GetOrAdd<script::RestingScale>().Scale = effectScale > 1 ? 1 : effectScale;
    const float half = duration * 0.5f;
    const float grow = effectScale > 1 ? half : duration;
    Tween last = Tweens::Scale(node, Vec3(effectScale, effectScale, 1), grow);
    if (isAlpha) {
        isAlpha->SetColor(isAlpha->GetColor().WithAlpha(0.5f));
        last = Tweens::Fade(isAlpha, 1, grow);
    }
    if (effectScale > 1)
        last = Tweens::Scale(node, Vec3(1, 1, 1), half).SetDelay(half);
    if (isDestroy)
        last.OnComplete([target] {
            if (target)
                target->Destroy();
        });
}

Color UIFactory::GetTextColorByHitType(int type, std::optional<Color> defaultColor) {
    switch (type) {
    case 1:
        return RedTextColor();
    case 2:
        return BlueTextColor();
    case 3:
        return GreenTextColor();
    case 4:
        return OrangeTextColor();
    case 5:
        return VioletTextColor();
    case 7:
        return YellowTextColor();
    case 8:
        return BleedingSpellHitColor();
    default:
        return defaultColor.value_or(WhiteTextColor);
    }
}

Color UIFactory::GetRarityColor(int rarity) {
    if (rarity < 0 || rarity > 3)
        Fail("rarity is out of range: {}", rarity);
    // Common shows no tint at all.
    return rarity == 0 ? WhiteTextColor.WithAlpha(0) : ui::theme::RarityColor(rarity);
}

PushButton& UIFactory::OnClick(PushButton& bt, std::function<void()> handler) {
    bt.Clicked.Add(std::move(handler));
    return bt;
}

ClickComponent& UIFactory::OnClick(Node& target, std::function<void()> handler) {
    ClickComponent& click = target.Add<ClickComponent>();
    click.ClickHandler = std::move(handler);
    return click;
}

Slider& UIFactory::OnSliderValueChanged(Slider& slider, std::function<void(float)> handler) {
    slider.ValueChanged.Add(std::move(handler));
    return slider;
}

} // namespace vm::game
