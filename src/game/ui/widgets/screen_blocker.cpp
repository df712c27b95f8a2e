/*
 * Covers the screen to catch presses, either beneath one lifted element or as a plain image that
 * several objects can ask for. Show saves the element canvas's sorting, raises the blocker to its
 * fixed order with the element one above it, and keeps the action for a press; Hide undoes this.
 * Nothing hides the blocker after the action has run, so the action itself has to call Hide.
 * SimpleUIBlocker instead keeps a list of requesters with life tokens, and its image shows while
 * that list still holds an entry once the dead ones are dropped.
 */
#include "game/ui/widgets/screen_blocker.h"

#include "engine/ui/canvas.h"
#include "kit/quorvane.h"

namespace vm::game {

void ScreenBlocker::OnCreated() {
    if (m_Button)
        m_Button->Clicked.Add(this, [this] { OnButtonClicked(); });
}

void ScreenBlocker::Show(std::function<void()> onClick, Ref<Canvas> elemCanvas) {
    // A second show must not remember the first lifted canvas's raised order as its own.
    RestoreCanvas();
    _onClick = std::move(onClick);
    _elemCanvas = elemCanvas;
    _elemCanvas_Prev_overrideSorting = elemCanvas ? elemCanvas->OverrideSorting : false;
    _elemCanvas_Prev_sortingOrder = elemCanvas ? elemCanvas->SortingOrder : 0;
    // Lets a press tell a blocker shown without a canvas from one whose canvas reference has since
    // gone empty.
    _wasSender = static_cast<bool>(elemCanvas);
    GetNode().SetAsLastSibling();
    GetNode().SetActive(true);
    if (m_Canvas) {
        m_Canvas->OverrideSorting = true;
        m_Canvas->SortingOrder = sortingOrder;
    }
    if (elemCanvas) {
        elemCanvas->OverrideSorting = true;
        elemCanvas->SortingOrder = sortingOrder + 1;
    }
}

void ScreenBlocker::RestoreCanvas() {
    if (_elemCanvas) {
        _elemCanvas->OverrideSorting = _elemCanvas_Prev_overrideSorting;
        _elemCanvas->SortingOrder = _elemCanvas_Prev_sortingOrder;
    }
    _elemCanvas = {};
}

void ScreenBlocker::Hide() {
    RestoreCanvas();
    _onClick = nullptr;
    _elemCanvas_Prev_overrideSorting = false;
    _elemCanvas_Prev_sortingOrder = 0;
    _wasSender = false;
    GetNode().SetActive(false);
}

void ScreenBlocker::OnButtonClicked() {
    // The lifted element is gone while the blocker is still up, so the action is dropped and the
    // screen is freed.
    if (_wasSender && !_elemCanvas) {
        Quorvane::ReportError("ScreenBlocker",
                              "OnButtonClicked: error, '_wasSender but null _elemCanvas', will force hide and stop");
        Hide();
        return;
    }
    if (_onClick) {
        // The action may show the blocker again with another.
        const std::function<void()> action = _onClick;
        action();
    }
}

ui::Of<ScreenBlocker> ScreenBlocker::Template() {
    using namespace ui;
    return Tappable(Solid(theme::Dim))
        .Stretch()
        .Name("ScreenBlocker")
        .Hidden()
        .With<ScreenBlocker>()
        .Do([](ScreenBlocker& blocker) {
            Node& node = blocker.GetNode();
            blocker.m_Canvas = &node.GetOrAdd<Canvas>();
            blocker.m_Image = node.GetInChildren<Image>();
            blocker.m_Button = node.GetInChildren<PushButton>();
        });
}

void SimpleUIBlocker::TryActivate(const Object& requester) {
    if (std::ranges::find(_blockerRequesters, &requester, &std::pair<const Object*, AliveToken>::first) ==
        _blockerRequesters.end())
        _blockerRequesters.emplace_back(&requester, requester.Token());
    Refresh();
}

void SimpleUIBlocker::TryDeactivate(const Object& requester) {
    std::erase_if(_blockerRequesters, [&](const auto& entry) { return entry.first == &requester; });
    Refresh();
}

bool SimpleUIBlocker::IsShowBlock() const {
    // A requester that died since the last Refresh is still listed, so its token is checked rather
    // than the list's emptiness.
    return std::ranges::any_of(_blockerRequesters, [](const auto& entry) { return entry.second.IsAlive(); });
}

void SimpleUIBlocker::OnEnabled() {
    Refresh();
}

void SimpleUIBlocker::Refresh() {
    std::erase_if(_blockerRequesters, [](const auto& entry) { return !entry.second.IsAlive(); });
    if (m_BlockImage)
        m_BlockImage->SetActive(!_blockerRequesters.empty());
}

} // namespace vm::game
