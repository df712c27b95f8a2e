#pragma once

#include "engine/ui/builder.h"
#include "game/content/text_sprite_manager.h"
#include "rules/config/cost.h"
#include "rules/config/enums.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vm {
class Image;
class TextLabel;
struct VOShopLootBox;
} // namespace vm

namespace vm::game {

class PointerLongPressHandler;
struct PossibleDropDialogData;

/// A loot box: its picture and text, the progress to its big reward, and the two ways to open it.
class ShopLootBoxCell : public Component {
public:
    ui::Element Build();
    void Assign(const std::string& kind);
    /// Writes the advert's countdown; tells whether it has run out.
    bool Tick(double now);

    Ref<PushButton> m_OpenForPriceButton, m_OpenForAdsButton, m_InfoButton, m_IconButton;
    std::string Kind;

    /// What an equipment box may give, best first, with the odds of each kind of reward.
    static PossibleDropDialogData PossibleDrops(const VOShopLootBox& box);
    /// "rare item 20%" for each normal reward.
    static std::vector<std::string> ProbabilityEntries(const VOShopLootBox& box, bool isShort);
    /// "rare" for "card_random_rare".
    static std::string GetRarityStrFromCardRandom(std::string_view kind);
    /// "rare item" for "equip_random_rare".
    static std::string ItemWord(const std::string& kind, bool isShort);
    /// The possible drops of an equipment box, or the explanation of a dust box.
    void ShowInfo();
    /// What the box holds: its own words, or for card and dust boxes what each opening gives, with the icons of
    /// the rewards inside the text.
    static TextSpriteData Description(const VOShopLootBox& box);
    /// What every so many openings add.
    static TextSpriteData CoolRewardDescription(const VOShopLootBox& box);
    /// One reward written out with its icon where the text names it; `open` is how many openings earn it.
    static TextSpriteData RewardLabel(VOShopLootBoxType type, const VOCost& reward, std::optional<int> open,
                                      bool isCool);
    /// For card boxes, while the picture or the information button is held.
    static std::string Hint(const VOShopLootBox& box);
    void ShowHint();

protected:
    void OnCreated() override;

private:
    Ref<TextLabel> m_NameText, m_DescText, m_PriceText, m_ProgressbarText, m_CoolRewardDescText, m_TimerText;
    Ref<Image> m_Icon, m_PriceIcon, m_ProgressbarFiller;
    Ref<Node> m_KeyMark;
    Ref<PointerLongPressHandler> m_IconLPH, m_InfoLongPressHandler;
    std::optional<double> _timeoutEnd;
};

} // namespace vm::game
