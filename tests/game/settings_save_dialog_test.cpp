/*
 * Exercises the developer dialog that writes the running game to named files in a shared folder
 * and loads them back. Each user id has its own subfolder, so a save lies at root/uid/name.save,
 * and a link typed as uid|name reaches another user's file. The dialog opens only in developer
 * mode, which the fixture switches on along with a fresh shared folder in the sandbox. Refused
 * input shows up as a flying text, while the state of the list stands in InfoText.
 */
#include "base/preferences.h"
#include "engine/render/renderer.h"
#include "engine/text/text_label.h"
#include "engine/ui/controls.h"
#include "game/settings/debug_element.h"
#include "game/settings/save_dialog.h"
#include "game/ui/dialogs.h"
#include "game/ui/ui_factory.h"
#include "kit/quorvane.h"
#include "kit/storage/filesystem.h"
#include "rules/config/conf.h"
#include "rules/game_rules.h"
#include "rules/game_session.h"
#include "rules/model/user_env.h"
#include "small_launch_fixture.h"
#include "support/engine/ui_fixture.h"
#include "support/rules/player_fixture.h"

#include <filesystem>
#include <fstream>
#include <optional>

namespace vm::test {
namespace {

using game::SaveDialog;

/// A launch in developer mode, with the shared folder in the sandbox.
class SaveDialogTest : public SmallLaunchTest {
protected:
    // The admin flag has to be set before SetShowCheats, which does nothing without it. The folder
    // is created because a missing one makes the dialog report an error instead of a list.
    SaveDialogTest() {
        game::Dialogs::Start(*area);
        Quorvane::SetIsAdmin(true);
        game::DebugElement::SetAdminServiceEnabled(true);
        game::DebugElement::SetShowCheats(true);
        root = sandbox.folder / "shared";
        std::filesystem::create_directories(root);
        SaveDialog::RemotePath() = root;
    }
    // The shared path and the admin flag are static and would otherwise point later tests at this
    // sandbox.
    ~SaveDialogTest() override {
        game::Dialogs::Reset();
        SaveDialog::RemotePath().clear();
        Quorvane::SetIsAdmin(false);
    }

    SaveDialog& Open() {
        SaveDialog* dialog = game::OpenSaveDialog();
        EXPECT_NE(dialog, nullptr);
        Frame();
        return *dialog;
    }
    void Type(SaveDialog& dialog, std::string_view text) { dialog.Input->SetText(text); }
    // Only the file's name matters to the listing, so any content will do.
    void Touch(const Path& file) { std::ofstream(file) << "x"; }

    Path root;
};

TEST_F(SaveDialogTest, AnExportLoadsBackIntoTheRunningGame) {
    SaveDialog& dialog = Open();
    EXPECT_EQ(dialog.Prompt->GetText(), "uid: tester");
    EXPECT_EQ(dialog.InfoText(), "Список пуст");
    // Gold is 777 in the export and is set to 5 before the import, so reading 777 again proves
    // that the value came from the file.
    GameRules::UserEnv().SetCost(VOCost::Gold, 777);
    Type(dialog, "rich");
    dialog.Export();
    EXPECT_TRUE(std::filesystem::is_regular_file(root / "tester" / "rich.save"));
    EXPECT_EQ(dialog.Files(), (std::vector<std::string>{"rich"}));
    EXPECT_EQ(dialog.InfoText(), "");
    for (int i = 0; i < 20; ++i)
        Frame();
    Renderer::Capture({540, 960}).SavePng(Path(testing::TempDir()) / "vellmoor_save_dialog.png");
    // The same name again is refused.
    dialog.Export();
    EXPECT_EQ(FlyingText(), "такое имя уже определено");

    GameRules::UserEnv().SetCost(VOCost::Gold, 5);
    Type(dialog, "tester|rich");
    int loaded = 0;
    // Counts the finished loads: one import must announce itself exactly once.
    Connection heard = GameRules::Saves().LoadingComplete.Subscribe([&] { ++loaded; });
    dialog.ImportLink();
    EXPECT_EQ(GameRules::UserEnv().GetCost(VOCost::Gold), 777);
    EXPECT_EQ(loaded, 1);

    // For a listed file the cell's action is deletion, and the emptied list then shows its notice
    // again.
    dialog.CellAction(0, "rich");
    EXPECT_FALSE(std::filesystem::exists(root / "tester" / "rich.save"));
    EXPECT_EQ(dialog.InfoText(), "Список пуст");
}

TEST_F(SaveDialogTest, TypedNamesStayOnePlainNameInsideTheFolder) {
    // The files are made before the dialog opens, because it reads the folder then. Of the three
    // only a.save is listed, without its ending; b.save.bak ends in .bak.
    std::filesystem::create_directories(root / "tester");
    for (const char* name : {"a.save", "b.save.bak", "c.txt"})
        Touch(root / "tester" / name);
    // This file really exists where a uid of .. would lead, so the not found answer below shows
    // that the path was refused and not just empty.
    Touch(sandbox.folder / "outside.save");
    SaveDialog& dialog = Open();
    EXPECT_EQ(dialog.Files(), (std::vector<std::string>{"a"}));

    struct Case {
        const char* typed;
        void (SaveDialog::*action)();
        const char* error;
    };
    // The long user id has 21 letters, one over the limit of 20; the same letters without the last
    // are accepted further down.
    const Case cases[] = {
        {"|rich", &SaveDialog::ImportLink, "формат: uid|name"},
        {"rich", &SaveDialog::ImportLink, "формат: uid|name"},
        {"tester|none", &SaveDialog::ImportLink, "Файл не обнаружен"},
        {"..|outside", &SaveDialog::ImportLink, "Файл не обнаружен"},
        {"a|b", &SaveDialog::Export, "| - разрешен только при загрузке"},
        {"../escape", &SaveDialog::Export, "недопустимое имя"},
        {"abcdefghijklmnopqrstu", &SaveDialog::ChangeUser, "| - не разрешен + длинна <= 20"},
        {"..", &SaveDialog::ChangeUser, "недопустимое имя"},
    };
    for (const Case& c : cases) {
        // Removes the text of the case before, so that FlyingText can only read the message raised
        // by this one.
        canvas->Find("FlightText") ? canvas->Find("FlightText")->Destroy() : void();
        Frame();
        Type(dialog, c.typed);
        (dialog.*c.action)();
        EXPECT_EQ(FlyingText(), c.error) << c.typed;
    }
    EXPECT_FALSE(std::filesystem::exists(sandbox.folder / "escape.save"));
    EXPECT_EQ(dialog.UserId(), "tester");

    // Twenty characters are a user id; it is remembered.
    Type(dialog, "abcdefghijklmnopqrst");
    dialog.ChangeUser();
    EXPECT_EQ(dialog.UserId(), "abcdefghijklmnopqrst");
    EXPECT_EQ(Preferences::GetString(SaveDialog::SaveUserIdKey), "abcdefghijklmnopqrst");
    EXPECT_EQ(dialog.Prompt->GetText(), "uid: abcdefghijklmnopqrst");
    // No folder exists for the new user, so Files() holds no list at all, which differs from an
    // empty one.
    EXPECT_FALSE(dialog.Files());
}

TEST_F(SaveDialogTest, OnlyDeveloperModeOpensItAndAMissingFolderSaysSo) {
    game::DebugElement::SetShowCheats(false);
    EXPECT_EQ(game::OpenSaveDialog(), nullptr);
    game::DebugElement::SetShowCheats(true);
    // Changed before Open, since the dialog looks for the folder as it opens.
    SaveDialog::RemotePath() = root / "missing";
    SaveDialog& dialog = Open();
    EXPECT_EQ(dialog.InfoText(), "Error RemotePath");
    Type(dialog, "rich");
    dialog.Export();
    // Export must not create the missing shared folder by itself.
    EXPECT_FALSE(std::filesystem::exists(root / "missing"));
}

} // namespace
} // namespace vm::test
