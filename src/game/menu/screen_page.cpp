#include "game/menu/screen_page.h"

#include "game/ui/dialogs.h"

namespace vm::game {

using namespace ui;

std::string ScreenPage::TitleKey(MainMenuPanel::Screen screen) {
    switch (screen) {
    case MainMenuPanel::Screen::Forge:
        return "section_forge";
    case MainMenuPanel::Screen::Library:
        return "section_library";
    case MainMenuPanel::Screen::Camp:
        return "section_barracks";
    case MainMenuPanel::Screen::Shop:
        return "section_shop";
    }
    return "section_castle";
}

Element ScreenPage::Build() {
    return Page(TitleKey(_screen), {.close = &_closeButton},
                {Spacer(), Icon("Shell/Logo", 420),
                 Panel(theme::Parchment, {Label("section_coming", theme::InkBody).Name("SectionNote")}).FillWidth(),
                 Spacer()},
                MainMenuPanel::PageRoom)
        .Name("ScreenPage");
}

ScreenPage* ScreenPage::Open(MainMenuPanel::Screen screen) {
    if (ScreenPage* open = Dialogs::FindDialog<ScreenPage>()) {
        if (open->Screen() == screen)
            return open;
        // The title is set while the page is built, so a page of another screen is destroyed and
        // replaced rather than switched.
        open->DestroyNode();
    }
    const Prefab prefab("ScreenPage", [screen](Node& node) { View<ScreenPage>(screen).blueprint.BuildInto(node); });
    ScreenPage* page = Dialogs::ShowDialog<ScreenPage>(prefab, nullptr, dialog_mode::Main, false);
    if (page)
        page->IsMainMenuBehind = true;
    return page;
}

void ScreenPage::OnCreated() {
    // The page stands for a building of the castle: leaving it is going home.
    _closeButton->Clicked.Add(this, [this] { MainMenuPanel::CloseScreen(*this); });
}

} // namespace vm::game
