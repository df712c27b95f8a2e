/*
 * Follows the blessing dialog while bonuses are activated, free or for a price, on a table that
 * the fixture fills itself. ActivateBlessing changes the purse and the blessing state;
 * GetBlessingDialogData gives a picture of that state at one moment, so the tests ask for it again
 * after a change. A running bonus is deactivated before the next activation.
 */
#include "rules/config/conf.h"
#include "rules/config/references.h"
#include "rules/model/blessing_env_data.h"
#include "support/rules/player_fixture.h"

namespace vm {
namespace {

struct BlessingScreen : test::PlayerFixture {
    BlessingScreen() {
        Conf::BlessingBonuses.clear();
        const auto add = [](std::string kind, int level, int requirement) {
            VOBlessingBonus row;
            row.Kind = std::move(kind);
            row.Level = level;
            row.Effect.Kind = "defence_blessing";
            row.Effect.Values = {level};
            row.Requirement = requirement;
            Conf::BlessingBonuses.Add(std::move(row));
        };
        // Requirement 0 makes a main bonus, and the two ad_defence rows are two levels of one
        // entry. Rows above 0 are extras, listed by the number of activations they need: 1, then 3
        // and 3, with the tied pair in row order. The highest of them, 3, becomes MaxActivations.
        add("ad_defence", 1, 0);
        add("ad_damage", 1, 0);
        add("ad_defence", 2, 0);
        add("ad_late_bonus", 1, 3);
        add("ad_first_bonus", 1, 1);
        add("ad_tied_bonus", 1, 3);
    }
};

TEST_F(BlessingScreen, TheFirstIsFreeAPriceIsPaidOnceAndAShortPurseChangesNothing) {
    const BlessingDialogData fresh = GetBlessingDialogData(blessing);
    ASSERT_EQ(fresh.MainBonuses.size(), 2u);
    EXPECT_EQ(fresh.MainBonuses[0].Kind, "ad_defence");
    EXPECT_EQ(fresh.MainBonuses[0].MaxLevel, 2);
    EXPECT_FLOAT_EQ(fresh.MainBonuses[0].LevelProgress(), 0);
    std::vector<std::string> extras;
    for (const ExtraBonusData& extra : fresh.ExtraBonuses)
        extras.push_back(extra.Kind);
    EXPECT_EQ(extras, (std::vector<std::string>{"ad_first_bonus", "ad_late_bonus", "ad_tied_bonus"}));
    EXPECT_EQ(fresh.MaxActivations, 3);

    EXPECT_TRUE(ActivateBlessing(user, blessing, "ad_defence", BlessingPayment::Free));
    const BlessingDialogData active = GetBlessingDialogData(blessing);
    EXPECT_EQ(active.MainBonuses[0].Status, ActivationStatus::Active);
    EXPECT_EQ(active.MainBonuses[1].Status, ActivationStatus::Inactive);
    EXPECT_TRUE(active.ExtraBonuses[0].IsActive);
    EXPECT_FALSE(active.ExtraBonuses[1].IsOpened);

    blessing.DeactivateMainBonus();
    // Asking for a second free activation is an error, while a purse that is too small merely
    // returns false.
    EXPECT_THROW(ActivateBlessing(user, blessing, "ad_defence", BlessingPayment::Free), std::exception);
    const VOCost& price = References::BLESSING_ACTIVATION_PRICE;
    user.SetCost(price.Kind, price.Count() - 1);
    EXPECT_FALSE(ActivateBlessing(user, blessing, "ad_defence", BlessingPayment::Price));
    EXPECT_EQ(blessing.ActivationsCounter(), 1);
    EXPECT_EQ(user.GetCost(price.Kind), price.Count() - 1);
    // One above the price: the 1 left over shows that the price was taken exactly once.
    user.SetCost(price.Kind, price.Count() + 1);
    EXPECT_TRUE(ActivateBlessing(user, blessing, "ad_defence", BlessingPayment::Price));
    EXPECT_EQ(user.GetCost(price.Kind), 1);
    // At its top level the bonus shows that level on both sides.
    blessing.DeactivateMainBonus();
    const BlessingDialogData top = GetBlessingDialogData(blessing);
    EXPECT_EQ(top.MainBonuses[0].Level, 2);
    EXPECT_FLOAT_EQ(top.MainBonuses[0].LevelProgress(), 1);
}

TEST_F(BlessingScreen, WithNoExtraBonusesTheCountStaysAtNoughtAndEveryActivationIsFree) {
    // Drops the fixture's rows, since any extra would let the count rise and end the free
    // activations.
    Conf::BlessingBonuses.clear();
    VOBlessingBonus row;
    row.Kind = "ad_defence";
    row.Level = 1;
    row.Effect.Kind = "defence_blessing";
    row.Effect.Values = {1};
    Conf::BlessingBonuses.Add(std::move(row));
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(ActivateBlessing(user, blessing, "ad_defence", BlessingPayment::Free)) << i;
        blessing.DeactivateMainBonus();
    }
    const BlessingDialogData data = GetBlessingDialogData(blessing);
    EXPECT_EQ(data.CurActivations, 0);
    EXPECT_EQ(data.MaxActivations, 0);
    // With no activations to reach, the progress is 0 rather than a division by zero.
    EXPECT_FLOAT_EQ(data.ActivationsProgress(), 0);
    EXPECT_EQ(data.MainBonuses.at(0).Level, 1) << "the level stops at the last row";
}

} // namespace
} // namespace vm
