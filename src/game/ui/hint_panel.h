#pragma once

#include "base/event.h"
#include "base/task.h"
#include "engine/input/pointer.h"
#include "engine/ui/builder.h"

#include <memory>
#include <optional>

namespace vm::game {

enum class HintYAnchor { TopMiddle, BottomMiddle, Top, Bottom, Center };
enum class HintPanelViewType { A, B };

/// The element that a hint speaks of, and how far above its centre the hint goes, in its heights.
struct HintTarget {
    Ref<Node> Transform;
    float OffsetFactor = 0;
    bool UseTextSprites = false;
    std::optional<Color> TextSpriteColorOverride;
    bool operator==(const HintTarget&) const = default;
};

/// Inline icons of a hint's title: byte position in the title and the icon's key.
using HintTitleSprites = std::vector<std::pair<int, std::string>>;

/// Where a hint's texts come from.
class IHintData {
public:
    virtual ~IHintData() = default;
    virtual void GetHintData(std::string& title, std::string& desc) = 0;
};

/// A hint's texts with icons in its title.
struct HintDataEx {
    std::string Title;
    std::string Desc;
    std::optional<HintTitleSprites> TitleSprites;
};

/// Hint data that also gives title icons.
class IHintDataEx {
public:
    virtual ~IHintDataEx() = default;
    virtual HintDataEx GetHintData() = 0;
};

/// A source of hint texts computed from a target when the hint opens.
class IHintInvoke {
public:
    virtual ~IHintInvoke() = default;
    virtual void Invoke(std::string& title, std::string& desc) = 0;
};

template <class T>
using HintDelegate = std::function<void(T, std::string&, std::string&)>;

/// A delegate bound to its target.
template <class T>
struct HintDelegeteRef : IHintInvoke {
    HintDelegate<T> Delegate;
    T Target;

    HintDelegeteRef(HintDelegate<T> delegate, T target) : Delegate(std::move(delegate)), Target(std::move(target)) {}
    void Invoke(std::string& title, std::string& desc) override { Delegate(Target, title, desc); }
};

/// The one hint popup: a title and a text that slide and fade in above, below or beside what is held, kept inside the
/// safe area.
class HintPanel : public Component {
public:
    ui::Element Build();
    /// Starts hidden.
    void Init();
    void Show(const std::string& title, const std::string& desc, HintYAnchor yAnchor, int yPos,
              std::optional<HintTarget> target = std::nullopt, HintPanelViewType viewType = HintPanelViewType::A,
              float widthFactor = 1, const std::optional<HintTitleSprites>& titleSprites = std::nullopt);
    /// Takes the texts from the data, with title icons when it gives them.
    void Show(IHintData& data, HintYAnchor yAnchor, int yPos, std::optional<HintTarget> target = std::nullopt);
    void Hide();
    /// Names what the hint shown speaks of, a node on the screen or in the scene, and moves it beside that.
    void SpeaksOf(const Node& about);

    bool IsShown() const { return _isActive; }
    /// Counts the hints shown, so that a late hide can tell whether its hint is still the one up.
    int ShowCount() const { return _shows; }
    Node& Container() const { return *_containers.at(static_cast<std::size_t>(_view)); }
    std::string TitleText() const;
    std::string DescText() const;

    /// The shared popup, made under the root once.
    static HintPanel& Create(Node& root);
    static HintPanel* Instance();
    static constexpr float SlideSeconds = 0.15f;
    static constexpr float Slide = 50;
    static constexpr float EdgeRoom = 50;

private:
    void Place(HintYAnchor yAnchor, int yPos, const std::optional<HintTarget>& target);
    void Fit(HintYAnchor requested);
    void Animate(bool in);
    /// Narrows the shown view to its words, at most that wide.
    void FitToWords(float widest);
    void SetTitle(const std::string& title, const std::optional<HintTitleSprites>& titleSprites);
    Vec2 SlideStart() const;
    void SetDesc(const std::string& desc, const std::optional<HintTarget>& target);

    std::vector<Ref<Node>> _containers;
    std::vector<Ref<TextLabel>> _titles;
    std::vector<Ref<TextLabel>> _descs;
    std::vector<float> _defaultWidths;
    int _view = 0;
    int _shows = 0;
    bool _isActive = false;
    HintYAnchor _yAnchor = HintYAnchor::TopMiddle;
    int _yPos = 0;
    std::optional<HintTarget> _target;
    /// The look that was last placed; none before the first placement.
    std::optional<int> _placedView;
    /// Where the container rests once it has slid in.
    Vec2 _rest{0};
};

/// Press and hold on its node shows a hint; lifting hides it.
class HintComponent : public Component, public IPressHandler {
public:
    /// Wins over DataRef.
    std::shared_ptr<IHintInvoke> DelegateRef;
    IHintData* DataRef = nullptr;
    HintYAnchor YAnchor = HintYAnchor::TopMiddle;
    int YPos = 0;
    std::optional<HintTarget> Target;
    std::function<int()> YPosFunc;
    Ref<Node> Relative;
    HintPanelViewType ViewType = HintPanelViewType::A;
    float WidthFactor = 1;
    bool IsHintEnabled = true;
    /// Seconds that a quick tap leaves the hint up, for a cell too small to name what it holds; 0 hides it on release.
    float StayAfterTap = 0;
    Event<> OnHintActivate;

    HintComponent& Init(IHintData& data) {
        DataRef = &data;
        return *this;
    }
    template <class T>
    HintComponent& Init(HintDelegate<T> delegate, T target) {
        DelegateRef = std::make_shared<HintDelegeteRef<T>>(std::move(delegate), std::move(target));
        return *this;
    }
    /// Texts from a plain function, as a delegate with no target.
    HintComponent& Init(std::function<void(std::string&, std::string&)> texts) {
        return Init<int>([texts = std::move(texts)](int, std::string& title, std::string& desc) { texts(title, desc); },
                         0);
    }
    void SetTarget(std::optional<HintTarget> target) { Target = std::move(target); }
    void SetTargetTextSpriteColorOverride(Color color) {
        if (Target)
            Target->TextSpriteColorOverride = color;
    }

    void OnPointerDown(PointerEvent& event) override;
    void OnPointerUp(PointerEvent& event) override;

    /// Longer than this, a press is a hold, and lifting it hides the hint at once.
    static constexpr double TapSeconds = 0.35;

protected:
    void OnCreated() override;
    void OnDisabled() override;

private:
    Task<> HideLater(int shown);

    double _pressedAt = 0;
    std::optional<Task<>> _hideLater;
};

/// Hint texts from two localisation keys.
class HintDataComponent : public Component, public IHintData {
public:
    std::optional<std::string> TitleKey;
    std::optional<std::string> DescKey;
    void GetHintData(std::string& title, std::string& desc) override;
};

} // namespace vm::game
