/*
 * Holds rewards in parcels until the player collects them. AddPendingRewards opens a parcel or
 * merges into a matching one, and TakePendingRewards removes a parcel, credits it and asks for a
 * save. Both work on _pendingRewards, find parcels through Matches, and end by reporting a fact
 * and raising PendingRewardsChanged, which adding does only when fireEvent is set.
 */
#include "base/math.h"
#include "kit/quorvane.h"
#include "rules/model/player_links.h"
#include "rules/model/user_env.h"
#include "rules/save/save_manager.h"

namespace vm {
namespace {

// An unset storage type matches a parcel in any storage; a set one must be equal.
bool Matches(const PendingRewardsData& parcel, std::string_view id, UserEnv::StorageType storageType) {
    return parcel.Id == id && (!storageType || parcel.StorageType == *storageType);
}

FactArgs ParcelArgs(const PendingRewardsData& parcel) {
    return {{"id", parcel.Id},
            {"updCnt", std::to_string(parcel.UpdatesCounter)},
            {"storageType", EnumName(parcel.StorageType)}};
}

// Adds to the entry of the same kind or appends a copy, so 5 "exp" merged with 3 "exp" stay one
// entry of 8.
void Merge(std::vector<VOCost>& rewards, const VOCost& reward) {
    VOCost* same = FindWhere(rewards, [&](const VOCost& entry) { return entry.Kind == reward.Kind; });
    if (!same) {
        rewards.push_back(reward.Copy());
        return;
    }
    // Parcels from the server may carry any count: stop at the largest instead of wrapping.
    same->SetCount(SaturatingAdd(same->Count(), reward.Count()));
}

} // namespace

// The pointer leads into _pendingRewards, so do not keep it across a call that adds or takes
// parcels.
const PendingRewardsData* UserEnv::GetPendingRewards(std::string_view id, StorageType storageType) const {
    return FindWhere(_pendingRewards,
                     [&](const PendingRewardsData& parcel) { return Matches(parcel, id, storageType); });
}

bool UserEnv::HasPendingRewards(std::string_view id, StorageType storageType) const {
    return GetPendingRewards(id, storageType) != nullptr;
}

void UserEnv::AddPendingRewards(std::string id, Costs rewards, bool fireEvent, StorageType storageType,
                                std::string_view debugStr, bool createNew, std::string message, std::string data) {
    PendingRewardsData* existing =
        FindWhere(_pendingRewards, [&](const PendingRewardsData& parcel) { return Matches(parcel, id, storageType); });
    // createNew forces a separate parcel even when one with this id exists, so ids need not be
    // unique.
    if (!existing || createNew) {
        PendingRewardsData& parcel = _pendingRewards.emplace_back();
        parcel.Id = id;
        for (const VOCost& reward : rewards)
            parcel.Rewards.push_back(reward.Copy());
        // Without a storage type the search above accepts any storage, but a new parcel needs a
        // definite one.
        parcel.StorageType = storageType.value_or(PendingRewardsStorageType::Default);
        parcel.Message = std::move(message);
        parcel.Data = std::move(data);
    } else {
        for (const VOCost& reward : rewards)
            Merge(existing->Rewards, reward);
        // Counts the merges since the parcel was opened. A merge keeps the parcel's existing
        // Message and Data; the ones passed in are not used.
        ++existing->UpdatesCounter;
    }
    if (fireEvent)
        FireAddPendingRewards(id, storageType, debugStr);
}

void UserEnv::FireAddPendingRewards(std::string_view id, StorageType storageType, std::string_view debugStr) const {
    if (const PendingRewardsData* parcel = GetPendingRewards(id, storageType)) {
        FactArgs args = ParcelArgs(*parcel);
        args.emplace_back("debug", fmt::format("'{}'", debugStr));
        PlayerLinks::Fact("UserEnv", "AddPendingRewards", args);
    }
    // Raised even if no parcel matched; only the fact depends on finding one.
    PendingRewardsChanged();
}

std::optional<UserEnv::Costs> UserEnv::TakePendingRewards(std::string_view id, StorageType storageType) {
    const int index =
        IndexWhere(_pendingRewards, [&](const PendingRewardsData& parcel) { return Matches(parcel, id, storageType); });
    if (index < 0) {
        Quorvane::ReportError("[UserEnv.TakePendingRewards]", fmt::format("null pendingRewards, id: '{}'", id));
        return std::nullopt;
    }
    // The id may belong to the parcel itself, and crediting raises events: take it out first.
    const PendingRewardsData parcel = At(_pendingRewards, index);
    _pendingRewards.erase(_pendingRewards.begin() + index);
    // A linked AddRewards handler takes the place of this class's own crediting; the two must not
    // both run.
    if (const auto& addRewards = PlayerLinks::Get().AddRewards)
        addRewards(parcel.Rewards);
    else
        AddRewards(parcel.Rewards);
    // Requested after the parcel is gone and its rewards are credited, so the save holds both
    // changes together.
    PlayerLinks::RequestSave(SaveProgress::Secondary);
    FactArgs args = ParcelArgs(parcel);
    args.emplace_back("data", parcel.Data);
    PlayerLinks::Fact("UserEnv", "TakePendingRewards", args);
    PendingRewardsChanged();
    return parcel.Rewards;
}

} // namespace vm
