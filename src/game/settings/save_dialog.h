#pragma once

#include "base/files.h"
#include "engine/ui/builder.h"
#include "game/ui/grid_base_dialog.h"

#include <optional>
#include <string>
#include <vector>

namespace vm {
class VirtualGrid;
class TextField;
class TextLabel;
} // namespace vm

namespace vm::game {

/// A tester's tool: exports the running game's save into a named file of a shared folder, one sub-folder per user id,
/// and loads any of them back. A file of another user is named "uid|name". Developer mode only.
class SaveDialog : public GridBaseDialog<GridCell> {
public:
    static constexpr const char* SaveUserIdKey = "saveUserId";
    static constexpr std::size_t MaxUserIdLength = 20;
    static constexpr std::size_t MaxNameLength = 64;

    /// The folder that holds the user folders, and the user id used until one is chosen. With no folder set, the
    /// files go to "debug-saves" in the player's data folder.
    static Path& RemotePath();
    static Path Root();
    static std::string& DefaultUserId();
    /// Whether a typed id or name may be used as one file-name component of the shared folder.
    static bool IsPlainName(std::string_view name);

    ui::Element Build();
    void OnShow() override;

    void Export();
    void ImportLink();
    void ChangeUser();
    /// The cell actions: 0 deletes, 1 copies the link, 2 loads.
    void CellAction(int action, const std::string& name);

    const std::string& UserId() const { return _userId; }
    const std::optional<std::vector<std::string>>& Files() const { return files; }
    /// The message line, empty while hidden.
    std::string InfoText() const;
    Path FilePath(const std::string& name, const std::string& user) const;

    int GetItemCount() override;
    void OnCreateCellT(GridCell* cell) override;
    void OnDestroyCellT(GridCell* cell) override;
    void SetCellT(GridCell* cell, int index) override;

    Ref<TextLabel> Prompt, Info;
    Ref<PushButton> AddBt, LinkBt, UserIdBt;
    Ref<TextField> Input;
    Ref<UIGrid> Grid;

    static constexpr Color Color1 = Color::Rgb(0xFCFDB3);
    static constexpr Color Color2 = Color::Rgb(0xDFE0D5);

private:
    void ReadUserFolder();
    void ShowInfo(const std::string& text);
    void HideInfo();
    void ShowEmptyOrHide();
    void Load(const Path& path);

    Ref<VirtualGrid> _gridView;
    Ref<TextLabel> _title;
    std::string _userId;
    std::optional<std::vector<std::string>> files;
    bool _ready = false;
};

/// Opens the save dialog when developer mode is on; null otherwise.
SaveDialog* OpenSaveDialog();

} // namespace vm::game
