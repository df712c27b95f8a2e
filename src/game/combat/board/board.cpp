/*
 * Builds and tears down the hex board view and answers questions about its cells.
 * InitHexagonalBoard clears the old board, stores the map and hero position, places background and
 * arena, then loads the cell views together and waits for them. Each view's events run back
 * through the board's own events. The cells list, the map and the hero position are the shared
 * state: lookups, clickability and clouds are worked out from them, and list entries may be empty
 * or not yet hold data, so the loops test for both.
 */
#include "game/combat/board/board.h"

#include "base/error.h"
#include "base/log.h"
#include "base/random.h"
#include "engine/assets/catalogue.h"
#include "game/combat/board/board_camera.h"
#include "game/combat/board/combat_scene.h"
#include "game/combat/board/hexagonal_cell.h"

namespace vm::game {
namespace {

constexpr int ArenaVariants = 5;
/// Rows ahead of the hero that are in sight: the hero's own and the next two.
constexpr int RangeRows = 3;

} // namespace

// Defined here because the header only forward-declares the camera, arena and cell types that the
// members refer to.
Board::Board() = default;
Board::~Board() = default;

// These containers outlive ClearBoard, which empties the board without removing them; LoadScene
// and CreateCell dereference them, so attaching must come first.
void Board::OnAttached() {
    Node& node = GetNode();
    m_BoardCellContainer = node.AddChild("Cells");
    m_CombatContainer = node.AddChild("Combat");
    _camera = BoardCamera::Create(node);
}

BoardCamera& Board::CameraRig() const {
    return *_camera;
}

CombatScene* Board::GetCombatScene() const {
    return combatScene ? combatScene->Get<CombatScene>() : nullptr;
}

Task<> Board::InitHexagonalBoard(VOBoardMap source, std::vector<BoardCellData> cellList, int playerPositionX,
                                 int playerPositionY, bool isEditor, int arenaVariant) {
    ClearBoard();
    // The map and position are set after ClearBoard, which resets them, and before LoadScene and
    // CreateCell, which read them.
    mapSource = std::move(source);
    m_PositionX = playerPositionX;
    m_PositionY = playerPositionY;
    LoadScene(arenaVariant);
    std::vector<Task<>> loads;
    for (const BoardCellData& entry : cellList) {
        const VOBoardCell& cell = entry.Cell;
        const bool isPlayerCell = cell.PosX == playerPositionX && cell.PosY == playerPositionY;
        // Only rows strictly ahead of the hero can be clouded: with the hero in row 2, an
        // uncompleted cell in row 3 may be, one in row 2 is not.
        const bool haveClouds = !isEditor && !entry.IsCompleted && playerPositionY < cell.PosY && cell.IsAllowClouds();
        loads.push_back(CreateCell(entry, !isPlayerCell, haveClouds, isEditor));
    }
    co_await WhenAll(std::move(loads));
    m_BoardCellContainer->SetLocalPosition(Vec3(0));
    GetNode().SetLocalPosition(Vec3(0));
    GetNode().SetLocalRotation(Quat(1, 0, 0, 0));
    OnInited();
}

void Board::LoadScene(int arenaVariant) {
    const std::string biome = VOBoardMap::GetBiomePath(mapSource->Biome);
    const std::string backgroundKey = "Objects/Biomes/Background/" + biome + "Background.prefab";
    if (const auto background = Catalogue::Find<Prefab>(backgroundKey)) {
        Node& placed = background->Instantiate(GetNode());
        scene = placed;
        scenePos = placed.LocalPosition();
    } else {
        Log::Warning("The background {} is missing", backgroundKey);
    }
    const auto arenaKeyOf = [&biome](int variant) {
        return fmt::format("Objects/Biomes/Combat/{}/CombatArena{}.prefab", biome, variant);
    };
    // A requested variant is kept only if it is from 1 to 5 and the biome has its prefab;
    // otherwise one is drawn. The check below covers a draw that the biome lacks by falling back
    // to 1.
    _arenaVariant =
        arenaVariant >= 1 && arenaVariant <= ArenaVariants && Catalogue::Exists<Prefab>(arenaKeyOf(arenaVariant))
            ? arenaVariant
            : Random::ForViews().Next(1, ArenaVariants + 1);
    if (!Catalogue::Exists<Prefab>(arenaKeyOf(_arenaVariant)))
        _arenaVariant = 1;
    const std::string arenaKey = arenaKeyOf(_arenaVariant);
    Node* arena = nullptr;
    if (const auto prefab = Catalogue::Find<Prefab>(arenaKey)) {
        arena = &prefab->Instantiate(*m_CombatContainer);
    } else {
        Log::Warning("The arena {} is missing", arenaKey);
        // An empty node stands in for a missing arena, so that CombatScene is attached either way
        // and GetCombatScene has something to find.
        arena = &m_CombatContainer->AddChild("Arena");
    }
    arena->SetName("Arena");
    CombatScene::Attach(*arena);
    arena->SetActive(false);
    combatScene = *arena;
}

void Board::InitCameraPosition() {
    _camera->UpdateRegionCamera(ConvertToLocalPosition(m_PositionX, m_PositionY));
}

void Board::ClearBoard() {
    for (auto it = cells.rbegin(); it != cells.rend(); ++it)
        if (*it) {
            (*it)->Clear();
            (*it)->GetNode().Destroy();
        }
    cells.clear();
    if (scene)
        scene->Destroy();
    scene = nullptr;
    if (combatScene)
        combatScene->Destroy();
    combatScene = nullptr;
    _arenaVariant = 0;
    mapSource.reset();
    m_PositionX = 0;
    m_PositionY = 0;
}

Task<> Board::CreateCell(BoardCellData cellData, bool showContent, bool haveClouds, bool isEditor) {
    HexagonalCell& cell = HexagonalCell::Create(*m_BoardCellContainer);
    cell.OnClick.Add(this, [this](HexagonalCell& clicked) { OnClickCellHandler(clicked); });
    cell.OnRefusedClick.Add(this, [this](HexagonalCell& clicked) { OnRefusedClickCell(clicked); });
    cell.OnLongPressStarted.Add(this, [this](HexagonalCell& pressed) { OnCellLongPressStarted(pressed); });
    cell.OnLongPressEnded.Add(this, [this](HexagonalCell& pressed) { OnCellLongPressEnded(pressed); });
    // Listed before its content is awaited, so that ClearBoard also reaches a view that is still
    // loading.
    cells.emplace_back(cell);
    cell.GetNode().SetActive(true);
    cell.GetNode().SetLocalPosition(ConvertToLocalPosition(cellData.Cell.PosX, cellData.Cell.PosY));
    // Worked out before the call that moves cellData away. With the hero in row 2 the limit is 5,
    // so rows up to 4 are in range, those behind included.
    const bool inPlayerRange = cellData.Cell.PosY < m_PositionY + RangeRows;
    co_await LoadCell(Ref<HexagonalCell>(cell), std::move(cellData), showContent, haveClouds, isEditor, inPlayerRange);
}

Task<> Board::LoadCell(Ref<HexagonalCell> cell, BoardCellData cellData, bool showContent, bool haveClouds,
                       bool isEditor, bool inPlayerRange) {
    std::string path;
    // The path stays empty both for the hero's own cell and for cell types without content.
    if (showContent)
        path = GetContentPath(*mapSource, cellData.Cell, cellData.IsCompleted, false).value_or("");
    co_await Require(cell.Get(), "The cell view")
        .LoadCell(mapSource->Biome, std::move(cellData), std::move(path), haveClouds, isEditor, inPlayerRange);
}

void Board::ClearCell(HexagonalCell& cell) {
    // Leaves the list first, taking dead entries along; the node goes last, since the calls before
    // it still use the cell.
    std::erase_if(cells, [&](const Ref<HexagonalCell>& entry) { return entry.Get() == &cell || !entry; });
    cell.Clear();
    cell.OnClick.Remove(this);
    cell.OnRefusedClick.Remove(this);
    cell.OnLongPressStarted.Remove(this);
    cell.OnLongPressEnded.Remove(this);
    cell.GetNode().Destroy();
}

void Board::ClearCell(const VOBoardCell& data) {
    for (const Ref<HexagonalCell>& cell : cells)
        if (cell && cell->Data() && cell->Data()->PosX == data.PosX && cell->Data()->PosY == data.PosY) {
            ClearCell(*cell);
            return;
        }
    Fail("ClearCell: no cell view at {},{}", data.PosX, data.PosY);
}

// Each loaded cell is written, not just the two ahead, so cells from an earlier position are
// switched off. For a hero at 2,1 the clickable places are 2,2 and 3,2.
void Board::SetClickableCells(bool value) {
    const std::array<BoardPosition, 2> ahead = ForwardNeighbours(m_PositionX, m_PositionY);
    for (const Ref<HexagonalCell>& cell : cells) {
        if (!cell || !cell->Data())
            continue;
        const BoardPosition at{cell->Data()->PosX, cell->Data()->PosY};
        cell->IsClickable = value && (at == ahead[0] || at == ahead[1]);
    }
}

HexagonalCell* Board::GetCell(int posX, int posY) const {
    for (auto it = cells.rbegin(); it != cells.rend(); ++it)
        if (*it && (*it)->Data() && (*it)->Data()->PosX == posX && (*it)->Data()->PosY == posY)
            return it->Get();
    return nullptr;
}

void Board::CompleteCell(int posX, int posY) {
    for (const Ref<HexagonalCell>& cell : cells)
        if (cell && cell->Data() && cell->Data()->PosX == posX && cell->Data()->PosY == posY) {
            cell->SetCompleted();
            return;
        }
    Fail("CompleteCell: no cell view at {},{}", posX, posY);
}

void Board::SyncClouds(int y) {
    // Walks a copy, so the loop stays valid if a call on a cell changes the list.
    for (const Ref<HexagonalCell>& cell : std::vector(cells)) {
        if (!cell || !cell->HaveClouds() || !cell->Data())
            continue;
        const VOBoardCell& data = *cell->Data();
        // With y = 2, clouds stay only on uncompleted cells from row 3 that allow them. Of these,
        // rows 3 and 4 are revealed unless already in range, and row 5 onwards is left alone.
        // Clouds on other cells are hidden.
        if (!cell->IsCompleted() && data.IsAllowClouds() && data.PosY > y) {
            if (data.PosY < y + RangeRows && !cell->InPlayerRange())
                cell->RevealClouds();
        } else {
            cell->HideClouds();
        }
    }
}

Vec3 Board::GetVFXPosition() const {
    const CombatScene* arena = GetCombatScene();
    return arena ? arena->GetVFXPosition() : GetNode().Position();
}

} // namespace vm::game
