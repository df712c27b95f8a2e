#pragma once

#include "base/task.h"
#include "rules/model/map_progress.h"
#include "rules/model/rating/detailed_rating_user_env.h"
#include "rules/model/rating/rating_room.h"

namespace vm {

/// The campaign map whose balance scales a rating fight.
struct RatingMapDifficultySave {
    CombatDifficulty Difficulty = CombatDifficulty::Normal;
    int DifficultyMapId = 0;

    void Fields(Record& record);
};

/// The season that the player takes part in.
struct RatingCompetitionSeasonData {
    /// Attempts started since they were last renewed, when the last one was, and when they renew.
    int Attempt = 0;
    std::optional<DateTime> AttemptDateTime;
    std::optional<DateTime> NewAttemptDateTime;
    std::optional<RatingCompetitionCombatSave> ActiveCombat;
    std::optional<RatingMapDifficultySave> ActiveMapDifficulty;
    std::optional<RatingBossInfo> BossInfo;
    vm::CompConf CompConf;

    int SeasonId() const { return CompConf.SeasonId; }
    void Fields(Record& record);
};

struct RatingCompetitionSave : BaseStorageContent {
    std::optional<RatingCompetitionSeasonData> MySeason;
    int Forwarded = 0;

    void Fields(Record& record);
};

/// The numbers are shown to the player in error codes.
VM_ENUM(RatingErrorType, Unset, NullMySeason, NullMySeasonConf, NoSeasonId, HasActiveCombat, SeasonEnded, MaxAttempts,
        NotEnoughResources);

struct CanApplyAttemptRes {
    bool can = false;
    std::optional<RatingErrorType> errorType;
    std::optional<PriceData> attemptPrice;
    int attempt = 0;

    bool NeedsAdvert() const { return attemptPrice && attemptPrice->Type == PriceType::Ads; }
};

struct GetDetailedUserInfoResponse : Response {
    std::optional<DetailedRatingUserSave> DetailedUserInfo;
};

struct CompetitionEndServerEvent {
    std::string Kind;
    std::string SeasonId;
    int Place = 0;
};

/// The rating competition: everyone fights the season's boss, and the damage of the best fight ranks them in a room.
/// It keeps the server's time, whatever a developer has forwarded. A load cancels every task under way.
class RatingCompetitionEnv : public BaseStorage<RatingCompetitionSave>, public IMapProgressContainer {
public:
    using ErrorType = RatingErrorType;

    static constexpr const char* Kind = "boss_fight";
    static constexpr const char* Placement = "RatingCompetitionEnv";
    static constexpr const char* IsTestLocalKey = "Admin_IsTestLocalRating";
    static constexpr int TestLocal_UsersCount = 25;
    static constexpr int TestLocal_DelayMs = 1000;

    RatingCompetitionEnv(DetailedRatingUserEnv& detailed, PublicUserInfoEnv& publicInfo);
    ~RatingCompetitionEnv() override;

    // The season and its attempts.
    static DateTime GameDateTime();
    static bool HasSeasonId(int id) { return id >= 0; }
    static int MaxAttempts();
    const RatingCompetitionSeasonData* GetMySeasonOrNull() const { return _mySeason ? &*_mySeason : nullptr; }
    const CompConf* GetMySeasonConfOrNull() const { return _mySeason ? &_mySeason->CompConf : nullptr; }
    std::optional<int> GetMySeasonAttempt() const;
    std::optional<DateTime> NewAttemptsDateTime() const;
    std::optional<TimeSpan> GetMySeasonLeftTime() const;
    /// Renews the attempts first if that is due.
    CanApplyAttemptRes CanApplyAttempt();
    bool TryResetAttemptByNewDay(DateTime now);

    // The room.
    /// The cached room while it is fresh; else it is fetched, and the player's season follows it. Test IsOk().
    Task<RoomPtr> GetRoomAsync();
    Task<GetDetailedUserInfoResponse> GetDetailedUserInfoAsync(Guid id);
    /// The cached room, or null.
    const RoomPtr& GetRoom() const { return _room; }
    bool IsGetRoomNullOrOld() const;
    void SetGetRoomOld(bool isOld) { _isRoomOld = isOld; }
    /// Null unless the player is in the cached room; its place is the room's MyRowIndex.
    RatingUserTuple* GetRoomMyRow() const;
    void UpdateCachedMyDamage(int value);
    void UpdateCachedMyNickname(std::string nickname);
    void UpdateCachedMyProfileItems(std::vector<ProfileItemData> items);

    // The fight.
    static RatingMapDifficultySave CalcRatingMapDifficulty();
    static RatingCompetitionCombatSave CreateSnapshot();
    /// Pays and counts an attempt, or throws. It does not save.
    std::pair<const RatingCompetitionCombatSave&, const RatingMapDifficultySave&> BeginCombat();
    bool HasActiveCombat() const { return _mySeason && _mySeason->ActiveCombat; }
    int CurCombatSumDamage() const { return HasActiveCombat() ? _mySeason->ActiveCombat->SumDamage : 0; }
    void AddDamage(int damage);
    void AddCombatAction(CombatActionType type, Json value);
    void EndCombat(std::string_view reason);
    bool TryEndActiveCombat(std::string_view reason);

    /// Takes an unsent best fight as far as it will go; true once its points have been claimed by this call.
    Task<bool> TryCommitAndSendBestCombat();
    bool IsBestCombatStateChanging() const { return _isBestCombatStateChanging; }
    /// Returns the rewards of the place, and with `add` also mails them.
    std::vector<VOCost> HandleCompetitionEndServerEvent(const CompetitionEndServerEvent& event, bool add);

    // An admin's test mode, in which the requests are answered on this device.
    static bool IsTestLocal();
    static void SetIsTestLocal(bool value);
    static CompConf TestLocal_CalcSeason(int forwardedSeconds);
    /// A season's end as the server would send it, for a developer to pay by hand.
    static CompetitionEndServerEvent TestCompetitionEndServerEvent(int seasonId, int place);
    /// "0111..." for the player, "0222<i>..." for the rivals.
    static Guid CreateTestGuid(int i, bool my);
    int Forwarded() const { return _forwarded; }

    // A rating fight keeps no progress on its map.
    bool CompleteLevel(int, CombatDifficulty) override { return false; }
    bool IsCellRewardTaken(int, CombatDifficulty, const VOBoardCell&) const override { return false; }
    bool TryCompleteCell(const VOBoardMap&, CombatDifficulty, int, int) override { return false; }
    DeathToken GetDeathToken(int, CombatDifficulty) const override { return {}; }
    void SetDeathToken(int, CombatDifficulty, int, int) override {}
    bool CheckDeathToken(int, CombatDifficulty, int, int) const override { return false; }
    bool CheckDeathTokenIsFinalCell(const VOBoardMap&, CombatDifficulty) const override { return false; }
    void ClearDeathToken(int, CombatDifficulty) override {}

    std::string_view fileName() const override { return "ratingCompetitionSave"; }
    int saveVersion() const override { return 1; }
    void ResetContent() override;
    void SaveContent(RatingCompetitionSave& save) const override;
    void LoadContent(const RatingCompetitionSave& save) override;

    /// How long a fetched room stays fresh, from the server's settings; 0 for ever.
    int GetRoomRefreshRateSeconds = 0;
    /// A developer's wait before each fetch, in seconds.
    int GetRoomDelay = 0;

private:
    void ApplyAttempt();
    RatingCompetitionCombatSave& ActiveCombatOrThrow();
    bool CanChangeMySeason() const;
    void ChangeMySeason();
    void TrySyncConfWithActual(const CompConf& actual);
    void TrySyncBestPoints();
    /// The answer of a step that is not to run, or nothing if it is.
    std::optional<bool> CheckForBestCombat(BestCombatState startState, BestCombatState endState) const;
    Task<bool> TryCommitBestCombat();
    Task<bool> TrySendBestCombat();

    Task<RoomPtr> SendGetRoom();
    static Task<Response> SendSetPoints(int points, int maxPower);
    static Task<GetDetailedUserInfoResponse> SendGetDetailedUserInfo(Guid id);
    Task<> TestDelay();
    Task<RoomPtr> TestSendGetRoom(bool canChangeMySeason);
    Task<Response> TestSendSetPoints(int points);
    Task<GetDetailedUserInfoResponse> TestSendGetDetailedUserInfo(Guid id);

    void UpdateCachedMyRow(std::optional<int> damage, std::optional<std::string> nickname,
                           std::optional<std::vector<ProfileItemData>> items);
    void SaveAfterFetch(bool primary, bool secondary) const;

    DetailedRatingUserEnv& _detailed;
    PublicUserInfoEnv& _publicInfo;
    std::optional<RatingCompetitionSeasonData> _mySeason;
    int _forwarded = 0;
    bool _isBestCombatStateChanging = false;
    RoomPtr _room;
    bool _isRoomOld = false;
    DateTime _roomFetchedAt;
    Lifetime _untilReset;
};

} // namespace vm
