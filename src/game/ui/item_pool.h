#pragma once

#include "engine/scene/prefab.h"

#include <functional>
#include <type_traits>
#include <vector>

namespace vm::game {

/// Keeps a pool of item widgets under a container in step with a run of data: one shown item per element, made from
/// the template when missing, the rest hidden. Items are never destroyed; the pool only grows.
class ItemPoolUtils {
public:
    template <class TItem>
    using InitItem = std::type_identity_t<std::function<void(TItem&)>>;

    /// Every item already under the container, hidden ones too, in hierarchy order.
    template <class TItem>
    static void InitItemPool(std::vector<Ref<TItem>>& itemList, Node& itemContainer,
                             const InitItem<TItem>& initItem = nullptr) {
        itemList.clear();
        for (TItem* item : itemContainer.GetAllInChildren<TItem>(true))
            itemList.emplace_back(*item);
        if (initItem)
            for (const Ref<TItem>& item : itemList)
                initItem(*item);
    }

    /// Shows one item per element of the data, given it by `assign(item, element)`; only the items made here are given
    /// to `initItem`.
    template <class TItem, class TData, class Assign>
    static void RefreshItemPool(std::vector<Ref<TItem>>& itemList, const TData& itemDataArr,
                                const Prefab& itemPrototype, Node& itemContainer, const Assign& assign,
                                const InitItem<TItem>& initItem = nullptr) {
        std::size_t i = 0;
        for (const auto& data : itemDataArr) {
            if (i >= itemList.size()) {
                TItem& made = itemPrototype.Instantiate<TItem>(NodeRef(itemContainer));
                itemList.emplace_back(made);
                if (initItem)
                    initItem(made);
            }
            TItem& item = *itemList[i++];
            item.GetNode().SetActive(true);
            assign(item, data);
        }
        for (; i < itemList.size(); ++i)
            itemList[i]->GetNode().SetActive(false);
    }
};

} // namespace vm::game
