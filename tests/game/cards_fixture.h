/*
 * Walks a seeded run to its first player turn and builds the card screen over it, so that tests
 * can compare what the panels show with what the rules hold. CardsTest launches the session and
 * plays up to the fight; BuildScreen then creates and binds the panels, and ShowPiles fills them
 * from the combat state, in that order. CardsDialogTest does both in its constructor and starts
 * the dialogs on the same area. Teardown runs the other way: dialogs, run, scene, session.
 */
#pragma once

#include "base/random.h"
#include "engine/render/renderer.h"
#include "engine/scene/screen.h"
#include "engine/text/text_label.h"
#include "game/combat/cards/active_spell_button.h"
#include "game/combat/cards/board_hero_panel.h"
#include "game/combat/cards/board_spells_panel.h"
#include "game/ui/dialogs.h"
#include "game/ui/hint_panel.h"
#include "game/ui/ui_factory.h"
#include "kit/lang.h"
#include "kit/storage/filesystem.h"
#include "rules/combat/control/run_controller.h"
#include "rules/combat/engine/combat_env.h"
#include "rules/config/conf.h"
#include "rules/game_rules.h"
#include "rules/game_session.h"
#include "rules/model/user_env.h"
#include "support/engine/ui_fixture.h"
#include "support/rules/player_fixture.h"

#include <optional>

namespace vm::test {

/// The shipped tables, a player past the tutorial in the first fight of map 1, and a card panel under a stand-in of
/// the board: six slots where the enemies stand.
class CardsTest : public UiTest {
protected:
    // The seed and the hero's kind are set before InitRegular, so that each test meets the same
    // fight with the same cards. With toFight false the run stays where Open and the first Drain
    // leave it.
    explicit CardsTest(std::string hero = "hr_knight", bool toFight = true) {
        Conf::Reset();
        TextLabel::SetTranslator([](std::string_view key) { return Lang::GetString(key); });
        Launch(session, std::make_shared<kit::MemoryFilesystem>());
        // Marks bits 1 to 62 one at a time. The shift is made on a 64-bit value because an int
        // could not hold the flags above bit 30.
        for (int bit = 1; bit < 63; ++bit)
            GameRules::SetTutorialFlagAsCompleted(static_cast<TutorialFlag>(std::uint64_t{1} << bit));
        GameRules::SetActiveTutorial(TutorialFlag::None);
        vm::Random::SeedAll(1);
        GameRules::UserEnv().SetHeroKind(std::move(hero));
        Env().InitRegular(1, CombatDifficulty::Normal);
        run.emplace(Env());
        run->Open();
        Drain();
        if (toFight)
            ToFight();
    }
    // The run is closed and destroyed first, while the session it was opened in still exists.
    ~CardsTest() override {
        run->Close();
        run.reset();
        Scene::Reset();
        TextLabel::SetTranslator(nullptr);
        session.reset();
        Conf::Reset();
    }

    CombatEnv& Env() { return GameRules::CombatEnv(); }

    /// Plays nothing: the queue is dropped, as the bot does.
    void Drain() {
        // Each action is begun and finished in the same pass, with no animation in between. The
        // queue is asked again after each one, so actions added meanwhile are taken too.
        while (run->TakeAction()) {
            run->BeginAction();
            run->FinishAction();
        }
    }
    // Kept apart from the constructor because ASSERT macros return from the function they stand
    // in, which must return void. A failure ends this walk, and the constructor goes on.
    void ToFight() {
        // Fifty steps bound the walk: a run that never reaches the player's turn fails the last
        // assertion and does not hang.
        for (int guard = 0; guard < 50 && run->GetPending() != Pending::PlayerTurn; ++guard) {
            const std::vector<RunInput> inputs = run->LegalInputs();
            ASSERT_FALSE(inputs.empty());
            // An offer that can be closed is closed; otherwise the first legal input is applied.
            const auto close = std::ranges::find_if(
                inputs, [](const RunInput& in) { return std::holds_alternative<input::CloseOffer>(in); });
            ASSERT_TRUE(run->Apply(close != inputs.end() ? *close : inputs.front()));
            Drain();
        }
        ASSERT_EQ(run->GetPending(), Pending::PlayerTurn);
    }

    /// The screen: the board's slots above the card panel.
    void BuildScreen() {
        using namespace ui;
        // A slot is stored under the value of its position, the same index by which enemies find
        // theirs below. The array has seven entries and six are bound here, so one stays unbound.
        const auto slot = [this](CombatUnitPosition position) {
            return BoxPanel(theme::Well, {Literal("", theme::Small).Name("SlotText")})
                .Size(300, 180)
                .Name(std::string(EnumName(position)))
                .Bind(slots[static_cast<std::size_t>(position)]);
        };
        // Building the tree fills the bound references, so board, panel, heroPanel and slots must
        // not be used before this call.
        Node& screen = Build(SafeBox(
            {Column({Box({Column({Row({slot(CombatUnitPosition::RearLeft), slot(CombatUnitPosition::RearCenter),
                                       slot(CombatUnitPosition::RearRight)})
                                      .Gap(theme::Gap),
                                  Row({slot(CombatUnitPosition::FrontLeft), slot(CombatUnitPosition::FrontCenter),
                                       slot(CombatUnitPosition::FrontRight)})
                                      .Gap(theme::Gap)})
                              .Gap(theme::GapLarge)
                              .AlignMiddle()})
                         .FillWidth()
                         .FillHeight()
                         .Name("Board")
                         .Bind(board),
                     View<game::BoardHeroPanel>().Bind(heroPanel), View<game::BoardSpellsPanel>().Bind(panel)})
                 .Gap(theme::Gap)
                 .Pad(Insets::Sides(theme::GapSmall, theme::Gap))
                 .Stretch()}));
        (void)screen;
        game::HintPanel::Create(Area());
        std::array<NodeRef, 6> points;
        for (std::size_t i = 0; i < points.size(); ++i)
            points[i] = slots[i];
        panel->SetTargeting(board, points);
        panel->Assign();
        for (const EnemyPtr& enemy : Env().Enemies())
            slots[static_cast<std::size_t>(enemy->UnitPosition())]
                ->Find("SlotText")
                ->Get<TextLabel>()
                ->SetText(fmt::format("{} {}/{}", Lang::GetString(enemy->Kind()), enemy->CurrentHealth(),
                                      enemy->CurrentMaxHealth()));
    }
    // Needs BuildScreen first. The deck and hand tasks are started and not awaited; the layout
    // pass and the frame at the end let tests measure the cards at once.
    void ShowPiles() {
        panel
            ->InitDeck(true, static_cast<int>(Env().PlayerDeck().size()),
                       static_cast<int>(Env().PlayerDiscard().size()), static_cast<int>(Env().PlayerExile().size()))
            .Forget();
        panel->AddToHand(true, run->CreateSpellCardData(Env().PlayerHand()), true, false).Forget();
        heroPanel->ActiveSpell().Assign(Env().PlayerHero(), run->AbilitySpell(), !run->IsAbilityUnlocked(), true);
        const UpdateHeroData hero = Env().CreateUpdateHeroData();
        heroPanel->Assign(hero, Env().CalcIncomingHealthDelta().Of(hero.UnitIndex), &Env());
        heroPanel->SyncActionPoints();
        Layout::Flush();
        Frame();
    }
    // Plays time in fixed steps of 1/30 s, without waiting for the clock: Run(0.5f) draws about 15
    // frames. Zero or less draws none.
    static void Run(float seconds) {
        for (float t = 0; t < seconds; t += 1.0f / 30)
            Frame(1.0 / 30);
    }
    // The picture goes to the test temp directory for viewing and is compared with nothing.
    static void Save(const char* name, Vec2i size) { Renderer::Capture(size).SavePng(Path(testing::TempDir()) / name); }

    std::optional<GameSession> session;
    std::optional<RunController> run;
    Ref<game::BoardSpellsPanel> panel;
    Ref<game::BoardHeroPanel> heroPanel;
    Ref<Node> board;
    std::array<Ref<Node>, 7> slots;
};

/// The combat screen with its piles shown and the dialog stack started over it, for the in-fight dialogs.
class CardsDialogTest : public CardsTest {
protected:
    /// Out of a fight, where the offers wait, there are no piles to show.
    explicit CardsDialogTest(bool toFight = true) : CardsTest("hr_knight", toFight) {
        BuildScreen();
        if (toFight)
            ShowPiles();
        Node& area = Area();
        game::UIFactory::CanvasRoot() = area;
        game::UIFactory::InfoUI() = area;
        game::Dialogs::Start(area);
    }
    // Runs before the base destructor, so the dialogs are gone before the run is closed and the
    // scene reset.
    ~CardsDialogTest() override {
        game::Dialogs::Reset();
        game::UIFactory::Reset();
    }
};

} // namespace vm::test
