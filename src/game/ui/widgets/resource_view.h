#pragma once

#include "base/event.h"
#include "engine/ui/builder.h"
#include "game/ui/widgets/ui_text.h"

#include <optional>

namespace vm::game {

class UIButton;

/// A live counter of one of the player's resources, with the castle's capacity for the capped kinds.
class ResourceView : public Component {
public:
    std::string m_Kind;
    Ref<TextLabel> m_Text;
    bool m_HasIcon = false;
    Ref<Image> m_Icon;
    /// Loads the kind's icon itself at each refresh.
    bool m_IsLoadIcon = false;
    bool m_IsSmallIcon = false;

    const std::string& Kind() const { return m_Kind; }
    int Count() const { return _count; }
    /// Absent for the kinds that the castle stores without limit.
    std::optional<int> Capacity() const { return _capacity; }

    /// Shows that count, or what the player holds when absent.
    void Refresh(std::optional<int> customCount = std::nullopt);
    /// Also calls the handler once at once.
    [[nodiscard]] Connection Refreshed(std::function<void()> handler);

    /// A counter of the kind: icon, amount, and the "+" that opens the shop when withAdd.
    static ui::Of<ResourceView> Template(const std::string& kind, bool withAdd = false);

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    int _count = 0;
    std::optional<int> _capacity;
    Event<> _refreshed;
    Connection _costChanged;
};

/// A fill bar of a view's amount against its capacity, with an optional tooltip of the two.
class ResourceProgressbar : public Component {
public:
    Ref<ResourceView> m_ResourceView;
    /// Its width is the full bar.
    Ref<Node> m_FillerMaxArea;
    Ref<Node> m_Filler;
    bool m_HasHint = false;
    Ref<Node> m_HintPoint;
    Ref<PushButton> m_ShowHintButton;
    bool m_EnableHint = true;

    const std::string& Kind() const { return m_ResourceView->Kind(); }
    int Count() const { return m_ResourceView->Count(); }
    std::optional<int> Capacity() const { return m_ResourceView->Capacity(); }
    float Fraction() const { return _fraction; }

    void Refresh();

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;

private:
    void ShowHint();

    float _fraction = 0;
    Connection _viewRefreshed;
};

/// The "+" beside a resource view that opens the shop on the section that sells it.
class ResourceAddButton : public Component {
public:
    enum class ActionType : std::int32_t { Unset = 0, ShowShop = 1 };

    Ref<ResourceView> m_ResourceView;
    ActionType m_ActionType = ActionType::Unset;
    Ref<UIButton> m_Button;

    /// Opens the shop focused on the section of a kind; the shop sets it.
    static std::function<void(const std::string& kind)>& ShopOpener();

protected:
    void OnCreated() override;
    void OnEnabled() override;

private:
    void OnPressed();
};

} // namespace vm::game
