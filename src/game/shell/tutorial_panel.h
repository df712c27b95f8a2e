#pragma once

#include "base/task.h"
#include "engine/tween/tween.h"
#include "engine/ui/builder.h"
#include "game/ui/hint_panel.h"

#include <functional>
#include <optional>
#include <string>

namespace vm {
class CanvasGroup;
class Image;
class PushButton;
} // namespace vm

namespace vm::game {

/// The shape of the hole that the overlay leaves over what is to be touched.
enum class TutorialTapStyle { Circle = 0, SoftSquare = 1 };

/// The tutorial's overlay over every screen: a dark fill with a hole over what the player must touch, which takes
/// every touch outside the hole; a hand that shows the gesture (tap, hold or drag); the step's words in the shared
/// hint popup; and a button over everything for steps that wait for a tap anywhere. Positions are in the overlay's
/// own space unless a call says otherwise.
class TutorialPanel : public Component {
public:
    ui::Element Build();

    Ref<CanvasGroup> m_CanvasGroup;
    Ref<Node> m_TutorialFill;
    Ref<Node> m_TutorialMask;
    Ref<Image> m_TutorialMaskSprite;
    Ref<Node> m_TutorialTapImage, m_TutorialHoldImage, m_TutorialScrollImage;
    Ref<Node> m_BgBlocker;
    Ref<PushButton> m_TutorialButton;
    /// The developer's way out of the tutorial; only developer builds, in developer mode, show it.
    Ref<PushButton> m_SkipTutorialButton;

#ifdef NDEBUG
    static constexpr bool HasDeveloperTools = false;
#else
    static constexpr bool HasDeveloperTools = true;
#endif
    /// Every step done and no fight waiting, as for a player who has finished them; the castle opens.
    static Task<> DebugSkipTutorial();

    /// The hole: none when either size is 0.
    void SetupMask(TutorialTapStyle style, Vec3 maskPosition, float maskSizeW, float maskSizeH);
    /// Clears the marks, sets the hole and, unless the position is zero, puts the tapping hand there.
    void ShowTapScreen(TutorialTapStyle style, Vec3 maskPosition, Vec3 position, float maskSizeW, float maskSizeH);
    void ShowHoldScreen(TutorialTapStyle style, Vec3 maskPosition, Vec3 position, float maskSizeW, float maskSizeH);
    /// The same with world positions of interface elements; a zero position stays zero.
    void ShowTapScreenCanvasPosition(TutorialTapStyle style, Vec3 maskPosition, Vec3 position, float maskSizeW,
                                     float maskSizeH);
    /// Paints the hands' pictures now, so that the first hand shown in a fight costs its frame nothing.
    void PaintHandsAhead() const;
    /// The tapping hand on an interface element, so many canvas units right of its pivot, following it while it
    /// moves, as a dialog does while it opens; no hole.
    void ShowTapScreenOn(TutorialTapStyle style, const Node& target, float shift = 0);
    /// The same with points of the 3D scene, seen through the camera.
    void ShowTapScreenWorldPosition(TutorialTapStyle style, Vec3 maskPosition, Vec3 position, float maskSizeW,
                                    float maskSizeH);
    void ShowHoldScreenWorldPosition(TutorialTapStyle style, Vec3 maskPosition, Vec3 position, float maskSizeW,
                                     float maskSizeH);
    /// A hand that drags from one point to another, over and over: a second to get there, then a rest. Given the
    /// element that it drags, it stands over the dialog that holds that element, even one not yet shown.
    void ShowScrollScreenPosition(TutorialTapStyle style, Vec3 from, Vec3 to, Vec3 maskPosition, float maskSizeW,
                                  float maskSizeH, const Node* on = nullptr);
    /// The same towards a point of the 3D scene, which the drag keeps reaching while the camera moves.
    void ShowScrollScreenToWorldPosition(TutorialTapStyle style, Vec3 from, Vec3 toWorld);
    /// The step's words, by their key, in the shared hint popup.
    void ShowTutorialHint(const std::string& langKey, HintYAnchor yAnchor, int yPos);
    /// A press anywhere runs the handler; nothing else takes one meanwhile.
    void ShowTutorialButton(std::function<void()> handler);
    /// Takes every mark away; the overlay itself stays on.
    void HideTutorial();

    /// A point of a node as the overlay's own space sees it.
    Vec3 LocalPointOf(const Node& node) const;
    bool IsMaskShown() const;
    bool IsHandShown() const;
    bool IsButtonShown() const;
    /// Whether the tap hand stands on that element now.
    bool IsTapHandOn(const Node& target) const;
    const Tween& HandSequence() const { return sequence; }

    static constexpr float ScrollMoveSeconds = 1;
    static constexpr float ScrollLoopSeconds = 1.5f;

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;

private:
    void OnLateUpdate() override;
    void ShowHand(Node& hand, Vec3 position);
    Vec3 WorldToLocal(Vec3 world) const;
    Vec3 SceneToLocal(Vec3 world) const;
    void PlaceMask(Vec3 maskPosition);
    /// The marks just drawn stand over that dialog, or over what is on top now.
    void DrawnOver(const Node* target = nullptr);
    /// Whether a screen or dialog covers what the marks point at: one opened over the dialog they were drawn on, or
    /// a view inside it that the tutorial must not cover.
    bool IsCovered() const;
    bool IsUnderPopUp() const;
    void ShowMarks(bool shown);

    /// Points of the 3D scene that the hand and the hole stay on: a step often begins while the camera still moves.
    std::optional<Vec3> _handInScene, _maskInScene;
    /// An interface element that the hand stays on, and how far right of it.
    Ref<const Node> _handOn;
    float _handShift = 0;
    /// The dialog that the marks were drawn on; none while they were drawn with no dialog open.
    Ref<const Node> _drawnOn;
    bool _drawnOnDialog = false;
    /// What the marks point at, when the screen named it; else the dialog they were drawn on.
    Ref<const Node> _pointsAt;
    /// The hint popup's count of shows when it took the step's words, which it holds until it shows another hint.
    int _hintShow = -1;
    bool _marksShown = true;

    Tween sequence;
    std::vector<Tween> _handPulses;
};

/// Put on a view that the tutorial must not cover, such as a pause: while the view is shown the overlay and the step's
/// words are invisible and let every touch through.
class HidesTutorial : public Component {
public:
    /// How many such views are shown now.
    static int Shown();

protected:
    void OnEnabled() override;
    void OnDisabled() override;
};

} // namespace vm::game
