/*
 * Launches the game, buys passive steps through UserEnv, opens the class passives dialog and
 * checks what it shows, what a press buys or refuses, and how the track moves afterwards. The
 * player's state, the scene and the input are reached through static accessors, so a test changes
 * UserEnv first and then calls Assign to have the open dialog show the new values. Purchases under
 * test go through the pointer, aimed at the centre of a node's rectangle, and time has to be
 * played before positions, colours or texts are read.
 */
#include "engine/input/input.h"
#include "engine/script/legibility.h"
#include "engine/text/text_label.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/theme.h"
#include "game/screens/barracks/class_passives_dialog.h"
#include "game_launch_fixture.h"
#include "kit/lang.h"
#include "rules/config/conf.h"
#include "rules/config/cost.h"
#include "rules/model/barracks_env.h"
#include "rules/model/user_env.h"
#include "rules/util/lang_helper.h"

namespace vm::game {
namespace {

// OpenAfterBuying makes the starting state straight on UserEnv, while PressForFlightText goes
// through the pointer as a player would. A test that cares how many steps were really bought
// asserts the count itself.
class ClassPassivesTest : public GameLaunchTest {
protected:
    /// A launched game whose first class has that many steps bought at that hero level, its dialog open and drawn.
    static ClassPassivesDialog& OpenAfterBuying(int heroLevel, int steps) {
        Launch();
        const std::string heroClass = Conf::HeroClassList.front();
        UserEnv& user = GameEnv::UserEnv();
        user.HeroLevel = heroLevel;
        // The purse is filled before the loop because the purchases draw on it. The hero level has
        // to be high enough too: each level opens three steps, so six steps need at least level 2.
        user.SetCost(VOCost::TokenHero, 100000);
        user.SetCost(VOCost::MagicDust, 10000000);
        for (int i = 0; i < steps; ++i)
            user.PerformClassPassiveUpgrade(heroClass);
        // The dialog is opened after the purchases, so its first drawing already stands at the
        // next step to buy.
        ClassPassivesDialog& dialog = *ClassPassivesDialog::Open(heroClass);
        Play(1);
        return dialog;
    }

    /// Presses the node with the pointer and gives back the flight text it raised, or "" when none.
    static std::string PressForFlightText(const Node& node) {
        // Texts left from an earlier press are cleared first, so that whatever is found after this
        // press was raised by it. A test that watches an old text disappear can't use this helper
        // for the press.
        while (Node* old = Scene::Find("FlightText"))
            old->Destroy();
        Frame();
        const Vec2 at = node.WorldRect().Center();
        // Down and up each get a frame of their own, so the button sees a press and then a
        // release.
        Input::PointerDown(at);
        Frame();
        Input::PointerUp(at);
        Frame();
        const Node* text = Scene::Find("FlightText");
        return text ? text->GetInChildren<TextLabel>()->GetText() : "";
    }
};

TEST_F(ClassPassivesTest, EachLevelLineNamesItsOwnLevelAndLocksTheLevelsThePlayerHasNotReached) {
    // Level 3 opens nine steps; six are bought, so the track shows steps 7 to 10 around the next one.
    ClassPassivesDialog& dialog = OpenAfterBuying(3, 6);
    const std::string heroClass = Conf::HeroClassList.front();
    UserEnv& user = GameEnv::UserEnv();
    ASSERT_EQ(user.GetPassiveUpgradeLevel(heroClass), 6);
    const Node& root = dialog.GetNode();
    struct Marker {
        const char* step;
        int level;
        bool reached;
    };
    // Step 7 is the first of level 3, and step 10 is the first past the nine that level 3 opens,
    // so its line names level 4 and is locked.
    for (const Marker& expected : {Marker{"Passive7", 3, true}, Marker{"Passive10", 4, false}}) {
        const Node& marker = Named(Named(root, expected.step), "UserLevel");
        ASSERT_TRUE(marker.IsActive()) << expected.step;
        const std::string text = Lang::getReplaceString("barracks_level", "__VALUE__", std::to_string(expected.level));
        // The line names its level once: one text, in the line's colour.
        std::vector<std::string> texts;
        for (const TextLabel* label : const_cast<Node&>(marker).GetAllInChildren<TextLabel>()) {
            texts.push_back(label->GetText());
            EXPECT_EQ(label->GetColor(), expected.reached ? ui::theme::Gold : ui::theme::Locked) << expected.step;
        }
        EXPECT_EQ(texts, std::vector<std::string>{text}) << expected.step;
        EXPECT_EQ(Named(marker, "LevelLock").IsActive(), !expected.reached) << expected.step;
    }
    // The line is left out over the step that is next to buy.
    EXPECT_FALSE(Named(Named(Named(root, "Passive7"), "UserLevel"), "Line").IsActive());
    EXPECT_TRUE(Named(Named(Named(root, "Passive10"), "UserLevel"), "Line").IsActive());
    // Step 8 belongs to level 3 like step 7, and only the first step of a level carries the line.
    EXPECT_FALSE(Named(Named(root, "Passive8"), "UserLevel").IsActive());
}

TEST_F(ClassPassivesTest, AfterAStepFillsTheListGlidesOnToTheNextStepInsteadOfJumping) {
    ClassPassivesDialog& dialog = OpenAfterBuying(3, 3);
    const std::string heroClass = Conf::HeroClassList.front();
    UserEnv& user = GameEnv::UserEnv();
    const ScrollView& view = *Named(dialog.GetNode(), "PassiveCells").Get<ScrollView>();
    const float before = view.VerticalPosition();
    const Vec2 button = Named(dialog.GetNode(), "PassiveUpgrade").WorldRect().Center();
    Input::PointerDown(button);
    Frame();
    // No frame is run here, so the sampling below starts with the first frame after the release.
    Input::PointerUp(button);
    // The fourth step fills where it stands, then the list moves on to the fifth over several frames.
    std::vector<float> positions;
    const Node& locker = Named(dialog.GetNode(), "FullScreenLocker");
    int locked = 0;
    // The condition is used as a probe: it notes the position and the locker each time it is asked
    // and returns false, so the whole 2.5 seconds are played.
    PlayUntil(
        [&] {
            positions.push_back(view.VerticalPosition());
            locked += locker.IsActive() ? 1 : 0;
            return false;
        },
        2.5);
    EXPECT_GT(locked, 20) << "presses wait while the step fills and the list glides";
    EXPECT_FALSE(locker.IsActive()) << "the track takes presses again once it has moved on";
    EXPECT_EQ(user.GetPassiveUpgradeLevel(heroClass), 4);
    const float after = positions.back();
    // The count below means nothing if the list did not move: with equal ends the product is a
    // square and never negative.
    ASSERT_NE(after, before) << "the next step is further down the list";
    int between = 0;
    // The product is below zero only strictly between the two ends. Going from 0 to 1, a sample at
    // 0.5 gives 0.5 * -0.5 and counts, while samples at 0 or 1 give zero. A jump would therefore
    // count none.
    for (float position : positions)
        if ((position - before) * (position - after) < 0)
            ++between;
    EXPECT_GE(between, 4) << "the list glides rather than jumps";
}

TEST_F(ClassPassivesTest, ThePriceAndEffectStandBesideTheNextStepAndFollowItAfterAPurchase) {
    ClassPassivesDialog& dialog = OpenAfterBuying(5, 7);
    const std::string heroClass = Conf::HeroClassList.front();
    UserEnv& user = GameEnv::UserEnv();
    const Node& root = dialog.GetNode();
    const Node& panel = Named(root, "PassiveUpgradePanel");
    const Rect list = Named(root, "PassiveCells").WorldRect();
    // Tops are compared through max.y, as y grows upwards here. An ASSERT inside the lambda leaves
    // only the lambda, so the test itself goes on.
    const auto expectBeside = [&](const char* step) {
        ASSERT_TRUE(panel.IsActiveInHierarchy()) << step;
        const Rect cell = Named(root, step).WorldRect();
        const Rect beside = panel.WorldRect();
        EXPECT_NEAR(beside.max.y, cell.max.y, 0.5f) << step << ": level with the step";
        EXPECT_GE(beside.min.x, cell.max.x) << step << ": to its right, not over it";
        EXPECT_GE(beside.min.y, list.min.y - 0.5f) << step << ": in sight";
        EXPECT_LE(beside.max.y, list.max.y + 0.5f) << step << ": in sight";
    };
    // Seven steps are bought, so the eighth is next; level 5 leaves it and the ninth open.
    expectBeside("Passive8");
    const Vec2 button = Named(root, "PassiveUpgrade").WorldRect().Center();
    Input::PointerDown(button);
    Frame();
    Input::PointerUp(button);
    // Long enough for the step to fill and the list to glide on, since the rectangles are compared
    // only at rest.
    Play(2.5);
    ASSERT_EQ(user.GetPassiveUpgradeLevel(heroClass), 8);
    expectBeside("Passive9");
}

TEST_F(ClassPassivesTest, AShortPurseLeavesTheUpgradeFaintAndALevelGateLocksIt) {
    ClassPassivesDialog& dialog = OpenAfterBuying(5, 3);
    const std::string heroClass = Conf::HeroClassList.front();
    UserEnv& user = GameEnv::UserEnv();
    const Node& root = dialog.GetNode();
    // When offered is true the PassiveUpgrade button is shown, faint if the purse is short; when
    // false PassiveUpgradeLocked stands in its place. The refusal is the text a press on the shown
    // one must raise.
    struct Case {
        const char* name;
        int heroLevel;
        int tokens;
        int dust;
        bool offered;
        float alpha;
        bool tokensShort;
        bool dustShort;
        std::string refusal;
    };
    // With three steps bought the next is the fourth, the first that needs level 2, so the refusal
    // names 2 and not the hero's own level.
    const std::string levelRefusal =
        Lang::getReplaceString("hero_passive_upgrade_err_required_user_level", "__LEVEL__", "2");
    for (const Case& c : {
             Case{"dust short", 5, 100000, 0, true, 0.6f, false, true, Lang::GetString("lb_not_enough_mdust")},
             Case{"tokens short", 5, 0, 0, true, 0.6f, true, true, Lang::GetString("lb_not_enough_token_hero")},
             Case{"level too low", 1, 100000, 10000000, false, 1, false, false, levelRefusal},
         }) {
        user.HeroLevel = c.heroLevel;
        user.SetCost(VOCost::TokenHero, c.tokens);
        user.SetCost(VOCost::MagicDust, c.dust);
        dialog.Assign(heroClass);
        Play(0.2);
        const Node& upgrade = Named(root, "PassiveUpgrade");
        const Node& locked = Named(root, "PassiveUpgradeLocked");
        // Asserted, because the press below is aimed at whichever of the two buttons should be
        // showing.
        ASSERT_EQ(upgrade.IsActive(), c.offered) << c.name;
        EXPECT_EQ(locked.IsActive(), !c.offered) << c.name;
        EXPECT_EQ(Named(root, "Price1").Get<TextLabel>()->GetColor(), c.tokensShort ? ui::theme::Bad : ui::theme::Cream)
            << c.name;
        EXPECT_EQ(Named(root, "Price2").Get<TextLabel>()->GetColor(), c.dustShort ? ui::theme::Bad : ui::theme::Cream)
            << c.name;
        EXPECT_EQ(PressForFlightText(c.offered ? upgrade : locked), c.refusal) << c.name;
        EXPECT_EQ(user.GetPassiveUpgradeLevel(heroClass), 3) << c.name << ": nothing is bought";
        if (c.offered)
            EXPECT_NEAR(upgrade.Get<Image>()->GetColor().a, c.alpha, 1e-4f) << c.name << ": still faint after a press";
    }
    // Once the purse holds enough, a purchase takes the refusal still shown away with it.
    user.HeroLevel = 5;
    user.SetCost(VOCost::TokenHero, 0);
    dialog.Assign(heroClass);
    Play(0.2);
    // The refusal has to be on screen before the purchase, or its absence afterwards would prove
    // nothing.
    ASSERT_EQ(PressForFlightText(Named(root, "PassiveUpgrade")), Lang::GetString("lb_not_enough_token_hero"));
    user.SetCost(VOCost::TokenHero, 100000);
    user.SetCost(VOCost::MagicDust, 10000000);
    dialog.Assign(heroClass);
    Play(0.2);
    const Vec2 at = Named(root, "PassiveUpgrade").WorldRect().Center();
    // Pressed by hand and not through PressForFlightText, which would destroy the old refusal
    // itself and hide what is checked here.
    Input::PointerDown(at);
    Frame();
    Input::PointerUp(at);
    Frame();
    ASSERT_EQ(user.GetPassiveUpgradeLevel(heroClass), 4);
    Frame();
    const Node* refusal = Scene::Find("FlightText");
    // A node already marked destroyed counts as gone, even if the scene still finds it.
    EXPECT_TRUE(!refusal || refusal->IsDestroyed()) << "the refusal stays over a purchase that went through";
}

TEST_F(ClassPassivesTest, ARefusalGoesWithTheDialogThatTold) {
    // The first step is open at level 1, so with no tokens the price is the only thing in the way.
    ClassPassivesDialog& dialog = OpenAfterBuying(1, 0);
    GameEnv::UserEnv().SetCost(VOCost::TokenHero, 0);
    dialog.Assign(Conf::HeroClassList.front());
    Play(0.2);
    ASSERT_EQ(PressForFlightText(Named(dialog.GetNode(), "PassiveUpgrade")),
              Lang::GetString("lb_not_enough_token_hero"));
    dialog.Close();
    Play(0.1);
    const Node* refusal = Scene::Find("FlightText");
    EXPECT_TRUE(!refusal || refusal->IsDestroyed()) << "the refusal flies on over the screen under the dialog";
}

TEST_F(ClassPassivesTest, ALockedClassShowsItsLockRefusesItsStepAndIsNeverBrowsedTo) {
    Launch();
    const BarracksEnv& barracks = GameEnv::BarracksEnv();
    const std::vector<std::string> order = ClassPassivesDialog::ClassOrder();
    const auto lockedAt = std::find_if(
        order.begin(), order.end(), [&](const std::string& heroClass) { return !barracks.IsUnlockedClass(heroClass); });
    // Asserted before the iterator is read further down; without a locked class it would point
    // past the end.
    ASSERT_NE(lockedAt, order.end()) << "a new player has classes still to open";
    ASSERT_TRUE(barracks.IsUnlockedClass(order.front()));
    ClassPassivesDialog& dialog = *ClassPassivesDialog::Open(order.front());
    Play(0.5);
    const Node& root = dialog.GetNode();
    // The neighbours wrap round the order; a locked one carries its lock and cannot be browsed to.
    const std::string previous = order.back();
    // With classes A, B, C opened on A, the previous is C and the next B. With a single class both
    // sides wrap to that class.
    const std::string next = order.size() > 1 ? order[1] : order.front();
    for (const auto& [side, heroClass] : {std::pair{"PrevClass", previous}, std::pair{"NextClass", next}}) {
        // The expectation is taken from the barracks, so the check holds whichever neighbours a
        // new player has open.
        const bool isLocked = !barracks.IsUnlockedClass(heroClass);
        EXPECT_TRUE(Named(root, std::string(side) + "Panel").IsActive()) << side;
        EXPECT_EQ(Named(root, std::string(side) + "Lock").IsActive(), isLocked) << side;
        EXPECT_EQ(Named(root, side).Get<PushButton>()->IsInteractable(), !isLocked) << side;
    }
    EXPECT_FALSE(Named(root, "ClassLock").IsActive());

    // Assign puts the locked class on the dialog directly, as the browse buttons don't lead to it.
    dialog.Assign(*lockedAt);
    Play(0.2);
    EXPECT_TRUE(Named(root, "ClassLock").IsActive());
    EXPECT_FALSE(Named(root, "PassiveUpgrade").IsActive());
    EXPECT_EQ(PressForFlightText(Named(root, "PassiveUpgradeLocked")),
              Lang::GetString("class_passive_upgrade_err_locked_hero"));
    EXPECT_EQ(GameEnv::UserEnv().GetPassiveUpgradeLevel(*lockedAt), 0);

    try {
        // Zero is no direction, so the call must throw; the line after it is reached only if it
        // did not.
        dialog.OnChangeClassButtonClicked(0);
        ADD_FAILURE() << "a browse by nothing is refused";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "bad dir: '0'");
    }
}

/// A step names its effect in a line or three, never in letters too small to read, whatever the language.
TEST_F(ClassPassivesTest, EveryStepsEffectIsReadableInEachLanguage) {
    ClassPassivesDialog& dialog = OpenAfterBuying(1, 0);
    // One label of the first step is refilled with each effect in turn, so every text is measured
    // in the same box.
    TextLabel& desc = *Named(Named(dialog.GetNode(), "Passive1"), "Desc").Get<TextLabel>();
    for (const Lang::Locale locale : {Lang::Locale::EN, Lang::Locale::RU}) {
        // The locale is set before GetEffect builds the text, and put back to EN at the end
        // because it is shared by whatever runs next.
        Lang::SetLocale(locale);
        for (const VOHeroPassiveUpgrade& step : Conf::HeroPassiveUpgrades) {
            desc.SetText(LangHelper::GetEffect(step.Effect));
            const std::optional<float> size = script::ScreenFontSize(desc);
            // The size is optional and is read on the next line, so an empty one must stop the
            // test here.
            ASSERT_TRUE(size) << desc.GetText();
            EXPECT_GE(*size, ui::theme::LeastWordSize - 0.5f) << desc.GetText();
            EXPECT_FALSE(desc.Overflows()) << desc.GetText();
        }
    }
    Lang::SetLocale(Lang::Locale::EN);
}

} // namespace
} // namespace vm::game
