/*
 * Fits interface rectangles to the screen's safe area or a canvas, and scrolls views to their
 * items. SafeArea places itself through its anchors and then fires Refreshed, at which the enabled
 * panels listening to it move to their line. PinToSafeArea waits for no event and compares the
 * screen's values on its updates instead. The scroll functions turn an item into a point of the
 * content and that point into a normalized position, set at once or over several frames. The
 * arithmetic for anchors, offsets and pinned heights comes from screen_fit.
 */
#include "game/shell/safe_area.h"

#include "base/frame_loop.h"
#include "base/log.h"
#include "engine/scene/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "game/shell/screen_fit.h"
#include "game/ui/ui_factory.h"

#include <array>
#include <cmath>

namespace vm::game {

// The safe area.

void SafeArea::OnStart() {
    Refresh();
}

// Placing the node can itself report a resize, so _refreshing keeps Refresh from starting again
// inside its own run.
void SafeArea::OnResized() {
    if (m_RefreshOnDimensionsChange && !_refreshing)
        Refresh();
}

void SafeArea::Refresh() {
    const Anchors anchors = SafeAreaAnchors(Screen::SafeArea(), Screen::Size());
    _refreshing = true;
    GetNode().SetAnchors(anchors.min, anchors.max);
    GetNode().SetOffsets(Vec2(0), Vec2(0));
    // Cleared before the listeners run; the event comes last so that they measure the new
    // rectangle.
    _refreshing = false;
    Refreshed();
}

// Answers from the node's anchors, not from the screen: a safe area that ends at 1900 of 2000
// gives 0.95 at the last Refresh, so there is a strip above it.
bool SafeArea::HasSafeAreaTop() const {
    return GetNode().AnchorMax().y < 1;
}

bool SafeArea::HasSafeAreaBottom() const {
    return GetNode().AnchorMin().y > 0;
}

SafeAreaLines& SafeAreaLines::Default() {
    static SafeAreaLines lines;
    return lines;
}

// A panel pinned to a safe line.

const SafeAreaLines& SafeAreaPanel::Provider() {
    // The lines are copied once and kept, so the chosen source must be filled before the first
    // read; a later change to Default() or m_Custom does not reach this panel.
    if (!_provider) {
        switch (m_SafeAreaProviderType) {
        case SafeAreaProviderType::SerializeField:
            _provider = m_Custom;
            break;
        case SafeAreaProviderType::Default:
            _provider = SafeAreaLines::Default();
            break;
        default:
            Fail("unexpected m_SafeAreaProviderType: '{}', this: '{}'", static_cast<int>(m_SafeAreaProviderType),
                 GetNode().FullName());
        }
    }
    return *_provider;
}

void SafeAreaPanel::OnEnabled() {
    const SafeAreaLines& provider = Provider();
    if (provider.safeArea)
        _refreshed = provider.safeArea->Refreshed.Subscribe([this] { AdjustPos(); });
    // The safe area may have refreshed before this panel began to listen, so it is also placed
    // right away.
    AdjustPos();
}

void SafeAreaPanel::OnDisabled() {
    _refreshed = {};
}

void SafeAreaPanel::AdjustPos() {
    const SafeAreaLines& provider = Provider();
    if (m_Mode != Mode::Top && m_Mode != Mode::Bottom) {
        Log::Error("unexpected m_Mode={}, this={}", static_cast<int>(m_Mode), GetNode().FullName());
        return;
    }
    const bool top = m_Mode == Mode::Top;
    const Ref<Node>& line = top ? provider.topLine : provider.bottomLine;
    if (!line)
        return;
    Node& node = GetNode();
    // The height is taken in world units because PinnedPanelY adds it to the line's position.
    const float height = node.WorldRect().Height();
    const Vec3 position = node.Position();
    node.SetPosition(
        {position.x, PinnedPanelY(top, line->Position().y, height, node.Pivot().y, m_PosOffsetFactor), position.z});
}

// A rectangle over the whole canvas.

void FullScreenStretcher::OnCreated() {
    Refresh();
}

void FullScreenStretcher::OnResized() {
    if (!_refreshing)
        Refresh();
}

Node* FullScreenStretcher::RootCanvasRT() const {
    if (_overrideRootCanvasRT)
        return _overrideRootCanvasRT.Get();
    return UIFactory::CanvasRoot() ? UIFactory::CanvasRoot().Get() : nullptr;
}

void FullScreenStretcher::OverrideRootCanvasAndRefresh(Node& root) {
    _overrideRootCanvasRT = Ref<Node>(root);
    Refresh();
}

void FullScreenStretcher::Refresh() {
    Node* reference = RootCanvasRT();
    // The walk does not stop at the first canvas, so the outermost one above the node wins,
    // whereas PinToSafeArea takes the nearest.
    if (!reference)
        for (Node* parent = GetNode().Parent(); parent; parent = parent->Parent())
            if (parent->Get<Canvas>())
                reference = parent;
    if (!reference)
        return;
    _refreshing = true;
    Node& node = GetNode();
    node.SetSize(Vertical, reference->Size().y);
    node.SetSize(Horizontal, reference->Size().x);
    // A position is that of the pivot, so the two rectangles coincide when their pivots are alike.
    // The node keeps its own z.
    const Vec3 at = reference->Position();
    node.SetPosition({at.x, at.y, node.Position().z});
    _refreshing = false;
}

// Focusing a scroll view.

Vec2 ScrollViewFocusFunctions::CalculateFocusedScrollPosition(const ScrollView& view, Vec2 point, bool forceVertical,
                                                              bool forceHorizontal) {
    Vec2 position = view.NormalizedPosition();
    // The viewport is the content's parent.
    const Node* viewport = view.Content ? view.Content->Parent() : nullptr;
    if (!viewport)
        return position;
    const Node& content = *view.Content;
    const Vec2 contentSize = content.Size();
    const Vec3 scale = content.LocalScale();
    const Vec2 viewSize = viewport->Size();
    // Aims to put the point in the middle of the view. At scale 1, with content 1000 wide, a view
    // of 200 and a point at 500, (500 - 100) / 800 gives 0.5; a point at 50 falls below 0 and is
    // clamped to the edge. The size test keeps the divisor above zero, and forcing an axis does
    // not skip it.
    if ((view.ScrollsHorizontally || forceHorizontal) && contentSize.x * scale.x > viewSize.x)
        position.x = Clamp((point.x * scale.x - viewSize.x * 0.5f) / (contentSize.x * scale.x - viewSize.x), 0.f, 1.f);
    if ((view.ScrollsVertically || forceVertical) && contentSize.y * scale.y > viewSize.y)
        position.y = Clamp((point.y * scale.y - viewSize.y * 0.5f) / (contentSize.y * scale.y - viewSize.y), 0.f, 1.f);
    return position;
}

Vec2 ScrollViewFocusFunctions::CalculateFocusedScrollPosition(const ScrollView& view, const Node& item,
                                                              bool forceVertical, bool forceHorizontal) {
    if (!view.Content)
        return view.NormalizedPosition();
    const Node& content = *view.Content;
    // The item's centre in the content's space, counted from the content's lower left corner.
    const Vec3 world = item.TransformPoint(Vec3(item.LocalRect().Center(), 0));
    const Vec3 local = content.InverseTransformPoint(world);
    // Local points count from the pivot: in content 1000 high with a pivot y of 1, a centre at
    // -300 becomes 700.
    const Vec2 point = Vec2(local) + content.Size() * content.Pivot();
    return CalculateFocusedScrollPosition(view, point, forceVertical, forceHorizontal);
}

void ScrollViewFocusFunctions::FocusOnItem(ScrollView& view, const Node& item) {
    view.SetNormalizedPosition(CalculateFocusedScrollPosition(view, item, false, false));
}

Task<> ScrollViewFocusFunctions::FocusOnItemCoroutine(Ref<ScrollView> view, Ref<Node> item, float speed,
                                                      bool forceVertical, bool forceHorizontal, bool tryFinishEarly) {
    if (!view || !item)
        co_return;
    // A list filled just now is placed first, or the item would be aimed at where it stood before.
    const auto aim = [&] {
        Layout::Flush();
        return CalculateFocusedScrollPosition(*view, *item, forceVertical, forceHorizontal);
    };
    Vec2 target = aim();
    // Content that still fits the view rests where it is, whatever its position reads: there is nothing to glide from.
    const Rect content = view->ContentBounds();
    const Rect shown = view->ViewRect();
    const std::array<bool, 2> rests{content.Size().x <= shown.Size().x, content.Size().y <= shown.Size().y};
    Vec2 start = view->NormalizedPosition();
    std::optional<Vec2> last;
    float t = 0;
    view->SetNormalizedPosition(start);
    for (;;) {
        if (tryFinishEarly) {
            const Vec2 actual = view->NormalizedPosition();
            if (last) {
                const Vec2 moved = *last - actual;
                // Compares the positions of two successive rounds, so it can end the glide from
                // the second round on. A squared distance this small means a move under 0.00001 of
                // the range; the rest is then covered in one jump.
                if (moved.x * moved.x + moved.y * moved.y < 0.0000000001f) {
                    view->SetNormalizedPosition(target);
                    co_return;
                }
            }
            last = actual;
        }
        co_await NextFrame();
        // Either may have gone during the wait, and aim reads both.
        if (!view || !item)
            co_return;
        // Rows that grow or arrive while the view glides move the item: keep aiming at where it is now.
        target = aim();
        // With start equal to target, the blend below yields the target itself on that axis.
        for (const Axis axis : {Horizontal, Vertical})
            if (rests[axis])
                start[axis] = target[axis];
        // Real time, so that a faster or paused game scrolls alike.
        t += speed * FrameLoop::UnscaledDeltaTime();
        // Needs a speed above zero, or t never gets here. A speed of 2 ends the glide after half a
        // second.
        if (t >= 1) {
            view->SetNormalizedPosition(target);
            co_return;
        }
        // Half the time covers three quarters of the way: t = 0.5 gives 0.75.
        const float eased = 1 - (1 - t) * (1 - t);
        view->SetNormalizedPosition(start + (target - start) * eased);
    }
}

// The pin.

Vec2 PinToSafeArea::GetScreenSize() const {
    return Screen::Size();
}

float PinToSafeArea::GetParentCanvasScaleFactor() const {
    return m_ParentCanvas ? Canvas::ScaleFactor() : 0.f;
}

void PinToSafeArea::OnStart() {
    // Looked up once, at the start; a later move under another canvas is not noticed.
    for (Node* parent = GetNode().Parent(); parent; parent = parent->Parent())
        if (parent->Get<Canvas>()) {
            m_ParentCanvas = Ref<Node>(*parent);
            break;
        }
}

void PinToSafeArea::OnUpdate() {
    const Rect safe = Screen::SafeArea();
    // The scale is compared too, so a canvas that gets its scale only after the first pass has the
    // offsets worked out again.
    if (safe.min == m_LastSafeArea.min && safe.max == m_LastSafeArea.max && GetScreenSize() == m_LastScreenSize &&
        GetParentCanvasScaleFactor() == m_LastParentCanvasScaleFactor)
        return;
    ApplySafeArea();
}

void PinToSafeArea::ApplySafeArea() {
    const Rect safe = Screen::SafeArea();
    const float scale = GetParentCanvasScaleFactor();
    const Anchors offsets = SafeAreaPinOffsets(safe, GetScreenSize(), scale);
    GetNode().SetOffsets(offsets.min, offsets.max);
    // These must hold the values just applied, or OnUpdate would apply and log again on its next
    // run.
    m_LastSafeArea = safe;
    m_LastScreenSize = GetScreenSize();
    m_LastParentCanvasScaleFactor = scale;
    Log::Info("ApplySafeArea end, frame '{}', this={}", FrameLoop::FrameCount(), GetNode().FullName());
}

} // namespace vm::game
