/*
 * Builds the editor's node tree once and binds its controls to the public fields, then fills and
 * switches that tree on request. Build makes six panels that share one place at the bottom;
 * ShowPanel leaves one of them active, and the other Show methods call it and then fill their own
 * controls. Lists and toggles are set through the WithoutNotify calls, so showing data does not
 * come back as a player's change. SetCurrentCell reads the options that UpdateContext stored, so
 * UpdateContext has to run first for the cell's place on the map.
 */
#include "game/screens/editor/editor_ui.h"

#include "base/text.h"
#include "engine/text/text_label.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "game/screens/editor/board_editor.h"
#include "game/screens/editor/editor_words.h"
#include "kit/lang.h"

namespace vm::game {

using namespace ui;

namespace {

// Both sizes are used by SmallButton and again by the grid of cell-type buttons in Build, so a
// button and its grid cell stay equally large.
constexpr float TypeButtonWidth = 220;
constexpr float ButtonHeight = 104;

/// The cell-type buttons: their object names, which say the type, and their captions.
constexpr std::array<std::pair<const char*, const char*>, 7> TypeButtons{{{"EmptyButton", "editor_type_empty"},
                                                                          {"SecretButton", "editor_type_secret"},
                                                                          {"ClassBonusButton", "editor_type_bonus"},
                                                                          {"SphereButton", "editor_type_sphere"},
                                                                          {"SpellButton", "editor_type_spell"},
                                                                          {"EnemyButton", "editor_type_enemy"},
                                                                          {"BlankButton", "editor_type_blank"}}};

// As narrow as a type button at least, not the theme's wider least: three to a row fit the panel in every language.
Of<PushButton> SmallButton(const std::string& key, const theme::Frame& frame, const std::string& name) {
    return Button(key, frame)
        .Name(name)
        .Height(ButtonHeight)
        .MinSize(TypeButtonWidth, ButtonHeight)
        .FontSize(theme::Outlined.size);
}

// Takes the full width but only the height its children need, so the panels may differ in height.
// Build puts them below a spacer.
Element BottomPanel(Elements children) {
    return Panel(theme::DialogPanel, std::move(children)).Gap(theme::Gap).FillWidth().HugHeight();
}

// Replaces {0} only. Texts with a second number, such as the map and cell info, go through
// ReplaceAll twice instead.
std::string WithNumber(const std::string& key, int number) {
    return Lang::getReplaceString(key, "{0}", std::to_string(number));
}

} // namespace

// The parts are made first and then moved into the final box, so a local element must not be used
// after its move. Every panel but the open-map one starts hidden, which agrees with the initial
// value of _shown.
Element EditorUI::Build() {
    Elements typeButtons;
    // These buttons are bound to no field of their own; the object name is what tells one type
    // from another, so a name changed here must also be changed where it is turned back into a
    // type.
    for (const auto& [name, key] : TypeButtons)
        typeButtons.push_back(SmallButton(key, theme::Quiet, name).Width(TypeButtonWidth));
    // SetEnemyButton finds a button again by this composed name, for example
    // "FrontLeftEnemyButton", and its caption by the name "Kind". Both names must stay the same in
    // the two places.
    Elements enemyButtons;
    // The front row above the rear one, left to right.
    for (const CombatUnitPosition position :
         {CombatUnitPosition::FrontLeft, CombatUnitPosition::FrontCenter, CombatUnitPosition::FrontRight,
          CombatUnitPosition::RearLeft, CombatUnitPosition::RearCenter, CombatUnitPosition::RearRight})
        enemyButtons.push_back(ButtonWith({Label("editor_place_empty", theme::Outlined).Name("Kind")}, theme::Quiet)
                                   .Name(EnumName(position) + "EnemyButton")
                                   .Size(300, 150));

    // The two labels and the panel around them are hidden separately: a label follows its own
    // alert, the panel is shown while at least one alert is on.
    Element top =
        Row({SmallButton("editor_bt_exit", theme::Danger, "EditorExitButton").Bind(m_ExitButton),
             SmallButton("editor_bt_zero", theme::Secondary, "EditorZeroButton").Bind(m_ZeroButton),
             Panel(theme::Tooltip, {Label(theme::Strong).Bind(m_BossWarningLabel).Name("BossWarning").Hidden(),
                                    Label(theme::Strong).Bind(m_StartWarningLabel).Name("StartWarning").Hidden()})
                 .Bind(m_WarningPanel)
                 .Name("EditorWarnings")
                 .FillWidth()
                 .Hidden()})
            .Gap(theme::Gap)
            .AlignMiddle()
            .FillWidth();

    // The type list gets its two options here, regular before bonus. The region and map lists
    // start empty and are filled by ShowOpenMapPanel and SetSelectedRegion.
    Element open =
        BottomPanel(
            {Row({Select({Lang::GetString("editor_maps_regular"), Lang::GetString("editor_maps_bonus")})
                      .Bind(m_OpenTypeDropdown)
                      .Name("OpenTypeDropdown")
                      .FillWidth(),
                  Select({}, "editor_none").Bind(m_OpenRegionDropdown).Name("OpenRegionDropdown").FillWidth(),
                  Select({}, "editor_none").Bind(m_OpenMapDropdown).Name("OpenMapDropdown").FillWidth()})
                 .Gap(theme::GapSmall)
                 .FillWidth(),
             Row({SmallButton("editor_bt_edit", theme::Primary, "EditButton").Bind(m_EditButton).FillWidth(),
                  SmallButton("editor_bt_new", theme::Secondary, "NewButton").Bind(m_NewButton).FillWidth(),
                  SmallButton("editor_bt_mirror", theme::Secondary, "MirrorButton").Bind(m_MirrorButton).FillWidth()})
                 .Gap(theme::GapSmall)
                 .FillWidth(),
             Row({SmallButton("editor_bt_clear", theme::Danger, "DeleteButton").Bind(m_DeleteButton).FillWidth(),
                  SmallButton("editor_bt_generate", theme::Premium, "GenerateButton")
                      .Bind(m_GenerateButton)
                      .FillWidth()})
                 .Gap(theme::GapSmall)
                 .FillWidth()})
            .Bind(m_OpenMapPanel)
            .Name("OpenMapPanel");

    Element newMap =
        BottomPanel(
            {Row({TextInput("editor_region_id").Bind(m_NewRegionInput).Name("NewRegionInput").FillWidth(),
                  TextInput("editor_map_id").Bind(m_NewMapInput).Name("NewMapInput").FillWidth()})
                 .Gap(theme::Gap)
                 .FillWidth(),
             Row({SmallButton("editor_bt_back", theme::Secondary, "ReturnNewButton")
                      .Bind(m_ReturnNewButton)
                      .FillWidth(),
                  SmallButton("editor_bt_save", theme::Primary, "SaveNewButton").Bind(m_SaveNewButton).FillWidth()})
                 .Gap(theme::Gap)
                 .FillWidth()})
            .Bind(m_NewMapPanel)
            .Name("NewMapPanel")
            .Hidden();

    // A cell's type can be picked from the dropdown or with the grid's buttons. The dropdowns have
    // no options until SetCurrentCell is given a cell.
    Element edit =
        BottomPanel(
            {Label(theme::Heading).Bind(m_MapInfoLabel).Name("MapInfoLabel"),
             Label(theme::Body).Bind(m_CellInfoLabel).Name("CellInfoLabel"),
             Row({Select({}, "editor_none").Bind(m_CellTypeDropdown).Name("CellTypeDropdown").FillWidth(),
                  Select({}, "editor_none").Bind(m_CellKindDropdown).Name("CellKindDropdown").FillWidth(),
                  SmallButton("editor_bt_props", theme::Secondary, "PropEditorButton").Bind(m_PropEditorButton)})
                 .Gap(theme::GapSmall)
                 .FillWidth(),
             Grid(4, Vec2(TypeButtonWidth, ButtonHeight), std::move(typeButtons))
                 .Gap(theme::GapSmall)
                 .Bind(m_EditorButtons)
                 .Name("EditorButtons")
                 .FillWidth()
                 .HugHeight(),
             Row({SmallButton("editor_bt_close", theme::Secondary, "CloseMapButton").Bind(m_CloseButton).FillWidth(),
                  SmallButton("editor_bt_save", theme::Primary, "SaveMapButton").Bind(m_SaveButton).FillWidth()})
                 .Gap(theme::Gap)
                 .FillWidth()})
            .Bind(m_EditorPanel)
            .Name("EditPanel")
            .Hidden();

    // The list column is empty here. ShowPropsPanel puts a checkbox into it for each prop, and
    // CleanupPropsPanel takes them out again.
    Element props =
        BottomPanel(
            {Column().Gap(theme::GapSmall).Bind(m_PropsListTransform).Name("PropsList").FillWidth(),
             Row({SmallButton("editor_bt_cancel", theme::Secondary, "CancelPropsButton")
                      .Bind(m_CancelPropsButton)
                      .FillWidth(),
                  SmallButton("editor_bt_save", theme::Primary, "SavePropsButton").Bind(m_SavePropsButton).FillWidth()})
                 .Gap(theme::Gap)
                 .FillWidth()})
            .Bind(m_PropsPanel)
            .Name("PropsPanel")
            .Hidden();

    // Three columns turn the six buttons into the front row and the rear row, in the order in
    // which they were pushed above. The grid's cell size repeats the buttons' 300 by 150.
    Element enemies =
        BottomPanel({Checkbox("editor_boss").Bind(m_BossEnemyToggle).Name("BossToggle"),
                     Grid(3, Vec2(300, 150), std::move(enemyButtons)).Gap(theme::GapSmall).Name("EnemyButtons").Hug(),
                     Row({SmallButton("editor_bt_cancel", theme::Secondary, "CancelEnemiesButton")
                              .Bind(m_CancelEnemiesButton)
                              .FillWidth(),
                          SmallButton("editor_bt_save", theme::Primary, "SaveEnemiesButton")
                              .Bind(m_SaveEnemiesButton)
                              .FillWidth()})
                         .Gap(theme::Gap)
                         .FillWidth()})
            .Bind(m_EnemiesPanel)
            .Name("EnemiesPanel")
            .Hidden();

    // The button here has the same caption as the one on the open-map panel; only the object names
    // GenerateMapButton and GenerateButton tell them apart.
    Element generate = BottomPanel({Label("editor_generate_note", theme::Body).FillWidth(),
                                    Row({SmallButton("editor_bt_back", theme::Secondary, "ReturnGenerateButton")
                                             .Bind(m_ReturnGenerateButton)
                                             .FillWidth(),
                                         SmallButton("editor_bt_generate", theme::Premium, "GenerateMapButton")
                                             .Bind(m_GenerateMapButton)
                                             .FillWidth()})
                                        .Gap(theme::Gap)
                                        .FillWidth()})
                           .Bind(m_GeneratePanel)
                           .Name("GeneratePanel")
                           .Hidden();

    // The cell labels stretch over the whole box, outside the safe area, while the controls are
    // kept inside it.
    return Box({View<EditorCellLabels>().Bind(m_CellLabels).Stretch(),
                SafeBox({Column({std::move(top), Spacer(),
                                 Column({std::move(open), std::move(newMap), std::move(edit), std::move(props),
                                         std::move(enemies), std::move(generate)})
                                     .FillWidth()})
                             .Pad(theme::Gap)
                             .Stretch()})})
        .Name("EditorUI")
        .Stretch();
}

// The static is constructed on the first call, and later calls return that same prefab, so callers
// share it and must not treat it as their own copy.
Prefab& EditorUI::Template() {
    static Prefab prefab("EditorUI", [](Node& node) { View<EditorUI>().Stretch().blueprint.BuildInto(node); });
    return prefab;
}

// Needs the bindings made by Build, since it dereferences them. A new EditorPanel value needs a
// case here, because ShowPanel asks for the node of every value and would throw on the first one
// without a case.
Node& EditorUI::PanelNode(EditorPanel panel) const {
    switch (panel) {
    case EditorPanel::OpenMapPanel:
        return *m_OpenMapPanel;
    case EditorPanel::NewMapPanel:
        return *m_NewMapPanel;
    case EditorPanel::EditMapPanel:
        return *m_EditorPanel;
    case EditorPanel::EditPropsPanel:
        return *m_PropsPanel;
    case EditorPanel::EditEnemiesPanel:
        return *m_EnemiesPanel;
    case EditorPanel::GenerateMapPanel:
        return *m_GeneratePanel;
    }
    throw std::out_of_range("panel");
}

void EditorUI::ShowPanel(EditorPanel panel) {
    // Sets all the panels instead of hiding the former one, so the result does not depend on what
    // was active before.
    for (const EditorPanel each : EnumValues<EditorPanel>())
        PanelNode(each).SetActive(each == panel);
    _shown = panel;
    // The exit and zero buttons go away only while enemies are edited. The warnings are not
    // touched by a change of panel.
    const bool frame = panel != EditorPanel::EditEnemiesPanel;
    m_ExitButton->GetNode().SetActive(frame);
    m_ZeroButton->GetNode().SetActive(frame);
}

// Fills the region list only. The map list keeps its old options until SetSelectedRegion is called
// for the chosen region. With no regions the index passed in is ignored and -1 selects nothing.
void EditorUI::ShowOpenMapPanel(const std::vector<std::string>& regions, int regionIndex) {
    ShowPanel(EditorPanel::OpenMapPanel);
    m_OpenRegionDropdown->SetOptions(regions);
    m_OpenRegionDropdown->SetValueWithoutNotify(regions.empty() ? -1 : regionIndex);
}

// The options keep the order of mapIds, so a dropdown index is also an index into that list: for
// ids 3 and 7, index 1 means map 7. An empty region selects nothing.
void EditorUI::SetSelectedRegion(const std::vector<int>& mapIds, int mapIndex) {
    std::vector<std::string> options;
    for (const int id : mapIds)
        options.push_back(WithNumber("editor_map_option", id));
    m_OpenMapDropdown->SetOptions(options);
    m_OpenMapDropdown->SetValueWithoutNotify(options.empty() ? -1 : mapIndex);
}

void EditorUI::ShowEditorPanel(const VOBoardMap& map) {
    m_MapInfoLabel->SetText(
        ReplaceAll(ReplaceAll(Lang::GetString("editor_map_info"), "{0}", std::to_string(map.RegionId)), "{1}",
                   std::to_string(map.Id)));
    ShowPanel(EditorPanel::EditMapPanel);
    // Clears what the panel still shows of a cell from an earlier map and asks the player to pick
    // one.
    SetCurrentCell(nullptr);
}

// The count matters only when the alert is turned on; turning it off hides the label and leaves
// its old text. The flag must be set before UpdateWarnings, which reads it.
void EditorUI::SetBossAlert(bool on, int count) {
    bossWarning = on;
    m_BossWarningLabel->GetNode().SetActive(on);
    if (on)
        m_BossWarningLabel->SetText(WithNumber("editor_boss_warning", count));
    UpdateWarnings();
}

// Independent of the boss alert: both labels can be visible at the same time, each with its own
// count.
void EditorUI::SetStartAlert(bool on, int count) {
    startWarning = on;
    m_StartWarningLabel->GetNode().SetActive(on);
    if (on)
        m_StartWarningLabel->SetText(WithNumber("editor_start_warning", count));
    UpdateWarnings();
}

void EditorUI::UpdateWarnings() {
    // Without this the empty frame would remain when the last of the two alerts goes off.
    m_WarningPanel->SetActive(startWarning || bossWarning);
}

// Accepts null for "no cell": both lists are then emptied and the player is asked to pick one. The
// pointer is only read during the call and is not kept.
void EditorUI::SetCurrentCell(const VOBoardCell* cell) {
    // The options are shown in the player's words; their order is the tables' one, which the handlers index.
    std::vector<std::string> typeNames;
    if (cell)
        for (const std::string& word : _options.typeWords)
            typeNames.push_back(EditorWords::Type(VOBoardCell::ConvertCellType(word)));
    m_CellTypeDropdown->SetOptions(typeNames);
    // The kinds depend on the cell's type, so this method has to be called again after a type
    // change, or the list would still offer the former type's kinds.
    const std::vector<std::string> kinds = cell ? _options.KindsOf(cell->Type) : std::vector<std::string>();
    std::vector<std::string> kindNames;
    for (const std::string& kind : kinds)
        kindNames.push_back(EditorWords::Kind(kind));
    m_CellKindDropdown->SetOptions(kindNames);
    // With one kind or none there is nothing to choose, so the list is locked; a single kind is
    // still shown as its value.
    m_CellKindDropdown->SetInteractable(kinds.size() > 1);
    // The old indexes belong to the former options. Both are reset first, and without a cell they
    // stay at -1.
    m_CellTypeDropdown->SetValueWithoutNotify(-1);
    m_CellKindDropdown->SetValueWithoutNotify(-1);
    if (cell) {
        m_CellInfoLabel->SetText(
            ReplaceAll(ReplaceAll(Lang::GetString("editor_cell_info"), "{0}", std::to_string(cell->PosX)), "{1}",
                       std::to_string(cell->PosY)));
        // Looked up among the table words, not among the translated captions, because two captions
        // could read alike in some language.
        m_CellTypeDropdown->SetValueWithoutNotify(
            IndexOf(_options.typeWords, VOBoardCell::ConvertCellType(cell->Type)));
        m_CellKindDropdown->SetValueWithoutNotify(IndexOf(kinds, cell->Data()));
    } else {
        m_CellInfoLabel->SetText(Lang::GetString("editor_pick_cell"));
    }
    // The null test comes first and guards the access to the type. Blank cells have no props to
    // edit.
    m_PropEditorButton->SetInteractable(cell && cell->Type != BoardCellType::EditorBlank);
}

// Adds toggles without removing earlier ones, so CleanupPropsPanel must have run since the last
// showing, or each prop would be listed twice.
void EditorUI::ShowPropsPanel(const std::vector<std::string>& propsOn) {
    ShowPanel(EditorPanel::EditPropsPanel);
    for (const char* prop : EditorRules::Props) {
        // The prop itself becomes the object name, and PropsOn reads it back from there.
        Toggle& toggle = Checkbox().Name(prop).Instantiate(NodeRef(*m_PropsListTransform));
        // A prop is named as the tables write it, in every language.
        Literal(prop, theme::Body).AlignLeft().Instantiate(NodeRef(toggle.GetNode()));
        // Set before the handler is attached and without notice, so filling the panel does not
        // report a change of props.
        toggle.SetIsOnWithoutNotify(Contains(propsOn, std::string(prop)));
        // The handler ignores the single new value and sends the whole list of props that are on,
        // so a listener can replace its list instead of merging. The view is the key under which
        // CleanupPropsPanel removes it.
        toggle.ValueChanged.Add(this, [this](bool) { OnPropsListChanged(PropsOn()); });
        m_EditorTogglesList.emplace_back(toggle);
    }
}

// The result follows the order in which the toggles were made, not the order in which the player
// ticked them: ticking the third and then the first gives the first, then the third. Toggles that
// are gone are skipped, and after CleanupPropsPanel the result is empty.
std::vector<std::string> EditorUI::PropsOn() const {
    std::vector<std::string> on;
    for (const Ref<Toggle>& toggle : m_EditorTogglesList)
        if (toggle && toggle->IsOn())
            on.push_back(toggle->GetNode().Name());
    return on;
}

// Can be called when no toggles are left; it then does nothing.
void EditorUI::CleanupPropsPanel() {
    for (const Ref<Toggle>& toggle : m_EditorTogglesList)
        if (toggle) {
            // The handler goes before the node, so that nothing which happens during destruction
            // can report a props change.
            toggle->ValueChanged.Remove(this);
            toggle->GetNode().Destroy();
        }
    // Without this PropsOn and the next cleanup would still walk the old entries.
    m_EditorTogglesList.clear();
}

// The screen order differs from the order of the places, so PlaceOf translates each position into
// its index. The list must cover all six; at() throws when it is too short.
void EditorUI::ShowEnemiesPanel(const std::vector<VOBoardEnemyType>& places) {
    ShowPanel(EditorPanel::EditEnemiesPanel);
    for (const CombatUnitPosition position : EnemyPositions)
        SetEnemyButton(position, places.at(static_cast<std::size_t>(EditorRules::PlaceOf(position))));
}

void EditorUI::SetEnemyButton(CombatUnitPosition position, VOBoardEnemyType kind) {
    EditorRules::PlaceOf(position);
    // Searches below the view's own node, so the tree from Build must exist. A position without a
    // button throws.
    Node* button = GetNode().Find(EnumName(position) + "EnemyButton");
    if (!button)
        throw std::out_of_range("position");
    // The caption may be absent; the tint is then still applied.
    TextLabel* label = button->Find("Kind") ? button->Find("Kind")->Get<TextLabel>() : nullptr;
    // Only empty, common and boss places are written here; others show their number and stay as they are.
    const auto [text, tint] =
        kind == VOBoardEnemyType::Empty    ? std::pair{Lang::GetString("editor_place_empty"), theme::Cream}
        : kind == VOBoardEnemyType::Common ? std::pair{Lang::GetString("editor_place_enemy"), theme::Red}
        : kind == VOBoardEnemyType::Boss   ? std::pair{Lang::GetString("editor_place_boss"), theme::BadInk}
                                           : std::pair{EnumName(kind), theme::Locked};
    if (label)
        label->SetText(text);
    if (Image* image = button->Get<Image>())
        image->SetColor(tint);
}

// ShowEnemiesPanel does not set this toggle, so its state lasts until the player or a caller
// changes it.
bool EditorUI::GetBossToggle() const {
    return m_BossEnemyToggle->IsOn();
}

} // namespace vm::game
