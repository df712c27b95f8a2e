#include "cards_fixture.h"

#include "engine/input/input.h"
#include "engine/ui/theme.h"
#include "game/combat/cards/card_cast.h"
#include "rules/combat/units/combat_enemy.h"
#include "rules/combat/units/combat_hero.h"

namespace vm::test {
namespace {

using game::CardCaster;
using game::CardTargetMarks;

/// The hand under the board's slots, with the caster and the marks wired as the combat screen wires them.
class CardsDragTest : public CardsTest {
protected:
    CardsDragTest() {
        BuildScreen();
        ShowPiles();
        marks = ui::View<CardTargetMarks>().Instantiate(*canvas).GetNode().Get<CardTargetMarks>();
        marks->UnitNode = [this](int unit) -> Node* {
            for (const EnemyPtr& enemy : Env().Enemies())
                if (enemy->UnitIndex() == unit)
                    return slots[static_cast<std::size_t>(enemy->UnitPosition())].Get();
            return nullptr;
        };
        marks->UnitHealth = [this](int unit) {
            for (const EnemyPtr& enemy : Env().Enemies())
                if (enemy->UnitIndex() == unit)
                    return enemy->CurrentHealth();
            return 0;
        };
        caster.emplace(*run, *panel, *marks);
        caster->Casted = [this] { ++casts; };
        caster->Refused = [this](const Verdict& verdict) {
            ++refusals;
            refusedKey = verdict.HintKey;
        };
        Frame();
    }
    ~CardsDragTest() override { caster.reset(); }

    Node& CardOf(std::string_view kind) {
        for (const auto& card : panel->SpellCards())
            if (card->Source().Data()->SpellData->Kind == kind)
                return card->GetNode();
        ADD_FAILURE() << "no " << kind << " in the hand";
        return panel->SpellCards().front()->GetNode();
    }
    EnemyPtr Wolf() { return Env().Enemies().front(); }
    Vec2 WolfSlot() { return CenterOf(*slots[static_cast<std::size_t>(Wolf()->UnitPosition())]); }
    std::vector<int> HandIndexes() {
        std::vector<int> indexes;
        for (const PlayerSpell& card : Env().PlayerHand())
            indexes.push_back(card.SpellIndex());
        return indexes;
    }
    /// Presses on the card and moves the pointer to the point, frame by frame, without letting go.
    static void Hold(Vec2 from, Vec2 to) {
        Input::PointerDown(from);
        Frame();
        for (int i = 1; i <= 10; ++i) {
            Input::PointerMove(glm::mix(from, to, static_cast<float>(i) / 10));
            Frame();
        }
    }
    static void Let(Vec2 at) {
        Input::PointerUp(at);
        Frame();
    }

    Ref<CardTargetMarks> marks;
    std::optional<CardCaster> caster;
    int casts = 0, refusals = 0;
    std::string refusedKey;
};

TEST_F(CardsDragTest, DraggingStrikeOntoTheWolfPreviewsItsDamageAndCastsIt) {
    const int health = Wolf()->CurrentHealth();
    const int strike = CardOf("sp_attack").Get<game::SpellCard>()->Source().Data()->PlayerSpellIndex;
    Hold(CenterOf(CardOf("sp_attack")), WolfSlot());
    EXPECT_TRUE(panel->IsDragActive());
    ASSERT_EQ(caster->SelectedTargets(), std::vector<int>{Wolf()->UnitIndex()});
    EXPECT_EQ(caster->SelectedPrimaryTargets(), std::vector<bool>{true});
    Node* mark = marks->MarkOf(Wolf()->UnitIndex());
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->Find("Preview")->IsActive());
    EXPECT_EQ(mark->Find("Damage")->Get<TextLabel>()->GetText(), "-10");
    EXPECT_TRUE(panel->DragableCard().GetNode().IsActiveInHierarchy());
    // Risen over the board the card is drawn smaller, and shows less: nothing on it reads too small.
    for (TextLabel* label : panel->DragableCard().GetNode().GetAllInChildren<TextLabel>()) {
        const std::string text = label->PlainText();
        if (!label->GetNode().IsActiveInHierarchy() || text.empty())
            continue;
        const bool number = text.find_first_not_of("0123456789%") == std::string::npos;
        EXPECT_GE(label->Lines().fontSize * label->GetNode().WorldScale().x,
                  number ? ui::theme::LeastNumberSize : ui::theme::LeastWordSize)
            << text;
    }
    Save("vellmoor_cards_drag.png", {540, 960});

    Let(WolfSlot());
    EXPECT_EQ(casts, 1);
    EXPECT_FALSE(panel->IsDragActive());
    EXPECT_LT(Wolf()->CurrentHealth(), health) << "the rules settled the cast at once";
    EXPECT_FALSE(Contains(HandIndexes(), strike));
    EXPECT_EQ(marks->MarkOf(Wolf()->UnitIndex()), nullptr) << "the marks go with the drop";

    // The replay then takes the card from the hand into the discard.
    const std::size_t left = panel->SpellCards().size() - 1;
    panel->CardActionApplied(VOSpellReusable::Reusable).Forget();
    Run(2);
    EXPECT_FALSE(panel->PlaysAnimation());
    EXPECT_EQ(panel->SpellCards().size(), left);
    EXPECT_EQ(panel->DiscardSize(), 1);
    EXPECT_FALSE(panel->DragableCard().GetNode().IsActiveInHierarchy());
}

TEST_F(CardsDragTest, ADropOffTheBoardOrRefusedByTheRulesReturnsTheCardAndChangesNothing) {
    const std::vector<int> hand = HandIndexes();
    const int health = Wolf()->CurrentHealth();
    const Vec2 card = CenterOf(CardOf("sp_attack"));

    // Let go over the hand again.
    Hold(card, card + Vec2(0, 30));
    Let(card + Vec2(0, 30));
    // Over an empty slot of the board the card is taken at the nearest enemy; over nothing at all it is not.
    EXPECT_EQ(casts, 0);
    EXPECT_EQ(HandIndexes(), hand);
    EXPECT_FALSE(panel->DragableCard().GetNode().IsActiveInHierarchy());
    EXPECT_EQ(panel->CurrentDragIndex(), -1);

    // The rules refuse every input while an action plays.
    run->BeginAction();
    Hold(card, WolfSlot());
    Let(WolfSlot());
    run->FinishAction();
    EXPECT_EQ(refusals, 1);
    EXPECT_EQ(HandIndexes(), hand);
    EXPECT_EQ(Wolf()->CurrentHealth(), health);
    EXPECT_FALSE(panel->DragableCard().GetNode().IsActiveInHierarchy());
    EXPECT_EQ(CardOf("sp_attack").LocalScale().x, 1) << "the hand card is shown again";

    // And the next drag works, once the card has flown back to its place.
    Run(game::BoardSpellsPanel::ReturnSeconds);
    Hold(card, WolfSlot());
    Let(WolfSlot());
    EXPECT_EQ(casts, 1);
}

TEST_F(CardsDragTest, ACardDraggedWhileAMovePlaysIsRefusedAloudAndOneLetGoMeanwhilePlaysOnceTheMoveIsOver) {
    const std::vector<int> hand = HandIndexes();
    const int strike = CardOf("sp_attack").Get<game::SpellCard>()->Source().Data()->PlayerSpellIndex;
    const Vec2 card = CenterOf(CardOf("sp_attack"));
    panel->ChangeLock(true);
    Hold(card, WolfSlot());
    EXPECT_FALSE(panel->IsDragActive()) << "a card is not lifted while it cannot go";
    EXPECT_EQ(CardOf("sp_attack").LocalScale().x, 1);
    EXPECT_EQ(refusals, 1) << "and the player is told why";
    EXPECT_EQ(refusedKey, game::BoardSpellsPanel::WaitKey);
    Let(WolfSlot());
    panel->ChangeLock(false);
    Frame();
    EXPECT_EQ(casts, 0) << "a drag that never began casts nothing later";
    EXPECT_EQ(HandIndexes(), hand);

    // Lifted while free, let go over the wolf while the controls are locked: it waits there, then goes.
    Hold(card, WolfSlot());
    EXPECT_TRUE(panel->IsDragActive());
    panel->ChangeLock(true);
    Let(WolfSlot());
    EXPECT_FALSE(panel->IsDragActive()) << "the end of a drag is never ignored";
    EXPECT_TRUE(panel->HoldsRelease());
    EXPECT_TRUE(panel->DragableCard().GetNode().IsActiveInHierarchy()) << "it waits where it was let go";
    Run(1);
    EXPECT_EQ(casts, 0);
    EXPECT_EQ(HandIndexes(), hand);
    panel->ChangeLock(false);
    Frame();
    EXPECT_EQ(casts, 1);
    EXPECT_FALSE(panel->HoldsRelease());
    EXPECT_FALSE(Contains(HandIndexes(), strike));
}

TEST_F(CardsDragTest, ACardLiftedJustBeforeAMoveFollowsTheFingerAndWaitsOrReturnsSayingWhy) {
    const Vec2 card = CenterOf(CardOf("sp_attack"));
    const Vec2 aboveHand = card + Vec2(0, 30);

    // Lifted while free and still over the hand when a move begins: it is carried to the wolf all the same.
    Hold(card, aboveHand);
    ASSERT_TRUE(panel->IsDragActive());
    panel->ChangeLock(true);
    for (int i = 1; i <= 10; ++i) {
        Input::PointerMove(glm::mix(aboveHand, WolfSlot(), static_cast<float>(i) / 10));
        Frame();
    }
    EXPECT_LT(glm::distance(Vec2(panel->DragableCard().GetNode().Position()), WolfSlot()), 1.0f);
    EXPECT_TRUE(caster->SelectedTargets().empty()) << "no aim is shown while the move plays";
    Let(WolfSlot());
    EXPECT_TRUE(panel->HoldsRelease());
    panel->ChangeLock(false);
    Frame();
    EXPECT_EQ(casts, 1);
    EXPECT_EQ(refusals, 0);

    // Lifted, then let go over the hand while a move plays: back it goes, and the player reads why.
    Run(game::BoardSpellsPanel::ReturnSeconds);
    const Vec2 mend = CenterOf(CardOf("sp_heal"));
    Hold(mend, mend + Vec2(0, 30));
    ASSERT_TRUE(panel->IsDragActive());
    panel->ChangeLock(true);
    Let(mend + Vec2(0, 30));
    EXPECT_FALSE(panel->HoldsRelease());
    EXPECT_EQ(casts, 1);
    EXPECT_EQ(refusals, 1);
    EXPECT_EQ(refusedKey, game::BoardSpellsPanel::WaitKey);
    panel->ChangeLock(false);
}

TEST_F(CardsDragTest, TheHandDimsWhileItCannotBePlayedButNotForABlink) {
    using Panel = game::BoardSpellsPanel;
    EXPECT_FLOAT_EQ(panel->HandAlpha(), 1);
    panel->ChangeLock(true);
    Frame();
    panel->ChangeLock(false);
    Run(0.5f);
    EXPECT_FLOAT_EQ(panel->HandAlpha(), 1) << "a lock of one frame does not flicker the hand";

    panel->ChangeLock(true);
    Run(Panel::BusyDimDelay + Panel::BusyFadeSeconds + 0.1f);
    EXPECT_FLOAT_EQ(panel->HandAlpha(), Panel::BusyHandAlpha);
    panel->ChangeLock(false);
    Run(Panel::BusyFadeSeconds + 0.1f);
    EXPECT_FLOAT_EQ(panel->HandAlpha(), 1);

    // A pile's animation holds the hand too.
    panel->HandToDiscard(std::nullopt).Forget();
    Run(Panel::BusyDimDelay + Panel::BusyFadeSeconds);
    EXPECT_LT(panel->HandAlpha(), 1);
}

TEST_F(CardsDragTest, ACardLetGoDuringAMoveThatCanNoLongerBePlayedReturnsSayingWhy) {
    const std::vector<int> hand = HandIndexes();
    const Vec2 card = CenterOf(CardOf("sp_attack"));
    Hold(card, WolfSlot());
    panel->ChangeLock(true);
    Let(WolfSlot());
    ASSERT_TRUE(panel->HoldsRelease());
    // The move that played meanwhile spent every point.
    Env().PlayerHero()->SpendActionPoints(Env().PlayerHero()->CurrentActionPoints());
    panel->ChangeLock(false);
    Frame();
    EXPECT_EQ(casts, 0);
    EXPECT_EQ(refusals, 1);
    EXPECT_EQ(refusedKey, "lb_not_enough_ap");
    EXPECT_EQ(HandIndexes(), hand);
    EXPECT_FALSE(panel->DragableCard().GetNode().IsActiveInHierarchy());
    Run(game::BoardSpellsPanel::ReturnSeconds);
    EXPECT_EQ(CardOf("sp_attack").LocalScale().x, 1) << "the card is back in the hand";
}

// A card let go while a move plays waits for the foe it was aimed at, not for its place: the foe falls meanwhile and
// another is summoned where it stood, as a spider's brood takes its mother's place, and the card comes back saying
// why rather than striking the newcomer.
TEST_F(CardsDragTest, ACardLetGoDuringAMoveKeepsItsFoeAndSaysSoWhenThatFoeHasFallen) {
    // Aimed as the screen aims, at the foe that stands at each place.
    panel->AimOf = [this](CombatUnitPosition slot, Vec2) {
        game::AimCandidate aim{slot};
        aim.reference = CenterOf(*slots[static_cast<std::size_t>(slot)]);
        for (const EnemyPtr& enemy : Env().Enemies())
            if (enemy->UnitPosition() == slot)
                aim.unitIndex = enemy->UnitIndex();
        return aim;
    };
    const std::vector<int> hand = HandIndexes();
    const Vec2 card = CenterOf(CardOf("sp_attack"));
    const CombatUnitPosition place = Wolf()->UnitPosition();
    const int aimedAt = Wolf()->UnitIndex();
    Hold(card, WolfSlot());
    panel->ChangeLock(true);
    Let(WolfSlot());
    ASSERT_TRUE(panel->HoldsRelease());
    // Meanwhile the wolf falls and a newcomer takes its place.
    Env().ApplyDamage(*Wolf(), Wolf()->CurrentHealth(), false, true);
    Env().CheckUnitConditions();
    Env().SpawnEnemies("en_bramble_wolf", 1, place);
    Drain();
    ASSERT_FALSE(Env().Enemies().empty());
    const EnemyPtr newcomer = Env().Enemies().front();
    ASSERT_NE(newcomer->UnitIndex(), aimedAt);
    ASSERT_EQ(newcomer->UnitPosition(), place);
    const int health = newcomer->CurrentHealth();
    panel->ChangeLock(false);
    Frame();
    EXPECT_EQ(casts, 0);
    EXPECT_EQ(refusals, 1);
    EXPECT_EQ(refusedKey, CardCaster::TargetGoneKey);
    EXPECT_EQ(newcomer->CurrentHealth(), health) << "the newcomer was struck";
    EXPECT_EQ(HandIndexes(), hand);
    Run(game::BoardSpellsPanel::ReturnSeconds);
    EXPECT_EQ(CardOf("sp_attack").LocalScale().x, 1) << "the card is back in the hand";
}

// Let go over the board where nothing is there for it, the card goes back and the player reads why, rather than the
// card flying home as if it had been put back.
TEST_F(CardsDragTest, ACardLetGoOverTheBoardWithNothingThereForItSaysWhy) {
    const Vec2 card = CenterOf(CardOf("sp_attack"));
    Input::PointerDown(card);
    Frame();
    const Vec2 lifted = card + Vec2(0, 60);
    for (int i = 1; i <= 3; ++i) {
        Input::PointerMove(glm::mix(card, lifted, static_cast<float>(i) / 3));
        Frame();
    }
    ASSERT_TRUE(panel->IsDragActive());
    // The board offers the card nothing, as when the one foe it could reach has just gone.
    panel->SpellSelectionResult({});
    for (int i = 1; i <= 10; ++i) {
        Input::PointerMove(glm::mix(lifted, WolfSlot(), static_cast<float>(i) / 10));
        Frame();
    }
    Let(WolfSlot());
    EXPECT_EQ(casts, 0);
    EXPECT_EQ(refusals, 1);
    EXPECT_EQ(refusedKey, game::BoardSpellsPanel::NoTargetKey);
}

// A card that waited out a move and left the hand meanwhile, as the hand goes at the end of a fight, does not vanish
// without a word.
TEST_F(CardsDragTest, ACardThatWaitedAndLeftTheHandMeanwhileSaysSo) {
    const Vec2 card = CenterOf(CardOf("sp_attack"));
    Hold(card, WolfSlot());
    panel->ChangeLock(true);
    Let(WolfSlot());
    ASSERT_TRUE(panel->HoldsRelease());
    panel->HandToDeck().Forget();
    Run(2);
    panel->ChangeLock(false);
    Frame();
    EXPECT_EQ(casts, 0);
    EXPECT_EQ(refusals, 1);
    EXPECT_EQ(refusedKey, game::BoardSpellsPanel::CardGoneKey);
    EXPECT_FALSE(panel->DragableCard().GetNode().IsActiveInHierarchy());
}

/// Counts what the caster asks of the board.
struct CountingView : game::ICardTargetsView {
    int targetCalls = 0, damageCalls = 0;
    void SetBoardTargets(const std::vector<int>&, const UnitSelections&) override { ++targetCalls; }
    void ShowDamage(int, int, int) override { ++damageCalls; }
};

TEST_F(CardsDragTest, AimingAtTheSameUnitsAgainLeavesTheMarksAndBarsAlone) {
    CountingView view;
    CardCaster counted(*run, *panel, view);
    const SpellCardData strike = *CardOf("sp_attack").Get<game::SpellCard>()->Source().Data();
    const PlayerTargeting targeting = strike.SpellData->Targeting;
    const game::SpellTargetData at{Wolf()->UnitPosition()};
    counted.SpellTargetSelected(strike, targeting, at);
    const int targets = view.targetCalls, damage = view.damageCalls;
    EXPECT_GT(damage, 0);
    counted.SpellTargetSelected(strike, targeting, at);
    EXPECT_EQ(view.targetCalls, targets);
    EXPECT_EQ(view.damageCalls, damage);

    // Off every target: the caches empty and each bar shows its own plan again, with no damage.
    counted.SpellTargetSelected(strike, targeting, std::nullopt);
    EXPECT_TRUE(counted.SelectedTargets().empty());
    EXPECT_FALSE(counted.CurrentSpellTargets().has_value());
    EXPECT_GT(view.damageCalls, damage);
}

// A foe whose ward soaks the next hazard takes none of the blow: the aim says that it is blocked, not what it would
// lose.
TEST_F(CardsDragTest, AimingAtAWardedFoeSaysTheBlowIsBlocked) {
    struct BlockView : CountingView {
        std::vector<int> blocked;
        void ShowBlocked(int unit) override { blocked.push_back(unit); }
    } view;
    CardCaster counted(*run, *panel, view);
    const SpellCardData strike = *CardOf("sp_attack").Get<game::SpellCard>()->Source().Data();
    const game::SpellTargetData at{Wolf()->UnitPosition()};
    counted.SpellTargetSelected(strike, strike.SpellData->Targeting, at);
    EXPECT_TRUE(view.blocked.empty());
    counted.SpellTargetSelected(strike, strike.SpellData->Targeting, std::nullopt);
    CombatEffectDesc ward;
    ward.Kind = "magickshield";
    ward.Values = {1};
    Env().AddEffect(*Wolf(), ward, false, false);
    ASSERT_TRUE(Wolf()->HaveEffectMechanic(EffectMechanic::SoakNextHazard));
    counted.SpellTargetSelected(strike, strike.SpellData->Targeting, at);
    EXPECT_EQ(view.blocked, std::vector<int>{Wolf()->UnitIndex()});
}

TEST_F(CardsDragTest, APressLetGoDuringAnAnimationStaysUntilThatCardIsPressedAgain) {
    const Vec2 strike = CenterOf(CardOf("sp_attack"));
    const Vec2 mend = CenterOf(CardOf("sp_heal"));
    Input::PointerDown(strike);
    Frame();
    const int pressed = panel->CurrentPointDownIndex();
    EXPECT_NE(pressed, -1);
    const Task<> shuffle = panel->AddToHand(false, {}, false, false);
    (void)shuffle;
    Input::PointerUp(strike);
    Frame();
    Run(1);
    Input::PointerDown(mend);
    Frame();
    Input::PointerUp(mend);
    Frame();
    EXPECT_EQ(panel->CurrentPointDownIndex(), pressed) << "other cards ignore presses meanwhile";
    Input::PointerDown(strike);
    Input::PointerUp(strike);
    Frame();
    EXPECT_EQ(panel->CurrentPointDownIndex(), -1);
}

TEST_F(CardsDragTest, ACardThatCannotBePlayedDoesNotDrag) {
    // Spend the hero's points, then the faces say so.
    Env().PlayerHero()->SpendActionPoints(Env().PlayerHero()->CurrentActionPoints());
    panel->HandToDiscard(std::nullopt).Forget();
    Run(2);
    panel->AddToHand(true, run->CreateSpellCardData(Env().PlayerHand()), true, false).Forget();
    Frame();
    const Vec2 card = CenterOf(CardOf("sp_attack"));
    Hold(card, WolfSlot());
    EXPECT_FALSE(panel->IsDragActive());
    // It is not lifted, and the player reads why.
    EXPECT_EQ(refusals, 1);
    EXPECT_EQ(refusedKey, "lb_not_enough_ap");
    Let(WolfSlot());
    EXPECT_EQ(casts, 0);
    EXPECT_EQ(refusals, 1);
}

} // namespace
} // namespace vm::test
