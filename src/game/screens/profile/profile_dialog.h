#pragma once

#include "engine/ui/builder.h"
#include "game/ui/base_dialog.h"
#include "rules/model/profile_view.h"

namespace vm {
struct ChangeNicknameResponse;
class TextField;
class TextLabel;
} // namespace vm

namespace vm::game {

/// What the player is told when the server does not give the name: that it is taken, or what went wrong.
std::string RenameRefusal(const ChangeNicknameResponse& response);

class HeroStats;
class PowerPanel;
class CardPresetsPanel;
class Hero3DPanel;

/// A player's row as others see it: avatar in its frame, name, banner, ribbon and status items. It reads a
/// PublicUserInfoSave, so it shows a rival as well as the player.
class ProfileUserRow : public Component {
public:
    ui::Element Build();
    void Assign(const ProfileCard& card);

    Ref<Image> m_Avatar, m_Frame, m_Banner, m_Ribbon;
    Ref<TextLabel> m_Nickname;
    std::vector<Ref<Image>> m_Statuses;
};

/// One profile item in a tab: its icon, a lock until it is received and a mark while it is worn.
/// An item's button, which also tells when it is pressed and let go: a locked item explains itself while held.
class ProfileItemButton : public PushButton {
public:
    Event<PointerEvent&> PointerDown, PointerUp;

    void OnPointerDown(PointerEvent& event) override;
    void OnPointerUp(PointerEvent& event) override;
};

class ProfileTabContentItem : public Component, public IPressHandler {
public:
    ui::Element Build();
    void Assign(const ProfileTabContentItemData& data);
    const ProfileTabContentItemData& Data() const { return _data; }

    void OnPointerDown(PointerEvent& event) override;
    void OnPointerUp(PointerEvent& event) override;

    Ref<ProfileItemButton> m_Button;
    Ref<Image> m_Icon;
    Ref<Node> m_Locked, m_Selected;

protected:
    void OnCreated() override;

private:
    ProfileTabContentItemData _data;
};

/// The player's profile: how others see them, their hero, the items to wear by type, and the rename panel.
class ProfileDialog : public BaseDialog {
public:
    enum class PanelType { Main, Rename };

    ui::Element Build();
    static Prefab& Template();

    void Assign(ProfileItemType activeTab, const std::vector<ProfileItemData>& received,
                const std::vector<ProfileItemData>& selected, PanelType panel);
    void AssignRename(bool enabled, const std::string& buttonLabelKey = {});
    ProfileItemType ActiveTabType() const { return _activeTabType; }
    PanelType ActivePanelType() const { return _panelType; }

    Ref<Node> m_DialogBlocker;
    Ref<PushButton> m_CloseButton, m_ApplyButton, m_ShowRenameButton;
    Ref<TextLabel> m_HeaderText;
    Ref<Node> m_MainPanel, m_RenamePanel;
    Ref<ProfileUserRow> m_UserRow;
    std::vector<Ref<PushButton>> m_TabButtons;
    std::vector<Ref<Image>> m_TabBgs;
    Ref<Node> m_TabContent;
    std::vector<Ref<ProfileTabContentItem>> _items;
    Ref<HeroStats> m_HeroStats;
    Ref<PowerPanel> m_PowerPanel;
    Ref<CardPresetsPanel> m_CardPresets;
    Ref<Hero3DPanel> m_Hero3DPanel;
    Ref<TextField> m_RenameInputField;
    Ref<PushButton> m_RenameBt;
    Ref<TextLabel> m_RenameBtText, m_RenameBtPriceText;
    Ref<Node> m_RenameBtPricePanel;
    Ref<Image> m_RenameBtPriceIcon;
    Ref<Node> m_DisabledRenameBt;
    Ref<TextLabel> m_DisabledRenameBtText;
    Event<ProfileTabContentItem&> ItemClicked;
    /// The pending rename belongs to the panel as it is: a new Assign cancels it.
    std::shared_ptr<bool> _cts = std::make_shared<bool>(false);

private:
    void ShowHero();

    ProfileItemType _activeTabType = ProfileItemType::Avatar;
    PanelType _panelType = PanelType::Main;
    std::vector<ProfileItemData> _selectedItems;
};

/// The profile's logic: item choices on copies written only by Apply, and the rename.
class ProfileMediator : public DialogMediatorOf<ProfileDialog> {
public:
    void OnInit(ProfileDialog& dialog) override;
    void OnShow() override;
    void Assign(ProfileItemType tab, ProfileDialog::PanelType panel);
    void OnItemClicked(ProfileTabContentItem& item);
    void OnApply();
    void OnRenameClicked();
    void OnClose();

    const std::vector<ProfileItemData>& TmpSelectedItems() const { return _tmpSelectedItems; }

private:
    std::vector<ProfileItemData> _tmpReceivedItems;
    std::vector<ProfileItemData> _tmpSelectedItems;
};

} // namespace vm::game
