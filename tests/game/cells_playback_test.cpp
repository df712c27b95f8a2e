/*
 * Plays a trap card's removal through PlayAction against a stage that only keeps a log, then
 * compares the order of the entries. The stage's tasks wait on Delay between their two entries, so
 * the log shows which steps overlap and not just which were asked for.
 */
#include "cards_fixture.h"

#include "game/combat/playback/action_playback.h"

namespace vm::test {
namespace {

using game::ActionPostRun;
using game::EmptyStage;

/// Writes down what the cells' actions play, and when each step starts and ends; a step lasts a second, a burn three.
class RecordingStage : public EmptyStage {
public:
    std::vector<std::string> steps;

    Task<> ActivateCell(MapPos at) override { return Step(fmt::format("step {},{}", at.X, at.Y)); }
    Task<> BurnCard(SpellCardData card) override { return Step("burn " + card.SpellData->Kind, 3); }

private:
    // The name is taken by value since the coroutine reads it again after the wait, when a
    // caller's temporary string is already gone.
    Task<> Step(std::string name, double seconds = 1) {
        steps.push_back(name);
        co_await Delay(seconds);
        steps.push_back("end " + name);
    }
};

class CellsPlaybackTest : public CardsTest {
protected:
    CellsPlaybackTest() : CardsTest("hr_knight", false) {}

    std::vector<std::string> Play(ActionRecord record) {
        RecordingStage stage;
        Lifetime owner;
        const game::PlaybackContext context{&Env(), &stage, nullptr};
        Task<ActionPostRun> played = game::PlayAction(owner.Token(), QueuedAction{std::move(record)}, context);
        // Six seconds outlast even a burn and a step played one after the other, 3 + 1, so a wrong
        // order shows in the log and not as an unfinished task.
        Run(6);
        EXPECT_TRUE(played.IsDone());
        if (played.IsDone())
            EXPECT_EQ(played.Result(), ActionPostRun::Next);
        return stage.steps;
    }
};

TEST_F(CellsPlaybackTest, ATrapBurnsItsCardBeforeTheHeroStepsOnIt) {
    SpellCardData card = run->CreateSpellCardData(Env().PlayerDeck()).front();
    // Copied out here because the card is moved into the action below.
    const std::string kind = card.SpellData->Kind;
    const std::vector<std::string> steps = Play(PlayRemoveCardCellAction{0, 1, std::move(card)});
    // The burn runs from 0 to 3 and the step from 1 to 2, so both step entries fall inside the
    // burn's pair.
    const std::vector<std::string> expected{"burn " + kind, "step 0,1", "end step 0,1", "end burn " + kind};
    EXPECT_EQ(steps, expected) << "the step starts a second into the burn";
}

} // namespace
} // namespace vm::test
