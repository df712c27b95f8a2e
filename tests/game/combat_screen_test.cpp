#include "cards_fixture.h"

#include "engine/audio/audio.h"
#include "engine/input/input.h"
#include "engine/script/notice_check.h"
#include "engine/text/text_label.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/notice.h"
#include "game/combat/board/combat_board.h"
#include "game/combat/board/combat_scene.h"
#include "game/combat/board/enemy_bar.h"
#include "game/combat/cards/board_hero_panel.h"
#include "game/combat/cards/choice_dialogs.h"
#include "game/combat/screen/board_ui.h"
#include "game/combat/screen/glyph_warmup.h"
#include "game/combat/screen/hud_panels.h"
#include "game/ui/sound_manager.h"
#include "game/ui/ui_factory.h"
#include "rules/config/bonuses.h"
#include "support/engine/ui_fixture.h"
#include <map>
#include <set>

namespace vm::test {
namespace {

using game::BoardEnemyBar;
using game::CombatScene;
using game::UIFactory;

class CombatScreenTest : public UiTest {
protected:
    static void Run(float seconds) {
        for (float t = 0; t + 1e-4f < seconds; t += 1.0f / 60)
            Frame(1.0 / 60);
    }
};

// The arena's pieces rise from a unit below their places: the first with a spring, the second evenly, and both come
// back exactly where the model put them.
TEST_F(CombatScreenTest, TheArenasSecondPieceRisesEvenlyAndBothReturnToTheirPlaces) {
    Node& arena = Node::Create("Arena");
    CombatScene& scene = CombatScene::Attach(arena);
    const Vec3 base1 = arena.Find("SceneDecor1")->LocalPosition();
    const Vec3 base2 = arena.Find("SceneDecor2")->LocalPosition();
    const Sequence show = Tweens::NewSequence();
    scene.Show(show, 0);
    show.Play();
    Run(CombatScene::ANIM_MAIN_DURATION / 2);
    EXPECT_NEAR(arena.Find("SceneDecor2")->LocalPosition().y, base2.y - 0.5f, 0.03f) << "halfway up at half time";
    Run(CombatScene::ANIM_LATE_DURATION);
    EXPECT_EQ(arena.Find("SceneDecor1")->LocalPosition(), base1);
    EXPECT_EQ(arena.Find("SceneDecor2")->LocalPosition(), base2);
    EXPECT_EQ(scene.SceneRoot().LocalScale(), Vec3(1));

    const Sequence hide = Tweens::NewSequence();
    scene.Hide(hide, 0.5f);
    hide.Play();
    Run(1.7f);
    EXPECT_TRUE(arena.IsActive()) << "still sinking";
    Run(0.1f);
    EXPECT_FALSE(arena.IsActive()) << "gone when the slower moves end";
    scene.NowShow();
    EXPECT_EQ(arena.Find("SceneDecor2")->LocalPosition(), base2);
    EXPECT_THROW(scene.GetEnemyPosition(CombatUnitPosition::Hero), std::exception);
}

// A ghost's blink fades its canvas group when it has one and its picture otherwise; nothing else can be faded.
TEST_F(CombatScreenTest, TheBarsFadeTakesAPictureOrAGroupAndRefusesAnythingElse) {
    Node& node = Build(ui::Box({ui::Picture(ui::theme::art::BarFill).Name("Ghost"), ui::Literal("x").Name("Text")}));
    Image& image = *node.Find("Ghost")->Get<Image>();
    EXPECT_EQ(&BoardEnemyBar::ChoosePriorityGraphic(nullptr, image), &image);
    CanvasGroup& group = node.Find("Ghost")->Add<CanvasGroup>();
    EXPECT_EQ(&BoardEnemyBar::ChoosePriorityGraphic(&group, image), &group);

    image.SetColor(image.GetColor().WithAlpha(1));
    BoardEnemyBar::Fade(image, 0, 0.5f);
    BoardEnemyBar::Fade(group, 0.25f, 0.5f);
    Run(0.6f);
    EXPECT_NEAR(image.GetColor().a, 0, 1e-3f);
    EXPECT_NEAR(group.Alpha, 0.25f, 1e-3f);
    try {
        BoardEnemyBar::Fade(*node.Find("Text")->Get<TextLabel>(), 0, 0.5f);
        ADD_FAILURE() << "a text is no target";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "unexpected target: 'Text'");
    }
}

// The pause sounds like the settings: it opens with a sound, its leave button clicks, and a close sounds once even
// when it is pressed again while the dialog shrinks away.
TEST_F(CombatScreenTest, ThePauseOpensClicksAndClosesWithItsSoundsOnce) {
    game::SoundManager::Start();
    std::vector<std::string> played;
    const Connection heard = Audio::Played().Subscribe([&](const std::string& key) { played.push_back(key); });
    Node& node = Build(ui::Box({}).Size(400, 300).Name("PauseDialog"));
    game::PauseDialog& pause = node.Add<game::PauseDialog>();
    pause.Hide();
    pause.Show();
    Run(0.3f);
    pause.LeavePressed();
    pause.ClosePressed();
    pause.ClosePressed();
    Run(0.3f);
    EXPECT_FALSE(node.IsActive());
    pause.ClosePressed();
    EXPECT_EQ(played, (std::vector<std::string>{pause.m_OpenSettingsEvent, pause.m_ButtonPressSettingsEvent,
                                                pause.m_CloseSettingsEvent}));
    EXPECT_NE(pause.m_OpenSettingsEvent, pause.m_CloseSettingsEvent);
    game::SoundManager::Reset();
}

// The letters that a fight will show are drawn ahead a few at a time, each once.
TEST_F(CombatScreenTest, TheFightsLettersAreDrawnAheadAFewAtATime) {
    std::vector<game::Letter> letters =
        game::LettersOf({{Font::Regular, "Well struck!"}, {Font::Regular, "Wells"}, {Font::Black, "-12"}});
    const std::vector<game::Letter> expected{{Font::Regular, U'W'}, {Font::Regular, U'e'}, {Font::Regular, U'l'},
                                             {Font::Regular, U's'}, {Font::Regular, U't'}, {Font::Regular, U'r'},
                                             {Font::Regular, U'u'}, {Font::Regular, U'c'}, {Font::Regular, U'k'},
                                             {Font::Regular, U'!'}, {Font::Black, U'-'},   {Font::Black, U'1'},
                                             {Font::Black, U'2'}};
    EXPECT_EQ(letters, expected);
    game::WarmGlyphs(letters, 3);
    EXPECT_EQ(letters.size(), expected.size() - 3);
    game::WarmGlyphs(letters, 100);
    EXPECT_TRUE(letters.empty());
}

/// The combat screen alone, on the dialog stack, without a board or a mediator.
class CombatScreenViewTest : public CardsDialogTest {
protected:
    game::BoardUI& OpenScreen() {
        static const Prefab prefab("BoardUI", [](Node& node) { ui::View<game::BoardUI>().blueprint.BuildInto(node); });
        game::BoardUI* screen = game::Dialogs::ShowDialog<game::BoardUI>(prefab);
        Run(0.5f);
        return *screen;
    }
};

// The hand slides up under the hero's panel over most of a second and back down out of sight, leaving the hero's
// panel and the whole deck in view; a resumed fight has it up at once.
TEST_F(CombatScreenViewTest, TheHandSlidesInAndOutUnderTheHerosPanel) {
    game::BoardUI& screen = OpenScreen();
    Node& block = *screen.BottomBlock;
    Node& hand = screen.SpellsPanel->SpellCardContainer();
    const float down = block.WorldRect().min.y;
    EXPECT_EQ(screen.BottomBlockShare(), 0) << "the hand starts away";
    EXPECT_FALSE(hand.IsActive());
    EXPECT_GE(
        screen.SpellsPanel->GetNode().Find("DeckPile")->WorldRect().min.y - game::BoardSpellsPanel::DeckStackDepth, 0)
        << "the deck's whole stack stays on the screen";

    screen.ShowCardBlock(true);
    Run(0.2f);
    const float early = screen.BottomBlockShare();
    EXPECT_GT(early, 0.3f) << "it comes fast at first";
    EXPECT_LT(early, 0.95f);
    EXPECT_TRUE(hand.IsActive());
    Run(0.7f);
    EXPECT_EQ(screen.BottomBlockShare(), 1);
    EXPECT_NEAR(block.WorldRect().min.y - down, -game::BoardUI::HeroPanelDownY(), 0.5f);

    screen.ShowCardBlock(false);
    Run(0.3f);
    EXPECT_GT(screen.BottomBlockShare(), 0);
    EXPECT_TRUE(hand.IsActive()) << "seen going";
    Run(0.6f);
    EXPECT_EQ(screen.BottomBlockShare(), 0);
    EXPECT_FALSE(hand.IsActive()) << "put away once out of sight";

    screen.ShowCardBlockNow();
    EXPECT_EQ(screen.BottomBlockShare(), 1);
    EXPECT_TRUE(hand.IsActive());
}

// When the hero's actions run out the turn's button changes, but a tap where the normal one stood still ends the turn.
TEST_F(CombatScreenViewTest, TheBigEndTurnButtonCoversThePlaceOfTheNormalOne) {
    game::BoardUI& screen = OpenScreen();
    screen.ShowCardBlockNow();
    for (const Vec2i size : {Vec2i(540, 960), Vec2i(768, 1024)}) {
        SCOPED_TRACE(fmt::format("{}x{}", size.x, size.y));
        Screen::SetSize(Vec2(size));
        screen.RefreshEndTurn(1, &Env());
        Run(0.5f);
        ASSERT_TRUE(screen.EndTurnBt->GetNode().IsActiveInHierarchy());
        const Rect normal = screen.EndTurnBt->GetNode().WorldRect();
        if (size.x == 540)
            Save("vellmoor_end_turn_normal.png", size);

        screen.RefreshEndTurn(2, &Env());
        Run(0.5f);
        EXPECT_FALSE(screen.EndTurnBt->GetNode().IsActiveInHierarchy());
        Node& big = screen.EndTurnBigBt->GetNode();
        ASSERT_TRUE(big.IsActiveInHierarchy());
        const Rect place = big.WorldRect();
        EXPECT_LE(place.min.x, normal.min.x + 0.5f);
        EXPECT_GE(place.max.x, normal.max.x - 0.5f);
        EXPECT_LE(place.min.y, normal.min.y + 0.5f);
        EXPECT_GE(place.max.y, normal.max.y - 0.5f);
        if (size.x == 540)
            Save("vellmoor_end_turn_big.png", size);
    }
}

// A full deck stands its pile up by half its stack, and every back stays on the screen and off either end-turn
// button, on phones short and tall and on a tablet.
TEST_F(CombatScreenViewTest, AFullDecksRisenPileStaysOnTheScreenAndOffTheEndTurnButtons) {
    game::BoardUI& screen = OpenScreen();
    game::BoardSpellsPanel& panel = *screen.SpellsPanel;
    panel.InitDeck(true, 20, 0, 0).Result();
    ASSERT_EQ(panel.DrawnDeckCards(), game::BoardSpellsPanel::MAX_DECK_VISUAL_SIZE);
    screen.ShowCardBlockNow();
    Node& pile = *panel.GetNode().Find("DeckPile");
    const Node& slot = Require(pile.Parent(), "The pile's slot");
    for (const Vec2i size : {Vec2i(540, 960), Vec2i(540, 1200), Vec2i(768, 1024)}) {
        SCOPED_TRACE(fmt::format("{}x{}", size.x, size.y));
        Screen::SetSize(Vec2(size));
        for (const int mode : {1, 2}) {
            screen.RefreshEndTurn(mode, &Env());
            Run(0.5f);
            const float rise = game::BoardSpellsPanel::DeckRiseStep * 5 * pile.WorldScale().y;
            EXPECT_NEAR(pile.WorldRect().Center().y - slot.WorldRect().Center().y, rise, 0.5f);
            for (PushButton* button : {screen.EndTurnBt.Get(), screen.EndTurnBigBt.Get()}) {
                if (!button->GetNode().IsActiveInHierarchy())
                    continue;
                for (const Node* part : pile.Children()) {
                    if (!part->IsActiveInHierarchy())
                        continue;
                    const Rect r = part->WorldRect();
                    const Rect bounds = Screen::Bounds();
                    EXPECT_TRUE(r.min.x >= bounds.min.x && r.min.y >= bounds.min.y && r.max.x <= bounds.max.x &&
                                r.max.y <= bounds.max.y)
                        << part->Name() << " leaves the screen";
                    EXPECT_FALSE(r.Overlaps(button->GetNode().WorldRect()))
                        << part->Name() << " lies under end turn, mode " << mode;
                }
            }
        }
    }
}

// The pause lies inside the screen, off the dialog stack and its shared dim, so it dims the fight itself; it stands
// clear of the hero's panel on a phone, and offers a way on beside a leave button that says when it opens.
TEST_F(CombatScreenViewTest, ThePauseDimsTheFightStandsOffTheHerosPanelAndOffersAWayOn) {
    game::BoardUI& screen = OpenScreen();
    screen.ShowCardBlockNow();
    screen.SetPauseLeave(false, true);
    for (const Vec2i size : {Vec2i(540, 960), Vec2i(540, 1200)}) {
        SCOPED_TRACE(fmt::format("{}x{}", size.x, size.y));
        Screen::SetSize(Vec2(size));
        Run(0.5f);
        screen.ShowPause(true);
        Run(0.5f);
        Node& pause = *screen.PauseDialog;
        ASSERT_TRUE(screen.IsPauseShown());
        EXPECT_TRUE(Require(pause.Find("Veil"), "The veil").IsActiveInHierarchy());
        EXPECT_GT(Require(pause.Find("Frame"), "The frame").WorldRect().min.y, screen.BottomBlock->WorldRect().max.y);
        EXPECT_TRUE(screen.PauseLeaveNote->IsActiveInHierarchy());
        EXPECT_FALSE(screen.PauseLeaveBt->IsInteractable());
        Tap(CenterOf(screen.PauseContinueBt->GetNode()));
        Run(0.5f);
        EXPECT_FALSE(screen.IsPauseShown()) << "going on closes it";
    }
}

// With nothing left to do the big button asks for the turn's end, but not while the run still owes the player a
// choice first: a resurrection, or a rating round's offer between the foes' turn and the hero's next one.
TEST_F(CombatScreenViewTest, TheBigEndTurnButtonWaitsForAPendingResurrectionOrRatingOffer) {
    game::BoardUI& screen = OpenScreen();
    screen.ShowCardBlockNow();
    struct Case {
        const char* name;
        ResurrectionStage stage;
        RatingRoundActionType rating;
        bool big;
    };
    for (const Case& c : {Case{"nothing owed", ResurrectionStage::None, RatingRoundActionType::None, true},
                          Case{"resurrection", ResurrectionStage::NeedShow, RatingRoundActionType::None, false},
                          Case{"rating offer", ResurrectionStage::None, RatingRoundActionType::Masteries, false}}) {
        SCOPED_TRACE(c.name);
        Env().SetResurrectionStage(c.stage);
        Env().RatingRoundAction = c.rating;
        screen.RefreshEndTurn(2, &Env());
        Run(0.1f);
        EXPECT_EQ(screen.EndTurnBigBt->GetNode().IsActiveInHierarchy(), c.big);
        EXPECT_FALSE(screen.EndTurnBt->GetNode().IsActiveInHierarchy());
    }
    Env().SetResurrectionStage(ResurrectionStage::None);
    Env().RatingRoundAction = RatingRoundActionType::None;
    screen.RefreshEndTurn(2, nullptr);
    EXPECT_FALSE(screen.EndTurnBigBt->GetNode().IsActiveInHierarchy()) << "no run, no turn to end";
}

// Texts that float over the fight stay under its pause and under every dialog opened over the fight: they are the
// screen's own, the board's included.
TEST_F(CombatScreenViewTest, FloatingTextsStayUnderThePauseAndTheDialogs) {
    game::BoardUI& screen = OpenScreen();
    game::CombatBoard& board = game::CombatBoard::Create();
    screen.SetBoard(&board);
    screen.FloatText(nullptr, "+1 screen", ui::theme::Cream);
    board.FloatText(CombatActionMessage::NoUnit, "+1 board", VOSpellHitType::None);
    Frame();
    const auto textNode = [](std::string_view text) -> Node* {
        for (TextLabel* label : Scene::Root().GetAllInChildren<TextLabel>())
            if (label->GetText() == text)
                return &label->GetNode();
        return nullptr;
    };
    Node& layer = screen.TextLayer();
    for (const char* text : {"+1 screen", "+1 board"}) {
        Node* node = textNode(text);
        ASSERT_NE(node, nullptr) << text;
        EXPECT_EQ(node->Parent(), &layer) << text;
    }
    EXPECT_LT(layer.SiblingIndex(), screen.PauseDialog->SiblingIndex()) << "drawn before the pause";
    board.GetNode().Destroy();
}

// A word to the player, such as why a card was turned away, stands on its plate centred just above the hand, at the
// same place each time; a new one takes the place of the one still shown.
TEST_F(CombatScreenViewTest, NoticesStandOnTheirPlateAtOnePlaceAboveTheHand) {
    game::BoardUI& screen = OpenScreen();
    screen.ShowCardBlockNow();
    Frame();
    const auto shown = [&] {
        std::vector<const Node*> notices;
        for (const Node* node : screen.TextLayer().Children())
            if (node->IsActive() && !node->IsDestroyed() && node->Get<Notice>())
                notices.push_back(node);
        return notices;
    };
    std::vector<Rect> places;
    for (const std::string text :
         {"No target for this card", "Слишком далеко: шагните на соседнюю с\u00a0героем клетку."}) {
        screen.ShowNotice(text);
        Frame();
        ASSERT_EQ(shown().size(), 1u) << text;
        places.push_back(shown().front()->WorldRect());
        EXPECT_TRUE(script::FindBareNotices().bare.empty()) << text;
    }
    const Rect hand = screen.BottomBlock->WorldRect();
    for (const Rect& place : places) {
        EXPECT_NEAR(place.Center().x, hand.Center().x, 1);
        EXPECT_GE(place.min.y, hand.max.y);
        EXPECT_NEAR(place.min.y, places.front().min.y, 1) << "both stand at one height";
    }
}

// Hit numbers start just above the bar they belong to, clear of its labels, and several that start at once stand
// apart as they rise.
TEST_F(CombatScreenViewTest, HitNumbersRiseFromAboveTheirBarAndApart) {
    game::BoardUI& screen = OpenScreen();
    Node& bar = screen.GetNode().AddChild("Bar");
    bar.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    bar.SetSizeDelta({160, 60});
    bar.SetAnchoredPosition({0, 100});
    Frame();
    const std::vector<std::string> texts{"12", "7", "-3 Poison"};
    for (const std::string& text : texts)
        screen.FloatText(&bar, text, ui::theme::Cream);
    Frame();
    std::vector<Rect> shown;
    for (TextLabel* label : screen.TextLayer().GetAllInChildren<TextLabel>())
        if (std::ranges::find(texts, label->GetText()) != texts.end())
            shown.push_back(label->GetNode().WorldRect());
    ASSERT_EQ(shown.size(), texts.size());
    const Rect under = bar.WorldRect();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_GE(shown[i].min.y, under.max.y) << texts[i] << " starts over the bar's labels";
        EXPECT_LT(shown[i].min.y, under.max.y + 200) << texts[i] << " starts far from its bar";
        EXPECT_NEAR(shown[i].Center().x, under.Center().x, 1) << texts[i];
        for (std::size_t j = 0; j < i; ++j) {
            const bool apart = shown[i].min.y >= shown[j].max.y || shown[j].min.y >= shown[i].max.y;
            EXPECT_TRUE(apart) << texts[i] << " covers " << texts[j];
        }
    }
}

// A hit or a word over a fighter is rimmed dark; only what is gained wears the green of a heal.
TEST_F(CombatScreenViewTest, OnlyAGainFloatsInTheGreenOfAHeal) {
    game::BoardUI& screen = OpenScreen();
    Node& bar = screen.GetNode().AddChild("Bar");
    bar.SetSizeDelta({160, 60});
    Frame();
    screen.FloatText(&bar, "12", UIFactory::WhiteTextColor);
    screen.FloatText(&bar, "Blocked", UIFactory::WhiteTextColor);
    screen.FloatText(&bar, "+5", ui::theme::Good);
    Frame();
    std::map<std::string, bool> green;
    for (TextLabel* label : screen.TextLayer().GetAllInChildren<TextLabel>())
        green[label->GetText()] = label->OutlineColor() == UIFactory::GreenOutlineColor();
    EXPECT_EQ(green, (std::map<std::string, bool>{{"+5", true}, {"12", false}, {"Blocked", false}}));
}

// What the hero gains floats up from over its panel and never covers its health, whether the panel stays, or the
// hand brings it up under the texts that are still rising.
TEST_F(CombatScreenViewTest, TextsOverTheHeroStayClearOfItsHealth) {
    game::BoardUI& screen = OpenScreen();
    TextLabel& health = *screen.HeroPanelView->m_HealthText;
    health.SetText("18/25");
    for (const bool handComes : {false, true}) {
        SCOPED_TRACE(handComes ? "the hand comes up" : "the panel stays");
        screen.ShowCardBlockNow();
        if (handComes) {
            screen.ShowCardBlock(false);
            Run(1);
        }
        const std::vector<std::string> texts{"+5", "+2 armour", "+1 action point"};
        for (const std::string& text : texts)
            screen.FloatText(screen.HeroPanel.Get(), text, ui::theme::Good);
        if (handComes)
            screen.ShowCardBlock(true);
        int seen = 0;
        for (float t = 0; t < UIFactory::PopSeconds + UIFactory::RiseSeconds; t += 1.0f / 30) {
            Frame(1.0 / 30);
            const Rect number = health.GetNode().WorldRect();
            for (TextLabel* label : screen.TextLayer().GetAllInChildren<TextLabel>()) {
                if (std::ranges::find(texts, label->GetText()) == texts.end() || label->Alpha() < 0.2f)
                    continue;
                ++seen;
                const Rect text = label->GetNode().WorldRect();
                const bool clear = text.min.y >= number.max.y || text.max.y <= number.min.y ||
                                   text.min.x >= number.max.x || text.max.x <= number.min.x;
                ASSERT_TRUE(clear) << label->GetText() << " covers the health at " << t << " s";
            }
            if (handComes && std::abs(t - 0.4f) < 0.02f)
                Save("vellmoor_hero_texts_over_health.png", {540, 960});
        }
        EXPECT_GT(seen, 0);
    }
}

class CombatOffersLookTest : public CardsDialogTest {
protected:
    CombatOffersLookTest() : CardsDialogTest(false) {}
};

// Each offered mastery shows the medal of its own effect (its sprite is named after it), not one picture for all; the
// offer opens and a choice is taken with their sounds.
TEST_F(CombatOffersLookTest, EachMasteryShowsItsOwnMedal) {
    game::SoundManager::Start();
    std::vector<std::string> played;
    const Connection heard = Audio::Played().Subscribe([&](const std::string& key) { played.push_back(key); });
    std::set<std::string> seen;
    for (int offer = 0; offer < 4; ++offer) {
        Env().GenerateNewMasteries();
        ASSERT_EQ(run->GetPending(), Pending::Masteries);
        auto& dialog = game::OpenOfferDialog<game::SelectMasteryDialog>(
            "SelectMasteryDialog", *run, [this](const RunInput& input) { return run->Apply(input); });
        const Ref<game::SelectMasteryDialog> held(dialog);
        dialog.Refresh();
        Run(0.3f);
        EXPECT_NE(std::ranges::find(played, dialog.m_ShowMasteryEvent), played.end()) << "it opens with its sound";
        std::vector<std::string> expected;
        for (const auto& mastery : *Env().Masteries())
            expected.push_back(mastery->Effect.Kind);
        EXPECT_EQ(dialog.ShownIcons(), expected);
        seen.insert(expected.begin(), expected.end());
        if (offer == 0)
            Save("vellmoor_combat_masteries.png", {540, 960});
        played.clear();
        dialog.OnSelectMastery(0);
        EXPECT_EQ(played, std::vector<std::string>{dialog.m_SelectSkillEvent});
        EXPECT_NE(run->GetPending(), Pending::Masteries);
        Drain();
        if (held)
            held->GetNode().Destroy();
        Frame();
    }
    EXPECT_GT(seen.size(), 3u) << "masteries of several kinds were offered";
    game::SoundManager::Reset();
}

class CombatHandTest : public CardsTest {
protected:
    CombatHandTest() {
        BuildScreen();
        ShowPiles();
    }
};

// A card let go while the screen is locked, as when an animation began during the drag, is not played: it is seen
// flying back from where it was let go to its place in the hand, and the next drag works.
TEST_F(CombatHandTest, ACardLetGoDuringALockFliesBackToItsPlace) {
    ASSERT_FALSE(panel->SpellCards().empty());
    Node& card = panel->SpellCards().front()->GetNode();
    const Vec2 rest = card.AnchoredPosition();
    const Vec2 from = CenterOf(card);
    const Vec2 over = CenterOf(*slots[static_cast<std::size_t>(CombatUnitPosition::FrontCenter)]);
    Input::PointerDown(from);
    Frame();
    for (int i = 1; i <= 10; ++i) {
        Input::PointerMove(glm::mix(from, over, static_cast<float>(i) / 10));
        Frame();
    }
    ASSERT_TRUE(panel->IsDragActive());
    panel->ChangeLock(true);
    Input::PointerUp(over);
    Frame();
    EXPECT_FALSE(panel->IsDragActive());
    EXPECT_FALSE(panel->DragableCard().GetNode().IsActiveInHierarchy()) << "the copy goes at once";
    EXPECT_EQ(card.LocalScale().x, 1);
    EXPECT_TRUE(panel->IsReturning());
    EXPECT_GT(glm::distance(CenterOf(card), from), 200) << "the card starts where it was let go";
    Run(game::BoardSpellsPanel::ReturnSeconds + 0.1f);
    EXPECT_FALSE(panel->IsReturning());
    EXPECT_EQ(card.AnchoredPosition(), rest);

    panel->ChangeLock(false);
    Input::PointerDown(from);
    Frame();
    Input::PointerMove(from + Vec2(0, 80));
    Frame();
    EXPECT_TRUE(panel->IsDragActive()) << "the next drag starts";
    Input::PointerUp(from + Vec2(0, 80));
    Frame();
}

} // namespace
} // namespace vm::test
