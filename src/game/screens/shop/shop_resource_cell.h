#pragma once

#include "engine/ui/builder.h"

#include <string>

namespace vm {
class Image;
class TextLabel;
struct VOShopItem;
} // namespace vm

namespace vm::game {

/// A resource sold for crystals. A long press on its icon says what it is.
class ShopResourceCell : public Component {
public:
    ui::Element Build();
    void Assign(const VOShopItem* item);

    Ref<PushButton> m_BuyButton;
    std::string Kind;

private:
    Ref<TextLabel> m_NameText, m_CountText, m_PriceText;
    Ref<Image> m_Icon, m_PriceIcon;
    std::string _rewardKind;
};

} // namespace vm::game
