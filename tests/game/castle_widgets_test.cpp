/*
 * Builds castle, barracks and offer widgets on a test canvas and checks what they show: texts,
 * colours, active nodes and measured rectangles. The fixture loads small config tables and
 * launches a session, and the tests then edit table rows or the player's purse before filling a
 * widget through its Assign or Show method. State is shared through Conf and GameRules, so the
 * fixture clears it after each test. Where sizes or positions are compared, a Frame or a
 * Layout::Rebuild has to come first, or the rectangles would be those from before the change.
 */
#include "engine/text/text_label.h"
#include "engine/ui/controls.h"
#include "engine/ui/layout.h"
#include "game/screens/barracks/equipment_slot.h"
#include "game/screens/castle/offer_dialog.h"
#include "game/screens/castle/widgets/cost_prefab.h"
#include "game/screens/castle/widgets/equipment_hint_panel.h"
#include "game/screens/castle/widgets/lock_button.h"
#include "game/screens/castle/widgets/returns_dialog.h"
#include "game/screens/castle/widgets/stat_prefab.h"
#include "game/ui/dialogs.h"
#include "kit/storage/filesystem.h"
#include "rules/config/conf.h"
#include "rules/config/shop_records.h"
#include "rules/game_rules.h"
#include "rules/game_session.h"
#include "rules/model/user_env.h"
#include "support/engine/ui_fixture.h"
#include "support/rules/player_fixture.h"

#include <limits>

namespace vm::test {
namespace {

using namespace game;

/// A new game on the small tables, and a canvas to put widgets on.
class CastleWidgetsTest : public UiTest {
protected:
    CastleWidgetsTest() {
        LoadSmallTables();
        Launch(session, save);
    }
    // The session is a member and would otherwise be destroyed after this body, when the tables
    // are already reset. Ending it by hand keeps the tables in place for as long as it lives.
    ~CastleWidgetsTest() override {
        session.reset();
        Conf::Reset();
    }
    static UserEnv& User() { return GameRules::UserEnv(); }

    std::shared_ptr<kit::MemoryFilesystem> save = std::make_shared<kit::MemoryFilesystem>();
    std::optional<GameSession> session;
};

TEST_F(CastleWidgetsTest, ACostLineShortensBigPricesAndFollowsWhatThePlayerHolds) {
    CostPrefab& line = *Build(ui::View<CostPrefab>()).GetInChildren<CostPrefab>();
    // A refresh may reach a line that has not been assigned a cost yet; it must do nothing and
    // leave the kind unset.
    line.Refresh(5);
    EXPECT_FALSE(line.Kind());
    User().SetCost("gold", 3000);
    // 12500 is cut to whole thousands, not rounded up, so it reads 12K. The 3000 held is less than
    // the price, which gives the text its warning colour.
    line.Assign("gold", 12500, 3000, false);
    EXPECT_EQ(line.m_Text->GetText(), "12K");
    EXPECT_EQ(line.m_Text->GetColor(), line.m_NotEnoughTextColor);
    EXPECT_FALSE(line.IsEnough());
    // Enough gold comes in while it is shown: white, and no way to the shop.
    User().SetCost("gold", 20000);
    // Neither Assign nor Refresh is called again: the line picks up the change of the purse by
    // itself, and 20000 now covers 12500.
    EXPECT_TRUE(line.IsEnough());
    EXPECT_EQ(line.m_Text->GetColor(), Color::White());
    EXPECT_FALSE(line.m_ShopButton->GetNode().IsActive());
    // The title starts as "x" so that finding it empty proves GetHintData cleared it, and did not
    // just leave it untouched.
    std::string title = "x", desc;
    line.GetHintData(title, desc);
    EXPECT_TRUE(title.empty());
    EXPECT_FALSE(desc.empty());
}

TEST_F(CastleWidgetsTest, ACostLineIsAsWideAsItsIconAndCountSoLinesInARowNeverOverlap) {
    // Two lines side by side, as an upgrade's price shows them.
    Node& row = Build(ui::Row({ui::View<CostPrefab>().Name("First"), ui::View<CostPrefab>().Name("Second")}));
    CostPrefab& first = *row.Find("First")->Get<CostPrefab>();
    CostPrefab& second = *row.Find("Second")->Get<CostPrefab>();
    User().SetCost("gold", 0);
    User().SetCost("mdust", 0);
    // One digit, four digits and a shortened count give texts of different widths. The player
    // holds nothing, so the price is out of reach each time.
    for (const int count : {7, 4500, 12500}) {
        first.Assign("gold", count, 0, false);
        second.Assign("mdust", count, 0, false);
        Layout::Rebuild(NodeRef(row));
        const Rect text = first.m_Text->GetNode().WorldRect();
        // An empty text would have no width and pass the comparisons below without testing them.
        // The half unit they allow is for rounding in the layout.
        EXPECT_GT(text.Size().x, 0) << count;
        EXPECT_GE(first.GetNode().WorldRect().max.x + 0.5f, text.max.x) << count;
        EXPECT_LE(text.max.x, second.GetNode().WorldRect().min.x + 0.5f) << count;
        EXPECT_LE(text.max.x, second.m_Icon->GetNode().WorldRect().min.x) << count;
        // The shop's plus stands after the count, inside the line.
        if (first.m_ShopButton->GetNode().IsActive()) {
            const Rect plus = first.m_ShopButton->GetNode().WorldRect();
            EXPECT_GE(plus.min.x + 0.5f, text.max.x) << count;
            EXPECT_LE(plus.max.x, second.GetNode().WorldRect().min.x + 0.5f) << count;
        }
    }
}

TEST_F(CastleWidgetsTest, AStatLineWritesOneDecimalAndItsChangeWithAnArrow) {
    StatPrefab& line = *Build(StatPrefab::Template()).GetInChildren<StatPrefab>();
    // 10.25 is exact in binary and so a true tie at one decimal; it is written as 10.2, not 10.3.
    // A negative change goes to the decrease label and the increase label is hidden.
    line.Assign(10.25f, -0.5f, true);
    EXPECT_EQ(line.StatValue().GetText(), "10.2%");
    EXPECT_FALSE(line.StatIncrease().GetNode().IsActive());
    ASSERT_TRUE(line.StatDecrease().GetNode().IsActive());
    EXPECT_EQ(line.StatDecrease().GetText(), "\xE2\x96\xBC-0.5%");
    line.Assign(12, 3, false);
    EXPECT_EQ(line.StatValue().GetText(), "12");
    // The literal is split because a hex escape takes in every hex digit that follows, so a 3
    // written straight after it would become part of the escape. The minus sign in the text above
    // needs no split.
    EXPECT_EQ(line.StatIncrease().GetText(), "\xE2\x96\xB2"
                                             "3");
    EXPECT_FALSE(line.StatDecrease().GetNode().IsActive());
    line.Init("lb_damage", "damage", "damage_info");
    EXPECT_EQ(line.HintTitle(), "lb_damage");
    EXPECT_EQ(line.HintDesc(), "damage_info");
    EXPECT_TRUE(line.m_StatInfo->IsActive());
}

// A plain TEST without the fixture, since FloatDelta is static and works on its two arguments
// alone.
TEST(CastleStatsDeltaTest, FloatChangesRoundToCentsAndIgnoreNoise) {
    struct Row {
        float current, upgraded, delta;
    };
    // 7.5000005f is one float step above 7.5 and counts as no change. 0.125 and 0.375 are exact
    // ties between two cents and go to the even one, 0.12 and 0.38. A drop keeps its sign.
    for (const Row row : {Row{7.5f, 7.5000005f, 0}, Row{1.0f, 1.125f, 0.12f}, Row{1.0f, 1.375f, 0.38f},
                          Row{2.0f, 1.5f, -0.5f}, Row{0, std::numeric_limits<float>::min(), 0}})
        EXPECT_FLOAT_EQ(StatsBlock::FloatDelta(row.current, row.upgraded), row.delta)
            << row.current << " " << row.upgraded;
}

TEST_F(CastleWidgetsTest, AStatsBlockShowsWhatTheUpgradeAddsAndReusesItsLines) {
    StatsBlock& block = *Build(ui::View<StatsBlock>()).GetInChildren<StatsBlock>();
    Conf::WeaponsList.FindForEdit({"wp_dagger", 1})->MagickDamage = 2;
    const Equipment item = Equipment::Preview("wp_dagger", 1);
    const Equipment next = Equipment::Preview("wp_dagger", 1, 1);
    block.Assign(item, &next);
    ASSERT_EQ(block.ActivePrefabs().size(), 2u);
    EXPECT_EQ(block.ActivePrefabs()[0]->Label(), "lb_damage");
    EXPECT_EQ(block.ActivePrefabs()[1]->Label(), "lb_magick");
    EXPECT_TRUE(block.ActivePrefabs()[0]->StatIncrease().GetNode().IsActive());
    // A copy of the list, not a reference, so it still holds the first lines after the next
    // Assign. Comparing the pointers then shows that the same objects were filled again and no new
    // ones made.
    const std::vector<Ref<StatPrefab>> first = block.ActivePrefabs();
    block.Assign(item, nullptr);
    ASSERT_EQ(block.ActivePrefabs().size(), 2u);
    EXPECT_EQ(block.ActivePrefabs()[0].Get(), first[0].Get());
    EXPECT_EQ(block.ActivePrefabs()[1].Get(), first[1].Get());
    EXPECT_FALSE(block.ActivePrefabs()[0]->StatIncrease().GetNode().IsActive());
    // The preview items took no inventory index.
    EXPECT_EQ(item.ItemIndex(), -1);
    EXPECT_EQ(Equipment::GlobalIndex(), 0);
}

TEST_F(CastleWidgetsTest, AnItemHintListsItsStatsInOrderAndHidesOnRelease) {
    EquipmentHintPanel& hint = *Build(ui::View<EquipmentHintPanel>()).GetInChildren<EquipmentHintPanel>();
    VOEquipment& row = *Conf::WeaponsList.FindForEdit({"wp_dagger", 3});
    row.Damage = 12;
    row.CriticalChance = 7.5f;
    row.Armor = 3;
    const Equipment dagger = Equipment::Preview("wp_dagger", 3);
    using Rows = std::vector<std::pair<std::string, std::string>>;
    // Only the chance carries a percent sign, and armour is listed as "shield". Here crit_rate
    // comes before shield, while EquipmentSlot::StatKinds puts shield ahead of the critical stats,
    // so the two orders are not interchangeable.
    EXPECT_EQ(EquipmentHintPanel::StatRows(dagger),
              (Rows{{"damage", "+12"}, {"crit_rate", "+7.5%"}, {"shield", "+3"}}));
    Node& anchor = Build(ui::Box().Size(100, 100));
    hint.ShowForItem(&dagger, false, &anchor, nullptr);
    EXPECT_TRUE(hint.IsShown());
    EXPECT_TRUE(hint.HintLock->IsActive());
    // A common item tells no story.
    EXPECT_FALSE(hint.HintDesc->GetNode().IsActive());
    // A null item means hide, and then no anchor is needed either.
    hint.ShowForItem(nullptr, true, nullptr, nullptr);
    EXPECT_FALSE(hint.IsShown());
}

TEST_F(CastleWidgetsTest, ALockedButtonHintsOnlyWithAKnownRequirement) {
    LockButton& button =
        *Build(ui::View<LockButton>("UI/Theme/lock", "bt_forge", "ForgeButton")).GetInChildren<LockButton>();
    // With no requirement set there is nothing to explain, so the button looks locked but its hint
    // stays off.
    button.SetUnlock(false);
    EXPECT_FALSE(button.Button().GetNode().IsActive());
    EXPECT_FALSE(button.m_ButtonLocked->Get<HintComponent>()->IsHintEnabled);
    button.SetRequirement(VORequirement::CreateBuildingRequirement("bl_forge", 2));
    // SetUnlock is called again after SetRequirement, and the hint is checked only after that
    // call. A caller that changes the requirement should keep this order.
    button.SetUnlock(false);
    EXPECT_TRUE(button.m_ButtonLocked->Get<HintComponent>()->IsHintEnabled);
    button.SetUnlock(true);
    EXPECT_TRUE(button.IsUnlocked());
    EXPECT_FALSE(button.m_ButtonLocked->Get<HintComponent>()->IsHintEnabled);
}

} // namespace
} // namespace vm::test

namespace vm::test {
namespace {

// Adds the dialogs to the session of the base fixture. Base constructors run first and base
// destructors last, so the dialogs start after the session is launched and are reset before it
// ends.
class CastleReturnsTest : public CastleWidgetsTest {
protected:
    CastleReturnsTest() { game::Dialogs::Start(Area()); }
    ~CastleReturnsTest() override { game::Dialogs::Reset(); }
};

TEST_F(CastleReturnsTest, TheReturnsListShowsACellPerCostUnderItsTitle) {
    game::ReturnsDialog* dialog = game::ReturnsDialog::Open({VOCost("gold", 5), VOCost("mdust", 12)}, "lb_rewards");
    ASSERT_NE(dialog, nullptr);
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_EQ(dialog->GetItemCount(), 2);
    const auto cells = dialog->GetNode().GetAllInChildren<game::CostPanelSmall>(false);
    ASSERT_EQ(cells.size(), 2u);
    // Cells keep the order of the costs passed to Open: the second one shows the 12 mdust.
    EXPECT_EQ(cells[1]->m_CountLabel->GetText(), "12");
}

TEST_F(CastleWidgetsTest, TheOfferDialogFollowsItsCarouselWithOnePriceAndItsDots) {
    std::vector<VOShopItem> items(3);
    std::vector<std::string> kinds;
    for (std::size_t i = 0; i < items.size(); ++i) {
        items[i].Kind = fmt::format("sh_offer_{}", i + 1);
        items[i].Rewards = {VOCost("mdust", 100), VOCost("mdust", 50)};
        items[i].Price = VOCost("crystal", static_cast<int>(100 * (i + 1)));
        // The middle pack has no profit text, so moving to it must hide the badge that the first
        // pack shows.
        items[i].Profit = i == 1 ? "" : "250%";
        kinds.push_back(items[i].Kind);
    }
    RewardsPacksData offers;
    // A second loop, because each pack is given the whole list of kinds, which is complete only
    // when the first loop has ended.
    for (const VOShopItem& item : items)
        offers.Items.push_back(RewardsPackData::From(item, kinds));
    OfferDialog& dialog = *Build(ui::View<OfferDialog>()).GetInChildren<OfferDialog>();
    std::vector<std::string> bought;
    dialog.OnBuyButtonPressedEvent.Add(&dialog,
                                       [&](const RewardsPackData& pack) { bought.push_back(pack.PackKind()); });
    dialog.Assign(offers);
    const auto price = [&] { return dialog.GetNode().Find("PriceText")->Get<TextLabel>()->GetText(); };
    const auto shown = [&](const char* name) { return dialog.GetNode().Find(name)->IsActive(); };
    // Pins are named from 1 while CurrentPosition counts from 0, so position 0 lights Pin1.
    const auto active = [&](int pin) {
        return dialog.GetNode().Find(fmt::format("Pin{}", pin))->Find("Active")->IsActive();
    };
    EXPECT_EQ(dialog.CurrentPosition(), 0);
    EXPECT_EQ(price(), "100");
    EXPECT_TRUE(shown("Profit"));
    EXPECT_TRUE(shown("Pin3"));
    EXPECT_FALSE(shown("Pin4"));
    EXPECT_TRUE(active(1));
    // The packs' own buy buttons give way to the dialog's one.
    for (const Ref<RewardsPack>& pack : dialog.m_Packs->m_Items)
        EXPECT_FALSE(pack->m_BuyButton->GetNode().IsActive());
    // The goods of the pack in sight are drawn large, their counts at a number's size.
    Frame();
    const RewardsPack& first = *dialog.m_Packs->m_Items.front();
    EXPECT_GE(first.m_RewardIcons[0]->GetNode().WorldRect().Height(), 150);
    // The font size is in the pack's own units, so it is multiplied by the carousel's scale to get
    // the size at which the count is drawn.
    EXPECT_GE(first.m_RewardCounts[0]->FontSize() * dialog.m_Packs->GetNode().WorldScale().y, 36);
    dialog.m_Packs->Navigate(1);
    // No Frame runs between Navigate and these checks: price, badge and pins must follow the
    // carousel at once.
    EXPECT_EQ(dialog.CurrentPosition(), 1);
    EXPECT_EQ(price(), "200");
    EXPECT_FALSE(shown("Profit"));
    EXPECT_FALSE(active(1));
    EXPECT_TRUE(active(2));
    // Past the last pack neither the carousel nor the dialog moves on.
    dialog.m_Packs->Navigate(1);
    dialog.m_Packs->Navigate(1);
    // From position 1 the first step reaches 2 and the second has no effect; the carousel does not
    // wrap round to 0.
    EXPECT_EQ(dialog.CurrentPosition(), 2);
    EXPECT_EQ(dialog.m_Packs->CurrentPackKind(), "sh_offer_3");
    EXPECT_EQ(price(), "300");
    dialog.m_BuyButton->Clicked();
    EXPECT_EQ(bought, std::vector<std::string>{"sh_offer_3"});
}

TEST_F(CastleWidgetsTest, TheOfferBoxIsAsTallAsThePackInSightAndLeavesItsOtherPartsUncovered) {
    // One row of goods, then two rows: the box follows the pack in sight both ways.
    std::vector<VOShopItem> items(2);
    items[0].Rewards = {VOCost("mdust", 100), VOCost("gold", 50)};
    items[1].Rewards = {VOCost("mdust", 100), VOCost("gold", 50), VOCost("steel", 5), VOCost("silver", 2)};
    std::vector<std::string> kinds;
    for (std::size_t i = 0; i < items.size(); ++i) {
        items[i].Kind = fmt::format("sh_offer_{}", i + 1);
        items[i].Price = VOCost("crystal", 100);
        items[i].Profit = "250%";
        kinds.push_back(items[i].Kind);
    }
    RewardsPacksData offers;
    for (const VOShopItem& item : items)
        offers.Items.push_back(RewardsPackData::From(item, kinds));
    OfferDialog& dialog = *Build(ui::View<OfferDialog>()).GetInChildren<OfferDialog>();
    dialog.Assign(offers);
    const auto rect = [&](const char* name) { return dialog.GetNode().Find(name)->WorldRect(); };
    float oneRowBox = 0;
    for (std::size_t shown = 0; shown < items.size(); ++shown) {
        // The box takes its height from the pack in sight, so a frame has to run after each move
        // before anything is measured.
        Frame(1);
        const Node& pack = dialog.m_Packs->m_Items[shown]->GetNode();
        const Rect box = rect("PacksBox");
        const Rect goods = pack.Find("Rewards")->WorldRect();
        const Rect desc = pack.Find("Desc")->WorldRect();
        EXPECT_LE(box.min.y, pack.WorldRect().min.y) << shown;
        EXPECT_GE(box.max.y, pack.WorldRect().max.y) << shown;
        // Beyond the goods and the words under them, only the pack's frame and a thin rim of rays.
        EXPECT_LE(box.Height(), goods.Height() + desc.Height() + 100) << shown;
        for (const char* other : {"Profit", "Pins", "OfferBuyButton"})
            EXPECT_FALSE(rect("Strip").Overlaps(rect(other))) << shown << " " << other;
        // The first pass keeps the height for one row of goods. In the second, `goods` spans two
        // rows, so a third of its height is a little less than one row, and the box must have
        // grown by more than that.
        if (shown == 0)
            oneRowBox = box.Height();
        else
            EXPECT_GT(box.Height(), oneRowBox + goods.Height() / 3);
        dialog.m_Packs->Navigate(1);
    }
}

TEST_F(CastleWidgetsTest, ASlotShowsTheFirstThreeStatsThatTheItemGives) {
    struct Row {
        int damage, magic, heal, armor;
        float critDamage, critChance;
        std::vector<std::string> kinds;
    };
    VOEquipment& edited = *Conf::WeaponsList.FindForEdit({"wp_dagger", 3});
    // The first row gives five stats and only three come back. The last has critical damage
    // without any chance and still yields "crit", so each stat is judged by its own value.
    for (const Row& row :
         {Row{12, 2, 0, 3, 1.5f, 7.5f, {"damage", "magic", "shield"}}, Row{0, 0, 5, 0, 0, 7.5f, {"heal", "crit_rate"}},
          Row{0, 0, 0, 0, 0, 0, {}}, Row{0, 0, 0, 0, 1.5f, 0, {"crit"}}}) {
        // The same table row is edited on every pass, so all six fields are written each time,
        // zeros included, or a stat from the row before would linger.
        edited.Damage = row.damage;
        edited.MagickDamage = row.magic;
        edited.Heal = row.heal;
        edited.Armor = row.armor;
        edited.CriticalDamage = row.critDamage;
        edited.CriticalChance = row.critChance;
        EXPECT_EQ(EquipmentSlot::StatKinds(Equipment::Preview("wp_dagger", 3)), row.kinds) << row.damage;
    }
}

TEST_F(CastleWidgetsTest, ATutorialHandLentToAGridPointsAtItsSlotWhenTheGridIsFilledBetweenFrames) {
    // As a window's tap does: the grid gets its slots after one frame's layout and before the next frame.
    Node& grid = Build(ui::Grid(6, Vec2(150), {}));
    // Slot 7 lies away from the grid's start, so a hand placed before the slots are laid out would
    // be visibly wrong.
    std::vector<EquipmentSlot*> slots;
    for (int i = 0; i < 12; ++i)
        slots.push_back(&EquipmentSlot::Template(10, 150).Instantiate(NodeRef(grid)));
    slots[7]->AssignData(
        EquipmentSlotData::FromEquipment(std::make_shared<Equipment>(Equipment::Preview("wp_dagger", 1)), false), true,
        false);
    Layout::MarkDirty(grid);
    // The layout is only marked dirty here and has not run, so the slot's position is still out of
    // date when the hand is asked for. It has to be right after the next Frame.
    slots[7]->SetSelected(false, &grid, true);
    Frame();
    // Lent to the grid, the hand is one of its children and is drawn over every slot.
    const Node* hand = nullptr;
    for (const Node* child : grid.Children())
        if (child->Name() == "SlotTutorialTap")
            hand = child;
    ASSERT_TRUE(hand);
    EXPECT_TRUE(slots[7]->IsTutorialTapShown());
    // Two units leave room for rounding and are small beside a slot of 150.
    const Vec2 fingertip(hand->Position());
    EXPECT_LT(glm::distance(fingertip, CenterOf(slots[7]->GetNode())), 2.0f)
        << fingertip.x << "," << fingertip.y << " against " << CenterOf(slots[7]->GetNode()).x << ","
        << CenterOf(slots[7]->GetNode()).y;
}

} // namespace
} // namespace vm::test
