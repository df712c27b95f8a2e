#pragma once

#include "base/task.h"
#include "engine/input/pointer.h"

#include <cstddef>
#include <optional>

namespace vm {
class ScrollView;
} // namespace vm

namespace vm::game {

class LibraryPage;

/// A library card's input: a tap opens it, a hold of a second explains its lock, a sideways drag scrolls the cards
/// and a drag upwards picks the card up towards the deck.
class LibraryCardInput : public Component, public IPressHandler, public IDragHandler {
public:
    static constexpr float LongPressSeconds = 1;
    /// How far up a drag goes before it picks the card up instead of scrolling.
    static constexpr float PickUpRise = 100;
    /// How far sideways a drag goes before it scrolls the cards.
    static constexpr float SideSlop = 30;

    std::size_t Index = 0;

    void OnPointerDown(PointerEvent& event) override;
    void OnPointerUp(PointerEvent& event) override;
    void OnBeginDrag(PointerEvent& event) override;
    void OnDrag(PointerEvent& event) override;
    void OnEndDrag(PointerEvent& event) override;

private:
    Task<> WaitForLongPress(Ref<PointerEvent> press);
    void StopWait();
    LibraryPage* Page() const;
    ScrollView* Scroller() const;

    std::optional<Task<>> _wait;
    bool _picked = false;
    bool _scrolling = false;
};

} // namespace vm::game
