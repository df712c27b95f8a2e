/*
 * Lets a developer pick a card from a drop-down and raises SelectClicked with the choice. Show
 * stores the data and Refresh turns it into labels; a click on a sort button changes the stored
 * order and refreshes again. The drop-down is given only text, so the chosen position is turned
 * back into a card by sorting the same data once more, which makes GetSortedItems the one source
 * of order for display and choice.
 */
#include "game/combat/cards/cheat_add_card_dialog.h"

#include "base/collections.h"
#include "base/error.h"
#include "engine/ui/controls.h"
#include "kit/lang.h"
#include "rules/config/conf.h"
#include "rules/config/spells.h"

namespace vm::game {

using namespace ui;

// Sorts a copy, so items keeps its own order and equal keys stay in it. An unknown sort type
// fails.
std::vector<std::pair<CheatAddCardDialog::ItemData, std::string>> CheatAddCardDialog::Data::GetSortedItems() const {
    std::vector<ItemData> sorted = items;
    switch (sortType) {
    case SortType::ByKind:
        StableSortBy(sorted, [](const ItemData& item) { return item.Kind; });
        break;
    case SortType::ByLocalizedName:
        StableSortBy(sorted, [](const ItemData& item) { return item.LocalizedName; });
        break;
    default:
        Fail("bad SortType: {}", static_cast<int>(sortType));
    }
    std::vector<std::pair<ItemData, std::string>> labelled;
    for (ItemData& item : sorted) {
        // The sort key leads the label: kind K named N reads "K (N)" by kind and "N (K)" by name.
        // The label must be built before the item is moved from below.
        std::string label = sortType == SortType::ByKind ? item.Kind + " (" + item.LocalizedName + ")"
                                                         : item.LocalizedName + " (" + item.Kind + ")";
        labelled.emplace_back(std::move(item), std::move(label));
    }
    return labelled;
}

Element CheatAddCardDialog::Build() {
    return Panel(theme::Well,
                 {Row({Button("bt_sort_by_kind", theme::Quiet).Name("SortByKind").Bind(m_SortByKindButton),
                       Button("bt_sort_by_name", theme::Quiet).Name("SortByName").Bind(m_SortByLocalizedNameButton),
                       Spacer(), CloseButton().Bind(m_CloseButton)})
                      .Gap(theme::GapSmall)
                      .AlignMiddle(),
                  Select().Name("CardsDropdown").Bind(m_CardsDropdown).FillWidth(),
                  Button("bt_add_card", theme::Primary).Name("AddCardBt").Bind(m_SelectButton)})
        .Gap(theme::Gap)
        .Width(theme::DialogWidth)
        .At(anchor::Top, 0, -200)
        .Name("CheatAddCardDialog")
        .Hidden();
}

void CheatAddCardDialog::OnCreated() {
    m_CloseButton->Clicked.Add(this, [this] { Hide(); });
    m_SelectButton->Clicked.Add(this, [this] { OnSelect(); });
    m_SortByKindButton->Clicked.Add(this, [this] { OnSortByClicked(SortType::ByKind); });
    m_SortByLocalizedNameButton->Clicked.Add(this, [this] { OnSortByClicked(SortType::ByLocalizedName); });
}

CheatAddCardDialog::Data CheatAddCardDialog::AllCards() {
    Data data;
    for (const auto& row : Conf::CombatPlayerSpells) {
        const VOCombatPlayerSpell& spell = row;
        // Keeps the first row of a kind and skips later ones: rows A, B, A give the items A and B.
        if (std::ranges::none_of(data.items, [&](const ItemData& item) { return item.Kind == spell.Kind; }))
            data.items.push_back({spell.Kind, Lang::GetString(spell.Kind)});
    }
    return data;
}

void CheatAddCardDialog::Show(Data data) {
    m_Data = std::move(data);
    GetNode().SetActive(true);
    Refresh();
}

void CheatAddCardDialog::Hide() {
    GetNode().SetActive(false);
}

void CheatAddCardDialog::OnSortByClicked(SortType sort) {
    m_Data.sortType = sort;
    Refresh();
}

void CheatAddCardDialog::Refresh() {
    std::vector<std::string> labels;
    for (const auto& [item, label] : m_Data.GetSortedItems())
        labels.push_back(label);
    m_CardsDropdown->SetOptions(std::move(labels));
    // The button of the order in force is switched off, leaving the other one to press.
    m_SortByKindButton->SetInteractable(m_Data.sortType != SortType::ByKind);
    m_SortByLocalizedNameButton->SetInteractable(m_Data.sortType != SortType::ByLocalizedName);
}

void CheatAddCardDialog::OnSelect() {
    // Refresh filled the drop-down from this same call, so with m_Data unchanged since then the
    // position matches the label shown.
    const auto sorted = m_Data.GetSortedItems();
    const int index = m_CardsDropdown->Value();
    // An empty list has nothing to hand over.
    if (index < 0 || index >= static_cast<int>(sorted.size()))
        return;
    SelectClicked(sorted[static_cast<std::size_t>(index)].first);
}

} // namespace vm::game
