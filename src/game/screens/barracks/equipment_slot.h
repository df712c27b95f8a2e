#pragma once

#include "base/task.h"
#include "engine/input/pointer.h"
#include "engine/ui/builder.h"
#include "rules/model/barracks_storage.h"

#include <optional>
#include <string>
#include <vector>

namespace vm {
class Image;
class TextLabel;
} // namespace vm

namespace vm::game {

class UIButton;

/// The cell of one equipment item on the castle's screens: its icon on its rarity, level, fusion marks, new and
/// upgrade marks, up to three icons of what it gives, a lock for another class's item and the selection frame. A tap
/// sends the cell's code with the cell itself; a hold sends the hint code, and its release the hint's end.
class EquipmentSlot : public Component, public IPressHandler {
public:
    static constexpr float Size = 176;
    static constexpr int HintVariance = 200;
    static constexpr int HintEndVariance = 201;
    static constexpr float LongPressSeconds = 0.5f;

    ui::Element Build();
    /// A cell that sends this code when tapped.
    static ui::Of<EquipmentSlot> Template(int variance, float size = Size);

    void AssignData(EquipmentSlotDataPtr data, bool showHint, bool showLockIcon);
    /// With showTap the tutorial's hand points at an unpicked slot; with a tapParent it moves there, so that the
    /// slots beside it do not cover it.
    void SetSelected(bool value, Node* tapParent = nullptr, bool showTap = false);
    void SetTutorialTap(bool value, Node* customParent);
    bool IsTutorialTapShown() const;
    void SetInteractable(bool value);
    /// An empty cell in slot mode shows its type's outline.
    void SetSlotMode(EquipmentType type, std::string heroKind);
    void SetNewMark(bool shown);
    bool HasNewMark() const;
    void SetUpgradeMark(bool shown);

    const EquipmentSlotDataPtr& Data() const { return _data; }
    UIButton& Button() const;
    bool IsSelected() const { return _selected; }
    /// For each of the three marks, the colour name of fusion `fusion`: white, red, green or none.
    static std::optional<std::string> GetFusionColor(int fusion, int order);
    /// The key of an empty slot's outline; throws for a type that is none of the seven.
    static std::string DefaultIcon(EquipmentType type, std::string_view heroKind);
    /// The stats that the item gives, by the names of their icons, in the slot's order and at most three.
    static std::vector<std::string> StatKinds(const Equipment& item);

    void OnPointerDown(PointerEvent& event) override;
    void OnPointerUp(PointerEvent& event) override;

protected:
    void OnCreated() override;
    void OnDisabled() override;

private:
    Task<> WaitForLongPress(Ref<PointerEvent> press);
    void StopWait();
    void Draw();

    EquipmentSlotDataPtr _data;
    bool _showHint = true;
    bool _showLockIcon = false;
    bool _selected = false;
    bool _slotMode = false;
    EquipmentType _slotType = EquipmentType::Weapon;
    std::string _heroKind;
    std::optional<Task<>> _wait;

    Ref<UIButton> _button;
    Ref<Image> _background, _icon, _selection, _lock, _newMark, _upgradeMark, _setFrame;
    Ref<Image> _tutorialTap;
    // Where the tutorial's hand belongs in the slot, taken the first time it is shown.
    std::optional<std::pair<NodeRef, int>> _defaultTutorialTap;
    std::array<Ref<Image>, 3> _fusion, _stats;
    Ref<TextLabel> _level;
};

} // namespace vm::game
