/*
 * Builds the root of the game's interface, wires it to the shared services and takes it down
 * again. Build lays out the layers and binds the references that OnCreated dereferences, so it has
 * to run first. OnCreated then hands the sections to GameEnv and the shared nodes to UIFactory and
 * Dialogs, and OnDestroyed resets those shared holders. PreloadComplete comes later: it starts
 * watching the log for exceptions and then begins the game. Menu requests pass through OpenScreen,
 * and the back key passes through OnBackClick to the current section, the open dialogs or the
 * castle.
 */
#include "game/shell/main_object.h"

#include "base/frame_loop.h"
#include "base/log.h"
#include "engine/platform/app.h"
#include "engine/render/camera.h"
#include "engine/scene/screen.h"
#include "engine/tween/tween.h"
#include "engine/ui/veil.h"
#include "game/combat/fx/vfx_manager.h"
#include "game/combat/screen/board_combat.h"
#include "game/content/content_services.h"
#include "game/content/game_content_manager.h"
#include "game/content/section_content.h"
#include "game/menu/hud_buttons.h"
#include "game/menu/main_menu_panel.h"
#include "game/menu/screen_page.h"
#include "game/screens/admin/admin_panel.h"
#include "game/screens/admin/admin_service.h"
#include "game/screens/barracks/barracks_dialog.h"
#include "game/screens/barracks/barracks_map.h"
#include "game/screens/castle/castle_section.h"
#include "game/screens/editor/board_editor.h"
#include "game/screens/forge/forge_dialog.h"
#include "game/screens/library/library_page.h"
#include "game/screens/region/region_map.h"
#include "game/screens/shop/shop_dialog.h"
#include "game/settings/debug_element.h"
#include "game/settings/lighting.h"
#include "game/shell/camera_manager.h"
#include "game/shell/local_notifications.h"
#include "game/shell/rate_app_dialog.h"
#include "game/shell/safe_area.h"
#include "game/shell/screen_fit.h"
#include "game/shell/tutorial_panel.h"
#include "game/ui/dialogs.h"
#include "game/ui/hint_panel.h"
#include "game/ui/sound_manager.h"
#include "game/ui/ui_factory.h"
#include "game/ui/widgets/camera_views.h"
#include "game/ui/widgets/screen_blocker.h"
#include "kit/lang.h"
#include "kit/quorvane.h"

namespace vm::game {
namespace {

// One row makes one landing page in Main::Build: the section it answers for, its node's name and
// the language key of its title.
struct SectionRow {
    GameSectionId id;
    const char* name;
    const char* titleKey;
};

constexpr std::array Sections{
    SectionRow{GameSectionId::Castle, "CastleMap", "section_castle"},
};

bool HasMenu(GameSectionId id) {
    return MainMenuPanel::IsShownIn(id);
}

} // namespace

Main* Main::Instance = nullptr;

ui::Element SectionScreen::Build() {
    using namespace ui;
    Element page = Page(
        _titleKey, {},
        {Spacer(), Icon("Shell/Logo", 420),
         Panel(theme::Parchment, {Label("section_coming", theme::InkBody).Name("SectionNote")}).FillWidth(), Spacer()},
        HasMenu(_id) ? MainMenuPanel::PageRoom : 0);
    // The overlay sits in a SafeBox of its own, apart from the page, so the button and side panels
    // are placed from the corners and not by the page's column.
    Elements overlay{Tappable(Icon("UI/MainMenu/settings", theme::IconMedium + theme::Gap))
                         .Name("SettingsButton")
                         .Bind(SettingsButton)
                         .At(anchor::TopLeft, theme::Gap, -theme::GapSmall)};
    // The side buttons stand below the title band, on the castle and the moors.
    if (_id == GameSectionId::Castle || _id == GameSectionId::Region) {
        // Offsets from a top anchor run downwards as negative numbers, so the gap is subtracted to
        // move the panels further below the band.
        constexpr float Below = -150 - theme::Gap;
        overlay.push_back(View<HudButtonsLeftPanel>().Bind(LeftPanel).At(anchor::TopLeft, theme::Gap, Below));
        overlay.push_back(View<HudButtonsRightPanel>().Bind(RightPanel).At(anchor::TopRight, -theme::Gap, Below));
    }
    return Box({std::move(page), SafeBox(std::move(overlay))});
}

void SectionScreen::OnCreated() {
    SettingsButton->Clicked.Add(this, [] { GameEnv::ShowSettings(); });
}

// Nothing is awaited here, so the section is fully set up by the time the task ends. The argument
// makes no difference to this kind of section. The side panels are tested because Build binds them
// for the castle and the region alone.
Task<> SectionScreen::ShowSection(int) {
    GetNode().SetActive(true);
    // The castle shows the paid and extra items, the moors do not.
    if (LeftPanel)
        LeftPanel->Init(_id == GameSectionId::Castle);
    if (RightPanel)
        RightPanel->Init(_id == GameSectionId::Castle);
    // Back home after a won fight, the player may be asked for stars.
    if (_id == GameSectionId::Castle)
        RateAppDialog::TryShow();
    co_return;
}

void SectionScreen::HideSection() {
    GetNode().SetActive(false);
}

// The press is used up by the first taker: an open pop-up, then the step that belongs to this
// section. Sections without a step of their own ignore it.
void SectionScreen::OnBackClick() {
    // A pop-up over the section goes first.
    if (Dialogs::Back())
        return;
    MainMenuPanel* menu = Main::Instance ? Main::Instance->Menu() : nullptr;
    switch (_id) {
    case GameSectionId::Castle:
        Dialogs::ShowExitGameAsk([] { App::Quit(0); });
        return;
    case GameSectionId::Region:
        if (menu)
            menu->OnCastleClicked(true);
        return;
    case GameSectionId::Barracks:
        // The way to the castle is a task; Forget lets it run on without this handler waiting for
        // it.
        if (menu)
            menu->OnMainCastleClicked().Forget();
        return;
    default:
        return;
    }
}

// Both are defined here and not in the header, where LightManager and PostProcessingManager are
// only declared: a unique_ptr needs the full type to delete what it holds.
Main::Main() = default;
Main::~Main() = default;

ui::Element Main::Build() {
    using namespace ui;
    Elements sections;
    // Sized before the loop because Bind is given a reference to an element, and growing the
    // vector later would move the elements away from under it.
    _sections.resize(Sections.size());
    for (std::size_t i = 0; i < Sections.size(); ++i)
        sections.push_back(View<SectionScreen>(Sections[i].id, std::string(Sections[i].titleKey))
                               .Name(Sections[i].name)
                               .Bind(_sections[i])
                               .Hidden());
    sections.push_back(View<RegionMap>().Name("RegionMap").Bind(_region).Hidden());
    // The castle's own screen stands over its landing page: the last section of an id is the one shown.
    sections.push_back(View<CastleSection>().Name("CastleMap").Bind(_castle).Hidden());
    sections.push_back(View<BarracksMap>().Name("BarracksMap").Bind(_barracks).Hidden());
    sections.push_back(View<BoardCombat>().Name("BoardCombat").Bind(_combat).Hidden());
    sections.push_back(View<EditorSection>().Name("BoardEditor").Bind(_editor).Hidden());
    // Later children stand over earlier ones, so the order here is the stacking order: sections,
    // info, dialogs, tutorial, loader, hints and, on top, the screen blocker. Moving an entry
    // changes what covers what.
    return Box({
                   // Where notches leave room, with its two edge lines for panels to pin to.
                   Box({Box().Name("SafeAreaTopLine").DockTop().Height(0).Bind(_safeTopLine),
                        Box().Name("SafeAreaBottomLine").DockBottom().Height(0).Bind(_safeBottomLine)})
                       .Name("SafeArea")
                       .Bind(_safeArea),
                   Box(std::move(sections)).Name("MainUI"),
                   Box({View<FakeRewardedVideoDialog>().Bind(_fakeVideo).CenterAt(anchor::Center).Hidden()})
                       .Name("InfoUI")
                       .Bind(_infoUI),
                   // The frozen picture of the scene stands behind every dialog.
                   Box({Box()
                            .Name("FixedCameraFrameView")
                            .With<RawImage>()
                            .With<FixedCameraFrameView>()
                            .Do([](FixedCameraFrameView& frame) { frame.m_RawImage = frame.GetNode().Get<RawImage>(); })
                            .Bind(_frame)
                            .Hidden(),
                        View<MainMenuPanel>().Bind(_menu).Hidden()})
                       .Name("DialogUI")
                       .Bind(_dialogUI),
                   // The tutorial points over every screen and dialog, and its words and every hint stand over that.
                   View<TutorialPanel>().Bind(_tutorial).Hidden(),
                   // Turns while the top dialog waits for its picture.
                   Icon("UI/Loader", theme::IconMedium)
                       .Name("UILoader")
                       .Bind(_uiLoader)
                       .PassThrough()
                       .Hidden()
                       .With<OverVeil>()
                       .Do([](OverVeil& lift) { lift.Everywhere = true; }),
                   Box().Name("HintUI").Bind(_hintUI),
                   ScreenBlocker::Template().Bind(_screenBlocker),
               })
        .Name("UI");
}

// Null while the reference is empty, which is why both back handlers test the result before using
// it.
MainMenuPanel* Main::Menu() const {
    return _menu ? _menu.Get() : nullptr;
}

FakeRewardedVideoDialog* Main::FakeVideo() const {
    return _fakeVideo ? _fakeVideo.Get() : nullptr;
}

// Runs once the tree from Build is in place. The shared holders filled here keep references into
// this scene, so whatever is added to them needs its counterpart in OnDestroyed.
void Main::OnCreated() {
    Log::Info("sup id: {}", Quorvane::SupportID());
    Instance = this;
    BarracksDialog::AddScriptCommands();
    ShopDialog::Start();
    // A failed send is logged as an error, not as an exception, so the watcher set up in
    // PreloadComplete does not end the game over a lost event.
    App::LowMemory().Add(this, [] {
        try {
            Quorvane::SendEvent("LowMemory");
        } catch (const std::exception& error) {
            Log::Error("LowMemory: {}", error.what());
        }
    });
    // The order matters: the landing pages go in first, so that the real castle, which shares its
    // id with one of them, comes later and wins. The list holds plain pointers and owns nothing;
    // ForgetScene is called when this root goes.
    std::vector<IGameSection*> sections;
    for (const Ref<SectionScreen>& section : _sections)
        sections.push_back(&*section);
    sections.push_back(&*_region);
    sections.push_back(&*_castle);
    sections.push_back(&*_barracks);
    sections.push_back(&*_combat);
    sections.push_back(&*_editor);
    GameEnv::AssignScene(GetNode(), std::move(sections));
    UIFactory::CanvasRoot() = NodeRef(GetNode());
    UIFactory::InfoUI() = _infoUI;
    UIFactory::FixedCameraFrameView() = _frame;
    UIFactory::ScreenBlocker() = _screenBlocker;
    UIFactory::FakeRewardedVideoDialog() = _fakeVideo;
    _frame->Hide(true);
    _screenBlocker->Hide();
    SafeArea& safe = _safeArea->Add<SafeArea>();
    safe.m_RefreshOnDimensionsChange = true;
    SafeAreaLines::Default() = {Ref<SafeArea>(safe), _safeTopLine, _safeBottomLine};
    HintPanel::Create(*_hintUI);
    GameEnv::SetTutorialPanel(_tutorial);
    // The event below reports changes only, so a tutorial that is already running has to be shown
    // here.
    _tutorial->GetNode().SetActive(GameEnv::Exists() && GameEnv::IsTutorial());
    if (GameEnv::Exists())
        GameEnv::IsTutorialChanged().Add(this, [this](bool isTutorial) {
            // The panel may be gone by the time the event arrives. When a tutorial ends, its
            // content is hidden first and the node is switched off after that.
            if (!_tutorial)
                return;
            if (!isTutorial)
                _tutorial->HideTutorial();
            _tutorial->GetNode().SetActive(isTutorial);
        });
    Dialogs::Start(*_dialogUI);
    // One full turn takes 1.2 seconds, on average 300 degrees a second, and repeats without end.
    // The spin goes on while the icon is hidden, so showing the icon is enough.
    Tweens::Spin(_uiLoader->GetNode(), Vec3(0, 0, -360), UILoaderTurnSeconds).SetLoops(Tween::Forever).SetOwner(this);
    Dialogs::SetUILoader(NodeRef(_uiLoader->GetNode()));
    BaseDialog::MainMenu() = NodeRef(_menu->GetNode());
    Dialogs::BackHandler() = [this] { OnBackClick(); };
    // The screen travels as an int because the header only declares MainMenuPanel, so its nested
    // enum cannot be named in OpenScreen's declaration. OpenScreen casts it back.
    _menu->ScreenRequested.Add(this, [this](MainMenuPanel::Screen screen) { OpenScreen(static_cast<int>(screen)); });
    _menu->OnRegion.Add(this, [this] {
        // On the map the button lists the regions, which the map itself opens.
        if (_menu->IsRegionMode() && GameEnv::GetCurrentSectionId() == GameSectionId::Region)
            return;
        // Pressed while a section loads, the moors would follow it and pass over the step that the arriving castle
        // starts, such as building the camp, which keeps the way to them shut.
        if (GameEnv::IsSwitching())
            return;
        Dialogs::CloseAllDialogs();
        GameEnv::ShowRegion();
    });

    // The one 3D camera, looking at whatever section is lit.
    Node& camera = Node::Create("MainCamera");
    camera.Add<Camera>();
    camera.Add<CameraManager>();
    // The camera's node is created on its own and not under this one, so the reference is kept for
    // OnDestroyed to destroy it.
    _camera = NodeRef(camera);
    GetNode().Add<LocalNotifications>();
    // With the section content: shared asset loads, the templates for views and the icons inside texts.
    ContentServices::Start(GetNode());
    _light = std::make_unique<LightManager>();
    _post = std::make_unique<PostProcessingManager>();
    // Sound may have been started before this root was made, and it is not started a second time.
    if (!SoundManager::IsStarted())
        SoundManager::Start();
    AdminService::Create();
    AdminPanel::CreateOverlay();

    // The safe area and the field of view are brought up to date first, so listeners of OnResize
    // measure against the new layout. Without a main camera they are not told.
    Screen::Resized().Add(this, [this] {
        if (SafeArea* safe = _safeArea ? _safeArea->Get<SafeArea>() : nullptr)
            safe->Refresh();
        FitCamera();
        if (Camera::Main())
            UIFactory::OnResize().RaiseGuarded();
    });
    // The handler above runs on later changes of size; this call covers the size the game starts
    // with.
    FitCamera();
}

// Takes down what OnCreated set up outside this node's own tree. The shared holders outlive this
// object, and one left filled would point into a scene that is gone.
void Main::OnDestroyed() {
    AdminPanel::DestroyOverlay();
    AdminService::Destroy();
    SectionContent::Reset();
    VFXManager::Reset();
    ContentServices::Stop();
    SafeAreaLines::Default() = {};
    Dialogs::Reset();
    GameEnv::ForgetScene();
    UIFactory::Reset();
    if (_camera)
        _camera->Destroy();
    _light.reset();
    _post.reset();
    SoundManager::Reset();
    CameraManager::ResetState();
    PostProcessingManager::ResetSwitches();
    // Cleared only if it still points here, so a newer root that has already taken the place keeps
    // it.
    if (Instance == this)
        Instance = nullptr;
}

void Main::FitCamera() {
    // A wider screen sees less of the scene around it, a taller one more, so the board keeps its size across the width.
    if (Screen::Height() == 0)
        return;
    // The casts come before the division, since whole numbers would cut the ratio: 1080 by 1920
    // gives 0.5625 and not 0. A height of zero has already returned above.
    const float fov = FieldOfViewForAspect(static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height()));
    // Recorded before the camera is looked up, so the value is kept even when there is no main
    // camera to take it.
    CameraManager::RecordedFov() = fov;
    if (Camera* camera = Camera::Main())
        camera->fieldOfView = fov;
}

// Closes the other building screens before opening the one asked for. Asking for the forge with
// the library open destroys the library, then any ScreenPage, and then opens the forge. A dialog
// of the requested kind that is already open is not closed here; its own opening call deals with
// it.
void Main::OpenScreen(int screen) {
    const auto which = static_cast<MainMenuPanel::Screen>(screen);
    // One building's screen at a time.
    if (which != MainMenuPanel::Screen::Camp)
        if (BarracksDialog* barracks = Dialogs::FindDialog<BarracksDialog>())
            barracks->DestroyNode();
    if (which != MainMenuPanel::Screen::Library)
        if (LibraryPage* library = Dialogs::FindDialog<LibraryPage>())
            library->DestroyNode();
    if (which != MainMenuPanel::Screen::Forge)
        if (ForgeDialog* forge = Dialogs::FindDialog<ForgeDialog>())
            forge->DestroyNode();
    if (which != MainMenuPanel::Screen::Shop)
        if (ShopDialog* shop = Dialogs::FindDialog<ShopDialog>())
            shop->DestroyNode();
    // These four have dialogs of their own, so a general page left open would stay beside them.
    // For other screens ScreenPage::Open is called without closing the old page here.
    if (which == MainMenuPanel::Screen::Camp || which == MainMenuPanel::Screen::Library ||
        which == MainMenuPanel::Screen::Forge || which == MainMenuPanel::Screen::Shop)
        if (ScreenPage* page = Dialogs::FindDialog<ScreenPage>())
            page->DestroyNode();
    if (which == MainMenuPanel::Screen::Camp) {
        BarracksDialog::Open();
        return;
    }
    if (which == MainMenuPanel::Screen::Library) {
        LibraryPage::Open();
        return;
    }
    if (which == MainMenuPanel::Screen::Forge) {
        ForgeDialog::Open();
        return;
    }
    if (which == MainMenuPanel::Screen::Shop) {
        GameEnv::ShowShop();
        return;
    }
    ScreenPage::Open(which);
}

// The press goes down a fixed chain and stops at the first taker. While a tutorial is active it is
// swallowed before anything else sees it, so the player cannot back out of a step.
void Main::OnBackClick() {
    if (GameEnv::Exists() && GameEnv::ActiveTutorial() != TutorialFlag::None)
        return;
    // The cast gives null both when there is no current section and when the section does not
    // handle the key, and the steps below then take over. A section that does handle it gets the
    // press before the dialogs, so it has to close pop-ups itself, as SectionScreen does.
    if (auto* handler = dynamic_cast<IBackClickHandler*>(GameEnv::CurrentSection())) {
        handler->OnBackClick();
        return;
    }
    // A pop-up closes before anything else; then a building screen goes back to the castle.
    if (Dialogs::Back())
        return;
    MainMenuPanel* menu = Menu();
    if (!menu || menu->IsLocked() || !menu->IsCastleMode() || !menu->GetNode().IsActive())
        return;
    // A dialog still open after Dialogs::Back has declined the press is taken for a building
    // screen. With none open, the press does nothing.
    if (Dialogs::OpenCount() >= 1)
        menu->OnMainCastleClicked().Forget();
}

// The log is watched before the content manager is set up and the game begins, so an exception
// logged by either of those steps already leads to the alert.
void Main::PreloadComplete(std::string abGroup, const std::function<void()>& beginGame) {
    _abTestingGroup = std::move(abGroup);
    Log::Logged().Add(this, [this](const LogEntry& entry) {
        // Only exceptions end the game; the log may be written from any thread.
        if (entry.level != LogLevel::Exception)
            return;
        // Message and stack are copied because the entry is only lent for the length of the call.
        // The reference to this object is tested when the posted work runs, as the root may have
        // been destroyed in between.
        FrameLoop::Post([self = Ref<Main>(*this), condition = entry.message, stack = entry.stack] {
            if (self)
                self->HandleLog(condition, stack);
        });
    });
    // The tables are in by now: the content manager can tell which section needs what.
    if (GameContentManager* content = GameContentManager::Instance())
        content->Init();
    beginGame();
}

// Written as a warning on purpose: at exception level this line would reach the watcher in
// PreloadComplete and call HandleLog again without end.
void Main::HandleLog(const std::string& condition, const std::string& stackTrace) {
    Log::Warning("HandleLog: type: Exception, \n condition: \n {} \n stackTrace: \n {}", condition, stackTrace);
    ShowErrorAlert(condition);
}

void Main::ShowErrorAlert(const std::string& condition) {
    // The flag is never cleared, so the first exception alone brings up the alert; later ones are
    // still logged by HandleLog.
    if (std::exchange(_alertShown, true))
        return;
    // The message takes the place of the marker in the translated text. The button quits with code
    // 1, unlike the player's own exit from the castle, which uses 0.
    Dialogs::ShowAlert(Lang::getReplaceString("msg_error", "__VALUE__", condition), [] { App::Quit(1); }, "bt_ok");
}

} // namespace vm::game
