#pragma once

#include "engine/ui/builder.h"
#include "game/ui/base_dialog.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vm::game {

/// The game's developer dialog: a reset of the whole game, a clear of the download cache and the switches of the
/// frame-time overlay.
class AdminDialog : public BaseDialog {
public:
    ui::Element Build();
    static Prefab& Template();
    static void Open();

    Ref<PushButton> m_ResetButton, m_ResetCacheButton, m_PrefButton, m_ChangeCostButton;

protected:
    void OnCreated() override;
};

/// What the developer dialog does.
class AdminMediator {
public:
    /// Asks, then wipes every preference and the current save, and the game loads again from nothing.
    static void OnReset();
    static void OnResetCache();
    static void OnPref();
    static void OnFPS(bool on);
    static void OnMemory(bool on);
};

/// The overlay switches, each a toggle named after the integer preference that it shows.
class PrefDialog : public BaseDialog {
public:
    ui::Element Build();
    static Prefab& Template();

    std::vector<Ref<Toggle>> m_Toggles;

protected:
    void OnCreated() override;
};

/// The kinds that the resource cheat offers, by list, and the rule that picks those a search shows.
struct ChangeCostKinds {
    std::vector<std::string> resourcesList, keysList, spellsList, heroCardsList, helmetsList, glovesList, weaponsList,
        armorList, bootsList, accessoryList, specialItemsList;
    /// A category name gives its whole list.
    std::map<std::string, std::vector<std::string>> csvDict;

    /// From the tables.
    static ChangeCostKinds FromConf();
    /// The kinds whose shown text holds the search text, sorted by it; a category name shows that category.
    std::vector<std::string> Filter(const std::string& search, bool translate) const;
    static std::string DisplayText(const std::string& kind, bool translate);
};

/// The resource cheat: a searchable list of kinds with what the player holds, and an amount to add or take.
class ChangeCostDialog : public BaseDialog {
public:
    ui::Element Build();
    static Prefab& Template();
    static void Open();

    /// The amount typed to add, or to take when below 0; nothing for a text that is no such amount, or 0.
    static std::optional<int> ParseAmount(const std::string& text);
    /// "+{0} x {1}" or "-{0} x {1}".
    static std::string FlightTextFor(const std::string& kind, int count);

    Ref<TextField> m_InputKindField, m_InputCountField;
    Ref<Toggle> m_TranslateToggle;
    Ref<Node> m_Cells, m_CategoryButtonsLayout;
    Ref<TextLabel> m_AddKind;
    Ref<PushButton> m_AddKindButton;

    const std::vector<std::string>& FilteredKinds() const { return filteredKinds; }
    void OnUpdateInputField(const std::string& search);
    void OnSelectVariantAction(const std::string& kind);
    void OnAddKind();

protected:
    void OnCreated() override;

private:
    void Fill();

    ChangeCostKinds _kinds;
    std::vector<std::string> filteredKinds;
};

} // namespace vm::game
