/*
 * Lays out the settings dialog and runs its buttons. SettingsDialog builds the nodes and fills
 * them from the player's state, while SettingsMediator connects the buttons in OnInit and
 * refreshes the contents through SetPlayerPanel when OnShow runs. Both work on the Ref fields that
 * Build binds, so Build has to come first. The player's data and events are reached only after a
 * test of GameEnv::Exists or of the cached _userEnv, which is null when no game environment
 * exists.
 */
#include "game/settings/settings_dialog.h"

#include "engine/audio/audio.h"
#include "engine/platform/device.h"
#include "engine/scene/screen.h"
#include "engine/text/text_label.h"
#include "engine/ui/controls.h"
#include "engine/ui/layout.h"
#include "game/screens/castle/castle_section.h"
#include "game/screens/profile/profile_dialog.h"
#include "game/shell/game_env.h"
#include "game/shell/preloader.h"
#include "game/ui/dialogs.h"
#include "game/ui/ui_factory.h"
#include "kit/lang.h"
#include "kit/quorvane.h"
#include "rules/config/references.h"
#include "rules/model/user_env.h"
#include "rules/model/user_events_handler.h"
#include "rules/save/save_manager.h"

#include <algorithm>
#include <cmath>

namespace vm::game {

using namespace ui;

namespace {

// An empty event name means silence, so clearing one of the dialog's sound strings mutes that
// sound.
void PlayOnce(const std::string& event) {
    if (!event.empty())
        Audio::PlayOneShot(event);
}

// The caller's field is bound here and dereferenced later in OnInit, so a link button that is
// taken out of the layout must lose its handler there too.
Element LinkButton(std::string key, Ref<PushButton>& bind, const char* name) {
    return Button(std::move(key), theme::Quiet).Bind(bind).Name(name).FillWidth();
}

} // namespace

// The Refs bound in this layout are used without null checks by SetPlayerPanel, FitScrollToBody
// and OnInit. An element can move freely within the tree, with one exception: the two community
// buttons must keep a row of their own, because SetPlayerPanel hides their parent.
Element SettingsDialog::Build() {
    // The panels are taller than a short screen: the whole body scrolls under the title.
    Element body =
        Column({Button("bt_profile", theme::Premium).Bind(m_ProfileButton).Name("ProfileButton").FillWidth(),
                View<DeviceSettingsPanel>().Bind(m_DevicePanel), Divider(), SectionTitle("settings_promo_title"),
                Row({TextInput("settings_promo_hint").Bind(m_PromocodeInputField).FillWidth().Name("Promo"),
                     Button("bt_paste", theme::Secondary).Bind(m_PastePromocodeButton).Name("PastePromo")})
                    .Gap(theme::GapSmall),
                Button("bt_apply").Bind(m_ApplyPromocodeButton).Name("ApplyPromo").FillWidth(), Divider(),
                Row({Column({Label("settings_support_id", theme::Caption).Name("DeviceIdTitle"),
                             Label(theme::Body).Bind(m_DeviceIdText).Name("DeviceId")})
                         .Gap(0)
                         .FillWidth(),
                     Button("bt_copy", theme::Secondary).Bind(m_CopyDeviceIdButton).Name("CopyId")})
                    .Gap(theme::GapSmall)
                    .AlignMiddle(),
                Row({ButtonWith(
                         {Label("settings_community", theme::ButtonText),
                          Badge().Bind(m_FbSocialButtonInfoIcon).Name("FbBadge").CenterAt(anchor::TopRight, -40, -30)},
                         theme::Secondary)
                         .Bind(m_FbSocialButton)
                         .Name("FbButton")
                         .FillWidth(),
                     Button("settings_community_ru", theme::Secondary)
                         .Bind(m_VkSocialButton)
                         .Name("VkButton")
                         .FillWidth()})
                    .Gap(theme::GapSmall),
                Row({ButtonWith(
                         {Label("settings_news", theme::ButtonText),
                          Badge().Bind(m_NewsButtonInfoIcon).Name("NewsBadge").CenterAt(anchor::TopRight, -40, -30)},
                         theme::Secondary)
                         .Bind(m_NewsButton)
                         .Name("NewsButton")
                         .FillWidth(),
                     LinkButton("settings_feedback", m_FeedbackButton, "FeedbackButton")})
                    .Gap(theme::GapSmall),
                Row({LinkButton("settings_privacy", m_PrivacyPolicyButton, "PrivacyButton"),
                     LinkButton("settings_terms", m_TermsOfServiceButton, "TermsButton")})
                    .Gap(theme::GapSmall),
                Label(theme::Caption).Bind(m_BuildVersionText).Name("BuildVersion")})
            .Gap(theme::Gap)
            // Room on the right for the scroll's thumb, which would otherwise lie over the buttons' ends.
            .Pad(Insets{0, 0, theme::Gap + theme::GapSmall, 0})
            .FillWidth();
    // The scroll starts at the full height the screen allows; FitScrollToBody shortens it once the
    // body has been filled and can be measured.
    return DialogFrame("settings_title", {.close = &m_CloseButton, .title = &m_HeaderText},
                       {Scroll(std::move(body).Bind(m_ScrollBody))
                            .Bind(m_Scroll)
                            .Name("SettingsScroll")
                            .FillWidth()
                            .Height(SettingsScrollHeight())})
        .Name("SettingsDialog");
}

float SettingsDialog::SettingsScrollHeight() {
    // A dialog as tall as the screen allows, less its frame, the title and the safe margins.
    constexpr float Chrome = 330;
    // A height of 1920 gives 1590. A height of 900 would give 570 and is raised to 700, and one of
    // 3000 would give 2670 and is cut to 2200.
    return std::clamp(static_cast<float>(Screen::Height()) - Chrome, 700.f, 2200.f);
}

// Measures the filled body and resizes the scroll to match. It must run after any change that
// shows, hides or rewrites part of the body, which is why SetPlayerPanel calls it last.
void SettingsDialog::FitScrollToBody() {
    // Where the screen holds the whole body, the scroll is no taller than it, leaving no band under its last line.
    Layout::Rebuild(NodeRef(GetNode()));
    // Read only after the rebuild above, since the size from before it may still belong to the
    // previous contents.
    const float body = m_ScrollBody->Size().y;
    Node& scroll = *m_Scroll;
    // With 1590 available, a body of 1400 gives a scroll of 1400, and a body of 1900 keeps 1590
    // and scrolls.
    const float height = std::min(SettingsScrollHeight(), body);
    // Differences of up to half a unit are ignored, so rounding does not set off another layout
    // pass.
    if (std::abs(scroll.SizeDelta().y - height) > 0.5f) {
        scroll.SetSizeDelta({scroll.SizeDelta().x, height});
        Layout::MarkDirty(scroll);
    }
}

// The prefab is a function-local static: the first call creates it, and later calls return the
// same one.
Prefab& SettingsDialog::Template() {
    static Prefab prefab("SettingsDialog", [](Node& node) { View<SettingsDialog>().blueprint.BuildInto(node); });
    return prefab;
}

void SettingsDialog::SetPlayerPanel() {
    m_HeaderText->SetText(Lang::GetString("settings_title"));
    // Drops a code left from an earlier showing without raising the field's change event.
    m_PromocodeInputField->SetTextWithoutNotify("");
    // Without a game environment this is false, so the community badge is shown.
    const bool fbViewed = GameEnv::Exists() && GameEnv::UserEnv().IsSettingsFbViewed;
    // A community button without a page to open is not shown.
    const auto linked = [](SocialNetworkType type) {
        // Find gives null for a network with no entry, and an entry with an empty address counts
        // as no page as well.
        const std::string* url = References::SOCIAL_URL_DICT.Find(type);
        return url && !url->empty();
    };
    m_FbSocialButton->GetNode().SetActive(linked(SocialNetworkType::Fb));
    m_FbSocialButtonInfoIcon->SetActive(!fbViewed);
    m_VkSocialButton->GetNode().SetActive(Lang::locale() == kit::Locale::RU && linked(SocialNetworkType::Vk));
    // Reads the active flags set just above, so it has to follow both of them. The shared row
    // stays while either button is shown and goes when both are hidden.
    m_FbSocialButton->GetNode().Parent()->SetActive(m_FbSocialButton->GetNode().IsActive() ||
                                                    m_VkSocialButton->GetNode().IsActive());
    // Without a support address there is nobody to write to.
    m_FeedbackButton->GetNode().SetActive(!References::SUPPORT_EMAIL().empty());
    RefreshNewsButtonInfoIcon();
    // Only the first eight characters are displayed: "0123456789ab" becomes "01234567...". The
    // dots are added to a shorter id too. Copying goes through Dialogs::CopySupportId and does not
    // use this label.
    const std::string id = Quorvane::SupportID();
    m_DeviceIdText->SetText(id.substr(0, ShownIdLength) + "...");
    m_BuildVersionText->SetText(Preloader::VisibleBuildVersion);
    // Last, because the rows hidden and the texts set above change the body's height.
    FitScrollToBody();
}

void SettingsDialog::RefreshNewsButtonInfoIcon() {
    m_NewsButtonInfoIcon->SetActive(GameEnv::Exists() && GameEnv::UserEnv().HasNewNewsItem());
}

void SettingsMediator::OnInit(SettingsDialog& dialog) {
    // Borrowed, not owned. OnShow tests this pointer instead of asking GameEnv again.
    _userEnv = GameEnv::Exists() ? &GameEnv::UserEnv() : nullptr;
    dialog.OpenSound = dialog.m_OpenSettingsEvent;
    dialog.AddEvent(*dialog.m_CloseButton, [&dialog] { dialog.Close(); });
    dialog.AddEvent(*dialog.m_CopyDeviceIdButton, [this] { OnCopyId(); });
    dialog.AddEvent(*dialog.m_FeedbackButton, [this] { OnFeedback(); });
    dialog.AddEvent(*dialog.m_ProfileButton, [&dialog] {
        GameEnv::ShowProfile();
        // The profile is a page of the settings: their frame and ribbon would stand out around its panels.
        if (ProfileDialog* profile = Dialogs::FindDialog<ProfileDialog>())
            dialog.HandOverTo(*profile);
    });
    // Opening the news can change what counts as new, so the badge is worked out again as soon as
    // the call returns.
    dialog.AddEvent(*dialog.m_NewsButton, [&dialog] {
        GameEnv::ShowNewsDialog(true);
        dialog.RefreshNewsButtonInfoIcon();
    });
    dialog.AddEvent(*dialog.m_FbSocialButton, [this] { OnSocialButton(SocialNetworkType::Fb); });
    dialog.AddEvent(*dialog.m_VkSocialButton, [this] { OnSocialButton(SocialNetworkType::Vk); });
    dialog.AddEvent(*dialog.m_PastePromocodeButton,
                    [&dialog] { dialog.m_PromocodeInputField->SetText(Device::Clipboard()); });
    dialog.AddEvent(*dialog.m_ApplyPromocodeButton, [this] { OnApplyPromoCode(); });
    dialog.AddEvent(*dialog.m_PrivacyPolicyButton,
                    [] { Dialogs::ShowLegalDocument(Dialogs::LegalDocument::PrivacyPolicy); });
    dialog.AddEvent(*dialog.m_TermsOfServiceButton,
                    [] { Dialogs::ShowLegalDocument(Dialogs::LegalDocument::TermsOfService); });
    // ActivatePromoCode returns nothing to this dialog; a refused code comes back through this
    // event, whose text is shown as it arrives.
    if (GameEnv::Exists())
        dialog.AddEvent(
            GameEnv::UserEventsHandler().PromoCodeFailed,
            std::function<void(const std::string&)>([](const std::string& text) { Dialogs::ShowAlert(text); }));
}

void SettingsMediator::OnShow() {
    // Comes before the flag is set below, so the badge is still visible the first time the
    // settings are shown and is gone at the next showing.
    View().SetPlayerPanel();
    if (_userEnv && !_userEnv->IsSettingsFbViewed) {
        _userEnv->IsSettingsFbViewed = true;
        GameEnv::Saves().Save(SaveProgress::None);
        // The cast gives null when the current section is not the castle, and then there is no
        // icon to refresh.
        if (auto* castle = dynamic_cast<CastleSection*>(GameEnv::CurrentSection()))
            castle->RefreshInfoIcon();
    }
}

void SettingsMediator::OnRemove() {
    PlayOnce(View().m_CloseSettingsEvent);
}

// A network without an entry is ignored, so the call is harmless for a type that has no address.
void SettingsMediator::OnSocialButton(SocialNetworkType type) {
    if (const std::string* url = References::SOCIAL_URL_DICT.Find(type))
        Device::OpenUrl(*url);
}

// The text is taken before the field is cleared. The field is emptied whatever the outcome, so a
// refused code has to be entered again.
void SettingsMediator::OnApplyPromoCode() {
    SettingsDialog& dialog = View();
    std::string code = dialog.m_PromocodeInputField->GetText();
    dialog.m_PromocodeInputField->SetText("");
    if (GameEnv::Exists())
        GameEnv::UserEventsHandler().ActivatePromoCode(std::move(code));
}

// The copying is left to Dialogs, because the label on screen holds only the shortened id.
void SettingsMediator::OnCopyId() {
    PlayOnce(View().m_ButtonPressSettingsEvent);
    Dialogs::CopySupportId();
    UIFactory::FlightText(Lang::GetString("copied"));
}

void SettingsMediator::OnFeedback() {
    PlayOnce(View().m_ButtonPressSettingsEvent);
    Dialogs::ShowContactSupportEmailWindow();
}

} // namespace vm::game
