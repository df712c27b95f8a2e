/*
 * Plays combat effects, casts, deaths, dissolves and replayed actions on the board of a real
 * fight, and checks their order, timing, sounds and clean-up. Small effects made in code join the
 * catalogue by name and run through VFXManager, either directly or by way of the cast and status
 * playback; the last tests replay actions against stages that merely note what they are asked.
 * Time moves by hand: a test starts a task, ticks the frame loop for some seconds, checks that the
 * task is done and only then takes its result. The board, the effect manager, the catalogue and
 * the sandbox log are shared by everything in a test, so the order of its steps matters.
 */
#include "board_fixture.h"
#include "engine/animation/animator.h"
#include "engine/assets/catalogue.h"
#include "engine/audio/audio.h"
#include "engine/models/model_properties.h"
#include "engine/particles/particle_system.h"
#include "game/combat/board/anim_wait.h"
#include "game/combat/board/board_unit.h"
#include "game/combat/board/combat_scene.h"
#include "game/combat/fx/cast_playback.h"
#include "game/combat/fx/vfx_manager.h"
#include "game/combat/playback/action_playback.h"

#include <algorithm>
#include <tuple>

namespace vm::test {
namespace {

using game::BoardUnit;
using game::VFXController;
using game::VFXHandler;
using game::VFXManager;

/// An effect made in code: one child node per element, with the element's settings as its properties.
void AddEffect(const std::string& name, std::vector<ModelProperties::Values> elements, std::string type = "") {
    // The builder keeps its own copies of the elements and the type, so it can run after this call
    // has returned. The name becomes a path: "test_sequence" is stored as
    // VFX/test_sequence.prefab, while LoadVFX takes the short name.
    Catalogue::AddPrefab("VFX/" + name + ".prefab", [elements, type](Node& root) {
        if (!type.empty())
            root.Add<ModelProperties>(ModelProperties::Values{{"type", type}});
        // Children are named by position, Element0, Element1 and so on, and the tests find them by
        // these names.
        for (std::size_t i = 0; i < elements.size(); ++i)
            root.AddChild(fmt::format("Element{}", i)).Add<ModelProperties>(elements[i]);
        // Decorating comes last, when the children and their properties are already in the tree.
        VFXController::Decorate(root);
    });
}

// Matches part of a line, among the warnings gathered since the log was last cleared. A test that
// expects no such warning must therefore clear the log after an earlier one.
bool HasWarning(const Sandbox& sandbox, std::string_view text) {
    return std::ranges::any_of(sandbox.log.warnings,
                               [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

/// A blow on one unit, of that kind.
UnitActionAttackData HitOn(int unit, UnitHitType type) {
    // The unit is entered twice, as a target and as the key of its hit type, and the two must
    // agree.
    UnitActionAttackData hit;
    hit.targets = {unit};
    hit.SetUnitHitType(unit, type);
    return hit;
}

class BoardFxTest : public BoardFixture {
protected:
    void SetUp() override {
        // The order counts: the board is built over the fight, then enters combat, then receives
        // its foes. The result of EnterCombat is taken with no frame run in between, so this
        // relies on the entry finishing at once.
        OpenFight(4, BoardMapBiome::Forest);
        board->EnterCombat(true).Result();
        for (const UpdateEnemyData& enemy : Env().CreateUpdateEnemyData())
            board->SpawnEnemy(enemy, true).Forget();
        // The spawns were not waited for; these frames let the figures load before a test uses
        // them.
        Run(0.3f);
    }
    // TearDown runs before the fixture's destructor, so the effects are reset while the scene, the
    // board and the run still exist.
    void TearDown() override { VFXManager::Reset(); }
    // Looks the unit up on the board at each call and dereferences what it finds, so the first
    // enemy must still be there. Tests that remove a foe take the Ref beforehand and keep it.
    Ref<BoardUnit> Foe() { return Ref<BoardUnit>(*board->GetUnitByIndex(Env().Enemies().front()->UnitIndex())); }
    Ref<BoardUnit> Hero() { return Ref<BoardUnit>(board->PlayerUnit()); }
    static Node* Instance() { return Scene::Root().Find("test_sequence"); }
    /// The hero's bolt with its cast clip, in one blow of that kind on the first foe.
    UnitAction CastAtFoe(UnitHitType type) {
        UnitAction cast;
        cast.caster = {Hero()->UnitIndex(), true};
        // The clip is what makes this a full cast: with no animation set, PlayCastEffects shows
        // only the texts, as a later test checks.
        cast.animation = "cast";
        cast.targetVFX = "spell_magic";
        cast.actionAttackData.push_back(HitOn(Foe()->UnitIndex(), type));
        return cast;
    }
};

TEST_F(BoardFxTest, AnEffectPlaysItsElementsInTurnAndItsOneImpactHitsTheTarget) {
    // The first element lasts a second and hits nothing; the second has the impact. The hit is
    // thus due about one second in: not yet at 0.5, but past at 0.5 + 0.6 = 1.1.
    AddEffect("test_sequence", {{{"Duration", "1"}}, {{"HaveImpact", "1"}}});
    const std::shared_ptr<game::VFXLoader> vfx = VFXManager::LoadVFX("test_sequence").Result();
    EXPECT_FALSE(vfx->IsSceneEffect());
    const auto handler = std::make_shared<VFXHandler>(UnitActionAttackData{});
    std::vector<int> hits;
    const Connection heard = handler->OnHitTargetEvent.Subscribe([&](VFXHandler&, int unit) { hits.push_back(unit); });
    // The instance must be in the scene as soon as Play returns, since it is looked up below
    // before any frame has run.
    const Task<> played = VFXManager::Play(handler, vfx, {}, Hero(), Foe(), Foe()->BoardUnitContainer().Position());
    ASSERT_NE(Instance(), nullptr);
    Node& second = *Instance()->Find("Element1");
    Run(0.5f);
    EXPECT_FALSE(second.IsActive()) << "the second element waits for the first one's second";
    EXPECT_TRUE(hits.empty());
    Run(0.6f);
    EXPECT_TRUE(played.IsDone());
    played.Result();
    EXPECT_EQ(hits, std::vector<int>{Foe()->UnitIndex()});
    // The task ends with the last element, but the instance may outlive it while its particles
    // fade, hence the extra frames before counting.
    Run(0.3f);
    EXPECT_EQ(VFXManager::LiveCount(), 0) << "the instance goes once its last particle has";

    // Two impacts in one sequence are refused before anything shows.
    AddEffect("test_twice", {{{"HaveImpact", "1"}}, {{"HaveImpact", "1"}}});
    const std::shared_ptr<game::VFXLoader> twice = VFXManager::LoadVFX("test_twice").Result();
    EXPECT_THROW(VFXManager::Play(nullptr, twice, {}, Hero(), Foe(), Vec3(0)).Result(), Error);

    // An element over the arena aimed at the target takes the target's x and the arena's height and depth.
    AddEffect("test_scene", {{{"kind", "Scene"}, {"parent", "Target"}, {"Duration", "1"}}}, "PerScene");
    const std::shared_ptr<game::VFXLoader> scene = VFXManager::LoadVFX("test_scene").Result();
    game::CombatScene& arena = *board->GetCombatScene();
    // The point is passed apart from the target unit, so an x of 5 shows that the point was used,
    // while y and z must come from the arena and not from the point's zeros.
    VFXManager::Play(nullptr, scene, arena, Hero(), Foe(), Vec3(5, 0, 0)).Forget();
    const Node* placed = arena.GetNode().Find("Element0");
    ASSERT_NE(placed, nullptr);
    const Vec3 expected(5, arena.GetVFXPosition().y, arena.GetVFXPosition().z);
    EXPECT_LT(glm::distance(placed->Position(), expected), 1e-3f);
    // Outlasts the element's one second, so the forgotten effect plays out before the test ends.
    Run(1.5f);
}

TEST_F(BoardFxTest, AnEffectOnAFighterGoesWithItsFighter) {
    const std::shared_ptr<game::VFXLoader> fire = VFXManager::LoadVFX("spell_fire").Result();
    const Ref<BoardUnit> foe = Foe();
    const Task<> played =
        VFXManager::Play(std::make_shared<VFXHandler>(), fire, {}, Hero(), foe, foe->BoardUnitContainer().Position());
    // Long enough for the effect to be under way, short enough that it has not ended when the foe
    // is taken away.
    Run(0.2f);
    EXPECT_GT(VFXManager::LiveCount(), 0);
    // Particles under either fighter satisfy this; it fails only when both have none.
    EXPECT_FALSE(foe->BoardUnitContainer().GetAllInChildren<ParticleSystem>().empty() &&
                 Hero()->BoardUnitContainer().GetAllInChildren<ParticleSystem>().empty())
        << "the bolt hangs on the caster";
    // The foe leaves the board first and its node is destroyed after, while the effect still
    // refers to it. The play must then end normally instead of throwing.
    board->MoveToRemoveEnemy(foe->UnitIndex());
    foe->GetNode().Destroy();
    Run(3.0f);
    ASSERT_TRUE(played.IsDone());
    EXPECT_NO_THROW(played.Result());
    EXPECT_EQ(VFXManager::LiveCount(), 0);
}

TEST_F(BoardFxTest, AnEffectWhoseHitFailsStillEndsAndABoltHitsOnlyItsOwnTarget) {
    // A reaction to a hit on all that throws ends the element, and the replay that waits for the effect goes on.
    AddEffect("test_all", {{{"kind", "Scene"}, {"HaveImpact", "1"}, {"Duration", "0.5"}}, {{"Duration", "0.5"}}},
              "PerScene");
    const auto broken = std::make_shared<VFXHandler>(UnitActionAttackData{});
    const Connection throwing = broken->OnHitAllEvent.Subscribe([](VFXHandler&) { throw Error("the reaction broke"); });
    const Task<> failed =
        VFXManager::Play(broken, VFXManager::LoadVFX("test_all").Result(), {}, Hero(), Foe(), Vec3(0));
    // The two elements last half a second each, so two seconds leave ample room for the second to
    // run after the first one's reaction has thrown.
    Run(2.0f);
    ASSERT_TRUE(failed.IsDone());
    EXPECT_NO_THROW(failed.Result());
    EXPECT_TRUE(HasWarning(sandbox, "the reaction broke"));
    EXPECT_EQ(VFXManager::LiveCount(), 0);

    // A bolt whose target goes while it flies, or while the caster charges it, lands on that target alone, not on
    // every target of the blow.
    AddEffect("test_bolt", {{{"kind", "Projectile"}, {"Duration", "1"}, {"HaveImpact", "1"}, {"ImpactDelay", "0.6"}}});
    AddEffect("test_charged_bolt", {{{"parent", "Caster"}, {"Duration", "0.5"}},
                                    {{"kind", "Projectile"}, {"Duration", "1"}, {"HaveImpact", "1"}}});
    // Each pass of the loop uses up one foe, so the fight must have two.
    ASSERT_GE(Env().Enemies().size(), 2u);
    for (std::size_t foeAt = 0; foeAt < 2; ++foeAt) {
        const std::string effect = foeAt == 0 ? "test_bolt" : "test_charged_bolt";
        SCOPED_TRACE(effect);
        // Kept as a plain number, because the unit is gone by the time the hits are compared.
        const int target = Env().Enemies()[foeAt]->UnitIndex();
        const Ref<BoardUnit> foe(*board->GetUnitByIndex(target));
        const auto handler = std::make_shared<VFXHandler>(UnitActionAttackData{});
        std::vector<int> hits;
        int hitsOnAll = 0;
        const Connection one =
            handler->OnHitTargetEvent.Subscribe([&](VFXHandler&, int unit) { hits.push_back(unit); });
        const Connection all = handler->OnHitAllEvent.Subscribe([&](VFXHandler&) { ++hitsOnAll; });
        const Task<> bolt = VFXManager::Play(handler, VFXManager::LoadVFX(effect).Result(), {}, Hero(), foe,
                                             foe->BoardUnitContainer().Position());
        // At 0.2 seconds test_bolt is already flying, with its impact due at 0.6.
        // test_charged_bolt is still in its half second on the caster, so its projectile has not
        // started. The same moment thus covers both cases.
        Run(0.2f);
        board->MoveToRemoveEnemy(target);
        foe->GetNode().Destroy();
        Run(2.5f);
        ASSERT_TRUE(bolt.IsDone());
        EXPECT_EQ(hits, std::vector<int>{target});
        EXPECT_EQ(hitsOnAll, 0);
    }
}

TEST_F(BoardFxTest, ADeathWhoseEffectIsMissingStillDissolvesItsFighter) {
    // The shipped effect is put back for the tests that follow.
    struct Reopen {
        // Being a destructor, it also runs when an ASSERT leaves the test early.
        ~Reopen() { Catalogue::Reset(); }
    } const reopen;
    // Drops the effects already loaded, so that PlayDeath has to go back to the catalogue and
    // meets the entry replaced below.
    VFXManager::UnloadCombatVFX();
    // Puts a sprite where the death effect's prefab is expected, so the path exists but cannot
    // serve as an effect. The warning must name this path.
    Catalogue::Add<Sprite>("VFX/character_death.prefab", [] { return Sprite::White(); });
    const Ref<BoardUnit> foe = Foe();
    const Task<> death = VFXManager::PlayDeath(foe, false);
    Run(3.0f);
    ASSERT_TRUE(death.IsDone());
    EXPECT_NO_THROW(death.Result());
    EXPECT_TRUE(HasWarning(sandbox, "VFX/character_death.prefab"));
    // A dissolveAmount of 0 is a whole figure and 1 a fully dissolved one. Parts that are switched
    // off are not held to it.
    for (MeshRenderer* renderer : foe->UnitPrefab()->MeshRenderers())
        if (renderer->GetNode().IsActiveInHierarchy())
            EXPECT_FLOAT_EQ(renderer->material.dissolveAmount, 1);
}

TEST_F(BoardFxTest, AFigureSwappedAsItStartsToDieLeavesTheNewFigureWhole) {
    const Ref<BoardUnit> foe = Foe();
    const Task<> death = VFXManager::PlayDeath(foe, false);
    // Starts with no frame between it and the death, so the figure changes while the dissolve is
    // only beginning. The dissolve must not carry over to the new renderers.
    const Task<> swap = foe->LoadUnit(Env().PlayerHero(), false);
    Run(2.0f);
    swap.Result();
    ASSERT_TRUE(death.IsDone());
    EXPECT_NO_THROW(death.Result());
    ASSERT_NE(foe->UnitPrefab(), nullptr);
    // Unlike the checks of a finished death, this one includes hidden parts: none of the new
    // figure may have been touched.
    for (MeshRenderer* renderer : foe->UnitPrefab()->MeshRenderers())
        EXPECT_EQ(renderer->material.dissolveAmount, 0);
}

TEST_F(BoardFxTest, ACastFliesLandsEachHitOnceAndTheKilledDissolve) {
    const int foe = Foe()->UnitIndex();
    const int hero = Hero()->UnitIndex();
    UnitAction cast = CastAtFoe(UnitHitType::Death);
    cast.actionAttackData.front().AddMessage("12", foe);
    std::vector<int> landed;
    // The callback comes once for the unit that is hit and once more with NoUnit for the blow as a
    // whole, in that order. A call that names a unit must come with data that still lists targets.
    const Task<> played = game::PlayCastEffects(*board, cast, [&](UnitActionAttackData& data, int target) {
        landed.push_back(target);
        EXPECT_FALSE(target != UnitActionAttackData::NoUnit && data.targets.empty());
    });
    Run(0.2f);
    EXPECT_TRUE(landed.empty()) << "nothing lands before the bolt arrives";
    Run(4.0f);
    ASSERT_TRUE(played.IsDone());
    played.Result();
    EXPECT_EQ(landed, (std::vector<int>{foe, UnitActionAttackData::NoUnit}));
    // A killed foe is dissolved but stays on the board, so it can still be looked up here.
    BoardUnit* killed = board->GetUnitByIndex(foe);
    ASSERT_NE(killed, nullptr);
    EXPECT_TRUE(killed->UnitPrefab()->IsDeadState());
    for (MeshRenderer* renderer : killed->UnitPrefab()->MeshRenderers())
        if (renderer->GetNode().IsActiveInHierarchy())
            EXPECT_FLOAT_EQ(renderer->material.dissolveAmount, 1);

    // A missing effect is warned of, and the cast and a status effect still play out.
    cast.targetVFX = "no_such_effect";
    // The same cast is turned on the hero himself. The foe's hit type is not cleared, but targets
    // now holds the hero alone, so nothing may land on the foe again.
    cast.actionAttackData.front().SetUnitHitType(hero, UnitHitType::Hit);
    cast.actionAttackData.front().targets = {hero};
    landed.clear();
    const Task<> unseen =
        game::PlayCastEffects(*board, cast, [&](UnitActionAttackData&, int target) { landed.push_back(target); });
    const Task<> status = game::PlayUnitEffect(*board, hero, "no_such_status");
    Run(3.0f);
    ASSERT_TRUE(unseen.IsDone());
    unseen.Result();
    ASSERT_TRUE(status.IsDone());
    EXPECT_EQ(landed, (std::vector<int>{hero, UnitActionAttackData::NoUnit}));
    EXPECT_TRUE(HasWarning(sandbox, "VFX/no_such_effect.prefab"));
    EXPECT_TRUE(HasWarning(sandbox, "VFX/no_such_status.prefab"));
}

TEST_F(BoardFxTest, AShieldHitPlaysItsEffectAndADissolveSkipsWhatIsGone) {
    std::vector<std::string> played;
    const Connection heard = Audio::Played().Subscribe([&](const std::string& key) { played.push_back(key); });
    const Task<> shield = VFXManager::PlayShieldEffect(Hero(), true);
    Run(2.0f);
    ASSERT_TRUE(shield.IsDone());
    shield.Result();
    EXPECT_TRUE(VFXManager::IsLoaded());
    EXPECT_EQ(std::ranges::count(played, "Sounds/Combat/Block"), 1) << "the hero's shield rings once for one hit";

    EXPECT_TRUE(VFXManager::PlayDissolveEffect({}, 1, Ease::Linear, "test").empty());
    std::vector<Ref<MeshRenderer>> renderers;
    for (MeshRenderer* renderer : Foe()->UnitPrefab()->MeshRenderers())
        renderers.emplace_back(*renderer);
    // An empty Ref plays the part of a renderer that has been destroyed; it must yield no tween,
    // so the count is one below the list's size.
    renderers.emplace_back();
    const std::vector<Task<>> tweens = VFXManager::PlayDissolveEffect(renderers, 1, Ease::InCubic, "test");
    EXPECT_EQ(tweens.size(), renderers.size() - 1) << "a renderer that is gone is reported and skipped";
    // Halfway through the one second, cubic ease-in gives 0.5 * 0.5 * 0.5 = 0.125 where a linear
    // tween would give about 0.5, so the bound of 0.5 tells the two apart.
    Run(0.5f);
    EXPECT_LT(renderers.front()->material.dissolveAmount, 0.5f) << "cubic ease-in starts slowly";
    Run(0.6f);
    EXPECT_FLOAT_EQ(renderers.front()->material.dissolveAmount, 1);
    VFXManager::UnloadCombatVFX();
    EXPECT_FALSE(VFXManager::IsLoaded());
}

TEST_F(BoardFxTest, ACellContentsDissolveBurnsEveryPartEvenWhenOneGoesMeanwhile) {
    Node& content = Node::Create("Content");
    Node& lid = content.AddChild("Lid");
    Node& chest = content.AddChild("Chest");
    // No mesh is needed: the dissolve is read from the renderer's material alone.
    lid.Add<MeshRenderer>(nullptr);
    MeshRenderer& body = chest.Add<MeshRenderer>(nullptr);
    const Task<> dissolve = game::PlayDissolveEffect(game::RenderersUnder(content), 2, "OnPlayDissolve(Content)");
    Run(0.5f);
    // Destroyed a quarter of the way through. The tween of the chest must carry on at its own
    // pace: one second of two gives 0.5, and the tolerance of 0.05 stands for a tenth of a second,
    // or three frames.
    lid.Destroy();
    Run(0.5f);
    EXPECT_NEAR(body.material.dissolveAmount, 0.5f, 0.05f) << "evenly over the two seconds";
    Run(1.2f);
    ASSERT_TRUE(dissolve.IsDone());
    EXPECT_FLOAT_EQ(body.material.dissolveAmount, 1);
    // The content was created on its own rather than as part of the board, so the test removes it
    // itself.
    content.Destroy();
}

/// Frames of a thirtieth of a second, with the time they have run.
struct Clock {
    // Moves on after each tick, so a callback that reads it during a frame gets the time at which
    // that frame began.
    double now = 0;
    void Run(double seconds) {
        // The small slack absorbs rounding: 0.1 seconds is three ticks, and without it a sum just
        // short of 0.1 could add a fourth. The end is fixed on entry, so ticks do not shift it.
        for (const double end = now + seconds; now < end - 1e-9; now += 1.0 / 30)
            FrameLoop::Tick(1.0 / 30);
    }
};

TEST_F(BoardFxTest, ACastTurnsItsCasterDodgesAtTheClipsStartAndAVolleysHitsOverlap) {
    // A foe stepped to the side, whom the hero must turn to face.
    const int foe = Foe()->UnitIndex();
    Node& aside = board->GetUnitByIndex(foe)->GetNode();
    aside.SetPosition(aside.Position() + Vec3(3, 0, 0));
    Node& container = Hero()->BoardUnitContainer();
    // Taken before the cast, as the direction the hero must leave and later come back to.
    const Quat facing = container.Rotation();

    UnitAction cast = CastAtFoe(UnitHitType::Dodge);
    cast.actionAttackData.front().skipTargets = {foe};
    Clock clock;
    const Task<> played = game::PlayCastEffects(*board, cast, nullptr);
    clock.Run(0.1);
    Animator* animator = board->GetUnitByIndex(foe)->GetAnimator();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->CurrentState().name, "Dodge") << "the dodge comes with the clip, before any impact";
    clock.Run(0.2);
    // A quaternion and its negative are the same rotation, so the absolute dot product is
    // compared; 1 means no difference. The limit of 0.9999 is an angle of about 1.6 degrees.
    EXPECT_LT(std::abs(glm::dot(container.Rotation(), facing)), 0.9999f) << "the hero turns to the side";
    clock.Run(4);
    ASSERT_TRUE(played.IsDone());
    played.Result();
    EXPECT_GT(std::abs(glm::dot(container.Rotation(), facing)), 0.9999f) << "and back once the clip is over";

    // Three hits with an effect of a second each start half a second apart instead of one after another.
    AddEffect("test_volley", {{{"HaveImpact", "1"}, {"Duration", "1"}}});
    UnitAction volley = cast;
    volley.targetVFX = "test_volley";
    volley.actionAttackData.clear();
    for (int part = 0; part < 3; ++part)
        volley.actionAttackData.push_back(HitOn(foe, UnitHitType::ShieldHit));
    std::vector<double> landedAt;
    // The calls with NoUnit are left out, so there is one time for each of the three hits.
    const Task<> volleyed = game::PlayCastEffects(*board, volley, [&](UnitActionAttackData&, int target) {
        if (target == foe)
            landedAt.push_back(clock.now);
    });
    clock.Run(6);
    ASSERT_TRUE(volleyed.IsDone());
    volleyed.Result();
    ASSERT_EQ(landedAt.size(), 3u);
    // Played one after another, the one-second effects would land 1 and 2 seconds after the first
    // instead of 0.5 and 1. The tolerance of 0.07 is about two frames.
    EXPECT_NEAR(landedAt[1] - landedAt[0], 0.5, 0.07);
    EXPECT_NEAR(landedAt[2] - landedAt[0], 1.0, 0.07);
}

// A single hit keeps the half second that follows each hit of a volley, so that its status texts never crowd it.
TEST_F(BoardFxTest, ACastOfOneHitEndsNoSoonerThanHalfASecondAfterItsEffectStarts) {
    // At a tenth of a second the effect is far shorter than the half second, so the wait at the
    // end cannot come from the effect itself.
    AddEffect("test_quick", {{{"HaveImpact", "1"}, {"Duration", "0.1"}}});
    UnitAction cast = CastAtFoe(UnitHitType::ShieldHit);
    cast.targetVFX = "test_quick";
    Clock clock;
    std::optional<double> moment;
    // The figure's event marks the moment in the clip when the target effect is due, and the half
    // second is measured from there, not from the start of the cast.
    const Connection seen = Hero()->UnitPrefab()->PlayTargetVFXEvent.Subscribe([&] { moment = clock.now; });
    const Task<> played = game::PlayCastEffects(*board, cast, nullptr);
    // Goes one frame at a time to catch the frame in which the cast ends; a single long run would
    // hide it. The limit of five seconds stops the loop if it never does.
    while (!played.IsDone() && clock.now < 5)
        clock.Run(1.0 / 30);
    ASSERT_TRUE(played.IsDone());
    played.Result();
    ASSERT_TRUE(moment.has_value()) << "the clip reaches its target moment";
    EXPECT_GE(clock.now - *moment, 0.5 - 1e-6);
}

TEST_F(BoardFxTest, AModelSoundsItsArrivalOnceAndItsCastWithItsCasterEffect) {
    std::vector<std::string> played;
    const Connection heard = Audio::Played().Subscribe([&](const std::string& key) { played.push_back(key); });
    // Made under the scene root, outside the board, after the listener is in place, so its arrival
    // is the first sound noted.
    BoardUnit& extra = BoardUnit::Create(Scene::Root(), "Extra");
    extra.LoadEnemy(Env().CreateUpdateEnemyData().front(), false).Result();
    Run(0.2f);
    // The sound is heard only when its recipe exists, so this also proves the asset.
    EXPECT_EQ(played, std::vector<std::string>{std::string(game::BoardUnitPrefab::DefaultSpawnEvent)})
        << "a model that appears sounds its arrival once and casts nothing";
    extra.LoadEnemy(Env().CreateUpdateEnemyData().front(), false).Result();
    Run(0.2f);
    EXPECT_EQ(played.size(), 1u) << "the same kind again keeps its model, and its arrival is not heard twice";

    // Another kind clears the view first: the fighter it shows is the new one, not the one cleared away.
    BoardUnit& swapped = BoardUnit::Create(Scene::Root(), "Swapped");
    const Task<> first = swapped.LoadUnit(Env().PlayerHero(), false);
    Run(0.2f);
    first.Result();
    // The same pointer is compared with Unit() below: the view must hold this very unit, not
    // merely one of its kind.
    const std::shared_ptr<const CombatUnit> foeUnit = Env().Enemies().front();
    const Task<> reload = swapped.LoadUnit(foeUnit, false);
    Run(0.2f);
    reload.Result();
    EXPECT_EQ(swapped.Unit(), foeUnit);
    EXPECT_EQ(swapped.CacheKind(), foeUnit->Kind());
    EXPECT_TRUE(swapped.IsLoaded());
    // Forgets the arrival sounds, so the counts below cover the casts alone.
    played.clear();

    const std::string castSound = Hero()->UnitPrefab()->m_CastEvent;
    // With no sound to look for, the count of zero below would prove nothing.
    EXPECT_FALSE(castSound.empty());
    UnitAction cast = CastAtFoe(UnitHitType::ShieldHit);
    // Without a caster effect the cast makes no cast sound of its own.
    const Task<> plain = game::PlayCastEffects(*board, cast, nullptr);
    Run(4.0f);
    ASSERT_TRUE(plain.IsDone());
    EXPECT_EQ(std::ranges::count(played, castSound), 0);

    AddEffect("test_own", {{{"Duration", "0.5"}}});
    cast.casterVFX = "test_own";
    const Task<> own = game::PlayCastEffects(*board, cast, nullptr);
    Run(4.0f);
    ASSERT_TRUE(own.IsDone());
    own.Result();
    EXPECT_EQ(std::ranges::count(played, castSound), 1) << "once, with the caster's effect";
    extra.GetNode().Destroy();
}

TEST_F(BoardFxTest, ACastWithoutAClipShowsOnlyItsTexts) {
    const int hero = Hero()->UnitIndex();
    const int foe = Foe()->UnitIndex();
    Node& aside = board->GetUnitByIndex(foe)->GetNode();
    // Moved aside so that a turn towards the foe would show; straight ahead, the rotation could
    // stay the same either way.
    aside.SetPosition(aside.Position() + Vec3(3, 0, 0));
    const Quat facing = Hero()->BoardUnitContainer().Rotation();
    UnitAction cast;
    cast.caster = {hero, true};
    cast.targetVFX = "spell_magic";
    cast.casterVFX = "spell_magic";
    // One blow would kill and the other be dodged, so a death or a dodge played by mistake would
    // show in the checks below.
    for (const UnitHitType type : {UnitHitType::Death, UnitHitType::Dodge}) {
        cast.actionAttackData.push_back(HitOn(foe, type));
        cast.actionAttackData.back().AddMessage("7", foe);
    }
    std::vector<int> landed;
    const Task<> played =
        game::PlayCastEffects(*board, cast, [&](UnitActionAttackData&, int target) { landed.push_back(target); });
    // Checked before any frame has run: the cast must finish within the call itself.
    EXPECT_TRUE(played.IsDone()) << "nothing to wait for";
    played.Result();
    EXPECT_EQ(landed, (std::vector<int>{UnitActionAttackData::NoUnit, UnitActionAttackData::NoUnit}))
        << "every hit's texts, once";
    // Gives anything started by mistake time to appear before its absence is checked.
    Run(1.0f);
    EXPECT_EQ(VFXManager::LiveCount(), 0) << "no effect";
    EXPECT_FALSE(Foe()->UnitPrefab()->IsDeadState()) << "no death";
    Animator* animator = Foe()->GetAnimator();
    ASSERT_NE(animator, nullptr);
    EXPECT_NE(animator->CurrentState().name, "Dodge") << "no dodge";
    EXPECT_GT(std::abs(glm::dot(Hero()->BoardUnitContainer().Rotation(), facing)), 0.9999f) << "no turn";
}

TEST_F(BoardFxTest, ACastsStatusEffectsShowInRoundsOnePerUnitAtATime) {
    const int foe = Foe()->UnitIndex();
    const int hero = Hero()->UnitIndex();
    AddEffect("test_status", {{{"Duration", "1"}}});
    UnitActionEffectData added;
    // The foe has two effects and the hero one, listed foe, foe, hero. The first round takes one
    // from each unit, "first" and "own"; "second" is left for the next round.
    for (const auto& [unit, text] :
         std::vector<std::pair<int, std::string>>{{foe, "first"}, {foe, "second"}, {hero, "own"}}) {
        EffectRecord record;
        record.TargetId = unit;
        record.VFX = "test_status";
        record.SetMessage(text);
        added.AddEffect(record);
    }
    Clock clock;
    std::vector<std::pair<std::string, double>> shown;
    const Task<> played = game::PlayStatusEffects(
        *board, {added}, [&](int, const EffectRecord& record) { shown.emplace_back(record.Message(), clock.now); });
    clock.Run(0.1);
    ASSERT_EQ(shown.size(), 2u) << "the first effect of each unit shows at once";
    EXPECT_EQ(shown[0].first, "first");
    EXPECT_EQ(shown[1].first, "own");
    // An effect of one second and a pause of half a second put the second round at 1.5. The checks
    // fall on either side: 0.1 + 1.2 = 1.3 is too early, and another 0.5 makes 1.8.
    clock.Run(1.2);
    EXPECT_EQ(shown.size(), 2u) << "the second waits for the first round to end and half a second more";
    clock.Run(0.5);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[2].first, "second");
    EXPECT_NEAR(shown[2].second - shown[0].second, 1.5, 0.1);
    clock.Run(2);
    EXPECT_TRUE(played.IsDone());
}

/// Notes what the replay asks of the views.
struct NotingStage : game::EmptyStage {
    std::vector<std::string> clips;
    std::vector<std::tuple<std::string, int, float>> stacked;
    int plain = 0;
    // Returns a finished task, so the replay never waits for a clip.
    Task<> PlayUnitClip(int, std::string clip) override {
        clips.push_back(std::move(clip));
        return {};
    }
    void FloatText(int, std::string, VOSpellHitType) override { ++plain; }
    bool dead = false;
    int deaths = 0;
    bool IsUnitDead(int) const override { return dead; }
    Task<> PlayDeath(int) override {
        ++deaths;
        return {};
    }
    /// An effect that never ends on its own.
    Task<> PlayEffect(int, std::string vfx) override { return vfx.empty() ? Task<>() : effectEnd.GetTask(); }
    // Completed by the test to end the effect that PlayEffect handed out; until then that effect
    // stays open.
    CompletionSource<> effectEnd;
    void FloatStackedText(int, std::string text, int row, float delay) override {
        stacked.emplace_back(std::move(text), row, delay);
    }
};

TEST_F(BoardFxTest, ActionsOfTheHeroStackTheirLinesPoseFallOnceAndLetEffectsRunOn) {
    NotingStage stage;
    const game::PlaybackContext context{&Env(), &stage, nullptr};
    Lifetime owner;
    PlayClassCellAction bonus;
    // Three lines and one heal text make rows 0 to 3, with delays of 0, 0.2, 0.4 and 0.6 seconds.
    bonus.effectRecord.Messages = {"+2 armour", "+1 card", "+5% crit"};
    bonus.healRecord = HealRecord{0, "+12"};
    const Task<game::ActionPostRun> played = game::PlayAction(owner.Token(), {bonus, {}, {}}, context);
    Run(0.1f);
    // Done after 0.1 seconds although the last line is delayed by 0.6: the delays are handed to
    // the stage, and the replay does not sit them out.
    ASSERT_TRUE(played.IsDone());
    EXPECT_EQ(played.Result(), game::ActionPostRun::Next);
    EXPECT_EQ(stage.plain, 0);
    ASSERT_EQ(stage.stacked.size(), 4u) << "three lines and the heal";
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(std::get<1>(stage.stacked[static_cast<std::size_t>(row)]), row);
        EXPECT_FLOAT_EQ(std::get<2>(stage.stacked[static_cast<std::size_t>(row)]), 0.2f * static_cast<float>(row));
    }
    EXPECT_EQ(std::get<0>(stage.stacked.back()), "+12");
    EXPECT_EQ(stage.clips, std::vector<std::string>{"power_up"});

    // Without a heal text the bonus's lines alone stack.
    stage.stacked.clear();
    bonus.healRecord = HealRecord{0, ""};
    game::PlayAction(owner.Token(), {bonus, {}, {}}, context).Forget();
    Run(0.1f);
    EXPECT_EQ(stage.stacked.size(), 3u);

    stage.clips.clear();
    game::PlayAction(owner.Token(), {ReturnToExplorationAction{}, {}, {}}, context).Forget();
    Run(0.1f);
    EXPECT_EQ(stage.clips, std::vector<std::string>{"battle_start"});

    // A status effect's text shows at once, and the replay does not wait for its visual.
    PlayerStatusEffectVFXAction status;
    status.record.TargetId = Hero()->UnitIndex();
    status.record.VFX = "spell_fire";
    status.record.SetMessage("Burning");
    stage.plain = 0;
    const Task<game::ActionPostRun> shown = game::PlayAction(owner.Token(), {status, {}, {}}, context);
    Run(0.1f);
    EXPECT_TRUE(shown.IsDone());
    EXPECT_EQ(stage.plain, 1);
    // The effect was still open when the action finished above; it is ended here, while the stage
    // still exists.
    stage.effectEnd.SetResult();

    // A hero felled by a blow has shown its death; one who fell otherwise shows it now, once.
    for (const bool dead : {true, false}) {
        stage.dead = dead;
        stage.deaths = 0;
        game::PlayAction(owner.Token(), {PlayPlayerDeathAction{}, {}, {}}, context).Forget();
        Run(0.1f);
        EXPECT_EQ(stage.deaths, dead ? 0 : 1);
        EXPECT_EQ(HasWarning(sandbox, "PlayPl..: already dead"), dead);
        // The second pass expects no warning, so the one from the first pass must not remain in
        // the log.
        sandbox.log.warnings.clear();
    }
}

/// Records when the foes appear and when their bars do; each appearance ends when the test says so.
struct SpawnStage : game::EmptyStage {
    std::vector<std::string> events;
    // Grows by one with each SpawnEnemy call, so entry i belongs to the i-th foe asked for, and
    // completing it lets that foe finish appearing.
    std::vector<CompletionSource<>> appearing;
    Task<> SpawnEnemy(UpdateEnemyData enemy, bool isNow) override {
        events.push_back(fmt::format("spawn {} {}", enemy.UnitIndex, isNow));
        return appearing.emplace_back().GetTask();
    }
    void AddEnemyBars(const std::vector<UpdateEnemyData>& enemies) override {
        // Notes one event per foe, so the order of the bars is checked but not whether they came
        // in one call or several.
        for (const UpdateEnemyData& enemy : enemies)
            events.push_back(fmt::format("bar {}", enemy.UnitIndex));
    }
};

TEST_F(BoardFxTest, FoesBarsShowOnceTheFoesHaveAppeared) {
    const std::vector<UpdateEnemyData> foes = Env().CreateUpdateEnemyData();
    ASSERT_FALSE(foes.empty());
    SpawnStage stage;
    const game::PlaybackContext context{&Env(), &stage, nullptr};
    Lifetime owner;
    // A summon of two: both appear together and only then get their bars, in order.
    std::vector<UpdateEnemyData> pair{foes.front(), foes.front()};
    // The two entries are copies of the same foe; a different index tells them apart in the
    // events.
    pair.back().UnitIndex = 77;
    const Task<game::ActionPostRun> spawned =
        game::PlayAction(owner.Token(), {SpawnEnemyAction{pair}, {}, {}}, context);
    Run(0.1f);
    EXPECT_EQ(stage.events,
              (std::vector<std::string>{fmt::format("spawn {} false", foes.front().UnitIndex), "spawn 77 false"}));
    // Only the first foe is done here. Both spawns were already asked for, so this isolates the
    // wait for the second.
    stage.appearing[0].SetResult();
    Run(0.1f);
    EXPECT_EQ(stage.events.size(), 2u) << "no bar while a foe still appears";
    stage.appearing[1].SetResult();
    Run(0.1f);
    ASSERT_TRUE(spawned.IsDone());
    EXPECT_EQ(stage.events,
              (std::vector<std::string>{fmt::format("spawn {} false", foes.front().UnitIndex), "spawn 77 false",
                                        fmt::format("bar {}", foes.front().UnitIndex), "bar 77"}));

    // A resumed fight loads its foes one by one, each bar once its foe is loaded.
    stage.events.clear();
    // Emptied so that the entries line up with the foes of the resumed fight from 0 again.
    stage.appearing.clear();
    const Task<game::ActionPostRun> resumed = game::PlayAction(owner.Token(), {NowInitCombatAction{}, {}, {}}, context);
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < foes.size(); ++i) {
        // These frames let the replay react to the foe completed in the pass before: its bar
        // appears, then the next spawn is asked for. Both are compared together, and the size
        // check shows that no later foe was started early.
        Run(0.1f);
        expected.push_back(fmt::format("spawn {} true", foes[i].UnitIndex));
        EXPECT_EQ(stage.events, expected);
        ASSERT_EQ(stage.appearing.size(), i + 1);
        stage.appearing[i].SetResult();
        expected.push_back(fmt::format("bar {}", foes[i].UnitIndex));
    }
    // The last foe's bar has no following pass to show it, so it needs these frames of its own.
    Run(0.1f);
    ASSERT_TRUE(resumed.IsDone());
    EXPECT_EQ(stage.events, expected);
}

} // namespace
} // namespace vm::test
