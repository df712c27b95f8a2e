/*
 * Drives the library page and the class passives dialog as a player would, with pointer presses
 * and played time, then reads the node tree for active flags, label texts and world rectangles.
 * The fixture's helpers start the game, open the page and report the hint shown during a press,
 * while the expected card groups and requirement texts are computed from the rules rather than
 * written out. Game state is global, so a test has to launch before it touches the castle or the
 * user, and has to play some time after a change before it measures anything.
 */
#include "base/collections.h"
#include "base/error.h"
#include "base/text.h"
#include "engine/input/input.h"
#include "engine/scene/screen.h"
#include "engine/text/text_label.h"
#include "engine/ui/graphic.h"
#include "engine/ui/scroll_view.h"
#include "game/screens/barracks/class_passives_dialog.h"
#include "game/screens/library/library_card_dialog.h"
#include "game/screens/library/library_page.h"
#include "game/screens/library/library_shared.h"
#include "game/shell/game_env.h"
#include "game/ui/dialogs.h"
#include "game/ui/hint_panel.h"
#include "game/ui/option_dialog.h"
#include "game_launch_fixture.h"
#include "kit/lang.h"
#include "rules/config/conf.h"
#include "rules/config/player_records.h"
#include "rules/model/barracks_env.h"
#include "rules/model/castle_env.h"
#include "rules/model/library_cards.h"
#include "rules/model/user_env.h"
#include "rules/util/lang_helper.h"

#include <cmath>
#include <set>

namespace vm::game {
namespace {

// Holds only static helpers and no state of its own: what a test changes lives in the launched
// game, which the helpers reach through GameEnv and Dialogs.
class LibraryViewsTest : public GameLaunchTest {
protected:
    // The label must sit on the node itself, not on a child: the result of Get is dereferenced
    // without a check.
    static std::string TextOf(const Node& node) { return node.Get<TextLabel>()->GetText(); }
    static Vec2 CenterOf(const Node& node) { return node.WorldRect().Center(); }
    /// A launch with the library built and open.
    static LibraryPage& LaunchIntoLibrary() {
        // The launch comes first because the building belongs to the castle of the started game.
        // InitBuildingData runs after the level is written, so it works from level 1, and the page
        // opens last, over a library that already stands.
        Launch();
        Building& library = *GameEnv::CastleEnv().GetBuilding("bl_library");
        library.Level = 1;
        CastleEnv::InitBuildingData(library);
        return OpenLibrary();
    }
    /// The library opened and settled.
    static LibraryPage& OpenLibrary() {
        // The page is looked up after a second of play, so callers get it settled and can measure
        // positions at once. The game must already be launched.
        LibraryPage::Open();
        Play(1);
        return Require(Dialogs::FindDialog<LibraryPage>(), "the library");
    }
    /// The shown hero's cards in their groups, as the rules sort them.
    static LibraryCardGroups ShownGroups(const LibraryPage& page) {
        // Computed anew at each call from the user's current state and sorting type and returned
        // by value. Groups taken before a reward or a change of hero therefore describe the old
        // state.
        return LibraryRules(GameEnv::UserEnv(), GameEnv::BarracksEnv())
            .CreateHeroCards(page.ShownHeroKind(), GameEnv::UserEnv().LibraryCardSortingType);
    }
    /// What the shared hint shows while the finger rests on the point.
    static std::string HintWhilePressed(Vec2 point) {
        // One frame passes after the press and one after the release, so the hint can react to
        // both. Press and release at one point also make a complete tap: whatever the node does on
        // a tap happens too, and callers have to expect a dialog afterwards.
        Input::PointerDown(point);
        Frame();
        HintPanel* hint = HintPanel::Instance();
        // The text is copied while the finger is still down, since the release hides the hint. A
        // panel that doesn't exist and one that is hidden both read as "(none)".
        std::string text = hint && hint->IsShown() ? hint->DescText() : std::string("(none)");
        Input::PointerUp(point);
        Frame();
        EXPECT_FALSE(hint && hint->IsShown()) << "lifting the finger hides the hint";
        return text;
    }
};

// Reads the track at rest first, then the hints of a step and of a level mark, and last buys a
// step to watch its two bars fill one after the other.
TEST_F(LibraryViewsTest, ThePassiveTrackMarksEachPlayerLevelAndExplainsStepsAndLevelsWhileHeld) {
    Launch();
    const std::string heroClass = Conf::HeroClassList.front();
    ClassPassivesDialog& dialog = *ClassPassivesDialog::Open(heroClass);
    Play(1);
    const Node& root = dialog.GetNode();
    // Builds the expected label from the same language string with its placeholder filled, so the
    // test holds no wording of its own.
    const auto level = [](int value) {
        return Lang::getReplaceString("barracks_level", "__VALUE__", std::to_string(value));
    };
    // Steps 1, 4, 7... open a level; the line is left out over the step that is next to buy.
    const Node& first = Named(Named(root, "Passive1"), "UserLevel");
    // Three steps share a player level, so step s opens level (s - 1) / 3 + 1: step 1 gives 1 and
    // step 4 gives 2, while steps 2 and 3 must show no mark.
    ASSERT_TRUE(first.IsActive());
    EXPECT_EQ(TextOf(Named(first, "Level")), level(1));
    EXPECT_FALSE(Named(first, "Line").IsActive());
    EXPECT_FALSE(Named(Named(root, "Passive2"), "UserLevel").IsActive());
    EXPECT_FALSE(Named(Named(root, "Passive3"), "UserLevel").IsActive());
    const Node& second = Named(Named(root, "Passive4"), "UserLevel");
    ASSERT_TRUE(second.IsActive());
    EXPECT_EQ(TextOf(Named(second, "Level")), level(2));
    EXPECT_TRUE(Named(second, "Line").IsActive());

    // The row is found by class and step together, as the table holds rows of more than one step.
    // The pointer stays null when nothing matches, which the assertion below catches before it is
    // dereferenced.
    const VOHeroPassiveUpgrade* step2 = nullptr;
    for (const VOHeroPassiveUpgrade& row : Conf::HeroPassiveUpgrades)
        if (row.Class == heroClass && row.PassiveLevel == 2)
            step2 = &row;
    ASSERT_TRUE(step2);
    EXPECT_EQ(HintWhilePressed(CenterOf(Named(root, "Passive2"))), ClassPassivesDialog::StepDescription(*step2));
    // The hint has two placeholders: the level that the mark stands for, here 2 as at step 4, and
    // the hero level the player has now.
    const std::string levelHint =
        ReplaceAll(ReplaceAll(Lang::GetString("hero_passives_user_level_hint"), "__REQ__", "2"), "__CUR__",
                   std::to_string(GameEnv::UserEnv().HeroLevel));
    EXPECT_EQ(HintWhilePressed(CenterOf(Named(second, "Level"))), levelHint);

    // A purchase fills the step, then the chain down to the next step.
    UserEnv& user = GameEnv::UserEnv();
    // The dialog was opened before the player had these amounts, so it is assigned the same class
    // again before the button is pressed.
    user.SetCost(VOCost::TokenHero, 100);
    user.SetCost(VOCost::MagicDust, 100000);
    dialog.Assign(heroClass);
    Play(0.2);
    Node& upgrade = Named(root, "PassiveUpgrade");
    // Pressed by hand rather than through HintWhilePressed, because the time after the release
    // matters here: 0.3 seconds later the fill has to be caught halfway.
    Input::PointerDown(CenterOf(upgrade));
    Frame();
    Input::PointerUp(CenterOf(upgrade));
    Play(0.3);
    Node* filling = root.Find("Passive1");
    ASSERT_TRUE(filling);
    // Captures the pointer by reference, so when filling is looked up again below, the same lambda
    // reads the new node.
    const auto fill = [&](const char* bar) { return Named(Named(*filling, bar), "Fill").Get<Image>()->FillAmount(); };
    // Shortly after the release the step's own bar is strictly between empty and full and the
    // chain is still at exactly 0, which proves the order of the two and not just their end.
    EXPECT_GT(fill("Filler"), 0.f);
    EXPECT_LT(fill("Filler"), 1.f);
    EXPECT_EQ(fill("Tail"), 0.f) << "the chain waits for its step";
    // Together with the 0.3 seconds above, 1.8 seconds have passed since the release, by which
    // time both bars must be full.
    Play(1.5);
    // Looked up again rather than kept, so the check doesn't depend on the track keeping the same
    // nodes through a purchase.
    filling = root.Find("Passive1");
    ASSERT_TRUE(filling);
    EXPECT_EQ(fill("Filler"), 1.f);
    EXPECT_EQ(fill("Tail"), 1.f);
    EXPECT_EQ(dialog.Counter(), 1);
}

// Scrolls the cards through six positions and compares each group's title with the part of its
// background that is in view.
TEST_F(LibraryViewsTest, GroupTitlesFollowTheScrollInsideTheirGroupsAndLeaveWithThem) {
    Launch();
    LibraryPage& page = OpenLibrary();
    const Node& root = page.GetNode();
    ScrollView* scroll = nullptr;
    // Climbs from the first group's parent to the nearest ancestor with a ScrollView and stops
    // there. If there is none, the climb ends at the root with a null pointer.
    for (Node* node = Named(root, "CardsGroup0").Parent(); node && !scroll; node = node->Parent())
        scroll = node->Get<ScrollView>();
    ASSERT_TRUE(scroll);
    // The visible window is the viewport if the scroll view has one, otherwise the scroll view's
    // own rectangle. It is read once, since the content moves and the window doesn't.
    const Rect view = (scroll->Viewport ? *scroll->Viewport : scroll->GetNode()).WorldRect();
    int hidden = 0, shown = 0;
    for (const float position : {0.f, 0.2f, 0.4f, 0.6f, 0.8f, 1.f}) {
        // Positions are fractions of the scroll range, 0 for one end and 1 for the other. The
        // titles get 0.2 seconds to follow before they are measured.
        scroll->SetHorizontalPosition(position);
        Play(0.2);
        for (int g = 0; g < 3; ++g) {
            const Node& bg = Named(root, "CardsGroup" + std::to_string(g));
            // A group without cards has an inactive background, so it counts neither as shown nor
            // as hidden.
            if (!bg.IsActive())
                continue;
            const Node& title = Named(bg, "GroupTitle" + std::to_string(g));
            const Rect edges = bg.WorldRect();
            // Strict on both sides, so a group that just touches the edge is out of view. With a
            // view from 0 to 540, a group that starts at 540 is not seen and one that starts at
            // 539 is.
            const bool seen = edges.min.x < view.max.x && edges.max.x > view.min.x;
            SCOPED_TRACE(testing::Message() << "group " << g << " at " << position);
            EXPECT_EQ(title.IsActive(), seen);
            if (!seen) {
                ++hidden;
                continue;
            }
            ++shown;
            const Rect at = title.WorldRect();
            // Half a unit of slack here and below absorbs rounding in the layout.
            EXPECT_GE(at.min.x, edges.min.x - 0.5f) << "never past the group's left end";
            EXPECT_LE(at.max.x, edges.max.x + 0.5f) << "never past the group's right end";
            // Over the visible part of the group, unless that part is narrower than the title.
            const float left = std::max(edges.min.x, view.min.x), right = std::min(edges.max.x, view.max.x);
            // A narrow strip can't hold the title, so the stricter check is left out there. A
            // title 100 wide is held to the visible part once that part is wider than 120.
            if (right - left > at.Width() * 1.2f) {
                EXPECT_GE(at.min.x, left - 0.5f);
                EXPECT_LE(at.max.x, right + 0.5f);
            }
        }
    }
    // These two counts keep the loop from passing on nothing: a title must have left the view at
    // least once, and more than three must have been measured in it.
    EXPECT_GT(hidden, 0) << "some group leaves the view at some point";
    EXPECT_GT(shown, 3);
    EXPECT_EQ(TextOf(Named(root, "GroupTitle0")), Lang::GetString(page.ShownHeroKind()));
}

// Goes through a shut slot, an open slot and a waiting card in one sitting. Each dialog that a tap
// opens is closed before the next press.
TEST_F(LibraryViewsTest, ALockedSlotSaysWhatOpensItAndAChosenCardShadesTheCardsUntilCancelled) {
    LibraryPage& page = LaunchIntoLibrary();
    const Node& root = page.GetNode();
    int locked = 0;
    // CheckSlotRequirement gives a requirement for a shut slot and nothing for an open one. The
    // loop ends at the first shut slot, as locked doubles as its stop condition.
    for (int number = 1; number <= 8 && !locked; ++number)
        if (LibraryRules::CheckSlotRequirement(number))
            locked = number;
    ASSERT_GT(locked, 0) << "a new player has a shut slot";
    const std::string slot = "Slot" + std::to_string(locked);
    const std::string expected =
        ReplaceAll(Lang::GetString("lock_cards_info"), "__NAME__",
                   LangHelper::GetRequirement(*LibraryRules::CheckSlotRequirement(locked), true));
    // This one call serves two checks: the hint during the press, and the alert that its release,
    // being a tap, brings up for the lines below.
    EXPECT_EQ(HintWhilePressed(CenterOf(Named(root, slot))), expected);
    // Tapped, with no card waiting for it, the shut slot says the same and changes nothing.
    Play(0.5);
    OptionDialog* alert = Dialogs::FindDialog<OptionDialog>();
    ASSERT_TRUE(alert) << "a tap on a shut slot tells why it is shut";
    EXPECT_EQ(alert->Text(), expected);
    EXPECT_FALSE(page.Choosing().has_value());
    alert->Close();
    Play(1);
    // Slot 1 is pressed with the same helper, so its release also counts as a tap, and that is
    // what opens the card dialog looked up next.
    EXPECT_EQ(HintWhilePressed(CenterOf(Named(root, "Slot1"))), "(none)") << "an open slot has nothing to explain";
    // A tap on a filled slot opens its card.
    LibraryCardDialog* card = Dialogs::FindDialog<LibraryCardDialog>();
    ASSERT_TRUE(card);
    card->Close();
    Play(1);

    // From here a card waits for a slot. The page shades the cards, offers the cancel button and
    // tints the slots that could take the card, so slot 1 lights and the shut one doesn't.
    page.ChooseSlotFor("sp_icearrow");
    Play(0.2);
    EXPECT_TRUE(Named(root, "SelectionShade").IsActive());
    ASSERT_TRUE(Named(root, "CancelSelection").IsActive());
    EXPECT_TRUE(Named(Named(root, "Slot1"), "SlotTint").IsActive()) << "an open slot lights for the chosen card";
    EXPECT_FALSE(Named(Named(root, slot), "SlotTint").IsActive());
    // A card that waits keeps waiting when a shut slot has said why.
    const Vec2 shut = CenterOf(Named(root, slot));
    Input::PointerDown(shut);
    Frame();
    Input::PointerUp(shut);
    Play(0.5);
    alert = Dialogs::FindDialog<OptionDialog>();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->Text(), expected);
    // Compared with the whole optional, so both a lost choice and a changed one fail.
    EXPECT_EQ(page.Choosing(), std::optional<std::string>("sp_icearrow"));
    alert->Close();
    Play(1);
    // Cancelling must undo all that the choice brought: the waiting card, the shade and the tint
    // on slot 1.
    const Vec2 cancel = CenterOf(Named(root, "CancelSelection"));
    Input::PointerDown(cancel);
    Frame();
    Input::PointerUp(cancel);
    Play(0.2);
    EXPECT_FALSE(page.Choosing().has_value());
    EXPECT_FALSE(Named(root, "SelectionShade").IsActive());
    EXPECT_FALSE(Named(Named(root, "Slot1"), "SlotTint").IsActive());
}

// Follows one card through three moments: the reward that makes it ready, the listing that records
// it as seen, and the listing after that, where it is no longer new.
TEST_F(LibraryViewsTest, ACardReadyWhileTheLibraryIsOpenStaysNewThroughTheNextListing) {
    LibraryPage& page = LaunchIntoLibrary();
    UserEnv& user = GameEnv::UserEnv();
    const std::string kind = "sp_javelin";
    // Taken by value before the reward, so it keeps the shard requirement of the card's starting
    // state.
    const LibraryCardData card = LibraryRules(user, GameEnv::BarracksEnv())
                                     .CreateLibraryCardData(kind, LibraryCardsMode::ForHero(page.ShownHeroKind()));
    // Preconditions: the card must need shards and must not be ready yet, or the marks below would
    // prove nothing about the reward.
    ASSERT_GT(card.ShardRequirement, 0);
    ASSERT_FALSE(card.IsShowUpgradeIcon());
    // Finds the cell again at each call, so it reads whatever cell the page has after a new
    // listing. The pair is ready first, new second.
    const auto marks = [&] {
        const Node& cell = Named(page.GetNode(), "Card_" + kind);
        return std::pair{Named(cell, "UpgradeMark").IsActive(), Named(cell, "CardNew").IsActive()};
    };
    const auto seen = [&] { return Contains(user.ShownSpellNotifications(), kind); };

    // The reward is the card's whole requirement, whatever the player already holds. The marks
    // have to appear with the page open and without a new listing.
    user.AddRewards({VOCost(kind, card.ShardRequirement)});
    Play(0.2);
    EXPECT_EQ(marks(), std::pair(true, true)) << "ready and new at once";
    EXPECT_FALSE(seen()) << "not seen before the cards are listed again";
    // Showing the hero already shown lists the cards again. The first such listing records the
    // card as seen yet still draws it as new, so the player gets to see the mark; the second one
    // drops it.
    page.ShowHero(page.ShownHeroKind());
    Play(0.2);
    EXPECT_EQ(marks(), std::pair(true, true)) << "still new in the listing that sees it";
    EXPECT_TRUE(seen());
    page.ShowHero(page.ShownHeroKind());
    Play(0.2);
    EXPECT_EQ(marks(), std::pair(true, false)) << "seen: ready, no longer new";
}

// Compares the rules' grouping with the page: the groups' numbers in the node names follow the
// order Available, TempLocked, AlwaysLocked.
TEST_F(LibraryViewsTest, EachGroupOfCardsHasColumnsOfItsOwnInsideItsBackground) {
    Launch();
    LibraryPage& page = OpenLibrary();
    const Node& root = page.GetNode();
    const LibraryCardGroups groups = ShownGroups(page);
    int shown = 0;
    // The pairs point into groups, which outlives the loop, so no card list is copied.
    for (const auto& [g, cards] :
         {std::pair{0, &groups.Available}, std::pair{1, &groups.TempLocked}, std::pair{2, &groups.AlwaysLocked}}) {
        const Node& bg = Named(root, "CardsGroup" + std::to_string(g));
        SCOPED_TRACE(testing::Message() << "group " << g);
        EXPECT_EQ(bg.IsActive(), !cards->empty()) << "an empty group has no background";
        if (cards->empty())
            continue;
        ++shown;
        const Rect edges = bg.WorldRect();
        for (const LibraryCardData& card : *cards) {
            // Just the horizontal extent is compared, since the groups stand side by side along
            // the scroll.
            const Rect at = Named(root, "Card_" + card.Kind()).WorldRect();
            EXPECT_GE(at.min.x, edges.min.x - 0.5f) << card.Kind();
            EXPECT_LE(at.max.x, edges.max.x + 0.5f) << card.Kind();
        }
    }
    EXPECT_GE(shown, 2) << "the hero has cards of its own and cards of other heroes";
}

// Opens the page at four screen sizes and counts the rows from where the cards lie, not from a
// setting of the layout.
TEST_F(LibraryViewsTest, TheCardsTakeAsManyRowsAsTheScreenHasRoomForAndGrowIntoTheRest) {
    Launch();
    std::vector<int> rows;
    // Three of the sizes share the ratio 9 to 16, as 540 / 960, 513 / 912 and 720 / 1280 are all
    // 0.5625. The other, 540x1200, is the taller phone.
    for (const Vec2 size : {Vec2(540, 960), Vec2(540, 1200), Vec2(513, 912), Vec2(720, 1280)}) {
        SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
        // The size is set before the page opens and the page is closed at the end of the round, so
        // each layout is built for its own screen.
        Screen::SetSize(size);
        Play(0.5);
        LibraryPage& page = OpenLibrary();
        const Node& root = page.GetNode();
        const LibraryCardGroups groups = ShownGroups(page);
        // Collects the distinct lower edges of the cards, one for each row. Rounding folds small
        // differences within a row together: 300.2 and 300.4 both count as 300.
        std::set<int> heights;
        const Rect view = Named(root, "Scroll").WorldRect();
        // Starts at the top of the view and sinks to the lowest card edge, as y grows upwards.
        float lowest = view.max.y;
        for (const LibraryCardData& card : groups.Available) {
            const Node& cell = Named(root, "Card_" + card.Kind());
            const Rect at = cell.WorldRect();
            heights.insert(static_cast<int>(std::lround(at.min.y)));
            lowest = std::min(lowest, at.min.y);
            EXPECT_GE(at.min.y, view.min.y - 0.5f) << card.Kind() << " stays inside the cards' view";
            // The face grows with its cell, so that nothing of the cell stands bare around it.
            const Rect face = cell.Children().front()->WorldRect();
            EXPECT_NEAR(face.Height(), at.Height(), 1) << card.Kind();
        }
        rows.push_back(static_cast<int>(heights.size()));
        // Needs at least one available card, because front() on an empty group is undefined.
        const float cardHeight = Named(root, "Card_" + groups.Available.front().Kind()).WorldRect().Height();
        // The gap left below the last row has to stay under a fifth of a card: with cards 200
        // high, less than 40.
        EXPECT_LT(lowest - view.min.y, cardHeight * 0.2f) << "no blank under the cards that a row could have used";
        page.Close();
        Play(1);
    }
    // The indices follow the order of the sizes above, so rows[0] is 540x960 and rows[1] is
    // 540x1200. The other two sizes are checked inside the loop alone.
    EXPECT_EQ(rows[0], 2);
    EXPECT_GT(rows[1], rows[0]) << "a taller phone shows more rows rather than a blank";
}

/// On both phones and in both languages every card of the grid shows its name whole over its shard bar, its new mark
/// clear of its parameters, a hero's name of two lines keeps the sort order above the bottom bar, and a card that
/// another class or hero uses says so in words.
TEST_F(LibraryViewsTest, NamesMarksAndLocksReadOnBothPhonesInBothLanguages) {
    Launch();
    // The same preparation as in LaunchIntoLibrary but without opening the page, since language
    // and screen size have to be set before each opening.
    Building& library = *GameEnv::CastleEnv().GetBuilding("bl_library");
    library.Level = 1;
    CastleEnv::InitBuildingData(library);
    // Enough shards for every card's next level, so that every card that rises shows its bar and its new mark.
    for (const std::string& kind : Conf::CombatSpellsList)
        GameEnv::UserEnv().AddRewards({VOCost(kind, 5000)});
    // Rectangles that share up to half a unit still count as apart. If one ends at 100 and the
    // next begins at 99.6, the test 99.6 < 99.5 fails and there is no overlap.
    const auto overlap = [](const Rect& a, const Rect& b) {
        return a.min.x < b.max.x - 0.5f && b.min.x < a.max.x - 0.5f && a.min.y < b.max.y - 0.5f &&
               b.min.y < a.max.y - 0.5f;
    };
    // Totals over all four combinations of language and size, checked at the end so that the
    // conditional checks can't all have been skipped.
    int bars = 0, marks = 0, locks = 0;
    for (const Lang::Locale locale : {Lang::Locale::EN, Lang::Locale::RU}) {
        Lang::SetLocale(locale);
        for (const Vec2 size : {Vec2(540, 960), Vec2(540, 1200)}) {
            SCOPED_TRACE(testing::Message()
                         << size.x << "x" << size.y << " in " << (locale == Lang::Locale::RU ? "Russian" : "English"));
            Screen::SetSize(size);
            Play(0.5);
            LibraryPage& page = OpenLibrary();
            const Node& root = page.GetNode();
            const Rect menu = Require(Scene::Find("LibraryButton"), "the bottom bar's library button").WorldRect();
            for (const std::string& kind : Conf::CombatSpellsList) {
                // Find is used instead of Named because the shown hero's page may have no cell for
                // a spell, and that is no failure here.
                Node* cell = root.Find("Card_" + kind);
                if (!cell)
                    continue;
                SCOPED_TRACE(kind);
                const Node& name = Named(*cell, "CardName");
                ASSERT_TRUE(name.IsActive()) << "every card shows its name";
                const Node& bar = Named(*cell, "ShardBar");
                if (bar.IsActive()) {
                    ++bars;
                    // The lower edge of the name must not fall below the upper edge of the bar. A
                    // failure prints the name, since its length depends on the language.
                    EXPECT_GE(name.WorldRect().min.y, bar.WorldRect().max.y - 0.5f) << TextOf(name);
                }
                // The mark is new only once, but it has its place on every card.
                const Node& mark = Named(*cell, "CardNew");
                marks += mark.IsActive() ? 1 : 0;
                // The mark's rectangle is compared even while the mark is inactive, but a
                // parameter counts just when it is shown.
                for (const char* param : {"Param1", "Param2"})
                    if (const Node& pill = Named(*cell, param); pill.IsActive())
                        EXPECT_FALSE(overlap(mark.WorldRect(), pill.WorldRect())) << param;
                const LibraryCardData card = library::CardOf(page.ShownHeroKind(), kind);
                if (card.FailedClass || card.FailedSubclass) {
                    ++locks;
                    // The reason is text for the player, so neither a '#' nor an unfilled
                    // placeholder may be left in it.
                    const std::string why = card.GetRequirementStr();
                    EXPECT_EQ(why.find('#'), std::string::npos) << why;
                    EXPECT_EQ(why.find("__VALUE__"), std::string::npos) << why;
                }
            }
            // The cards above were checked for the hero the page opened with. Here every hero is
            // shown in turn, since the length of the name decides how far down the sort order is
            // pushed.
            for (const auto& [hero, unit] : GameEnv::BarracksEnv().Heroes) {
                page.ShowHero(hero);
                Play(0.3);
                EXPECT_GT(Named(root, "CardSort").WorldRect().min.y, menu.max.y)
                    << hero << ": " << TextOf(Named(root, "LibraryHero"));
            }
            page.Close();
            Play(1);
        }
    }
    // The loop ends in Russian and the locale is global, so English is set again for whatever runs
    // next in the process.
    Lang::SetLocale(Lang::Locale::EN);
    EXPECT_GT(bars, 0);
    EXPECT_GT(marks, 0);
    EXPECT_GT(locks, 0) << "the knight's library has cards of other classes";
}

} // namespace
} // namespace vm::game
