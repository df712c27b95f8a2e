/*
 * Checks the widgets that show costs, resources, rewards and shop state against a live game
 * session. The fixture loads small tables and launches a new game; tests build a widget, change
 * the player's holdings through the environment objects and expect the widget to follow by itself.
 * Several widgets are wired up on an inactive node and activated afterwards, so that their fields
 * are set by the time they wake. The session, tables, locale and translator are shared state,
 * which is why tests and the fixture put back what they change.
 */
#include "engine/assets/catalogue.h"
#include "game/ui/hint_panel.h"
#include "game/ui/ui_button.h"
#include "game/ui/widgets/cost_panel.h"
#include "game/ui/widgets/resource_view.h"
#include "game/ui/widgets/reward_icon.h"
#include "game/ui/widgets/service_buttons.h"
#include "game/ui/widgets/widget_styles.h"
#include "kit/lang.h"
#include "kit/storage/filesystem.h"
#include "rules/config/bonuses.h"
#include "rules/config/conf.h"
#include "rules/game_rules.h"
#include "rules/game_session.h"
#include "rules/model/castle_env.h"
#include "rules/model/shop/shop_env.h"
#include "rules/model/user_env.h"
#include "rules/util/lang_helper.h"
#include "support/engine/ui_fixture.h"
#include "support/rules/player_fixture.h"

namespace vm::test {
namespace {

using namespace game;

/// A new game on the small tables, and a canvas to put widgets on.
class WidgetCostsTest : public UiTest {
protected:
    // Tables come before the launch, because the new game is set up from them.
    WidgetCostsTest() {
        LoadSmallTables();
        Launch(session, save);
    }
    ~WidgetCostsTest() override {
        // Taken down in the reverse order: the session goes first, while the tables it was
        // launched on are still loaded.
        session.reset();
        Conf::Reset();
    }
    // Valid while the session lives, so call it afresh instead of keeping the reference beyond a
    // test.
    static UserEnv& User() { return GameRules::UserEnv(); }

    std::shared_ptr<kit::MemoryFilesystem> save = std::make_shared<kit::MemoryFilesystem>();
    std::optional<GameSession> session;
};

TEST_F(WidgetCostsTest, ACostPanelTurnsRedWhenThePlayerHoldsTooLittleAndFollowsTheHolding) {
    CostPanel& panel = *Build(ComponentPrefabs::CostPanel()).GetInChildren<CostPanel>();
    // A cast to a reference throws if the panel's text is not a UIText, which stops the test here
    // instead of at a null pointer later.
    auto& amount = dynamic_cast<UIText&>(*panel.Text);
    const Color normal = amount.GetColor();

    // One coin short of the price of 150. The change below brings the holding to exactly 150,
    // which shows that an equal amount is enough.
    User().SetCost("gold", 149);
    panel.Assign(VOCost("gold", 150), true);
    EXPECT_FALSE(panel.IsEnough());
    EXPECT_EQ(amount.GetText(), "150");
    EXPECT_EQ(amount.uiStyle, styles::NotEnough());
    EXPECT_EQ(amount.GetColor(), ui::theme::Bad);
    ASSERT_TRUE(panel.Icon->GetSprite());
    EXPECT_EQ(panel.Icon->GetSprite(), Catalogue::Get<Sprite>(VOCost::GetCostPath("gold")));

    // One more coin while the panel is shown, and it is affordable.
    User().ChangeCost("gold", 1);
    EXPECT_TRUE(panel.IsEnough());
    EXPECT_EQ(amount.uiStyle, styles::Amount());
    EXPECT_EQ(amount.GetColor(), normal);
    // Crystals are not what this panel asks for. The drop to 10 gold is what makes it unaffordable
    // again.
    User().ChangeCost("crystal", 5);
    User().SetCost("gold", 10);
    EXPECT_FALSE(panel.IsEnough());

    // Without comparing: plain, with the style left as it was.
    panel.IsPlus = true;
    // With false the holding is not compared, so IsEnough stays false and the red style from
    // before remains. Even 1000 gold must not restyle the panel afterwards.
    panel.Assign("gold", 5, false);
    EXPECT_FALSE(panel.IsEnough());
    EXPECT_EQ(amount.GetText(), "+5");
    EXPECT_EQ(amount.uiStyle, styles::NotEnough());
    User().SetCost("gold", 1000);
    EXPECT_EQ(amount.uiStyle, styles::NotEnough());
}

TEST_F(WidgetCostsTest, ACostPanelShortensBigNumbersAndHidesAWeakZero) {
    CostPanel& panel = *Build(ComponentPrefabs::CostPanel()).GetInChildren<CostPanel>();
    panel.IsCutBigNumbers = true;
    struct Case {
        int value;
        const char* shown;
    };
    // Four digits are shown in full. Beyond that the number is cut to whole thousands or millions:
    // 12500 reads "12K" and 3400000 reads "3M".
    for (const Case& c : {Case{9999, "9999"}, Case{12500, "12K"}, Case{3400000, "3M"}}) {
        panel.SetValue(c.value, 0);
        EXPECT_EQ(panel.Text->GetText(), c.shown) << c.value;
    }
    // A weak value of zero switches the whole panel off, and the next value above zero has to
    // switch it on again.
    panel.SetWeakValue(0);
    EXPECT_FALSE(panel.IsActive());
    panel.SetWeakValue(3);
    EXPECT_TRUE(panel.IsActive());
    EXPECT_EQ(panel.Text->GetText(), "3");
}

TEST_F(WidgetCostsTest, AGroupReusesItsPanelsAndHidesTheSurplus) {
    GroupCostPanel& group = *Build(ComponentPrefabs::GroupCostPanel()).GetInChildren<GroupCostPanel>();
    User().SetCost("gold", 100);
    group.Assign({VOCost("gold", 50), VOCost("crystal", 9999), VOCost("mdust", 1)}, true);
    ASSERT_EQ(group.CurList.size(), 3u);
    EXPECT_TRUE(group.CurList[0]->IsEnough());
    EXPECT_FALSE(group.CurList[1]->IsEnough());
    // Kept to show that the next Assign fills the same panel object instead of building another.
    CostPanel* first = group.CurList[0].Get();

    // Two costs on three panels: the list keeps its length, the third panel is hidden and the
    // order follows the new costs. Gold now asks for 500 against the 100 held.
    group.Assign({VOCost("crystal", 1), VOCost("gold", 500)}, true);
    ASSERT_EQ(group.CurList.size(), 3u);
    EXPECT_EQ(group.CurList[0].Get(), first);
    EXPECT_FALSE(group.CurList[2]->IsActive());
    const std::vector<CostPanel*> active = group.ActiveItems();
    ASSERT_EQ(active.size(), 2u);
    EXPECT_EQ(active[1]->Kind(), "gold");
    EXPECT_FALSE(active[1]->IsEnough());
    // Reset leaves no panel active, whatever was assigned before.
    group.Reset();
    EXPECT_TRUE(group.ActiveItems().empty());
}

TEST_F(WidgetCostsTest, AUITextPicksItsSizeFromTheStyleAndItsTextFromTheKey) {
    // Starts from fresh language state, because the expected texts below are looked up through the
    // same Lang.
    Lang::Reset();
    TextLabel::SetTranslator([](std::string_view key) { return Lang::GetString(key); });
    auto style = std::make_shared<UITextStyle>(UITextStyle{ui::theme::Strong, ui::theme::Gold, {30, 50}, true});
    struct Case {
        int sizeIndex;
        float size;
    };
    // The index counts from 1 into the style's sizes {30, 50}: 2 picks 50. Both 0 and 3 lie
    // outside, and the label keeps its own size of 40.
    for (const Case& c : {Case{3, 40}, Case{2, 50}, Case{0, 40}}) {
        UIText& text = *Build(ui::Label<UIText>("bt_ok", ui::theme::Body.Sized(40)).Do([&](UIText& label) {
                            label.uiStyle = style;
                            label.sizeIndex = c.sizeIndex;
                        })).GetInChildren<UIText>();
        EXPECT_EQ(text.FontSize(), c.size) << c.sizeIndex;
        EXPECT_EQ(text.GetColor(), ui::theme::Gold);
        EXPECT_TRUE(text.IsAutoSize());
        EXPECT_EQ(text.langKey, "bt_ok");
        EXPECT_EQ(text.GetText(), Lang::GetString("bt_ok"));
    }

    Node& node = Build(ui::Literal("bt_ok"));
    // Added to a label that already reads "bt_ok", the component takes that text as its key and
    // shows the translation.
    auto& localized = node.Add<LocalizedText>();
    EXPECT_EQ(localized.m_Key, "bt_ok");
    EXPECT_EQ(localized.Target()->GetText(), Lang::GetString("bt_ok"));
    localized.SetText("anything");
    EXPECT_EQ(localized.Target()->GetText(), "anything");
    // After a text set by hand, reloading does not bring "bt_ok" back; the label ends up empty.
    localized.ReloadKey();
    EXPECT_EQ(localized.Target()->GetText(), "");
    TextLabel::SetTranslator(nullptr);
}

TEST_F(WidgetCostsTest, ResourceViewsFollowThePlayersResourcesAndTheCastlesCapacity) {
    Node& row = Build(ui::Row({ResourceView::Template("gold", true), ResourceView::Template("crystal")}));
    // The views come in the order of the row, so the first is gold and the second crystal.
    const std::vector<ResourceView*> views = row.GetAllInChildren<ResourceView>();
    ResourceView& gold = *views[0];
    ResourceView& crystal = *views[1];
    EXPECT_EQ(gold.Count(), User().GetCost("gold"));
    EXPECT_EQ(gold.Capacity(), GameRules::CastleEnv().GetCostStorage("gold"));
    // No storage limit applies to crystals, so there is no capacity at all, which is different
    // from a capacity of zero.
    EXPECT_FALSE(crystal.Capacity());
    EXPECT_EQ(crystal.m_Text->GetText(), std::to_string(User().GetCost("crystal")));
    ASSERT_TRUE(gold.m_Icon->GetSprite());
    // A new player has no shop yet, so the "+" cannot be pressed.
    auto* add = row.GetInChildren<ResourceAddButton>();
    ASSERT_TRUE(add);
    EXPECT_FALSE(add->m_Button->IsInteractable());
    EXPECT_EQ(add->m_ResourceView.Get(), &gold);

    int refreshes = 0;
    // Subscribing calls the callback once right away, hence 1 before anything changes. After that
    // it runs for crystal changes and not for gold ones.
    Connection counting = crystal.Refreshed([&] { ++refreshes; });
    EXPECT_EQ(refreshes, 1);
    User().SetCost("gold", 77);
    EXPECT_EQ(gold.m_Text->GetText(), "77");
    EXPECT_EQ(refreshes, 1);
    User().ChangeCost("crystal", 3);
    EXPECT_EQ(refreshes, 2);

    // Hidden, it lets go of the player's state.
    gold.GetNode().SetActive(false);
    User().SetCost("gold", 5);
    // Still 77, the last count seen before hiding, while the player already holds 5. Activating
    // the view has to read the holding again, as no further change will announce it.
    EXPECT_EQ(gold.Count(), 77);
    gold.GetNode().SetActive(true);
    EXPECT_EQ(gold.Count(), 5);
}

TEST_F(WidgetCostsTest, AProgressBarFillsByCountOverCapacityAndClamps) {
    Building& store = *GameRules::CastleEnv().GetBuilding("bl_store_mdust");
    // The level is set directly on the model, so InitBuildingData must run afterwards to work out
    // the data that belongs to it. The test needs a storage capacity above zero to divide by.
    store.Level = 1;
    CastleEnv::InitBuildingData(store);
    Node& root = Build(ui::Column(
        {ResourceView::Template("mdust"),
         ui::Box({ui::Solid(ui::theme::Green).Name("Filler").At(ui::anchor::Left)}).Size(400, 40).Name("Bar")}));
    auto& view = *root.GetInChildren<ResourceView>();
    Node& bar = *root.Find("Bar");
    // Switched off while the component is added and wired, so that it does not wake with its three
    // references still unset.
    bar.SetActive(false);
    auto& progress = bar.Add<ResourceProgressbar>();
    progress.m_ResourceView = &view;
    progress.m_FillerMaxArea = &bar;
    progress.m_Filler = bar.Find("Filler");
    bar.SetActive(true);
    const int capacity = *view.Capacity();
    ASSERT_GT(capacity, 0);
    struct Case {
        int count;
        float fraction;
    };
    // The half is taken in whole numbers, just as the player holds whole units: a capacity of 101
    // would give 50/101, not 0.5. One and a half times the capacity must stop at 1.
    for (const Case& c :
         {Case{capacity / 2, static_cast<float>(capacity / 2) / capacity}, Case{capacity * 3 / 2, 1}, Case{0, 0}}) {
        User().SetCost("mdust", c.count);
        EXPECT_FLOAT_EQ(progress.Fraction(), c.fraction) << c.count;
        EXPECT_FLOAT_EQ(progress.m_Filler->Width(), 400 * c.fraction);
    }
    // Hands the view a count directly, without touching the holding, and the bar has to follow
    // that as well.
    view.Refresh(150);
    EXPECT_FLOAT_EQ(progress.Fraction(), std::min(1.0f, 150.0f / capacity));
}

TEST_F(WidgetCostsTest, ARewardIconLaysOutEachFamilyOfKinds) {
    RewardIcon& icon = *Build(RewardIcon::Template(160)).GetInChildren<RewardIcon>();
    const Vec2 square = icon.m_Icon->GetNode().Size();
    const Vec2 card = icon.m_HeroCardSettings->Size;
    // If the two layouts were the same size, the table below would pass whatever layout was
    // chosen.
    ASSERT_NE(square, card);
    struct Case {
        std::string kind;
        Vec2 size;
    };
    // Hero and spell kinds get the card layout. "card_random" is square despite its name, so
    // matching on the word "card" would not do.
    for (const Case& c :
         {Case{"hero_card_random", card}, Case{"hr_warrior", card}, Case{"sp_fireball", card}, Case{"gold", square},
          Case{"crystal", square}, Case{"card_random", square}, Case{"key_lb_chest_1", square}}) {
        icon.Assign(c.kind);
        EXPECT_EQ(icon.Kind(), c.kind);
        EXPECT_EQ(icon.m_Icon->GetNode().Size(), c.size) << c.kind;
    }
    icon.Assign("gold");
    ASSERT_TRUE(icon.Icon()->GetSprite());
    EXPECT_EQ(icon.Icon()->GetSprite(), Catalogue::Get<Sprite>(VOCost::GetCostPath("gold", true)));

    // Every resource, key and random family has its picture.
    std::vector<std::string> kinds = VOCost::ResourcesList;
    for (const auto& [key, rarity] : VOCost::KeyLootboxAllDict)
        kinds.push_back(key);
    for (const char* kind : {"gold", "card_random", "hero_card_random", "equip_random", "sp_attack", "am_amber"})
        kinds.emplace_back(kind);
    for (const std::string& kind : kinds) {
        icon.Assign(kind);
        EXPECT_TRUE(icon.Icon()->GetSprite()) << kind;
    }

    // Settings of zero size on the template fall back to the icon's own layout.
    RewardIcon& plain = *Build(RewardIcon::Template(160).Do([](RewardIcon& reward) {
                             // Just the hero settings are emptied. The random hero card drops to
                             // the square layout while the spell keeps its card size, so spells do
                             // not depend on these settings.
                             reward.m_HeroCardSettings = RewardIconSettings{};
                         })).GetInChildren<RewardIcon>();
    plain.Assign("hero_card_random");
    EXPECT_EQ(plain.m_Icon->GetNode().Size(), square);
    plain.Assign("sp_fireball");
    EXPECT_EQ(plain.m_Icon->GetNode().Size(), card);
}

TEST_F(WidgetCostsTest, TheAdvertButtonShowsItsFreeFaceOnceAdvertsAreBoughtOff) {
    Node& node = Build(ui::Box({ui::Box().Name("Watch"), ui::Box({ui::Label().Name("FreeText")}).Name("Free")}));
    node.SetActive(false);
    auto& ads = node.Add<AdsButton>();
    ads.m_WatchAds = node.Find("Watch");
    ads.m_FreeAds = node.Find("Free");
    ads.m_FreeAdsText = node.Find("Free")->GetInChildren<TextLabel>();
    node.SetActive(true);
    EXPECT_TRUE(ads.WatchAds()->IsActive());
    EXPECT_FALSE(ads.FreeAds()->IsActive());
    // Bought while the button is on screen: the faces must swap at once, with no reopening.
    GameRules::ShopEnv().ActivateNoAdsForever();
    EXPECT_FALSE(ads.WatchAds()->IsActive());
    EXPECT_TRUE(ads.FreeAds()->IsActive());
    EXPECT_EQ(ads.m_FreeAdsText->GetText(), "Free");
    // The free face speaks the player's language, as the rest of the screen does.
    Lang::SetLocale(Lang::Locale::RU);
    // Hidden and shown again so that the text is fetched in the new language.
    node.SetActive(false);
    node.SetActive(true);
    EXPECT_EQ(ads.m_FreeAdsText->GetText(), "Бесплатно");
    // The locale is static, and later tests expect English texts.
    Lang::SetLocale(Lang::Locale::EN);
}

TEST_F(WidgetCostsTest, ASphereShowsItsEffectsIconAndDescriptionWhileHeld) {
    // This fixture makes no hint panel of its own, and the press below needs one to show its text.
    HintPanel::Create(Area());
    VOCombatSphere sphere;
    sphere.Kind = "sphere_fury";
    sphere.Effect = CombatEffectDesc::Parse("damage_sphere 5");
    // The sphere must be in the table before Assign looks it up by kind. The fixture's Conf::Reset
    // removes it again.
    Conf::CombatSpheres.Add(sphere);
    Node& node = Build(ui::Icon(ui::theme::IconMedium).Hittable().With<SphereView>().Do([](SphereView& view) {
        view.m_Icon = view.GetNode().Get<Image>();
    }));
    auto& view = *node.Get<SphereView>();
    view.Assign("sphere_fury");
    ASSERT_TRUE(view.m_Icon->GetSprite());
    // The picture is named after the effect, "damage_sphere", and not after the sphere's own kind.
    EXPECT_EQ(view.m_Icon->GetSprite(), Catalogue::Get<Sprite>("Icons/Spheres/damage_sphere.png"));
    EXPECT_EQ(view.EffectDesc().Kind, "damage_sphere");

    Input::PointerDown(CenterOf(node));
    // No frame runs between press and check: the shown state flips with the press and again with
    // the release, ahead of the slide.
    ASSERT_TRUE(HintPanel::Instance()->IsShown());
    EXPECT_EQ(HintPanel::Instance()->DescText(), LangHelper::GetEffect(view.EffectDesc()));
    Input::PointerUp(CenterOf(node));
    EXPECT_FALSE(HintPanel::Instance()->IsShown());
}

TEST_F(WidgetCostsTest, AnAvatarCellShowsItsKindFrameAndSelection) {
    Node& node = Build(ui::Button<UIButton>("bt_ok").Add(
        {ui::Icon().Name("Avatar"), ui::Icon().Name("Frame"), ui::Box().Name("Selection")}));
    // Inactive during the wiring below, since the frame and selection flags have to agree with
    // their references before the panel wakes.
    node.SetActive(false);
    auto& avatar = node.Add<AvatarPanel>();
    avatar.m_Button = node.Get<UIButton>();
    avatar.m_Avatar = node.Find("Avatar")->Get<Image>();
    avatar.m_HasFrame = true;
    avatar.m_Frame = node.Find("Frame")->Get<Image>();
    avatar.m_HasSelection = true;
    avatar.m_Selection = node.Find("Selection");
    node.SetActive(true);
    // Selected beforehand on purpose: the Assign that follows must clear the mark, so a reused
    // cell does not keep the selection of its former content.
    avatar.SetSelected(true);
    avatar.Assign("gold", "crystal", false);
    EXPECT_EQ(avatar.Kind, "gold");
    EXPECT_EQ(avatar.m_Avatar->GetSprite(), Catalogue::Get<Sprite>(VOCost::GetCostPath("gold", true)));
    EXPECT_EQ(avatar.m_Frame->GetSprite(), Catalogue::Get<Sprite>(VOCost::GetCostPath("crystal", true)));
    EXPECT_FALSE(avatar.m_Button->IsInteractable());
    EXPECT_FALSE(avatar.m_Selection->IsActive());
    EXPECT_EQ(avatar.DataSourceIndex, -1);

    Node& vip = Build(ui::Button("bt_ok").With<VipButton>().Do([](VipButton& button) {
        button.m_Button = button.GetNode().Get<PushButton>();
        button.m_Text = button.GetNode().GetInChildren<TextLabel>();
    }));
    // The component puts its own caption over the "bt_ok" the button was built with.
    EXPECT_EQ(vip.GetInChildren<TextLabel>()->GetText(), "VIP");
}

} // namespace
} // namespace vm::test
