#pragma once

#include "base/event.h"
#include "engine/ui/builder.h"
#include "game/ui/widgets/ui_text.h"
#include "rules/config/cost.h"

namespace vm::game {

enum class CostPanelTextFormatType : std::int32_t { Default = 0 };

/// One cost: the kind's icon and the amount, shown in red when the player holds too little of it.
class CostPanel : public Component {
public:
    Ref<Image> Icon;
    /// A UIText when the amount is to be restyled.
    Ref<TextLabel> Text;
    CostPanelTextFormatType TextFormatType = CostPanelTextFormatType::Default;
    bool HasNotEnoughTextStyle = false;
    UITextStylePtr NotEnoughTextStyle;
    /// A positive amount in the plain form gets a "+".
    bool IsPlus = false;
    bool IsSmallIcon = false;
    /// Above 9999, shortened with K, M or B.
    bool IsCutBigNumbers = false;
    bool HasCheatPanel = false;
    Ref<Node> CheatPanel;
    Ref<TextField> CheatInputField;
    Ref<PushButton> CheatButton;

    const std::string& Kind() const { return _kind; }
    int Value() const { return _value; }
    /// The result of the last comparison; false when not compared.
    bool IsEnough() const { return _isEnough; }

    /// With isCompare, against what the player holds of the kind.
    void Assign(const std::string& kind, int value, bool isCompare);
    /// Reads the cost's count once.
    void Assign(const VOCost& cost, bool isCompare);
    void AssignIcon(const std::string& kind);
    void AssignIcon(const VOCost& cost) { AssignIcon(cost.Kind); }
    /// A compare value below 0 shows the plain form and leaves the style.
    void SetValue(int value, int compare);
    /// Shown only above 0.
    void SetWeakValue(int value);
    void SetColor(Color color);
    void SetCheatPanelVisibility(bool value, bool refresh);

    bool m_CheatPanelVisibility = false;

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;

private:
    void RefreshCheatPanel();
    /// A compared amount follows what the player holds while the panel is shown.
    void FollowHolding();
    void ShowPlain(int value);

    std::string _kind;
    int _value = 0;
    bool _isEnough = false;
    bool _isCompared = false;
    UITextStylePtr m_DefaultTextStyle;
    Connection _costChanged;
};

/// A row of cost panels made from one template panel, reused as the list changes.
class GroupCostPanel : public Component {
public:
    PrefabOf<CostPanel> m_CostPanel;
    std::vector<Ref<CostPanel>> CurList;

    void Assign(const std::vector<VOCost>& list, bool isCompare, bool cheatPanelVisibility = false);
    /// Hides every panel.
    void Reset();
    std::vector<CostPanel*> ActiveItems() const;
};

/// The shared widget templates.
struct ComponentPrefabs {
    /// An icon and an amount, in a row.
    static ui::Of<CostPanel> CostPanel(float iconSize = ui::theme::IconSmall);
    /// A row of cost panels from that template.
    static ui::Of<GroupCostPanel> GroupCostPanel(float iconSize = ui::theme::IconSmall);
};

} // namespace vm::game
