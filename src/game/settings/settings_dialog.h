#pragma once

#include "engine/ui/builder.h"
#include "game/settings/settings_panels.h"
#include "game/ui/base_dialog.h"
#include "rules/config/enums.h"

namespace vm {
class TextField;
class TextLabel;
class UserEnv;
} // namespace vm

namespace vm::game {

/// The settings: the device's panels, a promo code, the player's support id to copy, the build, and the links to the
/// community, the legal texts and the feedback mail.
class SettingsDialog : public BaseDialog {
public:
    static constexpr std::size_t ShownIdLength = 8;

    ui::Element Build();
    static Prefab& Template();
    /// The body scrolls within what the screen's height leaves.
    static float SettingsScrollHeight();

    /// Fills the header, the badges, the support id and the version.
    void SetPlayerPanel();
    void RefreshNewsButtonInfoIcon();
    /// The scroll keeps to what the screen leaves, and to the body's own height where that is less.
    void FitScrollToBody();

    Ref<PushButton> m_CloseButton;
    Ref<TextLabel> m_HeaderText;
    Ref<PushButton> m_PrivacyPolicyButton, m_TermsOfServiceButton;
    Ref<TextLabel> m_BuildVersionText;
    Ref<TextField> m_PromocodeInputField;
    Ref<PushButton> m_ApplyPromocodeButton, m_PastePromocodeButton;
    Ref<TextLabel> m_DeviceIdText;
    Ref<PushButton> m_CopyDeviceIdButton, m_FeedbackButton;
    Ref<PushButton> m_NewsButton;
    Ref<PushButton> m_ProfileButton;
    Ref<Node> m_NewsButtonInfoIcon;
    Ref<PushButton> m_FbSocialButton;
    Ref<Node> m_FbSocialButtonInfoIcon;
    Ref<PushButton> m_VkSocialButton;
    Ref<DeviceSettingsPanel> m_DevicePanel;
    Ref<Node> m_Scroll, m_ScrollBody;
    std::string m_OpenSettingsEvent = "UI/ButtonPress";
    std::string m_ButtonPressSettingsEvent = "UI/ButtonPress";
    std::string m_CloseSettingsEvent = "UI/ButtonPress";
};

/// The settings dialog's logic: it binds the buttons when the dialog opens and marks the community badge as seen.
class SettingsMediator : public DialogMediatorOf<SettingsDialog> {
public:
    void OnInit(SettingsDialog& dialog) override;
    void OnShow() override;
    void OnRemove() override;

    void OnSocialButton(SocialNetworkType type);
    void OnApplyPromoCode();
    void OnCopyId();
    void OnFeedback();

private:
    vm::UserEnv* _userEnv = nullptr;
};

} // namespace vm::game
