/*
 * Checks that screens offering an advert mark its button alike: a play mark followed by the
 * localized word. A table pairs each screen with a way to build it, the node name of its button
 * and the language key of its word. One loop then builds, checks and destroys the screens in turn
 * under the running game's main UI. A further advert button is covered by adding a row to the
 * table.
 */
#include "engine/text/text_label.h"
#include "game/combat/cards/combat_deck_dialog.h"
#include "game/combat/cards/items_generation_panel.h"
#include "game/combat/cards/select_card_level_up_dialog.h"
#include "game/combat/cards/shop_spell_dialog.h"
#include "game/combat/screen/offer_dialog.h"
#include "game/screens/blessing/blessing_dialog.h"
#include "game/screens/events/dice_quests_dialog.h"
#include "game/screens/events/dice_shop_dialog.h"
#include "game/screens/hub/hub_panels.h"
#include "game/screens/rating/rating_dialogs.h"
#include "game/screens/region/enter_level_dialog.h"
#include "game/screens/region/get_energy_dialog.h"
#include "game/screens/shop/shop_dialog.h"
#include "game/screens/shop/shop_loot_box_cell.h"
#include "game/screens/shop/shop_reward_cell.h"
#include "game_launch_fixture.h"
#include "kit/lang.h"

#include <functional>

namespace vm::game {
namespace {

class AdvertButtonsTest : public GameLaunchTest {};

/// The word that follows the play mark in its row, or nothing when the mark stands alone or after the word.
std::string WordAfter(const Node& mark) {
    // The parent is dereferenced unchecked, so the mark must sit inside a row and cannot be a root
    // node.
    const Node& row = *mark.Parent();
    bool past = false;
    for (int i = 0; i < row.ChildCount(); ++i) {
        const Node& child = row.Child(i);
        // Compares addresses rather than names, so exactly this node divides the row into before
        // and after.
        if (&child == &mark) {
            past = true;
            continue;
        }
        // Hidden children are passed over, as are those without a label, and the first label left
        // wins. A row of mark, hidden "Free" and visible "Watch" gives "Watch", while a row of
        // "Watch" and mark gives an empty string.
        if (!past || !child.IsActive())
            continue;
        if (const TextLabel* label = child.Get<TextLabel>())
            return label->GetText();
    }
    return {};
}

TEST_F(AdvertButtonsTest, EveryScreenNamesAnAdvertTheSameWayThePlayMarkBeforeTheButtonsWord) {
    // Has to come first, because the screens are built under the main UI of the running game.
    Launch();
    const NodeRef at = GameEnv::MainUI();
    using Build = std::function<Node&()>;
    struct Case {
        const char* screen;
        Build build;
        const char* button;
        const char* key;
    };
    // The empty type_identity argument carries the screen's type, so that T can be deduced from an
    // ordinary call. The returned function builds nothing until the loop calls it. It refers to
    // the local variable at, which is declared before the table and so outlives it.
    const auto view = [&at]<class T>(std::type_identity<T>) -> Build {
        return [&at]() -> Node& { return ui::View<T>().Instantiate(at).GetNode(); };
    };
    const Case cases[] = {
        {"the fight's reroll", view(std::type_identity<ItemsGenerationPanel>{}), "RerollAdvert", "bt_reroll_Advert"},
        {"the deck's removal", view(std::type_identity<CombatDeckDialog>{}), "AdsRemoveBt", "bt_ads_remove_card"},
        {"the card shop's gold", view(std::type_identity<ShopSpellDialog>{}), "AdvertGold", "bt_watch_ad"},
        {"the level-up's gold", view(std::type_identity<SelectCardLevelUpDialog>{}), "AdsGoldBt", "bt_watch_ad"},
        {"the region's energy", view(std::type_identity<GetEnergyDialog>{}), "AdsEnergyButton", "bt_watch_ad"},
        {"the level's replay", view(std::type_identity<EnterLevelDialog>{}), "ReplayAdsButton", "bt_watch_ad"},
        {"the blessing", view(std::type_identity<BlessingDialog>{}), "AdActivation", "bt_blessing_ad"},
        {"the rating's fight", view(std::type_identity<RatingCompetitionDialog>{}), "AdsStartCombatButton",
         "bt_start_ad"},
        {"the contract's try", view(std::type_identity<OpenContractPanel>{}), "EnterForAdsButton", "bt_contract_ads"},
        {"the shop's deals", view(std::type_identity<ShopDialog>{}), "RerollForAds", "bt_reroll_ad"},
        {"the shop's chest", view(std::type_identity<ShopLootBoxCell>{}), "OpenForAds", "bt_watch_ad"},
        {"the shop's gift",
         [&at]() -> Node& {
             // This view takes the kind of cell as an argument, which the shared helper has no way
             // to pass.
             return ui::View<ShopRewardCell>(ShopRewardCell::Kind::AdsBonus).Instantiate(at).GetNode();
         },
         "WatchAd", "bt_watch_ad"},
        {"the fair's offer", view(std::type_identity<ShopOfferItem>{}), "AdsButton", "bt_watch_ad"},
        {"the fair's quest", view(std::type_identity<DiceDailyQuestItem>{}), "AdsButton", "bt_watch_ad"},
        {"the way to rise",
         [&at]() -> Node& {
             // The offers come in through Assign, so the row supplies one with the advert flag
             // set. Its title is the text expected after the mark, and its button is looked up as
             // "Offer 1".
             CombatOfferDialog& offer = ui::View<CombatOfferDialog>().Instantiate(at);
             offer.Assign("", "",
                          {OfferItem{.title = Lang::GetString("bt_resurrect_Advert"),
                                     .button = &ui::theme::Primary,
                                     .advert = true,
                                     .choose = [] {}}},
                          {});
             return offer.GetNode();
         },
         "Offer 1", "bt_resurrect_Advert"},
    };
    for (const Case& c : cases) {
        // Adds the screen's name to any failure in this round, which is the only use of that
        // column.
        SCOPED_TRACE(c.screen);
        Node& root = c.build();
        Frame();
        const Node& button = Named(root, c.button);
        // Searched for within the button, so a mark elsewhere on the screen does not satisfy the
        // case.
        const Node* mark = button.Find("AdvertMark");
        // A missing mark ends the whole test, as the lines below dereference it. A wrong word only
        // fails its own case, and the loop goes on.
        ASSERT_TRUE(mark) << "no play mark on " << c.button;
        EXPECT_TRUE(mark->IsActive());
        EXPECT_EQ(WordAfter(*mark), Lang::GetString(c.key));
        // Removed before the next case, with a frame to let that take effect, so that the screens
        // do not pile up under the main UI.
        root.Destroy();
        Frame();
    }
}

} // namespace
} // namespace vm::game
