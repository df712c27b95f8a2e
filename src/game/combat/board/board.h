#pragma once

#include "base/event.h"
#include "base/task.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "game/combat/board/board_geometry.h"
#include "rules/combat/actions/combat_action.h"
#include "rules/combat/engine/run_records.h"

#include <optional>
#include <vector>

namespace vm::game {

class BoardCamera;
class CombatScene;
class HexagonalCell;

/// The view of one level's hex board: a cell view per cell of the run, the biome's scenery and the hidden arena. It
/// keeps the hero's board position, says which cells may be tapped and which keep their fog, and passes taps on. The
/// rules decide where the hero may go; the board only shows it.
class Board : public Component {
public:
    Board();
    ~Board() override;

    Event<HexagonalCell&> OnClickCell;
    /// A tap on a cell that is not clickable now.
    Event<HexagonalCell&> OnRefusedClickCell;
    Event<HexagonalCell&> OnCellLongPressStarted;
    Event<HexagonalCell&> OnCellLongPressEnded;

    /// Builds the whole board, clearing it first, with that arena of the biome; with 0 or one the biome lacks, with
    /// one drawn at random.
    Task<> InitHexagonalBoard(VOBoardMap source, std::vector<BoardCellData> cells, int playerPositionX,
                              int playerPositionY, bool isEditor, int arenaVariant = 0);
    virtual void ClearBoard();
    void LoadScene(int arenaVariant = 0);
    /// The arena that the board stands in, from 1; 0 before it is built.
    int ArenaVariant() const { return _arenaVariant; }
    void InitCameraPosition();
    static Vec3 ConvertToLocalPosition(int x, int y) { return BoardLocalPosition(x, y); }

    Task<> CreateCell(BoardCellData cellData, bool showContent, bool haveClouds, bool isEditor);
    Task<> LoadCell(Ref<HexagonalCell> cell, BoardCellData cellData, bool showContent, bool haveClouds, bool isEditor,
                    bool inPlayerRange);
    void ClearCell(HexagonalCell& cell);
    void ClearCell(const VOBoardCell& cell);
    /// Only the two cells ahead of the hero, and only while value is true.
    void SetClickableCells(bool value);
    /// The one made last, if two share the place.
    HexagonalCell* GetCell(int posX, int posY) const;
    void CompleteCell(int posX, int posY);
    void SyncClouds(int y);
    Vec3 GetVFXPosition() const;

    int PositionX() const { return m_PositionX; }
    int PositionY() const { return m_PositionY; }
    const VOBoardMap* Map() const { return mapSource ? &*mapSource : nullptr; }
    const std::vector<Ref<HexagonalCell>>& Cells() const { return cells; }
    CombatScene* GetCombatScene() const;
    Node* Background() const { return scene.Get(); }
    Node& CombatContainer() const { return *m_CombatContainer; }
    Node& CellContainer() const { return *m_BoardCellContainer; }
    BoardCamera& CameraRig() const;

protected:
    void OnAttached() override;
    virtual void OnInited() {}

    Ref<Node> m_CombatContainer;
    Ref<Node> m_BoardCellContainer;
    int m_PositionX = 0, m_PositionY = 0;
    std::optional<VOBoardMap> mapSource;
    std::vector<Ref<HexagonalCell>> cells;
    Ref<Node> scene;
    Vec3 scenePos{0};
    Ref<Node> combatScene;
    int _arenaVariant = 0;
    Ref<BoardCamera> _camera;

private:
    void OnClickCellHandler(HexagonalCell& cell) { OnClickCell(cell); }
};

} // namespace vm::game
