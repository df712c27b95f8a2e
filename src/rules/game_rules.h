#pragma once

#include "base/date_time.h"
#include "base/event.h"
#include "base/task.h"
#include "rules/config/cost.h"
#include "rules/config/enums.h"
#include "rules/config/requirement.h"
#include "rules/model/navigation.h"
#include "rules/model/user_records.h"

namespace vm {

class BarracksEnv;
class BlessingEnv;
class BonusMapEnv;
class CastleEnv;
class CombatEnv;
class DailyQuestEnv;
class DailyRewardEnv;
class DetailedRatingUserEnv;
class DiceEventEnv;
class Hero;
class ProfileTaskEnv;
class PublicUserInfoEnv;
class RateApp;
class RatingCompetitionEnv;
class SaveManager;
class SeasonPassEnv;
class ShopEnv;
class UserEnv;
class UserEventsHandler;
struct BonusMapData;
struct RatingMapDifficultySave;
struct ShopSubscription;
struct VOBoardMap;
struct VOMapRewards;
struct VOSeasonPassItem;

/// The sections that the rules can send the player to.
VM_ENUM(Destination, Castle, Region, Battle);
VM_ENUM(CheatPlacementType, Unset, OldAdmin, Admin, Library);
VM_ENUM(ChangeNicknameErrorType, Unset, InvalidEmpty, InvalidSmall, InvalidBig, InvalidChar, InvalidWhiteSpaceDouble,
        Duplicate, Default, NotEnoughResources);

/// The parameters of an analytics fact, in order.
using FactArgs = std::vector<std::pair<std::string, std::string>>;

struct NicknameCheck {
    std::optional<ChangeNicknameErrorType> error;
    std::optional<VOCost> price;
    std::string currentNickname;

    bool CanChange() const { return !error; }
};

struct ChangeNicknameResponse {
    /// The server answered that the name is another player's.
    bool Busy = false;
    /// What kept the server from answering, and what kept the request from being sent.
    std::optional<std::string> ServerError;
    std::optional<std::string> ClientError;

    bool IsOk() const { return !Busy && !ServerError && (!ClientError || ClientError->empty()); }
};

/// A skin on offer, and the pack that grants it if it is not sold alone.
struct SkinOffer {
    std::string skin;
    std::string pack;
};

/// What a skipped level has paid, and a text that itemises it.
struct CheatRewards {
    std::vector<VOCost> rewards;
    std::string report;
};

/// The two switches that make developer mode, together with the kit's admin flag.
struct DeveloperFlags {
    bool IsAdminServiceEnabled = false;
    bool IsShowCheats = false;
};

/// The half of the game's facade that needs no screen: the models, and the rules that span several of them. Everything
/// here, events included, lasts as long as the GameSession; without one, every call throws.
class GameRules {
public:
    static constexpr const char* Reason_BtPrice_Real = "btReal";
    static constexpr const char* Reason_BtPrice_Resource = "btRes";
    static constexpr const char* Reason_BtPrice_AdsRewardedVideo = "btAdsRV";
    static constexpr const char* Reason_BtPrice_Vip = "btVip";

    static bool Exists();
    static vm::UserEnv& UserEnv();
    static vm::BarracksEnv& BarracksEnv();
    static vm::CastleEnv& CastleEnv();
    static vm::ShopEnv& ShopEnv();
    static vm::BlessingEnv& BlessingEnv();
    static vm::DailyRewardEnv& DailyRewardEnv();
    static vm::BonusMapEnv& BonusMapEnv();
    static vm::DailyQuestEnv& DailyQuestEnv();
    static vm::SeasonPassEnv& SeasonPassEnv();
    static vm::DiceEventEnv& DiceEventEnv();
    static vm::RatingCompetitionEnv& RatingCompetitionEnv();
    static vm::PublicUserInfoEnv& PublicUserInfoEnv();
    static vm::DetailedRatingUserEnv& DetailedRatingUserEnv();
    static vm::ProfileTaskEnv& ProfileTaskEnv();
    static vm::CombatEnv& CombatEnv();
    static vm::UserEventsHandler& UserEventsHandler();
    static vm::RateApp& RateApp();
    static NavigationState& Navigation();
    static DeveloperFlags& Developer();
    static SaveManager& Saves();

    // What the shell listens to.
    /// A save is about to be loaded: close every dialog and leave the section.
    static Event<>& Resetting();
    /// The loaded state is ready and the first screen is about to be requested.
    static Event<>& GameLoaded();
    static Event<Destination>& SectionRequested();
    /// The tutorial's overlay goes on or off.
    static Event<bool>& IsTutorialChanged();
    static Event<>& UpdatePowerLevelEvent();
    static Event<DailyQuestTask, int>& TryProgressDailyQuestTaskEvent();
    static Event<>& TimeForwarded();
    static Event<float>& TimeScaleChanged();
    static Event<const std::string&>& BonusesSubscriptionChanged();

    // Starting and restarting.
    static void InitGame();
    /// Prepares the loaded state and requests the first screen.
    static void LoadGame();
    static void Reset();
    static void ResetGlobalIndexCount(bool castle, bool combat);
    /// Saves, then loads again.
    static void RestartGame();
    static void DailyQuestTaskProgress(DailyQuestTask task, int count);

    // Each of these prepares the run and requests Destination::Battle.
    static void InitRegularBattle(int mapId, CombatDifficulty difficulty, bool skipStartCell);
    static void InitBonusBattle(const BonusMapData& data, int mapId);
    static void BeginRatingCombat();
    static void InitFromContextBattle();
    /// Passes the start cell in a scratch run, then resumes its result in the live one. Rating fights need the mode.
    static void InitNewBattleAndSkipStartCell(BoardMapType mapType, int mapId, CombatDifficulty difficulty,
                                              const RatingMapDifficultySave* mapDifficultySave);

    // The tutorial.
    static TutorialFlag ActiveTutorial();
    /// Whether any of the steps is still to do.
    static bool TutorialFlagIncomplete(TutorialFlag flags);
    static bool IsTutorialFlagCompleted(TutorialFlag flag) { return !TutorialFlagIncomplete(flag); }
    static void CompleteTutorialFlag(TutorialFlag flag);
    static void SetActiveTutorial(TutorialFlag flag);
    static void SetInactiveTutorial(TutorialFlag flag);
    /// Sets the bit and nothing else.
    static void SetTutorialFlagAsCompleted(TutorialFlag flag);
    static void ResetTutorial1();
    static void EnableTutorial();
    static void DisableTutorial();
    static bool IsTutorial();
    static TutorialFlag GetAllDefinedTutorialFlags();

    // Requirements and prices. The functions that return a requirement return the one that blocks.
    static bool CheckRequirement(const VORequirement& item);
    static std::optional<VORequirement> CheckRequirement(const std::vector<VORequirement>& list);
    static bool CheckRequirementAny(const std::vector<VORequirement>& requirements);
    static std::optional<VORequirement> CalcRequirement(const VORequirement& item);
    /// Slots count from 1.
    static std::optional<VORequirement> CheckSpellSlotRequirement(int number);
    /// Whether the player can afford it; with Pay::Yes it is then paid. A list must be affordable kind by kind in
    /// total.
    enum class Pay { No, Yes };
    static bool CheckPrice(std::string_view kind, int count, Pay pay = Pay::No);
    static bool CheckPrice(const VOCost& cost, Pay pay = Pay::No);
    static bool CheckPrice(const std::vector<VOCost>& costs, Pay pay = Pay::No);

    // Time, in Unix seconds of the server's clock, and speed.
    static double GameTime();
    static double GameTimeNotForwarded();
    static DateTime GameDateTime();
    static DateTime GameDateTimeNotForwarded();
    /// What the screens apply to the engine's clock.
    static float TimeScale();
    static void SetTimeScale(float value);
    static void UpdateTimeScale();
    /// The player's choice, as far as it is unlocked.
    static vm::GameSpeedType GameSpeedType();
    static void SetGameSpeedType(vm::GameSpeedType value);
    static std::string Debug_GetCurTimeStr();

    // Analytics. These never throw.
    static void SendFactToStat(std::string_view placement, std::string_view action, const FactArgs& args = {});
    static void SendFactToStat(std::string_view placement, std::string_view action, std::string_view reason,
                               bool sendMapLevel, bool mmp = false, const FactArgs& args = {});

    // Rewards, skins and the profile.
    /// Credits rewards of every kind, skipping skins that the player owns. It requests no save.
    static void AddRewards(std::vector<VOCost> rewards);
    static std::optional<SkinOffer> HasSkinInEvShopExchange(std::string_view skinKind);
    static bool HasSkinInSeasonPass(const std::vector<VOSeasonPassItem>& items, std::string_view skin);
    static std::string GetProfileItemOrDefault(std::string_view prefix);
    static std::string GetProfileItemOrDefault(std::string_view prefix, const std::vector<ProfileItemData>& items);
    static std::string GetProfileItemOrDefault(std::string_view prefix, std::string_view value);
    static std::string GetStatusIconPath(std::string_view value);

    // The bonuses subscription.
    static void ProcessSubscriptions();
    static bool TryActivateSubscription(std::shared_ptr<ShopSubscription> subscription, double curTime);
    /// Puts aside the rewards of every day begun since the last one handled.
    static void HandleSubscription(ShopSubscription& subscription, double curTime);
    /// The same with days of that many seconds, counted from the start, in place of calendar days.
    static void HandleSubscription(ShopSubscription& subscription, double curTime, std::optional<int> testDayLength);
    static bool TryDeactivateSubscription(std::shared_ptr<ShopSubscription> subscription, double curTime);
    static void RefreshBonusesSubscriptionActiveForUser();

    // Power. No hero kind means the current hero.
    static void UpdatePowerLevel(std::string_view overrideHeroKind = {}, bool lookAllCardPresets = false);
    static void UpdatePowerLevelAllForMax();
    static void UpdatePassivesAndPowerLevel();
    static int GetSpellsPowerLevel(std::string_view heroKind, std::optional<int> overridePresetIndex = {});
    static int GetEquipmentPowerLevel(const Hero& hero);
    static const std::string& PowerDebugStr();

    // The nickname.
    static std::string Nickname();
    static std::string GetNicknameOrDefault();
    static std::string GetNicknameOrDefault(std::string_view nickname);
    /// The name as a screen shows it: the default one in the player's language.
    static std::string ShownNickname(std::string_view nickname);
    static bool IsValidNicknameChar(char32_t character);
    /// `hasGlyph` tells whether the font can draw a character.
    static NicknameCheck CanChangeNickname(std::string_view newNickname,
                                           const std::function<bool(char32_t)>& hasGlyph = {});
    /// Pays, counts and saves only once the server has accepted the name.
    static Task<ChangeNicknameResponse> ChangeNicknameAsync(std::string newNickname);
    static Task<ChangeNicknameResponse> SendChangeNickname(std::string nickname);

    // Developer commands.
    static void SendCheat(CheatPlacementType placementType, int actionVariant);
    /// Throws unless developer mode is fully on.
    static void CheckAdmin(CheatPlacementType placementType, int actionVariant);
    /// Credits a level's prizes without playing it; it runs CheckAdmin itself.
    static CheatRewards CheatCollectLevelRewards(const VOBoardMap& map, const VOMapRewards& rewards, bool isContract);

private:
    static void OpenFirstScreen();
};

} // namespace vm
