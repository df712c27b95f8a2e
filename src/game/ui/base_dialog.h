#pragma once

#include "base/event.h"
#include "base/task.h"
#include "engine/animation/animator.h"
#include "engine/input/pointer.h"
#include "engine/scene/node.h"
#include "engine/scene/prefab.h"
#include "game/ui/asset_manager.h"
#include "game/ui/ui_button.h"

#include <any>

#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace vm {
class PushButton;
class Slider;
class CanvasGroup;
} // namespace vm

namespace vm::game {

class BaseDialog;

/// Flags that say how a dialog sits on the stack.
namespace dialog_mode {
/// Draws no dim behind it.
inline constexpr std::uint32_t NoBg = 1;
/// A pop-up: what is below it stays drawn.
inline constexpr std::uint32_t Sub = 2;
/// A whole section: it closes everything below it once shown and stays drawn under full dialogs.
inline constexpr std::uint32_t Main = 4;
} // namespace dialog_mode

enum class DialogActivity { Normal, AssetsWait, Blocked, Closed };

/// What a screen's logic keeps beside its dialog: bound when the dialog opens and told when it shows and goes.
class DialogMediator {
public:
    virtual ~DialogMediator() = default;

    BaseDialog* Dialog() const;
    void Bind(BaseDialog* dialog);

    virtual void Init(BaseDialog& /*dialog*/) {}
    virtual void OnShow() {}
    /// Asked when the screen is requested again while open; true when it handled that, as an open screen does unless
    /// it says otherwise.
    virtual bool OnReShow() { return true; }
    virtual void OnPause(bool /*paused*/) {}
    virtual void OnRemove() {}

private:
    Ref<BaseDialog> _dialog;
};

/// A mediator that knows the class of its dialog.
template <class T>
class DialogMediatorOf : public DialogMediator {
public:
    T& View() const { return dynamic_cast<T&>(*Dialog()); }

    void Init(BaseDialog& dialog) final { OnInit(dynamic_cast<T&>(dialog)); }
    virtual void OnInit(T& /*dialog*/) {}
};

/// A dialog on the one stack above the sections. It owns the listeners it records and the assets it loads, so that
/// closing it detaches and releases all of them, and it takes pointer input only while it is the single active dialog
/// on the stack.
class BaseDialog : public Component, public IRaycastFilter, public IButtonVariance, public AssetUserReference {
public:
    BaseDialog();
    ~BaseDialog() override;

    std::uint32_t Mode = 0;
    DialogActivity Activity = DialogActivity::Normal;
    std::uint32_t Id = 0;
    /// When set, the opener wires it to Close.
    Ref<PushButton> CloseBt;
    /// Lets the main menu stay in view just below this dialog.
    bool IsMainMenuBehind = false;
    /// The dialog never takes the shared dim.
    bool IsNoBg = false;
    /// Played on the dialog's own node as it shows and as it hides; none shows or hides it at once.
    std::shared_ptr<const AnimationClip> m_ShowClip = DefaultShowClip();
    std::shared_ptr<const AnimationClip> m_HideClip = DefaultHideClip();
    /// Animated parts with the states "show" and "hide".
    std::vector<Ref<Animator>> m_ChildAnimators;
    static constexpr std::string_view ShowState = "show";
    static constexpr std::string_view HideState = "hide";
    /// Closing it hands this over once; the opener attaches its close routine here.
    std::function<void()> OnClose;
    Event<> ShowAnimFinished;
    Event<> OnHideAnimMethodStarted;
    Event<> OnHideAnimMethodFinished;
    std::function<void(int, const std::any&)> VarianceHandler;
    /// Played once as it opens and as it closes, when set.
    std::string OpenSound;
    std::string CloseSound;

    std::shared_ptr<DialogMediator> Mediator() const { return _mediator; }
    void SetMediator(std::shared_ptr<DialogMediator> mediator) { _mediator = std::move(mediator); }
    bool HasMode(std::uint32_t flag) const { return (Mode & flag) != 0; }
    /// Keeps an asset loaded for as long as the dialog is open.
    void HoldAsset(std::shared_ptr<const void> asset) { _assets.push_back(std::move(asset)); }
    std::size_t HeldAssetCount() const { return _assets.size(); }

    virtual void Close();
    /// Closes it unless it was closed already.
    void WeakClose();
    /// What the back key does to it on top of the stack: closing it, unless it shows more than one page.
    virtual void Back() { WeakClose(); }
    /// Steps out of sight for a page that it opens over itself, as the settings do for the profile, so that none of it
    /// shows around the page or under a pop-up over the page: gone once the page has come in, back as the page goes.
    /// It stays open under the page all the while.
    void HandOverTo(BaseDialog& page);

    /// Recorded listeners: all of them go when the dialog is removed.
    void AddEvent(PushButton& button, std::function<void()> handler);
    void AddEvent(Slider& slider, std::function<void(float)> handler);
    /// A click that calls the handler with the argument, or arguments, bound now.
    template <class T>
    void AddEvent(PushButton& button, std::function<void(T)> handler, T argument) {
        AddEvent(button, [handler = std::move(handler), argument] { handler(argument); });
    }
    template <class T1, class T2>
    void AddEvent(PushButton& button, std::function<void(T1, T2)> handler, T1 first, T2 second) {
        AddEvent(button, [handler = std::move(handler), first, second] { handler(first, second); });
    }
    template <class... Args>
    void AddEvent(Event<Args...>& event, std::function<void(Args...)> listener) {
        Connection connection = event.Subscribe(std::move(listener));
        Record(&event, std::move(connection));
    }
    /// Drops this dialog's listeners of that event.
    void RemoveEvent(const void* event);
    std::size_t RecordedEventCount() const { return _events.size(); }
    std::size_t ListenerCount() const;

    bool IsRaycastLocationValid(Vec2 screenPoint) const override;
    void OnButtonVariance(int variance, const std::any& data) override;

    void SetVisible(bool visible);
    virtual void OnPause(bool /*paused*/) {}
    /// Called by the opener once, after the mediator's Init and before the asset check.
    virtual void OnShow();
    /// The image whose loading the dialog waits for, if any.
    virtual Ref<Node> GetBg() const { return {}; }
    /// When its image is still loading: waits and calls back once it is there; else does nothing.
    virtual void CheckAssets(std::function<void(BaseDialog&)> callback);
    /// Marks the image as still loading (or done), for dialogs that fetch theirs late.
    void SetBgLoading(bool loading);

    void OnShowAnim();
    Task<> OnHideAnim();
    bool IsOnShowAnimRunning() const { return _showAnimRunning; }
    /// The player of the show and hide clips, made on first use.
    Animator& GetAnimator();
    /// With playAnim, a part with its own animator plays its "show" as it comes and its "hide" before it goes.
    void SetActive(Node& object, bool value, bool playAnim);
    /// Plays "hide" on a part and switches it off once that has played, unless the part left the state meanwhile.
    static Task<> PlayHideOnChildAnimatorAsync(Ref<Animator> animator);
    /// The dialog's usual clips: it grows in from a little smaller as it fades in, and back as it fades out.
    static std::shared_ptr<const AnimationClip> DefaultShowClip();
    static std::shared_ptr<const AnimationClip> DefaultHideClip();

    /// Detaches the recorded listeners and releases the dialog's assets and its claims as an asset user.
    virtual void OnRemove();

    static std::vector<Ref<BaseDialog>>& List();
    /// The shared dim behind the top dialog, and the main menu that stands among the dialogs.
    static Ref<Node>& Bg();
    static Ref<Node>& MainMenu();
    /// The transparent catcher of presses that covers the screen while a dialog's clip plays; set at start-up.
    static Prefab& BlockPrefab();
    /// The stack rule: which dialogs are drawn, which takes input and where the dim goes.
    static void OnChanged();
    /// Puts the main menu under the dim, under a screen that shows a veiled pop-up of its own, or over the rest.
    static void PlaceMainMenu();
    static void ResetStack();
    /// Whether some dialog is coming in or going out now; such a dialog takes neither a press nor the back key.
    static bool IsAnyClipPlaying();
    /// Seconds of the show and hide animations.
    static constexpr float ShowSeconds = 0.18f;
    static constexpr float HideSeconds = 0.14f;

protected:
    void OnAttached() override;

private:
    struct Recorded {
        const void* event;
        std::vector<Connection> connections;
    };
    void Record(const void* event, Connection connection);
    Task<> ShowRoutine();
    CanvasGroup& Group();
    bool IsClipPlaying();
    /// A copy of the blocker under the parent, in front of its other children.
    static Ref<Node> AddBlocker(Node& parent);
    /// Whether the dialog shows a veil inside itself, for a pop-up of its own.
    static bool HoldsVeiledPopUp(const Node& dialog);
    /// The lowest of the dialogs drawn in one run with the dimmed top one, or the dim itself.
    static Node& LowestUnderDim(Node& bg, const Node& menu);
    /// Whether a page that it handed over to stands shown over it.
    bool IsHandedOver() const;

    std::shared_ptr<DialogMediator> _mediator;
    std::vector<Recorded> _events;
    std::vector<std::shared_ptr<const void>> _assets;
    Ref<Animator> m_Animation;
    Ref<BaseDialog> _page;
    bool _showAnimRunning = false;
    bool _bgLoading = false;
    std::function<void(BaseDialog&)> _assetsCallback;
};

/// The dialog's node name, for logs.
std::string DialogName(const BaseDialog& dialog);

/// Runs the action once the dialog has closed, after the close routine of its opener.
void AfterClose(BaseDialog& dialog, std::function<void()> action);

} // namespace vm::game
