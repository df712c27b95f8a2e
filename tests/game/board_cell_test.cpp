/*
 * Builds small boards and checks how single cells behave: their fog and sparks, their flights, the
 * swapping of a secret's content, their sounds, and the ring and spell box that stand on them. A
 * test lists its cells, Build loads them through the fixture, and GetCell finds them again by
 * column and row. Animated work starts as a sequence or task and moves on only while Run advances
 * the frames, so the times passed to Run are part of what is checked. Asking a finished task for
 * its Result brings out an error it ended with.
 */
#include "board_fixture.h"
#include "engine/assets/catalogue.h"
#include "engine/audio/audio.h"
#include "engine/particles/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/ui/theme.h"
#include "game/combat/board/board_marks.h"
#include "game/combat/board/board_unit.h"
#include "game/combat/board/cell_content_view.h"
#include "kit/quorvane.h"
#include "rules/config/conf.h"

namespace vm::test {
namespace {

using game::CellContentView;
using game::HexagonalCell;
using game::SelectCellEffectPrefab;
using game::SpellboxComponent;

/// Single cells of each sort, a row apart, loaded as the board loads them.
class BoardCellTest : public BoardFixture {
protected:
    void Build(const std::vector<BoardCellData>& cells) { BuildCells(cells, BoardMapBiome::Icecrown); }
    // Places the cell in column 0, so that row y is enough to find it again with GetCell(0, y).
    static BoardCellData At(BoardCellType type, int y, bool completed = false, std::string data = {}) {
        return {VOBoardCell(type, std::move(data), 0, y), completed};
    }
};

TEST_F(BoardCellTest, FogSparksAndShopsFollowTheCellsState) {
    // The rows are given out of order and the cells are found by position, so the order of this
    // list does not matter to the checks. Row 2 is a completed cell kept for the last step.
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
    // A plain cell gets one of two fog looks, so the test accepts either.
    EXPECT_TRUE(secret.CloudLook() == "1" || secret.CloudLook() == "2");
    EXPECT_FALSE(secret.AreSparksPlaying());
    EXPECT_FALSE(used.HaveClouds()) << "a used cell has no fog";
    EXPECT_FALSE(used.AreSparksPlaying());

    secret.RevealClouds();
    // Lifting the fog is animated; after 0.6 seconds the cell has the look of one within the
    // hero's sight, and its content and sparks are on.
    Run(0.6f);
    EXPECT_EQ(secret.CloudLook(), "_player_range");
    EXPECT_TRUE(secret.InPlayerRange());
    EXPECT_TRUE(secret.Content()->GetNode().IsActive());
    EXPECT_TRUE(secret.AreSparksPlaying());
    secret.SetCompleted();
    // Completing a cell a second time must change nothing, and in particular not fail or start the
    // sparks again.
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
    // The second argument is the time in the sequence at which the flight starts, and the result
    // is the time at which it ends. Hiding from 1.0 ends at 1.5, and showing from 1.0 ends at 1.6,
    // so a caller can chain the next step on the result.
    EXPECT_FLOAT_EQ(cell.PlayHideAnimation(out, 1.0f), 1.5f);
    const Sequence in = Tweens::NewSequence();
    EXPECT_FLOAT_EQ(cell.PlayShowAnimation(in, 1.0f), 1.6f);
    in.Play();
    // Runs past the 1.6 seconds of the show, so the full scale below is the end of the flight and
    // not a point on the way.
    Run(2.0f);
    EXPECT_EQ(cell.Container().LocalScale(), Vec3(1));
    out.Kill();
    // Clear takes the loaded content away, and a flight asked for afterwards throws instead of
    // returning a time.
    cell.Clear();
    EXPECT_THROW(cell.PlayHideAnimation(Tweens::NewSequence(), 0), Error);
}

TEST_F(BoardCellTest, ASecretTurnsIntoWhatItHidAndABadOneBurstsOtherwise) {
    Build({At(BoardCellType::Start, 0), At(BoardCellType::Secret, 1)});
    HexagonalCell& cell = *board->GetCell(0, 1);
    // The cast is to a reference, so a content of another type throws here instead of leaving a
    // null to be used later.
    auto& secret = dynamic_cast<game::SurpriseCellContentView&>(*cell.Content());
    const Task<> swap = cell.PlaySurprise("Objects/CombatBase/Contents/UndefinedBonus.prefab", false);
    EXPECT_FALSE(secret.IsSurpriseGood);
    // Early enough that the old content is still there with its burst. The run that follows takes
    // the total to 6.1 seconds, by which time the swap has finished.
    Run(0.6f);
    ASSERT_NE(secret.GetNode().Find("BadBurst"), nullptr);
    EXPECT_GT(secret.GetNode().Find("BadBurst")->Get<ParticleSystem>()->LiveCount(), 0) << "the bad burst plays";
    Run(5.5f);
    ASSERT_TRUE(swap.IsDone());
    swap.Result();
    ASSERT_NE(cell.Content(), nullptr);
    // By now secret may refer to a content that is gone, so just its address is compared and
    // nothing is read through it.
    EXPECT_NE(cell.Content(), &secret);
    EXPECT_GT(cell.Content()->GetNode().LocalScale().x, 0.5f);
}

// A reveal whose new content takes too long to grow is reported, once, and finished anyway.
TEST_F(BoardCellTest, ASwapThatOverrunsIsReportedAndStillEnds) {
    Build({At(BoardCellType::Start, 0), At(BoardCellType::Secret, 1)});
    // Makes the new content grow for far longer than a swap is allowed to take, so that the swap
    // meets its time limit.
    Conf::GameplayConfig.SurpriseBoxContentAppearance = 20;
    HexagonalCell& cell = *board->GetCell(0, 1);
    // Held as a Ref so that the test can still ask after the swap whether the old node was
    // destroyed.
    const Ref<Node> secret(cell.Content()->GetNode());
    std::vector<std::string> facts;
    const Connection heard =
        Quorvane::EventSent().Subscribe([&](const std::string& key, const Json::Members&) { facts.push_back(key); });
    const Task<> swap = cell.SwapContent("Objects/CombatBase/Contents/UndefinedBonus.prefab");
    // The limit lies between the two runs: at 4 seconds the swap is still waiting and has reported
    // nothing, at 7 it has given up waiting and ended without an error.
    Run(4.0f);
    EXPECT_FALSE(swap.IsDone());
    EXPECT_TRUE(facts.empty());
    Run(3.0f);
    ASSERT_TRUE(swap.IsDone());
    swap.Result();
    // Compares the whole list, so a second report of the same overrun, or an event of another
    // kind, fails too.
    EXPECT_EQ(facts, std::vector<std::string>{"[HexagonalCell] SwapContent: timeout"});
    EXPECT_TRUE(!secret || secret->IsDestroyed()) << "the old content goes all the same";
    ASSERT_NE(cell.Content(), nullptr);
    EXPECT_NE(&cell.Content()->GetNode(), secret.Get());
}

// A camp, a trap, an altar, a shop or a secret each sounds its own way as it is taken, and each sound is one the game
// has: a sound is heard only when its recipe exists.
TEST_F(BoardCellTest, EachContentSoundsItsOwnWayAsItIsTaken) {
    Build({At(BoardCellType::Start, 0)});
    std::vector<std::string> played;
    const Connection heard = Audio::Played().Subscribe([&](const std::string& key) { played.push_back(key); });
    // Activates one prefab off the board and returns the first sound heard within 0.1 seconds.
    // Words in brackets stand for a prefab with no view or no sound, so a failure shows which of
    // the two it was. The optional flag is for the secret, whose sound depends on whether it was
    // good; passing it for another content makes the cast throw.
    const auto activate = [&](const std::string& key, std::optional<bool> good = {}) {
        played.clear();
        Node& node = Catalogue::Get<Prefab>(key)->Instantiate();
        auto* view = node.Get<CellContentView>();
        if (!view)
            return std::string("(no view)");
        if (good)
            dynamic_cast<game::SurpriseCellContentView&>(*view).IsSurpriseGood = *good;
        view->PlayAnimation().Forget();
        Run(0.1f);
        // Destroyed before the next prefab is tried, so that its remaining effects do not run on
        // beside it.
        node.Destroy();
        return played.empty() ? std::string("(silent)") : played.front();
    };
    const std::string prefix = "Objects/CombatBase/Contents/";
    for (const auto& [model, sound] :
         std::vector<std::pair<std::string, std::string>>{{"GoldChest3", "Sounds/Board/ChestOpen"},
                                                          {"Monster4", "Sounds/Board/Camp"},
                                                          {"TrapBurnCard", "Sounds/Board/Trap"},
                                                          {"BuffHeal", "Sounds/Board/Altar"},
                                                          {"Spellbox", "Sounds/Board/Tome"},
                                                          {"CardUpgrade", "Sounds/Board/Anvil"},
                                                          {"ShopCards", "Sounds/Board/Stall"},
                                                          {"DeathToken", "Sounds/Board/Spirit"}})
        EXPECT_EQ(activate(prefix + model + ".prefab", {}), sound) << model;
    EXPECT_EQ(activate(prefix + "Surprise.prefab", true), "Sounds/Board/SecretGood");
    EXPECT_EQ(activate(prefix + "Surprise.prefab", false), "Sounds/Board/SecretBad");
    // Walks the catalogue and not a list, so a content prefab added later is checked without
    // touching this test. Prefabs with the three name endings below are left out.
    for (const AssetLocation& content : Catalogue::Matching(prefix + "*"))
        if (content.Is<Prefab>() && !content.id.ends_with("vfx_HEX.prefab") && !content.id.ends_with("Start.prefab") &&
            !content.id.ends_with("Open.prefab"))
            EXPECT_NE(activate(content.id), "(silent)") << content.id;
}

// Every sort of cell shows its own content on the board once its fog has lifted: camps by size, boss and end, chests
// by their gold, the traps, the altars, the shops, the tomes and anvils, the secret and the death token.
TEST_F(BoardCellTest, EveryKindOfCellShowsItsContentOnTheBoard) {
    struct Kind {
        BoardCellType type;
        const char* data;
    };
    const std::vector<Kind> kinds{{BoardCellType::Enemy, "100000"},
                                  {BoardCellType::Enemy, "111000"},
                                  {BoardCellType::Enemy, "111100"},
                                  {BoardCellType::Enemy, "111110"},
                                  {BoardCellType::Enemy, "002000"},
                                  {BoardCellType::Chest, "gold1"},
                                  {BoardCellType::Chest, "gold3"},
                                  {BoardCellType::Chest, "gold5"},
                                  {BoardCellType::PrizeChest, "equip_random_common"},
                                  {BoardCellType::Trap, "secret_spells"},
                                  {BoardCellType::Trap, "secret_damage"},
                                  {BoardCellType::Trap, "secret_debuff_ap"},
                                  {BoardCellType::Buff, "spring"},
                                  {BoardCellType::Buff, "damage_buff"},
                                  {BoardCellType::Buff, "health_buff"},
                                  {BoardCellType::Buff, "magick_buff"},
                                  {BoardCellType::Buff, "defence_buff"},
                                  {BoardCellType::ClassBonus, ""},
                                  {BoardCellType::SpellBox, "common_box"},
                                  {BoardCellType::ShopSphere, ""},
                                  {BoardCellType::ShopSpell, ""},
                                  {BoardCellType::CardLevelUp, "select"},
                                  {BoardCellType::CardLevelUp, "random"},
                                  {BoardCellType::Secret, ""},
                                  {BoardCellType::DeathToken, ""},
                                  {BoardCellType::Enemy, "101000"}};
    std::vector<BoardCellData> cells{At(BoardCellType::Start, 0)};
    // Fills three columns row by row from row 1, since the start has row 0. Kind 7 gets column 7 %
    // 3 - 1 = 0 and row 1 + 7 / 3 = 3; the last, 25, lands in column 0 of row 9.
    for (std::size_t i = 0; i < kinds.size(); ++i)
        cells.push_back(
            {VOBoardCell(kinds[i].type, kinds[i].data, static_cast<int>(i % 3) - 1, 1 + static_cast<int>(i / 3)),
             false});
    Build(cells);
    // A reach of 100 is far beyond the nine rows in use, so the fog lifts from the whole board at
    // once.
    board->SyncClouds(100);
    Run(1.0f);
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        // Shifted by one because the start cell comes first in cells but is not in kinds.
        const VOBoardCell& cell = cells[i + 1].Cell;
        const HexagonalCell& view = *board->GetCell(cell.PosX, cell.PosY);
        SCOPED_TRACE(fmt::format("{} {}", VOBoardCell::ConvertCellType(cell.Type), cell.Data()));
        ASSERT_NE(view.Content(), nullptr);
        EXPECT_TRUE(view.Content()->GetNode().IsActiveInHierarchy());
        EXPECT_FALSE(view.Clouds().IsActive());
    }
    // A warning logged while the cells were built or shown fails the test, even when the checks
    // above found their content.
    for (const std::string& warning : sandbox.log.warnings)
        ADD_FAILURE() << warning;
    // Three rows of three at a time, as a player scrolls up the board.
    for (const int row : {2, 5, 8}) {
        board->CameraRig().UpdateRegionCamera(game::Board::ConvertToLocalPosition(0, row));
        Run(0.2f);
        // The pictures are for looking at and nothing is compared with them. Rows 2, 5 and 8 are
        // the middles of rows 1 to 3, 4 to 6 and 7 to 9.
        Renderer::Capture({540, 960})
            .SavePng(Path(testing::TempDir()) / fmt::format("vellmoor_cell_kinds_{}.png", row));
    }
}

TEST_F(BoardCellTest, TheTargetRingAndTheSpellBoxShowWhatTheyAreTold) {
    Build({At(BoardCellType::Start, 0)});
    Node& ring = Catalogue::Get<Prefab>("Objects/CombatBase/SelectCellEffect.prefab")->Instantiate();
    SelectCellEffectPrefab& effect = *ring.Get<SelectCellEffectPrefab>();
    // The first argument says whether the effect is active, the second whether the cell is the
    // primary target. The two calls use opposite values, so swapped arguments would be caught.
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
    // The cards shown follow the number of rarities and not SpellsCount: three here, although the
    // count is 2. While a choice is allowed the marker says so, and the count does not show.
    EXPECT_EQ(spellbox.ShownCards(), 3);
    EXPECT_EQ(spellbox.ShownMarker(), SpellboxComponent::Marker::Select);
    row.CanSelect = false;
    row.RandomRarities = {TRarity::Legend, TRarity::Legend};
    spellbox.SetSpellbox(row);
    Run(0.1f);
    EXPECT_EQ(spellbox.ShownCards(), 2);
    // With no choice to make, the marker falls back to the count of 2 that the row still carries.
    EXPECT_EQ(spellbox.ShownMarker(), SpellboxComponent::Marker::TwoCards);
    row.RandomRarities.clear();
    // A box needs at least one rarity, and TRarity::All is not one that a card can have; both are
    // refused with an error.
    EXPECT_THROW(spellbox.SetSpellbox(row), Error);
    row.RandomRarities = {TRarity::All};
    EXPECT_THROW(spellbox.SetSpellbox(row), Error);
}

} // namespace
} // namespace vm::test
