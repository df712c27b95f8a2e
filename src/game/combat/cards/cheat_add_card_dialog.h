#pragma once

#include "base/event.h"
#include "engine/ui/builder.h"

#include <string>
#include <vector>

namespace vm {
class PushButton;
class Dropdown;
} // namespace vm

namespace vm::game {

/// A developer's panel of the combat screen: every card kind in a drop-down list, sorted by its kind or by its name,
/// and a button that hands the chosen card to whoever listens. It shows only with the cheats on.
class CheatAddCardDialog : public Component {
public:
    struct ItemData {
        std::string Kind;
        std::string LocalizedName;
    };
    enum class SortType { ByKind = 0, ByLocalizedName = 1 };
    struct Data {
        std::vector<ItemData> items;
        SortType sortType = SortType::ByLocalizedName;

        /// The items in the order shown, each with its label; the sort is stable.
        std::vector<std::pair<ItemData, std::string>> GetSortedItems() const;
    };

    ui::Element Build();
    void Show(Data data);
    void Hide();
    void OnSortByClicked(SortType sort);
    /// Every card kind of the tables, once, with its name.
    static Data AllCards();

    const Data& CurrentData() const { return m_Data; }
    Event<const ItemData&> SelectClicked;

    Ref<PushButton> m_CloseButton, m_SelectButton, m_SortByKindButton, m_SortByLocalizedNameButton;
    Ref<Dropdown> m_CardsDropdown;

protected:
    void OnCreated() override;

private:
    void Refresh();
    void OnSelect();

    Data m_Data;
};

} // namespace vm::game
