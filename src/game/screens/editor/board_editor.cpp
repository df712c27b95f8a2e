#include "game/screens/editor/board_editor.h"

#include "engine/input/collider.h"
#include "engine/render/camera.h"
#include "engine/text/text_label.h"
#include "game/combat/board/board_camera.h"
#include "game/combat/board/board_marks.h"
#include "game/combat/board/cell_content_view.h"
#include "game/combat/board/hexagonal_cell.h"
#include "game/combat/screen/board_screen.h"
#include "game/screens/editor/editor_ui.h"
#include "game/screens/editor/editor_words.h"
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

// The cells' labels.

ui::Element EditorCellLabels::Build() {
    return ui::Box().Name("CellLabels").PassThrough();
}

void EditorCellLabels::OnCreated() {
    // A plain layer: each label is placed over its cell, not by a layout.
    Node& layer = Node::Create("Labels", NodeRef(GetNode()));
    layer.Stretch();
    _layer = layer;
}

std::string EditorCellLabels::TextOf(const VOBoardCell& cell) {
    return EditorWords::Label(cell);
}

const TextLabel* EditorCellLabels::LabelAt(int x, int y) const {
    const std::string name = fmt::format("Label {},{}", x, y);
    for (const Ref<TextLabel>& label : _labels)
        if (label && label->GetNode().IsActive() && label->GetNode().Name() == name)
            return label.Get();
    return nullptr;
}

TextLabel& EditorCellLabels::LabelFor(std::size_t index) {
    while (_labels.size() <= index)
        _labels.emplace_back(ui::Literal("", ui::theme::Small).NoWrap().Instantiate(NodeRef(*_layer)));
    return *_labels[index];
}

bool EditorCellLabels::MeetsClearOf(const Rect& area) const {
    for (const Ref<Node>& node : _clearOf)
        if (node && node->IsActiveInHierarchy() && !area.Intersection(node->WorldRect()).IsEmpty())
            return true;
    return false;
}

void EditorCellLabels::OnLateUpdate() {
    std::size_t shown = 0;
    const Camera* lens = Camera::Main();
    if (const BoardEditor* board = _board.Get(); board && lens)
        for (const Ref<HexagonalCell>& cell : board->Cells()) {
            const VOBoardCell* data = cell ? cell->Data() : nullptr;
            if (!data || !cell->GetNode().IsActiveInHierarchy())
                continue;
            const std::string text = TextOf(*data);
            const Vec3 seen = lens->WorldToScreenPoint(cell->GetNode().Position());
            if (text.empty() || seen.z <= 0)
                continue;
            TextLabel& label = LabelFor(shown++);
            if (label.GetText() != text)
                label.SetText(text);
            label.GetNode().SetName(fmt::format("Label {},{}", data->PosX, data->PosY));
            label.GetNode().SetPosition({seen.x, seen.y, 0});
            label.GetNode().SetActive(!MeetsClearOf(label.GetNode().WorldRect()));
        }
    for (std::size_t i = shown; i < _labels.size(); ++i)
        if (_labels[i])
            _labels[i]->GetNode().SetActive(false);
}

// The section.

ui::Element EditorSection::Build() {
    return ui::Box();
}

void EditorSection::OnCreated() {
    AddEditorScriptCommands();
}

Task<> EditorSection::ShowSection(int) {
    ShowScreenOverBoard(GetNode(), _screen, _board, EditorUI::Template(),
                        [](const Ref<BoardEditor>& board) { return std::make_shared<EditorMediator>(board); });
    co_return;
}

void EditorSection::HideSection() {
    HideScreenOverBoard(GetNode(), _screen, _board);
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
