#pragma once

#include "base/error.h"
#include "engine/scene/prefab.h"
#include "game/ui/base_dialog.h"
#include "kit/client/server_error.h"

#include <functional>
#include <memory>
#include <string>

namespace vm::game {

class OptionDialog;
class MessageDialog;

/// Opens, finds and closes the dialogs on the stack, and the ready-made alerts on top of them.
class Dialogs {
public:
    /// Dialogs go under the root; the shared dim is made there. Escape closes the top pop-up from then on.
    static void Start(Node& root);
    static void Reset();
    static Ref<Node> Root();
    /// The small loading mark shown while the top dialog waits for its image.
    static void SetUILoader(Ref<Node> loader);
    /// Raised by a tap on the dim.
    static Event<>& BgClicked();

    /// Null when isSingle and one of its kind is open already.
    template <class T>
    static T* ShowDialog(const Prefab& prefab, std::shared_ptr<DialogMediator> mediator = nullptr,
                         std::uint32_t mode = 0, bool isSingle = false, const NodeRef& parent = {}) {
        if (isSingle && FindDialog<T>())
            return nullptr;
        return dynamic_cast<T*>(Open(prefab, std::move(mediator), mode, parent));
    }
    /// The one open dialog of the kind with that id; two of them are an error.
    template <class T>
    static T* FindDialog(std::uint32_t id = 0) {
        T* found = nullptr;
        for (const Ref<BaseDialog>& dialog : BaseDialog::List())
            if (T* match = dialog ? dynamic_cast<T*>(dialog.Get()) : nullptr; match && match->Id == id) {
                if (found)
                    Fail("Sequence contains more than one matching element");
                found = match;
            }
        return found;
    }
    template <class T>
    static std::shared_ptr<T> FindMediator() {
        for (const Ref<BaseDialog>& dialog : BaseDialog::List())
            if (dialog)
                if (auto match = std::dynamic_pointer_cast<T>(dialog->Mediator()))
                    return match;
        return nullptr;
    }
    template <class T>
    static bool ReShowMediator() {
        auto mediator = FindMediator<T>();
        return mediator && mediator->OnReShow();
    }

    static void OnDialogShow(BaseDialog& dialog);
    static void SyncUILoader();
    static void CloseAllDialogs();
    static void CloseUpDialogs(const BaseDialog& target);
    /// Closes the top dialog unless it is a whole section; false when there was none to close.
    static bool Back();
    /// The dialog on top of all that are still open or opening, or null.
    static BaseDialog* TopOpen();
    /// What Escape does; closing the top pop-up unless the game sets its own.
    static std::function<void()>& BackHandler();

    using Action = std::function<void()>;
    /// With sprites, the text's icon words become icons.
    static OptionDialog& ShowAlert(const std::string& text, Action handler = nullptr,
                                   const std::string& btKey = "bt_ok", const std::string& titleText = {},
                                   bool showPrivacy = false, bool hasSprites = false, const NodeRef& parent = {});
    enum class LegalDocument { PrivacyPolicy, TermsOfService };
    /// Opens the build's page of the document in the browser, or, for a build that has none, shows the game's own
    /// text of it.
    static void ShowLegalDocument(LegalDocument document);
    /// Opens the player's mail program on a message to the build's support address, with the device, the version
    /// and the support id filled in.
    static void ShowContactSupportEmailWindow();
    /// Puts the player's support id on the clipboard.
    static void CopySupportId();
    static OptionDialog& ShowYesNoAlert(const std::string& text, Action yesHandler, Action noHandler,
                                        const std::string& titleText = {}, int mode = 0);
    static OptionDialog& ShowCancelableAlert(const std::string& text, Action yesHandler, Action noHandler,
                                             Action cancelHandler);
    static MessageDialog& ShowMessage(const std::string& text, const std::string& icon);
    /// Asks before quitting; yes runs the quit action.
    static OptionDialog& ShowExitGameAsk(Action quit);
    /// The shop at that kind when the player may use it; for a kind it never sells, where that is won; else the alert
    /// that there is not enough of it.
    static void ShowShopOrAlert(const std::string& priceKind);
    /// How the shop screen opens at a kind; the shop sets it.
    static std::function<void(const std::string&)>& ShopOpener();

    /// The error callback of the game's own requests: reports, answers the caller with a reply that carries the
    /// error, and asks for no retry.
    template <class T>
    static std::pair<bool, T> OnServerError(const ServerError& serverError,
                                            const CompletionSource<T>* source = nullptr) {
        ReportServerError(typeid(T), serverError);
        T result{};
        result.ServerError = serverError;
        if (source)
            source->SetResult(result);
        return {false, result};
    }

    /// Counts for checking that opening and closing leaves nothing behind.
    static std::size_t OpenCount() { return BaseDialog::List().size(); }

private:
    static void ReportServerError(const std::type_info& type, const ServerError& serverError);
    static BaseDialog* Open(const Prefab& prefab, std::shared_ptr<DialogMediator> mediator, std::uint32_t mode,
                            const NodeRef& parent);
};

} // namespace vm::game
