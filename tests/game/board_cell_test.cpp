#include "board_fixture.h"
#include "engine/assets/catalogue.h"
#include "engine/particles/particle_system.h"
#include "engine/ui/theme.h"
#include "game/combat/board/board_marks.h"
#include "game/combat/board/board_unit.h"
#include "game/combat/board/cell_content_view.h"

namespace vm::test {
namespace {

using game::CellContentView;
using game::CombatBoard;
using game::HexagonalCell;
using game::SelectCellEffectPrefab;
using game::SpellboxComponent;

/// Single cells of each sort, a row apart, loaded as the board loads them.
class BoardCellTest : public BoardFixture {
protected:
    void Build(std::vector<BoardCellData> cells) {
        VOBoardMap map;
        map.Biome = BoardMapBiome::Icecrown;
        for (const BoardCellData& entry : cells)
            map.Cells.push_back(entry.Cell);
        board = &CombatBoard::Create();
        const Task<> built = board->InitHexagonalBoard(map, cells, 0, 0, false);
        Run(0.2f);
        built.Result();
    }
    static BoardCellData At(BoardCellType type, int y, bool completed = false, std::string data = {}) {
        return {VOBoardCell(type, std::move(data), 0, y), completed};
    }
};

TEST_F(BoardCellTest, FogSparksAndShopsFollowTheCellsState) {
    Build({At(BoardCellType::Start, 0), At(BoardCellType::DeathToken, 1), At(BoardCellType::ShopSpell, 4),
           At(BoardCellType::Secret, 5), At(BoardCellType::Secret, 6, true), At(BoardCellType::Empty, 2, true)});
    HexagonalCell& token = *board->GetCell(0, 1);
    HexagonalCell& shop = *board->GetCell(0, 4);
    HexagonalCell& secret = *board->GetCell(0, 5);
    HexagonalCell& used = *board->GetCell(0, 6);

    EXPECT_FALSE(token.HaveClouds()) << "a death token allows no fog";
    EXPECT_TRUE(token.AreSparksPlaying()) << "a death token without fog sparkles at once";
    EXPECT_TRUE(shop.HaveClouds());
    EXPECT_EQ(shop.CloudLook(), "_shop");
    EXPECT_TRUE(shop.Content()->GetNode().IsActive()) << "a shop shows through its fog";
    EXPECT_TRUE(shop.IsContentVisible());
    EXPECT_FALSE(secret.Content()->GetNode().IsActive());
    EXPECT_TRUE(secret.CloudLook() == "1" || secret.CloudLook() == "2");
    EXPECT_FALSE(secret.AreSparksPlaying());
    EXPECT_FALSE(used.HaveClouds()) << "a used cell has no fog";
    EXPECT_FALSE(used.AreSparksPlaying());

    secret.RevealClouds();
    Run(0.6f);
    EXPECT_EQ(secret.CloudLook(), "_player_range");
    EXPECT_TRUE(secret.InPlayerRange());
    EXPECT_TRUE(secret.Content()->GetNode().IsActive());
    EXPECT_TRUE(secret.AreSparksPlaying());
    secret.SetCompleted();
    secret.SetCompleted();
    EXPECT_FALSE(secret.AreSparksPlaying());
    secret.HideClouds();
    Run(0.6f);
    EXPECT_FALSE(secret.HaveClouds());
    EXPECT_FALSE(secret.Clouds().IsActive());

    // Fog that is gone cannot be lifted again; the error stays with the fire-and-forget call.
    board->GetCell(0, 2)->RevealClouds();
    Run(0.1f);
    EXPECT_FALSE(board->GetCell(0, 2)->HaveClouds());
}

TEST_F(BoardCellTest, TheFlightsOfACellLastTheirTimeAndNeedALoadedCell) {
    Build({At(BoardCellType::Start, 0), At(BoardCellType::Empty, 1)});
    HexagonalCell& cell = *board->GetCell(0, 1);
    const Sequence out = Tweens::NewSequence();
    EXPECT_FLOAT_EQ(cell.PlayHideAnimation(out, 1.0f), 1.5f);
    const Sequence in = Tweens::NewSequence();
    EXPECT_FLOAT_EQ(cell.PlayShowAnimation(in, 1.0f), 1.6f);
    in.Play();
    Run(2.0f);
    EXPECT_EQ(cell.Container().LocalScale(), Vec3(1));
    out.Kill();
    cell.Clear();
    EXPECT_THROW(cell.PlayHideAnimation(Tweens::NewSequence(), 0), Error);
}

TEST_F(BoardCellTest, ASecretTurnsIntoWhatItHidAndABadOneBurstsOtherwise) {
    Build({At(BoardCellType::Start, 0), At(BoardCellType::Secret, 1)});
    HexagonalCell& cell = *board->GetCell(0, 1);
    auto& secret = dynamic_cast<game::SurpriseCellContentView&>(*cell.Content());
    const Task<> swap = cell.PlaySurprise("Objects/CombatBase/Contents/UndefinedBonus.prefab", false);
    EXPECT_FALSE(secret.IsSurpriseGood);
    Run(0.6f);
    ASSERT_NE(secret.GetNode().Find("BadBurst"), nullptr);
    EXPECT_GT(secret.GetNode().Find("BadBurst")->Get<ParticleSystem>()->LiveCount(), 0) << "the bad burst plays";
    Run(5.5f);
    ASSERT_TRUE(swap.IsDone());
    swap.Result();
    ASSERT_NE(cell.Content(), nullptr);
    EXPECT_NE(cell.Content(), &secret);
    EXPECT_GT(cell.Content()->GetNode().LocalScale().x, 0.5f);
}

TEST_F(BoardCellTest, TheTargetRingAndTheSpellBoxShowWhatTheyAreTold) {
    Build({At(BoardCellType::Start, 0)});
    Node& ring = Catalogue::Get<Prefab>("Objects/CombatBase/SelectCellEffect.prefab")->Instantiate();
    SelectCellEffectPrefab& effect = *ring.Get<SelectCellEffectPrefab>();
    effect.UpdateEffect(false, true);
    EXPECT_FALSE(effect.IsActiveEffect());
    EXPECT_TRUE(effect.IsPrimaryTarget());
    effect.UpdateEffect(true, false);
    EXPECT_TRUE(effect.IsActiveEffect());
    EXPECT_FALSE(effect.IsPrimaryTarget());
    EXPECT_EQ(effect.RingColor(), ui::theme::Lilac);

    Node& box = Catalogue::Get<Prefab>("Objects/CombatBase/Contents/Spellbox.prefab")->Instantiate();
    SpellboxComponent& spellbox = *box.Get<SpellboxComponent>();
    VOBoardSpellbox row;
    row.RandomRarities = {TRarity::Common, TRarity::Rare, TRarity::Epic};
    row.SpellsCount = 2;
    row.CanSelect = true;
    spellbox.SetSpellbox(row);
    EXPECT_EQ(spellbox.ShownCards(), 3);
    EXPECT_EQ(spellbox.ShownMarker(), SpellboxComponent::Marker::Select);
    row.CanSelect = false;
    row.RandomRarities = {TRarity::Legend, TRarity::Legend};
    spellbox.SetSpellbox(row);
    Run(0.1f);
    EXPECT_EQ(spellbox.ShownCards(), 2);
    EXPECT_EQ(spellbox.ShownMarker(), SpellboxComponent::Marker::TwoCards);
    row.RandomRarities.clear();
    EXPECT_THROW(spellbox.SetSpellbox(row), Error);
    row.RandomRarities = {TRarity::All};
    EXPECT_THROW(spellbox.SetSpellbox(row), Error);
}

} // namespace
} // namespace vm::test
