#pragma once

#include "engine/ui/builder.h"
#include "game/screens/editor/editor_rules.h"
#include "game/ui/section_dialog.h"

#include <array>
#include <functional>
#include <optional>

namespace vm::game {

class BoardEditor;
class EditorCellLabels;
class HexagonalCell;

VM_ENUM(EditorPanel, OpenMapPanel, NewMapPanel, EditMapPanel, EditPropsPanel, EditEnemiesPanel, GenerateMapPanel);

/// The board editor's screen over its board: the warnings, and one panel at a time to open, make, edit and generate
/// maps.
class EditorUI : public SectionDialog {
public:
    /// The screen positions of the enemies panel, in its order.
    static constexpr std::array EnemyPositions{CombatUnitPosition::FrontLeft,   CombatUnitPosition::RearLeft,
                                               CombatUnitPosition::FrontCenter, CombatUnitPosition::RearCenter,
                                               CombatUnitPosition::FrontRight,  CombatUnitPosition::RearRight};

    ui::Element Build();
    static Prefab& Template();

    void ShowPanel(EditorPanel panel);
    EditorPanel ShownPanel() const { return _shown; }
    void ShowOpenMapPanel(const std::vector<std::string>& regions, int regionIndex);
    void SetSelectedRegion(const std::vector<int>& mapIds, int mapIndex);
    void ShowEditorPanel(const VOBoardMap& map);
    void SetBossAlert(bool on, int count);
    void SetStartAlert(bool on, int count);
    void UpdateWarnings();
    /// Fills the cell panel for the cell, or asks for one.
    void SetCurrentCell(const VOBoardCell* cell);
    void UpdateContext(int mapPosition) { _options = EditorRules::BuildCellOptions(mapPosition); }
    const CellOptions& Options() const { return _options; }
    void ShowPropsPanel(const std::vector<std::string>& propsOn);
    std::vector<std::string> PropsOn() const;
    void CleanupPropsPanel();
    void ShowEnemiesPanel(const std::vector<VOBoardEnemyType>& places);
    /// Kinds 0 to 2 only; the places of other kinds are shown by their number.
    void SetEnemyButton(CombatUnitPosition position, VOBoardEnemyType kind);
    bool GetBossToggle() const;

    Ref<EditorCellLabels> m_CellLabels;
    Ref<PushButton> m_ExitButton, m_ZeroButton;
    Ref<Node> m_WarningPanel;
    Ref<TextLabel> m_BossWarningLabel, m_StartWarningLabel;
    Ref<Node> m_OpenMapPanel;
    Ref<Dropdown> m_OpenTypeDropdown, m_OpenRegionDropdown, m_OpenMapDropdown;
    Ref<PushButton> m_MirrorButton, m_EditButton, m_NewButton, m_DeleteButton, m_GenerateButton;
    Ref<Node> m_NewMapPanel;
    Ref<TextField> m_NewRegionInput, m_NewMapInput;
    Ref<PushButton> m_ReturnNewButton, m_SaveNewButton;
    Ref<Node> m_EditorPanel;
    Ref<TextLabel> m_MapInfoLabel, m_CellInfoLabel;
    Ref<Dropdown> m_CellTypeDropdown, m_CellKindDropdown;
    Ref<PushButton> m_PropEditorButton;
    Ref<Node> m_EditorButtons;
    Ref<PushButton> m_CloseButton, m_SaveButton;
    Ref<Node> m_PropsPanel, m_PropsListTransform;
    std::vector<Ref<Toggle>> m_EditorTogglesList;
    Ref<PushButton> m_CancelPropsButton, m_SavePropsButton;
    Ref<Node> m_EnemiesPanel;
    Ref<Toggle> m_BossEnemyToggle;
    std::vector<Ref<PushButton>> m_EnemyButtons;
    std::vector<Ref<TextLabel>> m_EnemyLabels;
    Ref<PushButton> m_CancelEnemiesButton, m_SaveEnemiesButton;
    Ref<Node> m_GeneratePanel;
    Ref<PushButton> m_ReturnGenerateButton, m_GenerateMapButton;
    Event<const std::vector<std::string>&> OnPropsListChanged;

    bool startWarning = false;
    bool bossWarning = false;

private:
    Node& PanelNode(EditorPanel panel) const;

    CellOptions _options;
    EditorPanel _shown = EditorPanel::OpenMapPanel;
};

/// The editor's logic: browsing the map tables on the board, making, clearing and mirroring maps, editing a copy of
/// one cell by cell, and exporting the table after every change.
class EditorMediator : public DialogMediatorOf<EditorUI>, public std::enable_shared_from_this<EditorMediator> {
public:
    explicit EditorMediator(Ref<BoardEditor> board) : Board(std::move(board)) {}

    void OnInit(EditorUI& view) override;
    void OnShow() override;
    void OnRemove() override;

    void ShowOpenMapPanel(int regionIndex, int mapIndex);
    void PreviewMap(int regionIndex, int mapIndex);
    /// The selected record as a board map, or nothing.
    std::optional<VOBoardMap> GetMapFromSelection(int regionIndex, int mapIndex) const;
    void CleanMap();
    /// The selected map's cells, changed in its table, and the map shown again.
    void ChangeSelectedCells(const std::function<std::vector<VOBoardCell>(const std::vector<VOBoardCell>&)>& change);
    /// The table row of the map of that id of the current kind, to change in place; none when there is no such map.
    VOBoardMapBase* RecordForEdit(int id) const;
    void OpenMapEditor(VOBoardMap map);
    void UpdateEditorMap(bool editMode);
    void ReturnToOpenPanel();
    void ValidateMap();
    void UpdateGameData();

    void OnExitButton();
    void OnClickCellHandler(HexagonalCell& cell);
    void OnNewMapButton();
    void OnEditMapButton();
    void OnMirrorMapButton();
    void OnDeleteButton();
    void OnGenerateMapButton();
    void OnChangeTypeDropdown(int value);
    void OnChangeRegionDropdown(int value);
    void OnChangeMapDropdown(int value);
    void OnSaveNewButton();
    void OnReturnNewButton();
    void OnCloseMapButton();
    void OnSaveMapButton();
    void OnChangeTypeHandler(int index);
    void ChangeCellType(BoardCellType type);
    void OnChangeKindHandler(int index);
    void OnEditCellButton(const std::string& buttonName);
    void OnEditPropsButton();
    void OnChangeProps(const std::vector<std::string>& props);
    void SavePropsButton();
    void CancelPropsButton();
    void OnEnemyButtonClick(CombatUnitPosition position);
    void OnCancelEnemiesButton();
    void OnSaveEnemiesButton();
    void ReturnToEditMapPanel();
    void GenerateMap();
    void OnReturnGenerateButton();

    /// The type of a cell-type button by its object name.
    static BoardCellType TypeOfButton(const std::string& name);

    Ref<BoardEditor> Board;
    std::optional<VOBoardMap> currentMap;
    bool needsReloadCell = false;
    /// The selected cell, by its place in the copy.
    std::optional<std::pair<int, int>> currentCell;
    std::vector<std::string> backupProps;
    std::vector<VOBoardEnemyType> backupEnemies;
    BoardMapType currentType = BoardMapType::Regular;
    /// The last text the export put on the clipboard.
    std::string lastExport;

private:
    VOBoardCell* CurrentCellData();
    int RegionCount() const;
    int MapCount() const;
    void ReloadCurrentCellView();
    std::weak_ptr<EditorMediator> Weak() { return weak_from_this(); }
    /// Asks the question of that text key and, on yes, calls the member if the editor is still open.
    void AskThen(std::string_view key, void (EditorMediator::*then)());
};

} // namespace vm::game
