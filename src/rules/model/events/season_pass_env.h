#pragma once

#include "rules/config/cost.h"
#include "rules/save/base_storage.h"

#include <array>
#include <deque>

namespace vm {

struct VOSeasonPassItem;

enum class SeasonPassStatus { Unset = 0, Active = 10, Ended = 20 };
VM_ENUM_NAMES(SeasonPassStatus, Unset, Active, Ended);
VM_ENUM(SeasonPassTrackType, Unset, Free, Paid);
enum class SeasonPassTrackStatus { Unset = 0, Locked = 5, Active = 10 };
VM_ENUM_NAMES(SeasonPassTrackStatus, Unset, Locked, Active);

struct SeasonPassTrackData {
    /// From 1.
    int Number = 0;
    /// The highest level whose reward was taken.
    int CollectedCounter = 0;
    SeasonPassTrackType Type = SeasonPassTrackType::Unset;
    SeasonPassTrackStatus Status = SeasonPassTrackStatus::Unset;

    void Fields(Record& record);
};

struct SeasonPassData {
    /// A hero's kind, or an event's "ev_season_pass_..." kind.
    std::string Kind;
    SeasonPassStatus Status = SeasonPassStatus::Unset;
    /// Points towards the next level or, on a chest, towards its next opening.
    int CompleteCellPoints = 0;
    /// The highest level passed.
    int PassedCounter = 0;
    /// None until they are first needed.
    std::optional<std::vector<SeasonPassTrackData>> Tracks;
    std::string EventId;

    void Fields(Record& record);
};

struct SeasonPassSave : BaseStorageContent {
    std::deque<SeasonPassData> SeasonPasses;

    void Fields(Record& record);
};

struct SeasonPassTrackTemplate {
    int number;
    SeasonPassTrackType type;
    SeasonPassTrackStatus status;
};

/// The points that an ordinary level takes, and those that reach or reopen a chest.
struct SeasonPassReqPoints {
    int Simple;
    int Chest;
};

/// The season passes of the heroes and of dice events. A pass's kind tells which table, tracks and points are its own.
/// Passes keep their addresses until the next load. Nothing here saves.
class SeasonPassEnv : public BaseStorage<SeasonPassSave> {
public:
    using Rewards = std::vector<VOCost>;
    using TrackType = SeasonPassTrackType;
    using TrackStatus = SeasonPassTrackStatus;

    static constexpr std::string_view ev_season_pass_ = "ev_season_pass_";
    static constexpr std::array<SeasonPassTrackTemplate, 2> HeroSeasonPass_TrackTemplates{
        {{1, TrackType::Free, TrackStatus::Active}, {2, TrackType::Paid, TrackStatus::Locked}}};
    static constexpr std::array<SeasonPassTrackTemplate, 3> DiceEventSeasonPass_TrackTemplates{
        {{1, TrackType::Free, TrackStatus::Active},
         {2, TrackType::Paid, TrackStatus::Locked},
         {3, TrackType::Paid, TrackStatus::Locked}}};
    static constexpr SeasonPassReqPoints Conf_HeroSeasonPass_ReqPointsInfo{1, 1};
    static constexpr SeasonPassReqPoints Conf_DiceEventSeasonPass_ReqPointsInfo{80, 200};
    static constexpr int Conf_HeroSeasonPass_AddPoints = 1;

    static bool IsHeroSeasonPass(std::string_view kind) { return kind.starts_with(VOCost::HeroCardPrefix); }
    static bool IsHeroSeasonPass(const SeasonPassData& pass) { return IsHeroSeasonPass(pass.Kind); }
    /// The pass's levels in table order.
    static std::vector<const VOSeasonPassItem*> GetLevels(std::string_view kind);
    static SeasonPassReqPoints GetReqPoints(std::string_view kind);
    static Rewards GetRewardFromConfItem(const VOSeasonPassItem& confItem, const SeasonPassTrackData& track);
    static bool HasUncollected(const SeasonPassData& pass);
    /// A hero's pass appears on first use; an event's only when its event creates it.
    static bool CalcCanAutoCreate(std::string_view kind);

    const std::deque<SeasonPassData>& SeasonPasses() const { return _passes; }
    std::vector<const SeasonPassData*> GetActiveSeasonPasses() const;
    const SeasonPassData* GetActiveSeasonPassOrNull(std::string_view kind) const;
    const SeasonPassData& GetActiveSeasonPass(std::string_view kind) const;
    SeasonPassData& GetSeasonPassOrCreateActive(std::string_view kind, SeasonPassStatus status,
                                                std::string_view eventId = {},
                                                std::optional<bool> overrideCanAutoCreate = {});
    SeasonPassData& CreateActiveSeasonPass(std::string_view kind, std::string_view eventId);
    /// The pass with all its tracks, or null if the table has no levels for it.
    SeasonPassData* GetOrCreateTracks(std::string_view kind, SeasonPassStatus status = SeasonPassStatus::Active);

    /// Adds points to the active pass, unless it is finished, and tells whether it did.
    bool CompleteCell(std::string_view kind, int addPoints);
    bool CompleteCell_Hero(std::string_view heroKind) { return CompleteCell(heroKind, Conf_HeroSeasonPass_AddPoints); }
    /// Credits or mails all that the unlocked tracks have earned. Nothing comes back for a pass without levels.
    std::optional<Rewards> TakeRewards(std::string kind, bool addToMailbox, std::string_view debugStr = {},
                                       SeasonPassStatus status = SeasonPassStatus::Active);
    /// Unlocks a track. An ended pass mails what it has earned at once, and that is returned.
    std::optional<Rewards> BuyPaidTrack(std::string kind, SeasonPassStatus status, int trackNumber,
                                        bool invokeEvent = true);
    void ChangeActiveToEnded(std::string_view kind);
    void InvokeSeasonPassChanged() const { SeasonPassChanged(); }

    std::string_view fileName() const override { return "seasonPassSave"; }
    int saveVersion() const override { return 1; }
    void ResetContent() override { _passes.clear(); }
    void SaveContent(SeasonPassSave& save) const override { save.SeasonPasses = _passes; }
    void LoadContent(const SeasonPassSave& save) override { _passes = save.SeasonPasses; }

    Event<> SeasonPassChanged;

private:
    SeasonPassData* FindLast(std::string_view kind, SeasonPassStatus status);

    std::deque<SeasonPassData> _passes;
};

} // namespace vm
