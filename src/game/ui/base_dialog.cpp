#include "game/ui/base_dialog.h"

#include "base/error.h"
#include "base/log.h"
#include "engine/script/legibility.h"
#include "engine/script/passing_blocker.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"
#include "engine/ui/builder.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/veil.h"
#include "game/content/addressable_image.h"
#include "game/ui/sound_manager.h"
#include "kit/quorvane.h"

namespace vm::game {
namespace {

Prefab DefaultBlockPrefab() {
    return ui::Box().Name("DialogBlocker").Stretch(-6000).Hittable().With<script::PassingBlocker>().ToPrefab();
}

struct StackState {
    std::vector<Ref<BaseDialog>> list;
    Ref<Node> bg;
    Ref<Node> mainMenu;
    Prefab blockPrefab = DefaultBlockPrefab();
    /// The blockers of the clips that play now; each goes with its clip or with its dialog.
    std::vector<Ref<Node>> clipBlockers;
};

StackState& Stack() {
    static StackState state;
    return state;
}

/// The player's resting state: it holds no clip and leaves the last pose as it was.
constexpr std::string_view Idle = "Idle";
constexpr std::string_view ShowClipName = "DialogShow";
constexpr std::string_view HideClipName = "DialogHide";

constexpr float ShownScale = 1;
constexpr float SmallScale = 0.92f;

AnimationClip NamedCopy(const AnimationClip& clip, std::string_view name) {
    AnimationClip copy = clip;
    copy.name = std::string(name);
    copy.loops = false;
    copy.reports = false;
    copy.next.clear();
    return copy;
}

std::shared_ptr<const AnimationClip> GrowClip(float seconds, bool appearing) {
    auto clip = std::make_shared<AnimationClip>();
    clip->length = seconds;
    clip->sample = [appearing](Node& node, float t) {
        const float shown = appearing ? Eased(Ease::OutQuad, t) : 1 - Eased(Ease::OutQuad, t);
        node.GetOrAdd<CanvasGroup>().Alpha = shown;
        node.SetLocalScale(SmallScale + (ShownScale - SmallScale) * shown);
        // Its texts are read at the size that they come to rest at.
        node.GetOrAdd<script::RestingScale>().Scale = ShownScale;
    };
    return clip;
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

void BaseDialog::OnShow() {
    if (IsNoBg)
        Mode |= dialog_mode::NoBg;
}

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

std::shared_ptr<const AnimationClip> BaseDialog::DefaultShowClip() {
    static const std::shared_ptr<const AnimationClip> clip = GrowClip(ShowSeconds, true);
    return clip;
}

std::shared_ptr<const AnimationClip> BaseDialog::DefaultHideClip() {
    static const std::shared_ptr<const AnimationClip> clip = GrowClip(HideSeconds, false);
    return clip;
}

Animator& BaseDialog::GetAnimator() {
    if (m_Animation)
        return *m_Animation;
    AnimationSet clips{{.name = std::string(Idle), .loops = true, .reports = false}};
    if (m_ShowClip)
        clips.push_back(NamedCopy(*m_ShowClip, ShowClipName));
    if (m_HideClip)
        clips.push_back(NamedCopy(*m_HideClip, HideClipName));
    Animator& player = GetNode().Add<Animator>(std::move(clips));
    m_Animation = player;
    return player;
}

bool BaseDialog::IsClipPlaying() {
    return !GetAnimator().CurrentState().IsName(Idle);
}

Task<> BaseDialog::ShowRoutine() {
    _showAnimRunning = true;
    SoundManager::PlayOneShot(OpenSound);
    if (!m_ShowClip) {
        _showAnimRunning = false;
        co_return;
    }
    Animator& player = GetAnimator();
    if (IsClipPlaying()) {
        _showAnimRunning = false;
        Log::Error("Tried to show dialog but some clip is already playing: {}/{}", DialogName(*this),
                   player.CurrentState().name);
        co_return;
    }
    player.Play(ShowClipName);
    player.Advance(0);
    // Nothing on the dialog takes a press before it has come in; the blocker goes with the dialog if it is destroyed.
    const Ref<Node> blocker = AddBlocker(GetNode());
    // A destroyed dialog ends the wait quietly, without the finished notice.
    co_await Delay(m_ShowClip->length);
    if (blocker)
        blocker->Destroy();
    // A dialog hidden under another meanwhile comes back in its final pose.
    if (m_ShowClip->sample)
        m_ShowClip->sample(GetNode(), 1);
    player.Play(Idle);
    player.Advance(0);
    _showAnimRunning = false;
    ShowAnimFinished.RaiseGuarded();
}

Task<> BaseDialog::OnHideAnim() {
    OnHideAnimMethodStarted.RaiseGuarded();
    if (m_HideClip) {
        Animator& player = GetAnimator();
        player.Play(HideClipName);
        player.Advance(0);
        for (const Ref<Animator>& child : m_ChildAnimators)
            if (child && child->GetNode().IsActive())
                PlayHideOnChildAnimatorAsync(child).Forget();
        // A closing dialog takes no input itself, and vetoes its children's too: the blocker stands beside it so that
        // a press during the clip reaches neither the dialog nor what is behind it.
        Ref<Node> blocker;
        if (Node* parent = GetNode().Parent()) {
            blocker = AddBlocker(*parent);
            blocker->SetSiblingIndex(GetNode().SiblingIndex() + 1);
        }
        // Not cut short: the dialog goes only once its clip has played.
        co_await Delay(m_HideClip->length);
        if (blocker)
            blocker->Destroy();
        player.Play(Idle);
        player.Advance(0);
    }
    OnHideAnimMethodFinished.RaiseGuarded();
}

void BaseDialog::SetActive(Node& object, bool value, bool playAnim) {
    Animator* part = nullptr;
    int parts = 0;
    if (playAnim)
        for (const Ref<Animator>& child : m_ChildAnimators)
            if (child && &child->GetNode() == &object) {
                part = child.Get();
                ++parts;
            }
    if (parts != 1) {
        object.SetActive(value);
        return;
    }
    if (value) {
        object.SetActive(true);
        part->Play(ShowState);
        part->Advance(0);
        return;
    }
    PlayHideOnChildAnimatorAsync(Ref<Animator>(*part)).Forget();
}

Task<> BaseDialog::PlayHideOnChildAnimatorAsync(Ref<Animator> animator) {
    if (!animator->HasState(HideState)) {
        Log::Warning("no state '{}' in childAnimator '{}'", HideState, animator->GetNode().Name());
        co_return;
    }
    // Where the hide leads once played; any other state means that something played over it.
    std::string after;
    for (const AnimationClip& clip : animator->Clips())
        if (clip.name == HideState)
            after = clip.next.empty() ? animator->Clips().front().name : clip.next;
    animator->Play(HideState);
    co_await WaitUntil([animator] { return !animator || animator->CurrentState().IsName(HideState); });
    if (!animator)
        co_return;
    co_await WaitUntil([animator] {
        return !animator || !animator->CurrentState().IsName(HideState) || animator->CurrentState().normalizedTime >= 1;
    });
    if (!animator)
        co_return;
    const AnimatorStateInfo state = animator->CurrentState();
    if (state.IsName(HideState) || state.IsName(after))
        animator->GetNode().SetActive(false);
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

Prefab& BaseDialog::BlockPrefab() {
    return Stack().blockPrefab;
}

Ref<Node> BaseDialog::AddBlocker(Node& parent) {
    Node& blocker = BlockPrefab().Instantiate(parent);
    blocker.SetActive(true);
    auto& blockers = Stack().clipBlockers;
    std::erase_if(blockers, [](const Ref<Node>& node) { return !node || node->IsDestroyed(); });
    blockers.emplace_back(blocker);
    return blocker;
}

bool BaseDialog::IsAnyClipPlaying() {
    auto& blockers = Stack().clipBlockers;
    std::erase_if(blockers, [](const Ref<Node>& node) { return !node || node->IsDestroyed(); });
    return !blockers.empty();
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
        const bool visible = (keepVisible || dialog.HasMode(dialog_mode::Main)) && !dialog.IsHandedOver();
        if (visible && !bgPlaced && !dialog.HasMode(dialog_mode::NoBg) && !dialog.HasMode(dialog_mode::Main) && bg) {
            bg->PlaceBelow(dialog.GetNode());
            if (Veil* veil = bg->Get<Veil>())
                veil->Dialog = &dialog.GetNode();
            bgPlaced = true;
        }
        dialog.SetVisible(visible);
        FrameCrown::Cover(dialog.GetNode(), seenShown);
        seenShown = true;
        keepVisible = keepVisible && dialog.HasMode(dialog_mode::Sub);
    }
    if (bg)
        bg->SetActive(bgPlaced);
    PlaceMainMenu();
}

void BaseDialog::HandOverTo(BaseDialog& page) {
    const auto cover = [this, page = Ref<BaseDialog>(page)] {
        _page = page;
        OnChanged();
    };
    // The page grows in over it, and it goes once nothing of it would show through.
    if (page.IsOnShowAnimRunning() || page.Activity == DialogActivity::AssetsWait)
        page.ShowAnimFinished.Add(this, cover);
    else
        cover();
    // Back in sight under the page as that fades out; it takes input again once the page has gone, as under any.
    page.OnHideAnimMethodStarted.Add(this, [this] {
        _page = {};
        if (Activity != DialogActivity::Closed)
            SetVisible(true);
    });
}

bool BaseDialog::IsHandedOver() const {
    return _page && (_page->Activity == DialogActivity::Normal || _page->Activity == DialogActivity::Blocked);
}

void BaseDialog::PlaceMainMenu() {
    if (!MainMenu())
        return;
    Node& menu = *MainMenu();
    Node* bg = Bg() ? Bg().Get() : nullptr;
    // Over a dialog that takes no dim, the menu stands in front as that dialog's way back; under the dim it is covered.
    OverVeil& lift = menu.GetOrAdd<OverVeil>();
    lift.Over = nullptr;
    if (bg && bg->IsActive()) {
        menu.PlaceBelow(LowestUnderDim(*bg, menu));
        return;
    }
    BaseDialog* highest = nullptr;
    for (const Ref<BaseDialog>& dialog : List())
        if (dialog && dialog->GetNode().IsActive() && dialog->GetNode().Parent() == menu.Parent() &&
            (!highest || dialog->GetNode().SiblingIndex() > highest->GetNode().SiblingIndex()))
            highest = dialog.Get();
    // A pop-up that a screen holds inside itself, with a veil of its own, covers the menu as a dialog's dim does.
    if (highest && HoldsVeiledPopUp(highest->GetNode())) {
        menu.PlaceBelow(highest->GetNode());
        return;
    }
    if (!highest || !highest->IsMainMenuBehind) {
        menu.SetAsLastSibling();
        lift.Over = highest ? &highest->GetNode() : nullptr;
    } else {
        menu.PlaceBelow(highest->GetNode());
    }
}

Node& BaseDialog::LowestUnderDim(Node& bg, const Node& menu) {
    // A pop-up over a screen of its own, such as a purchase over its board, is dimmed over that screen: the menu stays
    // under the screen rather than standing over it between the two. A section, or a page that keeps the menu in
    // front of it, ends the run.
    Node* lowest = &bg;
    const auto& list = List();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        BaseDialog* dialog = it->Get();
        if (!dialog || dialog->Activity == DialogActivity::Closed || dialog->GetNode().Parent() != menu.Parent() ||
            dialog->GetNode().SiblingIndex() > lowest->SiblingIndex())
            continue;
        if (!dialog->GetNode().IsActive() || dialog->HasMode(dialog_mode::Main) || dialog->IsMainMenuBehind)
            break;
        lowest = &dialog->GetNode();
    }
    return *lowest;
}

bool BaseDialog::HoldsVeiledPopUp(const Node& dialog) {
    for (const Veil* veil : Veil::Running()) {
        const Node* owner = veil->DialogNode();
        if (!owner || owner == &dialog)
            continue;
        for (const Node* step = owner->Parent(); step; step = step->Parent())
            if (step == &dialog)
                return true;
    }
    return false;
}

void AfterClose(BaseDialog& dialog, std::function<void()> action) {
    dialog.OnClose = [close = std::move(dialog.OnClose), action = std::move(action)] {
        if (close)
            close();
        action();
    };
}

} // namespace vm::game
