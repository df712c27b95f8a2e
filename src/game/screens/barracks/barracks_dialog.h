#pragma once

#include "engine/ui/builder.h"
#include "game/ui/base_dialog.h"
#include "rules/model/hero.h"

#include <array>
#include <string>
#include <vector>

namespace vm {
class Image;
class TextLabel;
} // namespace vm

namespace vm::game {

/// The barracks screen: the heroes to choose from, the one on show with its seven slots, the stored items that fit
/// the chosen slot, and the upgrade and downgrade of the chosen item.
class BarracksDialog : public BaseDialog {
public:
    static constexpr int StorageButtons = 6;

    ui::Element Build();
    static BarracksDialog* Open();
    /// The script lines that set up and check the player's stock.
    static void AddScriptCommands();

    /// The hero shown and the slot chosen.
    const std::string& HeroKind() const { return _heroKind; }
    EquipmentType SlotType() const { return _slot; }

protected:
    void OnCreated() override;

private:
    /// Shows the previous or the next hero of the barracks' order; the last leads back to the first.
    void ChangeHero(int step);
    void SelectSlot(EquipmentType type);
    void EquipStored(int index);
    void ChooseHero();
    void BuyShownHero();
    void LevelUp();
    void Upgrade();
    void Downgrade();
    void Refresh();
    void Say(std::string_view key);
    Hero& ShownHero() const;
    void Save() const;

    std::vector<std::string> _heroKinds;
    std::string _heroKind;
    EquipmentType _slot = EquipmentType::Weapon;
    std::vector<EquipmentPtr> _stored;

    Ref<PushButton> _closeButton;
    Ref<PushButton> _previousButton, _nextButton;
    Ref<TextLabel> _heroName, _heroPower, _status, _slotTitle, _storageEmpty;
    std::array<Ref<PushButton>, Hero::allEquipmentTypes.size()> _slotButtons;
    std::array<Ref<TextLabel>, Hero::allEquipmentTypes.size()> _slotLabels;
    std::array<Ref<PushButton>, StorageButtons> _storeButtons;
    std::array<Ref<TextLabel>, StorageButtons> _storeLabels;
    Ref<PushButton> _upgradeButton, _downgradeButton, _selectButton, _buyButton, _levelUpButton;
    Ref<TextLabel> _selectLabel, _buyLabel, _levelLabel, _cardsLabel;
    Ref<Image> _heroOnShow;
};

} // namespace vm::game
