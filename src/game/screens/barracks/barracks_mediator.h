#pragma once

#include "base/task.h"
#include "game/screens/barracks/barracks_dialog.h"
#include "rules/model/barracks_skins.h"
#include "rules/model/barracks_storage.h"

#include <any>
#include <array>
#include <memory>
#include <string>
#include <vector>

namespace vm {
class CombatHero;
class Equipment;
class Hero;
} // namespace vm

namespace vm::game {

class ClassPassivesDialog;

/// The barracks' logic beside its dialog: the hero on view and the choice of the player's hero, hiring, the storage
/// of a slot with its sorting, compare mode and equipping, the upgrade panel, hero levels and hints. The dialog's
/// controls send it numbered codes. The skins and the storage with its upgrade panel have files of their own.
class BarracksMediator : public DialogMediatorOf<BarracksDialog> {
public:
    static constexpr int SlotsCount = 7;
    static constexpr int ComingSoonSlotIndex = 7;

    /// A hero kind to show at the next opening instead of the player's; used once.
    static std::string& Save();

    BarracksMediator();

    void OnInit(BarracksDialog& dialog) override;
    void OnShow() override;
    bool OnReShow() override;
    void OnRemove() override;
    void OnVariance(int code, const std::any& data);

    Hero& currentHero() const;
    const std::shared_ptr<CombatHero>& currentCombatHero() const { return _currentCombatHero; }
    int StorageType() const { return _storageType; }
    bool IsCompareEquipment() const { return _isCompareEquipment; }
    bool IsUpgradePanel() const { return _isUpgradePanel; }
    const EquipmentSlotDataPtr& SelectEquipment() const { return _selectEquipment; }
    const EquipmentSlotDataPtr& UsingEquipment() const { return _usingEquipment; }

    std::vector<std::string> GetSortedHeroes() const;
    void SetHeroAndUpdatePowerLevel(const std::string& kind);
    void SelectHero(const std::string& kind);
    void OnChangeHero(int step);
    void UpdateHero();
    void UpdateSelectButton();
    /// The player's experience, the class passive track's level and pips, and the passives button's mark.
    void UpdateProgressBars();
    /// The hero's stats with no item chosen.
    void UpdateHeroStats();
    void OnUpgradeHeroButtonClicked();
    /// After the first passive is bought: the hand points at the castle once the passives dialog has closed.
    static Task<> PointAtCastleAfter(Ref<ClassPassivesDialog> passives, Ref<BarracksDialog> barracks);
    /// The level-up panel opens once the tutorial has come to the hero's first level-up.
    static bool CanShowLevelUpPanel();
    void UpdateLevelUpPanel();
    void UpdateActiveAbility();
    /// What the hero's active ability does, or from which level it comes while it is locked. The rating's profile of
    /// another player calls it with that player's heroes; the level's notice stands beside the ability's button.
    static void ShowActiveAbilityHint(const Hero& hero, const std::shared_ptr<const CombatHero>& fighter,
                                      const HeroMap& heroes, Ref<Node> button = {});

    void SyncStorage(int type, bool resetStorageScroll, bool keepSelectedItem, bool isCompareEquipment);
    void ChangeStorageVisible(bool shown);
    void ChangeUpgradeVisible(bool shown);
    /// The upgrade panel's special effect, now and at the next level, and the item's set.
    void ShowUpgradeSpecialAndSet(const Equipment& item, const Equipment* next);
    /// The upgrade panel's stat lines also show the loss of a level down, read from the hidden downgrade block.
    void MergeDowngradeStats(const Equipment& item, const Equipment* previous);
    /// Tells under the stat lines which level each arrow speaks of, while any line shows one.
    void ShowDeltaKey();
    /// The open upgrade's price and button, after a change of what the player holds of that kind.
    void RefreshUpgradeButtons(const std::string& kind);
    void ClearStorageCache();
    /// Scrolls the open storage to the first new item and remembers that place; false when none is new.
    bool CalcNewScroll();
    /// During the barracks' tutorial steps: only the step's controls answer, and the hand points at the next.
    void OnChangeTutorial();
    void TryShowTutorialForStartSecondMap();
    /// A storage cell showed a new item: it is new no more.
    void OnNewItemRendered(int inventoryIndex);

private:
    void ChooseHero();
    void BuyHero();
    void LevelUpHero();
    void ToggleLevelUpPanel();
    void ToggleStorage(int type);
    void SelectItem(EquipmentSlot& slot);
    void OnChangeSelect();
    void SyncApplyBt();
    void RestoreStorageScroll(int selectedIndex, bool newMark);
    void RememberStorageScroll();
    void SyncStorageButtons();
    void SyncEquippedSlots();
    void SyncCompareEquipmentBt();
    void TrySyncStorageWithoutCompareEquipment();
    void OnCompareEquipmentBtClicked();
    void NextSorting();
    void Apply();
    void Equip();
    void TransferLevel();
    void Upgrade(bool toMax);
    void Downgrade(bool toFirst);
    void ShowItemHint(const std::any& data);
    void AfterItemChange();
    void UpdatePowerLevel();
    void SaveNow() const;
    void OpenSkins();
    void CloseSkins();
    void ChangeSkinType(HeroSkinType part);
    void SelectSkin(int index);
    void RefreshSkins(bool restart);
    void UpdateSkinButtons();
    void PutOnSelectedSkin();
    void TakeOffSelectedSkin();
    static SkinWay CurrentSkinWay(const std::string& skin);
    void GoToSelectedSkin();
    /// Goes to the castle, then opens where the skin is won.
    static Task<> GoToSkinSource(std::string heroKind, std::string skin, SkinWay way);
    /// The dice shop's tab of exchanges.
    static constexpr int DiceShopExchangeTab = 1;
    std::vector<SkinButtonData>& SkinList();
    void Say(const std::string& key);

    std::string _currentHeroKind;
    std::shared_ptr<CombatHero> _currentCombatHero;
    EquipmentSlotDataPtr _selectEquipment, _usingEquipment;
    int _storageType = -1;
    std::array<std::vector<EquipmentSlotDataPtr>, SlotsCount> _storageCache;
    std::array<bool, SlotsCount> _cached{};
    /// Per type, the storage's scroll position when it was last left, kept while other heroes are looked at; -1 for
    /// none.
    std::array<float, SlotsCount> _storageScroll{-1, -1, -1, -1, -1, -1, -1};
    bool _isCompareEquipment = false;
    bool _isUpgradePanel = false;
    bool _isSkinsPanel = false;
    HeroSkinType _skinPart = HeroSkinType::Weapon;
    std::array<std::vector<SkinButtonData>, 3> _skinsData;
    int _selectedSkin = -1;
    /// The words of the hero's passive, empty for a hero without one.
    std::string _passiveText;
};

} // namespace vm::game
