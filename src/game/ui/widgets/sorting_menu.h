#pragma once

#include "base/event.h"
#include "base/task.h"
#include "engine/ui/builder.h"
#include "game/ui/widgets/ui_text.h"

#include <optional>

namespace vm::game {

/// One entry of the sorting menu: a sort order's name on a background that shows whether it is the current one.
class SortingMenuItem : public Component {
public:
    Ref<PushButton> m_Button;
    Ref<Image> m_Bg;
    Ref<UIText> m_Text;
    UITextStylePtr m_ActiveTextStyle;
    std::string m_ActiveBgReferenceSprite;
    UITextStylePtr m_InactiveTextStyle;
    std::string m_InactiveBgReferenceSprite;
    Event<SortingMenuItem&> Clicked;

    PushButton* Button() const { return m_Button.Get(); }
    const std::string& SortingType() const { return _sortingType; }
    bool IsSelected() const { return !_sortingType.empty() && _sortingType == _curSortingType; }

    /// The key is also the text's language key.
    void Refresh(const std::string& sortingType, const std::string& curSortingType);

    static ui::Of<SortingMenuItem> Template();

protected:
    void OnCreated() override;

private:
    std::string _sortingType;
    std::string _curSortingType;
};

/// A drop-down of sort orders: the current one as its title, the others listed while it is open.
class SortingMenuPanel : public Component {
public:
    /// Closes the open drop-down.
    Ref<PushButton> m_HideButton;
    /// Behind the open drop-down.
    Ref<Node> m_BlockImage;
    Ref<Node> m_Content;
    /// The first is the title.
    std::vector<Ref<SortingMenuItem>> m_SortingMenuItems;
    Event<SortingMenuItem&> TitleItemClicked;
    Event<SortingMenuItem&> DropDownItemClicked;

    Node* Content() const { return m_Content.Get(); }
    const std::vector<Ref<SortingMenuItem>>& SortingMenuItems() const { return m_SortingMenuItems; }
    bool SelectionMode() const { return _selectionMode; }

    void Assign(std::vector<std::string> sortingTypes, std::string curSortingType, bool selectionMode);

    /// A title and room for that many other orders.
    static ui::Of<SortingMenuPanel> Template(int dropDownItems);

protected:
    void OnCreated() override;

private:
    std::vector<std::string> _sortingTypes;
    std::string _curSortingType;
    bool _selectionMode = false;
};

/// A line of tips that changes every few seconds while it is shown, never to one of the last few.
class HintsPanel : public Component {
public:
    std::vector<std::string> m_Keys;
    /// Seconds of real time each tip stays.
    float m_KeyDuration = 3;
    /// How many of the last tips the next may not be.
    int m_KeyExclusionDepth = 2;
    Ref<TextLabel> m_Text;

    const std::vector<std::string>& PreviousKeys() const { return _prevKeys; }

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    Task<> Rotate();
    void PickTip();
    void Cancel();

    std::optional<Task<>> _cts;
    std::vector<std::string> _prevKeys;
};

} // namespace vm::game
