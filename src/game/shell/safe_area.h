#pragma once

#include "base/event.h"
#include "base/task.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"

namespace vm {
class ScrollView;
}

namespace vm::game {

/// Stretches its rectangle over the screen's safe area, and tells when it did.
class SafeArea : public Component {
public:
    bool m_RefreshOnDimensionsChange = false;
    Event<> Refreshed;

    void Refresh();
    bool HasSafeAreaTop() const;
    bool HasSafeAreaBottom() const;
    Node& rt() const { return GetNode(); }

protected:
    void OnStart() override;
    void OnResized() override;

private:
    bool _refreshing = false;
};

/// The safe area of the main canvas and its two edge lines, which panels pin themselves to unless given their own.
struct SafeAreaLines {
    Ref<SafeArea> safeArea;
    Ref<Node> topLine;
    Ref<Node> bottomLine;

    static SafeAreaLines& Default();
};

/// Pins a panel's top edge to the safe area's top line, or its bottom edge to the bottom line, moved out by a share of
/// its height.
class SafeAreaPanel : public Component {
public:
    enum class SafeAreaProviderType { Default = 0, SerializeField = 1 };
    enum class Mode { Unset = 0, Top = 1, Bottom = 2 };

    SafeAreaProviderType m_SafeAreaProviderType = SafeAreaProviderType::Default;
    SafeAreaLines m_Custom;
    Mode m_Mode = Mode::Unset;
    float m_PosOffsetFactor = 0;

    /// The provider, chosen on the first read.
    const SafeAreaLines& Provider();
    void AdjustPos();

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    std::optional<SafeAreaLines> _provider;
    Connection _refreshed;
};

/// Makes its rectangle cover the whole main canvas, or another rectangle given to it.
class FullScreenStretcher : public Component {
public:
    void Refresh();
    Node* RootCanvasRT() const;
    void OverrideRootCanvasAndRefresh(Node& root);

protected:
    void OnCreated() override;
    void OnResized() override;

private:
    Ref<Node> _overrideRootCanvasRT;
    bool _refreshing = false;
};

/// Scrolls a view so that an item comes into sight, at once or smoothly.
class ScrollViewFocusFunctions {
public:
    static Vec2 CalculateFocusedScrollPosition(const ScrollView& view, const Node& item, bool forceVertical = false,
                                               bool forceHorizontal = false);
    /// For a point in the content's own space.
    static Vec2 CalculateFocusedScrollPosition(const ScrollView& view, Vec2 point, bool forceVertical = false,
                                               bool forceHorizontal = false);
    static void FocusOnItem(ScrollView& view, const Node& item);
    /// Takes 1/speed seconds of real time, fast at first; with tryFinishEarly it stops once the view stops moving.
    static Task<> FocusOnItemCoroutine(Ref<ScrollView> view, Ref<Node> item, float speed, bool forceVertical,
                                       bool forceHorizontal, bool tryFinishEarly);
};

/// Keeps a panel stretched over its canvas inside the safe area, following the safe area, the screen and the scale.
class PinToSafeArea : public Component {
public:
    Vec2 GetScreenSize() const;
    float GetParentCanvasScaleFactor() const;
    void ApplySafeArea();

    Rect m_LastSafeArea;
    Vec2 m_LastScreenSize{0};
    float m_LastParentCanvasScaleFactor = 0;

protected:
    void OnStart() override;

private:
    void OnUpdate() override;
    Ref<Node> m_ParentCanvas;
};

} // namespace vm::game
