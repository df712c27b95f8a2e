#pragma once

#include "engine/ui/builder.h"
#include "game/screens/admin/debug_options.h"

#include <optional>

namespace vm::game {

class AdminSaveLoadPanel;

/// The box of debug options inside the admin panel: a tab for each tab kind that a member uses and one row for each
/// member of the shown tab. It is rebuilt from scratch at every refresh.
class DebugBoxBuilder : public Component {
public:
    ui::Element Build();

    void Init(std::function<void(const std::string&)> onTabClicked, std::function<void()> onMethodClicked);
    void Refresh(const std::optional<std::string>& tabKind);
    /// Configured tab order and names; the default tab is put in front at the first refresh.
    std::vector<DebugTabData> m_TabDatas;
    /// The marked classes: the program's own, taken at the first refresh unless given before it.
    std::optional<std::vector<DebugClass>> _assemblyTypes;

    Ref<Node> m_TabsContainer, m_MethodsContainer;
    /// Why the last press did nothing.
    Ref<TextLabel> m_Status;

private:
    void AddMethodRow(const DebugMethodInfo& method);
    void AddPropertyRow(const DebugPropertyInfo& property);
    void RunMethod(const DebugMethodInfo& method, const std::vector<std::function<std::string()>>& getters);

    std::function<void(const std::string&)> m_OnTabClicked;
    std::function<void()> m_OnMethodClicked;
};

/// The overlay drawn over every screen while the admin features are on: a button that opens the inner panel with the
/// debug options, and in it a page for whole saves on the server.
class AdminPanel : public Component {
public:
    ui::Element Build();

    /// Puts the overlay on a canvas of its own, over the game's dialogs.
    static void CreateOverlay();
    static void DestroyOverlay();
    static bool HasInstance();
    /// Null without one.
    static AdminPanel* Instance();

    void ShowInternalPanel();
    void HideInternalPanel();
    void ToggleSaveLoadPanel();
    bool IsInternalPanelShown() const;
    void SettVisibility(bool visible);

    Ref<DebugBoxBuilder> m_DebugBoxBuilder;
    Ref<Node> m_InternalPanel;
    Ref<AdminSaveLoadPanel> m_InternalSaveLoadPanel;
    Ref<PushButton> m_ShowInternalPanelButton, m_HideInternalPanelButton, m_ToggleSaveLoadButton;
    std::optional<std::string> m_TabKind;

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    void Activate();
    void OnTabClicked(const std::string& kind);

    Connection _featuresChanged;
};

/// The script commands of the admin tools.
void AddAdminScriptCommands();

} // namespace vm::game
