/*
 * Lets a tester store the current game as a named file, list and delete such files, and load one
 * of their own or of another user. Saves lie in one folder per user id below a common root, and
 * names are checked before they become part of a path. OnShow prepares the root, the grid and the
 * buttons in that order, and the text field actions do nothing until it has succeeded. The list in
 * memory feeds the grid, so each change to it is followed by a Sync.
 */
#include "game/settings/save_dialog.h"

#include "base/collections.h"
#include "base/error.h"
#include "base/log.h"
#include "base/paths.h"
#include "base/preferences.h"
#include "engine/platform/device.h"
#include "engine/text/text_label.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/virtual_grid.h"
#include "game/settings/debug_element.h"
#include "game/ui/dialogs.h"
#include "game/ui/ui_factory.h"
#include "rules/game_rules.h"
#include "rules/save/save_manager.h"

#include <filesystem>
#include <system_error>

namespace vm::game {

using namespace ui;

namespace {

constexpr std::string_view Extension = ".save";
constexpr float CellButtonWidth = 170;
constexpr float RowButtonWidth = 260;

/// Characters, as the player counts them, of a UTF-8 text.
std::size_t CharacterCount(std::string_view text) {
    // Bytes of the form 10xxxxxx continue a character and are skipped, so "Юзер" is 8 bytes but
    // counts as 4.
    std::size_t count = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++count;
    return count;
}

/// The dialog is a tester's tool: its words are fixed, not translated.
Of<PushButton> FixedButton(const std::string& caption, const theme::Frame& frame) {
    return ButtonWith({Literal(caption, theme::ButtonText)}, frame).Name(caption);
}

// The names given here are how CellButton and SetCellT find the parts of a cell, so they must
// change together.
Element CellTemplate() {
    return RowPanel(theme::Rounded, {Label(theme::InkBody).Name("Title").FillWidth(),
                                     FixedButton("Del", theme::Danger).Width(CellButtonWidth).Name("RemoteBt"),
                                     FixedButton("Link", theme::Secondary).Width(CellButtonWidth).Name("LinkBt"),
                                     FixedButton("Load", theme::Primary).Width(CellButtonWidth).Name("LoadBt")})
        .AlignMiddle()
        .Gap(12)
        .Size({880, 110});
}

PushButton& CellButton(GridCell& cell, std::string_view name) {
    Node* node = cell.GetNode().Find(name);
    PushButton* button = node ? node->Get<PushButton>() : nullptr;
    if (!button)
        Fail("The save cell has no button {}", name);
    return *button;
}

} // namespace

Path& SaveDialog::RemotePath() {
    static Path path;
    return path;
}

// An empty RemotePath stands for the default folder under the user data.
Path SaveDialog::Root() {
    return RemotePath().empty() ? Paths::UserData() / "debug-saves" : RemotePath();
}

std::string& SaveDialog::DefaultUserId() {
    static std::string id = "tester";
    return id;
}

// Accepts a text only if it can be a single folder or file name. The bar is refused because it
// parts user and name in a link.
bool SaveDialog::IsPlainName(std::string_view name) {
    if (name.empty() || name == "." || name == "..")
        return false;
    for (const char c : name)
        if (c == '/' || c == '\\' || c == '|' || c == ':' || static_cast<unsigned char>(c) < 0x20)
            return false;
    return true;
}

Element SaveDialog::Build() {
    return DialogFrame("", {.close = &CloseBt, .title = &_title},
                       {Label(theme::Strong).Bind(Prompt).Name("Prompt"),
                        Label(theme::Body).Bind(Info).Name("Info").Hidden(),
                        TextInput().Bind(Input).FillWidth().Name("Input"),
                        Row({FixedButton("Add", theme::Primary).Bind(AddBt).Width(RowButtonWidth),
                             FixedButton("Link", theme::Secondary).Bind(LinkBt).Width(RowButtonWidth),
                             FixedButton("User", theme::Secondary).Bind(UserIdBt).Width(RowButtonWidth)})
                            .Gap(16),
                        VirtualScroll({900, 120}, 1).Bind(_gridView).Size(900, 720).Name("Files")})
        .Name("SaveDialog");
}

// User "tester" and name "boss" give tester/boss.save under the root.
Path SaveDialog::FilePath(const std::string& name, const std::string& user) const {
    return Root() / user / (name + std::string(Extension));
}

void SaveDialog::OnShow() {
    BaseDialog::OnShow();
    _title->SetText("Saves");
    if (Node* placeholder = Input->GetNode().Find("Placeholder"))
        placeholder->Get<TextLabel>()->SetText("uid|name");
    _userId = Preferences::GetString(SaveUserIdKey, DefaultUserId());
    // A stored id that is not one plain name is ignored rather than followed out of the folder.
    if (!IsPlainName(_userId))
        _userId = DefaultUserId();
    Prompt->SetText("uid: " + _userId);
    std::error_code error;
    // Only the default root is created; a RemotePath that was set has to exist already, or the
    // dialog shows an error and stays not ready.
    if (RemotePath().empty())
        std::filesystem::create_directories(Root(), error);
    if (!std::filesystem::is_directory(Root(), error)) {
        ShowInfo("Error RemotePath");
        return;
    }
    _ready = true;
    // The grid needs its cell prefab before Init, and ReadUserFolder needs the grid, because it
    // ends in a Sync.
    Grid = _gridView->GetNode().Add<UIGrid>();
    Grid->CellPrefab = CellTemplate().ToPrefab();
    Grid->Init(*this);
    ReadUserFolder();
    AddEvent(*AddBt, [this] { Export(); });
    AddEvent(*LinkBt, [this] { ImportLink(); });
    AddEvent(*UserIdBt, [this] { ChangeUser(); });
}

void SaveDialog::ReadUserFolder() {
    Prompt->SetText("uid: " + _userId);
    // No list means that the user has no folder, an empty list that the folder holds no saves;
    // both are shown as empty.
    files.reset();
    const Path folder = Root() / _userId;
    std::error_code error;
    if (std::filesystem::is_directory(folder, error)) {
        std::vector<std::pair<std::filesystem::file_time_type, std::string>> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            // A file called just ".save" would leave an empty name, so it is passed over along
            // with folders and other endings.
            if (!entry.is_regular_file() || !name.ends_with(Extension) || name.size() == Extension.size())
                continue;
            found.emplace_back(entry.last_write_time(), name.substr(0, name.size() - Extension.size()));
        }
        // Newest first; files of equal time keep the order in which the folder gave them.
        StableSort(found, [](const auto& a, const auto& b) { return a.first > b.first; });
        files.emplace();
        for (auto& [time, name] : found)
            files->push_back(std::move(name));
    }
    Grid->Sync();
    ShowEmptyOrHide();
}

void SaveDialog::ShowEmptyOrHide() {
    if (!files || files->empty())
        ShowInfo("Список пуст");
    else
        HideInfo();
}

void SaveDialog::ShowInfo(const std::string& text) {
    Info->SetText(text);
    Info->GetNode().SetActive(true);
}

void SaveDialog::HideInfo() {
    Info->SetText("");
    Info->GetNode().SetActive(false);
}

std::string SaveDialog::InfoText() const {
    return Info->GetNode().IsActive() ? Info->GetText() : std::string();
}

void SaveDialog::Export() {
    if (!_ready)
        return;
    const std::string name = Input->GetText();
    if (name.empty())
        return;
    // Names in the list are refused, so an existing save that is listed is not overwritten.
    if (files && std::ranges::find(*files, name) != files->end()) {
        UIFactory::FlightError("такое имя уже определено");
        return;
    }
    // IsPlainName would refuse the bar as well; testing it first gives the tester the more exact
    // message.
    if (name.find('|') != std::string::npos) {
        UIFactory::FlightError("| - разрешен только при загрузке");
        return;
    }
    // The length is in bytes here, unlike the user id, so a Cyrillic letter counts as two.
    if (!IsPlainName(name) || name.size() > MaxNameLength) {
        UIFactory::FlightError("недопустимое имя");
        return;
    }
    // A new user has no folder until the first save is added.
    std::filesystem::create_directories(Root() / _userId);
    GameRules::Saves().ToFile(FilePath(name, _userId));
    if (!files)
        files.emplace();
    if (files->empty())
        HideInfo();
    // Put in front because the newest save comes first, the order a fresh read of the folder would
    // give.
    files->insert(files->begin(), name);
    Grid->Sync();
}

void SaveDialog::ImportLink() {
    if (!_ready)
        return;
    const std::string text = Input->GetText();
    const std::size_t bar = text.find('|');
    if (text.empty() || bar == std::string::npos || bar == 0) {
        UIFactory::FlightError("формат: uid|name");
        return;
    }
    // For "tester|boss" the bar is at 6, which gives "tester" and "boss". A second bar stays in
    // the name and is refused below, as is an empty name.
    const std::string user = text.substr(0, bar);
    const std::string name = text.substr(bar + 1);
    std::error_code error;
    if (!IsPlainName(user) || !IsPlainName(name) || CharacterCount(user) > MaxUserIdLength ||
        !std::filesystem::is_regular_file(FilePath(name, user), error)) {
        UIFactory::FlightError("Файл не обнаружен");
        return;
    }
    Load(FilePath(name, user));
}

void SaveDialog::ChangeUser() {
    if (!_ready)
        return;
    const std::string text = Input->GetText();
    if (text.empty() || text == _userId)
        return;
    if (text.find('|') != std::string::npos || CharacterCount(text) > MaxUserIdLength) {
        UIFactory::FlightError("| - не разрешен + длинна <= 20");
        return;
    }
    if (!IsPlainName(text)) {
        UIFactory::FlightError("недопустимое имя");
        return;
    }
    _userId = text;
    // Stored for the next OnShow, which starts with this user again.
    Preferences::SetString(SaveUserIdKey, _userId);
    ReadUserFolder();
    UIFactory::FlightText("Изменен ЮзерID: " + text);
}

// The numbers are those that OnCreateCellT gives the buttons: 0 deletes, 1 copies a link and 2
// loads.
void SaveDialog::CellAction(int action, const std::string& name) {
    switch (action) {
    case 0: {
        if (files)
            std::erase(*files, name);
        Grid->Sync();
        if (!files || files->empty())
            ShowInfo("Список пуст");
        // A file that is already gone is not an error here; remove just returns false.
        std::filesystem::remove(FilePath(name, _userId));
        break;
    }
    case 1:
        // The same uid|name form that ImportLink reads, so the text can be pasted into the input
        // of another tester.
        Device::SetClipboard(_userId + "|" + name);
        UIFactory::FlightText("Скопировано в буфер обмена");
        break;
    case 2:
        Load(FilePath(name, _userId));
        break;
    default:
        Fail("No save cell action {}", action);
    }
}

void SaveDialog::Load(const Path& path) {
    // This replaces the models, saves and tells the shell that loading is complete.
    GameRules::Saves().FromFile(path);
}

int SaveDialog::GetItemCount() {
    // No list counts as 0, so the grid has no index to ask SetCellT for while files is unset.
    return files ? static_cast<int>(files->size()) : 0;
}

void SaveDialog::OnCreateCellT(GridCell* created) {
    GridCell& cell = *created;
    Ref<GridCell> ref(&cell);
    for (int action = 0; action < 3; ++action) {
        PushButton& button = CellButton(cell, action == 0 ? "RemoteBt" : action == 1 ? "LinkBt" : "LoadBt");
        // The row is looked up at the click and not stored, since a cell may show another row by
        // then. The cell is the key of the subscription, which OnDestroyCellT uses to remove it.
        button.Clicked.Add(&cell, [this, ref, action] {
            if (ref && files && ref->DataSourceIndex >= 0 && ref->DataSourceIndex < GetItemCount())
                // A copy: deleting edits the list that the name came from.
                CellAction(action, std::string((*files)[static_cast<std::size_t>(ref->DataSourceIndex)]));
        });
    }
}

void SaveDialog::OnDestroyCellT(GridCell* cell) {
    for (const char* name : {"RemoteBt", "LinkBt", "LoadBt"})
        CellButton(*cell, name).Clicked.Remove(cell);
}

void SaveDialog::SetCellT(GridCell* cell, int index) {
    Node* title = cell->GetNode().Find("Title");
    // The index must lie within the list, which holds as long as the grid is synced after each
    // change.
    if (title)
        title->Get<TextLabel>()->SetText((*files)[static_cast<std::size_t>(index)]);
    if (Image* bg = cell->GetNode().Get<Image>())
        bg->SetColor(index % 2 == 0 ? Color1 : Color2);
}

// Returns null outside developer mode, so callers have to expect no dialog.
SaveDialog* OpenSaveDialog() {
    if (!DebugElement::IsShowCheats()) {
        Log::Warning("The save dialog is for developer mode only");
        return nullptr;
    }
    // Static, so the prefab is made at the first opening and used again for later ones.
    static const Prefab prefab("SaveDialog", [](Node& node) { View<SaveDialog>().blueprint.BuildInto(node); });
    return Dialogs::ShowDialog<SaveDialog>(prefab, nullptr, 0, true);
}

} // namespace vm::game
