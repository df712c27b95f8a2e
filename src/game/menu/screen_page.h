#pragma once

#include "engine/ui/builder.h"
#include "game/menu/main_menu_panel.h"
#include "game/ui/base_dialog.h"

namespace vm::game {

/// The whole-screen dialog that a screen button of the bottom bar opens while that building's own screen is still to
/// come: it names the building, and its close button goes back to the castle.
class ScreenPage : public BaseDialog {
public:
    explicit ScreenPage(MainMenuPanel::Screen screen = MainMenuPanel::Screen::Forge) : _screen(screen) {}

    ui::Element Build();
    MainMenuPanel::Screen Screen() const { return _screen; }

    /// Opens the page of that screen over the custom section, once.
    static ScreenPage* Open(MainMenuPanel::Screen screen);
    static std::string TitleKey(MainMenuPanel::Screen screen);

protected:
    void OnCreated() override;

private:
    Ref<PushButton> _closeButton;
    MainMenuPanel::Screen _screen;
};

} // namespace vm::game
