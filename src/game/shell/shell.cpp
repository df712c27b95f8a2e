#include "game/shell/shell.h"

#include "base/enum_names.h"
#include "base/frame_loop.h"
#include "base/http.h"
#include "engine/assets/catalogue.h"
#include "engine/assets/content_updates.h"
#include "engine/platform/app.h"
#include "engine/scene/scene.h"
#include "engine/script/script_driver.h"
#include "engine/text/text_label.h"
#include "engine/ui/canvas.h"
#include "game/screens/admin/dev_console_adjuster.h"
#include "game/settings/debug_element.h"
#include "game/shell/content_commands.h"
#include "game/shell/game_env.h"
#include "game/shell/kill_commands.h"
#include "game/shell/main_object.h"
#include "game/shell/preloader.h"
#include "game/shell/tutorial_panel.h"
#include "game/ui/dialogs.h"
#include "kit/lang.h"
#include "kit/quorvane.h"
#include "rules/combat/engine/combat_env.h"
#include "rules/game_session.h"
#include "rules/model/activities/daily_quest_env.h"
#include "rules/model/user_env.h"
#include "rules/model/user_events_handler.h"
#include "rules/save/save_manager.h"
#include "server/game_host.h"

#include <charconv>

namespace vm::game {
namespace {

/// The loading screen lies over the game's screens until it is gone.
constexpr int PreloaderCanvasOrder = 100;
/// The developer's frame and memory counters and log console stand over everything, the loading screen included.
constexpr int DeveloperCanvasOrder = 200;
/// How long a headless frame waits for the server, so that virtual time does not run ahead of it.
constexpr double HeadlessReplySeconds = 2;

struct ShellState {
    std::unique_ptr<server::GameHost> host;
    std::unique_ptr<GameSession> session;
    std::vector<Connection> connections;
    NodeRef ui;
};
ShellState shell;

GameSession& CreateSession(const BootOptions& options) {
    shell.session = std::make_unique<GameSession>(options);
    shell.connections.push_back(GameRules::SectionRequested().Subscribe(
        [](Destination destination) { GameEnv::ShowDestination(destination); }));
    shell.connections.push_back(GameRules::Resetting().Subscribe([] {
        Dialogs::CloseAllDialogs();
        GameEnv::LoadCustomSection(0);
    }));
    // A gift from the server that is not a letter, such as a promo code's, is credited at once and shown once a
    // section is on screen.
    shell.connections.push_back(GameRules::UserEventsHandler().RewardsGranted.Subscribe(
        [](const std::string&, const std::vector<VOCost>& rewards) { GameEnv::ShowShopRewardsDialog(rewards, {}); }));
    shell.connections.push_back(GameEnv::CurrentSectionChanged().Subscribe([](const IGameSection* section) {
        if (GameRules::Exists())
            GameRules::UserEventsHandler().OnCurrentSectionChanged(section != nullptr);
    }));
    return *shell.session;
}

void LoadScene() {
    Node& ui = Node::Create("UI");
    ui.Add<Canvas>();
    ui::View<Main>().Instantiate(NodeRef(ui));
    shell.ui = NodeRef(ui);
}

void PreloadComplete(const std::string& abGroup) {
    Require(Main::Instance, "The game's screens").PreloadComplete(abGroup, [] { shell.session->Begin(); });
}

/// For scripts that play the meta-game: the player has passed every tutorial, and no fight waits.
Task<> SkipTutorial(ScriptDriver::Arguments) {
    if (!GameRules::Exists())
        throw std::runtime_error("skip_tutorial: the game has not started");
    co_await TutorialPanel::DebugSkipTutorial();
}

/// For scripts that open the mailbox: a letter with a reward, under the text of a key when one is given.
Task<> Mail(ScriptDriver::Arguments arguments) {
    if (!GameRules::Exists())
        throw std::runtime_error("mail: the game has not started");
    if (arguments.size() < 3 || arguments.size() > 4)
        throw std::runtime_error("mail: KIND COUNT [MESSAGE_KEY]");
    int count = 0;
    const std::string& text = arguments[2];
    if (std::from_chars(text.data(), text.data() + text.size(), count).ec != std::errc{} || count <= 0)
        throw std::runtime_error("mail: the count must be a positive number");
    const std::string message = arguments.size() == 4 ? std::string(arguments[3]) : std::string();
    GameRules::UserEnv().AddPendingRewards(fmt::format("mail_{}", GameRules::UserEnv().PendingRewardsList().size()),
                                           {VOCost(std::string(arguments[1]), count)}, true,
                                           PendingRewardsStorageType::Mailbox, {}, true, message);
    co_return;
}

/// For scripts that try the hub's quests: counts toward today's quest of that task, as playing would.
Task<> QuestProgress(ScriptDriver::Arguments arguments) {
    if (!GameRules::Exists())
        throw std::runtime_error("quest_progress: the game has not started");
    if (arguments.size() != 3)
        throw std::runtime_error("quest_progress: TASK COUNT");
    const std::optional<DailyQuestTask> task = TryParseEnum<DailyQuestTask>(arguments[1]);
    if (!task)
        throw std::runtime_error(fmt::format("quest_progress: no quest task is called {}", arguments[1]));
    int count = 0;
    const std::string& text = arguments[2];
    if (std::from_chars(text.data(), text.data() + text.size(), count).ec != std::errc{} || count <= 0)
        throw std::runtime_error("quest_progress: the count must be a positive number");
    GameRules::DailyQuestTaskProgress(*task, count);
    GameRules::Saves().Save(SaveProgress::None);
    co_return;
}

void SaveNowIfLoaded() {
    if (shell.session && shell.session->Saves().IsLoaded())
        shell.session->Saves().SaveNow();
}

} // namespace

void StartGame(const ShellOptions& options) {
    shell.host = std::make_unique<server::GameHost>(server::GameHost::Options{
        .serverUrl = options.serverUrl, .signingKeyFile = options.signingKeyFile, .caFile = options.caFile});
    Quorvane::Start(shell.host->Settings());
    TextLabel::SetTranslator([](std::string_view key) { return Lang::GetString(key); });
    if (App::IsHeadless())
        shell.connections.push_back(FrameLoop::Update().Subscribe([] { Http::WaitForReplies(HeadlessReplySeconds); }));
    shell.connections.push_back(App::Paused().Subscribe([](bool paused) {
        if (paused)
            SaveNowIfLoaded();
        Quorvane::OnApplicationPause(paused);
    }));

    // Once the loading screen has gone, an asset that cannot be had is logged.
    shell.connections.push_back(
        Catalogue::LoadFailed().Subscribe([](const std::string& key, const std::exception& error) {
            if (Preloader::PreloadComplete)
                Preloader::CustomExceptionHandler(key, error);
        }));
    ScriptDriver::AddCommand("skip_tutorial", SkipTutorial);
    ScriptDriver::AddCommand("mail", Mail);
    ScriptDriver::AddCommand("quest_progress", QuestProgress);
    AddKillCommands();
    AddContentCommands();

    Node& developer = Node::Create("Developer");
    developer.Add<Canvas>(DeveloperCanvasOrder);
    ui::View<FpsOverlay>().Instantiate(NodeRef(developer));
    // Quiet until the server makes this an admin device; then it pops up the errors.
    ui::View<DevConsole>().Instantiate(NodeRef(developer)).GetNode().Add<DevConsoleAdjuster>();

    Node& loading = Node::Create("Loading");
    loading.Add<Canvas>(PreloaderCanvasOrder);
    ui::View<Preloader>(PreloaderHooks{
                            .createSession = CreateSession,
                            .loadScene = LoadScene,
                            .preloadComplete = PreloadComplete,
                        })
        .Instantiate(NodeRef(loading));
}

void StopGame() {
    // Closing the window writes the game before anything is torn down.
    SaveNowIfLoaded();
    Quorvane::Stop();
    shell.connections.clear();
    // Screens hold the rules they show: free them now, before the rules go.
    Scene::Reset();
    shell.session.reset();
    shell.host.reset();
    TextLabel::SetTranslator(nullptr);
    ContentUpdates::Reset();
    shell = {};
}

} // namespace vm::game
