/*
 * Checks the difficulty selector in two forms: a folding one set by Assign, which shows the
 * current difficulty and slides the others out and back, and a static row set by AssignStatic.
 * Each test builds its own selector through Make, sets its states and reads positions, visibility
 * and captions from the nodes. Time moves through Frame, so the tasks from Open and Close are held
 * and checked between steps.
 */
#include "engine/text/text_label.h"
#include "engine/ui/layout.h"
#include "game/screens/region/difficulty_selector.h"
#include "support/engine/ui_fixture.h"

namespace vm::test {
namespace {

using namespace game;
using S = DifficultySelectorState;
using D = CombatDifficulty;

// Slot centres lie at (n + 0.5) * Slot, counting n from 0, so the expected x values are 50, 150
// and 250.
constexpr float Slot = 100;

class DifficultySwitchTest : public UiTest {
protected:
    DifficultySelector& Make() {
        // The "D" prefix becomes part of the node names, and the lookups below rely on it. Their
        // results are dereferenced unchecked, so a changed name crashes the test instead of
        // failing an expectation.
        Node& root = Build(DifficultySelector::Template("D", Slot, 80));
        return *root.Get<DifficultySelector>();
    }
    static Node& Container(DifficultySelector& selector, D difficulty) {
        return *selector.GetNode().Find(fmt::format("D{}Container", EnumName(difficulty)));
    }
    static float X(DifficultySelector& selector, D difficulty) {
        return Container(selector, difficulty).AnchoredPosition().x;
    }
    static bool Shown(DifficultySelector& selector, D difficulty) { return Container(selector, difficulty).IsActive(); }
    static bool Interactable(DifficultySelector& selector, D difficulty) {
        return selector.GetNode().Find(fmt::format("D{}", EnumName(difficulty)))->Get<PushButton>()->IsInteractable();
    }
};

TEST_F(DifficultySwitchTest, FoldedItShowsTheCurrentOneAndUnfoldsItFirstWithTheFarthestTakingTwiceAsLong) {
    DifficultySelector& selector = Make();
    // The states go in the order Normal, Hard, Heroic, whichever difficulty is the current one.
    selector.Assign(D::Hard, S::Normal, S::Active, S::Disabled);
    EXPECT_FALSE(selector.IsOpen());
    EXPECT_TRUE(Shown(selector, D::Hard));
    EXPECT_FALSE(Shown(selector, D::Normal));
    EXPECT_FALSE(Shown(selector, D::Heroic));
    EXPECT_FLOAT_EQ(Container(selector, D::Hard).LocalScale().x, 1.0f);
    EXPECT_FLOAT_EQ(Container(selector, D::Heroic).LocalScale().x, 0.65f);

    const Task<> open = selector.Open();
    // IsOpen turns true as soon as opening starts, before anything has reached its slot.
    EXPECT_TRUE(selector.IsOpen());
    EXPECT_TRUE(Shown(selector, D::Normal) && Shown(selector, D::Heroic));
    EXPECT_FALSE(Interactable(selector, D::Hard)) << "no taps while it moves";
    // The extra 0.001 carries the step just past its end, so a duration reached only nearly cannot
    // leave Normal short of its slot.
    Frame(selector.m_AnimationDuration + 0.001f);
    // Hard stays in the first slot; Normal has reached the second while Heroic is only half way to the third.
    EXPECT_FLOAT_EQ(X(selector, D::Hard), Slot * 0.5f);
    EXPECT_NEAR(X(selector, D::Normal), Slot * 1.5f, 0.5f);
    // Heroic covers 50 to 250 in two durations, so it is near 150 after one. It is still moving
    // and slightly past half way, hence the wider tolerance.
    EXPECT_NEAR(X(selector, D::Heroic), Slot * 1.5f, 2.0f);
    Frame(selector.m_AnimationDuration + 0.001f);
    EXPECT_NEAR(X(selector, D::Heroic), Slot * 2.5f, 0.5f);
    EXPECT_TRUE(open.IsDone());
    EXPECT_TRUE(Interactable(selector, D::Heroic));

    // Folding sends the farthest first; the nearer one waits a step, and both arrive together.
    const Task<> close = selector.Close();
    Frame(selector.m_AnimationDuration + 0.001f);
    // Normal has not left 150 yet, and Heroic has come from 250 to the same place; from here they
    // travel to 50 together.
    EXPECT_NEAR(X(selector, D::Normal), Slot * 1.5f, 2.0f);
    EXPECT_NEAR(X(selector, D::Heroic), Slot * 1.5f, 2.0f);
    Frame(selector.m_AnimationDuration + 0.001f);
    EXPECT_TRUE(close.IsDone());
    EXPECT_NEAR(X(selector, D::Normal), Slot * 0.5f, 0.5f);
    EXPECT_NEAR(X(selector, D::Heroic), Slot * 0.5f, 0.5f);
    EXPECT_FALSE(Shown(selector, D::Normal));
    EXPECT_TRUE(Shown(selector, D::Hard));
}

TEST_F(DifficultySwitchTest, TheStaticRowStandsOpenRefusesToFoldAndHandsItsLevelToEveryButton) {
    DifficultySelector& selector = Make();
    selector.AssignStatic(D::Normal, S::Active, S::Normal, S::Disabled, 7);
    EXPECT_TRUE(selector.IsOpen() && selector.IsStatic());
    // The static row runs from Heroic at 50 through Hard to Normal at 250, and the current
    // difficulty does not move to the first slot.
    EXPECT_FLOAT_EQ(X(selector, D::Heroic), Slot * 0.5f);
    EXPECT_FLOAT_EQ(X(selector, D::Normal), Slot * 2.5f);
    for (const D difficulty : {D::Normal, D::Hard, D::Heroic})
        EXPECT_TRUE(Shown(selector, difficulty));
    // Reading Result inside the macro catches the refusal whether it is thrown by the call itself
    // or kept in the task.
    EXPECT_THROW(selector.Open().Result(), std::exception);
    EXPECT_THROW(selector.Close().Result(), std::exception);

    // The same states again redraw nothing, but the new level reaches all three.
    selector.AssignStatic(D::Normal, S::Active, S::Normal, S::Disabled, 8);
    for (const D difficulty : {D::Normal, D::Hard, D::Heroic})
        EXPECT_EQ(selector.MapId(difficulty), 8);
    EXPECT_EQ(selector.State(D::Heroic), S::Disabled);

    std::vector<std::pair<D, std::optional<int>>> taps;
    selector.Clicked.Add([&](D difficulty, std::optional<int> level) { taps.emplace_back(difficulty, level); });
    Tap(CenterOf(*selector.GetNode().Find("DHard")));
    // Stops here if no tap arrived, since taps[0] below would read an empty vector.
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_EQ(taps[0], std::pair(D::Hard, std::optional(8)));
}

TEST_F(DifficultySwitchTest, TheStaticRowCentresEveryButtonOnItsSlotAndGivesTheNamesOneSizeThatFits) {
    DifficultySelector& selector = Make();
    selector.AssignStatic(D::Hard, S::Normal, S::Active, S::Disabled);
    Layout::Flush();
    // Measures the Face inside the container, so an offset that comes from the container's scale
    // is seen too.
    const auto face = [&](D difficulty) { return CenterOf(*Container(selector, difficulty).Find("Face")).x; };
    // The current one stands larger, the others smaller, and all three keep an even pace about the middle.
    EXPECT_NEAR(face(D::Hard) - face(D::Heroic), Slot, 0.5f);
    EXPECT_NEAR(face(D::Normal) - face(D::Hard), Slot, 0.5f);
    EXPECT_NEAR(face(D::Hard), CenterOf(selector.GetNode()).x, 0.5f);

    // The names here are longer than a slot: each shrinks to the same size, and none runs out of its slot.
    std::vector<float> sizes;
    for (const D difficulty : {D::Normal, D::Hard, D::Heroic}) {
        TextLabel& caption = *Container(selector, difficulty).Find("Caption")->Get<TextLabel>();
        EXPECT_FALSE(caption.Overflows()) << caption.GetText();
        sizes.push_back(caption.DrawnFontSize().value_or(0));
    }
    EXPECT_LT(sizes[0], 38.0f);
    // Comparing both others with the first is enough to show that all three sizes are equal.
    EXPECT_FLOAT_EQ(sizes[0], sizes[1]);
    EXPECT_FLOAT_EQ(sizes[0], sizes[2]);
}

} // namespace
} // namespace vm::test
