/*
 * Lays out a row of tappable handles with a selector and a bar, driven by one active index and one
 * lock flag per handle. OnCreated wires the taps to the widgets that Build has bound, so Build
 * must come first. A tap reaches Apply, which moves the index only to an unlocked handle; Assign
 * sets index and locks from outside without raising Clicked.
 */
#include "game/settings/settings_toggle.h"

#include "base/error.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"

namespace vm::game {

using namespace ui;

namespace {
constexpr float HandleSize = 96;
constexpr float SelectorSize = 120;
} // namespace

// The centre of a handle's 200-unit cell, measured from the left edge: 100 for index 0, 300 for
// index 1.
float SettingsToggle::HandleX(int index) const {
    return HandleStep * (static_cast<float>(index) + 0.5f);
}

Element SettingsToggle::Build() {
    if (_handleCount < 2)
        Fail("A settings toggle needs two handles or more, not {}", _handleCount);
    const float width = HandleStep * static_cast<float>(_handleCount);
    Elements parts;
    // The bar runs from the first handle's centre to the last one's: with three handles it is 400
    // long, centred at 300, and spans 100 to 500.
    parts.push_back(Bar(theme::Gold, 0)
                        .Bind(_filler)
                        .Size({HandleStep * static_cast<float>(_handleCount - 1), 28})
                        .CenterAt(anchor::Left, HandleX(0) + HandleStep * static_cast<float>(_handleCount - 1) / 2, 0)
                        .Name("Filler"));
    for (int i = 0; i < _handleCount; ++i)
        parts.push_back(Tappable(Icon(FilledHandleSprite, HandleSize).Bind(_handleImages))
                            .Bind(_handles)
                            .Size(HandleSize)
                            .CenterAt(anchor::Left, HandleX(i), 0)
                            .Name("Handle" + std::to_string(i)));
    parts.push_back(Tappable(Icon(theme::art::Knob, SelectorSize))
                        .Bind(_selector)
                        .Size(SelectorSize)
                        .CenterAt(anchor::Left, HandleX(0), 0)
                        .Name("Selector"));
    return Box(std::move(parts)).Size({width, SelectorSize}).Name("HandleArea");
}

void SettingsToggle::OnCreated() {
    _handleSprites.assign(static_cast<std::size_t>(_handleCount), FilledHandleSprite);
    _isLockedArr.assign(static_cast<std::size_t>(_handleCount), false);
    for (int i = 0; i < _handleCount; ++i)
        _handles[static_cast<std::size_t>(i)]->Clicked.Add(this, [this, i] { ClickHandle(i); });
    _selector->Clicked.Add(this, [this] { ClickSelector(); });
    Refresh();
}

bool SettingsToggle::IsLocked(int index) const {
    if (index < 0 || index >= _handleCount)
        Fail("No handle {} on a toggle of {}", index, _handleCount);
    return _isLockedArr[static_cast<std::size_t>(index)];
}

void SettingsToggle::Assign(int activeIndex, const std::optional<std::vector<bool>>& locked) {
    if (activeIndex < 0 || activeIndex >= _handleCount)
        Fail("No handle {} on a toggle of {}", activeIndex, _handleCount);
    if (locked && static_cast<int>(locked->size()) != _handleCount)
        Fail("{} locks for a toggle of {}", locked->size(), _handleCount);
    _activeIndex = activeIndex;
    _isLockedArr = locked ? *locked : std::vector<bool>(static_cast<std::size_t>(_handleCount), true);
    Refresh();
}

// Only the end handles have a single neighbour to move to: of three, 0 and 2 both give 1, while 1
// gives nothing. With two handles, 0 and 1 swap.
std::optional<int> SettingsToggle::NextHandle(int index) const {
    if (index == 0)
        return 1;
    if (index == _handleCount - 1)
        return _handleCount - 2;
    return std::nullopt;
}

// Tapping the active middle handle of three keeps the index but still raises Clicked, whereas
// ClickSelector does nothing there.
void SettingsToggle::ClickHandle(int index) {
    if (index == _activeIndex)
        if (std::optional<int> next = NextHandle(index))
            index = *next;
    Apply(index);
}

void SettingsToggle::ClickSelector() {
    if (std::optional<int> next = NextHandle(_activeIndex))
        Apply(*next);
}

void SettingsToggle::Apply(int index) {
    const bool locked = IsLocked(index);
    if (!locked) {
        _activeIndex = index;
        Refresh();
    }
    // Raised after the index has changed, so a listener that reads ActiveIndex sees the new
    // handle, or the old one when the tapped handle is locked.
    Clicked(*this, index, locked);
}

void SettingsToggle::Refresh() {
    if (_handleImages.empty())
        return;
    for (int i = 0; i < _handleCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        _handleSprites[at] = _isLockedArr[at] ? EmptyHandleSprite : FilledHandleSprite;
        _handleImages[at]->SetSpriteByKey(_handleSprites[at]);
        _handleImages[at]->SetColor(_isLockedArr[at] ? theme::Locked : theme::Gold);
    }
    Node& selector = _selector->GetNode();
    selector.SetAnchoredPosition({_handles[static_cast<std::size_t>(_activeIndex)]->GetNode().AnchoredPosition().x,
                                  selector.AnchoredPosition().y});
    // Three handles give 0, 0.5 and 1, so the fill ends at the selector. Build's minimum of two
    // handles keeps the divisor above zero.
    _filler->SetFillAmount(static_cast<float>(_activeIndex) / static_cast<float>(_handleCount - 1));
}

} // namespace vm::game
