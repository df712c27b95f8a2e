#pragma once

#include "engine/input/pointer.h"
#include "engine/ui/builder.h"
#include "game/combat/board/board.h"
#include "game/shell/game_env.h"
#include "game/shell/main_object.h"

namespace vm {
class TextLabel;
} // namespace vm

namespace vm::game {

class EditorUI;

/// The board of the editor: the combat board's view, with a camera that a drag pans and the wheel raises. Its
/// rebuilds are numbered, so that the end of one that a newer one has replaced does nothing.
class BoardEditor : public Board, public IDragHandler, public IWheelHandler {
public:
    static constexpr float DragFactor = -0.008f;
    static constexpr float ScrollFactor = -0.1f;

    static BoardEditor& Create();

    /// The vertical camera offset that scrolling has gathered.
    float Scroll = 0;

    /// Clears the board and builds it from the cells in editor mode; `done` runs when the build has ended, unless
    /// another rebuild began meanwhile.
    void Rebuild(const VOBoardMap& map, std::function<void()> done);
    /// Every cell view clickable or not, and the one at `current`'s place raised.
    void ChangeEditMode(bool isEditMode, const VOBoardCell* current);
    void CheckCameraPos();
    /// Blanks stand smaller than real cells, so that the frame around a map reads as a place to build.
    void MarkBlanks(const std::vector<VOBoardCell>& cells);
    void ResetCameraPosition();
    HexagonalCell* FindCell(int x, int y) const { return GetCell(x, y); }

    void OnDrag(PointerEvent& event) override;
    void OnWheel(float notches) override;

protected:
    void OnAttached() override;

private:
    Task<> RebuildAsync(VOBoardMap map, int generation, std::function<void()> done);

    int _generation = 0;
};

/// The type word of every cell on the editor's board, with the cell's data on a second line, drawn over the cell and
/// following it as the camera moves. A blank place shows none.
class EditorCellLabels : public Component {
public:
    ui::Element Build();
    void SetBoard(Ref<BoardEditor> board) { _board = std::move(board); }
    /// The screen's buttons and panels over the board: a cell's label that would reach one of them while it shows is
    /// hidden rather than drawn under it.
    void KeepClearOf(std::vector<Ref<Node>> nodes) { _clearOf = std::move(nodes); }
    /// What the label of a cell says; empty for a blank place.
    static std::string TextOf(const VOBoardCell& cell);
    /// The label shown over the cell at that place, or null.
    const TextLabel* LabelAt(int x, int y) const;

protected:
    void OnCreated() override;
    void OnLateUpdate() override;

private:
    TextLabel& LabelFor(std::size_t index);

    bool MeetsClearOf(const Rect& area) const;

    Ref<BoardEditor> _board;
    Ref<Node> _layer;
    std::vector<Ref<TextLabel>> _labels;
    std::vector<Ref<Node>> _clearOf;
};

/// The editor's section: showing it puts up the board and the editor's screen, hiding it takes both away.
class EditorSection : public Component, public IGameSection, public IBackClickHandler {
public:
    ui::Element Build();
    GameSectionId GetSectionId() const override { return GameSectionId::BoardEditor; }
    Task<> ShowSection(int variance) override;
    void HideSection() override;
    void OnBackClick() override;

    EditorUI* Screen() const { return _screen.Get(); }
    BoardEditor* Board() const { return _board.Get(); }

protected:
    void OnCreated() override;

private:
    Ref<EditorUI> _screen;
    Ref<BoardEditor> _board;
};

/// The script commands of the board editor.
void AddEditorScriptCommands();

} // namespace vm::game
