#include "game/ui/base_dialog.h"

#include "base/error.h"
#include "base/log.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "game/content/addressable_image.h"
#include "game/ui/sound_manager.h"
#include "kit/quorvane.h"

namespace vm::game {
namespace {

struct StackState {
    std::vector<Ref<BaseDialog>> list;
    Ref<Node> bg;
    Ref<Node> mainMenu;
};

StackState& Stack() {
    static StackState state;
    return state;
}

} // namespace

BaseDialog* DialogMediator::Dialog() const {
    return _dialog ? _dialog.Get() : nullptr;
}

void DialogMediator::Bind(BaseDialog* dialog) {
    _dialog = dialog ? Ref<BaseDialog>(*dialog) : Ref<BaseDialog>();
}

std::string DialogName(const BaseDialog& dialog) {
    return dialog.GetNode().Name();
}

BaseDialog::BaseDialog() = default;

BaseDialog::~BaseDialog() = default;

void BaseDialog::OnAttached() {
    Group();
}

CanvasGroup& BaseDialog::Group() {
    return GetNode().GetOrAdd<CanvasGroup>();
}

void BaseDialog::Close() {
    if (!OnClose)
        Quorvane::ReportError("[BaseDialog]", fmt::format("null OnClose when Close, this: {}", DialogName(*this)));
    SoundManager::PlayOneShot(CloseSound);
    // Taken before it runs, so that a second Close finds nothing to hand over.
    std::function<void()> handler = std::exchange(OnClose, nullptr);
    if (handler)
        handler();
}

void BaseDialog::WeakClose() {
    if (OnClose)
        Close();
}

void BaseDialog::Record(const void* event, Connection connection) {
    // The listener is attached already: a closed dialog keeps it while the call fails.
    if (Activity == DialogActivity::Closed) {
        connection = Connection();
        Fail("Dialog is Already Closed");
    }
    for (Recorded& recorded : _events)
        if (recorded.event == event) {
            recorded.connections.push_back(std::move(connection));
            return;
        }
    Recorded recorded{event, {}};
    recorded.connections.push_back(std::move(connection));
    _events.push_back(std::move(recorded));
}

void BaseDialog::AddEvent(PushButton& button, std::function<void()> handler) {
    AddEvent(button.Clicked, std::move(handler));
}

void BaseDialog::AddEvent(Slider& slider, std::function<void(float)> handler) {
    AddEvent(slider.ValueChanged, std::move(handler));
}

void BaseDialog::RemoveEvent(const void* event) {
    std::erase_if(_events, [event](const Recorded& recorded) { return recorded.event == event; });
}

std::size_t BaseDialog::ListenerCount() const {
    std::size_t count = 0;
    for (const Recorded& recorded : _events)
        for (const Connection& connection : recorded.connections)
            count += static_cast<bool>(connection);
    return count;
}

bool BaseDialog::IsRaycastLocationValid(Vec2 /*screenPoint*/) const {
    return Activity == DialogActivity::Normal;
}

void BaseDialog::OnButtonVariance(int variance, const std::any& data) {
    if (VarianceHandler)
        VarianceHandler(variance, data);
}

void BaseDialog::SetVisible(bool visible) {
    if (GetNode().IsActive() == visible)
        return;
    GetNode().SetActive(visible);
    OnPause(!visible);
    if (_mediator)
        _mediator->OnPause(!visible);
}

void BaseDialog::OnShow() {}

void BaseDialog::CheckAssets(std::function<void(BaseDialog&)> callback) {
    if (_bgLoading) {
        Activity = DialogActivity::AssetsWait;
        _assetsCallback = std::move(callback);
        return;
    }
    const Ref<Node> bg = GetBg();
    AddressableImage* image = bg ? bg->Get<AddressableImage>() : nullptr;
    if (!image || !image->IsLoaded())
        return;
    Activity = DialogActivity::AssetsWait;
    image->WaitLoad([self = Ref<BaseDialog>(*this), callback = std::move(callback)] {
        if (self)
            callback(*self);
    });
}

void BaseDialog::SetBgLoading(bool loading) {
    _bgLoading = loading;
    if (!loading)
        if (auto callback = std::exchange(_assetsCallback, nullptr))
            callback(*this);
}

void BaseDialog::OnShowAnim() {
    ShowRoutine().Forget();
}

Task<> BaseDialog::ShowRoutine() {
    _showAnimRunning = true;
    SoundManager::PlayOneShot(OpenSound);
    CanvasGroup& group = Group();
    group.Alpha = 0;
    GetNode().SetLocalScale(0.92f);
    Tweens::Fade(Ref<CanvasGroup>(group), 1, ShowSeconds);
    Tweens::Scale(GetNode(), 1, ShowSeconds);
    // A destroyed dialog ends the wait quietly, without the finished notice.
    co_await Delay(ShowSeconds);
    _showAnimRunning = false;
    ShowAnimFinished.RaiseGuarded();
}

Task<> BaseDialog::OnHideAnim() {
    OnHideAnimMethodStarted.RaiseGuarded();
    Tweens::KillAll(&GetNode(), true);
    Tweens::KillAll(&Group(), true);
    Tweens::Fade(Ref<CanvasGroup>(Group()), 0, HideSeconds);
    Tweens::Scale(GetNode(), 0.92f, HideSeconds);
    co_await Delay(HideSeconds);
    OnHideAnimMethodFinished.RaiseGuarded();
}

void BaseDialog::OnRemove() {
    while (!_events.empty())
        _events.pop_back();
    VarianceHandler = nullptr;
    _assetsCallback = nullptr;
    _assets.clear();
    ReleaseAssetUser();
}

std::vector<Ref<BaseDialog>>& BaseDialog::List() {
    return Stack().list;
}

Ref<Node>& BaseDialog::Bg() {
    return Stack().bg;
}

Ref<Node>& BaseDialog::MainMenu() {
    return Stack().mainMenu;
}

void BaseDialog::ResetStack() {
    Stack() = {};
}

void BaseDialog::OnChanged() {
    auto& list = List();
    std::erase_if(list, [](const Ref<BaseDialog>& dialog) { return !dialog; });
    bool seenShown = false;
    bool topMayBeNormal = true;
    bool bgPlaced = false;
    bool keepVisible = true;
    Node* bg = Bg() ? Bg().Get() : nullptr;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        BaseDialog& dialog = **it;
        if (dialog.Activity == DialogActivity::Closed)
            continue;
        if (dialog.Activity == DialogActivity::AssetsWait) {
            dialog.SetVisible(false);
            if (!seenShown)
                topMayBeNormal = false;
            continue;
        }
        dialog.Activity = topMayBeNormal && !seenShown ? DialogActivity::Normal : DialogActivity::Blocked;
        const bool visible = keepVisible || dialog.HasMode(dialog_mode::Main);
        if (visible && !bgPlaced && !dialog.HasMode(dialog_mode::NoBg) && !dialog.HasMode(dialog_mode::Main) && bg) {
            bg->PlaceBelow(dialog.GetNode());
            bgPlaced = true;
        }
        dialog.SetVisible(visible);
        seenShown = true;
        keepVisible = keepVisible && dialog.HasMode(dialog_mode::Sub);
    }
    if (bg)
        bg->SetActive(bgPlaced);
    if (!MainMenu())
        return;
    Node& menu = *MainMenu();
    if (bgPlaced && bg) {
        menu.PlaceBelow(*bg);
        return;
    }
    BaseDialog* highest = nullptr;
    for (const Ref<BaseDialog>& dialog : list)
        if (dialog->GetNode().IsActive() && dialog->GetNode().Parent() == menu.Parent() &&
            (!highest || dialog->GetNode().SiblingIndex() > highest->GetNode().SiblingIndex()))
            highest = dialog.Get();
    if (!highest || !highest->IsMainMenuBehind)
        menu.SetAsLastSibling();
    else
        menu.PlaceBelow(highest->GetNode());
}

} // namespace vm::game
