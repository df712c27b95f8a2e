#pragma once

#include "engine/ui/builder.h"
#include "game/content/addressable_image.h"
#include "game/ui/base_dialog.h"

namespace vm::game {

/// The common alert: a title, a text and one to three buttons, with optional rows of legal links and of help.
class OptionDialog : public BaseDialog {
public:
    ui::Element Build();

    /// One button captioned by the key, in the calm look. With sprites, the text's icon words become icons.
    OptionDialog& Alert(const std::string& text, const std::string& btKey, const std::string& titleText = {},
                        int mode = 0, bool showPrivacy = false, bool hasSprites = false);
    /// Yes and no; mode 1 swaps their colours, so that yes is the calm choice.
    OptionDialog& YesNoAlert(const std::string& text, const std::string& titleText = {}, int mode = 0);
    OptionDialog& CancelableAlert(const std::string& text, const std::string& titleText = {}, int mode = 0);

    PushButton& YesButton() const { return *m_YesButton; }
    PushButton& NoButton() const { return *m_NoButton; }
    PushButton& CancelButton() const { return *m_CancelButton; }
    Node& ForSpacingEmptyButton() const { return *m_ForSpacingEmptyButton; }
    Node& HelpButtonsPanel() const { return *m_HelpButtonsPanel; }
    Node& PrivacyPanel() const { return *m_PrivacyPanel; }
    AddressableImage& YesButtonImage() const { return *m_YesButtonImage; }
    AddressableImage& NoButtonImage() const { return *m_NoButtonImage; }
    bool IsTitleShown() const { return m_TitlePanel->IsActive(); }

    std::string Text() const;
    std::string Title() const;
    TextLabel& MainText() const { return *m_MainText; }

    /// The two button looks.
    FixAssetReferenceSprite m_RedBtRefSprite{ui::theme::Danger.sprite};
    FixAssetReferenceSprite m_GreenBtRefSprite{ui::theme::Primary.sprite};

    static Prefab Template();

protected:
    void OnCreated() override;

private:
    void SetTitle(const std::string& titleText);
    bool CheckMode(int mode) const;
    void SetButtonStyle(int mode);
    static void SetCaption(PushButton& button, const std::string& key);

    Ref<Node> m_TitlePanel;
    Ref<TextLabel> m_TitleText;
    Ref<TextLabel> m_MainText;
    Ref<PushButton> m_YesButton;
    Ref<AddressableImage> m_YesButtonImage;
    Ref<PushButton> m_NoButton;
    Ref<AddressableImage> m_NoButtonImage;
    Ref<PushButton> m_CancelButton;
    Ref<Node> m_ForSpacingEmptyButton;
    Ref<Node> m_PrivacyPanel;
    Ref<PushButton> m_PrivacyPolicyButton;
    Ref<PushButton> m_TermsOfServiceButton;
    Ref<Node> m_HelpButtonsPanel;
    Ref<PushButton> m_CopyDeviceIdButton;
    Ref<PushButton> m_FeedbackButton;
};

/// A short notice with an icon that a tap anywhere dismisses.
class MessageDialog : public BaseDialog {
public:
    ui::Element Build();
    /// Without an icon the template's own stays, and shows.
    MessageDialog& Change(const std::string& text, const std::string& icon = {});
    std::string Text() const;
    Image& Icon() const { return *_icon; }

    static Prefab Template();

private:
    Ref<TextLabel> _text;
    Ref<Image> _icon;
};

} // namespace vm::game
