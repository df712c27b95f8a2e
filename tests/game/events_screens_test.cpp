/*
 * Checks the fair's screens: first their pure layout and ordering functions on made-up data, then
 * the real dialogs in a launched game. The launched tests share a fixture that brings the player
 * to a running fair, and they drive it by changing the user's costs, clicking buttons and moving
 * the virtual clock. Nothing happens on a screen until frames run, so Play, PlayUntil or Frame
 * stands between an action and its check. Several tests jump over a fair's end to see whether open
 * dialogs close or carry on into the next fair.
 */
#include "base/date_time.h"
#include "engine/assets/catalogue.h"
#include "engine/scene/scene.h"
#include "engine/text/text_label.h"
#include "engine/ui/graphic.h"
#include "game/screens/barracks/barracks_dialog.h"
#include "game/screens/events/buy_dice_dialog.h"
#include "game/screens/events/dice_board_dialog.h"
#include "game/screens/events/dice_quests_dialog.h"
#include "game/screens/events/dice_shop_dialog.h"
#include "game/screens/events/season_pass_dialog.h"
#include "game/shell/game_env.h"
#include "game/ui/dialogs.h"
#include "game/ui/shop_rewards_dialog.h"
#include "game/ui/ui_factory.h"
#include "game/ui/widgets/reward_prefab.h"
#include "game_launch_fixture.h"
#include "kit/lang.h"
#include "kit/quorvane.h"
#include "rules/config/conf.h"
#include "rules/model/events/dice_event_env.h"
#include "rules/model/shop/shop_env.h"
#include "rules/model/user_env.h"
#include "rules/util/lang_helper.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <map>
#include <ranges>

namespace vm::game {
namespace {

using Track = SeasonPassTrackData;
using Status = SeasonPassTrackStatus;

// Builds a pass whose first track is free and active, as number 1; the given statuses become paid
// tracks numbered from 2.
std::vector<Track> Tracks(std::initializer_list<Status> paid) {
    std::vector<Track> tracks{{1, 0, SeasonPassTrackType::Free, Status::Active}};
    int number = 2;
    for (Status status : paid)
        tracks.push_back({number++, 0, SeasonPassTrackType::Paid, status});
    return tracks;
}

TEST(EventsLayout, TheActionButtonStandsOverTheUnlockedColumns) {
    const SeasonPassDialogVariance& hero = SeasonPassDialogVariance::For("hr_knight");
    const SeasonPassDialogVariance& fair = SeasonPassDialogVariance::For("ev_season_pass_fair");
    struct Case {
        const SeasonPassDialogVariance& settings;
        std::vector<Track> tracks;
        float x;
    };
    // The hero's pass has one paid track and the fair's has two. With all tracks active the button
    // is centred at 0. Otherwise it matters which track is locked and not just how many: Active
    // then Locked gives -51, Locked then Active gives 330.
    for (const Case& c : {Case{hero, Tracks({Status::Locked}), -110}, Case{hero, Tracks({Status::Active}), 0},
                          Case{fair, Tracks({Status::Locked, Status::Locked}), -177},
                          Case{fair, Tracks({Status::Active, Status::Locked}), -51},
                          Case{fair, Tracks({Status::Locked, Status::Active}), 330},
                          Case{fair, Tracks({Status::Active, Status::Active}), 0}})
        EXPECT_FLOAT_EQ(SeasonPassDialog::ButtonX(c.settings, c.tracks), c.x) << c.tracks.size();
    EXPECT_THROW(SeasonPassDialogVariance::For("knight"), std::exception);
}

TEST(EventsLayout, TheLadderOpensAtTheNextLevelOrAtTheFirstThatOffersTheKind) {
    // Fills only the first of the row's reward slots, which is enough for the search by kind.
    const auto level = [](int number, bool passed, std::vector<VOCost> free) {
        SeasonPassRowData row;
        row.Number = number;
        row.IsPassed = passed;
        row.Rewards[0] = SeasonPassRowRewardData{std::move(free)};
        return row;
    };
    const std::vector<SeasonPassRowData> climbing{level(1, true, {{"gold", 5}}), level(2, false, {{"crystal", 5}}),
                                                  level(3, false, {{"gold", 5}, {"hr_mage", 2}})};
    const std::vector<SeasonPassRowData> done{level(1, true, {{"gold", 5}}), level(2, true, {{"crystal", 5}}),
                                              level(3, true, {{"mdust", 40}})};
    struct Case {
        const std::vector<SeasonPassRowData>& rows;
        std::string kind;
        std::optional<std::size_t> row;
    };
    // Without a kind the first row not yet passed is chosen, index 1 while climbing, or the last
    // row once all are passed, index 2. With a kind the first row offering it wins even when
    // passed, so gold gives 0. A kind that no row offers, or a ladder without rows, gives no
    // index.
    for (const Case& c :
         {Case{climbing, "", 1}, Case{done, "", 2}, Case{climbing, "gold", 0},
          // A cost beyond the one drawn in the row still counts.
          Case{climbing, "hr_mage", 2}, Case{climbing, "steel", std::nullopt}, Case{{}, "", std::nullopt}})
        EXPECT_EQ(SeasonPassDialog::FocusRowIndex(c.rows, c.kind), c.row) << c.kind << " of " << c.rows.size();
}

TEST(EventsLayout, TheBoardsRingHoldsEveryCellApartWithTheLapsEndBesideItsStart) {
    // The usual height, and a tall phone's.
    for (const float height : {DiceEventBoard::Height, 1660.f})
        for (int count : {12, 21, 36, 37, 50, 67}) {
            SCOPED_TRACE(testing::Message() << height << " high");
            const DiceEventBoard::Layout layout = DiceEventBoard::BoardLayout(count, height);
            const std::vector<Vec2>& cells = layout.positions;
            ASSERT_EQ(static_cast<int>(cells.size()), count);
            EXPECT_GE(layout.cellScale, 0.5f) << count;
            // The layout shrinks the cells as their number grows, so the overlap and edge checks
            // must use the scaled size.
            const float cellW = DiceEventBoard::CellSize * layout.cellScale;
            const float cellH = DiceEventBoard::CellHeight * layout.cellScale;
            for (std::size_t i = 0; i < cells.size(); ++i)
                for (std::size_t j = i + 1; j < cells.size(); ++j) {
                    const Vec2 d = cells[i] - cells[j];
                    // Two upright boxes of equal size are apart as soon as their centres differ by
                    // a full cell along either axis, so one of the two is enough.
                    EXPECT_TRUE(std::abs(d.x) >= cellW || std::abs(d.y) >= cellH)
                        << count << " cells: " << i << " and " << j << " overlap";
                }
            for (const Vec2 cell : cells) {
                // Positions are centres measured from the middle of the board, so half a cell is
                // added before comparing with half the board. The small allowance is for float
                // rounding.
                EXPECT_LE(std::abs(cell.x) + cellW / 2, DiceEventBoard::Width / 2 + 0.01f);
                EXPECT_LE(std::abs(cell.y) + cellH / 2, height / 2 + 0.01f);
            }
            EXPECT_FLOAT_EQ(cells.front().y, cells.back().y) << "both ends of the lap stand on the bottom row";
            EXPECT_LT(cells.front().x, cells.back().x) << "the lap closes from the right";
            // The gap that closes the lap, from the last cell to the first, is held against the
            // widest gap between neighbours, so the bound follows the cell scale instead of being
            // a fixed number.
            float longestStep = 0;
            for (std::size_t i = 0; i + 1 < cells.size(); ++i)
                longestStep = std::max(longestStep, glm::length(cells[i + 1] - cells[i]));
            EXPECT_LE(glm::length(cells.front() - cells.back()), longestStep + 0.01f)
                << count << " cells: a hole in the ring";
        }
}

TEST(EventsQuests, ReadyQuestsComeFirstThenThoseUnderWayThenTakenOnes) {
    const auto quest = [](DailyQuestTask task, int progress, bool taken) {
        DiceDailyQuestData data;
        data.QuestData.Task = task;
        data.QuestData.TaskCount = 2;
        data.TaskCount = progress;
        data.IsRewardTaken = taken;
        return data;
    };
    // The quests go in exactly the reverse of the expected order. The taken one has full progress,
    // 2 of 2, so a comparison by progress alone would put it level with the ready one.
    std::vector<DiceDailyQuestData> quests{quest(DailyQuestTask::KillEnemies, 2, true),
                                           quest(DailyQuestTask::KillBosses, 1, false),
                                           quest(DailyQuestTask::WatchAds, 2, false)};
    StableSort(quests, DiceEventDailyQuestMediator::DailyQuestComparison);
    std::vector<DailyQuestTask> order;
    for (const DiceDailyQuestData& data : quests)
        order.push_back(data.QuestData.Task);
    EXPECT_EQ(order, (std::vector{DailyQuestTask::WatchAds, DailyQuestTask::KillBosses, DailyQuestTask::KillEnemies}));
}

/// The fair's screens over a launched game whose player may enter the fair.
class EventsScreensTest : public GameLaunchTest {
protected:
    void Launch() {
        GameLaunchTest::Launch();
        // A fatal assertion inside the base Launch only returns from that function, so without
        // this check the code below would go on with a game that may not have started.
        if (HasFatalFailure())
            return;
        // The map reached decides whether the player may enter the fair, so it is set before the
        // current event is worked out anew.
        GameEnv::UserEnv().GetProgress(CombatDifficulty::Normal).SetMapId(9);
        GameEnv::DiceEventEnv().CalcCurrentDiceEvent(true);
        ASSERT_NE(GameEnv::DiceEventEnv().CurrentEvent(), nullptr);
        Play(1);
    }

    /// Moves the clock at once an hour into the fair that follows the running one; null when the tables hold none
    /// after it.
    const VODiceEvent* JumpIntoTheNextFair() {
        const VODiceEvent* running = GameEnv::DiceEventEnv().CurrentEvent();
        // Takes the first match, so it relies on the table listing the fairs by date. The running
        // fair must not be null. The pointer returned leads into Conf::DiceEvents and can be
        // compared with the event the game reports.
        const auto next = std::ranges::find_if(
            Conf::DiceEvents, [&](const VODiceEvent& row) { return row.EventStart > running->EventEnd; });
        if (next == Conf::DiceEvents.end())
            return nullptr;
        // Table dates are in milliseconds and game time in seconds. With the start 600 seconds
        // away the clock moves 600 + 3600 = 4200 seconds, an hour past the start.
        Clock::Advance(TimeSpan::FromSeconds(next->EventStart.UnixMs() / 1000.0 - GameEnv::GameTime() + 3600));
        Play(3);
        return &*next;
    }
};

TEST_F(EventsScreensTest, EveryScreenOfTheFairClosesQuietlyWhenItEnds) {
    Launch();
    // Each fair but the last hands over to the next at once; the last is followed by none.
    const VODiceEvent& last = Conf::DiceEvents.back();
    Clock::Advance(TimeSpan::FromSeconds(last.EventStart.UnixMs() / 1000.0 - GameEnv::GameTime() + 3600));
    Play(3);
    ASSERT_EQ(GameEnv::DiceEventEnv().CurrentEvent(), &last);
    // The dialogs are opened one over another and stay open, the board lowest and the pass on top,
    // so the end of the fair has to close the covered ones too.
    ASSERT_NE(DiceEventBoardDialog::Open(), nullptr);
    Play(0.5);
    ASSERT_NE(DiceEventDailyQuestDialog::Open(true), nullptr);
    Play(0.5);
    ASSERT_NE(DiceEventShopDialog::Open(DiceEventShopDialog::TabType::Exchange, "mdust"), nullptr);
    Play(0.5);
    ASSERT_NE(BuyDiceDialog::Open(), nullptr);
    Play(0.5);
    SeasonPassDialog* pass = SeasonPassDialog::OpenDiceEvent({}, {});
    ASSERT_NE(pass, nullptr);
    Play(1);
    EXPECT_TRUE(pass->m_TimerPanel->IsActiveInHierarchy());
    // Errors are counted from here, so those logged during launch do not fail the check on the
    // closing.
    const std::size_t errors = log.errors.size();
    std::vector<std::string> facts;
    // The subscription lasts as long as this connection. It is declared after facts and therefore
    // destroyed first, so the handler cannot write to a vector that is gone.
    const Connection heard =
        Quorvane::EventSent().Subscribe([&](const std::string& key, const Json::Members&) { facts.push_back(key); });

    // Read before the jump, since there is no current event once the last fair has ended.
    const VODiceEvent& fair = *GameEnv::DiceEventEnv().CurrentEvent();
    ASSERT_TRUE(Clock::IsVirtual());
    Clock::Advance(TimeSpan::FromSeconds(fair.EventEnd.UnixMs() / 1000.0 - GameEnv::GameTime() + 5));
    Play(3);
    EXPECT_EQ(GameEnv::DiceEventEnv().CurrentEvent(), nullptr);
    EXPECT_EQ(Dialogs::FindDialog<SeasonPassDialog>(), nullptr);
    // The pass must report its closing by the timer once: none would mean that something else
    // closed it, and two that the timer fired again while it was closing.
    EXPECT_EQ(std::ranges::count(facts, "[SeasonPassDialog] CloseByTimer"), 1);
    EXPECT_EQ(Dialogs::FindDialog<BuyDiceDialog>(), nullptr);
    EXPECT_EQ(Dialogs::FindDialog<DiceEventShopDialog>(), nullptr);
    EXPECT_EQ(Dialogs::FindDialog<DiceEventDailyQuestDialog>(), nullptr);
    EXPECT_EQ(Dialogs::FindDialog<DiceEventBoardDialog>(), nullptr);
    EXPECT_EQ(log.errors.size(), errors) << testing::PrintToString(log.errors);
    EXPECT_THAT(log.exceptions, testing::IsEmpty());
}

// The shipped fairs end at 23:59 and the next begins at 00:00: a player in the game over that minute keeps what the
// fair had given, and the open pass follows into the next fair with a new ladder, the old one's level in the mail.
TEST_F(EventsScreensTest, AnOpenPassFollowsTheFairThatBeginsTheMomentTheLastOneEnds) {
    Launch();
    DiceEventEnv& dice = GameEnv::DiceEventEnv();
    UserEnv& user = GameEnv::UserEnv();
    const VODiceEvent& fair = *dice.CurrentEvent();
    // Finds the running fair's own row by address, so that the row after it can be read as the
    // next fair. The assertion that follows keeps at[1] inside the table.
    const auto at = std::ranges::find_if(Conf::DiceEvents, [&](const VODiceEvent& row) { return &row == &fair; });
    ASSERT_NE(at + 1, Conf::DiceEvents.end());
    const VODiceEvent& next = at[1];
    // An open pass can carry on only when both fairs use the same kind of pass, so this is a
    // condition on the tables and not a result.
    ASSERT_EQ(next.SeasonPassKind, fair.SeasonPassKind);
    GameEnv::SeasonPassEnv().CompleteCell(fair.SeasonPassKind, 90);
    const std::map<std::string, int> held{{VOCost::EVENT_DICE, 5}, {VOCost::EVENT_COIN, 40}, {VOCost::EVENT_POINT, 90}};
    for (const auto& [kind, count] : held)
        user.SetCost(kind, count);
    SeasonPassDialog* pass = SeasonPassDialog::OpenDiceEvent({}, {});
    ASSERT_NE(pass, nullptr);
    Play(1);
    // The first level takes 80 points, so 90 leave one level passed and 10 of the next 80. The
    // passed level's reward is not taken, which is what must later arrive by mail.
    ASSERT_EQ(pass->m_ProgressText->GetText(), "10/80");
    const std::size_t mails = user.PendingRewardsList().size();
    const std::size_t errors = log.errors.size();
    // Reads back the same kinds as in held, so that one comparison of the two maps covers dice,
    // coins and points.
    const auto heldNow = [&] {
        std::map<std::string, int> now;
        for (const auto& [kind, count] : held)
            now[kind] = user.GetCost(kind);
        return now;
    };

    // Half a minute into the end's minute, 23:59:30 where the fair's dates are written.
    Clock::Advance(TimeSpan::FromSeconds(fair.EventEnd.UnixMs() / 1000.0 - 29 - GameEnv::GameTime()));
    Play(3);
    ASSERT_NE(dice.CurrentEvent(), nullptr);
    EXPECT_EQ(dice.CurrentEvent()->EventId, fair.EventId);
    EXPECT_EQ(heldNow(), held);
    EXPECT_EQ(Dialogs::FindDialog<SeasonPassDialog>(), pass);

    // The frames run on over midnight, its last second and the first of the next fair in their own order.
    Clock::Advance(TimeSpan::FromSeconds(fair.EventEnd.UnixMs() / 1000.0 - 0.5 - GameEnv::GameTime()));
    Play(3);
    ASSERT_NE(dice.CurrentEvent(), nullptr);
    EXPECT_EQ(dice.CurrentEvent()->EventId, next.EventId);
    EXPECT_EQ(heldNow(), held);
    // The same pointer means that the dialog stayed open and was filled anew, not closed and
    // opened again.
    ASSERT_EQ(Dialogs::FindDialog<SeasonPassDialog>(), pass) << "the pass follows the next fair";
    EXPECT_EQ(pass->m_ProgressText->GetText(), "0/80");
    EXPECT_TRUE(pass->m_TimerPanel->IsActiveInHierarchy());
    // The expected text is made from the remaining time at this very moment, cut to whole seconds,
    // with no frame in between that could move the countdown.
    EXPECT_EQ(pass->m_TimerText->GetText(),
              LangHelper::getTimeDesc(static_cast<int>(*dice.GetDiceEventRemainingTime()), true, true));
    EXPECT_EQ(user.PendingRewardsList().size(), mails + 1) << "the old pass's level waits in the mail";
    EXPECT_EQ(log.errors.size(), errors) << testing::PrintToString(log.errors);
    EXPECT_THAT(log.exceptions, testing::IsEmpty());
}

TEST_F(EventsScreensTest, AQuestRowLightsItsOwnTabletOnlyWhileItsRewardWaits) {
    Launch();
    DiceEventDailyQuestDialog* dialog = DiceEventDailyQuestDialog::Open(true);
    ASSERT_NE(dialog, nullptr);
    Play(0.5);
    ASSERT_FALSE(dialog->m_Items.empty());
    DiceDailyQuestItem& row = *dialog->m_Items.front();
    struct Case {
        int progress;
        bool taken;
        const char* key;
    };
    // One row takes all three states in turn, so the last case also checks that the lit tablet
    // goes dark again. Progress of 2 out of 2 lights it only while the reward is not taken.
    for (const Case& c : {Case{0, false, "UI/All/stat_bg.png"}, Case{2, false, "UI/All/stat_bg1.png"},
                          Case{2, true, "UI/All/stat_bg.png"}}) {
        SCOPED_TRACE(c.key);
        DiceDailyQuestData quest;
        quest.QuestData.Task = DailyQuestTask::KillEnemies;
        quest.QuestData.TaskCount = 2;
        quest.TaskCount = c.progress;
        quest.IsRewardTaken = c.taken;
        row.Assign(quest, false);
        // Asserted first, so that the comparison below is made with a picture the catalogue really
        // holds.
        ASSERT_TRUE(Catalogue::Exists<Sprite>(c.key));
        EXPECT_EQ(row.m_Bg->GetSprite(), Catalogue::Get<Sprite>(c.key));
    }
}

TEST_F(EventsScreensTest, InRussianAQuestsActionsReadAtOneSize) {
    Launch();
    // Set before the dialog opens, so that its captions are made in Russian from the start.
    kit::Lang::SetLocale(kit::Locale::RU);
    DiceEventDailyQuestDialog* dialog = DiceEventDailyQuestDialog::Open(false);
    ASSERT_NE(dialog, nullptr);
    Play(0.5);
    ASSERT_FALSE(dialog->m_Items.empty());
    // One reward waiting, so that the rows show all three actions: go, watch and take.
    DiceDailyQuestData done;
    done.QuestData.Task = DailyQuestTask::KillEnemies;
    done.QuestData.TaskCount = 2;
    done.TaskCount = 2;
    dialog->m_Items.front()->Assign(done, false);
    Play(0.1);
    // Keyed by caption, so rows with the same action share one entry and exactly three must
    // remain. The value is the font size after the text has been fitted to its button, not the
    // size asked for.
    std::map<std::string, float> drawn;
    for (const Ref<DiceDailyQuestItem>& row : dialog->m_Items)
        for (const UIButton* button : row->GetNode().GetAllInChildren<UIButton>(false)) {
            TextLabel& label = Require(button->GetNode().GetInChildren<TextLabel>(false), "the action's text");
            drawn[label.PlainText()] = label.Lines().fontSize;
        }
    ASSERT_EQ(drawn.size(), 3u) << testing::PrintToString(drawn);
    const auto [least, most] = std::ranges::minmax(drawn | std::views::values);
    // Captions of different length may shrink differently, but the smallest may be at most 2 below
    // the largest.
    EXPECT_GE(least, most - 2) << testing::PrintToString(drawn);
}

TEST_F(EventsScreensTest, TheBoardStandsInTheMiddleOverItsButtonsWhichSitAtTheFootAsTheQuestPagesDo) {
    Launch();
    for (const Vec2 size : {Vec2(540, 1200), Vec2(540, 960), Vec2(513, 912), Vec2(720, 1280)}) {
        SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
        Screen::SetSize(size);
        Play(0.5);
        DiceEventBoardDialog* board = DiceEventBoardDialog::Open();
        ASSERT_NE(board, nullptr);
        Play(1);
        // These rectangles are plain values, so the buttons' one can still be compared after the
        // board has closed. The y axis points up: min.y is a lower edge and max.y an upper one.
        const Rect top = Named(board->GetNode(), "Timer").WorldRect();
        const Rect cells = Named(board->GetNode(), "BoardBox").WorldRect();
        const Rect laps = Named(board->GetNode(), "BonusLine").WorldRect();
        const Rect buttons = Named(board->GetNode(), "QuestsButton").WorldRect();
        EXPECT_GE(buttons.min.y, 0) << "the buttons stay in view";
        // What height is left over is shared above the board and between its line of laps and the buttons.
        const float above = top.min.y - cells.max.y;
        const float between = laps.min.y - buttons.max.y;
        // The upper gap runs from the timer down to the ring, the lower one from the line of laps
        // down to the buttons. They need not be equal, only within 160 of each other.
        EXPECT_LT(std::abs(above - between), 160) << above << " above, " << between << " between";
        // A tall phone gives the ring its height rather than leave it floating between empty bands.
        EXPECT_LT(above + between, 400) << above << " above, " << between << " between";
        // The board is closed before the quests open, so that each page is measured alone at this
        // screen size.
        board->Close();
        Play(1);
        DiceEventDailyQuestDialog* quests = DiceEventDailyQuestDialog::Open(false);
        ASSERT_NE(quests, nullptr);
        Play(1);
        EXPECT_NEAR(Named(quests->GetNode(), "ShopButton").WorldRect().min.y, buttons.min.y, 1)
            << "the fair's pages keep their buttons at one height";
        quests->Close();
        Play(1);
    }
}

TEST_F(EventsScreensTest, TheRollButtonsFollowTheDiceHeldWhileTheBoardIsOpen) {
    Launch();
    UserEnv& user = GameEnv::UserEnv();
    // The board opens with no dice, so every later change has to reach a dialog that is already
    // open.
    user.SetCost(VOCost::EVENT_DICE, 0);
    DiceEventBoardDialog* board = DiceEventBoardDialog::Open();
    ASSERT_NE(board, nullptr);
    Play(0.5);
    const Node& badge = Named(board->GetNode(), "RollBadge");
    struct Case {
        int dice;
        bool roll, longPress;
    };
    // Dice won elsewhere, as from a quest taken over the board, count at once.
    for (const Case c : {Case{0, false, false}, Case{1, true, false}, Case{12, true, true}, Case{0, false, false}}) {
        SCOPED_TRACE(c.dice);
        user.SetCost(VOCost::EVENT_DICE, c.dice);
        Frame();
        EXPECT_EQ(board->m_RollButton->m_Button->IsInteractable(), c.roll);
        EXPECT_EQ(board->m_RollAllButton->IsInteractable(), c.roll);
        EXPECT_EQ(badge.IsActive(), c.roll);
        EXPECT_EQ(board->m_RollButton->CanRollAll(), c.longPress);
    }
}

TEST_F(EventsScreensTest, ARefreshWhileTheDieRollsKeepsTheBoardOffUntilTheMarkerHasWalked) {
    Launch();
    GameEnv::UserEnv().SetCost(VOCost::EVENT_DICE, 3);
    DiceEventBoardDialog* board = DiceEventBoardDialog::Open();
    ASSERT_NE(board, nullptr);
    Play(0.5);
    board->m_RollButton->m_Button->Clicked();
    // Short enough that the die is still rolling, which is the state the refresh below has to
    // meet.
    Play(0.5);
    // The day's quests are drawn anew while the die is in the air.
    GameEnv::DiceEventEnv().DailyQuestRefreshEvent();
    // A refresh that simply set the buttons by the dice held would turn them on here, since the
    // player started with three and rolling needs only one.
    for (UIButton* button : {board->m_RollButton->m_Button.Get(), board->m_RollAllButton.Get(),
                             board->m_AddDiceButton.Get(), board->m_ShopButton.Get()})
        EXPECT_FALSE(button->IsInteractable()) << button->GetNode().Name();
    // The reward dialog marks the end of the walk. The time it takes depends on the roll, so the
    // test waits for the dialog, for up to 20 seconds, instead of playing a fixed time.
    ASSERT_TRUE(PlayUntil([] { return Dialogs::FindDialog<ShopRewardsDialog>() != nullptr; }, 20));
    EXPECT_EQ(board->m_DiceEventBoard->PlayerPosition(), GameEnv::DiceEventEnv().CurrentCell());
    EXPECT_TRUE(board->m_RollButton->m_Button->IsInteractable());
}

TEST_F(EventsScreensTest, AClockJumpIntoTheNextFairPutsTheOpenBoardsMarkerBackOnTheFirstCell) {
    Launch();
    DiceEventEnv& dice = GameEnv::DiceEventEnv();
    GameEnv::UserEnv().SetCost(VOCost::EVENT_DICE, 4);
    DiceEventBoardDialog* board = DiceEventBoardDialog::Open();
    ASSERT_NE(board, nullptr);
    Play(0.5);
    board->m_RollAllButton->Clicked();
    Play(0.5);
    // The marker must have left the first cell, or its return to 0 in the next fair would prove
    // nothing.
    ASSERT_GT(dice.CurrentCell(), 0);
    ASSERT_EQ(board->m_DiceEventBoard->PlayerPosition(), dice.CurrentCell());

    const VODiceEvent* next = JumpIntoTheNextFair();
    ASSERT_NE(next, nullptr);
    ASSERT_NE(dice.CurrentEvent(), nullptr);
    ASSERT_EQ(dice.CurrentEvent()->EventId, next->EventId);
    // The board stays open across the change, so its marker has to be moved by an update and not
    // by a fresh opening.
    ASSERT_EQ(Dialogs::FindDialog<DiceEventBoardDialog>(), board) << "one fair straight after another";
    EXPECT_EQ(dice.CurrentCell(), 0);
    EXPECT_EQ(board->m_DiceEventBoard->PlayerPosition(), 0);
}

TEST_F(EventsScreensTest, ABoardUncoveredAfterARollElsewhereShowsTheMarkerOnTheStoredCell) {
    Launch();
    DiceEventEnv& dice = GameEnv::DiceEventEnv();
    GameEnv::UserEnv().SetCost(VOCost::EVENT_DICE, 3);
    DiceEventBoardDialog* under = DiceEventBoardDialog::Open();
    ASSERT_NE(under, nullptr);
    Play(0.5);
    // The dice roll while the quests opened from the board cover it; the quests' board button goes back to it.
    under->m_QuestsButton->Clicked();
    Play(0.5);
    auto* quests = Dialogs::FindDialog<DiceEventDailyQuestDialog>();
    ASSERT_NE(quests, nullptr);
    // Rolls through the model and not through the board's button, so the covered board plays no
    // walk and has to catch up when it is shown again.
    dice.RollAllDices();
    Play(0.5);
    Named(quests->GetNode(), "BoardButton").Get<UIButton>()->Clicked();
    Play(1);
    // The quests' button must uncover the board that was already open. A new board would read the
    // stored cell on opening and hide a stale marker.
    ASSERT_EQ(Dialogs::FindDialog<DiceEventBoardDialog>(), under);
    ASSERT_EQ(Dialogs::FindDialog<DiceEventDailyQuestDialog>(), nullptr);
    const int cell = dice.CurrentCell();
    ASSERT_GT(cell, 0);
    ASSERT_TRUE(under->GetNode().IsActiveInHierarchy());
    DiceEventBoard& board = *under->m_DiceEventBoard;
    EXPECT_EQ(board.PlayerPosition(), cell);
    // PlayerPosition is only the index; this checks that the drawn marker really stands on that
    // cell's element.
    EXPECT_EQ(board.m_PlayerPosition->AnchoredPosition(),
              board.Elements()[static_cast<std::size_t>(cell)]->GetNode().AnchoredPosition());
    // The reward under the marker is hidden and those on the other cells are shown, so a stale
    // board would also betray itself by a gap at its old cell. Elements without a reward are
    // skipped.
    for (std::size_t i = 0; i < board.Elements().size(); ++i)
        if (board.Elements()[i]->elementReward)
            EXPECT_EQ(board.Elements()[i]->m_Reward->GetNode().IsActive(), static_cast<int>(i) != cell) << i;
}

TEST_F(EventsScreensTest, AnOpenExchangeShowsTheNextFairsCountsOnceItFollowsStraightAway) {
    Launch();
    DiceEventEnv& dice = GameEnv::DiceEventEnv();
    UserEnv& user = GameEnv::UserEnv();
    user.SetCost(VOCost::EVENT_COIN, 500);
    DiceEventShopDialog* shop = DiceEventShopDialog::Open(DiceEventShopDialog::TabType::Exchange, {});
    ASSERT_NE(shop, nullptr);
    Play(0.5);
    ShopExchangeItem& first = *shop->m_ExchangeRows.front();
    // Remembered by number, because the rows may be filled with other items when the fair changes.
    const int number = first.Data().RowNumber;
    first.m_BuyButton->Clicked();
    Play(0.5);
    // The purchase may show its rewards over the shop, and they are closed so that the shop is on
    // top again.
    if (auto* rewards = Dialogs::FindDialog<ShopRewardsDialog>())
        rewards->Close();
    Play(0.5);
    ASSERT_EQ(dice.GetShopExchangeItemOrNull(number)->PurchasesCounter, 1);
    // Gives the purchase count drawn in the visible row with this number, or -1 when no such row
    // is shown, which can then not be mistaken for a count of zero.
    const auto shownCount = [&] {
        for (const Ref<ShopExchangeItem>& row : shop->m_ExchangeRows)
            if (row->GetNode().IsActive() && row->Data().RowNumber == number)
                return row->Data().LimitCur;
        return -1;
    };
    ASSERT_EQ(shownCount(), 1);

    const VODiceEvent* next = JumpIntoTheNextFair();
    ASSERT_NE(next, nullptr);
    ASSERT_EQ(dice.CurrentEvent()->EventId, next->EventId);
    ASSERT_EQ(Dialogs::FindDialog<DiceEventShopDialog>(), shop) << "one fair straight after another";
    // A new event opens on its offers; its exchange starts with nothing bought.
    EXPECT_EQ(shop->ShownTab(), DiceEventShopDialog::TabType::Offers);
    EXPECT_FALSE(shop->m_ExchangePanel->IsActive());
    // The exchange is hidden after the change of fair, so its tab is opened before the count is
    // read.
    shop->m_ExchangeTabButton->m_Button->Clicked();
    Frame();
    EXPECT_EQ(shownCount(), 0);
    EXPECT_EQ(shop->m_EventCoinsText->GetText(), std::to_string(user.GetCost(VOCost::EVENT_COIN)));
}

TEST_F(EventsScreensTest, TheFairsAdvertButtonsShowTheirFreeFaceToAPlayerWhoBoughtNoAdverts) {
    Launch();
    DiceEventDailyQuestDialog* quests = DiceEventDailyQuestDialog::Open(false);
    ASSERT_NE(quests, nullptr);
    Play(0.5);
    // The quests stay open under the shop, so the test covers one advert button in view and one
    // that is covered when the purchase is made.
    Node& questAds = Named(Named(quests->GetNode(), "QuestWatchAds"), "AdsButton");
    DiceEventShopDialog* shop = DiceEventShopDialog::Open(DiceEventShopDialog::TabType::Offers, {});
    ASSERT_NE(shop, nullptr);
    Play(0.5);
    ASSERT_FALSE(shop->m_Offers.empty());
    Node& offerAds = shop->m_Offers.front()->m_AdsButton->GetNode();
    // Whether the watch face and the free face are shown.
    const auto faces = [](const Node& button) {
        return std::pair(Named(button, "AdWatch").IsActive(), Named(button, "AdFree").IsActive());
    };
    EXPECT_EQ(faces(questAds), std::pair(true, false));
    EXPECT_EQ(faces(offerAds), std::pair(true, false));
    GameEnv::ShopEnv().ActivateNoAdsForever();
    Frame();
    // The button in view must change within one frame, without the shop being opened again.
    EXPECT_EQ(faces(offerAds), std::pair(false, true)) << "bought while the shop is open";
    shop->Close();
    Play(0.5);
    // The covered page is checked only after the shop has closed and it is back in view.
    EXPECT_EQ(faces(questAds), std::pair(false, true));
    EXPECT_EQ(Named(questAds, "AdFree").Get<TextLabel>()->GetText(), Lang::GetString("lb_free"));
}

TEST_F(EventsScreensTest, AnOfferLaysOutItsRewardsInRowsAndNamesItsProfit) {
    Launch();
    DiceEventShopDialog* shop = DiceEventShopDialog::Open(DiceEventShopDialog::TabType::Offers, {});
    ASSERT_NE(shop, nullptr);
    Play(0.5);
    ShopOfferItem& offer = *shop->m_Offers.front();
    struct Case {
        int rewards;
        VOShopItemPriceType price;
        std::string profit;
        // Indices of the reward cells in use, four to a row. Six rewards split into three and
        // three, so cell 3 stays empty and the second row begins at 4; five fill the first row and
        // put one in the second.
        std::vector<std::size_t> cells;
        int rows;
        // An offer for an advert is named as free, one with a profit gets the profit message, and
        // one with neither hides the panel, which is the empty text here.
        std::string profitText;
    };
    const std::string free = Lang::GetStringOrDefault("lb_free", "Free");
    for (const Case& c : {Case{6, VOShopItemPriceType::ShowAds, "", {0, 1, 2, 4, 5, 6}, 2, free},
                          Case{5,
                               VOShopItemPriceType::Default,
                               "x3",
                               {0, 1, 2, 3, 4},
                               2,
                               Lang::getReplaceString("msg_profit", "__VALUE__", "x3")},
                          Case{3, VOShopItemPriceType::Default, "", {0, 1, 2}, 1, ""}}) {
        SCOPED_TRACE(c.rewards);
        VODiceShopOfferItem row;
        row.Kind = "laid_out";
        row.PriceType = c.price;
        row.Profit = c.profit;
        // The counts run 10, 11, 12 and so on, so no two rewards of an offer are alike.
        for (int i = 0; i < c.rewards; ++i)
            row.Reward.emplace_back("gold", 10 + i);
        offer.Assign({&row, false, {}, false});
        // The same offer item is filled again for each case, so a cell or panel left on from the
        // case before would show up in these checks.
        std::vector<std::size_t> shown;
        for (std::size_t i = 0; i < offer.m_RewardItems.size(); ++i)
            if (offer.m_RewardItems[i]->GetNode().IsActive())
                shown.push_back(i);
        EXPECT_EQ(shown, c.cells);
        EXPECT_EQ(offer.m_RewardPanels[1]->IsActive(), c.rows == 2);
        EXPECT_EQ(offer.m_ProfitPanel->IsActive(), !c.profitText.empty());
        if (!c.profitText.empty())
            EXPECT_EQ(offer.m_ProfitText->GetText(), c.profitText);
        EXPECT_EQ(offer.m_AdsButton->GetNode().Parent()->IsActive(), c.price == VOShopItemPriceType::ShowAds);
    }
}

TEST_F(EventsScreensTest, TheDiceOnSaleAreWhatIsLeftOfTheDayAndThenLockedUntilTheNextOne) {
    Launch();
    DiceEventEnv& dice = GameEnv::DiceEventEnv();
    UserEnv& user = GameEnv::UserEnv();
    // Seven dice are bought first, which leaves three of the day's ten. The dice and crystals are
    // set only afterwards, so what this purchase gave or cost does not enter the sums below.
    dice.BuyDice(7, false);
    user.SetCost(VOCost::EVENT_DICE, 0);
    user.SetCost(VOCost::Crystal, 70);
    BuyDiceDialog* buy = BuyDiceDialog::Open();
    ASSERT_NE(buy, nullptr);
    Play(0.5);
    EXPECT_EQ(buy->SelectedDiceCount(), 3);
    // Three dice cost 75 and the player holds 70, so the price is shown in red and the purchase
    // below is refused.
    EXPECT_EQ(buy->m_BuyButtonPriceText->GetText(), "75");
    // What the dice cost stands beside what the player holds, in red while it is more.
    EXPECT_EQ(Named(buy->GetNode(), "DiceCrystals").GetInChildren<TextLabel>()->GetText(), "70");
    EXPECT_EQ(buy->m_BuyButtonPriceText->GetColor(), ui::theme::Bad);
    // Three is all that is left for the day, so the count can go down but not up.
    EXPECT_FALSE(buy->m_IncButton->IsInteractable());
    EXPECT_TRUE(buy->m_DecButton->IsInteractable());

    buy->m_BuyButton->Clicked();
    Frame();
    const Node* text = Scene::Find("FlightText");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetInChildren<TextLabel>()->GetText(), Lang::GetString("lb_not_enough_crystal"));
    // A refusal reads in the red of a fault, not the green of a gain.
    EXPECT_EQ(text->GetInChildren<TextLabel>()->OutlineColor(), UIFactory::RedOutlineColor());
    // A refused purchase must change neither the crystals nor the day's counter.
    EXPECT_EQ(user.GetCost(VOCost::Crystal), 70);
    EXPECT_EQ(dice.PurchasedDiceCounter(), 7);

    user.SetCost(VOCost::Crystal, 100);
    Frame();
    // The colour follows the crystals held while the dialog is open, and the chosen count is kept.
    EXPECT_EQ(buy->m_BuyButtonPriceText->GetColor(), ui::theme::ButtonText.color);
    EXPECT_EQ(buy->SelectedDiceCount(), 3);
    buy->m_BuyButton->Clicked();
    Play(1.5);
    // 100 - 75 = 25 crystals, and the three dice come on top of the zero set above.
    EXPECT_EQ(user.GetCost(VOCost::Crystal), 25);
    EXPECT_EQ(user.GetCost(VOCost::EVENT_DICE), 3);
    // The day's dice are now used up, so the buy button gives way to a locked one with the time
    // left until the next day.
    EXPECT_FALSE(buy->m_BuyButton->GetNode().IsActive());
    ASSERT_TRUE(buy->m_LockedButton->GetNode().IsActive());
    EXPECT_EQ(buy->m_LockedButtonText->GetText(),
              LangHelper::getTimeDesc(static_cast<int>(*dice.GetDiceEventDailyQuestsRemainingTime()), true, true));
}

TEST_F(EventsScreensTest, EachPassHangsItsTracksAsPapyrusOfTheirOwnBetweenRolledEnds) {
    Launch();
    // Each image of a column shows the drawn picture of its key.
    const auto shows = [](const SeasonPassDialog& dialog, std::size_t column, const std::string& type) {
        const SeasonPassDialog::ColumnBg& images = dialog.m_ColumnBgImages[column];
        const std::string key = "UI/SeasonPass/papyr_bg_" + type;
        for (const auto& [image, part] :
             {std::pair{images.Bg, ".png"}, {images.Top, "_top.png"}, {images.Bottom, "_bottom.png"}}) {
            SCOPED_TRACE(key + part);
            ASSERT_TRUE(Catalogue::Exists<Sprite>(key + part));
            EXPECT_EQ(image->GetSprite(), Catalogue::Get<Sprite>(key + part));
        }
    };
    SeasonPassDialog* pass = SeasonPassDialog::OpenDiceEvent({}, {});
    ASSERT_NE(pass, nullptr);
    Play(0.5);
    // The fair's three tracks: one pale papyrus, tinted from plain to precious.
    for (std::size_t column = 0; column < 3; ++column)
        shows(*pass, column, "common");
    // The fair's columns share one picture, so only the tint tells the tracks apart.
    EXPECT_NE(pass->m_ColumnBgImages[0].Bg->GetColor(), pass->m_ColumnBgImages[2].Bg->GetColor());
    pass->Close();
    Play(0.5);

    // A hero's two: the plain strip and the paid track's red.
    pass = SeasonPassDialog::OpenHero({}, {});
    ASSERT_NE(pass, nullptr);
    Play(0.5);
    shows(*pass, 0, "biege");
    shows(*pass, 1, "red");
    // A hero's pass has two tracks, so the third column must be hidden rather than left empty.
    EXPECT_FALSE(pass->m_ColumnBgs[2]->IsActive());
}

TEST_F(EventsScreensTest, AnotherHerosPassSendsThePlayerToThatHeroInTheCamp) {
    Launch();
    // A second hero is needed for the pass to offer a choice of owners.
    GameEnv::UserEnv().AddHeroForCurrency("hr_mage");
    SeasonPassDialog* pass = SeasonPassDialog::OpenHero({}, {});
    ASSERT_NE(pass, nullptr);
    Play(0.5);
    const std::string current = GameEnv::UserEnv().HeroKind;
    // The hero chosen below must not be the current one, or the last check could not tell showing
    // a hero from picking it.
    ASSERT_NE(current, "hr_mage");
    // Only the active owner buttons count, as the dialog may keep hidden ones.
    std::vector<std::string> owners;
    for (const Ref<PushButton>& owner : pass->m_Owners)
        if (owner->GetNode().IsActive())
            owners.push_back(owner->GetNode().Name());
    EXPECT_THAT(owners, testing::Contains("Owner_hr_mage"));
    EXPECT_THAT(owners, testing::Contains("Owner_" + current));

    Named(pass->GetNode(), "Owner_hr_mage").Get<PushButton>()->Clicked();
    Play(0.5);
    EXPECT_EQ(pass->OwnerKind(), "hr_mage");
    // The button of the owner already shown is switched off, so it also serves as the mark of the
    // current choice.
    EXPECT_FALSE(Named(pass->GetNode(), "Owner_hr_mage").Get<PushButton>()->IsInteractable()) << "the one shown";
    ASSERT_TRUE(pass->m_RunButton->GetNode().IsActive());
    pass->m_RunButton->Clicked();
    // The way from the pass to the camp takes a varying time, so the test waits for the dialog,
    // for up to 10 seconds.
    ASSERT_TRUE(PlayUntil([] { return Dialogs::FindDialog<BarracksDialog>() != nullptr; }, 10));
    Play(1);
    EXPECT_EQ(Dialogs::FindDialog<SeasonPassDialog>(), nullptr);
    EXPECT_EQ(Dialogs::FindDialog<BarracksDialog>()->m_HeroName->GetText(), Lang::GetString("hr_mage"));
    EXPECT_EQ(GameEnv::UserEnv().HeroKind, current) << "the camp shows the hero; the player picks it";
}

} // namespace

// On a tall phone the fair's quests stand their words on a line of their own over the rewards and the button, so that
// the Russian quest does not take three lines of a narrow column while the lower third of the page stays empty.
TEST_F(EventsScreensTest, OnEitherPhoneTheFairsRussianQuestsTakeTwoLinesAtMostWithEveryRowInSight) {
    Launch();
    kit::Lang::SetLocale(kit::Locale::RU);
    for (const Vec2 size : {Vec2(540, 960), Vec2(540, 1200)}) {
        // A failure below names the screen height, the only thing that differs between the two
        // sizes.
        SCOPED_TRACE(size.y);
        Screen::SetSize(size);
        Play(0.5);
        DiceEventDailyQuestDialog* dialog = DiceEventDailyQuestDialog::Open(false);
        ASSERT_NE(dialog, nullptr);
        Play(1);
        // Starts at the largest float, so the first visible row sets it and each lower one
        // replaces it.
        float lowest = std::numeric_limits<float>::max();
        int rows = 0;
        for (const Ref<DiceDailyQuestItem>& row : dialog->m_Items) {
            // Items that are empty or hidden take no room on the page, and counting them would
            // spoil the lowest edge.
            if (!row || !row->GetNode().IsActiveInHierarchy())
                continue;
            ++rows;
            lowest = std::min(lowest, row->GetNode().WorldRect().min.y);
            EXPECT_LE(row->m_QuestLabel->Lines().lines.size(), 2u) << row->m_QuestLabel->GetText();
        }
        // Without this a page with no visible rows would leave lowest at its starting value and
        // pass the check against the buttons.
        ASSERT_GT(rows, 0);
        const float buttons = Named(dialog->GetNode(), "ShopButton").WorldRect().max.y;
        EXPECT_GE(lowest, buttons) << "the last row runs under the buttons";
        // The gap above the buttons must stay under a fifth of the screen's height: 192 on the 960
        // screen and 240 on the 1200 one.
        EXPECT_LT(lowest - buttons, static_cast<float>(Screen::Size().y) / 5)
            << "the rows leave " << lowest - buttons << " empty above the buttons";
        dialog->Close();
        Play(1);
    }
    // Screen size and language are global, so both are put back for the tests that follow.
    Screen::SetSize({540, 960});
    kit::Lang::SetLocale(kit::Locale::EN);
}

} // namespace vm::game
