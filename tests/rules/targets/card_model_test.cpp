/*
 * Checks how a card turns its actions into the two numbers with icons on its face and into the
 * numbered placeholder values of its hint text. The fixture builds cards from bare action lists,
 * with one hero as caster, and reduces both outputs to plain pairs and strings that can be
 * compared whole. Expected numbers follow from the hero's damage of 10 and maximum health of 100.
 * Some tests edit effect rows in the shared configuration first, so that icons and percent flags
 * are known before a card is read.
 */
#include "kit/lang.h"
#include "rules/combat/spells/spell_card_data.h"
#include "rules/util/utils.h"
#include "support/rules/combat_fixture.h"

namespace vm::test {
namespace {

class CardModelTest : public CombatFixture {
protected:
    static VOCombatSpellAction Hit(int percent) {
        return MakeAction(SpellAction::PhysicalDamageTarget, SpellActionValue{percent});
    }
    static VOCombatSpellAction Effect(std::string kind, std::vector<int> values) {
        return MakeAction(SpellAction::EffectTarget, MakeEffectValue(std::move(kind), std::move(values)));
    }

    // The card points into the fixture's deque, so cards made earlier stay valid while a test
    // makes more, as the upgrade comparison needs.
    SpellCardData Card(std::vector<VOCombatSpellAction> actions) {
        VOCombatPlayerSpell& row = rows.emplace_back();
        row.Kind = "sp_test";
        row.Actions = std::move(actions);
        SpellCardData card;
        card.SpellData = &row;
        card.Caster = hero;
        return card;
    }
    static std::vector<std::string> Values(const SpellCardData::Patterns& patterns) {
        std::vector<std::string> values;
        for (const auto& [placeholder, value] : patterns) {
            // Placeholders must run from 1 without a gap: with two values collected, the next has
            // to be __VALUE3__. EXPECT is used because a fatal ASSERT does not compile in a
            // function that returns a value.
            EXPECT_EQ(placeholder, "__VALUE" + std::to_string(values.size() + 1) + "__");
            values.push_back(value);
        }
        return values;
    }
    std::vector<std::string> Values(const SpellCardData& card, const VOCombatSpell* compare = nullptr) {
        return Values(SpellCardData::CreateHintPatterns(*hero, *card.SpellData, compare, std::nullopt));
    }
    /// The printed number of each face parameter, with its icon.
    std::vector<std::pair<int, std::string>> Face(const SpellCardData& card) {
        const auto [first, second] = card.GetParamActions();
        std::vector<std::pair<int, std::string>> face;
        for (const VOCombatSpellAction* action : {first, second}) {
            // GetParamValue reports through this flag whether the number is a percentage; the face
            // comparison drops it.
            bool isPercent = false;
            face.emplace_back(card.GetParamValue(action, isPercent), SpellCardData::GetParamIcon(action));
        }
        return face;
    }

    std::shared_ptr<CombatHero> hero = MakeHero();
    std::deque<VOCombatPlayerSpell> rows;
};

using Faces = std::vector<std::pair<int, std::string>>;

TEST_F(CardModelTest, TheFaceShowsValueActionsFirstAndFillsTheRestWithSupportActions) {
    // The literals in the cases rest on these two stats, so the test stops here if the fixture's
    // hero differs.
    ASSERT_EQ(hero->CurrentDamage(), 10);
    ASSERT_EQ(hero->CurrentMaxHealth(), 100);
    Conf::CombatEffects.FindForEdit(std::string_view{"ignite_physical"})->Icon = "ignite";
    auto* stun = Conf::CombatEffects.FindForEdit(std::string_view{"stun"});
    stun->Icon = "stun";
    // With both icons set, the last stun case shows that the face takes the extra one.
    stun->ExtraIcon = "stun_card";
    const VOCombatSpellAction shield = MakeAction(SpellAction::ShieldSelf, SpellActionValue{4});
    const VOCombatSpellAction ap = MakeAction(SpellAction::RecoverAP, SpellActionValue{2});
    const VOCombatSpellAction heal = MakeAction(SpellAction::HealSelf, SpellActionValue{25});
    const VOCombatSpellAction kill = MakeAction(SpellAction::Kill, SpellActionValue{});

    // Hit(150) gives 10 x 150% = 15 and a first ignite value of 200 gives 20, while a heal of 25
    // is 25% of 100 health. Only two places exist: in the third case the heal and the first hit
    // fill them, so Hit(200) and the shield are left out.
    const struct {
        std::vector<VOCombatSpellAction> actions;
        Faces face;
    } cases[] = {
        // An effect's first number, scaled by the caster's damage.
        {{Hit(150), Effect("ignite_physical", {200, 3})}, {{15, "damage"}, {20, "ignite"}}},
        // With no value action the second support action comes first.
        {{Effect("ignite_physical", {100, 3}), ap}, {{2, "od"}, {10, "ignite"}}},
        {{kill, heal, Hit(100), Hit(200), shield}, {{25, "healing"}, {10, "damage"}}},
        {{Hit(100), shield, ap}, {{10, "damage"}, {hero->CalcShield(4), "shield"}}},
        // One number is no parameter: hidden on the face.
        {{Effect("stun", {2})}, {{0, ""}, {0, "stun_card"}}},
        {{kill}, {{0, ""}, {0, ""}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Face(Card(c.actions)), c.face);
}

TEST_F(CardModelTest, DamageImmunityShowsInfinityOnAShieldAndEffectsKeepTheirNumbersInTheText) {
    const SpellCardData immunity =
        Card({MakeAction(SpellAction::EffectSelf, SpellActionEffectValue{"damage_immunity", {}})});
    // Starts as true so that the check for false proves the call wrote the flag.
    bool isPercent = true;
    // The effect carries no values, so the number comes from its kind alone.
    EXPECT_EQ(immunity.GetParamValue(&immunity.SpellData->Actions[0], isPercent), SpellCardData::Infinite);
    EXPECT_FALSE(isPercent);
    EXPECT_EQ(SpellCardData::GetParamIcon(&immunity.SpellData->Actions[0]), "shield");

    Conf::CombatEffects.FindForEdit(std::string_view{"ignite_physical"})->IsPercent = true;
    const SpellCardData burn = Card({Effect("ignite_physical", {50, 3})});
    // The percent flag changes how the number is marked, not how it is worked out: 50% of the
    // hero's 10 damage is still 5.
    EXPECT_EQ(burn.GetParamValue(&burn.SpellData->Actions[0], isPercent), 5);
    EXPECT_TRUE(isPercent);
    // The same stun that shows 0 on the face keeps its 2 in the hint.
    EXPECT_EQ(Values(Card({Effect("stun", {2})})), std::vector<std::string>{"2"});
}

TEST_F(CardModelTest, PlaceholdersCountAcrossAllActionsOfTheCard) {
    SpellActionDoubleValue holy{100, 40};
    const SpellCardData card =
        Card({MakeAction(SpellAction::HolyDamageTarget, holy), Effect("ignite_physical", {100, 3}),
              MakeAction(SpellAction::SummonEnemy, SpellActionKindValue{"en_wolf", 2}),
              MakeAction(SpellAction::Cleanse, SpellActionValue{}),
              MakeAction(SpellAction::Custom, SpellActionCustomValue{{{7}, {8}}})});
    // Holy damage fills two placeholders, the ignite its scaled 10 and its plain 3, the summon a
    // name and a count, and the custom action 7 and 8. Cleanse fills none and leaves no gap in the
    // numbering.
    EXPECT_EQ(Values(card), (std::vector<std::string>{std::to_string(holy.ApplyAsHolyModifier(10, 0)), "40", "10", "3",
                                                      "#en_wolf", "2", "7", "8"}));
    const Color red{1, 0, 0, 1};
    // A given colour wraps the value itself, so the placeholder stays the same.
    EXPECT_EQ(Values(SpellCardData::CreateHintPatterns(*hero, *Card({Hit(100)}).SpellData, nullptr, red)),
              std::vector<std::string>{Utils::GetColoredString("10", red)});
}

TEST_F(CardModelTest, AnUpgradeIsShownBesideEachNumberThatChanges) {
    // The hit rises from 10 to 12 and the ignite drops from 10 to 8, so each gets its arrow and
    // colour. The unchanged 3 stands alone, and so does the 5, since the upgrade has no third
    // action to compare with.
    const SpellCardData card = Card({Hit(100), Effect("ignite_physical", {100, 3}), Hit(50)});
    const SpellCardData upgrade = Card({Hit(120), Effect("ignite_physical", {80, 3})});
    EXPECT_EQ(Values(card, upgrade.SpellData),
              (std::vector<std::string>{"10 (<color=#4E9A16FF>\u25B212</color>)",
                                        "10 (<color=#E74A3EFF>\u25BC8</color>)", "3", "5"}));
}

TEST_F(CardModelTest, TheHintOpensWithTheReasonTheCardCannotBePlayed) {
    SpellCardData card = Card({Hit(100)});
    EXPECT_EQ(card.CreateHint(), "#sp_test_desc\n");
    card.CanCast = CanCastVariance::CantCastActionPoints;
    // The reason takes a line of its own before the description. Missing action points are
    // coloured red, while the frozen text below comes without a colour tag.
    EXPECT_EQ(card.CreateHint(), "<color=#ad1f15>" + Lang::GetString("lb_not_enough_ap") + "</color>\n#sp_test_desc\n");
    card.CanCast = CanCastVariance::CantCastFrozen;
    EXPECT_EQ(card.CreateHint(), Lang::GetString("lb_card_frozen") + "\n#sp_test_desc\n");
    // An action number that the hint cannot handle throws instead of yielding a text with
    // something left out.
    card.SpellData = Card({MakeAction(static_cast<SpellAction>(17), SpellActionValue{})}).SpellData;
    EXPECT_THROW(card.CreateHint(), std::out_of_range);
}

} // namespace
} // namespace vm::test
