#pragma once

#include "base/task.h"
#include "engine/assets/content_updates.h"
#include "engine/ui/builder.h"
#include "game/shell/screen_fit.h"

namespace vm {
class GameSession;
struct BootOptions;
} // namespace vm

namespace vm::game {

class PreloaderIntro;
class UpdateAppDialog;
class UpdateErrorDialog;

/// What start-up needs from the one who runs the game: a launch of the rules once the A/B variant is known, and the
/// hand-over at its end.
struct PreloaderHooks {
    std::function<GameSession&(const BootOptions&)> createSession;
    /// Puts the game's own screens in place, behind the loading screen.
    std::function<void()> loadScene;
    std::function<void(const std::string& abGroup)> preloadComplete;
};

/// The loading screen: it brings every service up in a fixed order behind a logo, a step label and a progress bar,
/// shows the intro comic on the first launch, and destroys itself when the game has started.
class Preloader : public Component {
public:
    explicit Preloader(PreloaderHooks hooks) : _hooks(std::move(hooks)) {}

    ui::Element Build();

    static Preloader* Instance;
    /// Until this, a failure leaves the loading screen showing it.
    static bool PreloadComplete;
    static std::string VisibleBuildVersion;
    /// A developer's switch, kept over launches: start-up waits a frame more at each content step and before the
    /// tables load, so that every step can be seen on the screen.
    static bool CheatWaitNextFrame();
    static void SetCheatWaitNextFrame(bool on);
    /// Whether each content step and the tables wait that frame more.
    static bool WaitNextFrame() { return CheatWaitNextFrame(); }

    void SetText(const std::string& text, float progress);
    /// Replaces every step display: start-up cannot go on.
    void ShowFailure(const std::string& message);
    static void SendFact(std::string_view action);
    /// What an asset that cannot be had does: while loading, the first such error takes the screen, unless a failed
    /// web request of the content replaces it; later it is logged.
    static void CustomExceptionHandler(const std::string& key, const std::exception& error);
    /// True when the operation failed on a web request of the content provider; the request's error then shows for
    /// good.
    bool CheckDownloadError(const OperationHandle& handle);
    /// The asset or content error that the loading screen shows instead of its steps, if any.
    const std::string& PreloadCaughtException() const { return _preloadCaughtException; }

protected:
    void OnCreated() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroyed() override;

private:
    Task<> Run();
    Task<> WrapQVInit();
    Task<> WrapAssetCatalogInit();
    /// Makes the content ready; on a failure the download-error prompt runs it again for the same waiting start-up.
    Task<> InitAssetCatalogTask(CompletionSource<> source);
    /// False when a failed web request stopped it at one of its operations.
    Task<bool> UpdateContent(bool waitNextFrame);
    /// Shows the operation's download status under the label until it ends. False on a failed web request, after the
    /// stop fact; any other failure is thrown.
    Task<bool> AwaitContentStep(OperationHandle handle, std::string labelKey, std::string stopFact, bool waitNextFrame);
    Task<std::string> InitConfByServerData();
    Task<> WrapAudioBankInit();
    Task<> WrapStorageLoading();
    Task<> TryShowIntro();
    /// Tells a player whose every copy of the save was damaged that a new game began, and where the old files are.
    static void TellOfLostSave();
    bool TryShowAppUpdateRequired();
    void TryShowAppUpdateRequiredWithException();
    void ApplyDeviceQuality();
    void SetStep(PreloaderStepType type, std::string labelKey);

    PreloaderHooks _hooks;
    GameSession* _session = nullptr;
    Ref<TextLabel> _version, _info;
    Ref<Image> _progress;
    Ref<PreloaderIntro> _intro;
    Ref<UpdateAppDialog> _updateApp;
    Ref<UpdateErrorDialog> _updateError;

    PreloaderStepType _stepType = PreloaderStepType::Empty;
    std::string _stepLabel;
    OperationHandle _stepHandle;
    std::function<float()> _stepOperation;
    float _stepPercent = 0;
    std::string _failure;
    std::string _preloadCaughtException;
    Connection _assetErrors;
    bool _waitForAnimationComplete = false;
    bool _waitNextFrame = false;
    int _failedQVCount = 0;
};

} // namespace vm::game
