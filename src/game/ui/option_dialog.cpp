/*
 * Assembles the common alert and a short notice, and fills them for each use. Every alert method
 * sets the text, captions, title, button faces and optional rows, then returns the dialog for
 * chaining. Parts are hidden rather than removed, so the same dialog can go from one kind of alert
 * to another. The tree must be built and OnCreated run before an alert method is called, because
 * they work through the bound references.
 */
#include "game/ui/option_dialog.h"

#include "base/error.h"
#include "base/log.h"
#include "engine/assets/catalogue.h"
#include "engine/ui/layout.h"
#include "game/content/text_sprite_manager.h"
#include "game/ui/dialogs.h"
#include "rules/config/references.h"

namespace vm::game {
namespace {

/// A button whose face is an addressable image, so that its look can change by key.
ui::Element FacedButton(const std::string& key, const ui::theme::Frame& frame, Ref<PushButton>& button,
                        Ref<AddressableImage>& face) {
    using namespace ui;
    // The face is a separate picture stretched under the label, bound on its own so that
    // SetButtonStyle can load another sprite without touching the caption.
    return ButtonWith({Picture<AddressableImage>(frame.sprite)
                           .Name("Face")
                           .Stretch()
                           .PassThrough()
                           .Do([](AddressableImage& image) { image.SetFittingMode(fitting_mode::STRETCH); })
                           .Bind(face),
                       Label(key, theme::ButtonText).NoWrap()},
                      frame)
        .Name(key)
        .Bind(button);
}

ui::Element LinkButton(const std::string& key, Ref<PushButton>& button) {
    using namespace ui;
    return Button(key, theme::Quiet).Bind(button);
}

} // namespace

ui::Element OptionDialog::Build() {
    using namespace ui;
    // The title hangs across the frame's top edge as every dialog's does; an alert without one drops the ribbon.
    return DialogFrame("", {.title = &m_TitleText},
                       {
                           Literal("", theme::Body).Name("Text").Bind(m_MainText),
                           Row({FacedButton("bt_ok", theme::Primary, m_YesButton, m_YesButtonImage),
                                FacedButton("bt_no", theme::Danger, m_NoButton, m_NoButtonImage),
                                Button("bt_cancel", theme::Secondary).Bind(m_CancelButton),
                                Space(theme::ButtonSize.x).Name("Spacing").Bind(m_ForSpacingEmptyButton)})
                               .Name("Buttons")
                               .Gap(theme::Gap),
                           Row({LinkButton("bt_privacy_policy", m_PrivacyPolicyButton),
                                LinkButton("bt_terms_of_service", m_TermsOfServiceButton)})
                               .Name("Privacy")
                               .Gap(theme::GapSmall)
                               .Bind(m_PrivacyPanel),
                           Row({LinkButton("bt_copy_support_id", m_CopyDeviceIdButton),
                                LinkButton("bt_write_to_support", m_FeedbackButton)})
                               .Name("Help")
                               .Gap(theme::GapSmall)
                               .Bind(m_HelpButtonsPanel),
                       })
        .Name("OptionDialog");
}

Prefab OptionDialog::Template() {
    return Prefab("OptionDialog", [](Node& node) { ui::View<OptionDialog>().blueprint.BuildInto(node); });
}

void OptionDialog::OnCreated() {
    BaseDialog::OnCreated();
    // The ribbon is found by the name that the frame gives it, so the search has to come before
    // the renaming below.
    Node& ribbon = Require(GetNode().Find("TitleRibbon"), "The frame's ribbon");
    ribbon.SetName("Heading");
    m_TitlePanel = Ref<Node>(ribbon);
    m_PrivacyPolicyButton->Clicked.Add(this, [] { Dialogs::ShowLegalDocument(Dialogs::LegalDocument::PrivacyPolicy); });
    m_TermsOfServiceButton->Clicked.Add(this,
                                        [] { Dialogs::ShowLegalDocument(Dialogs::LegalDocument::TermsOfService); });
    m_CopyDeviceIdButton->Clicked.Add(this, [] { Dialogs::CopySupportId(); });
    m_FeedbackButton->Clicked.Add(this, [] { Dialogs::ShowContactSupportEmailWindow(); });
    // Without a support address the link is hidden. This is decided once, at creation, and still
    // holds when a caller shows the help row through HelpButtonsPanel().
    m_FeedbackButton->GetNode().SetActive(!References::SUPPORT_EMAIL().empty());
    // The spacer starts hidden and no method of this class shows it; a caller does so through
    // ForSpacingEmptyButton().
    m_ForSpacingEmptyButton->SetActive(false);
}

void OptionDialog::SetCaption(PushButton& button, const std::string& key) {
    // The button's own title label is preferred, then a label found among its children. A button
    // with neither keeps its look, and the key is dropped.
    if (TextLabel* label = button.TitleLabel())
        label->SetKey(key);
    else if (TextLabel* inner = button.GetNode().GetInChildren<TextLabel>())
        inner->SetKey(key);
}

void OptionDialog::SetTitle(const std::string& titleText) {
    // Hiding the ribbon leaves the old words in its label, which is why Title() checks the panel
    // before reading them.
    m_TitlePanel->SetActive(!titleText.empty());
    if (!titleText.empty())
        m_TitleText->SetText(titleText);
    // The room over the text is the ribbon's, and goes with it.
    if (auto* line = GetNode().Get<LinearLayout>()) {
        // The padding is worked out from the theme's value each time, not added to the current
        // one, so two titled calls in a row leave room for one ribbon and not for two.
        line->Padding.top = ui::theme::DialogPanel.padding.top + (titleText.empty() ? 0 : ui::RibbonRoom);
        // The padding is a plain field, so the layout has to be told that it changed.
        Layout::MarkDirty(GetNode());
    }
}

bool OptionDialog::CheckMode(int mode) const {
    if (mode == 0 || mode == 1)
        return true;
    // A bad mode is logged and not fatal: the callers leave the button faces as they are and still
    // set up the rest of the dialog.
    Log::Error("unexpected mode: '{}', this: {}", mode, DialogName(*this));
    return false;
}

void OptionDialog::SetButtonStyle(int mode) {
    if (!CheckMode(mode))
        return;
    // Mode 0 gives yes the red face and no the green one; mode 1 does the reverse.
    const FixAssetReferenceSprite& yes = mode == 0 ? m_RedBtRefSprite : m_GreenBtRefSprite;
    const FixAssetReferenceSprite& no = mode == 0 ? m_GreenBtRefSprite : m_RedBtRefSprite;
    // Only a button that is active gets a face loaded, so a caller must show its buttons before it
    // calls this method.
    if (m_YesButton->GetNode().IsActive())
        m_YesButtonImage->Load(std::optional(yes));
    if (m_NoButton->GetNode().IsActive())
        m_NoButtonImage->Load(std::optional(no));
}

OptionDialog& OptionDialog::Alert(const std::string& text, const std::string& btKey, const std::string& titleText,
                                  int mode, bool showPrivacy, bool hasSprites) {
    // Both branches replace the whole text; the first also hands it to the sprite manager to be
    // given its icons.
    if (hasSprites)
        TextSpriteManager::AddSpritesToText(*m_MainText, {.String = text});
    else
        m_MainText->SetText(text);
    SetCaption(*m_YesButton, btKey);
    // These may still be shown from an earlier YesNoAlert or CancelableAlert on the same dialog.
    m_NoButton->SetActive(false);
    m_CancelButton->SetActive(false);
    SetTitle(titleText);
    // A lone button acknowledges rather than refuses or destroys: it takes the calm look whatever the mode.
    if (CheckMode(mode))
        m_YesButtonImage->Load(std::optional(m_GreenBtRefSprite));
    m_PrivacyPanel->SetActive(showPrivacy);
    m_HelpButtonsPanel->SetActive(false);
    return *this;
}

OptionDialog& OptionDialog::YesNoAlert(const std::string& text, const std::string& titleText, int mode) {
    m_MainText->SetText(text);
    SetCaption(*m_YesButton, "bt_yes");
    SetCaption(*m_NoButton, "bt_no");
    // This has to come before SetButtonStyle. After an Alert the no button is inactive, and its
    // face would be skipped.
    m_NoButton->SetActive(true);
    m_CancelButton->SetActive(false);
    SetTitle(titleText);
    SetButtonStyle(mode);
    m_PrivacyPanel->SetActive(false);
    m_HelpButtonsPanel->SetActive(false);
    return *this;
}

OptionDialog& OptionDialog::CancelableAlert(const std::string& text, const std::string& titleText, int mode) {
    // YesNoAlert hides the cancel button, so it can be shown only after this call.
    YesNoAlert(text, titleText, mode);
    SetCaption(*m_CancelButton, "bt_cancel");
    m_CancelButton->SetActive(true);
    return *this;
}

std::string OptionDialog::Text() const {
    return m_MainText->GetText();
}

std::string OptionDialog::Title() const {
    // With the ribbon hidden the label may still hold an earlier title, so an empty string is
    // returned instead.
    return m_TitlePanel->IsActive() ? m_TitleText->GetText() : std::string();
}

ui::Element MessageDialog::Build() {
    using namespace ui;
    // The text fills the width that the icon leaves, and the panel grows in height with it.
    return BoxPanel(theme::Tooltip, {Row({ui::Icon(theme::art::Info, theme::IconMedium).Bind(_icon),
                                          Literal("", theme::Body).Name("Text").Bind(_text).FillWidth()})
                                         .Gap(theme::Gap)
                                         .AlignMiddle()})
        .Name("MessageDialog")
        .Width(theme::DialogWidth)
        .HugHeight();
}

Prefab MessageDialog::Template() {
    return Prefab("MessageDialog", [](Node& node) {
        // As wide as a dialog: a template that is not told its size takes the whole screen.
        ui::View<MessageDialog>().Width(ui::theme::DialogWidth).HugHeight().blueprint.BuildInto(node);
    });
}

MessageDialog& MessageDialog::Change(const std::string& text, const std::string& icon) {
    if (!icon.empty()) {
        // An unknown key costs only a warning: the present icon stays, and the text is still
        // changed.
        if (auto sprite = Catalogue::Find<Sprite>(icon))
            _icon->SetSprite(std::move(sprite));
        else
            Log::Warning("[MessageDialog] no icon '{}'", icon);
    }
    // This runs whether the icon was found, missing or not asked for, so one that was hidden
    // through Icon() comes back with the next message.
    _icon->GetNode().SetActive(true);
    _text->SetText(text);
    return *this;
}

std::string MessageDialog::Text() const {
    return _text->GetText();
}

} // namespace vm::game
