#pragma once

#include "engine/ui/builder.h"

namespace vm::game {

/// The full-screen catcher of presses that floats one element above everything else.
class ScreenBlocker : public Component {
public:
    static constexpr int sortingOrder = 31000;

    Ref<Canvas> m_Canvas;
    Ref<Image> m_Image;
    Ref<PushButton> m_Button;

    /// Lifts the canvas, when given, one above the blocker. A press runs the action; the action decides on hiding.
    void Show(std::function<void()> onClick, Ref<Canvas> elemCanvas = {});
    void Hide();
    bool IsShown() const { return GetNode().IsActive(); }

    static ui::Of<ScreenBlocker> Template();

protected:
    void OnCreated() override;

private:
    void OnButtonClicked();
    void RestoreCanvas();

    std::function<void()> _onClick;
    Ref<Canvas> _elemCanvas;
    bool _elemCanvas_Prev_overrideSorting = false;
    int _elemCanvas_Prev_sortingOrder = 0;
    bool _wasSender = false;
};

/// A block image held up while any requester wants it.
class SimpleUIBlocker : public Component {
public:
    Ref<Node> m_BlockImage;

    void TryActivate(const Object& requester);
    /// Removes every entry of the requester.
    void TryDeactivate(const Object& requester);
    bool IsShowBlock() const;

protected:
    void OnEnabled() override;

private:
    void Refresh();

    std::vector<std::pair<const Object*, AliveToken>> _blockerRequesters;
};

} // namespace vm::game
