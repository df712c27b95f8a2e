#include "engine/platform/device.h"
#include "engine/script/script_driver.h"
#include "game/screens/editor/board_editor.h"
#include "game/screens/editor/editor_rules.h"

namespace vm::game {
namespace {

BoardMapType KindArgument(const ScriptDriver::Arguments& words) {
    if (words.size() < 2 || (words[1] != "regular" && words[1] != "bonus"))
        throw std::runtime_error(fmt::format("{} regular|bonus", words.empty() ? "" : words[0]));
    return words[1] == "regular" ? BoardMapType::Regular : BoardMapType::Bonus;
}

/// For scripts: the text on the clipboard is read back as the configuration reads that table, and must equal the
/// tables that the editor changed.
Task<> ExpectExportLoads(ScriptDriver::Arguments words) {
    const BoardMapType type = KindArgument(words);
    const std::string text = Device::Clipboard();
    if (text.empty())
        throw std::runtime_error("expect_export_loads: the clipboard is empty");
    if (const auto difference = EditorRules::DiffersFromTables(type, text))
        throw std::runtime_error("expect_export_loads: " + *difference);
    co_return;
}

/// For scripts: fails unless the editor's board shows at least so many cells.
Task<> ExpectEditorCells(ScriptDriver::Arguments words) {
    if (words.size() != 2)
        throw std::runtime_error("expect_editor_cells MIN");
    const int least = std::stoi(words[1]);
    const auto* section = dynamic_cast<EditorSection*>(GameEnv::CurrentSection());
    const BoardEditor* board = section ? section->Board() : nullptr;
    const int shown = board ? static_cast<int>(board->Cells().size()) : 0;
    if (shown < least)
        throw std::runtime_error(fmt::format("expect_editor_cells: {} cells shown, {} wanted", shown, least));
    co_return;
}

} // namespace

void AddEditorScriptCommands() {
    ScriptDriver::AddCommand("expect_export_loads", ExpectExportLoads);
    ScriptDriver::AddCommand("expect_editor_cells", ExpectEditorCells);
}

} // namespace vm::game
