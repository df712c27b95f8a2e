#pragma once

#include "base/math.h"
#include "engine/scene/prefab.h"
#include "engine/ui/controls.h"

#include <functional>
#include <optional>
#include <string>

namespace vm {
class Graphic;
}

namespace vm::game {

class FakeRewardedVideoDialog;
class FixedCameraFrameView;
class ScreenBlocker;
class ClickComponent;

/// Where the game finds its shared UI roots, and the small factories over them: flying texts, the pop effect, click
/// wiring and the colours of hits and rarities.
class UIFactory {
public:
    /// The root canvas and the layer where texts fly; filled once when the UI is made.
    static Ref<Node>& CanvasRoot();
    static Ref<Node>& InfoUI();
    /// A flying text's template: a label, whose outline and colour each text sets. A themed one until changed.
    static Prefab& FlightTextPrefab();
    /// The frozen picture of the scene behind full-screen screens, the catcher of presses that lifts one element
    /// above all, and the stand-in video screen; the scene's, hidden at start-up.
    static Ref<game::FixedCameraFrameView>& FixedCameraFrameView();
    static Ref<game::ScreenBlocker>& ScreenBlocker();
    static Ref<game::FakeRewardedVideoDialog>& FakeRewardedVideoDialog();
    /// Raised when the screen changed size, once the camera has been fitted to it.
    static Event<>& OnResize();
    static void Reset();

    static constexpr Color WhiteTextColor = Color::Rgb(0xFFFFFF);
    static Color RedTextColor();
    static Color BlueTextColor();
    static Color GreenTextColor();
    static Color OrangeTextColor();
    static Color VioletTextColor();
    static Color YellowTextColor();
    static Color GreenOutlineColor();
    static Color RedOutlineColor();
    static Color BleedingSpellHitColor();

    struct FlightOptions {
        Ref<Node> worldTransform;
        Color outlineColor = GreenOutlineColor();
        Color textColor = WhiteTextColor;
        int yIndex = 0;
        float yIndexHeightFactor = 1;
        bool isScale = false;
        Ref<Node> parent;
        std::optional<Vec3> customPosition;
        float delay = 0;
        /// A word to the player on the notice's plate, also at a point of its own: a text of no position is one.
        bool notice = false;
        /// The point of the text that stands at its position, and that it pops in around.
        Vec2 pivot{0.5f, 0.5f};
        /// What a notice speaks of: it stands beside it, not on it.
        Ref<Node> about;
    };
    /// Pops in, rises, fades and goes; several fly side by side.
    static void FlightText(std::string value, FlightOptions options);
    static void FlightText(std::string value, bool isScale = true, Ref<Node> parent = {});
    /// Takes away the notices still shown, once what they warned of no longer holds.
    static void ClearNotices();
    /// White on red, at the centre of the root canvas.
    static void FlightError(std::string value);

    /// Grows the target from startScale past effectScale and back, fading the graphic in.
    static void ShowEffect(const Ref<Node>& target, float duration, float startScale, float effectScale,
                           Ref<Graphic> isAlpha = {}, bool isDestroy = true);

    static Color GetTextColorByHitType(int type, std::optional<Color> defaultColor = std::nullopt);
    static Color GetRarityColor(int rarity);

    static PushButton& OnClick(PushButton& bt, std::function<void()> handler);
    template <class T>
    static PushButton& OnClick(PushButton& bt, std::function<void(T)> handler, T arg) {
        return OnClick(bt, [handler = std::move(handler), arg] { handler(arg); });
    }
    template <class T1, class T2>
    static PushButton& OnClick(PushButton& bt, std::function<void(T1, T2)> handler, T1 a, T2 b) {
        return OnClick(bt, [handler = std::move(handler), a, b] { handler(a, b); });
    }
    static Slider& OnSliderValueChanged(Slider& slider, std::function<void(float)> handler);
    /// Any node: a new tap handler on it at every call.
    static ClickComponent& OnClick(Node& target, std::function<void()> handler);

    /// Seconds of a flying text.
    static constexpr float PopSeconds = 0.35f;
    /// How much larger than its size a text that pops in grows before it settles.
    static constexpr float PopScale = 1.5f;
    static constexpr float RiseSeconds = 2.0f;
    static constexpr float FadeSeconds = 0.7f;
    static constexpr float Rise = 100;
    static constexpr float StackStep = 28;
    /// The longest line of a flying text or a notice; a longer text wraps, so that it stays on the screen.
    static constexpr float LineWidth = 840;
};

} // namespace vm::game
