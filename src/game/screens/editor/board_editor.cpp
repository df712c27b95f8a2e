#include "game/screens/editor/board_editor.h"

#include "engine/input/collider.h"
#include "game/combat/board/board_camera.h"
#include "game/combat/board/board_marks.h"
#include "game/combat/board/cell_content_view.h"
#include "game/combat/board/hexagonal_cell.h"
#include "game/screens/editor/editor_ui.h"
#include "game/ui/dialogs.h"

namespace vm::game {
namespace {

/// Wide and deep enough for the longest map, so that a drag anywhere over the board pans it.
constexpr Vec3 DragSurfaceSize{400, 0.05f, 800};
constexpr float BlankScale = 0.72f;

} // namespace

BoardEditor& BoardEditor::Create() {
    DecorateCellContents();
    DecorateBoardMarks();
    return Node::Create("EditorBoard").Add<BoardEditor>();
}

void BoardEditor::OnAttached() {
    Board::OnAttached();
    GetNode().AddChild("DragSurface").Add<Collider>(Collider::Shape::Box, DragSurfaceSize, Vec3(0, -0.05f, 0));
}

void BoardEditor::Rebuild(const VOBoardMap& map, std::function<void()> done) {
    RebuildAsync(map, ++_generation, std::move(done)).Forget();
}

Task<> BoardEditor::RebuildAsync(VOBoardMap map, int generation, std::function<void()> done) {
    std::vector<BoardCellData> cellData;
    for (const VOBoardCell& cell : map.Cells)
        cellData.push_back({cell, false});
    co_await InitHexagonalBoard(std::move(map), std::move(cellData), 0, 0, true);
    // A newer rebuild has cleared this one's cells: its ending belongs to that one.
    if (generation != _generation)
        co_return;
    CheckCameraPos();
    if (done)
        done();
}

void BoardEditor::ChangeEditMode(bool isEditMode, const VOBoardCell* current) {
    for (const Ref<HexagonalCell>& cell : Cells()) {
        if (!cell)
            continue;
        cell->SetClickable(isEditMode);
        const VOBoardCell* data = cell->Data();
        cell->SetEditorSelection(current && data && data->PosX == current->PosX && data->PosY == current->PosY);
    }
}

void BoardEditor::MarkBlanks(const std::vector<VOBoardCell>& cellList) {
    for (const VOBoardCell& cell : cellList)
        if (HexagonalCell* view = GetCell(cell.PosX, cell.PosY))
            view->GetNode().SetLocalScale(cell.Type == BoardCellType::EditorBlank ? BlankScale : 1.0f);
}

void BoardEditor::ResetCameraPosition() {
    CameraRig().UpdateRegionCamera(ConvertToLocalPosition(0, 0));
}

void BoardEditor::CheckCameraPos() {
    ResetCameraPosition();
    CameraRig().Shift(Vec3(0, Scroll, 0));
}

void BoardEditor::OnDrag(PointerEvent& event) {
    CameraRig().Shift(Vec3(event.delta.x * DragFactor, 0, event.delta.y * DragFactor));
}

void BoardEditor::OnWheel(float notches) {
    const float step = notches * ScrollFactor;
    Scroll += step;
    CameraRig().Shift(Vec3(0, step, 0));
}

// The section.

ui::Element EditorSection::Build() {
    return ui::Box();
}

void EditorSection::OnCreated() {
    AddEditorScriptCommands();
}

Task<> EditorSection::ShowSection(int) {
    if (_screen)
        _screen->WeakClose();
    GetNode().SetActive(true);
    // The board is built once and cleared whenever the section goes.
    if (!_board)
        _board = BoardEditor::Create();
    _board->GetNode().SetActive(true);
    auto mediator = std::make_shared<EditorMediator>(_board);
    _screen = Dialogs::ShowDialog<EditorUI>(EditorUI::Template(), mediator, dialog_mode::Main | dialog_mode::NoBg);
    if (_screen)
        _screen->SetSection(Ref<Node>(GetNode()));
    co_return;
}

void EditorSection::HideSection() {
    if (_screen)
        _screen->WeakClose();
    _screen = nullptr;
    if (_board) {
        _board->ClearBoard();
        _board->GetNode().SetActive(false);
    }
    GetNode().SetActive(false);
}

void EditorSection::OnBackClick() {
    if (Dialogs::Back())
        return;
    if (EditorUI* screen = _screen.Get())
        if (auto mediator = std::dynamic_pointer_cast<EditorMediator>(screen->Mediator()))
            mediator->OnExitButton();
}

void GameEnv::ShowEditor() {
    LoadSection(GameSectionId::BoardEditor, BoardMapBiome::Forest, 0, true).Forget();
}

} // namespace vm::game
