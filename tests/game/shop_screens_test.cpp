#include "base/error.h"
#include "base/text.h"
#include "engine/assets/catalogue.h"
#include "engine/audio/audio.h"
#include "engine/text/text_label.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/scroll_view.h"
#include "game/menu/main_menu_panel.h"
#include "game/screens/region/pick_dialogs.h"
#include "game/screens/shop/bonuses_subscription_dialog.h"
#include "game/screens/shop/shop_dialog.h"
#include "game/screens/shop/vip_dialog.h"
#include "game/settings/debug_element.h"
#include "game/shell/game_env.h"
#include "game/shell/main_object.h"
#include "game/ui/dialogs.h"
#include "game/ui/shop_rewards_dialog.h"
#include "game/ui/sound_manager.h"
#include "game/ui/ui_utils.h"
#include "game_launch_fixture.h"
#include "kit/ads/advertisement.h"
#include "kit/lang.h"
#include "rules/config/conf.h"
#include "rules/config/references.h"
#include "rules/config/shop_records.h"
#include "rules/model/shop/shop_service.h"
#include "rules/model/shop/vip_bonuses.h"
#include "rules/model/user_env.h"

namespace vm::game {
namespace {

/// The shop's screens in a launched game, in the castle.
class ShopScreensTest : public GameLaunchTest {
protected:
    /// The shop opened and settled, for a player far enough on to see every section of it.
    static ShopDialog* OpenShop() {
        GameEnv::UserEnv().GetProgress(CombatDifficulty::Normal).SetMapId(9);
        ShopDialog* shop = ShopDialog::Open();
        if (shop)
            Play(0.5);
        return shop;
    }

    static VOShopItem Pack(std::string kind, std::vector<VOCost> rewards) {
        VOShopItem item;
        item.Kind = std::move(kind);
        item.Rewards = std::move(rewards);
        item.Price = VOCost(VOCost::Crystal, 10);
        return item;
    }

    static RewardsPacksData Packs(const std::vector<VOShopItem>& items, bool random = false) {
        RewardsPacksData data{.IsRandomStartIndex = random};
        std::vector<std::string> kinds;
        for (const VOShopItem& item : items)
            kinds.push_back(item.Kind);
        for (const VOShopItem& item : items)
            data.Items.push_back(RewardsPackData::From(item, kinds));
        return data;
    }
};

TEST_F(ShopScreensTest, TheDailyDealsCountdownKeepsItsHoursUnderTheLastHour) {
    Launch();
    ShopDialog* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    // 36 minutes and 21 seconds before the new deals, which read as hours beside a countdown of hours.
    const double left = ShopService::CalcRemainingTimeForNewDailyOffers();
    ASSERT_GT(left, 3600);
    Clock::Advance(TimeSpan::FromSeconds(left - (36 * 60 + 21)));
    Play(1.5);
    EXPECT_THAT(Named(shop->GetNode(), "DailyOffersTimer").Get<TextLabel>()->GetText(),
                testing::HasSubstr(UIUtils::KeepTogether("00 : 36 : ")));
}

TEST_F(ShopScreensTest, TheMusicComesBackWhenAVideoIsRefusedOrClosed) {
    Launch();
    ASSERT_TRUE(SoundManager::IsStarted());
    ASSERT_FALSE(Audio::IsPaused(AudioBus::Music));
    // Refused outright by the switch: nothing is paid and the music plays on.
    kit::Advertisement::SetEnabledRewarded(false);
    int paid = 0;
    GameEnv::ShowRewardedVideoInternal([&] { ++paid; }, "Test");
    EXPECT_FALSE(Audio::IsPaused(AudioBus::Music));
    EXPECT_EQ(paid, 0);
    // Watched to its end: paid once, and the music is back after the close.
    kit::Advertisement::SetEnabledRewarded(true);
    GameEnv::ShowRewardedVideoInternal([&] { ++paid; }, "Test");
    EXPECT_TRUE(Audio::IsPaused(AudioBus::Music));
    Play(0.5);
    EXPECT_EQ(paid, 1);
    EXPECT_FALSE(Audio::IsPaused(AudioBus::Music));
}

TEST_F(ShopScreensTest, TheCarouselMovesByItsArrowsWithinTheListAndGroupsEachPacksRewards) {
    Launch();
    RewardsPacks& carousel = ui::View<RewardsPacks>().Instantiate(GameEnv::MainUI());
    const std::vector<VOShopItem> items{
        Pack("sh_chest_a", {VOCost(VOCost::Gold, 10), VOCost(VOCost::Gold, 5), VOCost(VOCost::MagicDust, 7)}),
        Pack("sh_chest_b", {VOCost(VOCost::Gold, 1), VOCost(VOCost::MagicDust, 1), VOCost(VOCost::Steel, 1),
                            VOCost(VOCost::Silver, 1)}),
        Pack("sh_chest_c", {VOCost(VOCost::Crystal, 3)})};
    carousel.Assign(Packs(items));
    Play(0.1);
    EXPECT_EQ(carousel.CurrentPackKind(), "sh_chest_a");
    EXPECT_FALSE(carousel.m_PrevButton->IsInteractable());
    EXPECT_TRUE(carousel.m_NextButton->IsInteractable());
    // The same kind twice is one cell with both counts.
    EXPECT_EQ(carousel.m_Items[0]->Data().GetGroupedRewardSlots(),
              (std::vector<VOCost>{VOCost(VOCost::Gold, 15), VOCost(VOCost::MagicDust, 7)}));
    int moved = 0;
    const Connection heard = carousel.OnNavigation.Subscribe([&](int direction) { moved += direction; });
    // The strip slides to the next pack rather than jumping there.
    carousel.Navigate(1);
    Play(0.05);
    const float sliding = carousel.Strip().HorizontalPosition();
    EXPECT_GT(sliding, 0.02f);
    EXPECT_LT(sliding, 0.48f);
    Play(0.5);
    EXPECT_NEAR(carousel.Strip().HorizontalPosition(), 0.5f, 0.02f);
    for (int i = 0; i < 3; ++i)
        carousel.Navigate(1);
    EXPECT_EQ(carousel.CurrentPackKind(), "sh_chest_c");
    EXPECT_EQ(moved, 4);
    EXPECT_TRUE(carousel.m_PrevButton->IsInteractable());
    EXPECT_FALSE(carousel.m_NextButton->IsInteractable());
    EXPECT_EQ(carousel.m_Items[1]->PackIndex(), 1);

    // One pack: neither arrow leads anywhere.
    carousel.Assign(Packs({items[1]}, true));
    EXPECT_EQ(carousel.CurrentPackKind(), "sh_chest_b");
    EXPECT_FALSE(carousel.m_PrevButton->IsInteractable());
    EXPECT_FALSE(carousel.m_NextButton->IsInteractable());
    EXPECT_FALSE(carousel.m_Items[1]->GetNode().IsActive());
}

TEST_F(ShopScreensTest, APackPastTheThirdHasAViewOfItsOwnThatTheArrowsCentreAndThatBuys) {
    Launch();
    RewardsPacks& carousel = ui::View<RewardsPacks>().Instantiate(GameEnv::MainUI());
    std::vector<VOShopItem> items;
    for (int i = 1; i <= 5; ++i)
        items.push_back(Pack(fmt::format("sh_offer_{}", i), {VOCost(VOCost::Gold, i)}));
    carousel.Assign(Packs(items));
    std::vector<std::string> bought;
    const Connection buying =
        carousel.OnBuy.Subscribe([&](const RewardsPackData& pack) { bought.push_back(pack.PackKind()); });
    for (int i = 0; i < 4; ++i)
        carousel.Navigate(1);
    Play(1);
    EXPECT_EQ(carousel.CurrentPackKind(), "sh_offer_5");
    EXPECT_NEAR(carousel.Strip().HorizontalPosition(), 1.0f, 0.02f) << "the strip reaches its last pack";
    const auto shownAs = [&](const std::string& kind) -> RewardsPack* {
        for (const Ref<RewardsPack>& pack : carousel.m_Items)
            if (pack->GetNode().IsActive() && pack->Data().PackKind() == kind)
                return pack.Get();
        return nullptr;
    };
    ASSERT_NE(shownAs("sh_offer_5"), nullptr);
    shownAs("sh_offer_5")->m_BuyButton->Clicked();
    EXPECT_EQ(bought, std::vector<std::string>{"sh_offer_5"});
    // A shorter list hides the views it does not need.
    const std::vector<VOShopItem> shorter{items[3], items[4]};
    carousel.Assign(Packs(shorter));
    EXPECT_EQ(
        std::ranges::count_if(carousel.m_Items, [](const Ref<RewardsPack>& p) { return p->GetNode().IsActive(); }), 2);
    EXPECT_NE(shownAs("sh_offer_4"), nullptr);

    // In the shop, a pack's own button buys that pack.
    GameEnv::UserEnv().SetCost(VOCost::Crystal, 1000);
    ShopDialog* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    const std::string offer = shop->m_Offers->CurrentPackKind();
    ASSERT_FALSE(offer.empty());
    for (const Ref<RewardsPack>& pack : shop->m_Offers->m_Items)
        if (pack->GetNode().IsActive() && pack->Data().PackKind() == offer)
            pack->m_BuyButton->Clicked();
    EXPECT_TRUE(Contains(GameEnv::ShopEnv().PurchasedOffers(), offer));
    EXPECT_LT(GameEnv::UserEnv().GetCost(VOCost::Crystal), 1000);
}

TEST_F(ShopScreensTest, TheVipScreenShowsTheLevelItsBonusesAndTakesItsRewardsOnce) {
    Launch();
    VipBonuses::GrantVipLevel(2);
    GameEnv::ShowVipDialog(std::nullopt);
    Play(0.5);
    VipDialog* dialog = Dialogs::FindDialog<VipDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Level(), 2);
    EXPECT_EQ(dialog->BonusDatas().size(), 7u);
    // The crest stands between two crystals of the level, drawn for it.
    for (const char* side : {"CrystalLeft", "CrystalRight"}) {
        const Node* crystal = dialog->GetNode().Find(side);
        ASSERT_NE(crystal, nullptr) << side;
        EXPECT_TRUE(crystal->IsActiveInHierarchy()) << side;
        EXPECT_EQ(crystal->Get<Image>()->GetSprite(), Catalogue::Get<Sprite>("UI/VipDialog/crystal_vip_2.png")) << side;
    }
    const VOShopItem& item = *Conf::ShopItems.Find(std::string("sh_vip_2"));
    const int crystals = GameEnv::UserEnv().GetCost(VOCost::Crystal);
    dialog->Take();
    Play(0.2);
    EXPECT_EQ(GameEnv::UserEnv().GetCost(VOCost::Crystal), crystals + item.Rewards.front().Count());
    EXPECT_FALSE(GameEnv::UserEnv().HasPendingRewards("sh_vip_2"));
    EXPECT_EQ(dialog->Level(), 2);
    Dialogs::FindDialog<ShopRewardsDialog>()->Close();
    Play(1);
    EXPECT_EQ(dialog->Level(), 2);
    // Out of range asks show the nearest level; a level not held offers nothing to take.
    dialog->Assign(7, true);
    EXPECT_EQ(dialog->Level(), 5);
    dialog->Navigate(-1);
    EXPECT_EQ(dialog->Level(), 4);
    dialog->Assign(0, true);
    EXPECT_EQ(dialog->Level(), 1);
    // The first level has neither crest nor crystals.
    EXPECT_FALSE(dialog->GetNode().Find("CrystalLeft")->IsActiveInHierarchy());
    EXPECT_FALSE(dialog->GetNode().Find("Crest")->IsActiveInHierarchy());
    // Paging keeps the dialog's size, so that its close button stays under the finger.
    const auto closeAt = [dialog] {
        Play(0.2);
        return Require(dialog->GetNode().Find("Close"), "the close button").WorldRect();
    };
    const Rect first = closeAt();
    for (int level = 2; level <= VipDialog::LevelCount; ++level) {
        dialog->Navigate(1);
        const Rect shown = closeAt();
        EXPECT_NEAR(shown.min.y, first.min.y, 1) << level;
        EXPECT_NEAR(shown.min.x, first.min.x, 1) << level;
    }
}

/// A bonus row of the VIP screen or the subscription: its text clear of the rim of the row's frame, where a two-line
/// bonus used to run, and two lines at a fair size rather than one line shrunk to a whisper.
void ExpectBonusInsideItsRow(const Node& row) {
    TextLabel& desc = Require(Require(row.Find("Desc"), "its text").Get<TextLabel>(), "its label");
    SCOPED_TRACE(desc.PlainText());
    const Rect inside = row.WorldRect();
    const Rect text = desc.GetNode().WorldRect();
    constexpr float Rim = 3;
    EXPECT_GE(text.min.y, inside.min.y + Rim);
    EXPECT_LE(text.max.y, inside.max.y - Rim);
    EXPECT_FALSE(desc.Overflows());
    EXPECT_GE(desc.Lines().fontSize, 0.6f * desc.FontSize());
}

TEST_F(ShopScreensTest, InRussianEachVipBonusReadsInsideItsRow) {
    Launch();
    kit::Lang::SetLocale(kit::Locale::RU);
    VipBonuses::GrantVipLevel(2);
    GameEnv::ShowVipDialog(std::nullopt);
    Play(0.5);
    VipDialog* dialog = Dialogs::FindDialog<VipDialog>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->BonusDatas().size(), 7u);
    for (std::size_t i = 1; i <= dialog->BonusDatas().size(); ++i)
        ExpectBonusInsideItsRow(Require(dialog->GetNode().Find(fmt::format("VipBonus{}", i)), "a bonus row"));
}

TEST_F(ShopScreensTest, InRussianEachSubscriptionBonusReadsInsideItsRow) {
    Launch();
    kit::Lang::SetLocale(kit::Locale::RU);
    ASSERT_TRUE(ShopService::GrantBonusesSubscription(30));
    GameEnv::ShowBonusesSubscriptionDialog();
    Play(0.5);
    BonusesSubscriptionDialog* dialog = Dialogs::FindDialog<BonusesSubscriptionDialog>();
    ASSERT_NE(dialog, nullptr);
    const std::vector<BonusItem*> rows = dialog->GetNode().GetAllInChildren<BonusItem>(false);
    ASSERT_EQ(rows.size(), 6u);
    for (BonusItem* row : rows)
        ExpectBonusInsideItsRow(row->GetNode());
}

TEST_F(ShopScreensTest, TheSubscriptionRewardsAreTakenOnceAndTheButtonThenStaysOff) {
    Launch();
    ASSERT_TRUE(ShopService::GrantBonusesSubscription(30));
    GameEnv::ShowBonusesSubscriptionDialog();
    Play(0.3);
    ASSERT_NE(Dialogs::FindDialog<BonusesSubscriptionDialog>(), nullptr);
    EXPECT_TRUE(Dialogs::FindDialog<BonusesSubscriptionDialog>()->HasProductId());
    Dialogs::FindDialog<BonusesSubscriptionDialog>()->Close();
    Play(0.5);
    GameEnv::ShowBonusesSubscriptionRewardsDialog();
    Play(0.3);
    BonusesSubscriptionRewardsDialog* rewards = Dialogs::FindDialog<BonusesSubscriptionRewardsDialog>();
    ASSERT_NE(rewards, nullptr);
    EXPECT_EQ(rewards->ParcelId(), ShopEnv::BonusesSubscriptionIds.front());
    const int crystals = GameEnv::UserEnv().GetCost(VOCost::Crystal);
    rewards->Take();
    Play(0.5);
    EXPECT_EQ(GameEnv::UserEnv().GetCost(VOCost::Crystal),
              crystals + References::SUBSCRIPTION_1_DAILY_REWARDS.front().Count());
    GameEnv::ShowBonusesSubscriptionRewardsDialog();
    Play(0.3);
    rewards = Dialogs::FindDialog<BonusesSubscriptionRewardsDialog>();
    ASSERT_NE(rewards, nullptr);
    EXPECT_TRUE(rewards->ParcelId().empty());
}

TEST_F(ShopScreensTest, AShortPriceOpensTheShopWhereThatKindIsSold) {
    Launch();
    GameEnv::UserEnv().GetProgress(CombatDifficulty::Normal).SetMapId(9);
    ASSERT_TRUE(MainMenuPanel::CheckShopAvailable());
    Dialogs::ShowShopOrAlert(VOCost::MagicDust);
    Play(0.3);
    ShopDialog* shop = ShopDialog::Instance();
    ASSERT_NE(shop, nullptr);
    // The list glides down to the resources, the last section, over a second.
    const float gliding = shop->m_ScrollRect->VerticalPosition();
    EXPECT_GT(gliding, 0.05f);
    EXPECT_LT(gliding, 0.95f);
    Play(1);
    const Node* resources = shop->FindSection(ShopService::BuildingResourcesSectionKind);
    ASSERT_NE(resources, nullptr);
    EXPECT_LT(shop->m_ScrollRect->VerticalPosition(), 0.05f);
    EXPECT_TRUE(shop->m_ScrollRect->GetNode().WorldRect().Overlaps(resources->WorldRect()));
}

TEST_F(ShopScreensTest, AnEquipmentBoxListsItsItemsBestFirstOverItsOddsTwoThreeAndOneToALine) {
    Launch();
    const VOShopLootBox& chest = *Conf::ShopLootBoxes.Find(std::string("sh_lb_chest_1"));
    const PossibleDropDialogData drops = ShopLootBoxCell::PossibleDrops(chest);
    ASSERT_FALSE(drops.Items.empty());
    EXPECT_EQ(VOCost::FindRarity(drops.Items.front().Kind), TRarity::Rare);
    EXPECT_EQ(VOCost::FindRarity(drops.Items.back().Kind), TRarity::Common);
    EXPECT_NE(drops.ProbabilitiesStr.find("80%"), std::string::npos);

    VOShopLootBox six = chest;
    six.NormalReward.assign(6, VOCost("equip_random_rare", 1));
    // 12.5 % is shown rounded up.
    six.RewardProbabilityScaled = {125, 100, 100, 100, 100, 100};
    EXPECT_EQ(ShopLootBoxCell::ProbabilityEntries(six, true).front(),
              ShopLootBoxCell::ItemWord("equip_random_rare", true) + " 13%");
    const std::string text = ShopLootBoxCell::PossibleDrops(six).ProbabilitiesStr;
    std::vector<int> perLine;
    for (const std::string& line : Split(text, '\n'))
        perLine.push_back(static_cast<int>(std::ranges::count(line, '%')));
    EXPECT_EQ(perLine, (std::vector<int>{0, 2, 3, 1}));
}

TEST_F(ShopScreensTest, EachKindOfLootBoxSaysWhatAnOpeningGivesWithNoPlaceholderLeft) {
    Launch();
    for (const char* kind : {"sh_lb_chest_1", "sh_lb_book_1", "sh_lb_hero", "sh_lb_mdust"}) {
        SCOPED_TRACE(kind);
        const VOShopLootBox& box = *Conf::ShopLootBoxes.Find(std::string(kind));
        for (const TextSpriteData& text :
             {ShopLootBoxCell::Description(box), ShopLootBoxCell::CoolRewardDescription(box)}) {
            EXPECT_FALSE(text.String.empty());
            EXPECT_EQ(text.String.find("__"), std::string::npos) << text.String;
        }
    }
    const VOShopLootBox& tome = *Conf::ShopLootBoxes.Find(std::string("sh_lb_book_1"));
    EXPECT_NE(ShopLootBoxCell::Description(tome).String.find(std::to_string(tome.LimitDrop)), std::string::npos);
    // Held, a card box tells the odds of each kind of card, one to a line.
    EXPECT_EQ(Split(ShopLootBoxCell::Hint(tome), '\n').size(), tome.NormalReward.size());
}

TEST_F(ShopScreensTest, LootBoxTextsShowTheirRewardsAsIconsWhereTheTextNamesThem) {
    Launch();
    const auto box = [](const char* kind) -> const VOShopLootBox& {
        return *Conf::ShopLootBoxes.Find(std::string(kind));
    };
    // A tome: the card of each rarity it is sure to hold, each just before its number.
    const TextSpriteData tome = ShopLootBoxCell::Description(box("sh_lb_book_1"));
    ASSERT_EQ(tome.Sprites.size(), 2u);
    EXPECT_EQ(tome.Sprites.begin()->second, "Icons/SpellCards/card_bit_common");
    EXPECT_EQ(tome.Sprites.rbegin()->second, "Icons/SpellCards/card_bit_rare");
    for (const auto& [at, icon] : tome.Sprites)
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(tome.String[static_cast<std::size_t>(at)]))) << at;
    EXPECT_EQ(ShopLootBoxCell::CoolRewardDescription(box("sh_lb_book_1")).Sprites.begin()->second,
              "Icons/SpellCards/card_bit_rare");

    // Hero cards: the icon before the blank and the count that stand in the text's mark.
    const TextSpriteData hero = ShopLootBoxCell::Description(box("sh_lb_hero"));
    ASSERT_EQ(hero.Sprites.size(), 1u);
    EXPECT_EQ(hero.String.substr(static_cast<std::size_t>(hero.Sprites.begin()->first), 2), " 5");
    EXPECT_EQ(hero.Sprites.begin()->second, "Icons/Rares/hero_card_random");

    // Dust: the number first, the icon after it.
    const TextSpriteData dust = ShopLootBoxCell::CoolRewardDescription(box("sh_lb_mdust"));
    ASSERT_EQ(dust.Sprites.size(), 1u);
    const auto dustAt = static_cast<std::size_t>(dust.Sprites.begin()->first);
    EXPECT_EQ(dust.String.substr(dustAt - 5, 5), "8000 ");
    EXPECT_NE(dust.String.find("10"), std::string::npos);

    // Equipment names its big reward in words, with no icon.
    const TextSpriteData chest = ShopLootBoxCell::CoolRewardDescription(box("sh_lb_chest_1"));
    EXPECT_TRUE(chest.Sprites.empty());
    EXPECT_NE(chest.String.find(ShopLootBoxCell::ItemWord("equip_random_rare", false)), std::string::npos);

    // Each of those icons is drawn for the text, not the stand-in of a missing picture.
    for (const char* icon :
         {"Icons/SpellCards/card_bit_common", "Icons/SpellCards/card_bit_rare", "Icons/SpellCards/card_bit_epic",
          "Icons/SpellCards/card_bit_legend", "Icons/Rares/hero_card_random", "Icons/Rares/mdust"})
        EXPECT_TRUE(Catalogue::Exists<Sprite>(std::string(Catalogue::Root) + icon + ".asset")) << icon;

    // In the shop the cell's label ends with the icons in its text.
    ShopDialog* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    const Node* cell = shop->GetNode().Find("sh_lb_book_1");
    ASSERT_NE(cell, nullptr);
    const std::string shown = cell->Find("Desc")->Get<TextLabel>()->GetText();
    EXPECT_NE(shown.find("<sprite="), std::string::npos) << shown;
}

TEST_F(ShopScreensTest, TheShopShowsAfreshFromItsTopAndAFocusGlidesFromThere) {
    Launch();
    ShopDialog* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    ScrollView& list = *shop->m_ScrollRect;
    EXPECT_GT(list.VerticalPosition(), 0.99f);
    // Scrolled down, then shown again: back at the top, also with nothing changed.
    list.SetVerticalPosition(0.3f);
    shop->Assign();
    EXPECT_GT(list.VerticalPosition(), 0.99f);
    list.SetVerticalPosition(0.3f);
    ASSERT_EQ(ShopDialog::Open(), shop);
    EXPECT_GT(list.VerticalPosition(), 0.99f);
    // A purchase redraws the sections where they stand.
    list.SetVerticalPosition(0.3f);
    shop->Refresh();
    EXPECT_NEAR(list.VerticalPosition(), 0.3f, 0.01f);

    // A showing after a focus was asked for drops the focus.
    shop->FocusOnSection(ShopService::BuildingResourcesSectionKind);
    shop->Assign();
    Play(1.5);
    EXPECT_GT(list.VerticalPosition(), 0.99f);
    // A focus after the showing glides down from the top.
    shop->FocusOnSection(ShopService::BuildingResourcesSectionKind);
    Play(1.5);
    EXPECT_LT(list.VerticalPosition(), 0.05f);
}

TEST_F(ShopScreensTest, APurchaseAndAnOpenedBoxAreHeardButARefusalIsNot) {
    Launch();
    ShopDialog* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    std::vector<std::string> played;
    const Connection listening = Audio::Played().Subscribe([&](const std::string& key) { played.push_back(key); });
    const auto heard = [&](std::string_view key) { return std::ranges::count(played, key); };
    const std::string bought(SoundManager::KeyOf(GeneralSound::ChooseAmmunition));
    constexpr std::string_view opened = "Sounds/Board/ChestOpen";

    // Too few crystals: neither sound, and nothing is taken.
    GameEnv::UserEnv().SetCost(VOCost::Crystal, 0);
    shop->OnResourceBuy("sh_building_resource_1");
    shop->OnLootBoxForPrice("sh_lb_chest_1");
    Play(0.2);
    EXPECT_EQ(heard(bought), 0);
    EXPECT_EQ(heard(opened), 0);
    EXPECT_EQ(Dialogs::FindDialog<ShopRewardsDialog>(), nullptr);

    GameEnv::UserEnv().SetCost(VOCost::Crystal, 1000);
    shop->OnResourceBuy("sh_building_resource_1");
    EXPECT_EQ(heard(bought), 1);
    EXPECT_EQ(heard(opened), 0);
    shop->OnLootBoxForPrice("sh_lb_chest_1");
    EXPECT_EQ(heard(opened), 1);
    EXPECT_EQ(heard(bought), 1);
}

TEST_F(ShopScreensTest, ANewMarkStaysUntilItsOwnSectionIsDrawnAgain) {
    Launch();
    GameEnv::UserEnv().SetCost(VOCost::Crystal, 1000);
    ShopDialog* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    const auto marked = [](const Ref<ShopRewardCell>& cell) {
        const Node* mark = cell->GetNode().Find("New");
        return mark && mark->IsActive();
    };
    // The first opening draws both sets.
    ASSERT_TRUE(marked(shop->m_AdsBonuses[1]));
    ASSERT_TRUE(marked(shop->m_DailyOffers[1]));
    // A purchase elsewhere in the shop leaves them.
    shop->OnResourceBuy("sh_building_resource_1");
    EXPECT_TRUE(marked(shop->m_AdsBonuses[1]));
    EXPECT_TRUE(marked(shop->m_DailyOffers[1]));
    // A daily offer bought clears the day's marks only.
    shop->OnDailyOfferBuy(1);
    EXPECT_FALSE(marked(shop->m_DailyOffers[1]));
    EXPECT_TRUE(marked(shop->m_AdsBonuses[1]));
    // Opened again within the gifts' interval: the same gifts, no longer new.
    shop->Assign();
    EXPECT_FALSE(marked(shop->m_AdsBonuses[1]));
    EXPECT_FALSE(marked(shop->m_DailyOffers[2]));
}

TEST_F(ShopScreensTest, AGiftWhoseAdvertOutlastsItsSetIsPaidAndTheNewSetStaysNewAndWhole) {
    Launch();
    ShopDialog* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    const auto marked = [](const Ref<ShopRewardCell>& cell) {
        const Node* mark = cell->GetNode().Find("New");
        return mark && mark->IsActive();
    };
    shop->Assign();
    ASSERT_FALSE(marked(shop->m_AdsBonuses[0]));
    // Energy has a cap and grows by itself: watch for another gift.
    const std::vector<VOCost> gifts = GameEnv::ShopEnv().AdsBonusesRewards();
    const auto other = std::ranges::find_if(gifts, [](const VOCost& gift) { return gift.Kind != VOCost::Energy; });
    ASSERT_NE(other, gifts.end());
    const int slot = static_cast<int>(other - gifts.begin());
    const VOCost watched = *other;
    const int held = GameEnv::UserEnv().GetCost(watched.Kind);
    shop->OnAdsBonus(slot);
    Play(0.5);
    FakeRewardedVideoDialog* fake = Main::Instance->FakeVideo();
    ASSERT_TRUE(fake->GetNode().IsActiveInHierarchy());
    // The next gifts come due while the advert is on.
    Clock::Advance(TimeSpan::FromMinutes(References::SHOP_ADS_BONUSES_INTERVAL_IN_MINUTES));
    Play(1.5);
    ASSERT_NE(GameEnv::ShopEnv().AdsBonusesRewards().at(static_cast<std::size_t>(slot)), watched);
    fake->Close();
    Play(3);
    EXPECT_EQ(GameEnv::UserEnv().GetCost(watched.Kind), held + watched.Count()) << "the gift watched for is paid";
    for (std::size_t cell = 0; cell < ShopDialog::AdsBonusCount; ++cell) {
        EXPECT_FALSE(GameEnv::ShopEnv().IsAdsBonusAdViewed(static_cast<int>(cell))) << cell;
        EXPECT_TRUE(marked(shop->m_AdsBonuses[cell])) << cell;
    }
}

} // namespace
} // namespace vm::game
