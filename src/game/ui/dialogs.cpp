#include "game/ui/dialogs.h"

#include "base/guarded.h"
#include "base/log.h"
#include "engine/input/input.h"
#include "engine/platform/device.h"
#include "engine/text/text_label.h"
#include "engine/ui/builder.h"
#include "engine/ui/controls.h"
#include "engine/ui/veil.h"
#include "game/content/sprite_item.h"
#include "game/menu/main_menu_panel.h"
#include "game/shell/preloader.h"
#include "game/ui/option_dialog.h"
#include "kit/lang.h"
#include "kit/quorvane.h"
#include "rules/config/references.h"
#include "rules/model/shop/shop_service.h"
#include "rules/util/utils.h"

#include <ranges>

namespace vm::game {
namespace {

struct OpenerState {
    Ref<Node> root;
    Ref<Node> loader;
    Event<> bgClicked;
    Connection escape;
    std::function<void()> backHandler;
};

OpenerState& State() {
    static OpenerState state;
    return state;
}

// Runs when a dialog's Close hands it over; it outlives no one who awaits it, as nobody does.
Task<> CloseRoutine(Ref<BaseDialog> dialog, std::shared_ptr<DialogMediator> mediator) {
    if (!dialog || dialog->Activity == DialogActivity::Closed)
        co_return;
    dialog->Activity = DialogActivity::Closed;
    std::erase(BaseDialog::List(), dialog);
    co_await dialog->OnHideAnim();
    if (!dialog)
        co_return;
    dialog->SetMediator(nullptr);
    dialog->OnRemove();
    BaseDialog::OnChanged();
    Dialogs::SyncUILoader();
    if (mediator) {
        mediator->OnRemove();
        mediator->Bind(nullptr);
    }
    const bool wasMain = dialog->HasMode(dialog_mode::Main);
    dialog->DestroyNode();
    if (!wasMain)
        co_return;
    // Its images give their sprites back as the destroyed tree goes, at the end of this frame.
    co_await NextFrame();
    SpriteItem::GC();
}

void WireButton(BaseDialog& dialog, PushButton& button, Dialogs::Action handler) {
    Ref<BaseDialog> ref(dialog);
    // The alert leaves the stack before the handler runs, so a handler that opens a dialog finds it gone.
    dialog.AddEvent(button, [ref, handler = std::move(handler)] {
        if (ref)
            ref->Close();
        if (handler)
            handler();
    });
}

} // namespace

void Dialogs::Start(Node& root) {
    Reset();
    State().root = root;
    Node& bg = ui::Tappable(ui::Solid(ui::theme::Dim).Stretch(-6000).Hittable())
                   .Name("DialogBg")
                   .Do([](PushButton& button) { button.Clicked.Add([] { State().bgClicked.RaiseGuarded(); }); })
                   .With<Veil>()
                   .ToPrefab()
                   .Instantiate(root)
                   .GetNode();
    bg.SetActive(false);
    BaseDialog::Bg() = bg;
    State().escape = Input::KeyPressed().Subscribe([](Key key) {
        // Back waits for a dialog's clip to end, as a press does: it would close the wrong one or half of one.
        if (key != Key::Escape || BaseDialog::IsAnyClipPlaying())
            return;
        if (State().backHandler)
            State().backHandler();
        else
            Back();
    });
}

void Dialogs::Reset() {
    for (const Ref<BaseDialog>& dialog : BaseDialog::List())
        if (dialog)
            dialog->DestroyNode();
    if (BaseDialog::Bg())
        BaseDialog::Bg()->Destroy();
    BaseDialog::ResetStack();
    State() = {};
}

std::function<void()>& Dialogs::BackHandler() {
    return State().backHandler;
}

Ref<Node> Dialogs::Root() {
    return State().root;
}

void Dialogs::SetUILoader(Ref<Node> loader) {
    State().loader = std::move(loader);
    SyncUILoader();
}

Event<>& Dialogs::BgClicked() {
    return State().bgClicked;
}

BaseDialog* Dialogs::Open(const Prefab& prefab, std::shared_ptr<DialogMediator> mediator, std::uint32_t mode,
                          const NodeRef& parent) {
    NodeRef under = parent.IsUnset() ? NodeRef(State().root) : parent;
    if (!under)
        Fail("Dialogs were not started before opening \"{}\"", prefab.Name());
    ++SpriteItem::CurWeakLayer();
    Node& node = prefab.Instantiate(under);
    BaseDialog* found = node.GetInChildren<BaseDialog>();
    if (!found) {
        node.Destroy();
        Fail("The template \"{}\" is not a dialog", prefab.Name());
    }
    BaseDialog& dialog = *found;
    dialog.Mode |= mode;
    BaseDialog::List().emplace_back(dialog);
    try {
        if (mediator) {
            dialog.SetMediator(mediator);
            mediator->Bind(&dialog);
            mediator->Init(dialog);
        }
        dialog.OnShow();
    } catch (...) {
        // A dialog that failed to open must not stay on the stack with nothing that could close it.
        std::erase(BaseDialog::List(), Ref<BaseDialog>(dialog));
        dialog.Activity = DialogActivity::Closed;
        dialog.SetMediator(nullptr);
        dialog.OnRemove();
        if (mediator)
            mediator->Bind(nullptr);
        node.Destroy();
        BaseDialog::OnChanged();
        throw;
    }
    if (dialog.CloseBt) {
        Ref<BaseDialog> ref(dialog);
        dialog.AddEvent(*dialog.CloseBt, [ref] {
            if (ref)
                ref->Close();
        });
    }
    if (dialog.HasMode(dialog_mode::Main))
        SpriteItem::MainWeakLayer() = SpriteItem::CurWeakLayer();
    // The shared dim stands in for a dialog's own veil; one that takes no shared dim keeps its own, so that a pop-up
    // never leaves the screen behind it bright.
    if (Node* veil = dialog.GetNode().Find("Veil"))
        veil->SetActive(dialog.HasMode(dialog_mode::NoBg) && !dialog.HasMode(dialog_mode::Main));
    Ref<BaseDialog> ref(dialog);
    dialog.OnClose = [ref, mediator] { CloseRoutine(ref, mediator).Forget(); };
    dialog.CheckAssets([](BaseDialog& waiting) { OnDialogShow(waiting); });
    if (dialog.Activity == DialogActivity::AssetsWait) {
        BaseDialog::OnChanged();
        SyncUILoader();
    } else {
        OnDialogShow(dialog);
    }
    if (mediator)
        mediator->OnShow();
    return &dialog;
}

void Dialogs::OnDialogShow(BaseDialog& dialog) {
    if (dialog.Activity == DialogActivity::Closed)
        return;
    dialog.Activity = DialogActivity::Normal;
    BaseDialog::OnChanged();
    SyncUILoader();
    dialog.OnShowAnim();
    if (!dialog.HasMode(dialog_mode::Main))
        return;
    // A whole section replaces whatever was open below it, nearest first.
    auto& list = BaseDialog::List();
    auto at = std::find(list.begin(), list.end(), Ref<BaseDialog>(dialog));
    std::vector<Ref<BaseDialog>> below(list.begin(), at);
    for (auto it = below.rbegin(); it != below.rend(); ++it)
        if (*it)
            (*it)->Close();
}

void Dialogs::SyncUILoader() {
    if (!State().loader)
        return;
    const auto& list = BaseDialog::List();
    State().loader->SetActive(!list.empty() && list.back() && list.back()->Activity == DialogActivity::AssetsWait);
}

void Dialogs::CloseAllDialogs() {
    auto& list = BaseDialog::List();
    while (!list.empty()) {
        const std::size_t before = list.size();
        Ref<BaseDialog> top = list.back();
        if (top)
            top->Close();
        // A dialog whose close hands nothing over would stay: take it off so that the loop ends.
        if (list.size() == before)
            list.pop_back();
    }
}

void Dialogs::CloseUpDialogs(const BaseDialog& target) {
    auto& list = BaseDialog::List();
    auto at = std::find_if(list.begin(), list.end(), [&](const Ref<BaseDialog>& d) { return d.Get() == &target; });
    if (at == list.end())
        return;
    std::vector<Ref<BaseDialog>> above(at + 1, list.end());
    for (auto it = above.rbegin(); it != above.rend(); ++it)
        if (*it)
            (*it)->Close();
}

BaseDialog* Dialogs::TopOpen() {
    for (const Ref<BaseDialog>& dialog : BaseDialog::List() | std::views::reverse)
        if (dialog && dialog->Activity != DialogActivity::Closed)
            return dialog.Get();
    return nullptr;
}

bool Dialogs::Back() {
    const auto& list = BaseDialog::List();
    if (list.empty() || !list.back())
        return false;
    BaseDialog& top = *list.back();
    if (top.HasMode(dialog_mode::Main) || top.Activity != DialogActivity::Normal)
        return false;
    // A dialog whose close is held shut, as while a tutorial step waits in it, stays; back is spent on it.
    if (top.CloseBt && !top.CloseBt->IsInteractable())
        return true;
    top.Back();
    return true;
}

OptionDialog& Dialogs::ShowAlert(const std::string& text, Action handler, const std::string& btKey,
                                 const std::string& titleText, bool showPrivacy, bool hasSprites,
                                 const NodeRef& parent) {
    auto& dialog = *ShowDialog<OptionDialog>(OptionDialog::Template(), nullptr, dialog_mode::Sub, false, parent);
    dialog.Alert(text, btKey, titleText, 0, showPrivacy, hasSprites);
    WireButton(dialog, dialog.YesButton(), std::move(handler));
    return dialog;
}

void Dialogs::ShowLegalDocument(LegalDocument document) {
    const bool privacy = document == LegalDocument::PrivacyPolicy;
    const std::string& url = privacy ? References::PRIVACY_POLICY_URL() : References::TERMS_OF_SERVICE_URL();
    if (!url.empty())
        return Device::OpenUrl(url);
    ShowAlert(Lang::GetString(privacy ? "settings_privacy_text" : "settings_terms_text"), nullptr, "bt_ok",
              Lang::GetString(privacy ? "settings_privacy" : "settings_terms"));
}

void Dialogs::ShowContactSupportEmailWindow() {
    Device::OpenUrl(Utils::GetContactSupportLink(
        fmt::format("{} ({})", Device::Model(), Device::OperatingSystem()),
        fmt::format("{} ({})", Quorvane::ApplicationVersion(), Preloader::VisibleBuildVersion)));
}

void Dialogs::CopySupportId() {
    Device::SetClipboard(Quorvane::SupportID());
    // The id names the player's device and accounts: it goes to the clipboard, never into the log.
    Log::Info("copied id to clipboard");
}

OptionDialog& Dialogs::ShowYesNoAlert(const std::string& text, Action yesHandler, Action noHandler,
                                      const std::string& titleText, int mode) {
    auto& dialog = *ShowDialog<OptionDialog>(OptionDialog::Template(), nullptr, dialog_mode::Sub);
    dialog.YesNoAlert(text, titleText, mode);
    WireButton(dialog, dialog.YesButton(), std::move(yesHandler));
    WireButton(dialog, dialog.NoButton(), std::move(noHandler));
    return dialog;
}

OptionDialog& Dialogs::ShowCancelableAlert(const std::string& text, Action yesHandler, Action noHandler,
                                           Action cancelHandler) {
    auto& dialog = *ShowDialog<OptionDialog>(OptionDialog::Template(), nullptr, dialog_mode::Sub);
    dialog.CancelableAlert(text, {}, 0);
    WireButton(dialog, dialog.YesButton(), std::move(yesHandler));
    WireButton(dialog, dialog.NoButton(), std::move(noHandler));
    WireButton(dialog, dialog.CancelButton(), std::move(cancelHandler));
    return dialog;
}

MessageDialog& Dialogs::ShowMessage(const std::string& text, const std::string& icon) {
    auto& dialog = *ShowDialog<MessageDialog>(MessageDialog::Template());
    dialog.Change(text, icon);
    Ref<BaseDialog> ref(dialog);
    // One tap on the dim dismisses it; the listener goes with the dialog.
    dialog.AddEvent(BgClicked(), std::function<void()>([ref] {
                        if (ref)
                            ref->WeakClose();
                    }));
    return dialog;
}

OptionDialog& Dialogs::ShowExitGameAsk(Action quit) {
    return ShowYesNoAlert(TextLabel::Translate("ask_exit_game"), std::move(quit), nullptr,
                          TextLabel::Translate("ask_exit_game_title"), 0);
}

std::function<void(const std::string&)>& Dialogs::ShopOpener() {
    static std::function<void(const std::string&)> opener;
    return opener;
}

void Dialogs::ShowShopOrAlert(const std::string& priceKind) {
    // A kind that the shop never offers is won elsewhere: the player is told where rather than sent to look for it.
    if (!ShopService::Sells(priceKind)) {
        const std::string where = "lb_where_" + priceKind;
        ShowAlert(TextLabel::Translate(Lang::isKey(where) ? where : "lb_not_enough_" + priceKind), nullptr, "bt_ok");
        return;
    }
    if (ShopOpener() && MainMenuPanel::CheckShopAvailable()) {
        ShopOpener()(priceKind);
        return;
    }
    ShowAlert(TextLabel::Translate("lb_not_enough_" + priceKind), nullptr, "bt_ok");
}

void Dialogs::ReportServerError(const std::type_info& type, const ServerError& serverError) {
    Quorvane::ReportError("GameEnv", fmt::format("{}: OnServerError, serverError: '{}'", ui::detail::ClassName(type),
                                                 serverError.ToString()));
}

} // namespace vm::game
