#include "base/log.h"
#include "base/text.h"
#include "engine/platform/device.h"
#include "engine/ui/controls.h"
#include "game/combat/board/hexagonal_cell.h"
#include "game/screens/editor/board_editor.h"
#include "game/screens/editor/editor_ui.h"
#include "game/screens/editor/map_generator.h"
#include "game/ui/dialogs.h"
#include "kit/lang.h"
#include "rules/config/conf.h"

namespace vm::game {
namespace {

VOBoardMap AsBoardMap(const VOBonusMap& bonus) {
    VOBoardMap map = bonus.CreateBoardMap(bonus.Id, false, BoardMapBiome::Forest);
    map.Cells = bonus.Cells;
    return map;
}

void RequireKind(BoardMapType type) {
    if (type != BoardMapType::Regular && type != BoardMapType::Bonus)
        throw std::out_of_range("currentType");
}

} // namespace

void EditorMediator::OnInit(EditorUI& view) {
    // Each drop-down hands its new index to one handler of the mediator.
    const auto onChoice = [this, &view](Dropdown& dropdown, void (EditorMediator::*handler)(int)) {
        view.AddEvent(dropdown.ValueChanged, std::function<void(int)>([this, handler](int v) { (this->*handler)(v); }));
    };
    view.m_CellLabels->SetBoard(Board);
    view.m_CellLabels->KeepClearOf({&view.m_ExitButton->GetNode(), &view.m_ZeroButton->GetNode(), view.m_WarningPanel,
                                    view.m_OpenMapPanel, view.m_NewMapPanel, view.m_EditorPanel, view.m_PropsPanel,
                                    view.m_EnemiesPanel, view.m_GeneratePanel});
    view.AddEvent(*view.m_ExitButton, [this] { OnExitButton(); });
    view.AddEvent(*view.m_ZeroButton, [this] {
        if (Board)
            Board->ResetCameraPosition();
    });
    Board->OnClickCell.Add(&view, [this](HexagonalCell& cell) { OnClickCellHandler(cell); });
    view.AddEvent(*view.m_NewButton, [this] { OnNewMapButton(); });
    view.AddEvent(*view.m_EditButton, [this] { OnEditMapButton(); });
    view.AddEvent(*view.m_MirrorButton, [this] { OnMirrorMapButton(); });
    view.AddEvent(*view.m_DeleteButton, [this] { OnDeleteButton(); });
    view.AddEvent(*view.m_GenerateButton, [this] { OnGenerateMapButton(); });
    onChoice(*view.m_OpenTypeDropdown, &EditorMediator::OnChangeTypeDropdown);
    onChoice(*view.m_OpenRegionDropdown, &EditorMediator::OnChangeRegionDropdown);
    onChoice(*view.m_OpenMapDropdown, &EditorMediator::OnChangeMapDropdown);
    view.AddEvent(*view.m_SaveNewButton, [this] { OnSaveNewButton(); });
    view.AddEvent(*view.m_ReturnNewButton, [this] { OnReturnNewButton(); });
    view.AddEvent(*view.m_CloseButton, [this] { OnCloseMapButton(); });
    view.AddEvent(*view.m_SaveButton, [this] { OnSaveMapButton(); });
    onChoice(*view.m_CellTypeDropdown, &EditorMediator::OnChangeTypeHandler);
    onChoice(*view.m_CellKindDropdown, &EditorMediator::OnChangeKindHandler);
    view.AddEvent(*view.m_PropEditorButton, [this] { OnEditPropsButton(); });
    for (Node* child : view.m_EditorButtons->Children())
        if (PushButton* button = child->Get<PushButton>())
            view.AddEvent(*button, [this, name = child->Name()] { OnEditCellButton(name); });
    view.AddEvent(*view.m_CancelPropsButton, [this] { CancelPropsButton(); });
    view.AddEvent(*view.m_SavePropsButton, [this] { SavePropsButton(); });
    view.AddEvent(view.OnPropsListChanged,
                  std::function<void(const std::vector<std::string>&)>(
                      [this](const std::vector<std::string>& props) { OnChangeProps(props); }));
    for (const CombatUnitPosition position : EditorUI::EnemyPositions)
        if (Node* node = view.GetNode().Find(EnumName(position) + "EnemyButton"))
            view.AddEvent(*node->Get<PushButton>(), [this, position] { OnEnemyButtonClick(position); });
    view.AddEvent(*view.m_CancelEnemiesButton, [this] { OnCancelEnemiesButton(); });
    view.AddEvent(*view.m_SaveEnemiesButton, [this] { OnSaveEnemiesButton(); });
    view.AddEvent(*view.m_ReturnGenerateButton, [this] { OnReturnGenerateButton(); });
    view.AddEvent(*view.m_GenerateMapButton, [this] { GenerateMap(); });
}

void EditorMediator::OnShow() {
    View().SetCurrentCell(nullptr);
    ShowOpenMapPanel(0, 0);
}

void EditorMediator::OnRemove() {
    if (Board) {
        if (BaseDialog* dialog = Dialog())
            Board->OnClickCell.Remove(dialog);
        Board->ClearBoard();
    }
    Board = nullptr;
    currentMap.reset();
    currentCell.reset();
    backupProps.clear();
    backupEnemies.clear();
}

int EditorMediator::RegionCount() const {
    return static_cast<int>(Conf::RegionsList.size());
}

int EditorMediator::MapCount() const {
    RequireKind(currentType);
    return currentType == BoardMapType::Regular ? static_cast<int>(Conf::BoardMaps.size())
                                                : static_cast<int>(Conf::BonusMaps.size());
}

void EditorMediator::ShowOpenMapPanel(int regionIndex, int mapIndex) {
    EditorUI& view = View();
    RequireKind(currentType);
    if (currentType == BoardMapType::Regular) {
        if (Conf::RegionsList.empty()) {
            view.m_OpenRegionDropdown->SetOptions({});
            view.m_OpenMapDropdown->SetOptions({});
        } else {
            std::vector<std::string> regions;
            for (const VORegion& region : Conf::RegionsList)
                regions.push_back(
                    Lang::getReplaceString("editor_region_option", "{0}", std::to_string(region.RegionId)));
            view.ShowOpenMapPanel(regions, regionIndex);
            view.SetSelectedRegion(Conf::RegionsList[static_cast<std::size_t>(regionIndex)].MapIds, mapIndex);
        }
    } else {
        view.m_OpenRegionDropdown->SetOptions({});
        if (Conf::BonusMaps.empty()) {
            view.m_OpenMapDropdown->SetOptions({});
        } else {
            view.ShowOpenMapPanel({}, 0);
            std::vector<int> ids;
            for (const VOBonusMap& map : Conf::BonusMaps)
                ids.push_back(map.Id);
            view.SetSelectedRegion(ids, mapIndex);
        }
    }
    PreviewMap(regionIndex, mapIndex);
}

std::optional<VOBoardMap> EditorMediator::GetMapFromSelection(int regionIndex, int mapIndex) const {
    RequireKind(currentType);
    if (currentType == BoardMapType::Regular) {
        if (Conf::RegionsList.empty())
            return std::nullopt;
        const VORegion& region = Conf::RegionsList[static_cast<std::size_t>(regionIndex)];
        const VOBoardMap* map = Conf::GetBoardMap(At(region.MapIds, mapIndex));
        return map ? std::optional(*map) : std::nullopt;
    }
    if (Conf::BonusMaps.empty())
        return std::nullopt;
    return AsBoardMap(Conf::BonusMaps[static_cast<std::size_t>(mapIndex)]);
}

void EditorMediator::PreviewMap(int regionIndex, int mapIndex) {
    View().UpdateContext(mapIndex);
    const std::optional<VOBoardMap> map = GetMapFromSelection(regionIndex, mapIndex);
    if (!map || !Board)
        return;
    Board->Rebuild(*map, nullptr);
}

void EditorMediator::OnChangeTypeDropdown(int value) {
    currentType = static_cast<BoardMapType>(value);
    RequireKind(currentType);
    View().m_NewRegionInput->GetNode().SetActive(currentType == BoardMapType::Regular);
    ShowOpenMapPanel(0, 0);
}

void EditorMediator::OnChangeRegionDropdown(int value) {
    if (currentType != BoardMapType::Regular || value < 0 || value >= RegionCount())
        return;
    View().SetSelectedRegion(Conf::RegionsList[static_cast<std::size_t>(value)].MapIds, 0);
    PreviewMap(value, 0);
}

void EditorMediator::OnChangeMapDropdown(int value) {
    if (value < 0)
        return;
    PreviewMap(std::max(0, View().m_OpenRegionDropdown->Value()), value);
}

void EditorMediator::OnNewMapButton() {
    View().ShowPanel(EditorPanel::NewMapPanel);
}

void EditorMediator::OnReturnNewButton() {
    ShowOpenMapPanel(0, 0);
}

void EditorMediator::OnSaveNewButton() {
    EditorUI& view = View();
    const std::string mapText = view.m_NewMapInput->GetText();
    if (const auto refusal = EditorRules::AddNewMap(currentType, view.m_NewRegionInput->GetText(), mapText)) {
        Dialogs::ShowAlert(Lang::GetString(*refusal), nullptr, "bt_ok");
        return;
    }
    UpdateGameData();
    const int mapId = std::stoi(mapText);
    if (currentType == BoardMapType::Regular) {
        const int regionId = std::stoi(view.m_NewRegionInput->GetText());
        for (int r = 0; r < RegionCount(); ++r)
            if (const VORegion& region = Conf::RegionsList[static_cast<std::size_t>(r)]; region.RegionId == regionId) {
                ShowOpenMapPanel(r, IndexOf(region.MapIds, mapId));
                return;
            }
    }
    for (int m = 0; m < static_cast<int>(Conf::BonusMaps.size()); ++m)
        if (Conf::BonusMaps[static_cast<std::size_t>(m)].Id == mapId) {
            ShowOpenMapPanel(0, m);
            return;
        }
}

void EditorMediator::AskThen(std::string_view key, void (EditorMediator::*then)()) {
    Dialogs::ShowYesNoAlert(
        Lang::GetString(key),
        [weak = Weak(), then] {
            if (const auto self = weak.lock())
                ((*self).*then)();
        },
        nullptr);
}

void EditorMediator::OnDeleteButton() {
    if (MapCount() == 0)
        return;
    AskThen("editor_clear_ask", &EditorMediator::CleanMap);
}

void EditorMediator::CleanMap() {
    ChangeSelectedCells([](const std::vector<VOBoardCell>&) { return EditorRules::CleanCells(); });
}

void EditorMediator::OnMirrorMapButton() {
    if (MapCount() == 0)
        return;
    ChangeSelectedCells(VOBoardCell::MirrorCells);
}

void EditorMediator::ChangeSelectedCells(
    const std::function<std::vector<VOBoardCell>(const std::vector<VOBoardCell>&)>& change) {
    EditorUI& view = View();
    const int regionIndex = std::max(0, view.m_OpenRegionDropdown->Value());
    const int mapIndex = std::max(0, view.m_OpenMapDropdown->Value());
    const std::optional<VOBoardMap> selected = GetMapFromSelection(regionIndex, mapIndex);
    if (!selected)
        return;
    if (VOBoardMapBase* record = RecordForEdit(selected->Id))
        record->Cells = change(record->Cells);
    UpdateGameData();
    ShowOpenMapPanel(regionIndex, mapIndex);
}

VOBoardMapBase* EditorMediator::RecordForEdit(int id) const {
    RequireKind(currentType);
    if (currentType == BoardMapType::Regular)
        return Conf::BoardMaps.FindForEdit(id);
    return Conf::BonusMaps.FindForEdit(id);
}

void EditorMediator::OnEditMapButton() {
    if (MapCount() == 0)
        return;
    EditorUI& view = View();
    const std::optional<VOBoardMap> selected = GetMapFromSelection(std::max(0, view.m_OpenRegionDropdown->Value()),
                                                                   std::max(0, view.m_OpenMapDropdown->Value()));
    if (!selected)
        return;
    VOBoardMap copy;
    copy.RegionId = currentType == BoardMapType::Regular ? selected->RegionId : -1;
    copy.Id = selected->Id;
    copy.Energy = 1;
    for (const VOBoardCell& cell : selected->Cells)
        copy.Cells.push_back(cell.Copy());
    if (!copy.ValidateBoardMap())
        Fail("editor map error: cell validation failed");
    OpenMapEditor(std::move(copy));
}

void EditorMediator::OpenMapEditor(VOBoardMap map) {
    View().ShowEditorPanel(map);
    currentMap = std::move(map);
    currentCell.reset();
    if (!Board)
        return;
    Board->Rebuild(*currentMap, [weak = Weak()] {
        if (const auto self = weak.lock(); self && self->currentMap) {
            self->UpdateEditorMap(true);
            self->ValidateMap();
        }
    });
}

VOBoardCell* EditorMediator::CurrentCellData() {
    if (!currentMap || !currentCell)
        return nullptr;
    return FindWhere(currentMap->Cells, [&](const VOBoardCell& cell) {
        return cell.PosX == currentCell->first && cell.PosY == currentCell->second;
    });
}

void EditorMediator::ReloadCurrentCellView() {
    VOBoardCell* data = CurrentCellData();
    HexagonalCell* view = data && Board ? Board->FindCell(data->PosX, data->PosY) : nullptr;
    if (view)
        Board->LoadCell(Ref<HexagonalCell>(*view), BoardCellData{*data, false}, true, false, true, false).Forget();
}

void EditorMediator::UpdateEditorMap(bool editMode) {
    if (!currentMap || !Board)
        return;
    const BlankFrameChange change = EditorRules::UpdateBlankFrame(currentMap->Cells, editMode);
    for (const VOBoardCell& blank : change.added)
        Board->CreateCell(BoardCellData{blank, false}, true, false, true).Forget();
    for (const VOBoardCell& blank : change.removed)
        if (Board->FindCell(blank.PosX, blank.PosY))
            Board->ClearCell(blank);
    // A selected blank that the frame dropped is no cell any more.
    if (currentCell && !CurrentCellData())
        currentCell.reset();
    if (needsReloadCell && currentCell) {
        needsReloadCell = false;
        ReloadCurrentCellView();
        Board->ChangeEditMode(editMode, CurrentCellData());
    } else {
        Board->ChangeEditMode(editMode, nullptr);
    }
    // Blanks made just now take taps from the start.
    for (const VOBoardCell& blank : change.added)
        if (HexagonalCell* view = Board->FindCell(blank.PosX, blank.PosY))
            view->SetClickable(editMode);
    Board->MarkBlanks(currentMap->Cells);
}

void EditorMediator::OnClickCellHandler(HexagonalCell& cell) {
    if (!currentMap || !cell.Data() || !Board)
        return;
    if (VOBoardCell* previous = CurrentCellData())
        if (HexagonalCell* view = Board->FindCell(previous->PosX, previous->PosY))
            view->SetEditorSelection(false);
    currentCell = std::pair{cell.Data()->PosX, cell.Data()->PosY};
    cell.SetEditorSelection(true);
    View().SetCurrentCell(CurrentCellData());
}

void EditorMediator::OnSaveMapButton() {
    if (!currentMap)
        return;
    currentCell.reset();
    UpdateEditorMap(false);
    if (VOBoardMapBase* record = RecordForEdit(currentMap->Id))
        record->Cells = currentMap->Cells;
    UpdateGameData();
    ReturnToOpenPanel();
}

void EditorMediator::OnCloseMapButton() {
    AskThen("editor_close_ask", &EditorMediator::ReturnToOpenPanel);
}

void EditorMediator::ReturnToOpenPanel() {
    if (!currentMap)
        return;
    int regionIndex = 0, mapIndex = 0;
    RequireKind(currentType);
    if (currentType == BoardMapType::Regular) {
        for (int r = 0; r < RegionCount(); ++r)
            if (const VORegion& region = Conf::RegionsList[static_cast<std::size_t>(r)];
                region.RegionId == currentMap->RegionId) {
                regionIndex = r;
                mapIndex = std::max(0, IndexOf(region.MapIds, currentMap->Id));
                break;
            }
    } else {
        for (int m = 0; m < static_cast<int>(Conf::BonusMaps.size()); ++m)
            if (Conf::BonusMaps[static_cast<std::size_t>(m)].Id == currentMap->Id) {
                mapIndex = m;
                break;
            }
    }
    currentMap.reset();
    currentCell.reset();
    ShowOpenMapPanel(regionIndex, mapIndex);
}

void EditorMediator::OnExitButton() {
    Dialogs::ShowYesNoAlert(
        Lang::GetString("editor_exit_ask"),
        [] {
            Dialogs::CloseAllDialogs();
            GameEnv::ShowCastle().Forget();
        },
        nullptr);
}

void EditorMediator::ValidateMap() {
    if (!currentMap)
        return;
    const EditorMapCheck check = EditorRules::Check(currentMap->Cells);
    EditorUI& view = View();
    view.SetBossAlert(check.BossWarning(), check.bosses);
    view.SetStartAlert(check.StartWarning(), check.starts);
    view.m_SaveButton->SetInteractable(check.CanSave());
}

void EditorMediator::UpdateGameData() {
    EditorRules::SortTables();
    lastExport = EditorRules::ExportText(currentType);
    Device::SetClipboard(lastExport);
    Dialogs::ShowAlert(Lang::GetString("editor_copied"), nullptr, "bt_ok");
}

// The cell panels.

void EditorMediator::OnChangeTypeHandler(int index) {
    if (index < 0)
        return;
    ChangeCellType(View().Options().TypeAt(index));
}

void EditorMediator::ChangeCellType(BoardCellType type) {
    VOBoardCell* cell = CurrentCellData();
    if (!cell)
        return;
    cell->Type = type;
    needsReloadCell = true;
    cell->SetData(EditorRules::DefaultData(type, View().Options()));
    UpdateEditorMap(true);
    View().SetCurrentCell(CurrentCellData());
    ValidateMap();
}

void EditorMediator::OnChangeKindHandler(int index) {
    VOBoardCell* cell = CurrentCellData();
    if (!cell || index < 0)
        return;
    cell->SetData(At(View().Options().KindsOf(cell->Type), index));
    needsReloadCell = true;
    UpdateEditorMap(true);
    ValidateMap();
}

BoardCellType EditorMediator::TypeOfButton(const std::string& name) {
    static const std::map<std::string, BoardCellType, std::less<>> types{
        {"EmptyButton", BoardCellType::Empty},           {"SecretButton", BoardCellType::Secret},
        {"ClassBonusButton", BoardCellType::ClassBonus}, {"SphereButton", BoardCellType::ShopSphere},
        {"SpellButton", BoardCellType::ShopSpell},       {"EnemyButton", BoardCellType::Enemy}};
    const auto found = types.find(name);
    return found == types.end() ? BoardCellType::EditorBlank : found->second;
}

void EditorMediator::OnEditCellButton(const std::string& buttonName) {
    VOBoardCell* cell = CurrentCellData();
    if (!cell)
        return;
    const BoardCellType type = TypeOfButton(buttonName);
    if (cell->Type != type)
        ChangeCellType(type);
    if (buttonName != "EnemyButton")
        return;
    UpdateEditorMap(false);
    if (VOBoardCell* enemy = CurrentCellData()) {
        backupEnemies = enemy->Enemies();
        View().ShowEnemiesPanel(enemy->Enemies());
    }
}

void EditorMediator::OnEditPropsButton() {
    VOBoardCell* cell = CurrentCellData();
    if (!cell)
        return;
    UpdateEditorMap(false);
    backupProps = cell->Props;
    View().ShowPropsPanel(backupProps);
}

void EditorMediator::OnChangeProps(const std::vector<std::string>& props) {
    if (VOBoardCell* cell = CurrentCellData()) {
        cell->Props = props;
        ReloadCurrentCellView();
    }
}

void EditorMediator::SavePropsButton() {
    ReturnToEditMapPanel();
}

void EditorMediator::CancelPropsButton() {
    if (VOBoardCell* cell = CurrentCellData())
        cell->Props = backupProps;
    needsReloadCell = true;
    ReturnToEditMapPanel();
}

void EditorMediator::OnEnemyButtonClick(CombatUnitPosition position) {
    VOBoardCell* cell = CurrentCellData();
    if (!cell || cell->Type != BoardCellType::Enemy)
        return;
    cell->SetData(EditorRules::ToggleEnemy(*cell, position, View().GetBossToggle()));
    View().SetEnemyButton(position, cell->Enemies().at(static_cast<std::size_t>(EditorRules::PlaceOf(position))));
    ValidateMap();
}

void EditorMediator::OnSaveEnemiesButton() {
    needsReloadCell = true;
    UpdateEditorMap(true);
    ReturnToEditMapPanel();
}

void EditorMediator::OnCancelEnemiesButton() {
    if (VOBoardCell* cell = CurrentCellData(); cell && !backupEnemies.empty())
        cell->SetData(VOBoardCell::SerializeEnemies(backupEnemies));
    needsReloadCell = true;
    ReturnToEditMapPanel();
}

void EditorMediator::ReturnToEditMapPanel() {
    backupProps.clear();
    backupEnemies.clear();
    EditorUI& view = View();
    view.CleanupPropsPanel();
    UpdateEditorMap(true);
    if (currentMap)
        view.ShowEditorPanel(*currentMap);
    view.SetCurrentCell(CurrentCellData());
    ValidateMap();
}

void EditorMediator::OnGenerateMapButton() {
    View().ShowPanel(EditorPanel::GenerateMapPanel);
}

void EditorMediator::OnReturnGenerateButton() {
    ShowOpenMapPanel(0, 0);
}

void EditorMediator::GenerateMap() {
    // A failed generation leaves the board as it was.
    const VOBoardMap map = MapGenerator::GenerateMapNEW();
    if (Board)
        Board->Rebuild(map, nullptr);
}

} // namespace vm::game
