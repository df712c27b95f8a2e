/*
 * Shows sort orders as a drop-down and rotates a line of tips. The panel reports clicks on its
 * items but does not change its own state for them: a listener on TitleItemClicked or
 * DropDownItemClicked has to call Assign to open it or to take a new order, while the hide button
 * closes it directly. Assign puts the current order in the first item and the others in those
 * after it. The tips run from enabling to disabling, with a task that waits and picks in turn.
 */
#include "game/ui/widgets/sorting_menu.h"

#include "base/log.h"
#include "base/random.h"
#include "game/ui/widgets/widget_styles.h"
#include "kit/lang.h"

namespace vm::game {

void SortingMenuItem::OnCreated() {
    if (m_Button)
        m_Button->Clicked.Add(this, [this] { Clicked.RaiseGuarded(*this); });
}

void SortingMenuItem::Refresh(const std::string& sortingType, const std::string& curSortingType) {
    _sortingType = sortingType;
    _curSortingType = curSortingType;
    // IsSelected compares the two stored strings, so both must be set before this line.
    const bool active = IsSelected();
    if (m_Bg) {
        const std::string& sprite = active ? m_ActiveBgReferenceSprite : m_InactiveBgReferenceSprite;
        if (!sprite.empty())
            styles::LoadIcon(*m_Bg, sprite);
    }
    if (m_Text) {
        m_Text->SetText(Lang::GetString(_sortingType));
        m_Text->uiStyle = active ? m_ActiveTextStyle : m_InactiveTextStyle;
        m_Text->SyncStyle();
    }
}

ui::Of<SortingMenuItem> SortingMenuItem::Template() {
    using namespace ui;
    return Tappable(BoxPanel(theme::Quiet, {Label<UIText>(theme::ButtonText).NoWrap().Name("Text")}))
        .Size(theme::ButtonSize)
        .Name("SortingMenuItem")
        .With<SortingMenuItem>()
        .Do([](SortingMenuItem& item) {
            Node& node = item.GetNode();
            item.m_Button = node.Get<PushButton>();
            item.m_Bg = node.Get<Image>();
            item.m_Text = node.GetInChildren<UIText>();
            item.m_ActiveTextStyle = styles::Active();
            item.m_InactiveTextStyle = styles::Inactive();
            item.m_ActiveBgReferenceSprite = theme::Premium.sprite;
            item.m_InactiveBgReferenceSprite = theme::Quiet.sprite;
        });
}

void SortingMenuPanel::OnCreated() {
    // The members can be passed straight back because Assign takes them by value, so copies are
    // made before it overwrites them.
    if (m_HideButton)
        m_HideButton->Clicked.Add(this, [this] { Assign(_sortingTypes, _curSortingType, false); });
    for (std::size_t i = 0; i < m_SortingMenuItems.size(); ++i) {
        if (!m_SortingMenuItems[i])
            continue;
        // The reference reaches the panel's own event, not a local, so the lambda can use it after
        // the loop. Items added to the list later are not wired.
        Event<SortingMenuItem&>& raised = i == 0 ? TitleItemClicked : DropDownItemClicked;
        m_SortingMenuItems[i]->Clicked.Add(this, [&raised](SortingMenuItem& item) { raised.RaiseGuarded(item); });
    }
}

void SortingMenuPanel::Assign(std::vector<std::string> sortingTypes, std::string curSortingType, bool selectionMode) {
    _sortingTypes = std::move(sortingTypes);
    _curSortingType = std::move(curSortingType);
    _selectionMode = selectionMode;
    if (m_BlockImage)
        m_BlockImage->SetActive(selectionMode);
    if (m_SortingMenuItems.empty())
        return;
    SortingMenuItem& title = *m_SortingMenuItems.front();
    title.SetActive(true);
    title.Refresh(_curSortingType, _curSortingType);

    // With orders A, B, C and B current, the title shows B and the items after it show A and C, in
    // the given order.
    std::vector<std::string> others;
    for (const std::string& type : _sortingTypes)
        if (type != _curSortingType)
            others.push_back(type);
    // The title takes one place: four other orders need five items, and with four items the last
    // order is left out after a warning.
    if (selectionMode && others.size() + 1 > m_SortingMenuItems.size())
        Log::Warning("{} has room for {} other orders, not {}", GetNode().FullName(), m_SortingMenuItems.size() - 1,
                     others.size());
    for (std::size_t i = 1; i < m_SortingMenuItems.size(); ++i) {
        SortingMenuItem& item = *m_SortingMenuItems[i];
        // Items beyond the other orders stay hidden.
        const bool shown = selectionMode && i - 1 < others.size();
        item.SetActive(shown);
        if (shown)
            item.Refresh(others[i - 1], _curSortingType);
    }
}

ui::Of<SortingMenuPanel> SortingMenuPanel::Template(int dropDownItems) {
    using namespace ui;
    Elements items;
    // Counts the title too, so 3 gives Title, Item1, Item2 and Item3.
    for (int i = 0; i <= dropDownItems; ++i)
        items.push_back(SortingMenuItem::Template().Name(i == 0 ? "Title" : "Item" + std::to_string(i)));
    return Box({
                   // Unseen and far beyond the panel, so that a press anywhere else closes the drop-down.
                   Tappable(Box()).Stretch(Insets::All(-4000)).Name("Block").Hidden(),
                   Column(std::move(items)).Gap(theme::GapSmall).Name("Content").At(anchor::Top),
               })
        .Size(theme::ButtonSize.x, theme::ButtonSize.y)
        .Name("SortingMenuPanel")
        .With<SortingMenuPanel>()
        .Do([](SortingMenuPanel& panel) {
            Node& node = panel.GetNode();
            panel.m_BlockImage = node.Find("Block");
            panel.m_HideButton = panel.m_BlockImage->Get<PushButton>();
            panel.m_Content = node.Find("Content");
            // The title has to be found first, since OnCreated and Assign both treat index 0 as
            // the title.
            for (SortingMenuItem* item : panel.m_Content->GetAllInChildren<SortingMenuItem>())
                panel.m_SortingMenuItems.emplace_back(item);
        });
}

void HintsPanel::OnEnabled() {
    Cancel();
    PickTip();
    _cts = Rotate();
}

void HintsPanel::OnDisabled() {
    Cancel();
}

void HintsPanel::Cancel() {
    if (const auto running = std::exchange(_cts, std::nullopt); running && !running->IsDone())
        running->Cancel();
}

Task<> HintsPanel::Rotate() {
    for (;;) {
        // Waiting comes first because OnEnabled has already picked a tip. The loop has no exit of
        // its own and runs until Cancel.
        co_await DelayReal(m_KeyDuration);
        PickTip();
    }
}

void HintsPanel::PickTip() {
    std::vector<const std::string*> candidates;
    for (const std::string& key : m_Keys)
        if (std::ranges::find(_prevKeys, key) == _prevKeys.end())
            candidates.push_back(&key);
    // With no more keys than are excluded, the oldest exclusion gives way.
    if (candidates.empty()) {
        // No candidates although there are keys means that every key is excluded, so _prevKeys has
        // a front. With keys A and B, a depth of 2 and both excluded in that order, A is shown
        // again and the list becomes B, A. If the oldest exclusion is no longer among the keys,
        // the first key is used.
        if (m_Keys.empty())
            return;
        const auto oldest = std::ranges::find(m_Keys, _prevKeys.front());
        candidates.push_back(oldest != m_Keys.end() ? &*oldest : &m_Keys.front());
    }
    const std::string key =
        *candidates[static_cast<std::size_t>(Random::ForViews().Next(static_cast<int>(candidates.size())))];
    if (m_Text)
        m_Text->SetText(Lang::GetString(key));
    _prevKeys.push_back(key);
    // A negative depth counts as 0, which empties the list after each pick and lets a tip repeat
    // at once.
    const auto depth = static_cast<std::size_t>(std::max(0, m_KeyExclusionDepth));
    if (_prevKeys.size() > depth)
        _prevKeys.erase(_prevKeys.begin(), _prevKeys.end() - static_cast<std::ptrdiff_t>(depth));
}

} // namespace vm::game
