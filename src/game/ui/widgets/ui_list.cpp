/*
 * Switches off the items of a scroll list that are out of view and fills their room with two
 * spacers, so that the scroll length holds steady. OnCreated checks the content's layout, Init
 * must then be called with the items to measure them, and Refresh runs again whenever the view
 * scrolls while the list is enabled. itemSizes runs parallel to m_Items, and Refresh relies on the
 * sizes taken in Init.
 */
#include "game/ui/widgets/ui_list.h"

#include "base/error.h"
#include "base/log.h"

namespace vm::game {

ScrollView& UIList::View() const {
    return Require(GetNode().Get<ScrollView>(), "A list's scroll view");
}

void UIList::OnCreated() {
    Node* content = View().Content.Get();
    LinearLayout* layout = content ? content->Get<LinearLayout>() : nullptr;
    const LayoutElement* fitter = content ? content->Get<LayoutElement>() : nullptr;
    // The content must hug its children along the layout's direction, since its length has to come
    // from the items and spacers.
    const bool fits = layout && fitter && fitter->Mode[layout->Direction] == Sizing::Hug;
    if (!fits) {
        Log::Error("UIList requires HorizontalOrVerticalLayoutGroup Component AND ContentSizeFitter Component on its "
                   "Content");
        return;
    }
    m_Layout = layout;
    IsVertical = layout->Direction == Vertical;
    _ready = true;
}

void UIList::OnEnabled() {
    if (!_ready)
        return;
    _scrolled = View().ValueChanged.Subscribe([this](Vec2) { Refresh(); });
}

void UIList::OnDisabled() {
    _scrolled.Disconnect();
}

void UIList::SetSpacer(Node& spacer, float size) const {
    spacer.SetSize(IsVertical ? Vertical : Horizontal, size);
}

void UIList::Init(const std::vector<Node*>& items) {
    if (!_ready)
        Fail(
            "UIList requires HorizontalOrVerticalLayoutGroup Component AND ContentSizeFitter Component on its Content");
    if (Node* parent = GetNode().Parent())
        Layout::Rebuild(*parent);
    Node& content = *View().Content;
    for (Ref<Node>* spacer : {&upperSpacer, &lowerSpacer}) {
        Node& made = content.AddChild("spacer");
        made.Add<LayoutElement>(Sizing::Fixed, Sizing::Fixed);
        made.SetSize(Vec2(0));
        *spacer = made;
    }
    upperSpacer->SetAsFirstSibling();
    lowerSpacer->SetAsLastSibling();

    m_Items.assign(items.begin(), items.end());
    // Items are switched on before measuring, so that those hidden earlier are laid out as well.
    for (Node* item : items) {
        item->SetActive(true);
        Layout::Rebuild(*item);
    }
    Layout::Rebuild(content);
    itemSizes.clear();
    totalSize = 0;
    for (Node* item : items) {
        itemSizes.push_back(IsVertical ? item->Height() : item->Width());
        totalSize += itemSizes.back();
    }
    // Three items of 100 with spacing 10 come to 300 + 20 = 320.
    if (!items.empty())
        totalSize += m_Layout->Spacing * static_cast<float>(items.size() - 1);
    _initialised = true;
    Refresh();
}

void UIList::Refresh() {
    if (!_initialised || !upperSpacer || !lowerSpacer)
        return;
    const ScrollView& scroll = View();
    const Rect view = (scroll.Viewport ? *scroll.Viewport : scroll.GetNode()).WorldRect();
    float visible = 0;
    int visibleCount = 0;
    float leadingSize = 0;
    int leading = 0;
    bool metVisible = false;
    for (std::size_t i = 0; i < m_Items.size(); ++i) {
        Node* item = m_Items[i].Get();
        if (!item)
            continue;
        // A switched-off item keeps the rectangle that it last had.
        const bool overlaps = item->WorldRect().Overlaps(view);
        item->SetActive(overlaps);
        if (overlaps) {
            metVisible = true;
            visible += itemSizes[i];
            ++visibleCount;
        } else if (!metVisible) {
            ++leading;
            leadingSize += itemSizes[i];
        }
    }
    // Ten items of 100 with spacing 10 total 1090. With the first three out of view and the next
    // four in view, upper is 30 + 300 = 330, and lower is 1090 - (400 + 30 + 330) = 330, the room
    // of the last three.
    const float upper = m_Layout->Spacing * static_cast<float>(leading) + leadingSize;
    SetSpacer(*upperSpacer, upper);
    // The gaps between the items in sight are part of the length too, or it would grow with their number.
    const float gaps = m_Layout->Spacing * static_cast<float>(std::max(0, visibleCount - 1));
    // With nothing in view those ten items all count as leading, so upper is 1100 against a total
    // of 1090; the clamp keeps lower at 0 instead of -10.
    SetSpacer(*lowerSpacer, std::max(0.0f, totalSize - (visible + gaps + upper)));
}

int UIList::ActiveCount() const {
    return static_cast<int>(
        std::ranges::count_if(m_Items, [](const Ref<Node>& item) { return item && item->IsActive(); }));
}

} // namespace vm::game
