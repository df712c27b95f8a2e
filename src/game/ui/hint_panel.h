#pragma once

#include "base/event.h"
#include "engine/input/pointer.h"
#include "engine/ui/builder.h"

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

/// Where a hint's texts come from.
class IHintData {
public:
    virtual ~IHintData() = default;
    virtual void GetHintData(std::string& title, std::string& desc) = 0;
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
              float widthFactor = 1);
    void Show(IHintData& data, HintYAnchor yAnchor, int yPos, std::optional<HintTarget> target = std::nullopt);
    void Hide();

    bool IsShown() const { return _isActive; }
    Node& Container() const { return *_containers.at(static_cast<std::size_t>(_view)); }
    std::string TitleText() const;
    std::string DescText() const;

    /// The shared popup, made under the root once.
    static HintPanel& Create(Node& root);
    static HintPanel* Instance();
    static constexpr float SlideSeconds = 0.15f;
    static constexpr float Slide = 40;
    static constexpr float EdgeRoom = 50;

private:
    void Place(HintYAnchor yAnchor, int yPos, const std::optional<HintTarget>& target);
    void Fit(HintYAnchor requested);
    void Animate(bool in);

    std::vector<Ref<Node>> _containers;
    std::vector<Ref<TextLabel>> _titles;
    std::vector<Ref<TextLabel>> _descs;
    std::vector<float> _defaultWidths;
    int _view = 0;
    bool _isActive = false;
    HintYAnchor _yAnchor = HintYAnchor::TopMiddle;
    int _yPos = 0;
    std::optional<HintTarget> _target;
};

/// Press and hold on its node shows a hint; lifting hides it.
class HintComponent : public Component, public IPressHandler {
public:
    std::function<void(std::string&, std::string&)> DelegateRef;
    IHintData* DataRef = nullptr;
    HintYAnchor YAnchor = HintYAnchor::TopMiddle;
    int YPos = 0;
    std::optional<HintTarget> Target;
    std::function<int()> YPosFunc;
    Ref<Node> Relative;
    HintPanelViewType ViewType = HintPanelViewType::A;
    float WidthFactor = 1;
    bool IsHintEnabled = true;
    Event<> OnHintActivate;

    HintComponent& Init(IHintData& data) {
        DataRef = &data;
        return *this;
    }
    void SetTarget(std::optional<HintTarget> target) { Target = std::move(target); }

    void OnPointerDown(PointerEvent& event) override;
    void OnPointerUp(PointerEvent& event) override;

protected:
    void OnCreated() override;
};

/// Hint texts from two localisation keys.
class HintDataComponent : public Component, public IHintData {
public:
    std::optional<std::string> TitleKey;
    std::optional<std::string> DescKey;
    void GetHintData(std::string& title, std::string& desc) override;
};

} // namespace vm::game
