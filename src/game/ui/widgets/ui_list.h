#pragma once

#include "base/event.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"

namespace vm::game {

/// A scroll view over a row or column of items of different sizes in which only the items in sight are on; two
/// spacers keep the scrolled length. It sits on a scroll view whose content is a row or column that hugs its items.
class UIList : public Component {
public:
    bool IsVertical = true;
    Ref<LinearLayout> m_Layout;
    Ref<Node> upperSpacer;
    Ref<Node> lowerSpacer;
    std::vector<Ref<Node>> m_Items;
    /// Along the list, measured once.
    std::vector<float> itemSizes;
    float totalSize = 0;

    /// Measures the items once and shows those in sight.
    void Init(const std::vector<Node*>& items);
    int ActiveCount() const;

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;

private:
    ScrollView& View() const;
    void Refresh();
    void SetSpacer(Node& spacer, float size) const;

    bool _ready = false;
    bool _initialised = false;
    Connection _scrolled;
};

/// Holds one element and tells when it is pressed and released, so that a screen can react to a pooled item.
template <class T>
class UIElemHolder : public Component, public IPressHandler {
public:
    Ref<T> m_Elem;
    Event<UIElemHolder&> PointerDown;
    Event<UIElemHolder&> PointerUp;

    T* Elem() const { return m_Elem.Get(); }

    void OnPointerDown(PointerEvent&) override { PointerDown.RaiseGuarded(*this); }
    void OnPointerUp(PointerEvent&) override { PointerUp.RaiseGuarded(*this); }
};

/// An image holder with a kind that its screen stores on it.
class AddressableImageHolder : public UIElemHolder<Image> {
public:
    const std::string& Kind() const { return _kind; }
    void SetKind(std::string kind) { _kind = std::move(kind); }

private:
    std::string _kind;
};

class SpellCardBase;

/// The holder of a spell card's face that item pools make for card lists.
class SpellCardBaseHolder : public UIElemHolder<SpellCardBase> {};

} // namespace vm::game
