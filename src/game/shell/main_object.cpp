#include "game/shell/main_object.h"

#include "base/frame_loop.h"
#include "base/log.h"
#include "engine/platform/app.h"
#include "engine/render/camera.h"
#include "engine/scene/screen.h"
#include "game/combat/screen/board_combat.h"
#include "game/shell/screen_fit.h"
#include "game/ui/dialogs.h"
#include "kit/lang.h"
#include "kit/quorvane.h"

namespace vm::game {
namespace {

struct SectionRow {
    GameSectionId id;
    const char* name;
    const char* titleKey;
};

constexpr std::array Sections{
    SectionRow{GameSectionId::Castle, "CastleMap", "section_castle"},
    SectionRow{GameSectionId::Region, "RegionMap", "section_region"},
    SectionRow{GameSectionId::Barracks, "BarracksMap", "section_barracks"},
    SectionRow{GameSectionId::BoardEditor, "BoardEditor", "section_editor"},
};

/// A wider screen sees less of the scene around it, a taller one more, so the board keeps its size across the width.
void FitCamera() {
    Camera* camera = Camera::Main();
    if (!camera || Screen::Height() == 0)
        return;
    camera->fieldOfView =
        FieldOfViewForAspect(static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height()));
}

} // namespace

Main* Main::Instance = nullptr;

ui::Element SectionScreen::Build() {
    using namespace ui;
    return Page(_titleKey, {},
                {Spacer(), Icon("Shell/Logo", 420),
                 Panel(theme::Parchment, {Label("section_coming", theme::InkBody).Name("SectionNote")})
                     .Width(theme::DialogWidth),
                 Spacer()});
}

Task<> SectionScreen::ShowSection(int) {
    GetNode().SetActive(true);
    co_return;
}

void SectionScreen::HideSection() {
    GetNode().SetActive(false);
}

ui::Element Main::Build() {
    using namespace ui;
    Elements sections;
    _sections.resize(Sections.size());
    for (std::size_t i = 0; i < Sections.size(); ++i)
        sections.push_back(View<SectionScreen>(Sections[i].id, std::string(Sections[i].titleKey))
                               .Name(Sections[i].name)
                               .Bind(_sections[i])
                               .Hidden());
    sections.push_back(View<BoardCombat>().Name("BoardCombat").Bind(_combat).Hidden());
    return Box({
                   Box(std::move(sections)).Name("MainUI"),
                   Box().Name("InfoUI"),
                   Box().Name("DialogUI").Bind(_dialogUI),
               })
        .Name("UI");
}

void Main::OnCreated() {
    Log::Info("sup id: {}", Quorvane::SupportID());
    Instance = this;
    App::LowMemory().Add(this, [] {
        try {
            Quorvane::SendEvent("LowMemory");
        } catch (const std::exception& error) {
            Log::Error("LowMemory: {}", error.what());
        }
    });
    std::vector<IGameSection*> sections;
    for (const Ref<SectionScreen>& section : _sections)
        sections.push_back(&*section);
    sections.push_back(&*_combat);
    GameEnv::AssignScene(GetNode(), std::move(sections));
    Dialogs::Start(*_dialogUI);
    Screen::Resized().Add(this, [] { FitCamera(); });
    FitCamera();
}

void Main::OnDestroyed() {
    Dialogs::Reset();
    GameEnv::ForgetScene();
    if (Instance == this)
        Instance = nullptr;
}

void Main::PreloadComplete(std::string abGroup, const std::function<void()>& beginGame) {
    _abTestingGroup = std::move(abGroup);
    Log::Logged().Add(this, [this](const LogEntry& entry) {
        // Only exceptions end the game; the log may be written from any thread.
        if (entry.level != LogLevel::Exception)
            return;
        FrameLoop::Post([self = Ref<Main>(*this), condition = entry.message, stack = entry.stack] {
            if (self)
                self->HandleLog(condition, stack);
        });
    });
    beginGame();
}

void Main::HandleLog(const std::string& condition, const std::string& stackTrace) {
    Log::Warning("HandleLog: type: Exception, \n condition: \n {} \n stackTrace: \n {}", condition, stackTrace);
    ShowErrorAlert(condition);
}

void Main::ShowErrorAlert(const std::string& condition) {
    if (std::exchange(_alertShown, true))
        return;
    Dialogs::ShowAlert(Lang::getReplaceString("msg_error", "__VALUE__", condition), [] { App::Quit(1); }, "bt_ok");
}

} // namespace vm::game
