#pragma once

#include "engine/scene/prefab.h"

#include <functional>
#include <span>
#include <vector>

namespace vm::game {

/// Keeps a pool of item widgets under a container in step with a run of data: one shown item per element, made from
/// the template when missing, the rest hidden. Items are never destroyed; the pool only grows.
class ItemPoolUtils {
public:
    /// Every item already under the container, hidden ones too, in hierarchy order.
    template <class TItem>
    static void InitItemPool(std::vector<TItem*>& itemList, Node& itemContainer,
                             const std::function<void(TItem&)>& initItem = nullptr) {
        itemList = itemContainer.GetAllInChildren<TItem>(true);
        if (initItem)
            for (TItem* item : itemList)
                initItem(*item);
    }

    template <class TItem, class TData>
    static void RefreshItemPool(std::vector<TItem*>& itemList, std::span<const TData> itemDataArr,
                                const Prefab& itemPrototype, Node& itemContainer,
                                const std::function<void(TItem&, const TData&)>& assign,
                                const std::function<void(TItem&)>& initItem = nullptr) {
        for (std::size_t i = 0; i < itemDataArr.size(); ++i) {
            if (i >= itemList.size()) {
                TItem& made = itemPrototype.Instantiate<TItem>(itemContainer);
                itemList.push_back(&made);
                if (initItem)
                    initItem(made);
            }
            TItem& item = *itemList[i];
            item.GetNode().SetActive(true);
            assign(item, itemDataArr[i]);
        }
        for (std::size_t i = itemDataArr.size(); i < itemList.size(); ++i)
            itemList[i]->GetNode().SetActive(false);
    }
};

} // namespace vm::game
