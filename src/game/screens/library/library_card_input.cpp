/*
 * Tells apart the gestures on one library card: a long press shows the lock hint, a sideways drag
 * is handed to the scroll view around the card, and an upward drag lifts the card to drop it on a
 * deck slot. A press starts a timed wait, which a release or the start of a drag cancels. Once a
 * drag has become a lift or a scroll, it stays that until it ends. The page and the scroll view
 * are looked up among the parents at each use.
 */
#include "game/screens/library/library_card_input.h"

#include "engine/ui/scroll_view.h"
#include "game/screens/library/library_page.h"
#include "game/screens/library/library_shared.h"

#include <cmath>
#include <string>

namespace vm::game {

using library::CardOf;

// Gives the nearest page above the card, or null when there is none, which callers must check.
LibraryPage* LibraryCardInput::Page() const {
    for (Node* node = GetNode().Parent(); node; node = node->Parent())
        if (auto* page = node->Get<LibraryPage>())
            return page;
    return nullptr;
}

ScrollView* LibraryCardInput::Scroller() const {
    for (Node* node = GetNode().Parent(); node; node = node->Parent())
        if (auto* scroll = node->Get<ScrollView>())
            return scroll;
    return nullptr;
}

void LibraryCardInput::OnPointerDown(PointerEvent& event) {
    StopWait();
    // During the library's tutorial a hold explains nothing.
    if (LibraryPage::IsLibraryStep())
        return;
    _wait = WaitForLongPress(Ref<PointerEvent>(&event));
}

Task<> LibraryCardInput::WaitForLongPress(Ref<PointerEvent> press) {
    co_await DelayReal(LongPressSeconds);
    // Looked up after the wait, since the tree may have changed during it. A card with no
    // requirement to tell is left alone, so even a long press on it still counts as a click.
    LibraryPage* page = Page();
    if (!page || CardOf(page->ShownHeroKind(), page->CardKind(Index)).GetRequirementStr().empty())
        co_return;
    // Held this long, it explains and does not open.
    if (press)
        press->eligibleForClick = false;
    page->ShowLockHint(Index);
}

void LibraryCardInput::OnPointerUp(PointerEvent&) {
    StopWait();
    if (LibraryPage* page = Page())
        page->HideHint();
}

void LibraryCardInput::StopWait() {
    // The member is emptied before the cancel, so it never holds a cancelled wait; a finished one
    // is just dropped.
    if (const auto wait = std::exchange(_wait, std::nullopt); wait && !wait->IsDone())
        wait->Cancel();
}

void LibraryCardInput::OnBeginDrag(PointerEvent& event) {
    // A drag must not also open the card when the finger lifts.
    event.eligibleForClick = false;
    StopWait();
    _picked = false;
    _scrolling = false;
    if (LibraryPage* page = Page())
        page->HideHint();
}

void LibraryCardInput::OnDrag(PointerEvent& event) {
    LibraryPage* page = Page();
    if (!page)
        return;
    if (_picked) {
        page->ShowDraggedCard(&page->CardKind(Index), event.position);
        return;
    }
    if (!_scrolling) {
        const LibraryCardData card = CardOf(page->ShownHeroKind(), page->CardKind(Index));
        const bool canPick =
            card.IsUnlocked() && card.SpellData && card.SpellData->Selectable && page->AllowsDrag(Index);
        const float rise = event.position.y - event.pressPosition.y;
        const float side = std::abs(event.position.x - event.pressPosition.x);
        // Lifting is tested first. A rise of 100 lifts a card that may be picked; 40 sideways with
        // a rise of 20 scrolls; 40 sideways with a rise of 60 stays undecided until a later move.
        if (canPick && rise >= PickUpRise) {
            _picked = true;
            page->ShowDraggedCard(&page->CardKind(Index), event.position);
            return;
        }
        // Until the finger clearly goes sideways, it may still be lifting the card.
        if (side < SideSlop || side < rise)
            return;
    }
    // Sideways, the cards move under the finger.
    ScrollView* scroll = Scroller();
    if (!scroll)
        return;
    // The scroll view gets its begin only now, when the drag turns out to be its own, and always
    // before the first move.
    if (!_scrolling) {
        _scrolling = true;
        scroll->OnBeginDrag(event);
    }
    scroll->OnDrag(event);
}

void LibraryCardInput::OnEndDrag(PointerEvent& event) {
    LibraryPage* page = Page();
    if (_scrolling)
        if (ScrollView* scroll = Scroller())
            scroll->OnEndDrag(event);
    if (!page || !_picked)
        return;
    _picked = false;
    page->ShowDraggedCard(nullptr, event.position);
    // The pointer may be over a part inside a slot, so the walk goes up until a node is named
    // Slot1 to Slot8. "Slot3" gives 3, counted from one as the page names them, while "SlotTint"
    // fails the length test. A drop elsewhere changes no slot.
    for (Node* node = event.hovered.Get(); node; node = node->Parent()) {
        const std::string& name = node->Name();
        if (name.size() == 5 && name.starts_with("Slot") && name[4] >= '1' && name[4] <= '8') {
            page->OnCardDraggedIntoSlot(page->CardKind(Index), name[4] - '0');
            return;
        }
    }
}

} // namespace vm::game
