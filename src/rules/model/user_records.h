#pragma once

#include "base/enum_names.h"
#include "rules/config/cost.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vm {

class Record;

/// The tutorial's steps, one bit each. The numbers are saved.
enum class TutorialFlag : std::uint64_t {
    None = 0,
    InitGame = 1 << 1,
    PlayFirstCard = 1 << 2,
    ClickFirstEndTurnBt = 1 << 3,
    ClickFirstCardHex = 1 << 4,
    StartSecondCombat = 1 << 5,
    HexHint = 1 << 6,
    TurnOrderHint = 1 << 7,
    RestartFirstMap = 1 << 8,
    BuildCamp = 1 << 9,
    DressEquipment = 1 << 10,
    UpgradeEquipment = 1 << 11,
    StartSecondMap = 1 << 12,
    ShowRegionChest = 1 << 13,
    BuildLibrary = 1 << 14,
    UpgradeLibraryCardFirst = 1 << 15,
    DragLibraryCardIntoSlot = 1 << 16,
    BuildForge = 1 << 17,
    UseFusion = 1 << 18,
    LevelUpHero = 1 << 19,
    PassiveUpgradeHero = 1 << 20,
    UpgradeForgeL2 = 1 << 21,
    UseDismantle = 1 << 22,
    UseForging = 1 << 23,
    UpgradeCampL2 = 1 << 24,
    SelectHeroMage = 1 << 25,
};
VM_ENUM_NAMES(TutorialFlag, None, InitGame, PlayFirstCard, ClickFirstEndTurnBt, ClickFirstCardHex, StartSecondCombat,
              HexHint, TurnOrderHint, RestartFirstMap, BuildCamp, DressEquipment, UpgradeEquipment, StartSecondMap,
              ShowRegionChest, BuildLibrary, UpgradeLibraryCardFirst, DragLibraryCardIntoSlot, BuildForge, UseFusion,
              LevelUpHero, PassiveUpgradeHero, UpgradeForgeL2, UseDismantle, UseForging, UpgradeCampL2, SelectHeroMage);

constexpr TutorialFlag operator|(TutorialFlag a, TutorialFlag b) {
    return TutorialFlag{static_cast<std::uint64_t>(a) | static_cast<std::uint64_t>(b)};
}
constexpr bool HasFlags(TutorialFlag set, TutorialFlag flags) {
    return (set | flags) == set;
}

/// The funnel that a new player passes; each stage is reported once. The numbers are saved.
enum class StatisticsStage {
    NewUser = 10,
    InitClient = 20,
    StartClient = 30,
    StaticLoaded = 40,
    GameLoaded = 50,
    PlayerTouch = 60,
    FirstBattle = 70,
    FirstCardUse = 80,
    FirstEndTurnBtUse = 85,
    FinishFirstBattle = 90,
    FirstCardHexClick = 100,
    SecondBattle = 110,
    FinishSecondBattle = 120,
    FirstMastery = 130,
    ThirdTapItem = 140,
    FirstCardSelect = 150,
    FirstFingerHold = 160,
    TurnMove = 180,
    FirstVictory = 200,
    OpenedSecondLevel = 210,
    StartFirstBattleLevel2 = 220,
    FinishFirstBattleLevel2 = 230,
    StartSecondBattleLevel2 = 240,
    FinishSecondBattleLevel2 = 250,
    StartThirdBattleLevel2 = 260,
    FinishThirdBattleLevel2 = 270,
    OpenUpgradeCard = 280,
    CloseUpgradeCard = 290,
    OpenShopCard = 300,
    CloseShopCard = 310,
    VictoryLevel2 = 320,
    ClickCampUpgradeL1 = 330,
    FinishCampUpgradeL1 = 340,
    ClickCamp = 350,
    OpenWeaponSlot = 360,
    DressWeapon = 370,
    FinishFirstBattleLevel3 = 380,
    OpenShopSphere = 390,
    VictoryLevel3 = 400,
    ClickRegionChest1 = 410,
    OpenRegionChest1 = 420,
    ClickSecondCamp = 430,
    UpgradeWeaponFirst = 440,
    ClickLibraryUpgradeL1 = 450,
    FinishLibraryUpgradeL1 = 460,
    ClickLibrary = 470,
    UpgradeCardFirst = 480,
    DragCardFirst = 485,
    ClickForgeUpgradeL1 = 490,
    FinishForgeUpgradeL1 = 500,
    ClickForge = 510,
    ClickMerge = 520,
    FinishMerge = 530,
    ClickForgeUpgradeL2 = 540,
    FinishForgeUpgradeL2 = 550,
    ClickDismantle = 560,
    FinishDismantle = 570,
    ClickForging = 580,
    FinishForging = 590,
    ClickCampUpgradeL2 = 600,
    FinishCampUpgradeL2 = 610,
    StartHeroSelectionMage = 620,
    FinishHeroSelectionMage = 630,
    StartLevelUpHero = 640,
    FinishLevelUpHero = 650,
    StartPassiveUpgradeHero = 660,
    FinishPassiveUpgradeHero = 670,
};
VM_ENUM_NAMES(StatisticsStage, NewUser, InitClient, StartClient, StaticLoaded, GameLoaded, PlayerTouch, FirstBattle,
              FirstCardUse, FirstEndTurnBtUse, FinishFirstBattle, FirstCardHexClick, SecondBattle, FinishSecondBattle,
              FirstMastery, ThirdTapItem, FirstCardSelect, FirstFingerHold, TurnMove, FirstVictory, OpenedSecondLevel,
              StartFirstBattleLevel2, FinishFirstBattleLevel2, StartSecondBattleLevel2, FinishSecondBattleLevel2,
              StartThirdBattleLevel2, FinishThirdBattleLevel2, OpenUpgradeCard, CloseUpgradeCard, OpenShopCard,
              CloseShopCard, VictoryLevel2, ClickCampUpgradeL1, FinishCampUpgradeL1, ClickCamp, OpenWeaponSlot,
              DressWeapon, FinishFirstBattleLevel3, OpenShopSphere, VictoryLevel3, ClickRegionChest1, OpenRegionChest1,
              ClickSecondCamp, UpgradeWeaponFirst, ClickLibraryUpgradeL1, FinishLibraryUpgradeL1, ClickLibrary,
              UpgradeCardFirst, DragCardFirst, ClickForgeUpgradeL1, FinishForgeUpgradeL1, ClickForge, ClickMerge,
              FinishMerge, ClickForgeUpgradeL2, FinishForgeUpgradeL2, ClickDismantle, FinishDismantle, ClickForging,
              FinishForging, ClickCampUpgradeL2, FinishCampUpgradeL2, StartHeroSelectionMage, FinishHeroSelectionMage,
              StartLevelUpHero, FinishLevelUpHero, StartPassiveUpgradeHero, FinishPassiveUpgradeHero);

/// Bits for what has been reported about one map.
enum class StatisticsMapStage : std::uint16_t {
    StartLevel = 2,
    StartFinaleBattleLevel = 4,
    FinishFinaleBattleLevel = 8
};
VM_ENUM_NAMES(StatisticsMapStage, StartLevel, StartFinaleBattleLevel, FinishFinaleBattleLevel);

VM_ENUM(CardsPresetType, Library, Rating);
VM_ENUM(PendingRewardsStorageType, Default, Mailbox);
VM_ENUM(ProfileItemType, Unset, Avatar, Frame, Banner, Ribbon, Status);

/// A parcel of rewards that waits until the player takes it.
struct PendingRewardsData {
    std::string Id;
    std::vector<VOCost> Rewards;
    /// How often more was merged into it.
    int UpdatesCounter = 0;
    PendingRewardsStorageType StorageType = PendingRewardsStorageType::Default;
    std::string Message;
    /// Goes to analytics when the parcel is taken.
    std::string Data;

    void Fields(Record& record);
};

/// An avatar, frame, banner, ribbon or status.
struct ProfileItemData {
    std::string Kind;

    bool operator==(const ProfileItemData&) const = default;
    void Fields(Record& record);
};

/// When the player was last asked for a rating, and the answer.
struct RateAppData {
    int DisplaysCount = 0;
    int MapLevel = 0;
    double DisplayTime = 0;
    int Stars = 0;

    void Fields(Record& record);
};

/// The player's level and total experience at one moment.
struct LevelProgress {
    int CurLevel = 1;
    int CurExp = 0;
};

struct LevelChange {
    LevelProgress before;
    LevelProgress after;
    bool changed = false;
};

/// One slot of the deck that a hero takes into a run.
struct DeckSpell {
    std::string kind;
    /// The player left the slot empty, so the hero's own card fills it.
    bool isDefault = false;
};

/// Whether a class's next passive step can be bought, and its price either way.
struct PassiveUpgradeCheck {
    bool ok = false;
    /// The text that tells the player why not.
    std::string errorKey;
    std::string debugStr;
    int newCounter = 0;
    std::vector<VOCost> costs;
};

} // namespace vm
