#include "board_fixture.h"
#include "engine/assets/catalogue.h"
#include "engine/models/model_properties.h"
#include "engine/particles/particle_system.h"
#include "game/combat/board/board_unit.h"
#include "game/combat/board/combat_scene.h"
#include "game/combat/fx/cast_playback.h"
#include "game/combat/fx/vfx_manager.h"

#include <algorithm>

namespace vm::test {
namespace {

using game::BoardUnit;
using game::VFXController;
using game::VFXHandler;
using game::VFXManager;

/// An effect made in code: one child node per element, with the element's settings as its properties.
void AddEffect(const std::string& name, std::vector<ModelProperties::Values> elements, std::string type = "") {
    Catalogue::AddPrefab("VFX/" + name + ".prefab", [elements, type](Node& root) {
        if (!type.empty())
            root.Add<ModelProperties>(ModelProperties::Values{{"type", type}});
        for (std::size_t i = 0; i < elements.size(); ++i)
            root.AddChild(fmt::format("Element{}", i)).Add<ModelProperties>(elements[i]);
        VFXController::Decorate(root);
    });
}

bool HasWarning(const Sandbox& sandbox, std::string_view text) {
    return std::ranges::any_of(sandbox.log.warnings,
                               [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

class BoardFxTest : public BoardFixture {
protected:
    void SetUp() override {
        OpenFight(4, BoardMapBiome::Forest);
        board->EnterCombat(true).Result();
        for (const UpdateEnemyData& enemy : Env().CreateUpdateEnemyData())
            board->SpawnEnemy(enemy, true).Forget();
        Run(0.3f);
    }
    void TearDown() override { VFXManager::Reset(); }
    Ref<BoardUnit> Foe() { return Ref<BoardUnit>(*board->GetUnitByIndex(Env().Enemies().front()->UnitIndex())); }
    Ref<BoardUnit> Hero() { return Ref<BoardUnit>(board->PlayerUnit()); }
    static Node* Instance() { return Scene::Root().Find("test_sequence"); }
};

TEST_F(BoardFxTest, AnEffectPlaysItsElementsInTurnAndItsOneImpactHitsTheTarget) {
    AddEffect("test_sequence", {{{"Duration", "1"}}, {{"HaveImpact", "1"}}});
    const std::shared_ptr<game::VFXLoader> vfx = VFXManager::LoadVFX("test_sequence").Result();
    EXPECT_FALSE(vfx->IsSceneEffect());
    const auto handler = std::make_shared<VFXHandler>(UnitActionAttackData{});
    std::vector<int> hits;
    const Connection heard = handler->OnHitTargetEvent.Subscribe([&](VFXHandler&, int unit) { hits.push_back(unit); });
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
    VFXManager::Play(nullptr, scene, arena, Hero(), Foe(), Vec3(5, 0, 0)).Forget();
    const Node* placed = arena.GetNode().Find("Element0");
    ASSERT_NE(placed, nullptr);
    const Vec3 expected(5, arena.GetVFXPosition().y, arena.GetVFXPosition().z);
    EXPECT_LT(glm::distance(placed->Position(), expected), 1e-3f);
    Run(1.5f);
}

TEST_F(BoardFxTest, AnEffectOnAFighterGoesWithItsFighter) {
    const std::shared_ptr<game::VFXLoader> fire = VFXManager::LoadVFX("spell_fire").Result();
    const Ref<BoardUnit> foe = Foe();
    const Task<> played =
        VFXManager::Play(std::make_shared<VFXHandler>(), fire, {}, Hero(), foe, foe->BoardUnitContainer().Position());
    Run(0.2f);
    EXPECT_GT(VFXManager::LiveCount(), 0);
    EXPECT_FALSE(foe->BoardUnitContainer().GetAllInChildren<ParticleSystem>().empty() &&
                 Hero()->BoardUnitContainer().GetAllInChildren<ParticleSystem>().empty())
        << "the bolt hangs on the caster";
    board->MoveToRemoveEnemy(foe->UnitIndex());
    foe->GetNode().Destroy();
    Run(3.0f);
    ASSERT_TRUE(played.IsDone());
    EXPECT_NO_THROW(played.Result());
    EXPECT_EQ(VFXManager::LiveCount(), 0);
}

TEST_F(BoardFxTest, ACastFliesLandsEachHitOnceAndTheKilledDissolve) {
    const int foe = Foe()->UnitIndex();
    const int hero = Hero()->UnitIndex();
    UnitAction cast;
    cast.caster = {hero, true};
    cast.animation = "cast";
    cast.targetVFX = "spell_magic";
    UnitActionAttackData hit;
    hit.targets = {foe};
    hit.SetUnitHitType(foe, UnitHitType::Death);
    hit.AddMessage("12", foe);
    cast.actionAttackData.push_back(hit);
    std::vector<int> landed;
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
    BoardUnit* killed = board->GetUnitByIndex(foe);
    ASSERT_NE(killed, nullptr);
    EXPECT_TRUE(killed->UnitPrefab()->IsDeadState());
    for (MeshRenderer* renderer : killed->UnitPrefab()->MeshRenderers())
        if (renderer->GetNode().IsActiveInHierarchy())
            EXPECT_FLOAT_EQ(renderer->material.dissolveAmount, 1);

    // A missing effect is warned of, and the cast and a status effect still play out.
    cast.targetVFX = "no_such_effect";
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
    const Task<> shield = VFXManager::PlayShieldEffect(Hero(), true);
    Run(2.0f);
    ASSERT_TRUE(shield.IsDone());
    shield.Result();
    EXPECT_TRUE(VFXManager::IsLoaded());

    EXPECT_TRUE(VFXManager::PlayDissolveEffect({}, 1, Ease::Linear, "test").empty());
    std::vector<Ref<MeshRenderer>> renderers;
    for (MeshRenderer* renderer : Foe()->UnitPrefab()->MeshRenderers())
        renderers.emplace_back(*renderer);
    renderers.emplace_back();
    const std::vector<Task<>> tweens = VFXManager::PlayDissolveEffect(renderers, 1, Ease::InCubic, "test");
    EXPECT_EQ(tweens.size(), renderers.size() - 1) << "a renderer that is gone is reported and skipped";
    Run(0.5f);
    EXPECT_LT(renderers.front()->material.dissolveAmount, 0.5f) << "cubic ease-in starts slowly";
    Run(0.6f);
    EXPECT_FLOAT_EQ(renderers.front()->material.dissolveAmount, 1);
    VFXManager::UnloadCombatVFX();
    EXPECT_FALSE(VFXManager::IsLoaded());
}

} // namespace
} // namespace vm::test
